/*
 * Turns the window's measurements into control positions and sizes by rewriting the boxes in
 * `controles`. Redimensiona sizes the tab control first and derives the pages from it; for the
 * task page it calls AcoplarPanelTareas, which can also run by itself. That one leaves the page to
 * disponePagina and the panel's inside to disponeInterior, then fits the summary grid beside the
 * list. The order of the steps is part of the result, because many read a box an earlier one
 * wrote. A name absent from `controles` gets a zero box when c() first asks for it.
 */
#include "mainwindow/comandos/DisposicionVentana.h"

#include <cmath>

namespace tarvisol::mainwindow {

namespace {

// Nearest whole number, halves to the even one.
int redondea(double x)
{
    return static_cast<int>(std::nearbyint(x));
}

} // namespace

void DisposicionVentana::ponLeft(const QString &nombre, double v)
{
    c(nombre).Left = redondea(v);
}
void DisposicionVentana::ponTop(const QString &nombre, double v)
{
    c(nombre).Top = redondea(v);
}

// The test is on the value before rounding: -0.4 is refused though it would round to 0, while 0
// itself is taken.
void DisposicionVentana::ponAncho(const QString &nombre, double v)
{
    if (v >= 0)
        c(nombre).Width = redondea(v);
}

void DisposicionVentana::ponAlto(const QString &nombre, double v)
{
    if (v >= 0)
        c(nombre).Height = redondea(v);
}

// Returns the LadoAcople spelling, so the docking can compare sides with a plain ==: "ABAJO" gives
// "Abajo". Blanks are not trimmed, so " Abajo" gives "".
QString DisposicionVentana::LadoCanonico(const QString &lado)
{
    for (const QString &k :
        { LadoAcople::Arriba, LadoAcople::Abajo, LadoAcople::Derecha, LadoAcople::Izquierda }) {
        if (lado.compare(k, Qt::CaseInsensitive) == 0)
            return k;
    }
    return QString();
}

void DisposicionVentana::Redimensiona(const MedidasVentana &m, const QString &lado)
{
    using namespace Control;
    // 1. The tab control; W and H are its size from here on.
    ponAlto(SSTabInforme, m.altoExterior - 700);
    ponAncho(SSTabInforme, m.anchoExterior - 120);
    // Read back from the box, not worked out from `m`: an outer height of 600 gives -100, which
    // ponAlto refuses, and the pages then follow the height the tab control still has.
    const double W = c(SSTabInforme).Width;
    const double H = c(SSTabInforme).Height;

    // 2. Contacts.
    ponAncho(SSTab1, m.anchoExterior - 180);
    ponAncho(FrmContactos, c(SSTab1).Width);
    ponAlto(FrmContactos, H);
    ponAlto(MSFGContactos, H - 1500);
    ponAncho(MSFGContactos, W - 180);
    ponTop(PctOpciones, c(MSFGContactos).Top + c(MSFGContactos).Height + 50);

    // 3. Work orders.
    ponAncho(FrmOrdenes, W);
    ponAlto(FrmOrdenes, H);
    ponAncho(lvwDB, W - 180);
    ponAlto(lvwDB, H - 2500);
    ponTop(FrmOT, c(lvwDB).Top + c(lvwDB).Height + 50);
    ponAncho(FrmOT, c(lvwDB).Width);

    // 4. Work requests.
    ponAncho(LvwNP, W - 180);
    ponAlto(LvwNP, H - 2300);
    ponTop(frmPN, c(LvwNP).Top + c(LvwNP).Height + 50);
    ponAncho(frmPN, c(LvwNP).Width);

    // 5. Tasks.
    AcoplarPanelTareas(lado);
    ponAncho(FrmTareas, W - 100);
    // The button sits on the summary grid's corner, which is final only after the docking above.
    ponLeft(CmdContraer, c(MsfgTarea).Left);
    ponTop(CmdContraer, c(MsfgTarea).Top);

    // 6. Day agenda.
    ponAlto(Lstv, H - 3500);
    ponAlto(MSFGAgenda, H - 1800);
    ponTop(ChkAviso, c(MSFGAgenda).Top + c(MSFGAgenda).Height + 20);
    ponLeft(ChkAviso, c(MSFGAgenda).Left);
    ponTop(ChkResumido, c(ChkAviso).Top);
    ponLeft(ChkResumido, c(ChkAviso).Left + c(ChkAviso).Width + 100);
    ponTop(CmdImprimir, c(ChkAviso).Top);
    ponLeft(CmdImprimir, c(ChkResumido).Left + c(ChkResumido).Width + 100);

    // 7. Notices.
    ponAncho(FrmNovedad, W - 100);
    ponAlto(FrmNovedad, H - c(FrmNov).Height - 900);
    ponAncho(LvwNovedad, c(FrmNovedad).Width - 300);
    ponAlto(LvwNovedad, c(FrmNovedad).Height - 300);
    ponAncho(FrmNov, W - 100);

    // 8. Calendar.
    int hc = redondea(
        redondea(H) - 3.0 * c(StatusBar).Height - c(CalendarControl).Top - 12.0 * m.twipsPorPixelY);
    int wc = redondea(redondea(W) - c(lblCaption).Width - 100.0);
    // A negative size would be refused and the old one kept; the limit makes the calendar shrink
    // to 0 instead. With H 9000, a status bar of 300, a calendar top of 400 and 15 twips per
    // pixel, hc is 9000 - 900 - 400 - 180 = 7520.
    hc = qMax(0, hc);
    wc = qMax(0, wc);
    ponLeft(wndDatePicker, m.anchoInterior - c(wndDatePicker).Width - 3);
    ponAlto(wndDatePicker, hc);
    ponLeft(CalendarControl, 0);
    // The calendar starts at 0, so the picker's left edge is also its width; the picker must be
    // placed first.
    ponAncho(CalendarControl, c(wndDatePicker).Left);
    ponAlto(CalendarControl, hc);
    ponLeft(lblDate, c(lblCaption).Width);
    ponAncho(lblDate, wc);
}

// With an unknown side the page and the panel are not laid out again, but the common steps at the
// end still run.
void DisposicionVentana::AcoplarPanelTareas(const QString &lado)
{
    using namespace Control;
    const double W = c(SSTabInforme).Width;
    const double H = c(SSTabInforme).Height;
    const QString k = LadoCanonico(lado);

    if (!k.isEmpty()) {
        for (const QString &b :
            { LadoAcople::Arriba, LadoAcople::Abajo, LadoAcople::Derecha, LadoAcople::Izquierda }) {
            if (b != k)
                botonesAcople[b] = false;
        }
        if (k == LadoAcople::Arriba)
            ponLeft(TxtValorHora, c(TBarTareas).Left + 11600);
        else if (k == LadoAcople::Abajo)
            ponLeft(TxtValorHora, c(TBarTareas).Left + 11500);
        else
            ponLeft(TxtValorHora, c(TxtTiempo).Left);
        ponLeft(TxtImporte, c(TxtValorHora).Left - c(TxtValorHora).Width - 260);
        ponTop(TxtImporte, c(TxtValorHora).Top);

        // The page goes first: disponeInterior reads the panel's width and height from it.
        disponePagina(k, W, H);
        disponeInterior(k == LadoAcople::Arriba || k == LadoAcople::Abajo);
    }

    // Common steps: the summary grid takes the right end of the list's band.
    ponAncho(LvwDiario, c(LvwDiario).Width - c(MsfgTarea).Width);
    // The list held the whole band until the line above took the grid's width off it. Docked at
    // the top with W 10000 and a grid of 3000, it goes from 9820 to 6820 and the grid starts at 45
    // + 6820 = 6865.
    ponTop(MsfgTarea, c(LvwDiario).Top);
    ponLeft(MsfgTarea, c(LvwDiario).Left + c(LvwDiario).Width);
    ponAlto(MsfgTarea, c(LvwDiario).Height);
    ponLeft(tbToolBar, c(lblTitulo2).Left);
    ponTop(tbToolBar, c(lblTitulo2).Top - 75);
    ponAncho(tbToolBar, c(lblTitulo2).Width);

    if (!k.isEmpty())
        botonesAcople[k] = true;
}

// FrmTareas keeps its own height on all four sides and is placed from the bottom; the list and the
// panel share the rest. `b` is what `a` leaves, so both add up to W after rounding: 10000 gives
// 4000 and 6000.
void DisposicionVentana::disponePagina(const QString &k, double W, double H)
{
    using namespace Control;
    const double a = redondea(W / 2.5);
    const double b = redondea(W - a);
    if (k == LadoAcople::Arriba) {
        ponLeft(FrmCargaTareas, 45);
        ponTop(FrmCargaTareas, 375);
        ponAncho(FrmCargaTareas, W - 100);
        ponAlto(FrmCargaTareas, H / 3 - 100);
        ponLeft(LvwDiario, 45);
        ponTop(LvwDiario, c(FrmCargaTareas).Height + 500);
        ponAncho(LvwDiario, W - 180);
        // With H 9000 and FrmTareas 1000 high, the panel gets 2900 and the list starts at 3400;
        // its height of 4300 ends it at 7700, just where FrmTareas begins.
        ponAlto(LvwDiario, H - (c(FrmCargaTareas).Height + c(FrmTareas).Height) - 800);
        ponTop(FrmTareas, H - c(FrmTareas).Height - 300);
        ponAncho(FrmTareas, c(LvwDiario).Width);
    } else if (k == LadoAcople::Abajo) {
        ponTop(LvwDiario, 375);
        ponLeft(LvwDiario, 45);
        ponAncho(LvwDiario, W - 180);
        ponAlto(LvwDiario, H / 2 - 100);
        ponTop(FrmTareas, H - c(FrmTareas).Height - 300);
        ponAncho(FrmTareas, c(LvwDiario).Width);
        ponLeft(FrmCargaTareas, 45);
        ponTop(FrmCargaTareas, c(LvwDiario).Height + 400);
        ponAncho(FrmCargaTareas, c(LvwDiario).Width);
        ponAlto(FrmCargaTareas, H - (c(LvwDiario).Height + c(FrmTareas).Height + 600));
    } else if (k == LadoAcople::Izquierda) {
        ponTop(LvwDiario, 375);
        ponLeft(LvwDiario, a);
        ponAncho(LvwDiario, b);
        ponAlto(LvwDiario, H - c(FrmTareas).Height - 700);
        ponTop(FrmTareas, H - c(FrmTareas).Height - 300);
        ponAncho(FrmTareas, W - 100);
        ponTop(FrmCargaTareas, 375);
        ponLeft(FrmCargaTareas, 100);
        ponAncho(FrmCargaTareas, a - 100);
        ponAlto(FrmCargaTareas, c(LvwDiario).Height);
    } else {
        // The right side, as the caller has ruled out the empty key. W 10000 puts the list from
        // 100 to 6100 and the panel from there to 10000.
        ponTop(LvwDiario, 375);
        ponLeft(LvwDiario, 100);
        ponAncho(LvwDiario, b);
        ponAlto(LvwDiario, H - c(FrmTareas).Height - 700);
        ponTop(FrmCargaTareas, 375);
        ponLeft(FrmCargaTareas, c(LvwDiario).Width + 100);
        ponAncho(FrmCargaTareas, a - 100);
        ponAlto(FrmCargaTareas, c(LvwDiario).Height);
        ponTop(FrmTareas, H - c(FrmTareas).Height - 300);
        ponAncho(FrmTareas, W - 100);
    }
}

// In the wide form the entry boxes take the right two thirds of the panel; otherwise they take its
// full width, below FrmPrioridad. A wide panel of 9900 gives x0 3300, w0 6600 and a toolbar of
// 3250.
void DisposicionVentana::disponeInterior(bool ancho)
{
    using namespace Control;
    const double P = c(FrmCargaTareas).Width;
    const int x0 = ancho ? redondea(P / 3) : 30;
    const int w0 = ancho ? redondea(P - x0) : redondea(P);
    const int y0 = ancho ? 135 : redondea(c(FrmPrioridad).Top + c(FrmPrioridad).Height + 100);
    const int anchoBarra = ancho ? x0 - 50 : w0 - 50;
    const int divisor = ancho ? 60 : 90;

    ponTop(lblTitulo1, y0);
    ponAncho(lblTitulo1, w0 - 100);
    ponTop(TxtIdTarea, c(lblTitulo1).Height + y0);
    ponTop(TxtTiempo, c(TxtIdTarea).Top);
    ponTop(TxtDescripcion, c(TxtIdTarea).Top);
    ponAncho(TxtDescripcion, c(lblTitulo1).Width - (c(TxtIdTarea).Width + c(TxtTiempo).Width + 50));
    ponTop(lblTitulo2, c(TxtIdTarea).Top + c(TxtIdTarea).Height + 100);
    ponAncho(lblTitulo2, c(lblTitulo1).Width);
    ponTop(rtxtFields, c(lblTitulo2).Top + c(lblTitulo2).Height);
    ponAncho(rtxtFields, c(lblTitulo1).Width);
    ponAncho(TBarTareas, anchoBarra);
    ponLeft(lblTitulo1, x0);
    ponLeft(lblTitulo2, c(lblTitulo1).Left);
    ponLeft(TxtIdTarea, c(lblTitulo1).Left);
    ponLeft(TxtDescripcion, c(TxtIdTarea).Left + c(TxtIdTarea).Width + 30);
    ponLeft(TxtTiempo, c(TxtDescripcion).Left + c(TxtDescripcion).Width + 30);
    ponLeft(rtxtFields, c(lblTitulo1).Left);
    ponLeft(frmDatosAdic, c(rtxtFields).Left);
    ponAlto(
        rtxtFields, c(FrmCargaTareas).Height - c(rtxtFields).Top - 100 - c(frmDatosAdic).Height);
    // The height above left room for this frame, whose lower edge so falls 150 above the panel's.
    // If that height was refused, the frame follows the one kept.
    ponTop(frmDatosAdic, c(rtxtFields).Top + c(rtxtFields).Height - 50);
    // Blanks grow with the title's width: 6500 / 60 gives 108.
    const int blancos = redondea(static_cast<double>(c(lblTitulo1).Width) / divisor);
    tituloTarea = QStringLiteral("Código         Descripción")
        + QString(qMax(0, blancos), QLatin1Char(' ')) + QStringLiteral("Tiempo");
}

} // namespace tarvisol::mainwindow
