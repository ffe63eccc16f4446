#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

// What the schedule editor reads and stores, apart from the window.
namespace tarvisol::ciclo {

// The work order whose schedule is edited.
struct OrdenCronograma
{
    bool existe = false;
    QString fecha; // as the system writes dates
    QString cuenta;
    QString sucursalCuenta;
    QString nombre;
};

// The principal row's fields as the window shows them.
struct DatosCronograma
{
    bool hayFila = false; // the order has a schedule row
    QString cada;
    QString frecuencia; // the letter: "D", "S", "M", "A" or blank
    QString repeticiones;
    bool origen = false; // the order is the origin of its schedule
};

// One row of the grid: the repetition's ID, its order ("0" while pending),
// its date as the system writes dates and its number.
struct FilaCronograma
{
    QString id;
    QString orden;
    QString fecha;
    QString repeticion;
};

// The check of a schedule field by its bound name: "Crono" (the interval,
// "Cada") and "Repeticiones" take whole numbers only, the repetitions none
// below zero; "Frecuencia" a frequency letter or a blank. The field's message
// when the text is refused, else "".
QString ValidaCampoCronograma(const QString &campo, const QString &texto);

// The frequency box's items, the empty one first, and their letters.
QStringList ItemsFrecuencia();
QString ItemDeFrecuencia(const QString &letra);
QString FrecuenciaDeItem(const QString &item);

OrdenCronograma LeeOrdenCronograma(const QString &nroOT);
DatosCronograma LeeDatosCronograma(const QString &nroOT);
// The repetitions of the order's schedule, by date and then number.
QList<FilaCronograma> LeeRepeticiones(const QString &nroOT);

// A principal schedule of an existing order, with the order's customer, as
// the automatic generation window lists it (the start as the system writes
// dates).
struct CronogramaPrincipal
{
    QString id;
    QString orden;
    QString fechaInicio;
    QString repeticiones;
    QString frecuencia;
    QString cuenta;
    QString sucursalCuenta;
    QString nombre;
    QString domicilio;
    // What the start and the repetitions hold, which their cells keep for
    // the export: the moment fechaInicio shows, and the count (null for
    // none).
    QDateTime inicio;
    QVariant cantidadRepeticiones;
};

// Every principal schedule whose order exists, by account and order, in one
// read. False when it could not be read; `error` then says why.
bool LeeCronogramasPrincipales(QList<CronogramaPrincipal> *filas, QString *error);

// The outcome of a store: whether the schedule was stored, and what to say
// (why it was not, or which due orders could not be made).
struct AvisoCronograma
{
    QString texto;
    QString titulo;
    int botones = 0;
    bool guardado = false;
    // The grid cell a refusal is about (its row and column), where the
    // window puts the caret back; -1 when it is about no cell.
    int fila = -1;
    int columna = -1;
    bool ok() const { return guardado && texto.isEmpty(); }
};

// Stores the schedule of `nroOT`: checks the interval (required), the
// repetitions (not below zero) and every grid row (a stored repetition, a
// date, a whole number) and refuses the first fault; then, in one
// transaction, writes the order's schedule row (principal with the interval
// when `origen`), the grid's dates and numbers, and rebuilds the
// repetitions (pending ones kept, with their edits, while the stepping is
// unchanged). The due work orders follow, each in a transaction of its own.
AvisoCronograma ActualizaCronograma(
    const QString &nroOT, const DatosCronograma &datos, const QList<FilaCronograma> &filas);

} // namespace tarvisol::ciclo
