#pragma once

#include <QHash>
#include <QString>

namespace tarvisol::mainwindow {

// Position and size of one control, in twips, relative to its container.
struct Caja
{
    int Left = 0;
    int Top = 0;
    int Width = 0;
    int Height = 0;
};

// The four dock sides of the task-entry panel (the keys of the dock buttons).
namespace LadoAcople {
inline const QString Arriba = QStringLiteral("Arriba");
inline const QString Abajo = QStringLiteral("Abajo");
inline const QString Izquierda = QStringLiteral("Izquierda");
inline const QString Derecha = QStringLiteral("Derecha");
} // namespace LadoAcople

// What the main window's size gives: the outer and inner sizes of the window,
// in twips, and the screen's twips per vertical pixel.
struct MedidasVentana
{
    int anchoExterior = 0;
    int altoExterior = 0;
    int anchoInterior = 0;
    int twipsPorPixelY = 15;
};

// The layout of the main window's tab pages, worked out from the window size
// alone: the window reads its controls' geometry into `controles` (by control
// name; the panel's data-entry boxes as "Txtfields:" and their bound field),
// runs Redimensiona or AcoplarPanelTareas, and applies the result. Each step
// reads the values the earlier steps left; a width or height that comes out
// negative is refused and the control keeps the one it had.
class DisposicionVentana
{
public:
    QHash<QString, Caja> controles;
    // Caption of the task line's header, set by the docking.
    QString tituloTarea;
    // The dock buttons' pressed state after the docking, by key; untouched
    // when the side is none of the four.
    QHash<QString, bool> botonesAcople;

    // The window's resize: the tab control, every page, the task page docked
    // on `lado` (the side read from the stored settings).
    void Redimensiona(const MedidasVentana &m, const QString &lado);
    // Lays out the task page for `lado`, with the tab control's current size.
    void AcoplarPanelTareas(const QString &lado);

    // The key of the dock side `lado` names (any case), or "" for none.
    static QString LadoCanonico(const QString &lado);

    Caja &c(const QString &nombre) { return controles[nombre]; }
    void ponLeft(const QString &nombre, double v);
    void ponTop(const QString &nombre, double v);
    void ponAncho(const QString &nombre, double v);
    void ponAlto(const QString &nombre, double v);

private:
    void disponePagina(const QString &lado, double W, double H);
    void disponeInterior(bool ancho);
};

// Names of the controls the layout reads and sets.
namespace Control {
inline const QString SSTabInforme = QStringLiteral("SSTabInforme");
inline const QString SSTab1 = QStringLiteral("SSTab1");
inline const QString FrmContactos = QStringLiteral("FrmContactos");
inline const QString MSFGContactos = QStringLiteral("MSFGContactos");
inline const QString PctOpciones = QStringLiteral("PctOpciones");
inline const QString FrmOrdenes = QStringLiteral("FrmOrdenes");
inline const QString lvwDB = QStringLiteral("lvwDB");
inline const QString FrmOT = QStringLiteral("FrmOT");
inline const QString LvwNP = QStringLiteral("LvwNP");
inline const QString frmPN = QStringLiteral("frmPN");
inline const QString LvwDiario = QStringLiteral("LvwDiario");
inline const QString MsfgTarea = QStringLiteral("MsfgTarea");
inline const QString FrmTareas = QStringLiteral("FrmTareas");
inline const QString FrmCargaTareas = QStringLiteral("FrmCargaTareas");
inline const QString CmdContraer = QStringLiteral("CmdContraer");
inline const QString TBarTareas = QStringLiteral("TBarTareas");
inline const QString lblTitulo1 = QStringLiteral("lblTitulo1");
inline const QString lblTitulo2 = QStringLiteral("lblTitulo2");
inline const QString TxtIdTarea = QStringLiteral("Txtfields:IdTarea");
inline const QString TxtDescripcion = QStringLiteral("Txtfields:Descripcion");
inline const QString TxtTiempo = QStringLiteral("Txtfields:TiempoEstimado");
inline const QString TxtValorHora = QStringLiteral("Txtfields:VALORHORA_S_IVA");
inline const QString TxtImporte = QStringLiteral("TxtImporte");
inline const QString rtxtFields = QStringLiteral("rtxtFields");
inline const QString tbToolBar = QStringLiteral("tbToolBar");
inline const QString frmDatosAdic = QStringLiteral("frmDatosAdic");
inline const QString FrmPrioridad = QStringLiteral("FrmPrioridad");
inline const QString Lstv = QStringLiteral("Lstv");
inline const QString MSFGAgenda = QStringLiteral("MSFGAgenda");
inline const QString ChkAviso = QStringLiteral("ChkAviso");
inline const QString ChkResumido = QStringLiteral("ChkResumido");
inline const QString CmdImprimir = QStringLiteral("CmdImprimir");
inline const QString FrmNovedad = QStringLiteral("FrmNovedad");
inline const QString FrmNov = QStringLiteral("FrmNov");
inline const QString LvwNovedad = QStringLiteral("LvwNovedad");
inline const QString StatusBar = QStringLiteral("StatusBar");
inline const QString CalendarControl = QStringLiteral("CalendarControl");
inline const QString lblCaption = QStringLiteral("lblCaption");
inline const QString lblDate = QStringLiteral("lblDate");
inline const QString wndDatePicker = QStringLiteral("wndDatePicker");
} // namespace Control

} // namespace tarvisol::mainwindow
