#pragma once

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <functional>

class QTreeWidget;
class QTreeWidgetItem;
class QWidget;

namespace tarvisol::db {
class ClsBaseDatos;
}

namespace tarvisol::notas {

// The notices filter (FrmNov): the two dates as typed, the account, the task
// code and the four priority boxes (1 "Alta" to 4 "Finalizado").
struct FiltroNovedades
{
    QString fechaDesde;
    QString fechaHasta;
    QString cuenta;
    QString idTarea;
    bool prioridad[4] = { false, false, false, false };
};

// The notices query of a filter for `usuario`: the notices addressed to him,
// written by him or addressed to nobody, in the date range (an empty date is
// `hoy`, a text that is no date sets no bound), of the account as typed, of
// the task code at its stored width and of the ticked priorities (none
// ticked: all). Every value travels bound; the names of the account, the
// task and the status come joined.
struct ConsultaSQL
{
    QString sql;
    QVariantList valores;
};
ConsultaSQL ArmaConsultaNovedades(
    const FiltroNovedades &filtro, const QString &usuario, const QDate &hoy);

// One row of the notices list.
struct Novedad
{
    int prioridad = 2; // a notice without one shows the default, 2
    QDateTime fechaHora;
    QString para;
    QString cuenta; // the account's name
    QString tarea; // the task's name
    QString detalle; // on one line
    QString de;
    QString numero;
    QString estado; // code, a blank and the status name
    QString id;
};

// The notices of the filter, oldest first; `ok` false when they could not be read.
QList<Novedad> LeeNovedades(db::ClsBaseDatos &base, const FiltroNovedades &filtro,
    const QString &usuario, const QDate &hoy, bool *ok = nullptr);

// Empties the list and gives it its ten columns ("", "Hora", "Asignado a",
// "Cuenta", "Tarea", "Detalle", "De", "Numero", "CodigoEstado", "ID").
void InicializaListNov(QWidget *formulario, QTreeWidget *lvwNovedad);
// Fills the list: the item text is the priority behind 100 blanks (so that
// the narrow first column shows only its icon and sorts by priority), the
// notice's ID the last column.
void LlenaNovedades(QTreeWidget *lvwNovedad, const QList<Novedad> &novedades);

// The next notice number of a business unit ("1" for the first). `leido`,
// when given, is false when the query could not run (the number is then
// no number at all).
QString UltimoEvento(db::ClsBaseDatos &base, const QString &unidadNegocio, bool *leido = nullptr);

// The names of the users (not groups) a notice can be assigned to, by name,
// trimmed. `ok`, when given, is false when the query could not run.
QStringList UsuariosNovedad(db::ClsBaseDatos &base, bool *ok = nullptr);

// A status of the notice window's status grid, as V_TA_STATUS keeps it.
struct EstadoNovedad
{
    QString codigo; // as stored
    QString descripcion;
    QString color; // as stored: a colour number, or any other text for none
};

// Every status, by description. `leido` as above.
QList<EstadoNovedad> EstadosNovedad(db::ClsBaseDatos &base, bool *leido = nullptr);

// The filter's start: the day of the oldest notice not finished, `hoy`
// without one. `leido` as above.
QDate PrimeraFechaNovedades(db::ClsBaseDatos &base, const QDate &hoy, bool *leido = nullptr);

// What turning a notice into a task puts into the task editor.
struct TareaDeNovedad
{
    QString fecha; // the notice's day
    QString horaInicio; // and its time
    QString cuenta;
    QString idTarea;
    QString descripcion; // the task's name
    QString idTecnico; // the addressee's technician
    QString detalle;
    QString tiempo;
    QString prioridad; // "1" to "4", or empty for none
};

// Reads notice `id` for its conversion into a task. Checks it all before
// anything else is touched: a missing notice gives false and no message; a
// notice without an addressee, or whose addressee has no technician, shows
// why and gives false; a read the database refuses goes to the error dialog
// (Retry reads again) and, given up, gives false.
bool LeeNovedadParaTarea(db::ClsBaseDatos &base, const QString &id, TareaDeNovedad &tarea);

// The notices list's commands: a header click sorts (each click reverses
// the order), a double click or Enter opens the selected notice, the right
// button pops up the notices menu (new, edit, turn into a task).
class ComandosNovedades : public QObject
{
    Q_OBJECT
public:
    explicit ComandosNovedades(QTreeWidget *lvwNovedad, db::ClsBaseDatos *base = nullptr);

    // Opens the notice editor on a notice ("0" a new one). Empty: nothing.
    std::function<void(const QString &id)> AbreNovedad;
    // The task editor's part of a conversion: loads the notice as a new task
    // of the generic work order and saves it; true when it was stored.
    std::function<bool(const TareaDeNovedad &tarea)> GrabaComoTarea;

    // The selected notice's ID, empty without a selection.
    QString IdSeleccionada() const;
    void Ordena(int columna);
    void AbreSeleccionada();
    // Runs a keyword of the notices menu.
    void Comando(const QString &clave);
    // Turns the selected notice into a task and deletes it once stored.
    bool ConvertirTarea();

protected:
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    db::ClsBaseDatos &base() const;

    QTreeWidget *m_lista;
    db::ClsBaseDatos *m_base;
};

} // namespace tarvisol::notas
