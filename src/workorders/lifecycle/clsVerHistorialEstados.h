#pragma once

#include <QString>
#include <QStringList>

namespace tarvisol::ciclo {

// Writes the status history of a work order or of one of its tasks as a web
// page ("HistorialEstados.htm") with its style sheet ("Style_CtrlDIFF.css")
// beside it. Every value from the database is escaped, so an observation
// holding "<", "&" or quotes reads as typed and never turns into markup.
class clsVerHistorialEstados
{
public:
    static const QString ArchivoPagina;
    static const QString ArchivoEstilo;

    // The style sheet's lines; the page links it by its bare name.
    static QStringList LineasEstilo();
    // Writes the style sheet into `strDirectorio`; false (with the reason in
    // `error`) when the file cannot be written.
    static bool writeStyleCSS(const QString &strDirectorio, QString *error = nullptr);
    // The page head; the title is escaped here.
    static QString getCabeceraHTML(const QString &titulo, bool blnWithFrames);
    // The page's lines: head, title table, caption row and one row per
    // movement of the voucher and task, newest first by the current-status
    // rule's order (ABM_Varios::OrdenMovimientos), so the first row is the
    // current status. A failed read is asked about in the error dialog
    // ("Generar"); unless read again, the lines end at the caption row.
    static QStringList LineasHTML(const QString &titulo, const QString &tc,
        const QString &idComprobante, const QString &idTarea);
    // Writes the page into `strNombreArchivo` (replacing it).
    static bool writeHTML(const QString &strNombreArchivo, const QString &titulo,
        const QString &tc, const QString &idComprobante, const QString &idTarea,
        QString *error = nullptr);
    // Writes page lines already made (LineasHTML) into `strNombreArchivo`.
    static bool EscribePagina(
        const QString &strNombreArchivo, const QStringList &lineas, QString *error = nullptr);
};

} // namespace tarvisol::ciclo
