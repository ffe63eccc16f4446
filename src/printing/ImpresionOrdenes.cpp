/*
 * Builds the print requests of work orders and work requests, produces the internal waybill of a
 * service as a workbook, and fills in the headings of one task's printout. The request builders
 * only fill an ImpresionCliente; Imprime and ImprimeOrdenDeTarea hand it to voucher printing
 * through despacha. The waybill passes through a file: ImprimePorteServicio writes the text
 * composed by TextoSqlPorte, then EscribeLibroPorte reads it back, queries the tasks and writes
 * the workbook. Writer and reader must therefore agree on the layout and encoding of that text.
 */
#include "printing/ImpresionOrdenes.h"

#include "platform/core/ClsUtilidades.h"
#include "platform/core/ErrObject.h"
#include "platform/database/ClsBaseDatos.h"
#include "platform/database/Recordset.h"
#include "platform/reports/ClsReportes.h"
#include "platform/sistema/ArchivoEntero.h"
#include "printing/Comprobantes.h"
#include "printing/ModExportarExcel.h"
#include "printing/PrintRichText.h"
#include "printing/printdata/AuxiliarComprobantes.h"
#include "session/Ayudantes.h"
#include "session/FormatoRegional.h"
#include "session/ModGlobal.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QRegularExpression>

namespace tarvisol::impresion {

namespace {

// The two titles differ only in the last sign, which a comparison without regard to case does not
// make equal, so both are listed.
const QString TitulosSinSubtareas[]
    = { QStringLiteral("SOLICITUD DE TRABAJO Nº"), QStringLiteral("SOLICITUD DE TRABAJO Nª") };

QString formulaTitulo(const QString &titulo)
{
    return QStringLiteral("Titulo=") + tarvisol::ClsReportes::TextoFormula(titulo);
}

// Hands a printout to voucher printing (the general or the customer
// variant): complement "0", one empty sort field, the report runner's
// current destination, the voucher filtered, no date, form, entries or mail.
template <typename Impresion>
void despacha(Impresion imprime, const ImpresionCliente &impresion)
{
    // Voucher printing takes these values by non-const reference, so it gets local copies:
    // whatever it changes is dropped on return and the request stays as it was.
    QStringList orden { QString() };
    QString formula = impresion.mFormula;
    QStringList otros = impresion.OTROSParametros;
    // Read at the moment of printing, not when the request is built, so a different destination
    // has to be set on the report runner beforehand.
    int destino = ModGlobal::Reportes().Destino;
    bool no = false;
    bool contable = false;
    bool mail = false;
    QString fecha;
    QString formulario;
    imprime(impresion.TC, impresion.SucNroLetra, QStringLiteral("0"), impresion.NomRept, orden,
        formula, otros, destino, no, fecha, formulario, contable, mail);
}

} // namespace

ImpresionCliente ImpresionOT(
    const QString &sucNroLetra, bool oficial, const QString &titulo, const QString &carpeta)
{
    ImpresionCliente i;
    i.TC = QStringLiteral("OT");
    i.SucNroLetra = sucNroLetra;
    i.NomRept = ClsUtilidades::AgregaBarra(carpeta) + QLatin1String(FormularioOT);
    // The official printout leaves out the tasks marked as not official; otherwise the formula
    // stays empty and adds no condition.
    i.mFormula = oficial ? QStringLiteral(" {V_MV_CPTETAREAS.NoOficial}=false ") : QString();
    // The list gets one entry even without a title. A title of blanks alone still makes a formula
    // here, whereas ImpresionSolicitud trims before testing.
    i.OTROSParametros << (titulo.isEmpty() ? QString() : formulaTitulo(titulo));
    return i;
}

ImpresionCliente ImpresionSolicitud(const QString &clave, const QString &tc, bool oficial,
    const QString &titulo, const QString &carpeta)
{
    ImpresionCliente i;
    // Only a blank type falls back to "NP"; any other goes on exactly as given, surrounding blanks
    // included.
    i.TC = tc.trimmed().isEmpty() ? QStringLiteral("NP") : tc;
    // The key holds 4 characters of type, 4 of branch, 8 of number and 1 of letter: "NP
    // 000100001234X" gives "000100001234X". The type is skipped because TC carries it.
    i.SucNroLetra = clave.mid(4, 4) + clave.mid(8, 8) + clave.mid(16, 1);
    i.NomRept = ClsUtilidades::AgregaBarra(carpeta) + QLatin1String(FormularioSolicitud);
    i.mFormula = oficial ? QStringLiteral(" {V_MV_CPTETAREAS.NOOFICIAL}=false ") : QString();
    // A matching title leaves the subtasks out. With oficial the formula becomes both conditions
    // joined by AND, without it this condition stands alone; the break keeps it from being added
    // twice.
    for (const QString &t : TitulosSinSubtareas) {
        if (titulo.trimmed().compare(t, Qt::CaseInsensitive) == 0) {
            if (i.mFormula.trimmed().isEmpty())
                i.mFormula = QStringLiteral(" {V_MV_CPTETAREAS.SUBTAREA}=false ");
            else
                i.mFormula += QStringLiteral(" AND {V_MV_CPTETAREAS.SUBTAREA}=false ");
            break;
        }
    }
    i.OTROSParametros << (titulo.trimmed().isEmpty() ? QString() : formulaTitulo(titulo));
    return i;
}

void Imprime(const ImpresionCliente &impresion)
{
    // The customer variant prints work vouchers on the caller's form, so the two builders above
    // put a full path in NomRept; ImpresionOrdenDeTarea gives a bare report name, for the general
    // variant.
    despacha(ImprimirComprobanteTANU, impresion);
}

ImpresionCliente ImpresionOrdenDeTarea(const QString &clave, const QString &idTarea)
{
    // The task does not enter the request: ImprimeOrdenDeTarea narrows the print data to it
    // instead.
    Q_UNUSED(idTarea)
    ImpresionCliente i;
    i.TC = QStringLiteral("OT");
    i.SucNroLetra = clave.mid(4, 4) + clave.mid(8, 8) + clave.mid(16, 1);
    i.NomRept = QStringLiteral("OT");
    i.OTROSParametros << QString();
    return i;
}

void ImprimeOrdenDeTarea(const QString &clave, const QString &idTarea)
{
    const ImpresionCliente i = ImpresionOrdenDeTarea(clave, idTarea);
    // The print data holds that task alone; its code is looked up as stored.
    if (!ModGlobal::GeneraAuxiliarComprobantes(i.TC, i.SucNroLetra.left(4),
            i.SucNroLetra.mid(4, 8), i.SucNroLetra.mid(12, 1), QStringLiteral("0"), 0, QString(),
            QString(), QString(), QString(), QString(), QString(), ModGlobal::CodigoAncho4(idTarea)))
        return;
    despacha(ModGlobal::ImprimirComprobante, i);
}

QByteArray TextoSqlPorte(const QString &servidor, const QString &base, const QStringList &ids)
{
    static const QRegularExpression entero(QStringLiteral("^\\d+$"));
    QStringList validos;
    for (const QString &id : ids) {
        // Only entries made wholly of digits once trimmed are kept: "12", " 7 " and "x" give
        // IN(12,7). With none left the text ends in IN(), which EscribeLibroPorte reads as no
        // tasks.
        if (entero.match(id.trimmed()).hasMatch())
            validos << id.trimmed();
    }
    return (servidor + QStringLiteral("\r\n") + base + QStringLiteral("\r\n")
        + QStringLiteral("WHERE V_MV_CPTEtareas.ID IN(") + validos.join(QLatin1Char(','))
        + QStringLiteral(")\r\n"))
        .toLatin1();
}

bool EscribeLibroPorte(const QString &archivoSql, const QString &libro, QString *error)
{
    QFile sql(archivoSql);
    if (!sql.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("No se puede leer ") + archivoSql;
        return false;
    }
    // Same encoding and line break as TextoSqlPorte writes: entry 0 is the server, 1 the database,
    // 2 the condition. The query below runs on the session's connection, whatever server the file
    // names. In a shorter file the missing entries read as empty, which leads to a workbook with
    // headings only.
    const QStringList lineas = QString::fromLatin1(sql.readAll()).split(QStringLiteral("\r\n"));
    // The third line's task row IDs, whole numbers only, bound.
    static const QRegularExpression condicion(QStringLiteral("IN\\(([0-9,\\s]*)\\)\\s*$"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = condicion.match(lineas.value(2));
    QVariantList ids;
    for (const QString &id : m.captured(1).split(QLatin1Char(','), Qt::SkipEmptyParts))
        ids << id.trimmed().toLongLong();
    ModExportarExcel::Grilla g;
    g.titulos = { QStringLiteral("Orden"), QStringLiteral("Cliente"), QStringLiteral("Tarea"),
        QStringLiteral("Descripción"), QStringLiteral("Técnico"), QStringLiteral("Inicio previsto"),
        QStringLiteral("Horas") };
    g.anchos = { 1500, 3000, 700, 4500, 2500, 1800, 900 };
    // These count from 1, as 7 is past the last zero-based index of seven columns: order, task and
    // hours.
    g.columnasTexto = { 1, 3, 7 };
    // With no IDs the query is skipped, since an empty IN () is a syntax error on common servers;
    // the workbook is still written, with its headings alone.
    if (!ids.isEmpty()) {
        QStringList marcas;
        // One placeholder for each ID, so the list bound to the query must be this same ids.
        for (int i = 0; i < ids.size(); ++i)
            marcas << QStringLiteral("?");
        // The left joins keep a task that has no technician or whose voucher is not found, with
        // those cells empty. The rows are read by position below, so the order of the selected
        // columns matters.
        const tarvisol::db::Recordset rs = ModGlobal::BaseDatos().AbrirRecordset(
            QStringLiteral("SELECT T.ID, T.IDCOMPROBANTE, C.NOMBRE, T.IDTAREA, T.DESCRIPCION, "
                           "TEC.NOMBRE AS TECNICO, T.FECHAESTINICIO, T.HORAS FROM V_MV_CPTETAREAS T "
                           "LEFT JOIN V_MV_CPTE C ON C.TC = T.TC AND C.IDCOMPROBANTE = T.IDCOMPROBANTE "
                           "AND C.IDCOMPLEMENTO = T.IDCOMPLEMENTO LEFT JOIN V_TA_TECNICOS TEC ON "
                           "TEC.IDTECNICO = T.IDTECNICO WHERE T.ID IN (")
                + marcas.join(QLatin1Char(',')) + QStringLiteral(") ORDER BY T.ID"),
            ids);
        // A book without the rows asked for would pass for a complete one.
        if (!rs.Abierto()) {
            // The description is copied before Clear empties the list; clearing keeps this failure
            // from being taken for one of a later query.
            if (error)
                *error = ModGlobal::BaseDatos().Errors().PrimeraDescripcion();
            ModGlobal::BaseDatos().Errors().Clear();
            return false;
        }
        for (const QVariantList &f : rs.Filas()) {
            // The stored "000100001234X" is shown as "0001-00001234 X".
            const QString cpte = f.value(1).toString().trimmed();
            const QDateTime inicio = tarvisol::db::Recordset::AFecha(f.value(6));
            g.filas << QStringList { cpte.left(4) + QLatin1Char('-') + cpte.mid(4, 8) + QLatin1Char(' ')
                    + cpte.mid(12),
                f.value(2).toString().trimmed(), f.value(3).toString().trimmed(),
                f.value(4).toString().trimmed(), f.value(5).toString().trimmed(),
                ModGlobal::TextoFechaLista(inicio),
                ModGlobal::ConvierteMinutosAHora(f.value(7).toDouble()) };
            // The start goes to the sheet as the moment it is, not as a text
            // the workbook would read in the workstation's order.
            g.fechas << QList<QDateTime> { {}, {}, {}, {}, {}, inicio };
        }
    }
    return ModExportarExcel::EscribeLibro(libro, g, QStringLiteral("Carta de porte interna"),
        QStringLiteral("Base de datos: ") + lineas.value(1), QDateTime(), error);
}

bool ImprimePorteServicio(const QStringList &ids, const QString &carpetaPrograma)
{
    const QDir carpeta(QDir(carpetaPrograma).filePath(QLatin1String(CarpetaPersonalizados)));
    const QString ruta = carpeta.filePath(QLatin1String(ArchivoSqlPorte));
    tarvisol::db::ClsBaseDatos &base = ModGlobal::BaseDatos();
    // Composed once, so each retry writes the same text.
    const QByteArray texto = TextoSqlPorte(base.Servidor, base.BaseDeDatos, ids);
    for (;;) {
        QString motivo;
        if (tarvisol::sistema::GrabaArchivoEntero(ruta, texto, &motivo))
            break;
        tarvisol::ErrObject error;
        error.Number = 76; // path not found
        error.Description = motivo;
        const int respuesta = ModGlobal::MuestraError(error, 18, QStringLiteral("Cporte"));
        // Retry writes again. Ignore leaves the loop and goes on with whatever file is at that
        // path; if it cannot be read, the next step reports that. Any other answer stops before a
        // workbook is made.
        if (respuesta == tarvisol::AccionError::Reintentar)
            continue;
        if (respuesta != tarvisol::AccionError::Continuar)
            return false;
        break;
    }
    // The workbook is ours: made from the SQL file's rows each time, so that
    // what it shows is what the file asks for.
    QString error;
    if (!EscribeLibroPorte(ruta, carpeta.filePath(QLatin1String(LibroPorte)), &error)) {
        tarvisol::ErrObject e;
        e.Number = 75; // path/file access error
        e.Description = error;
        ModGlobal::MuestraError(e, 0, QStringLiteral("Cporte"));
        return false;
    }
    // Opened as every export is: without a program for it, the operator is
    // told where the workbook was written.
    ModExportarExcel::AbreArchivoExportado(carpeta.filePath(QLatin1String(LibroPorte)));
    // True means that the workbook was written; whether a program opened it is not looked at.
    return true;
}

// Sets only the heading texts, the footer and the margins of impresor; starting the printout is
// left to the caller.
void PreparaImpresionTarea(PrintRichText &impresor, const DatosTarea &tarea)
{
    const QString &c = tarea.clave;
    // The type keeps its padding to 4 characters and a blank follows, so "OT  000100001234X" is
    // headed "OT   000100001234X Fecha: " and the date.
    impresor.Header = c.left(4) + QLatin1Char(' ') + c.mid(4, 4) + c.mid(8, 8) + c.mid(16, 1)
        + QStringLiteral(" Fecha: ") + tarea.fecha;
    impresor.Header1 = QStringLiteral("Cliente: ") + tarea.cliente.trimmed();
    impresor.Header2
        = QStringLiteral(" Tarea: ") + tarea.idTarea + QLatin1Char(' ') + tarea.descripcion;
    impresor.Footer = QStringLiteral("Tecnico Asignado: ") + tarea.tecnico;
    impresor.MarginTop = impresor.MarginLeft = impresor.MarginRight = impresor.MarginBottom
        = 1000;
}

} // namespace tarvisol::impresion
