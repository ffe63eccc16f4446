#include "monitor/TmrLqdcn.h"

#include "monitor/Desatendido.h"
#include "monitor/ModBackup.h"
#include "platform/core/ClsUtilidades.h"
#include "platform/database/ClsBaseDatos.h"
#include "platform/database/DesenlaceGuardado.h"
#include "platform/database/Contadores.h"
#include "platform/database/EscriturasSueltas.h"
#include "platform/database/Retenciones.h"
#include "platform/sonido/ClsSonido.h"
#include "session/Ayudantes.h"
#include "session/Configuracion.h"
#include "session/FormatoRegional.h"
#include "session/ModGlobal.h"
#include "session/ParametrosGenerales.h"

#include <QHostAddress>

#include <cmath>

using namespace tarvisol;

namespace TmrLqdcn {

EstadoMonitor &Estado()
{
    static EstadoMonitor estado;
    return estado;
}

QString IntervaloLeido(const QString &valor)
{
    return ClsUtilidades::Val(valor) == 0 ? QStringLiteral("5") : valor;
}

QString IntervaloChequeoLeido(const QString &valor)
{
    // A negative check interval would run a full check at every tick of a
    // 1 ms timer. A negative settlement interval stays: it approves at once.
    return ClsUtilidades::Val(valor) < 0 ? QStringLiteral("5") : IntervaloLeido(valor);
}

int IntervaloTimerMs(const QString &intervaloChequeo)
{
    const double ms = qRound64(ClsUtilidades::Val(intervaloChequeo) * 1000.0);
    if (ms > 65535)
        return 65535;
    return ms < 1 ? 1 : int(ms);
}

void ReproducirAviso()
{
    tarvisol::ClsSonido::Reproduce(ModGlobal::CarpetaPrograma + QStringLiteral("NOTIFY.WAV"));
}

QString TextoBandeja(const QString &baseDeDatos)
{
    // The tip field holds 64 characters: a long name loses the closing NUL
    // first, then the bracket.
    return (QStringLiteral("Monitor Kovoplex (") + baseDeDatos + QLatin1Char(')')).left(64);
}

QString SufijoDia(const QDate &dia)
{
    static const char *const sufijos[] = { "HORALUNES", "HORAMARTES", "HORAMIERCOLES",
        "HORAJUEVES", "HORAVIERNES", "HORASABADO", "HORADOMINGO" };
    return QLatin1String(sufijos[dia.dayOfWeek() - 1]);
}

QString NombreDiaSemana(int diaSemana)
{
    static const char *const nombres[]
        = { "lunes", "martes", "miércoles", "jueves", "viernes", "sábado", "domingo" };
    return QString::fromUtf8(nombres[qBound(1, diaSemana, 7) - 1]);
}

QTime HoraBackup(const QString &texto)
{
    const QString t = texto.trimmed();
    const int horas = int(ClsUtilidades::Val(t.mid(0, 2)));
    const int minutos = int(ClsUtilidades::Val(t.mid(3, 2)));
    if (horas + minutos <= 0)
        return QTime();
    return QTime(horas, minutos);
}

bool BackupPendiente(
    const QDateTime &ahora, const QString &horaBackup, const QDateTime &copiaDelDia)
{
    const QTime hora = HoraBackup(horaBackup);
    if (!hora.isValid() || ahora.time() < hora)
        return false;
    return !copiaDelDia.isValid() || copiaDelDia.date() != ahora.date();
}

QDateTime CopiaDelDia(const QString &carpeta, const QString &base, const QDate &dia)
{
    const QDateTime hecha = ModBackup::CopiaComprobada(carpeta, base, dia);
    return hecha.isValid() && hecha.date() == dia ? hecha : QDateTime();
}

QDateTime UltimaCopia(const QString &carpeta, const QString &base)
{
    // The seven names of the week, by any seven days in a row.
    QDateTime ultima;
    const QDate lunes(2024, 1, 1);
    for (int d = 0; d < 7; ++d) {
        const QDateTime hecha = ModBackup::CopiaComprobada(carpeta, base, lunes.addDays(d));
        if (hecha.isValid() && (!ultima.isValid() || hecha > ultima))
            ultima = hecha;
    }
    return ultima;
}

QDateTime CorteAprobacion(const QDateTime &ahora, const QString &intervaloLiquidacion)
{
    // The server counts hour boundaries (DATEDIFF in hours): a work order
    // finished at f has crossed n of them at `ahora` when f lies before the
    // start of the hour n - 1 hours before now.
    // A negative interval puts the cutoff ahead of now: finished orders are
    // approved at once. However large the interval, the cutoff stays within
    // the years a date column holds, so that it binds as a date.
    const double horas = std::ceil(ClsUtilidades::Val(intervaloLiquidacion));
    const qint64 n = qint64(qBound(-1e8, horas, 1e8));
    const QDateTime inicioHora(ahora.date(), QTime(ahora.time().hour(), 0));
    return qBound(QDateTime(QDate(1, 1, 1), QTime(0, 0)), inicioHora.addSecs(-(n - 1) * 3600),
        QDateTime(QDate(9999, 12, 31), QTime(23, 59, 59)));
}

bool AsientosAlDia(const QDateTime &ultimoAsiento, const QDate &hoy)
{
    return ultimoAsiento.isValid() && ultimoAsiento.date().addDays(3) >= hoy;
}

qint64 FronterasMinuto(const QDateTime &desde, const QDateTime &hasta)
{
    auto minuto = [](const QDateTime &d) { return d.toSecsSinceEpoch() / 60; };
    return minuto(hasta) - minuto(desde);
}

QString GlifoActividad(int indice)
{
    static const char *const glifos[] = { "|......", "||.....", "|||....", "||||...",
        "|||||..", "||||||.", "||||||| " };
    return QLatin1String(glifos[qBound(0, indice, 6)]);
}

unsigned ColorActividad(int indice)
{
    static const unsigned colores[] = { 0xFFFFC0, 0xFFFFC0, 0xC0FFC0, 0xFFFFC0, 0xC0FFFF,
        0xC0C0FF, 0xFFFFC0 };
    return colores[qBound(0, indice, 6)];
}

QString MaquinaDelServidor(const QString &servidor, bool embebido, const QString &estaMaquina)
{
    if (embebido)
        return estaMaquina;
    const QString host = ModGlobal::ObtieneHostServidor(servidor).trimmed();
    QHostAddress direccion;
    if (host.isEmpty() || host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0
        || (direccion.setAddress(host) && direccion.isLoopback()))
        return estaMaquina;
    // A full name of this machine ("srv.empresa.local") is this machine.
    const QString corto = host.section(QLatin1Char('.'), 0, 0);
    if (!direccion.setAddress(host) && corto.compare(estaMaquina, Qt::CaseInsensitive) == 0)
        return estaMaquina;
    return host;
}

Monitor::Monitor(QObject *parent) : QObject(parent)
{
    Reloj = [] { return QDateTime::currentDateTime(); };
    NombreMaquina = [] { return ClsInfoSistema::NombreMaquina(); };
    CarpetaBackup = [this] {
        return ModGlobal::Cfg(NombreMaquina().toUpper() + QStringLiteral("_DESTINO_BCK")).trimmed();
    };
    ObtenerServidorSQL = [this] {
        db::ClsBaseDatos &base = ModGlobal::BaseDatos();
        return MaquinaDelServidor(base.Servidor, base.motor() == db::Motor::SQLite,
                                  NombreMaquina());
    };
}

void Monitor::Inicia()
{
    const Desatendido desatendido(avisoDesatendido());
    EstadoMonitor &e = Estado();
    const QString servidor = ObtenerServidorSQL();
    ModGlobal::GrabaDfg(QStringLiteral("Supervisor_Activo"), servidor);
    ModGlobal::GrabaDfg(QStringLiteral("Monitor_Activo"), servidor);
    e.MaquinaMonitor = servidor;
    e.ConciliacionAutomatica = ModGlobal::Cfg(QStringLiteral("ConciliacionAutomatica"))
                                   .trimmed()
                                   .compare(QLatin1String("SI"), Qt::CaseInsensitive)
        == 0;
    e.IntervaloLiquidacion = IntervaloLeido(ModGlobal::Cfg(QStringLiteral("IntervaloLiquidacion")));
    e.IntervaloChequeo =
        IntervaloChequeoLeido(ModGlobal::Cfg(QStringLiteral("IntervaloChequeo")));
    e.UltimoChequeo = Reloj();
    db::Recordset rs = ModGlobal::BaseDatos().AbrirRecordset(
        QStringLiteral("SELECT MAX(FECHA) AS ULT_FECHA FROM MV_ASIENTOS"));
    e.UltimoAsiento = rs.Abierto() && !rs.Eof() ? rs.Fecha(QStringLiteral("ULT_FECHA"))
                                                : QDateTime();
    // Without it the conciliation and the operation date never run: the
    // user is told why.
    if (!rs.Abierto()) {
        anota(QStringLiteral("Inicia"),
            QStringLiteral("No se pudo leer el último asiento contable; la conciliación "
                           "automática y la fecha operativa no se moverán hasta reiniciar el "
                           "monitor: ")
                + ModGlobal::BaseDatos().Conexion().Errors.PrimeraDescripcion(),
            true);
        ModGlobal::BaseDatos().Conexion().Errors.Clear();
    }
    e.FechaOperHasta =
        ModGlobal::LeeFechaGuardada(ModGlobal::Cfg(QStringLiteral("FECHAOPERHASTA")).trimmed())
            .date();
}

void Monitor::MostrarActividad(const QString &texto, bool enLinea)
{
    EstadoMonitor &e = Estado();
    const int indice = e.IndiceActividad;
    e.IndiceActividad = (indice + 1) % 7;
    if (!e.VerActividad)
        return;
    const QString linea = enLinea
        ? GlifoActividad(indice) + QLatin1Char(' ') + texto
        : HoraActual() + QStringLiteral(" | ") + texto;
    emit actividad(GlifoActividad(indice), ColorActividad(indice), linea, enLinea);
}

QString Monitor::HoraActual() const
{
    return ModGlobal::TextoHoraRegional(Reloj().time());
}

bool Monitor::esServidor() const
{
    return NombreMaquina().trimmed().compare(Estado().ServidorSQL.trimmed(), Qt::CaseInsensitive)
        == 0;
}

void Monitor::anota(const QString &rutina, const QString &mensaje, bool error)
{
    ModGlobal::AnotaLog(rutina, mensaje);
    emit aviso(QStringLiteral("Monitor"), mensaje, error);
}

std::function<void(const QString &, const QString &, bool)> Monitor::avisoDesatendido()
{
    return [this](const QString &, const QString &texto, bool error) {
        emit aviso(QStringLiteral("Monitor"), texto, error);
    };
}

void Monitor::ChequeoMonitor()
{
    EstadoMonitor &e = Estado();
    if (e.VerActividad)
        MostrarActividad(HoraActual(), true);
    if (e.EnChequeo)
        return;
    e.EnChequeo = true;
    // Whatever the check meets is told and logged at once and ends what met
    // it; no box holds this check, and with it the next ones, for a click.
    const Desatendido desatendido(avisoDesatendido());
    if (e.ApagarMonitor) {
        e.EnChequeo = false;
        emit terminar();
        return;
    }
    const QDateTime ahora = Reloj();
    if (!e.ServidorSQL.isEmpty() && esServidor() && ModGlobal::UtilizarFechaDia)
        PasoFechaOperativa(ahora.date());

    if (!e.PrimerChequeoHecho
        || FronterasMinuto(e.UltimoChequeo, ahora) >= ClsUtilidades::Val(e.IntervaloChequeo)) {
        e.ServidorSQL = ObtenerServidorSQL();
        e.PrimerChequeoHecho = true;
        MostrarActividad(QStringLiteral("Intervalo Chequeo ") + e.IntervaloChequeo
                + QStringLiteral(" Inicio: ") + ModGlobal::TextoFechaGeneral(e.UltimoChequeo)
                + QStringLiteral(" Actual ") + ModGlobal::TextoFechaGeneral(ahora),
            false);
        if (esServidor()) {
            // A failing step is logged and skipped; the monitor goes on with
            // the others and with the next check.
            AprobarOrdenes(ahora);
            MostrarActividad(QStringLiteral("ChequeaBackup"), false);
            PasoBackup(ahora);
            PasoContadores(ahora.date());
            if (NombreMaquina().trimmed().compare(e.MaquinaMonitor.trimmed(), Qt::CaseInsensitive)
                    == 0
                && ControlOfertas) {
                MostrarActividad(QStringLiteral("VerificaOfertas"), false);
                ControlOfertas();
            }
            if (e.ConciliacionAutomatica && ConciliarCheques) {
                MostrarActividad(QStringLiteral("ProcesoConciliacionCheques"), false);
                if (AsientosAlDia(e.UltimoAsiento, ahora.date()))
                    ConciliarCheques();
            }
        }
        e.UltimoChequeo = Reloj();
    }
    if (e.VerActividad)
        MostrarActividad(HoraActual() + QStringLiteral(" Chequeando actividad"), true);
    e.EnChequeo = false;
}

int Monitor::AprobarOrdenes(const QDateTime &ahora)
{
    db::ClsBaseDatos &base = ModGlobal::BaseDatos();
    int filas = 0;
    const bool ok = db::EjecutarEnTransaccion(base,
        QStringLiteral("UPDATE V_MV_CPTE SET APROBADO = 1 WHERE TC = ? AND FECHAFINALIZACION < ? "
                       "AND FINALIZADA = 1 AND APROBADO = 0 AND ANULADA = 0"),
        { ClsUtilidades::FormatoCodigo(QStringLiteral("OT"), 4),
            CorteAprobacion(ahora, Estado().IntervaloLiquidacion) },
        &filas);
    if (!ok) {
        // One whose outcome is unknown is named for the words that tell
        // later what became of it.
        db::NombraGuardadoPendiente(
            base, QStringLiteral("la aprobación de las órdenes de trabajo finalizadas"));
        const db::ErroresConexion &errores = base.Conexion().Errors;
        QString detalle;
        for (int i = 0; i < qMin(2, errores.Count()); ++i)
            detalle += QStringLiteral("\r\n") + errores.Item(i).Description;
        anota(QStringLiteral("AprobarOrdenes"),
            QStringLiteral("Error en proceso Monitor Quillon... ") + detalle, true);
        return -1;
    }
    if (filas > 0)
        anota(QStringLiteral("AprobarOrdenes"),
            QStringLiteral("Atención, el proceso de liquidación aprobó satisfactoriamente  ")
                + QString::number(filas) + QStringLiteral(" Ordenes de Trabajo finalizadas"),
            false);
    return filas;
}

bool Monitor::PasoBackup(const QDateTime &ahora)
{
    const bool hecho = pasoDelDia(ahora);
    avisaCopiaAtrasada(ahora.date());
    return hecho;
}

bool Monitor::pasoDelDia(const QDateTime &ahora)
{
    const QDate hoy = ahora.date();
    const QString clave = NombreMaquina().toUpper() + QLatin1Char('_') + SufijoDia(hoy);
    const QString hora = ModGlobal::Cfg(clave);
    // The last backup is read, and shown, only on a day with a backup time.
    QString ultimo;
    if (HoraBackup(hora).isValid() && ModGlobal::BaseDatos().Conectado()) {
        // An unreadable last backup is shown as missing when its error is
        // ignored; aborted, no backup runs in a check whose reads fail.
        bool leida = true;
        ultimo = ModGlobal::LeeConfiguracion(ModGlobal::BaseDatos(), QStringLiteral("ULTIMO_BCK"),
            nullptr, QStringLiteral("Cfg"), &leida);
        if (!leida)
            return false;
    }
    MostrarActividad(QStringLiteral("Ultimo Backup ") + ultimo + QStringLiteral(" Proximo ") + hora,
        false);
    // A missing key reads as one blank: not a day without copy (00:00 or
    // blank), but a time that is gone, which one statement of any login
    // may take.
    if (hora == QLatin1String(" ")) {
        avisaSinHora(hoy, clave);
        return false;
    }
    const QTime horaCopia = HoraBackup(hora);
    if (!horaCopia.isValid() || ahora.time() < horaCopia || !RealizarBackup)
        return false;
    EstadoMonitor &e = Estado();
    if (e.BackupHecho != hoy) {
        // Whether the day's copy was made is the copy's own record in the
        // backup folder, never the key "ULTIMO_BCK": a key a stop left
        // unwritten, or that one statement set to today, would skip the
        // copy with no word.
        const QDateTime hecha = copiaDelDia(hoy);
        if (BackupPendiente(ahora, hora, hecha)) {
            MostrarActividad(QStringLiteral("Ejecutando Backup"), false);
            emit sonido();
            if (RealizarBackup())
                e.BackupHecho = hoy;
            MostrarActividad(QStringLiteral("Finalizado Backup"), false);
            return true;
        }
        // Made already, before a restart of the monitor.
        e.BackupHecho = hoy;
    }
    if (e.EstadoAnotado != hoy)
        anotaCopiaHecha(hoy, copiaDelDia(hoy));
    return false;
}

QDateTime Monitor::copiaDelDia(const QDate &dia)
{
    if (!CarpetaBackup || !ModGlobal::BaseDatos().Conectado())
        return QDateTime();
    return CopiaDelDia(CarpetaBackup(), ModBackup::NombreBase(ModGlobal::BaseDatos()), dia);
}

void Monitor::anotaCopiaHecha(const QDate &hoy, const QDateTime &hecha)
{
    EstadoMonitor &e = Estado();
    db::ClsBaseDatos &base = ModGlobal::BaseDatos();
    if (!hecha.isValid() || !base.Conectado()) {
        e.EstadoAnotado = hoy;
        return;
    }
    const QString claveEstado = QStringLiteral("ULTIMO_BCK_ESTADO");
    const QString claveUltimo = QStringLiteral("ULTIMO_BCK");
    bool leidas = true;
    const QString estado = ModGlobal::Cfg(claveEstado, nullptr, &leidas).trimmed();
    bool leida = true;
    const QDateTime ultimo
        = ModGlobal::LeeFechaGuardada(ModGlobal::Cfg(claveUltimo, nullptr, &leida).trimmed());
    if (!leidas || !leida)
        return;
    const bool estadoCierto = estado.compare(QLatin1String("OK"), Qt::CaseInsensitive) == 0;
    const bool ultimoCierto = ultimo.isValid() && ultimo.date() == hecha.date();
    if (estadoCierto && ultimoCierto) {
        e.EstadoAnotado = hoy;
        return;
    }
    // Rows another session holds are not waited for: the next check tries
    // again.
    if (base.motor() == db::Motor::PostgreSQL) {
        const QString tabla = ModGlobal::TablaConfiguracion.trimmed().isEmpty()
            ? QStringLiteral("ta_configuracion")
            : ModGlobal::TablaConfiguracion.trimmed().toLower();
        QSqlDatabase db = base.baseQt();
        QList<db::Retencion> quien = db::QuienRetiene(db, tabla);
        if (quien.isEmpty())
            quien = db::QuienRetieneFilas(
                db, tabla, QStringLiteral("clave"), { claveEstado, claveUltimo });
        if (!quien.isEmpty())
            return;
    }
    const QString vacio;
    const bool ok = (ultimoCierto
                        || ModGlobal::GrabaConfiguracion(base, claveUltimo,
                            hecha.toString(QLatin1String(ModGlobal::FormatoFechaHoraLarga)), vacio,
                            false, QStringLiteral("DATOS"), true, true))
        && (estadoCierto
            || ModGlobal::GrabaConfiguracion(base, claveEstado, QStringLiteral("OK"), vacio, false,
                QStringLiteral("DATOS"), true, true));
    // A write that failed is in the error log once (the writer put it
    // there): not again at every check of the day.
    e.EstadoAnotado = hoy;
    if (!ok)
        return;
    ModGlobal::AnotaLog(QStringLiteral("PasoBackup"),
        QStringLiteral("La copia de seguridad de hoy está hecha y comprobada (")
            + ModGlobal::TextoFechaGeneral(hecha)
            + QStringLiteral("), pero ULTIMO_BCK y ULTIMO_BCK_ESTADO no lo decían: se anotó."));
}

void Monitor::avisaSinHora(const QDate &hoy, const QString &clave)
{
    EstadoMonitor &e = Estado();
    if (e.SinHoraAvisada == hoy || e.BackupHecho == hoy || !ModGlobal::BaseDatos().Conectado())
        return;
    // A machine that never had a folder nor a copy has no copy to miss.
    const QString ultimo = ModGlobal::Cfg(QStringLiteral("ULTIMO_BCK")).trimmed();
    const QString carpeta = CarpetaBackup ? CarpetaBackup() : QString();
    if (ultimo.isEmpty() && carpeta.isEmpty())
        return;
    // Nor does a day whose copy was made before the time went.
    if (copiaDelDia(hoy).isValid())
        return;
    e.SinHoraAvisada = hoy;
    // Whoever took the key away may have meant to stop the copies: it is
    // put back as the administrator sets the schedule.
    ModBackup::AnotaSinCopia(QStringLiteral("no está la hora de la copia de este equipo para "
                                            "hoy (clave ")
        + clave
        + QStringLiteral(" de la configuración). Pida a quien administra el programa que "
                         "vuelva a poner esa clave con la hora de la copia de ese día "
                         "(docs/monitor.md)."));
}

void Monitor::avisaCopiaAtrasada(const QDate &hoy)
{
    EstadoMonitor &e = Estado();
    if (e.AtrasoRevisado == hoy || !ModGlobal::BaseDatos().Conectado() || !CarpetaBackup)
        return;
    e.AtrasoRevisado = hoy;
    const QString carpeta = CarpetaBackup();
    if (carpeta.isEmpty())
        return;
    // The last day before today whose schedule asked for a copy, within
    // the week the copies' names turn in.
    QDate dia;
    QTime hora;
    const QString maquina = NombreMaquina().toUpper();
    for (int atras = 1; atras < 7 && !dia.isValid(); ++atras) {
        const QDate d = hoy.addDays(-atras);
        hora = HoraBackup(ModGlobal::Cfg(maquina + QLatin1Char('_') + SufijoDia(d)));
        if (hora.isValid())
            dia = d;
    }
    if (!dia.isValid())
        return;
    const QDateTime ultima = UltimaCopia(carpeta, ModBackup::NombreBase(ModGlobal::BaseDatos()));
    if (ultima.isValid() && ultima.date() >= dia)
        return;
    const QString programada = NombreDiaSemana(dia.dayOfWeek()) + QLatin1Char(' ')
        + ModGlobal::TextoFechaGeneral(QDateTime(dia, QTime(0, 0))) + QStringLiteral(" a las ")
        + hora.toString(QStringLiteral("HH:mm"));
    anota(QStringLiteral("PasoBackup"),
        (ultima.isValid() ? QStringLiteral("La última copia de seguridad de este equipo es del ")
                    + ModGlobal::TextoFechaGeneral(ultima)
                          : QStringLiteral("No hay ninguna copia de seguridad de este equipo"))
            + QStringLiteral(" (carpeta ") + carpeta
            + QStringLiteral("): no se hizo la copia programada para el ") + programada
            + QStringLiteral(". Compruebe que el monitor esté en marcha en este equipo a la hora "
                             "de la copia, y los avisos de la copia de ese día."),
        true);
}

bool Monitor::PasoContadores(const QDate &hoy)
{
    db::ClsBaseDatos &base = ModGlobal::BaseDatos();
    if (base.motor() != db::Motor::PostgreSQL || !base.Conectado())
        return false;
    QSqlDatabase db = base.baseQt();
    const QList<db::ContadorGastado> contadores = db::ContadoresGastados(db);
    // The monitor checks every few minutes: a login running a counter out
    // gives a quarter of a 32-bit one in well under an hour, and the owner
    // is told as soon as it does, not once more at each check.
    QStringList tramos;
    for (const db::ContadorGastado &c : contadores)
        tramos << c.tabla + QLatin1Char('.') + c.columna + QLatin1Char(':')
                + QString::number(c.cuartos);
    const QString clave = tramos.join(QLatin1Char(' '));
    EstadoMonitor &e = Estado();
    const bool nuevo
        = !clave.isEmpty() && (clave != e.ContadoresAvisados || e.DiaContadores != hoy);
    e.ContadoresAvisados = clave;
    if (!nuevo)
        return false;
    e.DiaContadores = hoy;
    anota(QStringLiteral("Contadores"), db::AvisoContadores(base.BaseDeDatos, contadores), true);
    return true;
}

void Monitor::PasoFechaOperativa(const QDate &hoy)
{
    EstadoMonitor &e = Estado();
    if (!AsientosAlDia(e.UltimoAsiento, hoy) || hoy == e.FechaOperHasta)
        return;
    ModGlobal::GrabaDfg(QStringLiteral("FECHAOPERHASTA"),
        hoy.toString(QLatin1String(ModGlobal::FormatoFechaLarga)));
    // Written once a day, not at every tick.
    e.FechaOperHasta = hoy;
}

} // namespace TmrLqdcn
