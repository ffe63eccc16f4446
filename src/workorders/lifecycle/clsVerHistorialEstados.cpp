/*
 * Builds the movement history of a work order, or of one of its tasks, as HTML lines and writes
 * them to disk. LineasHTML does the database read and returns the lines; writeHTML hands them to
 * EscribePagina, which a caller already holding the lines can use without a second query. The
 * style sheet is a separate step, writeStyleCSS, and the page finds it only when both files lie in
 * the same directory. Both writers end in escribeLineas, which fixes the encoding and the line
 * ends. A failed read does not make writeHTML return false, since the shortened page is still
 * written.
 */
#include "workorders/lifecycle/clsVerHistorialEstados.h"

#include "platform/core/ClsUtilidades.h"
#include "platform/database/ClsBaseDatos.h"
#include "platform/sistema/ArchivoEntero.h"
#include "session/ErrorDeBase.h"
#include "session/FormatoRegional.h"
#include "session/ModGlobal.h"
#include "workorders/lifecycle/ABM_Varios.h"
#include "workorders/lifecycle/Comunes.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>

namespace tarvisol::ciclo {

const QString clsVerHistorialEstados::ArchivoPagina = QStringLiteral("HistorialEstados.htm");
// The page head links this name and writeStyleCSS writes under it, so both have to keep using the
// one constant.
const QString clsVerHistorialEstados::ArchivoEstilo = QStringLiteral("Style_CtrlDIFF.css");

namespace {

// Lines end in CR LF and the text is single-byte, as the page declares.
bool escribeLineas(const QString &archivo, const QStringList &lineas, QString *error)
{
    // The whole file is put together in memory and handed over in one call. Each character becomes
    // one byte, so the "á" in the style sheet's own comments is the byte E1; a character outside
    // Latin-1 cannot be kept.
    QByteArray datos;
    for (const QString &l : lineas)
        datos += l.toLatin1() + "\r\n";
    return sistema::GrabaArchivoEntero(archivo, datos, error);
}

// Takes plain text, since all of it is escaped here. A value already escaped would show its
// entities, and markup passed in would appear as text.
QString celda(const QString &valor)
{
    return QStringLiteral("<TD CLASS=TableRow2>") + ClsUtilidades::EscapaHtml(valor)
        + QStringLiteral("</TD>");
}

} // namespace

// The class names are shared with the page: LineasHTML uses TableTitulo, TableDetalles and
// TableCaption, and celda uses TableRow2. Renaming one of these here leaves the matching part of
// the page without its style.
QStringList clsVerHistorialEstados::LineasEstilo()
{
    return {
        QStringLiteral("/* Viduviv ud Ovorozovoda: style sheet */"),
        QStringLiteral("/* Define colores, fuentes y atributos de estilo  */"),
        QStringLiteral("/* Background de página */"),
        QStringLiteral("body { background-color: #FFFFFF }"),
        QStringLiteral("/* Colores de los enlaces */"),
        QStringLiteral("A:active { COLOR: red; text-decoration: none}"),
        QStringLiteral("A:link { COLOR: black; text-decoration: none }"),
        QStringLiteral("A:visited { COLOR: black; text-decoration: none }"),
        QStringLiteral("A {COLOR: black; text-decoration: none }"),
        QStringLiteral("/* Colores generales */"),
        QStringLiteral(".Header { background: #EEEEEE; font-size: 17; FONT-WEIGHT: bolder; "
                       "color: black;}"),
        QStringLiteral(".SubroutineHeader { COLOR: #3333cc; FONT-SIZE: 15; FONT-WEIGHT: bolder; "
                       "Text-Decoration: Underline;}"),
        QStringLiteral("/* Colores de tabla */"),
        QStringLiteral(".TableTitulo{ background: #000066; font-size: 11; FONT-FAMILY: Verdana; "
                       "Text-Decoration: Bold; color: #FFFFFF; }"),
        QStringLiteral(".TableCaption { background: #000066; font-size: 10; FONT-FAMILY: Verdana; "
                       "color: #FFFFFF;}"),
        QStringLiteral(".TableSubcaption { background: #EEEEEE; font-size: 12; FONT-WEIGHT: "
                       "bolder; color: #AA00AA;}"),
        QStringLiteral(".TableDetalles{ Border=0 CellPadding=3 CellSpacing=1;}"),
        QStringLiteral(".TableRow{ background: #34cccc; font-size: 10; FONT-FAMILY: Verdana; "
                       "font-color: black;}"),
        QStringLiteral(".TableRow2{ background: #EEEEEE; font-size: 10; FONT-FAMILY: Verdana; "
                       "font-color: black;}"),
        QStringLiteral(".TableRow3{ background: #FFAAAA ; font-size: 10; FONT-FAMILY: Verdana; "
                       "font-color: black;}"),
        QStringLiteral(".TableRowAbierto{  font-size: 10; FONT-FAMILY: Verdana; font-color: "
                       "black;}"),
        QStringLiteral(".TableRowColor { background: #FFFFFF; }"),
        QStringLiteral(".RowHeader { background: #EEEEFF;}"),
        QStringLiteral(".TableCABDetalle{ font-size: 10; FONT-FAMILY: verdana; font-color: black; "
                       "Text-Decoration: Bold;}"),
        QStringLiteral(".TableRowDetalle{ font-size: 10; FONT-FAMILY: verdana; font-color: black; "
                       "Text-Decoration: Italic;}"),
        QStringLiteral(".TableCabeceraCaption{ font-size: 11; FONT-FAMILY: arial; font-color: "
                       "black; Text-Decoration: Bold;}"),
        QStringLiteral(".TableCabeceraValor{ font-size: 10; FONT-FAMILY: arial; font-color: "
                       "black; Text-Decoration: Bold;}"),
        QStringLiteral(".TableCABpIE{ font-size: 10; FONT-FAMILY: verdana; font-color: black; "
                       "Text-Decoration: Bold;}"),
        QStringLiteral("/* Barra de navegación */"),
        QStringLiteral(".BotonEnabled {background-color:#EEEEFF; color:#0000FF;}"),
        QStringLiteral(".BotonDisabled {background-color:#CCCCFF; color:#000000;}"),
    };
}

bool clsVerHistorialEstados::writeStyleCSS(const QString &strDirectorio, QString *error)
{
    // QDir::filePath just joins the two names; it neither creates the directory nor checks that it
    // exists.
    return escribeLineas(QDir(strDirectorio).filePath(ArchivoEstilo), LineasEstilo(), error);
}

QString clsVerHistorialEstados::getCabeceraHTML(const QString &titulo, bool blnWithFrames)
{
    const QString q = QStringLiteral("\"");
    QString r = QStringLiteral("<HTML>") + QStringLiteral("<HEAD>")
        + QStringLiteral("<META NAME=\"\"; GENERATOR; \"\"; CONTENT = \"\"")
        + ClsUtilidades::EscapaHtml(QCoreApplication::applicationName()) + QStringLiteral("\"\" > ")
        + QStringLiteral("<META HTTP-EQUIV=\"\"Content-Type\"\"; CONTENT = \"\"; Text / html; "
                         "Charset = iso - 8859 - 1; \"\" > ")
        + QStringLiteral("<!-- Generado por Viduviv ud Ovorozovoda - ")
        + QDate::currentDate().toString(QStringLiteral("dd-MM-yyyy")) + QStringLiteral("-->")
        + QStringLiteral("<TITLE> ") + ClsUtilidades::EscapaHtml(titulo) + QStringLiteral("</TITLE>")
        + QStringLiteral("<LINK REL =") + q + QStringLiteral("stylesheet") + q
        + QStringLiteral(" TYPE=") + q + QStringLiteral("text/css") + q + QStringLiteral(" HREF=")
        + q + ArchivoEstilo + q + QStringLiteral(" TITLE=") + q + QStringLiteral("Style") + q
        + QStringLiteral(">") + QStringLiteral("</HEAD>");
    // A frameset page has its FRAMESET where the body would be, so with frames the head ends
    // without opening one. A caller passing true has to continue from there itself.
    if (!blnWithFrames)
        r += QStringLiteral("<BODY>");
    return r;
}

QStringList clsVerHistorialEstados::LineasHTML(const QString &titulo, const QString &tc,
    const QString &idComprobante, const QString &idTarea)
{
    QStringList l;
    // The TITLE in the head is the fixed "CtrlDiff", while `titulo` goes into the visible band. It
    // does not pass through celda, so it is escaped on the spot.
    l << getCabeceraHTML(QStringLiteral("CtrlDiff"), false)
      << QStringLiteral("<TABLE Border=0 CellPadding=3 CellSpacing=0 WIDTH=100%><TR "
                        "CLASS=TableTitulo><td ALIGN=center >")
            + ClsUtilidades::EscapaHtml(titulo)
            + QStringLiteral("</td><TD ALIGN=right ></td></TR></TABLE>&nbsp;")
      << QStringLiteral("<TABLE CLASS=TableDetalles WIDTH=100%>") << QStringLiteral("<TR> ")
      << QStringLiteral("<TD CLASS=TableCaption> Fecha </TD>")
      << QStringLiteral("<TD CLASS=TableCaption> Estado </TD>")
      << QStringLiteral("<TD CLASS=TableCaption> Observaciones </TD>")
      << QStringLiteral("<TD CLASS=TableCaption> Usuario </TD>")
      << QStringLiteral("<TD CLASS=TableCaption> Tecnico </TD>") << QStringLiteral("</TR>");

    // The descriptions come with the movements: no look-up per row. A read
    // the database refuses goes to the error dialog (Retry reads again);
    // left there, the page keeps what was written before it.
    db::ClsBaseDatos &base = ModGlobal::BaseDatos();
    // Declared outside the lambda so that the recordset of the last attempt is still there for the
    // loop below.
    db::Recordset rs;
    const int respuesta = ModGlobal::ReintentaLectura(
        base,
        [&] {
            // The LEFT JOINs keep a movement whose status or technician has no match; its
            // description is then empty. COALESCE lets a movement stored with a null task match an
            // empty text, which a plain comparison with null would not do.
            rs = base.AbrirRecordset(
                QStringLiteral(
                    "SELECT M.FECHAHORA, M.IDESTADO, M.OBSERVACIONES, M.USUARIO, "
                    "M.IDTECNICO, E.DESCRIPCION AS DESCESTADO, T.NOMBRE AS NOMBRETECNICO "
                    "FROM V_MV_STATUS M "
                    "LEFT JOIN V_TA_STATUS E ON E.CODIGOESTADO = M.IDESTADO "
                    "LEFT JOIN V_TA_TECNICOS T ON T.IDTECNICO = M.IDTECNICO "
                    "WHERE M.TC = ? AND M.IDCOMPROBANTE = ? "
                    "AND COALESCE(M.IDTAREA, '') = ? ORDER BY ")
                    + ABM_Varios::OrdenMovimientos(QStringLiteral("M")),
                { tc, idComprobante, TareaDeMovimiento(idTarea) });
            return rs.Abierto();
        },
        18, QStringLiteral("Generar"));
    // Anything but 0 means the operator gave up on the read. The dialog has already shown the
    // errors, so they are cleared to keep them from being taken for those of a later operation.
    if (respuesta != 0) {
        base.Errors().Clear();
        return l;
    }
    // With no movements the lines end at the caption row, exactly as after a failed read, so a
    // caller cannot tell the two cases apart from the lines.
    if (rs.Eof())
        return l;
    for (; !rs.Eof(); rs.MoveNext()) {
        // Id 7 with the name "Taller" reads "7-Taller". A blank id leaves the cell empty instead
        // of showing a lone dash.
        QString tecnico = rs.Texto(QStringLiteral("IDTECNICO"));
        if (!tecnico.trimmed().isEmpty())
            tecnico += QLatin1Char('-') + rs.Texto(QStringLiteral("NOMBRETECNICO"));
        // The opening tag is a line of its own and the cells with the closing tag are the next, so
        // a movement takes two lines. Three movements give 10 lines up to the caption row, 6 for
        // the rows and 1 for the closing tag: 17.
        l << QStringLiteral("<TR>");
        // The moment as the lists show a stored date.
        l << celda(ModGlobal::TextoFechaLista(rs.Valor(QStringLiteral("FECHAHORA"))))
                + celda(rs.Texto(QStringLiteral("IDESTADO")) + QStringLiteral(" - ")
                    + rs.Texto(QStringLiteral("DESCESTADO")))
                + celda(rs.Texto(QStringLiteral("OBSERVACIONES")))
                + celda(rs.Texto(QStringLiteral("USUARIO"))) + celda(tecnico)
                + QStringLiteral("</TR>");
    }
    l << QStringLiteral("</TABLE>");
    return l;
}

bool clsVerHistorialEstados::writeHTML(const QString &strNombreArchivo, const QString &titulo,
    const QString &tc, const QString &idComprobante, const QString &idTarea, QString *error)
{
    // False reports a failed write and nothing else; a read given up in LineasHTML has been dealt
    // with in its own dialog.
    return EscribePagina(strNombreArchivo, LineasHTML(titulo, tc, idComprobante, idTarea), error);
}

bool clsVerHistorialEstados::EscribePagina(
    const QString &strNombreArchivo, const QStringList &lineas, QString *error)
{
    // The lines go out as they are, without escaping, so they must be finished markup.
    return escribeLineas(strNombreArchivo, lineas, error);
}

} // namespace tarvisol::ciclo
