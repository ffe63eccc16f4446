#include "printing/reportes/SalidaReporte.h"

#include "printing/reportes/DefinicionReporte.h"

#include "platform/core/LocaleDelHilo.h"
#include "platform/reports/ClsReportes.h"
#include "platform/sistema/ArchivoEntero.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPrinter>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>

#include <cerrno>

#include <xlsxwriter.h>

namespace tarvisol::reportes {

namespace {

constexpr const char *MarcaRpt = "tarvisol-reporte-con-datos";

QString sinPaginas(const QString &html)
{
    QString r = html;
    r.replace(QLatin1String("{pagina}"), QStringLiteral("1"));
    r.replace(QLatin1String("{paginas}"), QStringLiteral("1"));
    return r;
}

// Header, body and footer as one HTML text.
QString todo(const PaginasReporte &p)
{
    QString r;
    if (!p.encabezado.trimmed().isEmpty())
        r += QStringLiteral("<div>") + sinPaginas(p.encabezado) + QStringLiteral("</div>\n");
    r += p.cuerpo;
    if (!p.pie.trimmed().isEmpty())
        r += QStringLiteral("\n<div>") + sinPaginas(p.pie) + QStringLiteral("</div>");
    return r;
}

bool guarda(const QString &archivo, const QByteArray &datos, QString *error)
{
    return sistema::GrabaArchivoEntero(archivo, datos, error);
}

// What an outside writer made in `salida`'s new file takes the file's place
// when the format's check finds it whole.
bool termina(sistema::ArchivoEntero &salida, bool (*completo)(QFile &), QString *error)
{
    if (salida.Termina(completo))
        return true;
    if (error)
        *error = salida.Motivo();
    return false;
}

QByteArray html(const PaginasReporte &p)
{
    return (QStringLiteral("<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>")
        + p.titulo.toHtmlEscaped() + QStringLiteral("</title></head><body>\n") + todo(p)
        + QStringLiteral("\n</body></html>\n"))
        .toUtf8();
}

// RTF: the text of each paragraph with its bold, italic and underline, and
// tables as RTF rows.
QString rtfTexto(const QString &t)
{
    QString r;
    for (const QChar c : t) {
        const ushort u = c.unicode();
        if (c == QLatin1Char('\\') || c == QLatin1Char('{') || c == QLatin1Char('}'))
            r += QLatin1Char('\\') + c;
        else if (c == QLatin1Char('\t'))
            r += QStringLiteral("\\tab ");
        else if (u == 0x2028 || c == QLatin1Char('\n'))
            r += QStringLiteral("\\line ");
        else if (u < 0x80)
            r += c;
        else
            r += QStringLiteral("\\u%1?").arg(qint16(u));
    }
    return r;
}

QString rtfBloque(const QTextBlock &b)
{
    QString r;
    for (auto it = b.begin(); !it.atEnd(); ++it) {
        const QTextFragment f = it.fragment();
        if (!f.isValid())
            continue;
        const QTextCharFormat cf = f.charFormat();
        QString abre;
        if (cf.fontWeight() >= QFont::Bold)
            abre += QStringLiteral("\\b");
        if (cf.fontItalic())
            abre += QStringLiteral("\\i");
        if (cf.fontUnderline())
            abre += QStringLiteral("\\ul");
        r += abre.isEmpty() ? rtfTexto(f.text())
                            : QLatin1Char('{') + abre + QLatin1Char(' ') + rtfTexto(f.text())
                + QLatin1Char('}');
    }
    return r;
}

void rtfMarco(QTextFrame *marco, QString &r)
{
    for (auto it = marco->begin(); !it.atEnd(); ++it) {
        if (QTextFrame *hijo = it.currentFrame()) {
            auto *tabla = qobject_cast<QTextTable *>(hijo);
            if (!tabla) {
                rtfMarco(hijo, r);
                continue;
            }
            const int columnas = tabla->columns();
            const int ancho = 9000 / qMax(1, columnas);
            for (int f = 0; f < tabla->rows(); ++f) {
                r += QStringLiteral("\\trowd\\trgaph70");
                for (int c = 1; c <= columnas; ++c)
                    r += QStringLiteral("\\cellx%1").arg(c * ancho);
                r += QLatin1Char('\n');
                for (int c = 0; c < columnas; ++c) {
                    const QTextTableCell celda = tabla->cellAt(f, c);
                    r += QStringLiteral("\\pard\\intbl ");
                    if (celda.row() == f && celda.column() == c) {
                        QStringList bloques;
                        for (auto b = celda.begin(); !b.atEnd(); ++b)
                            if (b.currentBlock().isValid())
                                bloques << rtfBloque(b.currentBlock());
                        r += bloques.join(QStringLiteral("\\line "));
                    }
                    r += QStringLiteral("\\cell\n");
                }
                r += QStringLiteral("\\row\n");
            }
            continue;
        }
        const QTextBlock b = it.currentBlock();
        QString alineacion;
        if (b.blockFormat().alignment() & Qt::AlignHCenter)
            alineacion = QStringLiteral("\\qc");
        else if (b.blockFormat().alignment() & Qt::AlignRight)
            alineacion = QStringLiteral("\\qr");
        r += QStringLiteral("\\pard") + alineacion + QLatin1Char(' ') + rtfBloque(b)
            + QStringLiteral("\\par\n");
    }
}

QByteArray rtf(const PaginasReporte &p)
{
    QTextDocument doc;
    doc.setHtml(todo(p));
    QString r = QStringLiteral("{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0 Arial;}}"
                               "\\uc1\\f0\\fs18\n");
    rtfMarco(doc.rootFrame(), r);
    r += QStringLiteral("}\n");
    return r.toLatin1();
}

// The spreadsheet: each table row of the report is a sheet row, each text
// outside a table a row of one cell. A cell that holds one field's number or
// date alone (the span Sustituye puts around it) holds that number or date;
// any other cell holds its text as printed, never read back as a number
// ("2.125" of a field printed bare is no Spanish 2125, "0001" no 1).

// Where the text of a document made for the workbook has a field's value:
// its start, the end of the value (the printed text follows) and its end.
const QChar InicioValor(0xE000);
const QChar FinValor(0xE001);
const QChar FinCampo(0xE002);

// The report's HTML with each field's span turned into its value and text
// between the marks above, which the document keeps as characters.
QString conValores(const QString &html)
{
    static const QRegularExpression campo(QStringLiteral("<span %1=\"([^\"<>]*)\">([^<]*)</span>")
                                              .arg(QLatin1String(MarcaValorReporte)));
    QString r;
    qsizetype desde = 0;
    for (auto it = campo.globalMatch(html); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        r += QStringView(html).mid(desde, m.capturedStart() - desde);
        r += InicioValor + m.captured(1) + FinValor + m.captured(2) + FinCampo;
        desde = m.capturedEnd();
    }
    r += QStringView(html).mid(desde);
    return r;
}

// The sheet the report goes to, with the formats of its dates.
struct HojaReporte
{
    lxw_worksheet *hoja;
    lxw_format *fecha;
    lxw_format *fechaHora;
};

void xlsCelda(const HojaReporte &h, int fila, int columna, const QString &texto)
{
    lxw_worksheet *hoja = h.hoja;
    static const QRegularExpression solo(
        QStringLiteral("^\\s*%1([^%2]*)%2[^%3]*%3\\s*$").arg(InicioValor, FinValor, FinCampo));
    if (const QRegularExpressionMatch m = solo.match(texto); m.hasMatch()) {
        const QString valor = m.captured(1);
        if (valor.startsWith(QLatin1String("n:"))) {
            bool ok = false;
            const double n = valor.mid(2).toDouble(&ok);
            if (ok) {
                worksheet_write_number(hoja, fila, columna, n, nullptr);
                return;
            }
        } else if (valor.startsWith(QLatin1String("f"))) {
            const bool conHora = valor.startsWith(QLatin1String("fh:"));
            const QDateTime d = QDateTime::fromString(valor.mid(conHora ? 3 : 2), Qt::ISODate);
            if (d.isValid()) {
                lxw_datetime l { d.date().year(), d.date().month(), d.date().day(), d.time().hour(),
                    d.time().minute(), double(d.time().second()) };
                worksheet_write_datetime(hoja, fila, columna, &l, conHora ? h.fechaHora : h.fecha);
                return;
            }
        }
    }
    // The printed text alone.
    QString t;
    bool enValor = false;
    for (const QChar c : texto) {
        if (c == InicioValor)
            enValor = true;
        else if (c == FinValor)
            enValor = false;
        else if (c != FinCampo && !enValor)
            t += c;
    }
    t = t.trimmed();
    if (!t.isEmpty())
        worksheet_write_string(hoja, fila, columna, t.toUtf8().constData(), nullptr);
}

void xlsMarco(QTextFrame *marco, const HojaReporte &hoja, int &fila)
{
    for (auto it = marco->begin(); !it.atEnd(); ++it) {
        if (QTextFrame *hijo = it.currentFrame()) {
            auto *tabla = qobject_cast<QTextTable *>(hijo);
            if (!tabla) {
                xlsMarco(hijo, hoja, fila);
                continue;
            }
            for (int f = 0; f < tabla->rows(); ++f, ++fila) {
                for (int c = 0; c < tabla->columns(); ++c) {
                    const QTextTableCell celda = tabla->cellAt(f, c);
                    if (celda.row() != f || celda.column() != c)
                        continue;
                    QTextCursor cursor = celda.firstCursorPosition();
                    cursor.setPosition(celda.lastCursorPosition().position(), QTextCursor::KeepAnchor);
                    xlsCelda(hoja, fila, c,
                        cursor.selectedText().replace(QChar(0x2029), QLatin1Char('\n')));
                }
            }
            continue;
        }
        const QString texto = it.currentBlock().text();
        if (!texto.trimmed().isEmpty())
            xlsCelda(hoja, fila++, 0, texto);
    }
}

bool xlsx(const PaginasReporte &p, const QString &archivo, QString *error)
{
    QTextDocument doc;
    doc.setHtml(conValores(todo(p)));
    // The library writes the name it is given in place: a new file beside
    // the one there.
    sistema::ArchivoEntero salida(archivo);
    const QString temporal = salida.Temporal();
    // The library writes numbers with printf.
    const NumerosEnC numerosEnC;
    lxw_workbook *libro
        = temporal.isEmpty() ? nullptr : workbook_new(QFile::encodeName(temporal).constData());
    bool cerrado = false;
    if (libro) {
        HojaReporte hoja { workbook_add_worksheet(libro, "Reporte"), workbook_add_format(libro),
            workbook_add_format(libro) };
        format_set_num_format(hoja.fecha, "dd/mm/yyyy");
        format_set_num_format(hoja.fechaHora, "dd/mm/yyyy hh:mm");
        int fila = 0;
        xlsMarco(doc.rootFrame(), hoja, fila);
        cerrado = workbook_close(libro) == LXW_NO_ERROR;
    }
    // A book the library could not close is cut short, whatever its end.
    return termina(salida,
        cerrado ? &sistema::ArchivoEntero::ZipCompleto : [](QFile &) { return false; }, error);
}

QByteArray rpt(const PaginasReporte &p)
{
    QJsonObject o;
    o.insert(QStringLiteral("formato"), QLatin1String(MarcaRpt));
    o.insert(QStringLiteral("version"), 1);
    o.insert(QStringLiteral("titulo"), p.titulo);
    o.insert(QStringLiteral("apaisado"), p.apaisado);
    o.insert(QStringLiteral("margenMm"), p.margenMm);
    o.insert(QStringLiteral("encabezado"), p.encabezado);
    o.insert(QStringLiteral("pie"), p.pie);
    o.insert(QStringLiteral("cuerpo"), p.cuerpo);
    return QJsonDocument(o).toJson();
}

} // namespace

QString ExtensionDeFormato(int formato)
{
    switch (formato) {
    case ClsReportes::FormatoRpt:
        return QStringLiteral("rpt");
    case ClsReportes::FormatoRtf:
        return QStringLiteral("rtf");
    case ClsReportes::FormatoHtml:
        return QStringLiteral("htm");
    case ClsReportes::FormatoXls:
        return QStringLiteral("xlsx");
    default:
        return QStringLiteral("pdf");
    }
}

bool EscribePaginas(const PaginasReporte &p, int formato, const QString &archivo, QString *error)
{
    switch (formato) {
    case ClsReportes::FormatoRpt:
        return guarda(archivo, rpt(p), error);
    case ClsReportes::FormatoRtf:
        return guarda(archivo, rtf(p), error);
    case ClsReportes::FormatoHtml:
        return guarda(archivo, html(p), error);
    case ClsReportes::FormatoXls:
        return xlsx(p, archivo, error);
    default:
        break;
    }
    // The PDF printer says nothing of a write cut short: the file it writes
    // takes the file's place only when it ends as a PDF ends.
    sistema::ArchivoEntero salida(archivo);
    const QString temporal = salida.Temporal();
    if (!temporal.isEmpty()) {
        QPrinter impresora(QPrinter::HighResolution);
        impresora.setOutputFormat(QPrinter::PdfFormat);
        impresora.setOutputFileName(temporal);
        PreparaImpresora(impresora, p);
        Pinta(impresora, p);
    }
    return termina(salida, &sistema::ArchivoEntero::PdfCompleto, error);
}

bool LeeReporteConDatos(const QString &archivo, PaginasReporte &p, QString *error)
{
    // Read as every file is read: what is no file is not waited for.
    int falla = 0;
    const QByteArray datos = sistema::LeeArchivo(archivo, &falla);
    if (falla == 0 && !QFileInfo::exists(archivo))
        falla = ENOENT;
    if (falla != 0) {
        if (error)
            *error = QStringLiteral("No se puede leer el archivo ") + archivo
                + QStringLiteral(": ") + sistema::CausaDeLectura(falla);
        return false;
    }
    const QJsonObject o = QJsonDocument::fromJson(datos).object();
    if (o.value(QStringLiteral("formato")).toString() != QLatin1String(MarcaRpt)) {
        if (error)
            *error = QStringLiteral("El archivo ") + archivo
                + QStringLiteral(" no es un reporte guardado con sus datos");
        return false;
    }
    p.titulo = o.value(QStringLiteral("titulo")).toString();
    p.apaisado = o.value(QStringLiteral("apaisado")).toBool();
    p.margenMm = o.value(QStringLiteral("margenMm")).toDouble(12);
    p.encabezado = o.value(QStringLiteral("encabezado")).toString();
    p.pie = o.value(QStringLiteral("pie")).toString();
    p.cuerpo = o.value(QStringLiteral("cuerpo")).toString();
    return true;
}

} // namespace tarvisol::reportes
