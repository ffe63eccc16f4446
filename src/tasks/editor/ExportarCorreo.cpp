/*
 * Turns tasks and contacts into iCalendar and vCard text and hands tasks to the desktop as a file.
 * An export goes from the checked rows through ExportaTareasCorreo, which keeps those with a
 * readable start date, to ICalendarTareas for the text and EntregaAlCliente for writing and
 * opening the file. User text is escaped before a content line is put together, and the whole line
 * is folded afterwards. No state is kept between calls.
 */
#include "tasks/editor/ExportarCorreo.h"

#include "platform/core/Escritorio.h"
#include "platform/sistema/ArchivoEntero.h"
#include "session/Ayudantes.h"
#include "session/ModGlobal.h"

#include <QDir>
#include <QUrl>
#include <QUuid>

namespace tarvisol::tareas {

namespace {

QString escapa(QString texto)
{
    // The backslash goes first: the later steps add backslashes of their own, which would
    // otherwise be doubled. "a;b\c" comes out as "a\;b\\c".
    texto.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    texto.replace(QLatin1Char(';'), QStringLiteral("\\;"));
    texto.replace(QLatin1Char(','), QStringLiteral("\\,"));
    // The CR LF pair is replaced before the single characters, or one line break would come out as
    // two.
    texto.replace(QStringLiteral("\r\n"), QStringLiteral("\\n"));
    texto.replace(QLatin1Char('\r'), QStringLiteral("\\n"));
    texto.replace(QLatin1Char('\n'), QStringLiteral("\\n"));
    return texto;
}

// A content line folded at 75 octets, never inside a UTF-8 character.
QString pliega(const QString &linea)
{
    QString r;
    int octetos = 0;
    for (const QChar c : linea) {
        const int n = int(QString(c).toUtf8().size());
        // Eighty ASCII letters give a first line of 75 and, after the break, a blank and the
        // remaining 5.
        if (octetos + n > 75) {
            r += QStringLiteral("\r\n ");
            // The blank that opens a continuation line counts as its first octet, which leaves 74
            // for text.
            octetos = 1;
        }
        r += c;
        octetos += n;
    }
    return r + QStringLiteral("\r\n");
}

} // namespace

QString ICalendarTareas(
    const QList<TareaCorreo> &tareas, const QStringList &uids, const QDateTime &ahora)
{
    QString t;
    const auto linea = [&t](const QString &l) { t += pliega(l); };
    linea(QStringLiteral("BEGIN:VCALENDAR"));
    linea(QStringLiteral("VERSION:2.0"));
    linea(QStringLiteral("PRODID:-//Tarvisol//Agenda de trabajos//ES"));
    // The closing Z marks UTC, hence the conversion before formatting.
    const QString sello = ahora.toUTC().toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'"));
    for (int i = 0; i < tareas.size(); ++i) {
        const TareaCorreo &tarea = tareas.at(i);
        linea(QStringLiteral("BEGIN:VTODO"));
        // Tasks and UIDs are paired by position; value() gives an empty UID where the list is
        // shorter.
        linea(QStringLiteral("UID:") + uids.value(i));
        linea(QStringLiteral("DTSTAMP:") + sello);
        linea(QStringLiteral("SUMMARY:") + escapa(tarea.asunto));
        // An invalid date leaves its whole line out. Dates are written as days, without a time.
        if (tarea.inicio.isValid())
            linea(QStringLiteral("DTSTART;VALUE=DATE:")
                + tarea.inicio.toString(QStringLiteral("yyyyMMdd")));
        if (tarea.vencimiento.isValid())
            linea(QStringLiteral("DUE;VALUE=DATE:")
                + tarea.vencimiento.toString(QStringLiteral("yyyyMMdd")));
        if (!tarea.cuerpo.isEmpty())
            linea(QStringLiteral("DESCRIPTION:") + escapa(tarea.cuerpo));
        linea(QStringLiteral("STATUS:NEEDS-ACTION"));
        linea(QStringLiteral("END:VTODO"));
    }
    linea(QStringLiteral("END:VCALENDAR"));
    return t;
}

QString ICalendarTarea(const TareaCorreo &tarea, const QString &uid, const QDateTime &ahora)
{
    return ICalendarTareas({ tarea }, { uid }, ahora);
}

QString VCardContacto(const ContactoCorreo &c)
{
    QString t;
    const auto linea = [&t](const QString &l) { t += pliega(l); };
    linea(QStringLiteral("BEGIN:VCARD"));
    linea(QStringLiteral("VERSION:3.0"));
    linea(QStringLiteral("FN:") + escapa(c.nombre));
    // The directory keeps one name: it goes whole as the family name.
    linea(QStringLiteral("N:") + escapa(c.nombre) + QStringLiteral(";;;;"));
    if (!c.telefono.trimmed().isEmpty())
        linea(QStringLiteral("TEL;TYPE=WORK,VOICE:") + escapa(c.telefono.trimmed()));
    // An address has seven parts, of which street and town are filled. The separators are added
    // after escaping, so a semicolon typed in the street stays inside its part.
    if (!c.domicilio.trimmed().isEmpty() || !c.localidad.trimmed().isEmpty())
        linea(QStringLiteral("ADR;TYPE=WORK:;;") + escapa(c.domicilio.trimmed())
            + QLatin1Char(';') + escapa(c.localidad.trimmed()) + QStringLiteral(";;;"));
    if (!c.correo.trimmed().isEmpty())
        linea(QStringLiteral("EMAIL;TYPE=INTERNET:") + escapa(c.correo.trimmed()));
    linea(QStringLiteral("END:VCARD"));
    return t;
}

bool AbreConEscritorio(const QString &ruta)
{
    // The desktop's handler for the file's kind (xdg-open on Linux), without a shell.
    return ClsInfoSistema::AbreConEscritorio(QUrl::fromLocalFile(ruta));
}

bool EntregaAlCliente(const QString &carpeta, const QString &nombre, const QString &texto,
    const AbreArchivo &abre, QString *ruta, QString *motivo)
{
    if (!QDir().mkpath(carpeta)) {
        if (motivo)
            *motivo = QStringLiteral("No se pudo crear la carpeta ")
                + QDir::toNativeSeparators(carpeta) + QLatin1Char('.');
        return false;
    }
    const QString archivo = QDir(carpeta).filePath(nombre);
    // The client never gets a file cut short.
    if (!sistema::GrabaArchivoEntero(archivo, texto.toUtf8(), motivo))
        return false;
    // The path is reported before the opening, so the caller has it even when the handler fails or
    // none was given; a failed opening adds nothing to `motivo`.
    if (ruta)
        *ruta = archivo;
    return abre && abre(archivo);
}

int ExportaTareasCorreo(const QList<FilaCorreo> &filas, const QString &carpeta,
    const AbreArchivo &abre, const std::function<bool(const QString &)> &sigue, QString *motivo)
{
    QList<TareaCorreo> tareas;
    QStringList uids;
    for (const FilaCorreo &f : filas) {
        // A refusal ends the loop but not the export: the tasks gathered so far are still written.
        if (sigue && !sigue(f.descripcion))
            break;
        const QDate inicio = ModGlobal::LeeFechaTexto(f.inicio.trimmed()).date();
        if (!inicio.isValid())
            continue;
        // Both lists grow in the same step, after the date check, so a skipped row cannot shift
        // the UIDs. The due date is left invalid, so no DUE line is written.
        tareas.append({ f.descripcion, f.adicional, inicio, QDate() });
        uids << QUuid::createUuid().toString(QUuid::WithoutBraces) + QStringLiteral("@tarvisol");
    }
    if (tareas.isEmpty())
        return 0;
    // One calendar file holds every task: the desktop opens it once.
    const QString texto = ICalendarTareas(tareas, uids, QDateTime::currentDateTimeUtc());
    // A random name keeps a new export from overwriting an earlier one in the same folder.
    const QString nombre = QStringLiteral("tareas-")
        + QUuid::createUuid().toString(QUuid::WithoutBraces) + QStringLiteral(".ics");
    // One file carries all the tasks, so the count is all of them or 0: with 5 rows checked and 1
    // undated, it is 4 or 0.
    return EntregaAlCliente(carpeta, nombre, texto, abre, nullptr, motivo) ? int(tareas.size()) : 0;
}

QString MensajeExportacion(int marcadas, int creadas, const QString &motivo)
{
    // This test must come first: with nothing checked `creadas` is 0 too, and the failure message
    // would show instead.
    if (marcadas == 0)
        return QStringLiteral("No se marcó ninguna tarea para Exportar al OutLook");
    if (creadas == 0)
        return QStringLiteral("No se pudo crear ninguna de las %1 tareas marcadas en el "
                              "cliente de correo.")
                   .arg(marcadas)
            + (motivo.isEmpty() ? QString() : QLatin1Char('\n') + motivo);
    return QStringLiteral("Se crearon ") + QString::number(creadas)
        + QStringLiteral(" tareas nuevas en el OutLook!!!");
}

} // namespace tarvisol::tareas
