/*
 * Turns one voucher into files ready to be mailed, or into a preview on the screen. FamiliaDe
 * sorts the type code into a family, and PreparaDespacho uses the family to choose the print data,
 * the record selection and whether there is an attachment. The report runner is one shared object:
 * its settings are made before a run, used by it and put back afterwards. The files go into a
 * folder made for that dispatch, which is removed when a report fails. EventoDelTipo and
 * CamposDelEvento supply the event and the fields of the message.
 */
#include "mail/DespachoCorreo.h"

#include "platform/core/ClsUtilidades.h"
#include "platform/core/ErrObject.h"
#include "platform/database/ClsBaseDatos.h"
#include "platform/reports/ClsReportes.h"
#include "platform/widgets/Avisos.h"
#include "printing/Comprobantes.h"
#include "printing/printdata/AuxiliarComprobantes.h"
#include "printing/reportes/SalidaReporte.h"
#include "session/ArchivoTemporal.h"
#include "session/Configuracion.h"
#include "session/ErrorDeBase.h"
#include "session/FormatoRegional.h"
#include "session/ModGlobal.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace tarvisol::correo {

namespace {

// Compares whole codes, ignoring case, and does not trim, so callers pass trimmed text. "cb"
// matches "CB", but "CBCT" does not.
bool unoDe(const QString &tc, std::initializer_list<const char *> codigos)
{
    for (const char *c : codigos)
        if (tc.compare(QLatin1String(c), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// One run of the voucher's report through voucher printing, to the runner's
// current destination; the selection is the run's own copy.
void corrida(const QString &tc, const QString &id, const QString &seleccion,
    QStringList &formulas, const QString &formulario)
{
    // These locals are made anew for each run, so nothing the call does to them reaches the second
    // run; only `formulas` is shared by both.
    QStringList orden { QString() };
    QString formula = seleccion;
    // Read at the moment of the run, so PreparaDespacho has to set the runner's destination before
    // calling.
    int destino = ModGlobal::Reportes().Destino;
    bool noFiltra = false;
    QString fecha;
    QString forma = formulario;
    bool contable = false;
    bool porMail = true;
    ModGlobal::ImprimirComprobante(tc, id, QStringLiteral("0"), tc, orden, formula, formulas,
        destino, noFiltra, fecha, forma, contable, porMail);
}

bool falla(const QString &texto)
{
    MsgBox(texto, vb::vbCritical, QStringLiteral("VerificaeMail"));
    return false;
}

} // namespace

bool CorreReporte(const QString &nombre, const QStringList &orden, const QString &seleccion,
    const QList<QString> &formulas, const QStringList &subreportes, const QString &rutina)
{
    const QString archivo = ModGlobal::NombreReporte(nombre, QString(), nullptr, QString());
    for (;;) {
        // value() gives an empty text past the end of the list, so a report may have fewer than
        // three subreports; the cash close passes two.
        const ResultadoReporte r = ModGlobal::Reportes().Ejecuta(archivo, orden, seleccion,
            ModGlobal::ConexionReportes, formulas, subreportes.value(0), subreportes.value(1),
            subreportes.value(2));
        if (r.ok)
            return true;
        ErrObject e;
        // A refusal that carries no number goes to the dialog as 1, so that a failure is not
        // presented with a zero.
        e.Number = r.numero != 0 ? r.numero : 1;
        e.Description = r.descripcion;
        if (ModGlobal::MuestraError(e, 18, rutina) != AccionError::Reintentar)
            return false;
    }
}

int CodigoDeFormato(const QString &formato)
{
    const QString f = formato.trimmed();
    if (unoDe(f, { "HTML", "HTM" }))
        return ClsReportes::FormatoHtml;
    if (unoDe(f, { "RTF" }))
        return ClsReportes::FormatoRtf;
    if (unoDe(f, { "XLS" }))
        return ClsReportes::FormatoXls;
    if (unoDe(f, { "PDF" }))
        return ClsReportes::FormatoPdf;
    if (unoDe(f, { "RPT" }))
        return ClsReportes::FormatoRpt;
    // PreparaDespacho takes this 0 as an unknown format and falls back to PDF.
    return 0;
}

Familia FamiliaDe(const QString &tc)
{
    const QString t = tc.trimmed();
    if (unoDe(t, { "FCC", "NCC", "NDC", "RMC", "FPC", "NCCP" }))
        return Familia::Compras;
    if (unoDe(t, { "@CJA" }))
        return Familia::CierreCaja;
    if (unoDe(t, { "CB", "CBCT", "CBFP" }))
        return Familia::Cobranzas;
    if (unoDe(t, { "PG", "PGFP", "OPG", "IBR", "IVA", "GAN" }))
        return Familia::Pagos;
    return Familia::Otros;
}

bool EventoDelTipo(const QString &tc, EventoCorreo &evento)
{
    db::ClsBaseDatos &base = ModGlobal::BaseDatos();
    // The events the database will not read go to the error dialog: Retry
    // reads again; the other answers mail nothing, as for a type without one.
    bool hallado = false;
    const int respuesta = ModGlobal::ReintentaLectura(
        base,
        [&] {
            // Reset on each reading, so that a retry does not inherit a match from the attempt
            // before it.
            hallado = false;
            const db::Recordset rs = base.AbrirRecordset(QStringLiteral(
                "SELECT Evento, CodigoActivador FROM V_MA_EMAIL WHERE Baja = 0 ORDER BY Evento"));
            if (!rs.Abierto())
                return false;
            for (const QVariantList &f : rs.Filas()) {
                // Rows come ordered by event name and the search stops at the first match: when
                // events A and B both hold the code, A is used.
                if (CodigosActivadores(db::Recordset::ATexto(f.value(1)))
                        .contains(tc.trimmed(), Qt::CaseInsensitive)) {
                    bool leido = false;
                    hallado = BuscaEvento(db::Recordset::ATexto(f.value(0)), evento, &leido);
                    return leido;
                }
            }
            // Finding no match is still a completed reading, so no dialog appears and the function
            // ends in false.
            return true;
        },
        18, QStringLiteral("VerificaeMail"));
    if (respuesta != 0) {
        base.Errors().Clear();
        return false;
    }
    return hallado;
}

QString CreaCarpetaDespacho(const QString &base, const QDateTime &ahora, QString *error)
{
    // The desktop's short date and time, their "/" and ":" made path-safe.
    QDir fecha(ClsUtilidades::AgregaBarra(base) + QStringLiteral("E-MAILS/ENVIOS/")
        + ModGlobal::TextoFechaCortaRegional(ahora.date())
              .replace(QLatin1Char('/'), QLatin1Char('-')));
    if (fecha.mkpath(QStringLiteral("."))) {
        const QString hora = ModGlobal::TextoHoraRegional(ahora.time())
                                 .replace(QLatin1Char(':'), QLatin1Char('.'));
        // A name is claimed by creating it, not by looking first, so two dispatches cannot both
        // take it. With 10.42.07 and 10.42.07-2 present, the third turn makes 10.42.07-3. After
        // 999 names it gives up with the error below.
        for (int n = 1; n < 1000; ++n) {
            const QString nombre = n == 1 ? hora : hora + QLatin1Char('-') + QString::number(n);
            // mkdir fails when the folder is there: another dispatch has it.
            if (fecha.mkdir(nombre)) {
                const QString carpeta = fecha.filePath(nombre);
                QFile::setPermissions(carpeta,
                    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
                return carpeta;
            }
            // The creation failed although no such folder exists, so the cause is not a taken name
            // and a higher number is no remedy.
            if (!fecha.exists(nombre))
                break;
        }
    }
    if (error)
        *error = QStringLiteral("No se pudo crear la carpeta del envío en ") + fecha.path();
    return QString();
}

void BorraCarpetaDespacho(const QString &carpeta)
{
    // An empty path makes QDir stand for the current directory, and the recursive removal below
    // would then delete that one.
    if (carpeta.isEmpty())
        return;
    QDir d(carpeta);
    d.removeRecursively();
    // The parent is found by dropping the last part of the path, so `carpeta` must come without a
    // trailing slash, as CreaCarpetaDespacho returns it.
    QDir fecha = QFileInfo(carpeta).dir();
    fecha.rmdir(fecha.path()); // only when empty
}

bool PreparaDespacho(QString &cuenta, const QString &tc, const QString &id, bool porPantalla,
    Despacho &d)
{
    // The caller's variable changes too. It is filled before any path is built because it names
    // the files.
    if (cuenta.trimmed().isEmpty())
        cuenta = id;
    ClsReportes &r = ModGlobal::Reportes();
    // Three settings of the shared runner are kept before the first change and put back on the
    // later exits. The exit for a folder that cannot be made needs no restoring, as nothing has
    // changed by then.
    const QString salidaAntes = r.ArchivoSalida;
    const int formatoAntes = r.FormatoArchivo;
    const int destinoAntes = r.Destino;
    d = Despacho();
    if (!porPantalla) {
        QString error;
        d.carpeta = CreaCarpetaDespacho(ModGlobal::CarpetaTemporalExportacion(),
            QDateTime::currentDateTime(), &error);
        if (d.carpeta.isEmpty())
            return falla(error);
        d.archivoHtml = ClsUtilidades::AgregaBarra(d.carpeta) + cuenta + QStringLiteral(".htm");
    }
    // The "1" keeps the attachment apart from the page: for account C001 the files are C001.htm
    // and C0011.PDF.
    const QString prefijo = ClsUtilidades::AgregaBarra(d.carpeta) + cuenta + QStringLiteral("1.");
    r.PropiedadReporte(QStringLiteral("PrintFileName"), d.archivoHtml);
    r.PropiedadReporte(QStringLiteral("PrintFileType"), QStringLiteral("22"));
    r.Destino = porPantalla ? ClsReportes::DestinoPantalla : ClsReportes::DestinoArchivo;

    const Familia familia = FamiliaDe(tc);
    const QString seleccion = familia == Familia::Compras
        ? QStringLiteral("{C_MV_CPTE.CUENTA}= '") + cuenta.trimmed() + QLatin1Char('\'')
        : QString();
    QStringList formulas { QString() };
    // The identifier is cut by position: 000100001234A gives suc 0001, numero 00001234 and letra
    // A. A shorter one yields short or empty parts, not an error.
    const QString suc = id.mid(0, 4), numero = id.mid(4, 8), letra = id.mid(12, 1);
    bool conAdjunto = true;
    bool datos = true; // the print data were made (a failed run has told why)
    switch (familia) {
    case Familia::CierreCaja: {
        conAdjunto = false;
        // The result is not used here: when mailing, a failed run shows up further down as a
        // missing HTML page.
        CorreReporte(QStringLiteral("RP_CIERRECAJA"), { QString() },
            QStringLiteral("{V_MV_CIERRECAJA.IDCIERRE}= ") + id.trimmed(),
            { QStringLiteral("empresa = '") + ModGlobal::Cfg(QStringLiteral("NOMBRE"))
                    + QLatin1Char('\''),
                QString(), QString(), QString(), QString() },
            { QStringLiteral("rp_cierrecajasr"), QStringLiteral("rp_cierrecajasrc") },
            QStringLiteral("VerificaeMail"));
        break;
    }
    case Familia::Cobranzas:
    case Familia::Pagos: {
        // The copies and item lines shape the print data: when they could
        // not be read (their dialog told) none is made.
        bool copiasLeidas = false;
        bool itemsLeidos = false;
        // The flag tells a setting that could not be read from one that is blank or zero. The
        // second setting is asked for only when the first was read, so one failure does not bring
        // two dialogs.
        const long copias = ClsUtilidades::ConvierteALargo(
            ModGlobal::Cfg(QStringLiteral("CobranzasCopiasPorPagina"), nullptr, &copiasLeidas));
        const long items = copiasLeidas
            ? ClsUtilidades::ConvierteALargo(
                  ModGlobal::Cfg(QStringLiteral("CobranzasItems"), nullptr, &itemsLeidos))
            : 0;
        // The chain stops at the first false, so the generator is not run with counts that were
        // not read. Only payments pass the account.
        datos = copiasLeidas && itemsLeidos
            && IMP_Recibos::GeneraAuxiliarRecibo_PagoCobranza(tc, suc, numero, letra,
                familia == Familia::Pagos ? cuenta : QString(), formulas, copias, items);
        break;
    }
    default:
        datos = ModGlobal::GeneraAuxiliarComprobantes(
            tc, suc, numero, letra, QStringLiteral("0"), 3);
        break;
    }
    // Without its print data the voucher is neither shown nor mailed.
    if (!datos) {
        r.ArchivoSalida = salidaAntes;
        r.FormatoArchivo = formatoAntes;
        r.Destino = destinoAntes;
        if (porPantalla)
            return false;
        BorraCarpetaDespacho(d.carpeta);
        return falla(QStringLiteral("No se pudo generar el reporte del comprobante ") + tc
            + QLatin1Char(' ') + id + QStringLiteral("; no se envió el correo."));
    }
    const QString formulario = familia == Familia::Otros || familia == Familia::Compras
        ? QStringLiteral("Todos")
        : QString();
    bool ok = true;
    if (conAdjunto) {
        corrida(tc, id, seleccion, formulas, formulario);
        // A preview shows the voucher once; no attachment is made for it.
        if (!porPantalla) {
            QString formato = ModGlobal::Cfg(QStringLiteral("eMail_formatoadjunto")).trimmed().toUpper();
            // An empty or unknown setting becomes PDF: "DOC" has code 0 and is replaced, while
            // "HTM" is kept.
            if (CodigoDeFormato(formato) == 0)
                formato = QStringLiteral("PDF");
            const bool pdf = formato == QLatin1String("PDF");
            // PDF takes two steps: the run saves C0011.RPT with its data, and ExportarArchivo
            // turns it into C0011.PDF. The other formats come straight from the run.
            const QString corre = pdf ? QStringLiteral("RPT") : formato;
            d.archivoAdjunto = prefijo
                + (corre == QLatin1String("XLS") ? QStringLiteral("xlsx") : corre);
            // The runner still points at the HTML page from the first run, so it must be given the
            // second file before running again.
            r.PropiedadReporte(QStringLiteral("PrintFileName"), d.archivoAdjunto);
            r.PropiedadReporte(QStringLiteral("PrintFileType"), CodigoDeFormato(corre));
            corrida(tc, id, seleccion, formulas, formulario);
            // If the saved report is missing, the path stays on it and the existence check below
            // turns the dispatch into a failure.
            if (pdf && QFileInfo::exists(d.archivoAdjunto)) {
                const QString archivoPdf = prefijo + QStringLiteral("PDF");
                ok = ExportarArchivo(d.archivoAdjunto, archivoPdf, ClsReportes::FormatoPdf);
                d.archivoAdjunto = archivoPdf;
            }
            ok = ok && QFileInfo::exists(d.archivoAdjunto);
        }
    }
    r.ArchivoSalida = salidaAntes;
    r.FormatoArchivo = formatoAntes;
    r.Destino = destinoAntes;
    // For a cash close `ok` is still true, so the HTML page alone decides the outcome.
    if (!porPantalla && (!ok || !QFileInfo::exists(d.archivoHtml))) {
        BorraCarpetaDespacho(d.carpeta);
        return falla(QStringLiteral("No se pudo generar el reporte del comprobante ") + tc
            + QLatin1Char(' ') + id + QStringLiteral("; no se envió el correo."));
    }
    return true;
}

bool ExportarArchivo(const QString &reporte, const QString &archivo, int formato)
{
    // A missing report ends at once; Retry is offered only for errors in reading or writing.
    if (!QFileInfo(reporte).isFile()) {
        MsgBox(QStringLiteral("No se encontró el Reporte: \r\n") + reporte, vb::vbInformation,
            QStringLiteral("Aviso al Operador!!!"));
        return false;
    }
    for (;;) {
        QString error;
        reportes::PaginasReporte p;
        if (reportes::LeeReporteConDatos(reporte, p, &error)
            && reportes::EscribePaginas(p, formato, archivo, &error))
            return true;
        const int r = MsgBox(
            QStringLiteral("Ha ocurrido el siguiente error al intentar exportar el Archivo ") + error,
            vb::vbAbortRetryIgnore | vb::vbQuestion, QStringLiteral("ExportarArchivo"));
        // Abort and Ignore both give false, so an ignored error does not count as an exported
        // file.
        if (r != vb::vbRetry)
            return false;
    }
}

CamposEnvio CamposDelEvento(const EventoCorreo &e, const QString &tc, const QString &cuenta,
    const QString &id)
{
    CamposEnvio c;
    c.de = e.De;
    // The addresses found for the type and account come first; the event's own recipients are used
    // only when those are blank.
    c.para = ModGlobal::ObtieneEmailDestinatarios(tc, cuenta);
    if (c.para.trimmed().isEmpty())
        c.para = e.Para;
    // The voucher follows the event's subject with no blank between: "Factura" with FC and
    // 000100001234A gives "Factura(FC 000100001234A)".
    c.asunto = e.Asunto + QLatin1Char('(') + tc + QLatin1Char(' ') + id + QLatin1Char(')');
    c.mensaje = e.Mensaje;
    return c;
}

} // namespace tarvisol::correo
