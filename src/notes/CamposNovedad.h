#pragma once

#include "notes/EditorNovedades.h"

#include <QDate>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

class QLabel;
class QLineEdit;
class QWidget;

namespace tarvisol::db {
class ClsBaseDatos;
}
namespace tarvisol::ciclo {
class EntradaCampos;
}

namespace tarvisol::notas {

// The lookup of a notice field by its tag ("fecha", "Cuentas", "tareas",
// "Mantenimiento"; any case): the calendar for a date, the accounts, the
// tasks enabled for notices, the equipment of `cuenta` (all without one).
// True when something was chosen; `texto` then holds it.
bool ConsultaCampoNovedad(const QString &tag, QString &texto, const QString &cuenta = QString());

// Validates one box of the notices filter by its bound name: "FechaDesde"
// and "FechaHasta" take today's date when empty and must be dates, the
// second not before the first; "Cuenta" and "IdTarea" as in the notice
// editor, their name label emptied when the box is.
ValidacionNovedad ValidaFiltroNovedades(db::ClsBaseDatos &base, const QString &campo,
    const QString &texto, const QString &fechaDesde, const QDate &hoy);

// The boxes of the notices filter, entered as the schedule windows' fields
// (text selected on entry, the date boxes take digits and "/"): Enter
// validates a box (refusals shown in a message) and, accepted, moves to the
// next field; the lookup fills the box and then acts as Enter on it.
class CajasFiltroNovedades : public QObject
{
    Q_OBJECT
public:
    // The four boxes in the order "FechaDesde", "FechaHasta", "Cuenta",
    // "IdTarea" (their "DataField"), the labels of the account's and the
    // task's names. `base` is the session (ModGlobal::BaseDatos() when null).
    CajasFiltroNovedades(const QList<QLineEdit *> &cajas, QLabel *lblCuenta, QLabel *lbltarea,
        db::ClsBaseDatos *base = nullptr);

    // Enter on a box; false when it was refused.
    bool Valida(QLineEdit *caja);
    // The lookup on `foco` when it is one of the boxes (it becomes the
    // current one); false when it is none of them and nothing was done.
    bool Consultar(QWidget *foco);
    // The box that had the focus last.
    QLineEdit *Actual() const;
    bool HayError() const { return m_hayError; }

    // Replaces the lookup (tests); empty restores ConsultaCampoNovedad.
    std::function<bool(const QString &tag, QString &texto)> Consulta;

private:
    QLineEdit *caja(const char *campo) const;
    db::ClsBaseDatos &base() const;

    QList<QLineEdit *> m_cajas;
    QPointer<QLabel> m_lblCuenta;
    QPointer<QLabel> m_lbltarea;
    ciclo::EntradaCampos *m_entrada = nullptr;
    db::ClsBaseDatos *m_base;
    bool m_hayError = false;
};

} // namespace tarvisol::notas
