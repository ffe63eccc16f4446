#pragma once

#include <QObject>
#include <QPoint>
#include <QString>

#include <functional>

class QTreeWidget;

namespace tarvisol::tareas {

// What the task list's commands open or call outside the list: the windows
// of the task entry, the additional text, the statuses and the technician
// lookup, the printout, the hand-over to the daily-work program and the
// list's reload. The main window supplies it; tests put a recorder in its
// place.
class VentanasListaTareas
{
public:
    virtual ~VentanasListaTareas() = default;

    // The option the list shows (ModoTareas).
    virtual int Modo() const = 0;
    // The task entry window on the order (branch, number, letter), its
    // number already checked as the letter's Enter would.
    virtual void InsertarTareas(const QString &sucursal, const QString &numero, const QString &letra) = 0;
    // The additional-text window on the row `id` of `tabla` ("V_MV_Diarios"
    // or "V_MV_CpteTareas"), showing `texto`, which stores what is accepted:
    // true with that text in `texto`, false when cancelled.
    virtual bool EditarAdicional(const QString &tabla, const QString &id, QString &texto) = 0;
    // The technician lookup: the chosen code, "" when none.
    virtual QString EligeTecnico() = 0;
    // The printout of the task shown in the editor.
    virtual void ImprimirTarea() = 0;
    // The status change and the status history of an order's task (modal).
    virtual void CambiarEstado(const QString &nroOT, const QString &tarea) = 0;
    virtual void HistorialEstados(const QString &nroOT, const QString &tarea) = 0;
    // Starts a sibling program with its additional parameter.
    virtual void Entrega(const QString &programa, const QString &parametro) = 0;
    // The session user's technician (taken from the list's technicians when
    // blank) and the technicians of the last load.
    virtual QString &TecnicoUsuario() = 0;
    virtual QString FiltroTecnicos() const = 0;
    // Reads the list again.
    virtual void Recargar() = 0;
};

// The additional parameter of the daily-work program for a task: the order
// number without blanks, "0", the user's technician at width 4 (apostrophes
// removed) and the task code at width 4. A blank `tecnicoUsuario` takes
// `filtroTecnicos` for the rest of the session.
QString ParametroTareaDiaria(const QString &idComprobante, const QString &tarea,
    QString &tecnicoUsuario, const QString &filtroTecnicos);

// The stored rich text of a row's additional text ("" when the row is gone);
// `leido` false when the database refused the read.
QString LeeAdicional(const QString &id, bool diarios, bool *leido = nullptr);
// Gives the row's first technician; false (with the reason in `motivo`)
// when the database refused it or the row is gone.
bool CambiaTecnico(const QString &id, bool diarios, const QString &tecnico, QString *motivo = nullptr);

// The pop-up of the task list: a right-button release on a list with a
// selected row pops up the shared menu and runs the command chosen on that
// row. Installed on the list's viewport.
class ComandosListaTareas : public QObject
{
    Q_OBJECT

public:
    ComandosListaTareas(QTreeWidget *lvwDiario, VentanasListaTareas &ventanas, QObject *parent = nullptr);

    void MouseUp(Qt::MouseButton boton, const QPoint &posicionGlobal);

    // Runs the command whose keyword (any letter case) was chosen on the
    // selected row. False when the keyword names none; nothing runs without
    // a selected row.
    bool Ejecuta(const QString &palabra);

protected:
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    bool paso(const std::function<void()> &accion);
    bool leeOPregunta(const std::function<bool()> &lee);
    QString celda(const QString &titulo) const;
    void finalizar(const QString &tc, const QString &nroOT, const QString &id, const QString &tarea);

    QTreeWidget *m_lista;
    VentanasListaTareas &m_ventanas;
};

} // namespace tarvisol::tareas
