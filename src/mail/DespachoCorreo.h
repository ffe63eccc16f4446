#pragma once

#include "mail/EventosCorreo.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

// The mailing of one voucher by its automatic e-mail event: the event of
// the voucher's type, the print data, the report files in a folder of the
// dispatch's own, and the fields of the send window.
namespace tarvisol::correo {

// Runs the report of `nombre` (its file as the report table names it) to
// the runner's current destination; a refusal goes to the error dialog
// under `rutina`, where Retry runs it again. False when it did not run.
bool CorreReporte(const QString &nombre, const QStringList &orden, const QString &seleccion,
    const QList<QString> &formulas, const QStringList &subreportes, const QString &rutina);

// The report runner's export code of an attachment format text ("HTML",
// "HTM", "RTF", "XLS", "PDF", "RPT"; any case); 0 for any other.
int CodigoDeFormato(const QString &formato);

// The voucher families the dispatch tells apart.
enum class Familia { Compras, CierreCaja, Cobranzas, Pagos, Otros };
Familia FamiliaDe(const QString &tc);

// The first active event (by name) whose CodigoActivador holds `tc` as one
// of its codes, compared whole; false when none.
bool EventoDelTipo(const QString &tc, EventoCorreo &evento);

// Makes the folder of one dispatch, `base`/E-MAILS/ENVIOS/<date>/<time>,
// the desktop's short date with "-" for "/" and its time with "." for ":"
// ("25-03-2024" and "10.42.07" under "dd/MM/yyyy" and "HH:mm:ss"); the last
// level is new, made for this dispatch alone ("-2", "-3"... after the time
// when a dispatch of the same second has one) and open to the user only.
// Empty with `error` when it cannot be made.
QString CreaCarpetaDespacho(const QString &base, const QDateTime &ahora, QString *error);
// Removes a dispatch's folder with its files, and the date's folder when it
// is left empty.
void BorraCarpetaDespacho(const QString &carpeta);

// What one dispatch made.
struct Despacho
{
    QString carpeta;
    QString archivoHtml; // the voucher as an HTML page
    QString archivoAdjunto; // empty for a cash close
};

// Runs the voucher's report into the dispatch folder (or to the screen with
// `porPantalla`, making no folder nor file): the print data of its family,
// then the HTML page and the attachment in the format of
// "eMail_formatoadjunto" ("PDF" by way of the report saved with its data).
// A blank `cuenta` becomes `idComprobante`. False when the folder or a file
// could not be made (the user has been told).
bool PreparaDespacho(QString &cuenta, const QString &tc, const QString &idComprobante,
    bool porPantalla, Despacho &despacho);

// Turns a report saved with its data into a file of the export format. The
// missing report and a failure are told to the user.
bool ExportarArchivo(const QString &reporte, const QString &archivo, int formato);

// The send window's fields from the event.
struct CamposEnvio
{
    QString de;
    QString para;
    QString asunto;
    QString mensaje; // also the comment
};
CamposEnvio CamposDelEvento(const EventoCorreo &evento, const QString &tc, const QString &cuenta,
    const QString &idComprobante);

} // namespace tarvisol::correo
