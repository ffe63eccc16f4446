#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The automatic e-mail events (V_MA_EMAIL): which voucher types send which
// message from and to whom. The row, the voucher-type list of the editor
// with its marks, and the save and delete of one event.
namespace tarvisol::correo {

struct EventoCorreo
{
    QString Evento;
    QString De;
    QString Para;
    QString Asunto;
    QString Mensaje;
    bool Baja = false;
    bool SinConfirmacion = false;
    QString CodigoActivador; // codes joined by ",", no trailing comma
};

// The separator between a type's description and its code in the list.
inline constexpr const char *SeparadorTipo = " /    ";
// The cash close's entry, after the voucher types.
QString EntradaCierreCaja();

// The editor's list: each voucher type of VT_TA_CPTE (by system and code)
// as description, separator and code in upper case, then the cash close.
// A types read that fails goes to the error log and leaves only the cash
// close; `leido` says whether the types were read.
QStringList TiposDeComprobante(bool *leido = nullptr);
// The code an entry stands for: its last four characters.
QString CodigoDeEntrada(const QString &entrada);
// The CodigoActivador of the marked entries, in list order.
QString EActivador(const QStringList &entradas, const QList<bool> &marcadas);
// The entries a stored CodigoActivador marks: one code equal to an entry's
// last four characters with their blanks (letter case aside), or several
// codes compared trimmed.
QList<bool> MarcasDe(const QStringList &entradas, const QString &codigoActivador);
// The codes of a CodigoActivador, trimmed.
QStringList CodigosActivadores(const QString &codigoActivador);

// What the data sheet of the events ("Planilla") lists, keyed by "Evento".
inline constexpr char SqlPlanillaEventos[] = "SELECT * FROM v_ma_email";

// Why a save or a delete did not go through: a message box.
struct FalloEvento
{
    QString texto;
    QString titulo;
};

// Reads the event named `nombre` (trimmed); false when there is none. With
// `leido`, a read the database refused sets it false and leaves its error on
// the session.
bool BuscaEvento(const QString &nombre, EventoCorreo &evento, bool *leido = nullptr);
// Stores the event in one transaction: an update of the row of its name
// when `modificacion` (an insert when that row is gone), else an insert. Texts are stored trimmed and bound as
// typed (apostrophes kept); blank ones as Null. False with the reason when
// the database refused it (nothing stored).
bool GrabaEvento(const EventoCorreo &evento, bool modificacion, FalloEvento *fallo);
// Deletes the event of that name in one transaction.
bool BorraEvento(const QString &nombre, FalloEvento *fallo);

} // namespace tarvisol::correo
