#include "calendar/agenda/EditorEvento.h"

#include "calendar/storage/AdicionalKovo.h"
#include "platform/database/ClsBaseDatos.h"
#include "session/ErrorDeBase.h"
#include "session/FormatoRegional.h"

#include <QLocale>

namespace tarvisol::agenda {

using calendar::CalendarEvent;
using calendar::EventRecurrence;

const QString ArchivoSonidoRecordatorio
    = QStringLiteral("/usr/share/tarvisol/sonidos/recordatorio.wav");
const QString PropiedadRemarcacion = QStringLiteral("ztoMarkupText");

namespace {

QString formatoHora()
{
    // The program's regional time, as the other time boxes of the calendar.
    return ModGlobal::Regional().FormatoHora;
}

} // namespace

QString TextoFecha(const QDate &fecha)
{
    // As every date box of the program: read back in any year.
    return ModGlobal::TextoFechaCaja(fecha);
}

QString TextoHora(const QTime &hora)
{
    return ModGlobal::TextoHoraRegional(hora);
}

std::optional<QDate> LeeFecha(const QString &texto)
{
    // The reader of every date box, two-digit years included.
    const QDate d = ModGlobal::LeeFechaTexto(texto).date();
    if (!d.isValid())
        return std::nullopt;
    return d;
}

std::optional<QTime> LeeHora(const QString &texto)
{
    // As written, then with its digits in 0-9: the desktop's own digits
    // are not all of them read by the desktop's forms (those past the first
    // plane of Unicode, Adlam's and Chakma's, are not).
    const QString t = texto.trimmed();
    for (const QString &escrito : { t, ModGlobal::EnCifrasLatinas(t) }) {
        QTime h = QLocale().toTime(escrito, formatoHora());
        if (!h.isValid())
            h = QLocale().toTime(escrito, QLocale::ShortFormat);
        if (!h.isValid())
            h = QLocale().toTime(escrito, QLocale::LongFormat);
        // Hours and minutes as people type them, on any workstation: "9:30",
        // "9:30:15", "9.30", "9", "2:30 PM".
        for (const char *forma : { "H:mm", "H:mm:ss", "H.mm", "H.mm.ss", "H", "h:mm AP",
                 "h:mm:ss AP", "h AP" }) {
            if (h.isValid())
                break;
            h = QTime::fromString(escrito, QLatin1String(forma));
        }
        if (h.isValid())
            return h;
    }
    return std::nullopt;
}

QDateTime DateFromString(const QString &fecha, const QString &hora)
{
    const auto d = LeeFecha(fecha);
    if (!d)
        return QDateTime();
    return QDateTime(*d, LeeHora(hora).value_or(QTime(0, 0)));
}

QStringList HorasInicio()
{
    QStringList r;
    for (int n = 1; n < 48; ++n)
        r << TextoHora(QTime(0, 0).addSecs(n * 30 * 60));
    return r;
}

QStringList HorasFin(const QString &horaInicio)
{
    QStringList r;
    const auto inicio = LeeHora(horaInicio);
    if (!inicio)
        return r;
    for (int n = 0; n < 48; ++n) {
        QString sufijo;
        if (n == 0)
            sufijo = QStringLiteral(" (0 minutes)");
        else if (n == 1)
            sufijo = QStringLiteral(" (30 minutes)");
        else if (n == 2)
            sufijo = QStringLiteral(" (1 hour)");
        else
            sufijo = QStringLiteral(" (%1 hours)").arg(ModGlobal::TextoNumero(n / 2.0));
        r << TextoHora(inicio->addSecs(n * 30 * 60)) + sufijo;
    }
    return r;
}

QString HoraDeItem(const QString &item)
{
    const int p = item.indexOf(QLatin1Char('('));
    if (p < 0)
        return item;
    return item.left(qMax(0, p - 1));
}

void SetStartEnd(CamposEvento &c, const QDateTime &inicio, const QDateTime &fin, bool todoElDia)
{
    QDate diaFin = fin.date();
    if (todoElDia && fin.time() == QTime(0, 0))
        diaFin = diaFin.addDays(-1);
    c.fechaInicio = TextoFecha(inicio.date());
    c.horaInicio = TextoHora(inicio.time());
    c.fechaFin = TextoFecha(diaFin);
    c.horaFin = TextoHora(fin.time());
}

CamposEvento CamposDesdeEvento(const CalendarEvent &e)
{
    CamposEvento c;
    c.asunto = e.Subject;
    c.cuerpo = e.Body;
    c.ubicacion = e.Location;
    c.todoElDia = e.IsAllDayEvent;
    c.etiqueta = e.LabelID;
    c.agenda = e.ScheduleID;
    c.mostrarComo = e.BusyStatus;
    c.privado = e.IsPrivate;
    c.reunion = e.IsMeeting;
    SetStartEnd(c, e.StartDateTime, e.EndDateTime, e.IsAllDayEvent);
    c.fechasVisibles = e.RecurrenceState != EventRecurrence::Master;
    c.recordar = e.IsReminder;
    // Without a reminder the list keeps the time it offers a new event.
    c.recordatorio = e.IsReminder ? TextoRecordatorio(e.ReminderMinutesBeforeStart)
                                  : QStringLiteral("15 minutos");
    c.remarcacion = e.CustomProperties.value(PropiedadRemarcacion).toString();
    c.mantenimiento = AdicionalKovo::gMantenimiento.trimmed();
    c.cuenta = AdicionalKovo::gCuenta.trimmed();
    c.tc = AdicionalKovo::gTC.trimmed();
    c.idComprobante = AdicionalKovo::gIdComprobante.trimmed();
    return c;
}

CamposEvento CamposNuevoEvento(const QDateTime &inicio, const QDateTime &fin, bool todoElDia,
    std::optional<int> primeraEtiqueta)
{
    CamposEvento c;
    SetStartEnd(c, inicio, fin, todoElDia);
    c.todoElDia = todoElDia;
    c.asunto = QStringLiteral("Nuevo evento");
    c.mostrarComo = todoElDia ? calendar::BusyFree : calendar::BusyBusy;
    c.etiqueta = primeraEtiqueta;
    c.recordar = false;
    c.recordatorio = QStringLiteral("15 minutos");
    return c;
}

CampoFecha ValidaFechas(const CamposEvento &c)
{
    // A date box takes a date and a time box a time: a date in a time box
    // would be stored as midnight, a time in a date box as no day.
    if (!LeeFecha(c.fechaInicio))
        return CampoFecha::FechaInicio;
    if (!LeeHora(c.horaInicio))
        return CampoFecha::HoraInicio;
    if (!LeeFecha(c.fechaFin))
        return CampoFecha::FechaFin;
    if (!LeeHora(c.horaFin))
        return CampoFecha::HoraFin;
    return CampoFecha::Ninguno;
}

QString MotivoFechaInvalida(CampoFecha campo, const CamposEvento &c)
{
    switch (campo) {
    case CampoFecha::Ninguno:
        break;
    case CampoFecha::FechaInicio:
        return QStringLiteral("La fecha de inicio «%1» no es una fecha.").arg(c.fechaInicio.trimmed());
    case CampoFecha::HoraInicio:
        return QStringLiteral("La hora de inicio «%1» no es una hora.").arg(c.horaInicio.trimmed());
    case CampoFecha::FechaFin:
        return QStringLiteral("La fecha de finalización «%1» no es una fecha.")
            .arg(c.fechaFin.trimmed());
    case CampoFecha::HoraFin:
        return QStringLiteral("La hora de finalización «%1» no es una hora.")
            .arg(c.horaFin.trimmed());
    }
    return QString();
}

std::pair<QDateTime, QDateTime> InicioYFin(const CamposEvento &c)
{
    const QDateTime inicio = DateFromString(c.fechaInicio, c.horaInicio);
    QDateTime fin = DateFromString(c.fechaFin, c.horaFin);
    if (c.todoElDia && fin.time() == QTime(0, 0))
        fin = fin.addDays(1);
    return { inicio, fin };
}

std::optional<int> MinutosRecordatorio(const QString &texto)
{
    for (const QString &t : Utils::TextosRecordatorio(false)) {
        if (texto.trimmed().compare(t, Qt::CaseInsensitive) == 0)
            return Utils::ReminderTextToMinutes(t);
    }
    const std::optional<int> minutos = Utils::LeeDuracion(texto);
    if (!minutos || *minutos < 0)
        return std::nullopt;
    return minutos;
}

QString TextoRecordatorio(int minutos)
{
    const QString t = Utils::MinutesToReminderText(minutos);
    return t.isEmpty() ? QString::number(minutos) + QStringLiteral(" minutos") : t;
}

void EventoDesdeCampos(const CamposEvento &c, CalendarEvent &e)
{
    const auto [inicio, fin] = InicioYFin(c);
    if (e.RecurrenceState != EventRecurrence::Master && inicio.isValid() && fin.isValid()) {
        e.StartDateTime = inicio;
        e.EndDateTime = fin;
    }

    e.Subject = c.asunto;
    e.Location = c.ubicacion;
    e.Body = c.cuerpo;
    e.IsAllDayEvent = c.todoElDia;

    // No label or schedule chosen (the event's matched none): it keeps its own.
    if (c.etiqueta)
        e.LabelID = *c.etiqueta;
    e.BusyStatus = c.mostrarComo;
    if (c.agenda)
        e.ScheduleID = *c.agenda;

    AdicionalKovo::gCuenta = c.cuenta;
    AdicionalKovo::gMantenimiento = c.mantenimiento;
    AdicionalKovo::gTC = c.tc;
    AdicionalKovo::gIdComprobante = c.idComprobante;
    AdicionalKovo::AplicaA(e);

    e.IsPrivate = c.privado;
    e.IsMeeting = c.reunion;

    if (c.recordar) {
        // A reminder switched on here rings the editor's sound; one the event
        // already had keeps the sound it was stored with, none included.
        if (!e.IsReminder)
            e.RemainderSoundFile = ArchivoSonidoRecordatorio;
        e.IsReminder = true;
        e.ReminderMinutesBeforeStart = MinutosRecordatorio(c.recordatorio).value_or(0);
    } else if (e.IsReminder) {
        e.IsReminder = false;
        e.RemainderSoundFile = ArchivoSonidoRecordatorio;
    }

    const QString remarcacion = c.remarcacion.trimmed();
    if (remarcacion.isEmpty())
        e.CustomProperties.remove(PropiedadRemarcacion);
    else
        e.CustomProperties.set(PropiedadRemarcacion, remarcacion);
}

namespace Relacionado {

const QString SqlMantenimientos
    = QStringLiteral("select descripcion, codigo from V_MA_MANTENIMIENTOS order by descripcion");
const QString SqlCuentas = QStringLiteral(
    "select descripcion, codigo from ma_cuentas where tipovista = 'cl' or tipovista = 'pe' "
    "or tipovista = 'bc' or tipovista = 'mu' or tipovista = 'cb' order by descripcion");
// Voucher types: one row per code, whatever its books.
const QString SqlTiposComprobante = QStringLiteral(
    "select min(descripcion) as descripcion, codigo from V_TA_CPTE group by codigo "
    "order by 1");

int LeeRelacionados(db::ClsBaseDatos &base, int eventId)
{
    QString cuenta, mantenimiento, tc, comprobante;
    bool hay = false;
    const int respuesta = ModGlobal::ReintentaLectura(base, [&] {
        const db::Recordset rs = base.AbrirRecordset(
            QStringLiteral("select * from CalendarEvents where EventID = ?"), { eventId });
        if (!rs.Abierto())
            return false;
        hay = !rs.Eof();
        if (hay) {
            cuenta = rs.Texto(QStringLiteral("Cuenta"));
            mantenimiento = rs.Texto(QStringLiteral("Mantenimiento"));
            tc = rs.Texto(QStringLiteral("TC"));
            comprobante = rs.Texto(QStringLiteral("IdComprobante"));
        }
        return true;
    }, 18, QStringLiteral("ModifyEvent"));
    // A read given up leaves the texts as they were: they are no row's.
    if (respuesta != 0)
        return respuesta;
    if (!hay) {
        AdicionalKovo::InicializaAdic();
    } else {
        AdicionalKovo::gCuenta = cuenta;
        AdicionalKovo::gMantenimiento = mantenimiento;
        AdicionalKovo::gTC = tc;
        AdicionalKovo::gIdComprobante = comprobante;
    }
    return 0;
}

namespace {

// A description looked up under the error dialog (Retry looks again); the
// answer that gave it up in `respuesta` (0 when it was read).
QString describe(db::ClsBaseDatos &base, const QString &tabla, const QString &codigo,
    int *respuesta)
{
    QString texto;
    const int r = ModGlobal::ReintentaLectura(base, [&] {
        texto = base.BuscaValor(
            tabla, codigo, QStringLiteral("descripcion"), QStringLiteral("Codigo"));
        return base.Errors().Count() == 0;
    }, 18, QStringLiteral("frmEditEvent"));
    if (respuesta)
        *respuesta = r;
    if (r != 0) {
        base.Errors().Clear();
        return QString();
    }
    return texto;
}

} // namespace

QString DescripcionCuenta(db::ClsBaseDatos &base, const QString &codigo, int *respuesta)
{
    return describe(base, QStringLiteral("ma_cuentas"), codigo, respuesta);
}

QString DescripcionMantenimiento(db::ClsBaseDatos &base, const QString &codigo, int *respuesta)
{
    return describe(base, QStringLiteral("V_MA_MANTENIMIENTOS"), codigo, respuesta);
}

} // namespace Relacionado

} // namespace tarvisol::agenda
