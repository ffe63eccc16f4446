#pragma once

#include <QDate>
#include <QDateTime>
#include <QObject>
#include <QString>
#include <QTime>

#include <functional>

// The monitor's state and its tick: what the monitor program does every few
// seconds on its one thread, kept apart from its windows so that it runs (and
// is tested) without them.
namespace TmrLqdcn {

// One per process; the monitor window fills it at start.
struct EstadoMonitor
{
    QString IntervaloChequeo = QStringLiteral("5");     // minutes between full checks
    QString IntervaloLiquidacion = QStringLiteral("5"); // hours before approval
    bool ConciliacionAutomatica = false;
    QString MaquinaMonitor;    // the database's machine as read at start
    QDateTime UltimoAsiento;   // latest accounting entry at start; invalid when none
    QDate FechaOperHasta;      // "FECHAOPERHASTA" at start (kept up to date once written)
    QDateTime UltimoChequeo;   // start, then the end of the last full check
    bool PrimerChequeoHecho = false;
    QString ServidorSQL;       // the database's machine, refreshed at every full check
    bool EnChequeo = false;
    int IndiceActividad = 0;   // 0..6, the activity glyph
    bool VerActividad = false; // the information window shows the live activity
    bool ApagarMonitor = false;
    // The day of the last backup that succeeded: not run again that day,
    // also when its end could not be recorded in "ULTIMO_BCK" (after a
    // restart the copy's own record tells it: CopiaDelDia).
    QDate BackupHecho;
    // The day whose copy's state keys were found true, or made true.
    QDate EstadoAnotado;
    // The day whose missing backup time was told: once a day.
    QDate SinHoraAvisada;
    // The day on which the last copy was compared with the schedule of the
    // days before: once a day.
    QDate AtrasoRevisado;
    // The counters told to be running out, each with the quarters of its
    // numbers given, and the day they were told: told again when one goes
    // further, or the next day.
    QString ContadoresAvisados;
    QDate DiaContadores;
};

EstadoMonitor &Estado();

// A configured interval: the value when its leading number is not 0, else
// "5". A negative settlement interval approves finished orders at once.
QString IntervaloLeido(const QString &valor);
// The check interval: as above, and "5" for a negative one too.
QString IntervaloChequeoLeido(const QString &valor);
// The tick timer's interval: the interval's number of seconds, at most 65535 ms.
int IntervaloTimerMs(const QString &intervaloChequeo);
// Plays "NOTIFY.WAV" of the program folder; without it, or without a sound
// device, nothing is heard and nothing fails.
void ReproducirAviso();
// The tray icon's tip for the main database's name: "Monitor Kovoplex (name)",
// cut to the 64 characters of the tip field.
QString TextoBandeja(const QString &baseDeDatos);
// The suffix of the weekday's backup-time key ("HORALUNES" ... "HORADOMINGO").
QString SufijoDia(const QDate &dia);
// The weekday's name as the user reads it: 1 "lunes" ... 7 "domingo".
QString NombreDiaSemana(int diaSemana);
// The backup time of a "hh:mm" text; invalid when it is 00:00, blank or no time.
QTime HoraBackup(const QString &texto);
// Whether today's backup is due: a backup time is set for today, it has
// passed, and the day's copy (`copiaDelDia`, when its digest was written;
// invalid when there is none) was not made today.
bool BackupPendiente(
    const QDateTime &ahora, const QString &horaBackup, const QDateTime &copiaDelDia);
// The copy of database `base` (ModBackup::NombreBase) for the weekday of
// `dia` in the backup folder `carpeta`, made and checked on that day: when
// its digest was written beside it, the copy there too. Invalid when there
// is none, or it is of another day (the week before). The copy's own
// record, which a restart of the monitor keeps and no login of the
// company reaches, unlike a configuration key.
QDateTime CopiaDelDia(const QString &carpeta, const QString &base, const QDate &dia);
// The newest of the seven weekday copies of `base` in `carpeta`: when its
// digest was written. Invalid when there is none.
QDateTime UltimaCopia(const QString &carpeta, const QString &base);
// Finished work orders are approved once the hour boundaries counted from
// their finishing to now reach the interval: that is, when they finished
// before this cutoff.
QDateTime CorteAprobacion(const QDateTime &ahora, const QString &intervaloLiquidacion);
// Whether the books are current: the latest accounting entry plus 3 days
// is on or after today (never without an entry). The cheque conciliation
// and the operation date move only then.
bool AsientosAlDia(const QDateTime &ultimoAsiento, const QDate &hoy);
// Minute boundaries passed from one moment to another.
qint64 FronterasMinuto(const QDateTime &desde, const QDateTime &hasta);
// The activity glyph of an index and its background colour (0xRRGGBB).
QString GlifoActividad(int indice);
unsigned ColorActividad(int indice);
// The machine of a database server text: this machine's name for the
// embedded database and for a loopback or own host name, else the host.
QString MaquinaDelServidor(const QString &servidor, bool embebido, const QString &estaMaquina);

// The tick. Each scheduled task is a replaceable step, so that a test (or a
// later subsystem) can put its own; the clock and the machine name too.
class Monitor : public QObject
{
    Q_OBJECT
public:
    explicit Monitor(QObject *parent = nullptr);

    std::function<QDateTime()> Reloj;
    std::function<QString()> NombreMaquina;
    // The database's machine name (server data of the main session).
    std::function<QString()> ObtenerServidorSQL;
    // Runs today's backup; true when it succeeded.
    std::function<bool()> RealizarBackup;
    // The machine's backup folder ("<MACHINE>_DESTINO_BCK"); empty when
    // it is not set.
    std::function<QString()> CarpetaBackup;
    std::function<void()> ControlOfertas;
    // The automatic conciliation of signed cheques (Conciliacion.h); the
    // monitor window installs it.
    std::function<void()> ConciliarCheques;

    // The start-up steps that read the settings (4 to 12 of the load).
    void Inicia();
    // One tick.
    void ChequeoMonitor();
    // The approval of finished work orders; the number approved, -1 on error.
    int AprobarOrdenes(const QDateTime &ahora);
    // The backup step of a full check; true when a backup ran. The day's
    // copy is due once its hour has passed until the backup folder holds
    // it; found there (made before a restart, or by a run whose end could
    // not be recorded), the state keys are made to say so. A day whose
    // backup time key is missing (not 00:00 or blank, the days without
    // copy) on a machine that has a backup folder or made a copy before is
    // told once, as a copy that did not run; and once a day, a last copy
    // older than the last day the schedule asked for one.
    bool PasoBackup(const QDateTime &ahora);
    // Moves "FECHAOPERHASTA" to today while the accounts are current.
    void PasoFechaOperativa(const QDate &hoy);
    // Tells, in a notice and the error log, which counters of the tables
    // the monitor's login owns have given more than a quarter of their
    // numbers (db::ContadoresGastados): once a day, and again as soon as
    // one gives another quarter. True when it told. Nothing on the
    // embedded database.
    bool PasoContadores(const QDate &hoy);

    // Reports a text of activity (beside the glyph or as a new line).
    void MostrarActividad(const QString &texto, bool enLinea);

signals:
    void actividad(const QString &glifo, unsigned color, const QString &linea, bool enLinea);
    // A notice for the user: a toast, never a box that waits.
    void aviso(const QString &titulo, const QString &texto, bool error);
    void terminar();
    // Before a backup: the notice sound.
    void sonido();

private:
    // The clock's time in the workstation's time format.
    QString HoraActual() const;
    bool esServidor() const;
    void anota(const QString &rutina, const QString &mensaje, bool error);
    // The day's part of the backup step.
    bool pasoDelDia(const QDateTime &ahora);
    // When the day's copy of the main database was made; invalid when it
    // was not.
    QDateTime copiaDelDia(const QDate &dia);
    // Makes the state keys say that the copy made at `hecha` is the last
    // one and went well, where they say otherwise (a stop between the copy
    // and its keys, or keys another session held then); once a day.
    void anotaCopiaHecha(const QDate &hoy, const QDateTime &hecha);
    // Tells, once that day, that the day's copy does not run because its
    // time key `clave` is missing.
    void avisaSinHora(const QDate &hoy, const QString &clave);
    // Tells, once a day, a last copy older than the last day before today
    // whose schedule asked for one.
    void avisaCopiaAtrasada(const QDate &hoy);
    // Where the boxes of an unattended run go: the monitor's notice.
    std::function<void(const QString &, const QString &, bool)> avisoDesatendido();
};

} // namespace TmrLqdcn
