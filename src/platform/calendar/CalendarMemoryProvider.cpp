/*
 * Keeps a whole calendar in memory and stores it as one XML file. Open parses the file into a set
 * of events and patterns keyed by number, and the queries and changes work on that set and hand
 * out copies; nothing reaches the disk until Save, or Close when something has changed. An
 * exception is stored as an event and joined to its pattern when the pattern is read. BeginChanges
 * copies the whole set so that EndChanges can put it back. Apart from the numbers, which come from
 * counters saved with the data, a call on a calendar that is not open changes no events or
 * patterns.
 */
#include "platform/calendar/CalendarMemoryProvider.h"

#include "platform/sistema/ArchivoEntero.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QStringConverter>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <algorithm>

namespace tarvisol::calendar {

namespace {

// The writer and the reader share these names. Changing the root name makes existing files be
// refused; changing an element name makes their entries be skipped as unknown.
const QLatin1String Raiz("CalendarioTarvisol");
const QLatin1String ElementoEvento("Event");
const QLatin1String ElementoPatron("RecurrencePattern");
// A text that XML cannot hold (control characters, a lone surrogate) is
// written in base64 of its UTF-8 under the attribute's name with this suffix.
const QLatin1String SufijoBase64("-b64");

// Splits "a=b;c='d;e';" into its items, leaving ";" inside quotes alone.
QList<QPair<QString, QString>> itemsDeConexion(const QString &texto)
{
    // "Provider=XML;Data Source='a;b.xml'" gives Provider with XML and Data Source with a;b.xml.
    QList<QPair<QString, QString>> items;
    QString actual;
    // The quote that is open at the moment; null outside quotes.
    QChar comilla;
    const auto cierra = [&] {
        const int igual = actual.indexOf(QLatin1Char('='));
        // An item without "=" or without a name before it is dropped.
        if (igual > 0) {
            QString valor = actual.mid(igual + 1).trimmed();
            // Quotes come off when the same one stands at both ends; the size check keeps a value
            // that is a single quote mark from matching itself.
            if (valor.size() >= 2
                && (valor.front() == QLatin1Char('\'') || valor.front() == QLatin1Char('"'))
                && valor.back() == valor.front())
                valor = valor.mid(1, valor.size() - 2);
            items.append({ actual.left(igual).trimmed(), valor });
        }
        actual.clear();
    };
    for (const QChar c : texto) {
        // Inside quotes just the same quote closes, so the other kind passes as an ordinary
        // character.
        if (!comilla.isNull()) {
            if (c == comilla)
                comilla = QChar();
        } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            comilla = c;
        } else if (c == QLatin1Char(';')) {
            cierra();
            continue;
        }
        actual.append(c);
    }
    // The last item need not end in ";".
    cierra();
    return items;
}

// The characters XML 1.0 admits. Surrogates, U+FFFE, U+FFFF and the control characters other than
// tab, line feed and carriage return fall outside.
bool esCaracterXml(char32_t c)
{
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF)
        || (c >= 0xE000 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0x10FFFF);
}

// Calls f with each code point of the text; a lone surrogate comes as itself.
template <typename F> void porCodigo(const QString &texto, F f)
{
    for (qsizetype i = 0; i < texto.size(); ++i) {
        const QChar c = texto.at(i);
        if (c.isHighSurrogate() && i + 1 < texto.size() && texto.at(i + 1).isLowSurrogate()) {
            // The callback also gets the position and the number of UTF-16 units, so that it can
            // copy the original piece.
            f(QChar::surrogateToUcs4(c, texto.at(i + 1)), i, 2);
            ++i;
        } else {
            f(char32_t(c.unicode()), i, 1);
        }
    }
}

bool cabeEnXml(const QString &texto)
{
    bool cabe = true;
    porCodigo(texto, [&cabe](char32_t c, qsizetype, int) {
        if (QChar::isSurrogate(c) || !esCaracterXml(c))
            cabe = false;
    });
    return cabe;
}

// Every character above Latin-1 as a character reference, so that the
// Latin-1 file keeps it.
QString conReferencias(const QString &xml)
{
    // A euro sign (U+20AC) becomes "&#x20AC;". This can run over the finished XML because element
    // and attribute names are ASCII: the references land inside attribute values, where XML allows
    // them.
    QString salida;
    salida.reserve(xml.size());
    porCodigo(xml, [&](char32_t c, qsizetype i, int largo) {
        if (c > 0xFF)
            salida
                += QLatin1String("&#x") + QString::number(uint(c), 16).toUpper() + QLatin1Char(';');
        else
            salida += QStringView(xml).mid(i, largo);
    });
    return salida;
}

// An invalid date gives an empty text, which escribeTexto then leaves out; milliseconds are kept.
QString textoFecha(const QDateTime &d)
{
    return d.isValid() ? d.toString(Qt::ISODateWithMs) : QString();
}

void escribeTexto(QXmlStreamWriter &w, const QString &nombre, const QString &valor)
{
    // An empty value needs no attribute, since the reader gives an empty text for a missing one.
    if (valor.isEmpty())
        return;
    if (cabeEnXml(valor))
        w.writeAttribute(nombre, valor);
    else
        w.writeAttribute(nombre + SufijoBase64, QString::fromLatin1(valor.toUtf8().toBase64()));
}

void escribeEntero(QXmlStreamWriter &w, const QString &nombre, int valor)
{
    w.writeAttribute(nombre, QString::number(valor));
}

// Each attribute name here must match the one leeEvento asks for: the reader takes a missing
// attribute as empty or 0 and reports nothing. Flags are written as 0 or 1.
void escribeEvento(QXmlStreamWriter &w, const CalendarEvent &e)
{
    w.writeStartElement(ElementoEvento);
    escribeEntero(w, QStringLiteral("EventID"), e.EventID);
    escribeEntero(w, QStringLiteral("RecurrenceState"), int(e.RecurrenceState));
    escribeEntero(w, QStringLiteral("RecurrencePatternID"), e.RecurrencePatternID);
    escribeTexto(w, QStringLiteral("StartDateTime"), textoFecha(e.StartDateTime));
    escribeTexto(w, QStringLiteral("EndDateTime"), textoFecha(e.EndDateTime));
    escribeEntero(w, QStringLiteral("IsAllDayEvent"), e.IsAllDayEvent);
    escribeTexto(w, QStringLiteral("Subject"), e.Subject);
    escribeTexto(w, QStringLiteral("Location"), e.Location);
    escribeTexto(w, QStringLiteral("Body"), e.Body);
    escribeEntero(w, QStringLiteral("IsMeeting"), e.IsMeeting);
    escribeEntero(w, QStringLiteral("IsPrivate"), e.IsPrivate);
    escribeEntero(w, QStringLiteral("LabelID"), e.LabelID);
    escribeEntero(w, QStringLiteral("BusyStatus"), e.BusyStatus);
    escribeEntero(w, QStringLiteral("ImportanceLevel"), e.ImportanceLevel);
    escribeEntero(w, QStringLiteral("IsReminder"), e.IsReminder);
    escribeEntero(w, QStringLiteral("ReminderMinutesBeforeStart"), e.ReminderMinutesBeforeStart);
    escribeTexto(w, QStringLiteral("RemainderSoundFile"), e.RemainderSoundFile);
    escribeTexto(
        w, QStringLiteral("RExceptionStartTimeOrig"), textoFecha(e.RExceptionStartTimeOrig));
    escribeTexto(w, QStringLiteral("RExceptionEndTimeOrig"), textoFecha(e.RExceptionEndTimeOrig));
    escribeEntero(
        w, QStringLiteral("ISRecurrenceExceptionDeleted"), e.ISRecurrenceExceptionDeleted);
    // The properties are an XML text of their own, carried as an attribute value; the stream
    // writer escapes its markup.
    escribeTexto(w, QStringLiteral("CustomPropertiesXMLData"), e.CustomProperties.saveToText());
    escribeTexto(w, QStringLiteral("CustomIconsIDs"), e.CustomIcons.saveToText());
    escribeEntero(w, QStringLiteral("ScheduleID"), e.ScheduleID);
    escribeTexto(w, QStringLiteral("Cuenta"), e.Cuenta);
    escribeTexto(w, QStringLiteral("Mantenimiento"), e.Mantenimiento);
    escribeTexto(w, QStringLiteral("TC"), e.TC);
    escribeTexto(w, QStringLiteral("IdComprobante"), e.IdComprobante);
    escribeTexto(w, QStringLiteral("NombreAgenda"), e.NombreAgenda);
    w.writeEndElement();
}

void escribePatron(QXmlStreamWriter &w, const CalendarRecurrencePattern &p)
{
    w.writeStartElement(ElementoPatron);
    escribeEntero(w, QStringLiteral("RecurrencePatternID"), p.RecurrencePatternID);
    escribeEntero(w, QStringLiteral("MasterEventID"), p.MasterEventID);
    escribeTexto(w, QStringLiteral("EventStartTime"),
        p.EventStartTime.isValid() ? p.EventStartTime.toString(Qt::ISODateWithMs) : QString());
    escribeEntero(w, QStringLiteral("EventDuration"), p.EventDuration);
    escribeTexto(w, QStringLiteral("PatternStartDate"), p.PatternStartDate.toString(Qt::ISODate));
    escribeEntero(w, QStringLiteral("PatternEndMethod"), p.PatternEndMethod);
    escribeTexto(w, QStringLiteral("PatternEndDate"), p.PatternEndDate.toString(Qt::ISODate));
    escribeEntero(w, QStringLiteral("PatternEndAfterOccurrences"), p.PatternEndAfterOccurrences);
    // The options travel as four integers, under the names OptionsData1 to OptionsData4.
    const std::array<int, 4> opciones = p.Options.toOptionsData();
    for (int i = 0; i < 4; ++i)
        escribeEntero(w, QStringLiteral("OptionsData%1").arg(i + 1), opciones[size_t(i)]);
    escribeTexto(w, QStringLiteral("CustomPropertiesXMLData"), p.CustomProperties.saveToText());
    w.writeEndElement();
}

// Reads the attributes of one element; the first value that cannot be read
// stops the reading with a reason.
class Atributos
{
public:
    // Must be built while the reader stands on the start element: attributes and line number are
    // taken at that moment, and failures found later still name this line.
    explicit Atributos(const QXmlStreamReader &r)
        : m_attrs(r.attributes())
        , m_linea(r.lineNumber())
    {
    }

    QString texto(const QString &nombre)
    {
        const QString b64 = nombre + SufijoBase64;
        // The encoded form wins when present, so callers ask for the plain name and need not know
        // how the text was stored.
        if (m_attrs.hasAttribute(b64)) {
            const auto d = QByteArray::fromBase64Encoding(
                m_attrs.value(b64).toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
            if (!d)
                falla(nombre);
            return QString::fromUtf8(*d);
        }
        return m_attrs.value(nombre).toString();
    }
    // A missing attribute gives the default without complaint; one that is present but not a
    // number also gives the default, and is noted as a failure.
    int entero(const QString &nombre, int defecto = 0)
    {
        if (!m_attrs.hasAttribute(nombre))
            return defecto;
        bool ok = false;
        const int v = m_attrs.value(nombre).toInt(&ok);
        if (!ok)
            falla(nombre);
        return ok ? v : defecto;
    }
    bool bandera(const QString &nombre) { return entero(nombre) != 0; }
    QDateTime fecha(const QString &nombre) { return momento<QDateTime>(nombre, Qt::ISODateWithMs); }
    QDate dia(const QString &nombre) { return momento<QDate>(nombre, Qt::ISODate); }
    QTime hora(const QString &nombre) { return momento<QTime>(nombre, Qt::ISODateWithMs); }
    // Reading goes on after a failure, but the first reason is kept, so the message points at the
    // first bad value. The caller must look at motivo() before using what was read.
    void falla(const QString &nombre)
    {
        if (m_motivo.isEmpty())
            m_motivo = QStringLiteral("el valor de %1 en la línea %2 no es válido")
                           .arg(nombre)
                           .arg(m_linea);
    }
    // Like falla, for a reason that is already a full phrase; the line number is added here.
    void fallaCon(const QString &motivo)
    {
        if (m_motivo.isEmpty())
            m_motivo = motivo + QStringLiteral(" (línea %1)").arg(m_linea);
    }
    QString motivo() const { return m_motivo; }

private:
    // A date, a day or a time in ISO form; empty stays empty (no value).
    template <typename T> T momento(const QString &nombre, Qt::DateFormat formato)
    {
        const QString t = texto(nombre);
        if (t.isEmpty())
            return {};
        // A text that is present but is no date or time counts as a failure, unlike an empty one.
        const T v = T::fromString(t, formato);
        if (!v.isValid())
            falla(nombre);
        return v;
    }

    QXmlStreamAttributes m_attrs;
    qint64 m_linea;
    QString m_motivo;
};

// Builds an event from one element. It returns an event even when something failed, with the
// reason left in `a`.
CalendarEvent leeEvento(Atributos &a)
{
    CalendarEvent e;
    e.EventID = a.entero(QStringLiteral("EventID"));
    const int estado = a.entero(QStringLiteral("RecurrenceState"));
    if (estado < 0 || estado > int(EventRecurrence::Exception))
        a.falla(QStringLiteral("RecurrenceState"));
    // Bounded so that the cast gives a declared state even after a failure: 7 is noted as bad and
    // becomes 3.
    e.RecurrenceState = EventRecurrence(qBound(0, estado, 3));
    e.RecurrencePatternID = a.entero(QStringLiteral("RecurrencePatternID"));
    e.StartDateTime = a.fecha(QStringLiteral("StartDateTime"));
    e.EndDateTime = a.fecha(QStringLiteral("EndDateTime"));
    e.IsAllDayEvent = a.bandera(QStringLiteral("IsAllDayEvent"));
    e.Subject = a.texto(QStringLiteral("Subject"));
    e.Location = a.texto(QStringLiteral("Location"));
    e.Body = a.texto(QStringLiteral("Body"));
    e.IsMeeting = a.bandera(QStringLiteral("IsMeeting"));
    e.IsPrivate = a.bandera(QStringLiteral("IsPrivate"));
    e.LabelID = a.entero(QStringLiteral("LabelID"));
    e.BusyStatus = a.entero(QStringLiteral("BusyStatus"));
    e.ImportanceLevel = a.entero(QStringLiteral("ImportanceLevel"));
    e.IsReminder = a.bandera(QStringLiteral("IsReminder"));
    e.ReminderMinutesBeforeStart = a.entero(QStringLiteral("ReminderMinutesBeforeStart"));
    e.RemainderSoundFile = a.texto(QStringLiteral("RemainderSoundFile"));
    e.RExceptionStartTimeOrig = a.fecha(QStringLiteral("RExceptionStartTimeOrig"));
    e.RExceptionEndTimeOrig = a.fecha(QStringLiteral("RExceptionEndTimeOrig"));
    e.ISRecurrenceExceptionDeleted = a.bandera(QStringLiteral("ISRecurrenceExceptionDeleted"));
    const QString propiedades = a.texto(QStringLiteral("CustomPropertiesXMLData"));
    // Damaged properties refuse the event, while unreadable icon numbers are merely skipped by
    // their own loader.
    if (!e.CustomProperties.loadFromText(propiedades))
        a.falla(QStringLiteral("CustomPropertiesXMLData"));
    e.CustomIcons.loadFromText(a.texto(QStringLiteral("CustomIconsIDs")));
    e.ScheduleID = a.entero(QStringLiteral("ScheduleID"));
    e.Cuenta = a.texto(QStringLiteral("Cuenta"));
    e.Mantenimiento = a.texto(QStringLiteral("Mantenimiento"));
    e.TC = a.texto(QStringLiteral("TC"));
    e.IdComprobante = a.texto(QStringLiteral("IdComprobante"));
    e.NombreAgenda = a.texto(QStringLiteral("NombreAgenda"));

    // A deleted occurrence stands where the occurrence it removes stood.
    if (e.RecurrenceState == EventRecurrence::Exception && !e.StartDateTime.isValid()) {
        e.StartDateTime = e.RExceptionStartTimeOrig;
        e.EndDateTime = e.RExceptionEndTimeOrig;
    }
    // Identifiers start at 1, so a missing EventID, read as 0, is refused too.
    if (e.EventID <= 0)
        a.falla(QStringLiteral("EventID"));
    else if (!e.StartDateTime.isValid() || !e.EndDateTime.isValid())
        a.fallaCon(QStringLiteral("el evento %1 no tiene fecha de inicio o de fin").arg(e.EventID));
    return e;
}

CalendarRecurrencePattern leePatron(Atributos &a)
{
    CalendarRecurrencePattern p;
    p.RecurrencePatternID = a.entero(QStringLiteral("RecurrencePatternID"));
    p.MasterEventID = a.entero(QStringLiteral("MasterEventID"));
    p.EventStartTime = a.hora(QStringLiteral("EventStartTime"));
    p.EventDuration = a.entero(QStringLiteral("EventDuration"));
    p.PatternStartDate = a.dia(QStringLiteral("PatternStartDate"));
    // A missing end method or count keeps the default of a new pattern instead of turning into 0.
    p.PatternEndMethod = a.entero(QStringLiteral("PatternEndMethod"), p.PatternEndMethod);
    p.PatternEndDate = a.dia(QStringLiteral("PatternEndDate"));
    p.PatternEndAfterOccurrences
        = a.entero(QStringLiteral("PatternEndAfterOccurrences"), p.PatternEndAfterOccurrences);
    std::array<int, 4> opciones {};
    // A missing option number is read as 0.
    for (int i = 0; i < 4; ++i)
        opciones[size_t(i)] = a.entero(QStringLiteral("OptionsData%1").arg(i + 1));
    p.Options = RecurrenceOptions::fromOptionsData(opciones);
    if (!p.CustomProperties.loadFromText(a.texto(QStringLiteral("CustomPropertiesXMLData"))))
        a.falla(QStringLiteral("CustomPropertiesXMLData"));
    if (p.RecurrencePatternID <= 0)
        a.falla(QStringLiteral("RecurrencePatternID"));
    return p;
}

// Turns the parser's error into the reason shown to the user. Errors raised by lee() carry a
// finished phrase and pass as they are; the size tells an empty file from one cut short.
QString motivoXml(const QXmlStreamReader &r, qint64 tamanio)
{
    switch (r.error()) {
    case QXmlStreamReader::PrematureEndOfDocumentError:
        return tamanio == 0 ? QStringLiteral("el archivo está vacío")
                            : QStringLiteral("el archivo está incompleto (termina en la línea %1)")
                                  .arg(r.lineNumber());
    case QXmlStreamReader::CustomError:
        return r.errorString();
    default:
        return QStringLiteral("su contenido XML está dañado en la línea %1, columna %2")
            .arg(r.lineNumber())
            .arg(r.columnNumber());
    }
}

// Day order: by start, then by id.
void ordena(QList<CalendarEvent> &eventos)
{
    // The comparison looks at the start alone. The order by id comes from the stable sort and the
    // map, which is walked by ascending id: events 3 and 8 that both start at 9:00 stay in that
    // order.
    std::stable_sort(
        eventos.begin(), eventos.end(), [](const CalendarEvent &a, const CalendarEvent &b) {
            return a.StartDateTime < b.StartDateTime;
        });
}

// The states that day and window queries return as rows. Exceptions reach the caller inside their
// pattern, so listing them here as well would show them twice.
bool esDelDia(const CalendarEvent &e)
{
    return e.RecurrenceState == EventRecurrence::NotRecurring
        || e.RecurrenceState == EventRecurrence::Master;
}

// Only masters and exceptions belong to a pattern, as in the database store.
CalendarEvent comoSeGuarda(CalendarEvent e)
{
    if (e.RecurrenceState != EventRecurrence::Master
        && e.RecurrenceState != EventRecurrence::Exception)
        e.RecurrencePatternID = 0;
    return e;
}

} // namespace

CalendarMemoryProvider::CalendarMemoryProvider(
    const QString &connectionString, const QString &carpetaRelativa)
{
    // The file is not touched here. A text that names no calendar is remembered and reported by
    // Open or Create.
    m_conexionValida = LeeConexion(connectionString, carpetaRelativa, m_archivo, m_codificacion);
}

// The result of this last write is lost, so a caller that must know whether it worked calls Close
// itself first.
CalendarMemoryProvider::~CalendarMemoryProvider()
{
    // Whoever forgot to close still gets the changes written.
    Close();
}

bool CalendarMemoryProvider::LeeConexion(const QString &connectionString,
    const QString &carpetaRelativa, QString &archivo, QString &codificacion)
{
    archivo.clear();
    // Stands unless the text gives an encoding that is not empty.
    codificacion = QStringLiteral("iso-8859-1");
    bool esXml = false;
    // Keys are matched without regard to case, and a repeated key takes its last value.
    for (const auto &[clave, valor] : itemsDeConexion(connectionString)) {
        if (clave.compare(QLatin1String("Provider"), Qt::CaseInsensitive) == 0)
            esXml = valor.compare(QLatin1String("XML"), Qt::CaseInsensitive) == 0;
        else if (clave.compare(QLatin1String("Data Source"), Qt::CaseInsensitive) == 0)
            archivo = valor;
        else if (clave.compare(QLatin1String("Encoding"), Qt::CaseInsensitive) == 0
            && !valor.isEmpty())
            codificacion = valor;
    }
    // Both the XML provider and a path are required; otherwise the path is emptied, so no
    // half-read name is left behind.
    if (!esXml || archivo.trimmed().isEmpty()) {
        archivo.clear();
        return false;
    }
    // With the folder /datos, "cal/a.xml" becomes /datos/cal/a.xml; an absolute path ignores the
    // folder.
    if (QDir::isRelativePath(archivo))
        archivo = QDir(carpetaRelativa).filePath(archivo);
    archivo = QDir::cleanPath(archivo);
    return true;
}

void CalendarMemoryProvider::fallo(const QString &motivo)
{
    // The sentence supplies the file name and the final full stop, so reasons are phrases that
    // begin in lower case and end without one.
    m_error = QStringLiteral("No se puede usar el archivo de calendario \"%1\": %2.")
                  .arg(QDir::toNativeSeparators(m_archivo), motivo);
}

bool CalendarMemoryProvider::Open()
{
    m_error.clear();
    // Opening twice keeps the data in memory with its unsaved changes; the file is not read again.
    if (m_abierto)
        return true;
    // Holds for the failures below until a more exact result replaces it.
    m_resultado = Apertura::Ilegible;
    if (!m_conexionValida) {
        m_error = QStringLiteral("El texto de conexión no nombra ningún archivo de calendario.");
        return false;
    }
    if (!QFileInfo::exists(m_archivo)) {
        // A missing file leaves the error text empty: this result, not the message, tells the
        // caller that Create can follow.
        m_resultado = Apertura::SinArchivo;
        return false;
    }
    // Read into a local set, so a file that fails halfway leaves the present data untouched.
    Datos datos;
    if (!lee(datos))
        return false;
    m_datos = std::move(datos);
    m_abierto = true;
    m_modificado = false;
    m_resultado = Apertura::Abierto;
    return true;
}

// Starts an empty calendar in memory. No file appears yet: Save writes one even when it is empty,
// while Close writes one after a change.
bool CalendarMemoryProvider::Create()
{
    m_error.clear();
    if (!m_conexionValida) {
        m_error = QStringLiteral("El texto de conexión no nombra ningún archivo de calendario.");
        return false;
    }
    // An existing file is refused even if it is damaged, so the first save cannot overwrite a
    // calendar that could not be read.
    if (QFileInfo::exists(m_archivo)) {
        fallo(QStringLiteral("ya existe y no se reemplaza por un calendario vacío"));
        return false;
    }
    // Checked now because an unknown encoding would otherwise fail at the first write, with events
    // already entered.
    if (!QStringConverter::encodingForName(m_codificacion.toLatin1().constData())) {
        fallo(QStringLiteral("la codificación \"%1\" no es conocida").arg(m_codificacion));
        return false;
    }
    m_datos = Datos();
    m_abierto = true;
    m_modificado = false;
    m_resultado = Apertura::Abierto;
    return true;
}

bool CalendarMemoryProvider::Close()
{
    if (!m_abierto)
        return true;
    // When writing fails the calendar stays open with its changes, and the caller can try again or
    // call Descarta to drop them.
    if (m_modificado && !escribe())
        return false;
    Descarta();
    return true;
}

// Closes without writing. An open group of changes is forgotten too, so a later EndChanges has
// nothing to put back.
void CalendarMemoryProvider::Descarta()
{
    m_abierto = false;
    m_modificado = false;
    m_datos = Datos();
    m_antesDelGrupo.reset();
}

bool CalendarMemoryProvider::Save()
{
    if (!m_abierto)
        return false;
    // Writes even when nothing has changed, unlike Close.
    return escribe();
}

// Fills `datos` from the file. Each problem, whether in the XML or in a value, is raised on the
// reader, so one test of hasError stops the loops and one place builds the message.
bool CalendarMemoryProvider::lee(Datos &datos)
{
    int error = 0;
    const QByteArray contenido = sistema::LeeArchivo(m_archivo, &error);
    if (error != 0) {
        fallo(sistema::CausaDeLectura(error));
        return false;
    }

    QXmlStreamReader r(contenido);
    if (r.readNextStartElement()) {
        if (r.name() != Raiz) {
            r.raiseError(QStringLiteral("no es un archivo de calendario de este programa"));
        } else {
            Atributos raiz(r);
            // A missing or unreadable version gives -1 and so falls under the first refusal.
            const int version = raiz.entero(QStringLiteral("version"), -1);
            if (version < 1)
                r.raiseError(QStringLiteral("no indica su versión"));
            else if (version > VersionArchivo)
                r.raiseError(QStringLiteral("es de la versión %1, más nueva que la %2 que este "
                                            "programa sabe leer")
                                 .arg(version)
                                 .arg(VersionArchivo));
            datos.siguienteEvento = raiz.entero(QStringLiteral("siguienteEvento"), 1);
            datos.siguientePatron = raiz.entero(QStringLiteral("siguientePatron"), 1);
            // A version error already raised is kept, since it explains more than a bad counter.
            if (!raiz.motivo().isEmpty() && !r.hasError())
                r.raiseError(raiz.motivo());
        }
    }
    // Ends at the closing tag of the root. Elements with other names are skipped without an error.
    while (!r.hasError() && r.readNextStartElement()) {
        Atributos a(r);
        if (r.name() == ElementoEvento) {
            const CalendarEvent e = leeEvento(a);
            // Inserting a repeated number would silently replace the earlier event, so the file is
            // refused instead.
            if (a.motivo().isEmpty() && datos.eventos.contains(e.EventID))
                a.fallaCon(QStringLiteral("el evento %1 está repetido").arg(e.EventID));
            if (a.motivo().isEmpty())
                datos.eventos.insert(e.EventID, e);
        } else if (r.name() == ElementoPatron) {
            const CalendarRecurrencePattern p = leePatron(a);
            if (a.motivo().isEmpty() && datos.patrones.contains(p.RecurrencePatternID))
                a.fallaCon(QStringLiteral("el patrón %1 está repetido").arg(p.RecurrencePatternID));
            if (a.motivo().isEmpty())
                datos.patrones.insert(p.RecurrencePatternID, p);
        }
        if (!a.motivo().isEmpty()) {
            r.raiseError(a.motivo());
            break;
        }
        // Moves past the element's end tag, so that the next round finds its sibling and not a
        // child.
        r.skipCurrentElement();
    }
    // Whatever follows the root must still be well formed.
    while (!r.hasError() && !r.atEnd())
        r.readNext();
    if (r.hasError()) {
        fallo(motivoXml(r, contenido.size()));
        return false;
    }
    // A stored counter that lags is raised: 5 with a highest event 9 becomes 10. One that is
    // ahead, say 12, is kept, so the numbers of deleted events are not handed out again.
    if (!datos.eventos.isEmpty())
        datos.siguienteEvento = qMax(datos.siguienteEvento, datos.eventos.lastKey() + 1);
    if (!datos.patrones.isEmpty())
        datos.siguientePatron = qMax(datos.siguientePatron, datos.patrones.lastKey() + 1);
    return true;
}

// Builds the whole file in memory and touches the disk last, so a text that cannot be written or
// encoded leaves the old file alone.
bool CalendarMemoryProvider::escribe()
{
    m_error.clear();
    const auto codificacion
        = QStringConverter::encodingForName(m_codificacion.toLatin1().constData());
    if (!codificacion) {
        fallo(QStringLiteral("la codificación \"%1\" no es conocida").arg(m_codificacion));
        return false;
    }

    // The writer fills a string, so the declaration and the encoding are added by hand further
    // down.
    QString xml;
    QXmlStreamWriter w(&xml);
    w.setAutoFormatting(true);
    w.writeStartElement(Raiz);
    w.writeAttribute(QStringLiteral("version"), QString::number(VersionArchivo));
    w.writeAttribute(QStringLiteral("siguienteEvento"), QString::number(m_datos.siguienteEvento));
    w.writeAttribute(QStringLiteral("siguientePatron"), QString::number(m_datos.siguientePatron));
    for (const CalendarRecurrencePattern &p : std::as_const(m_datos.patrones))
        escribePatron(w, p);
    for (const CalendarEvent &e : std::as_const(m_datos.eventos))
        escribeEvento(w, e);
    w.writeEndElement();
    if (w.hasError()) {
        fallo(QStringLiteral("un texto no se puede escribir en XML"));
        return false;
    }
    // Automatic formatting can put a line break before the root; the declaration already ends in
    // one.
    if (xml.startsWith(QLatin1Char('\n')))
        xml.remove(0, 1);
    // The other encodings get no references; a character that does not fit them shows up as an
    // encoder error.
    if (*codificacion == QStringConverter::Latin1)
        xml = conReferencias(xml);
    // Uses the converter's own name for the encoding, not the spelling of the connection text.
    const QString declaracion
        = QStringLiteral("<?xml version=\"1.0\" encoding=\"%1\"?>\n")
              .arg(QLatin1String(QStringConverter::nameForEncoding(*codificacion)));
    QStringEncoder codificador(*codificacion);
    const QByteArray bytes = codificador(declaracion + xml + QLatin1Char('\n'));
    // The encoder knows of a character it could not write once it has run, so the test must follow
    // the conversion.
    if (codificador.hasError()) {
        fallo(QStringLiteral("un texto no cabe en la codificación %1").arg(m_codificacion));
        return false;
    }

    const QFileInfo info(m_archivo);
    if (!QDir().mkpath(info.absolutePath())) {
        fallo(QStringLiteral("no se puede crear la carpeta %1")
                  .arg(QDir::toNativeSeparators(info.absolutePath())));
        return false;
    }
    // Written aside and renamed over the file when complete: a write cut
    // short leaves the previous calendar as it was.
    QString motivo;
    if (!sistema::GrabaArchivoEntero(m_archivo, bytes, &motivo)) {
        // This reason is taken whole, without the sentence that fallo() puts around the others.
        m_error = motivo;
        return false;
    }
    // Cleared after the file is in place, so a failed write leaves the changes marked as pending.
    m_modificado = false;
    return true;
}

// A series shows through its master, on the master's own days; other occurrences are not worked
// out here.
QList<CalendarEvent> CalendarMemoryProvider::RetrieveDayEvents(const QDate &day)
{
    QList<CalendarEvent> eventos;
    if (!m_abierto)
        return eventos;
    for (const CalendarEvent &e : std::as_const(m_datos.eventos)) {
        if (esDelDia(e) && e.touchesDay(day))
            eventos.append(e);
    }
    ordena(eventos);
    return eventos;
}

CalendarWindowData CalendarMemoryProvider::RetrieveWindow(
    const QDate &firstDay, const QDate &lastDay)
{
    CalendarWindowData ventana;
    if (!m_abierto || !firstDay.isValid() || !lastDay.isValid() || lastDay < firstDay)
        return ventana;
    const QDateTime desde(firstDay, QTime(0, 0));
    // The bound is the midnight after the last day and is exclusive: for 3 to 5 March, an event
    // that starts on 6 March at 00:00 stays out.
    const QDateTime hasta(lastDay.addDays(1), QTime(0, 0));
    for (const CalendarEvent &e : std::as_const(m_datos.eventos)) {
        if (!esDelDia(e) || e.EndDateTime < desde || e.StartDateTime >= hasta)
            continue;
        ventana.Events.append(e);
        if (e.RecurrenceState == EventRecurrence::Master
            && !ventana.Patterns.contains(e.RecurrencePatternID)) {
            // A master whose pattern is not stored is still returned, with no entry among the
            // patterns.
            if (const auto p = ReadRPattern(e.RecurrencePatternID))
                ventana.Patterns.insert(e.RecurrencePatternID, *p);
        }
    }
    ordena(ventana.Events);
    return ventana;
}

std::optional<CalendarEvent> CalendarMemoryProvider::ReadEvent(int eventId)
{
    const auto e = m_datos.eventos.constFind(eventId);
    if (!m_abierto || e == m_datos.eventos.cend())
        return std::nullopt;
    return *e;
}

// Gives a copy of the pattern with its exceptions collected afresh from the events, so they match
// the stored events at the moment of the call. Each call walks through the events.
std::optional<CalendarRecurrencePattern> CalendarMemoryProvider::ReadRPattern(int patternId)
{
    const auto p = m_datos.patrones.constFind(patternId);
    if (!m_abierto || p == m_datos.patrones.cend())
        return std::nullopt;
    CalendarRecurrencePattern patron = *p;
    patron.Exceptions.clear();
    for (const CalendarEvent &e : std::as_const(m_datos.eventos)) {
        if (e.RecurrenceState == EventRecurrence::Exception && e.RecurrencePatternID == patternId)
            patron.Exceptions.append(e);
    }
    return patron;
}

// The number in `event` is ignored and the next free one is used. `newEventId` is written on
// success alone.
bool CalendarMemoryProvider::CreateEvent(const CalendarEvent &event, int &newEventId)
{
    if (!m_abierto)
        return false;
    CalendarEvent e = comoSeGuarda(event);
    e.EventID = m_datos.siguienteEvento++;
    m_datos.eventos.insert(e.EventID, e);
    newEventId = e.EventID;
    m_modificado = true;
    return true;
}

// Replaces the stored event as a whole, so the caller must pass a complete event, not just the
// changed members. An unknown number is refused rather than added.
bool CalendarMemoryProvider::UpdateEvent(const CalendarEvent &event)
{
    if (!m_abierto || !m_datos.eventos.contains(event.EventID))
        return false;
    m_datos.eventos.insert(event.EventID, comoSeGuarda(event));
    m_modificado = true;
    return true;
}

bool CalendarMemoryProvider::DeleteEvent(const CalendarEvent &event)
{
    if (!m_abierto)
        return false;
    // Deleting an event that is not there counts as done but does not mark the calendar as
    // changed. Its pattern, if it has one, stays stored until DeleteRPattern.
    if (m_datos.eventos.remove(event.EventID) > 0)
        m_modificado = true;
    return true;
}

// As with events, the number is assigned here and returned through `newPatternId`; the caller must
// put it in the master, since this does not touch any event.
bool CalendarMemoryProvider::CreateRPattern(
    const CalendarRecurrencePattern &pattern, int &newPatternId)
{
    if (!m_abierto)
        return false;
    CalendarRecurrencePattern p = pattern;
    p.Exceptions.clear(); // exceptions are events of their own
    p.RecurrencePatternID = m_datos.siguientePatron++;
    m_datos.patrones.insert(p.RecurrencePatternID, p);
    newPatternId = p.RecurrencePatternID;
    m_modificado = true;
    return true;
}

bool CalendarMemoryProvider::UpdateRPattern(const CalendarRecurrencePattern &pattern)
{
    if (!m_abierto || !m_datos.patrones.contains(pattern.RecurrencePatternID))
        return false;
    CalendarRecurrencePattern p = pattern;
    // Exceptions in the given pattern are dropped, not saved: changes to them go through
    // UpdateEvent.
    p.Exceptions.clear();
    m_datos.patrones.insert(p.RecurrencePatternID, p);
    m_modificado = true;
    return true;
}

// Removes the pattern alone; the master and the exceptions that name it remain as events.
bool CalendarMemoryProvider::DeleteRPattern(const CalendarRecurrencePattern &pattern)
{
    if (!m_abierto)
        return false;
    if (m_datos.patrones.remove(pattern.RecurrencePatternID) > 0)
        m_modificado = true;
    return true;
}

bool CalendarMemoryProvider::BeginChanges()
{
    if (!m_abierto)
        return false;
    // A second BeginChanges keeps the first copy, so undoing returns to the start of the outermost
    // group.
    if (!m_antesDelGrupo) {
        m_antesDelGrupo = m_datos;
        m_modificadoAntesDelGrupo = m_modificado;
    }
    return true;
}

// Ends the group at the first call, however many times it was begun. The result is `keep` itself,
// so false after an undo is not an error.
bool CalendarMemoryProvider::EndChanges(bool keep)
{
    if (!keep && m_antesDelGrupo) {
        // The counters are part of the copy, so numbers given out within the group become free
        // again.
        m_datos = std::move(*m_antesDelGrupo);
        m_modificado = m_modificadoAntesDelGrupo;
    }
    m_antesDelGrupo.reset();
    return keep;
}

// Events whose reminder falls before `from` plus the period, by start order. There is no lower
// limit, so reminders already past are returned too.
QList<CalendarEvent> CalendarMemoryProvider::GetUpcomingEvents(
    const QDateTime &from, int periodMinutes)
{
    QList<CalendarEvent> eventos;
    if (!m_abierto)
        return eventos;
    const QDateTime hasta = from.addSecs(qint64(periodMinutes) * 60);
    // The moment a reminder is due: a start at 10:00 with 15 minutes gives 9:45, which is within
    // 20 minutes from 9:30.
    const auto aviso = [](const CalendarEvent &e) {
        return e.StartDateTime.addSecs(-qint64(e.ReminderMinutesBeforeStart) * 60);
    };
    // The patterns that have an exception with a reminder due by then.
    QSet<int> conExcepcionDebida;
    // Exceptions are not returned themselves, so this first pass notes their patterns for the
    // second to find the masters.
    for (const CalendarEvent &e : std::as_const(m_datos.eventos)) {
        if (e.RecurrenceState == EventRecurrence::Exception && e.IsReminder && aviso(e) <= hasta)
            conExcepcionDebida.insert(e.RecurrencePatternID);
    }
    for (const CalendarEvent &e : std::as_const(m_datos.eventos)) {
        if (!esDelDia(e) || aviso(e) > hasta)
            continue;
        // A master without a reminder of its own is included when one of its exceptions has one
        // due, so the caller can reach that exception through the pattern.
        if (e.IsReminder
            || (e.RecurrenceState == EventRecurrence::Master
                && conExcepcionDebida.contains(e.RecurrencePatternID)))
            eventos.append(e);
    }
    ordena(eventos);
    return eventos;
}

} // namespace tarvisol::calendar
