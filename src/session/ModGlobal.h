#pragma once

#include "platform/core/ErrObject.h"

#include <QDateTime>
#include <QRgb>
#include <QString>

namespace tarvisol {
namespace db { class ClsBaseDatos; }
class ClsArchivoIni;
class ClsConsultas;
class ClsProgreso;
class ClsReportes;
} // namespace tarvisol

// The process-wide session state and the start-up routine every first window
// of a program built from these modules calls.
namespace ModGlobal {

// INI file of per-machine and per-user options.
inline constexpr const char *ArchivoIniPrograma = "RO286da.INI";
// This program's code in the suite's tables of users, menus and accesses.
inline constexpr const char *CodigoPrograma = "RO286DA";

extern QString ClaveMaquina;       // workstation key: "MACHINE|USER", at most 50 characters
extern double EstiloBarras;        // toolbar style ("FlatToolbars")
extern QString ParametroAdicional; // handed over by the program that started this one
extern QString Caja;               // cash box of the workstation
extern QString UsuarioSesion;      // the current program user
extern QString ConexionReportes;   // connection text of the report runner
extern QRgb ColorFondoCampo;       // back colour of the focused data-entry field
extern qint16 TiempoEspera;        // command time-out of the main session, seconds
extern QString CarpetaPrograma;    // the program folder, with its trailing separator
extern QString ArchivoAyuda;
extern QString UnidadNegocio;      // business unit of the user
extern QString AgendaActual;       // the agenda shown

// Session objects, created on first use and kept for the process.
tarvisol::db::ClsBaseDatos &BaseDatos();
tarvisol::db::ClsBaseDatos &BaseEstadistica();
// Asked for by the main program before IniciaSesion: on a database server the
// start then leaves the statistics session (a second log-in, and on a new
// server the making of the statistics database) pending, and the main session
// works with 360 seconds until it opens: once the file check's holders let go
// (the main window has settled), or when BaseEstadistica is first used. Its
// "TimeOut" is applied to the main session then.
void DifiereBaseEstadistica();
tarvisol::db::ClsBaseDatos &BaseRemota();
tarvisol::ClsArchivoIni &ArchivoIni();
tarvisol::ClsConsultas &Consultas();
tarvisol::ClsReportes &Reportes();
// The progress window of long tasks (closed until a task opens it).
tarvisol::ClsProgreso &Progreso();

// The items of a session parameter text.
struct ParametrosSesion
{
    QString ParametroAdicional;
    QString Servidor;
    QString BaseDeDatos;
    QString Usuario;
    QString Password;
    QString Caja = QStringLiteral("1");
    bool hayPassword = false; // the text named "@Password"
};

// Reads "@Key=value" items separated by ";". Keys are matched whole and
// without regard to case (so "@UsuarioLogeado" is not "@Usuario"), the first
// occurrence wins, a value runs from the first "=" of its item to the ";" and
// is kept as written, blanks trimmed.
ParametrosSesion LeeParametroTexto(const QString &texto);

// The host part of a server text: what follows the first "/", before the first ":".
QString ObtieneHostServidor(const QString &servidor);
// The port of a "host:port" server text; 0 when none.
int ObtienePuertoServidor(const QString &servidor);

// The text that follows the program's name on its command line.
QString LineaComando();
void setLineaComando(const QString &texto);

// Opens the main session from the parameter text (the command line when
// empty) and loads what every window needs. Returns true when a session is
// open afterwards. With a session already open only the closing steps run.
// A database that can only be read is said so to the user, once.
bool IniciaSesion(bool UsarIni, const QString &ParametroTexto, QString &ConexionTexto,
                  qint16 TipoConexion);
// Why the last IniciaSesion left no session: what failed, on which file or
// server, and the database engine's own reason.
QString MotivoSinSesion();

// The start leaves the check of the embedded database's file for later, so
// that a window's first paint does not wait for it: it starts once the event
// loop runs and nothing holds it back. The program's start holds it until its
// main window has been painted, and a window that loads more after its first
// paint holds it until that is loaded: each RetieneComprobacionArchivo is
// let go by a SueltaComprobacionArchivo, and the last one starts it (nothing
// when no check is left).
void RetieneComprobacionArchivo();
void SueltaComprobacionArchivo();
// Starts the check of the embedded database's file if the start left it
// for later, and waits for it and for its message if it found damage.
void EsperaComprobacionArchivo();

// The common error dialog: shows the error with the given buttons (default
// Abort/Retry/Ignore with the critical icon), appends the line to
// "JXERR.LOG" and returns the button pressed (0 for error number 0).
int MuestraError(const tarvisol::ErrObject &error, int botones = 18,
                 const QString &rutina = QString());
// True while MuestraError's box is up: the box's line of the error log is
// MuestraError's own, written with the answer.
bool MuestraErrorEnCurso();
// Appends a line to the error log without asking anyone: for unattended
// work, whose failures must not wait for an operator; `respuesta`, the
// answer given in the operator's stead (0: none). False when the log cannot
// be written.
bool AnotaLog(const QString &rutina, const QString &mensaje, int respuesta = 0);
// The folder and file of the error log.
QString RutaLogErrores();
// One line of the error log, without its line end.
QString LineaLogErrores(const QDateTime &cuando, const QString &rutina, const QString &mensaje,
                        int respuesta);

// The letter of a voucher from the VAT conditions of the company and of the
// customer (their numbers as text): "C" unless the company's is 1; then "A"
// for a customer's condition up to 2 and "B" above.
QString ObtieneLetraComprobante(const QString &CondicionIvaEmpresa,
                                const QString &CondicionIvaCliente);

// Closes every session and forgets the globals (for tests that start anew).
void ReiniciaProceso();
// The program closes: what became of the saves of its sessions whose outcome
// the user has yet to be told (their COMMIT's answer lost) is told now, in
// one box and in the error log, after one bounded try to ask the server
// about those still unknown; those it cannot settle are told as unknown for
// good. Called while the program can still show a box, before CierraSesiones.
void AvisaGuardadosAlCerrar();
// Closes and destroys the session objects. The program does so before its
// application object ends: Qt SQL's own state does not outlive it.
void CierraSesiones();
// Registers a routine that CierraSesiones runs on the main session, while it
// is still open, before closing it: the cleaning of what only this instance
// of the program wrote. A routine registered twice runs once.
void AlCerrarSesion(void (*rutina)());

} // namespace ModGlobal
