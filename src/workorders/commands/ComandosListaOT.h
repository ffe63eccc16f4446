#pragma once

#include "workorders/commands/ComandosOrdenes.h"

#include <QObject>
#include <QPoint>
#include <QString>

#include <functional>

class QTreeWidget;
class QWidget;

namespace tarvisol::ordenes {

// What the work-order list's commands open or call outside the list: the
// windows of the schedules, statuses and printouts, the hand-over to the
// sibling programs and the refresh of the tab. The main window supplies it;
// tests put a recorder in its place.
class VentanasListaOT
{
public:
    virtual ~VentanasListaOT() = default;

    // The schedule editor of one order (modal).
    virtual void Cronograma(const QString &nroOT) = 0;
    // The generation of the due orders of every schedule (modal).
    virtual void CronogramaAuto() = 0;
    // The status change of the order itself, no task, no account (modal).
    virtual void CambiarEstado(const QString &nroOT) = 0;
    // The status history of the order, left open beside the list.
    virtual void HistorialEstados(const QString &nroOT) = 0;
    // The printout of the list's selected order.
    virtual void ImprimirOT(bool oficial, const QString &titulo) = 0;
    // The printout of a voucher on the work-request form ("" key: the
    // request selected in the request list; "" type: "NP").
    virtual void ImprimirSolicitud(
        const QString &clave, const QString &tc, bool oficial, const QString &titulo)
        = 0;
    // The origin-order and date windows of the longer commands.
    virtual bool Origen(DatosOrigen &datos) = 0;
    virtual bool Fechas(QString &fecha, QString &hora) = 0;
    // Starts a sibling program with its additional parameter.
    virtual void Entrega(const QString &programa, const QString &parametro) = 0;
    // The session user's technician (rewritten by the daily-work hand-over
    // when empty) and the technicians of the last load.
    virtual QString &TecnicoUsuario() = 0;
    virtual QString FiltroTecnicos() const = 0;
    // Stores the layouts and loads the list again, as the refresh button.
    virtual void Recargar() = 0;
};

// Runs one step of a list's command under the list's error handler: a
// failure is shown (naming `lista`) with Abort, Retry and Ignore; Retry runs
// the step again, Ignore goes on with the next step (true), Abort ends the
// command (false).
bool PasoDeLista(const std::function<void()> &accion, const QString &lista);

// The pop-up of the work-order list: a right-button release on a list with a
// selected row pops up the shared menu and runs the command chosen, on the
// selected row or on the ticked rows. Installed on the list's viewport.
class ComandosListaOT : public QObject
{
    Q_OBJECT

public:
    ComandosListaOT(QTreeWidget *lvwDB, VentanasListaOT &ventanas, QObject *parent = nullptr);

    // The list's mouse-up: only the right button, only with a selected row.
    void MouseUp(Qt::MouseButton boton, const QPoint &posicionGlobal);

    // Runs the command whose keyword (any letter case) was chosen. False when
    // the keyword names none (nothing done); an empty keyword is the menu
    // closed without a choice.
    bool Ejecuta(const QString &palabra);

    // The tab button "&Generar Cronograma".
    void GenerarCronograma();

    // Inverts the check mark of every row.
    static void InvierteTildes(QTreeWidget *lista);

    // The voucher texts of the two request printouts: "OT  " and the order
    // number of the row text; the origin with its type widened to four.
    static QString ClaveSolicitudDeOrden(const QString &textoOrden);
    static QString ClaveAutorizacion(const QString &origen);

protected:
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    // Runs one step under the list's error handler: a failure is shown with
    // Abort, Retry and Ignore; Retry runs the step again, Ignore goes on with
    // the next step (true), Abort ends the command (false).
    bool paso(const std::function<void()> &accion);
    void ejecutaRecargando(const std::function<ResultadoProceso()> &comando);

    QTreeWidget *m_lista;
    VentanasListaOT &m_ventanas;
};

} // namespace tarvisol::ordenes
