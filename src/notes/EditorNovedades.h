#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <QTime>

namespace tarvisol::db {
class ClsBaseDatos;
}

namespace tarvisol::notas {

// The equipment figures of a notice's maintenance area, as typed.
struct MantenimientoNovedad
{
    QString HsActuales;
    QString HsMantenimiento;
    QString HsSemanales;
    QString FhUltimoMantenimiento;
    QString FhProximoMantenimiento;
    QString HsMantenimientoEsp;
    QString FhUltimoMantenimientoEsp;
    QString FhProximoMantenimientoEsp;

    bool Vacio() const;
};

// One notice as the editor holds it: its fields as typed, the priority
// option chosen (1 "Alta" to 3 "Baja", 4 none of them), the addressee and
// the stopwatch's three labels.
struct DatosNovedad
{
    QString fecha;
    QString hora;
    QString numero;
    QString cuenta;
    QString idTarea;
    QString detalle;
    QString codigoEstado;
    QString codigoMant;
    QString para;
    int prioridad = 2;
    QString inicio = QStringLiteral("00:00:00");
    QString fin = QStringLiteral("00:00:00");
    QString tiempo = QStringLiteral("00:00:00");
    MantenimientoNovedad mant;
    // The follow-up: a further notice on this date and time, and its
    // calendar event.
    QString conceptoNuevo;
    QString fechaNueva;
    QString horaNueva;
};

// "Alta", "Intermedia", "Baja", or "Finalizada" for any other number.
QString PalabraPrioridad(int prioridad);

// The memo's text: the detail whole up to 255 characters, else its first
// 240 followed by " ...".
QString TextoMemoNovedad(const QString &detalle);

// A date as the notice's boxes hold it, without a time: read as every date
// box is (ModGlobal::LeeFechaTexto: the order of the workstation's short
// date, a two-digit year in the century nearest today); invalid when it is
// none.
QDate LeeFechaNovedad(const QString &texto);
// A time of day ("hh:mm:ss", "hh:mm", "h"), invalid when it is none.
QTime LeeHoraNovedad(const QString &texto);
// Why a notice's time that is none is refused (on Enter and on saving).
inline constexpr char HoraNoValida[] = "Debe ingresar un formato de hora válido!!!";

// Why the next visits could not be worked out, and the box to mend.
struct RechazoVisitas
{
    QString campo;
    QString mensaje;
};

// The next visits from the last ones, each the last one plus the hours
// between visits over the hours of use a day (`HsSemanales` / 7), rounded to
// whole days, halves to the even day; the hours read as typed numbers are
// (ModGlobal::LeeNumeroTecleado). The ordinary one when its last date is a
// date (else `sinUltima` is set and it is left alone), the complete one when
// its last date is a date. False, with why in `rechazo`, when a visit with
// its last date finds no positive weekly hours, or hours between visits that
// are no number, negative, or take it past the year 9999 (what was worked
// out before stays in `m`).
bool CalculaVisitas(MantenimientoNovedad &m, bool &sinUltima, RechazoVisitas *rechazo = nullptr);

// The notice's stopwatch: start, stop, pause, and the counter that one tick
// a second advances while running and blinks while paused. The counter is
// the ticks counted, not the clock.
class Cronometro
{
public:
    // Back to rest: the three labels "00:00:00".
    void Reinicia();
    void Play(const QTime &ahora);
    void Stop(const QTime &ahora);
    void Pausa() { m_pausado = !m_pausado; }
    void Tic();

    bool Activo() const { return m_activo; }
    bool Pausado() const { return m_pausado; }
    QString Inicio() const { return m_inicio; }
    QString Fin() const { return m_fin; }
    // What the display shows (empty in the blank half of a blink).
    QString Pantalla() const { return m_pantalla; }
    // The time counted, whatever the display shows.
    QString Tiempo() const { return m_pantalla.isEmpty() ? m_guardado : m_pantalla; }

    // A stored notice's labels.
    void Carga(const QString &inicio, const QString &fin, const QString &tiempo);

private:
    bool m_activo = false;
    bool m_pausado = false;
    QString m_inicio = QStringLiteral("00:00:00");
    QString m_fin = QStringLiteral("00:00:00");
    QString m_pantalla = QStringLiteral("00:00:00");
    QString m_guardado;
};

// What Enter on one field of the notice editor found.
struct ValidacionNovedad
{
    bool ok = true;
    QString mensaje; // why the field was refused
    QString etiqueta; // the field's name label: "..." when empty or unknown
    QString texto; // what the field holds afterwards
    QString codigoMant; // an equipment code the account gave the editor
};

// Validates one field of the notice editor by its bound name: "Fecha" a
// date, "Hora" empty or a time, the equipment's hours empty or a number
// their column keeps as typed (the counter a whole one), "Cuenta" an account
// (by its code or optional code; the field takes the main code), "IdTarea" a
// task enabled for notices, "CodigoEstado" a status, "CodigoMant" an
// equipment of the account in `cuenta` (required with `obligatorioMant`);
// any other is accepted. An accepted account fills an empty required
// equipment code with the account's first equipment.
ValidacionNovedad ValidaCampoNovedad(db::ClsBaseDatos &base, const QString &campo,
    const QString &texto, const QString &cuenta, const QString &codigoMant, bool obligatorioMant);

// Reads the figures of equipment `codigo` (and its account). False when
// there is no such equipment; `leido`, when given, false when the database
// refused the read.
bool LeeMantenimiento(db::ClsBaseDatos &base, const QString &codigo, MantenimientoNovedad &m,
    QString *cuenta = nullptr, bool *leido = nullptr);

// Reads notice `id` into `datos` (its fields, addressee, priority, stopwatch
// labels, equipment and the equipment's figures). False without a row;
// `fallo`, when given, tells a query that could not run from a missing row.
bool LeeNovedad(db::ClsBaseDatos &base, const QString &id, DatosNovedad &datos,
    bool *fallo = nullptr);

// Sends an internal memo: one row of MV_AGENDAMEMO from `de` to `para`,
// dated now and unread.
bool JX_ENVIAR_MEMO_ADMIN(db::ClsBaseDatos &base, const QString &de, const QString &para,
    const QString &asunto, const QString &texto);

// The outcome of saving a notice.
struct ResultadoNovedad
{
    bool grabada = false; // the notice and its memo were stored
    QString error; // why not, or why a later step failed
    QString campo; // the box whose figure was refused, when that was why
    bool mantenimientoFallo = false; // the equipment's figures were refused
    QString errorMantenimiento; // and why
    bool seguimiento = false; // a follow-up notice was stored
    bool seguimientoFallo = false; // the follow-up was refused (nothing of it stored)
    bool eventoFallo = false; // the follow-up's calendar event was refused
};

// Saves the notice `id` ("0", empty or a notice that is gone: a new one) for
// `usuario` of business unit `unegocio`: the row and, with an addressee, the
// memo to him, in one transaction. Then, with an equipment code and figures,
// the equipment's figures; then, with a follow-up date and concept, the
// follow-up notice numbered after the unit's newest (and its memo) in a
// transaction of its own, and its calendar event in the agenda of
// `usuarioBase`. Every value travels bound. An equipment figure that is no
// number, or one its column cannot keep, stores nothing: `error` says why
// and `campo` names its box.
ResultadoNovedad GrabaNovedad(db::ClsBaseDatos &base, const QString &id, const DatosNovedad &datos,
    const QString &usuario, const QString &unegocio, const QString &usuarioBase);

} // namespace tarvisol::notas
