#pragma once

#include "platform/calendar/CalendarDataProvider.h"

#include <QMap>
#include <QString>

namespace tarvisol::calendar {

// The control's own storage for a calendar kept in one XML file: every event
// and recurrence pattern lives in memory while the provider is open; the
// file is read when it opens and written back when it closes (or on Save).
//
// Its connection text is "Provider=XML;Data Source='<file>';Encoding=<name>;"
// (the quotes may be left out when the name holds no ";"). A relative file
// name is taken under the folder given to the constructor. The encoding is
// that of the file written; characters it cannot hold are written as XML
// character references, so nothing is lost. A file that cannot be read
// opens nothing and is never overwritten by this provider.
class CalendarMemoryProvider : public CalendarDataProvider
{
public:
    // How Open ended: the file was read, there is none yet (Create starts an
    // empty calendar on that name), or it could not be read (ErrorText says
    // why; the file is left alone).
    enum class Apertura { Abierto, SinArchivo, Ilegible };

    // `carpetaRelativa` is the folder under which a relative file name lies.
    CalendarMemoryProvider(const QString &connectionString, const QString &carpetaRelativa);
    ~CalendarMemoryProvider() override;

    // The parts of a connection text of this kind; false when it names no
    // file or the text is not of this provider.
    static bool LeeConexion(const QString &connectionString, const QString &carpetaRelativa,
        QString &archivo, QString &codificacion);

    // Reads the file. True when it was read; false when there is no file
    // (Resultado() SinArchivo) or it could not be read (Ilegible).
    bool Open();
    // Starts an empty calendar on the file named, which is written on the
    // first save. Refused when a file is there already, so that a file that
    // could not be read is never replaced by an empty calendar.
    bool Create();
    // Writes the calendar to the file when it changed since it was read or
    // last written (atomically: a broken write leaves the previous file),
    // then forgets it. When the write fails it answers false, with
    // ErrorText, and stays open, so that the caller may try again or
    // Descarta.
    bool Close();
    // Forgets the calendar without writing it.
    void Descarta();
    // Writes the calendar to the file now, whether or not it changed.
    bool Save();

    bool Abierto() const { return m_abierto; }
    bool Modificado() const { return m_modificado; }
    Apertura Resultado() const { return m_resultado; }
    QString Archivo() const { return m_archivo; }
    QString Codificacion() const { return m_codificacion; }
    // Why the last Open, Create, Save or Close failed, in Spanish, naming
    // the file.
    QString ErrorText() const { return m_error; }

    // The version written in the root of the file; a file of a newer
    // version is not read.
    static constexpr int VersionArchivo = 1;

    QList<CalendarEvent> RetrieveDayEvents(const QDate &day) override;
    CalendarWindowData RetrieveWindow(const QDate &firstDay, const QDate &lastDay) override;
    std::optional<CalendarEvent> ReadEvent(int eventId) override;
    std::optional<CalendarRecurrencePattern> ReadRPattern(int patternId) override;
    bool CreateEvent(const CalendarEvent &event, int &newEventId) override;
    bool UpdateEvent(const CalendarEvent &event) override;
    bool DeleteEvent(const CalendarEvent &event) override;
    bool CreateRPattern(const CalendarRecurrencePattern &pattern, int &newPatternId) override;
    bool UpdateRPattern(const CalendarRecurrencePattern &pattern) override;
    bool DeleteRPattern(const CalendarRecurrencePattern &pattern) override;
    bool BeginChanges() override;
    bool EndChanges(bool keep) override;
    QList<CalendarEvent> GetUpcomingEvents(const QDateTime &from, int periodMinutes) override;

private:
    struct Datos
    {
        QMap<int, CalendarEvent> eventos;
        QMap<int, CalendarRecurrencePattern> patrones; // without their exceptions
        int siguienteEvento = 1;
        int siguientePatron = 1;
    };
    bool lee(Datos &datos);
    bool escribe();
    void fallo(const QString &motivo);

    QString m_archivo;
    QString m_codificacion;
    bool m_conexionValida = false;
    bool m_abierto = false;
    bool m_modificado = false;
    Apertura m_resultado = Apertura::SinArchivo;
    QString m_error;
    Datos m_datos;
    // The calendar as it was when a group of changes began.
    std::optional<Datos> m_antesDelGrupo;
    bool m_modificadoAntesDelGrupo = false;
};

} // namespace tarvisol::calendar
