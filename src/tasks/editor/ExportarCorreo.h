#pragma once

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace tarvisol::tareas {

// A task for the desktop's calendar and mail client.
struct TareaCorreo
{
    QString asunto;
    QString cuerpo;
    QDate inicio;
    QDate vencimiento; // none when invalid
};

// The task as an iCalendar text (one VTODO, RFC 5545: escaped texts, lines
// folded at 75 octets, CR LF line ends).
QString ICalendarTarea(const TareaCorreo &tarea, const QString &uid, const QDateTime &ahora);
// Several tasks in one calendar, one VTODO each; `uids` gives each its UID.
QString ICalendarTareas(
    const QList<TareaCorreo> &tareas, const QStringList &uids, const QDateTime &ahora);

// A contact as a vCard 3.0 text.
struct ContactoCorreo
{
    QString nombre;
    QString telefono;
    QString domicilio;
    QString localidad;
    QString correo;
};
QString VCardContacto(const ContactoCorreo &contacto);

// Opens a file with the desktop's handler for its kind (xdg-open); false
// when it could not be started. Tests put their own.
using AbreArchivo = std::function<bool(const QString &ruta)>;
bool AbreConEscritorio(const QString &ruta);

// Writes `texto` to a new file `nombre` in `carpeta` (whole or not at all)
// and opens it: true only when both were done. The created file comes back
// in `ruta`; why it could not be written, in `motivo`.
bool EntregaAlCliente(const QString &carpeta, const QString &nombre, const QString &texto,
    const AbreArchivo &abre, QString *ruta = nullptr, QString *motivo = nullptr);

// A checked row of the task list, as the export reads it: "Descripcion",
// "Adicional" and "Fh.Est.Inicio".
struct FilaCorreo
{
    QString descripcion;
    QString adicional;
    QString inicio;
};

// Hands the rows to the mail client as one iCalendar file in `carpeta`, one
// to-do per row, opened once; a row whose start is no date is skipped.
// `sigue` is asked before each row (the progress window's cancel: the rows
// before it still go). Returns how many tasks were really handed over (none
// when the file could not be written, `motivo` then says why, or opened).
int ExportaTareasCorreo(const QList<FilaCorreo> &filas, const QString &carpeta,
    const AbreArchivo &abre, const std::function<bool(const QString &)> &sigue = {},
    QString *motivo = nullptr);

// The closing message of an export of `marcadas` checked rows; `motivo`, why
// the file could not be written.
QString MensajeExportacion(int marcadas, int creadas, const QString &motivo = QString());

} // namespace tarvisol::tareas
