/*
 * Checks the arithmetic that places the main window's controls, in twips and without creating a
 * widget. Each test starts from one set of design sizes, then either gives Redimensiona a window
 * size and a dock side, or sets the tab control's box itself and calls AcoplarPanelTareas alone.
 * It then reads the resulting boxes back from the same object. The expected values are written out
 * as numbers or short sums, so a changed margin in the layout shows up here as a failed
 * comparison.
 */
#include "mainwindow/comandos/DisposicionVentana.h"

#include <QtTest>

using namespace tarvisol::mainwindow;

namespace {

// The task page with the design sizes the layout reads.
DisposicionVentana paginaDeDiseno()
{
    // These sizes are inputs to the layout, and the expectations below are built on them: the 3540
    // of the summary grid is what separates a list of 11520 from the 15060 available. Changing one
    // means working the expected numbers out again.
    DisposicionVentana d;
    d.c(Control::MsfgTarea).Width = 3540;
    d.c(Control::FrmTareas).Height = 1170;
    d.c(Control::TBarTareas).Left = 0;
    d.c(Control::lblTitulo1).Height = 255;
    // A braced box is read as Left, Top, Width, Height.
    d.c(Control::TxtIdTarea) = { 0, 0, 860, 285 };
    d.c(Control::TxtTiempo).Width = 915;
    d.c(Control::lblTitulo2).Height = 255;
    d.c(Control::TxtValorHora).Width = 975;
    d.c(Control::frmDatosAdic).Height = 795;
    d.c(Control::FrmPrioridad) = { 0, 2040, 0, 795 };
    d.c(Control::StatusBar).Height = 300;
    d.c(Control::CalendarControl).Top = 400;
    d.c(Control::lblCaption).Width = 3000;
    d.c(Control::wndDatePicker).Width = 2500;
    return d;
}

// The third value stands 60 twips below the outer width, so a test can tell which of the two
// widths a control is placed by.
MedidasVentana ventana(int ancho, int alto)
{
    return { ancho, alto, ancho - 60, 15 };
}

} // namespace

// QtTest pairs each slot with the one of the same name ending in _data and runs it once per row;
// the slots without such a partner run once.
class TstDisposicionVentana : public QObject
{
    Q_OBJECT

private slots:
    void ejemploDeCuatroLados_data();
    void ejemploDeCuatroLados();
    void ladoDesconocidoSoloPasosComunes_data();
    void ladoDesconocidoSoloPasosComunes();
    void filtrosTrasAcoplarDesdeLaBarra_data();
    void filtrosTrasAcoplarDesdeLaBarra();
    void resumenContraido();
    void ventanaBajaNoDaAltosNegativos();
    void otrasPaginas();
};

// The worked window of 15360 x 11500 twips (W = 15240, H = 10800).
void TstDisposicionVentana::ejemploDeCuatroLados_data()
{
    // QFETCH finds a column by its name and exact type, so a column renamed or retyped here must
    // change in the test as well.
    QTest::addColumn<QString>("lado");
    QTest::addColumn<QList<int>>("carga"); // FrmCargaTareas left, top, width, height
    QTest::addColumn<QList<int>>("lista"); // LvwDiario left, top, width, height
    QTest::addColumn<int>("resumenLeft");
    QTest::addColumn<int>("x0");
    QTest::addColumn<int>("y0");
    QTest::addColumn<int>("n");
    QTest::newRow("Arriba") << "Arriba" << QList<int> { 45, 375, 15140, 3500 }
                            << QList<int> { 45, 4000, 11520, 5330 } << 11565 << 5047 << 135 << 167;
    QTest::newRow("Abajo") << "Abajo" << QList<int> { 45, 5700, 15060, 3730 }
                           << QList<int> { 45, 375, 11520, 5300 } << 11565 << 5020 << 135 << 166;
    // On the sides, panel, list and grid share the width without gaps: 100 + 5996 = 6096, where
    // the list starts; 6096 + 5604 = 11700, where the grid starts; and 11700 + 3540 = 15240, the
    // tab's full width.
    QTest::newRow("Izquierda") << "Izquierda" << QList<int> { 100, 375, 5996, 8930 }
                               << QList<int> { 6096, 375, 5604, 8930 } << 11700 << 30 << 2935 << 66;
    QTest::newRow("Derecha") << "Derecha" << QList<int> { 9244, 375, 5996, 8930 }
                             << QList<int> { 100, 375, 5604, 8930 } << 5704 << 30 << 2935 << 66;
    // The side is matched whatever its case, so this row expects the same numbers as "Derecha".
    QTest::newRow("lado en mayúsculas")
        << "DERECHA" << QList<int> { 9244, 375, 5996, 8930 } << QList<int> { 100, 375, 5604, 8930 }
        << 5704 << 30 << 2935 << 66;
}

void TstDisposicionVentana::ejemploDeCuatroLados()
{
    QFETCH(QString, lado);
    QFETCH(QList<int>, carga);
    QFETCH(QList<int>, lista);
    QFETCH(int, resumenLeft);
    QFETCH(int, x0);
    QFETCH(int, y0);
    QFETCH(int, n);

    DisposicionVentana d = paginaDeDiseno();
    d.Redimensiona(ventana(15360, 11500), lado);
    QCOMPARE(d.c(Control::SSTabInforme).Width, 15240);
    QCOMPARE(d.c(Control::SSTabInforme).Height, 10800);
    const Caja f = d.c(Control::FrmCargaTareas);
    // The outer parentheses keep the commas inside the braces from being taken as separators of
    // the macro's arguments.
    QCOMPARE((QList<int> { f.Left, f.Top, f.Width, f.Height }), carga);
    const Caja l = d.c(Control::LvwDiario);
    QCOMPARE((QList<int> { l.Left, l.Top, l.Width, l.Height }), lista);
    QCOMPARE(d.c(Control::MsfgTarea).Left, resumenLeft);
    QCOMPARE(d.c(Control::MsfgTarea).Top, l.Top);
    QCOMPARE(d.c(Control::MsfgTarea).Height, l.Height);
    QCOMPARE(d.c(Control::lblTitulo1).Left, x0);
    QCOMPARE(d.c(Control::lblTitulo1).Top, y0);
    const QString esperado
        = QStringLiteral("Código         Descripción") + QString(n, ' ') + "Tiempo";
    QCOMPARE(d.tituloTarea, esperado);
    // The filters end where the status bar's height begins: 10800 - 300 - 1170 = 9330, whichever
    // the side.
    QCOMPARE(d.c(Control::FrmTareas).Top, 9330);
    QCOMPARE(d.c(Control::FrmTareas).Width, 15240 - 100);
    QCOMPARE(d.c(Control::CmdContraer).Left, d.c(Control::MsfgTarea).Left);
    QCOMPARE(d.c(Control::CmdContraer).Top, d.c(Control::MsfgTarea).Top);

    // Only the button of the side stays pressed.
    const QString clave = DisposicionVentana::LadoCanonico(lado);
    // The count comes first because the loop below would pass on an empty map without comparing
    // anything.
    QCOMPARE(d.botonesAcople.size(), 4);
    for (auto it = d.botonesAcople.cbegin(); it != d.botonesAcople.cend(); ++it)
        QCOMPARE(it.value(), it.key() == clave);

    // The observations toolbar follows its header; the rate caption the rate box.
    QCOMPARE(d.c(Control::tbToolBar).Left, d.c(Control::lblTitulo2).Left);
    QCOMPARE(d.c(Control::tbToolBar).Top, d.c(Control::lblTitulo2).Top - 75);
    QCOMPARE(d.c(Control::TxtImporte).Left, d.c(Control::TxtValorHora).Left - 975 - 260);
}

// A side that is none of the four moves nothing but the common steps.
void TstDisposicionVentana::ladoDesconocidoSoloPasosComunes_data()
{
    QTest::addColumn<QString>("lado");
    QTest::newRow("vacío") << "";
    QTest::newRow("otro") << "Centro";
}

void TstDisposicionVentana::ladoDesconocidoSoloPasosComunes()
{
    QFETCH(QString, lado);
    DisposicionVentana d = paginaDeDiseno();
    // No window size is given in this test, so the tab control's box has to be set by hand before
    // docking.
    d.c(Control::SSTabInforme) = { 0, 0, 15240, 10800 };
    d.c(Control::FrmCargaTareas) = { 1, 2, 3000, 4000 };
    d.c(Control::LvwDiario) = { 45, 375, 12000, 5000 };
    d.AcoplarPanelTareas(lado);
    QCOMPARE(d.c(Control::FrmCargaTareas).Width, 3000);
    // The common step takes the grid's width from the list's current width: 12000 - 3540 = 8460,
    // which puts the grid at 45 + 8460 = 8505.
    QCOMPARE(d.c(Control::LvwDiario).Width, 12000 - 3540);
    QCOMPARE(d.c(Control::MsfgTarea).Left, 45 + 12000 - 3540);
    QVERIFY(d.botonesAcople.isEmpty());
    QVERIFY(d.tituloTarea.isEmpty());
}

// A dock button lays out the page alone: the filters keep the page layout's width.
void TstDisposicionVentana::filtrosTrasAcoplarDesdeLaBarra_data()
{
    QTest::addColumn<QString>("lado");
    QTest::addColumn<int>("ancho");
    // Docking above or below leaves the filters at 15060, while a full Redimensiona ends at 15140
    // on every side tested, as ejemploDeCuatroLados expects.
    QTest::newRow("Arriba") << "Arriba" << 15240 - 180;
    QTest::newRow("Abajo") << "Abajo" << 15240 - 180;
    QTest::newRow("Izquierda") << "Izquierda" << 15240 - 100;
    QTest::newRow("Derecha") << "Derecha" << 15240 - 100;
}

void TstDisposicionVentana::filtrosTrasAcoplarDesdeLaBarra()
{
    QFETCH(QString, lado);
    QFETCH(int, ancho);
    DisposicionVentana d = paginaDeDiseno();
    d.c(Control::SSTabInforme) = { 0, 0, 15240, 10800 };
    d.AcoplarPanelTareas(lado);
    QCOMPARE(d.c(Control::FrmTareas).Width, ancho);
}

// With the summary grid collapsed the list takes all but its 10 twips.
void TstDisposicionVentana::resumenContraido()
{
    DisposicionVentana d = paginaDeDiseno();
    // The collapsed state is known to the layout by this width alone: 15060 - 10 gives a list of
    // 15050, and the grid starts at 15095.
    d.c(Control::MsfgTarea).Width = 10;
    d.Redimensiona(ventana(15360, 11500), LadoAcople::Abajo);
    QCOMPARE(d.c(Control::LvwDiario).Width, 15060 - 10);
    QCOMPARE(d.c(Control::MsfgTarea).Left, 45 + 15060 - 10);
}

// On a very small window negative sizes are refused and the calendar gets 0.
void TstDisposicionVentana::ventanaBajaNoDaAltosNegativos()
{
    DisposicionVentana d = paginaDeDiseno();
    // An arbitrary height that must survive: finding 777 again shows that a refused size leaves
    // the old one in place instead of becoming 0.
    d.c(Control::lvwDB).Height = 777;
    d.Redimensiona(ventana(2000, 1500), LadoAcople::Abajo);
    QCOMPARE(d.c(Control::SSTabInforme).Height, 800);
    QCOMPARE(d.c(Control::lvwDB).Height, 777);
    // By the formula in otrasPaginas the height would be 800 - 900 - 400 - 180 = -680, which is
    // raised to 0.
    QCOMPARE(d.c(Control::CalendarControl).Height, 0);
    QCOMPARE(d.c(Control::wndDatePicker).Height, 0);
    QCOMPARE(d.c(Control::lblDate).Width, 0);
    // Goes through every control held by the layout, so one added later is covered too; the key
    // names the culprit on failure.
    for (auto it = d.controles.cbegin(); it != d.controles.cend(); ++it) {
        QVERIFY2(it.value().Width >= 0 && it.value().Height >= 0, qPrintable(it.key()));
    }
}

// The other pages follow the tab control's size.
void TstDisposicionVentana::otrasPaginas()
{
    DisposicionVentana d = paginaDeDiseno();
    d.c(Control::lvwDB).Top = 600;
    d.c(Control::FrmNov).Height = 1000;
    d.c(Control::MSFGAgenda).Top = 500;
    d.c(Control::ChkAviso).Width = 1500;
    d.c(Control::ChkResumido).Width = 1200;
    const MedidasVentana m = ventana(15360, 11500);
    d.Redimensiona(m, LadoAcople::Abajo);
    QCOMPARE(d.c(Control::lvwDB).Width, 15060);
    QCOMPARE(d.c(Control::lvwDB).Height, 8300);
    QCOMPARE(d.c(Control::FrmOT).Top, 600 + 8300 + 50);
    QCOMPARE(d.c(Control::LvwNP).Height, 8500);
    QCOMPARE(d.c(Control::MSFGContactos).Height, 9300);
    QCOMPARE(d.c(Control::SSTab1).Width, 15180);
    QCOMPARE(d.c(Control::FrmNovedad).Height, 10800 - 1000 - 900);
    QCOMPARE(d.c(Control::LvwNovedad).Width, 15140 - 300);
    // The check box goes 20 twips under the agenda grid, which starts at 500 and is 9000 high.
    QCOMPARE(d.c(Control::ChkAviso).Top, 500 + 9000 + 20);
    QCOMPARE(d.c(Control::CmdImprimir).Left, 1500 + 100 + 1200 + 100);
    // Hc = 10800 - 3 * 300 - 400 - 12 * 15; Wc = 15240 - 3000 - 100.
    QCOMPARE(d.c(Control::CalendarControl).Height, 9320);
    QCOMPARE(d.c(Control::lblDate).Width, 12140);
    // Measured from the inner width: 15300 - 2500 - 3 = 12797, and the calendar fills everything
    // to the left of that.
    QCOMPARE(d.c(Control::wndDatePicker).Left, m.anchoInterior - 2500 - 3);
    QCOMPARE(d.c(Control::CalendarControl).Width, d.c(Control::wndDatePicker).Left);
}

// The layout is plain calculation, so the test runs on a QCoreApplication and needs no display.
QTEST_GUILESS_MAIN(TstDisposicionVentana)
#include "tst_disposicionventana.moc"
