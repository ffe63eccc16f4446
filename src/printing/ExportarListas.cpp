/*
 * Copies a list widget into plain tables of text and turns these into an HTML page or a
 * spreadsheet. One page goes from DeLista through PaginaHtml to EscribeHtml; the other starts from
 * a ready Grilla and goes through PaginaGrilla to GeneraHTML. The spreadsheet goes from
 * DeListaParaLibro to ExportarListView, which also opens the result. The page builders only return
 * lines; both HTML writers pass those through lineasDePagina and write the file in one go. Nothing
 * is kept between calls.
 */
#include "printing/ExportarListas.h"

#include "platform/core/ClsUtilidades.h"
#include "platform/sistema/ArchivoEntero.h"
#include "platform/widgets/OrdenLista.h"
#include "session/Configuracion.h"
#include "session/ModGlobal.h"

#include <QDir>
#include <QHeaderView>
#include <QToolTip>
#include <QTreeWidget>

#include <algorithm>

namespace ModExportarExcel {

ListaHtml DeLista(const QTreeWidget *lista)
{
    ListaHtml l;
    if (!lista)
        return l;
    // Every column, hidden ones too; the amounts of a user who may not see
    // them were never written into the list.
    QList<int> columnas;
    for (int c = 0; c < lista->columnCount(); ++c)
        columnas << c;
    const QTreeWidgetItem *cabecera = lista->headerItem();
    for (int c : columnas)
        l.titulos << cabecera->text(c);
    // Only top-level items become rows; the children of an expandable item are not visited.
    for (int i = 0; i < lista->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *item = lista->topLevelItem(i);
        QStringList fila;
        for (int c : columnas)
            fila << item->text(c);
        l.filas << fila;
    }
    return l;
}

// Columns follow the header as the user has arranged it, whereas DeLista keeps the logical index.
// Titles, widths, texts, numbers and dates are all filled by walking the same columnas, so one
// position means the same column in each of them.
Grilla DeListaParaLibro(const QTreeWidget *lista, bool soloTildados)
{
    Grilla g;
    if (!lista)
        return g;
    QList<int> columnas;
    for (int c = 0; c < lista->columnCount(); ++c)
        columnas << c;
    const QHeaderView *h = lista->header();
    // Sorts logical indexes by where the header shows them: if the last of three columns was
    // dragged to the front, 0, 1, 2 becomes 2, 0, 1.
    std::sort(columnas.begin(), columnas.end(),
        [h](int a, int b) { return h->visualIndex(a) < h->visualIndex(b); });
    for (int c : columnas) {
        g.titulos << lista->headerItem()->text(c).trimmed();
        // Pixels become twips at 15 each, so 100 pixels give 1500. A hidden column stays in the
        // grid with width 0, which keeps the positions aligned and lets a width test drop it
        // later.
        g.anchos << (lista->isColumnHidden(c) ? 0 : lista->columnWidth(c) * 15);
    }
    for (int i = 0; i < lista->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *item = lista->topLevelItem(i);
        // The tick is read from logical column 0, wherever the user has moved it. A partially
        // ticked item is not Qt::Checked and is left out too.
        if (soloTildados && item->checkState(0) != Qt::Checked)
            continue;
        QStringList fila;
        QList<double> numeros;
        QList<QDateTime> fechas;
        for (int c : columnas) {
            // Number and date come from the stored sort value, not from the displayed text. Both
            // lists get an entry for every cell, even one with neither, so they stay as long as
            // fila.
            const QVariant valor = item->data(c, tarvisol::RolValorOrden);
            fila << item->text(c);
            numeros << NumeroDeValor(valor);
            fechas << FechaDeValor(valor);
        }
        g.filas << fila;
        g.numeros << numeros;
        g.fechas << fechas;
    }
    return g;
}

QString EspaciosHtml(int n)
{
    if (n == 1)
        return QStringLiteral("&nbsp");
    QString r;
    for (int i = 0; i < n; ++i)
        r += QLatin1String("&nbsp;");
    return r;
}

QStringList PaginaHtml(const ListaHtml &lista, const QString &titulo)
{
    // Every element closed and the blanks as numeric references, so that
    // the page reads as HTML and as XML alike; the text is ASCII.
    const QString blanco = QStringLiteral("&#160;");
    const QString p = blanco.repeated(8);
    QStringList l;
    l << QStringLiteral("<!DOCTYPE html>") << QStringLiteral("<html>") << QStringLiteral("<head>")
      << QStringLiteral("<meta charset=\"utf-8\" />")
      << QStringLiteral("<title>") + tarvisol::ClsUtilidades::EscapaHtml(titulo) + QStringLiteral("</title>")
      << QStringLiteral("</head>") << QStringLiteral("<body style=\"color: navy\">");
    l << QStringLiteral("<br />")
      << QStringLiteral("<h1 style=\"text-align: center\">") + tarvisol::ClsUtilidades::EscapaHtml(titulo)
            + QStringLiteral("</h1>");
    l << QStringLiteral("<hr />") << QStringLiteral("<br />") << QStringLiteral("<br />");
    l << QStringLiteral("<table border=\"2\" style=\"margin: auto\">") << QStringLiteral("<tr>");
    for (const QString &t : lista.titulos) {
        l << QStringLiteral("<th style=\"background-color: yellow\">") + p + tarvisol::ClsUtilidades::EscapaHtml(t.trimmed()) + p
                + QStringLiteral("</th>");
    }
    l << QStringLiteral("</tr>");
    for (const QStringList &fila : lista.filas) {
        QString linea = QStringLiteral("<tr>");
        // Runs over the captions, not the cells: a short row is filled up with blank cells,
        // because value(c) is empty past its end, and surplus cells are dropped.
        for (int c = 0; c < lista.titulos.size(); ++c) {
            const QString celda = fila.value(c).trimmed();
            // The blank goes in unescaped because it is markup already; escaped, the page would
            // show the reference itself.
            linea += QStringLiteral("<td>") + (celda.isEmpty() ? blanco : tarvisol::ClsUtilidades::EscapaHtml(celda))
                + QStringLiteral("</td>");
        }
        l << linea + QStringLiteral("</tr>");
    }
    l << QStringLiteral("</table>") << QStringLiteral("</body>") << QStringLiteral("</html>");
    return l;
}

namespace {

// The page's lines as the file holds them, each ended by CR LF.
QByteArray lineasDePagina(const QStringList &lineas)
{
    // toLatin1 cannot hold every character, so texts must arrive already escaped to ASCII, as both
    // page builders leave them. The last line is ended as well.
    QByteArray datos;
    for (const QString &linea : lineas)
        datos += linea.toLatin1() + "\r\n";
    return datos;
}

} // namespace

bool EscribeHtml(
    const QString &ruta, const ListaHtml &lista, const QString &titulo, QString *error)
{
    return tarvisol::sistema::GrabaArchivoEntero(
        ruta, lineasDePagina(PaginaHtml(lista, titulo)), error);
}

QStringList PaginaGrilla(const Grilla &grilla, const QString &titulo, const QString &empresa,
    const QString &carpetaPrograma, const QColor &resaltado)
{
    const QString q = QStringLiteral("\"");
    QString carpeta = QDir::toNativeSeparators(carpetaPrograma);
    // Trailing separators go so that the one added before the image name is not doubled. The size
    // test keeps a lone root separator.
    while (carpeta.size() > 1 && carpeta.endsWith(QDir::separator()))
        carpeta.chop(1);
    QList<int> columnas;
    for (int c = 0; c < grilla.titulos.size(); ++c) {
        // 3 pixels are 45 twips and drop out, 4 pixels are 60 and stay; a missing width counts as
        // 0. From here on columnas holds grid indexes, which need not match positions on the page.
        if (grilla.anchos.value(c) > 50)
            columnas << c;
    }
    QStringList l;
    l << QStringLiteral("<html>") << QString() << QStringLiteral("</head>") << QString();
    l << QStringLiteral("<body background=") + q
            + tarvisol::ClsUtilidades::EscapaHtml(carpeta + QDir::separator() + QStringLiteral("stone.jpg")) + q
            + QStringLiteral(" text=") + q + QStringLiteral("navy") + q + QStringLiteral(">");
    l << QStringLiteral("<br>");
    l << QStringLiteral("<H5 ALIGN = CENTER>") + tarvisol::ClsUtilidades::EscapaHtml(empresa.trimmed())
            + QStringLiteral("</H5>");
    // Upper case comes before escaping; the other way round it would also change the names of the
    // character entities.
    l << QStringLiteral("<CENTER><U><FONT SIZE=20 COLOR=PURPLE> ")
            + tarvisol::ClsUtilidades::EscapaHtml((titulo.isEmpty() ? QStringLiteral("Detalle Remitos") : titulo).toUpper())
            + QStringLiteral("</FONT></U></CENTER>");
    l << QStringLiteral("<HR>") << QStringLiteral("<br>") << QStringLiteral("<br>");
    l << QStringLiteral("<TABLE Border=2>") << QStringLiteral("<TR>");
    for (int c : columnas) {
        const QString t = tarvisol::ClsUtilidades::EscapaHtml(grilla.titulos.at(c).trimmed());
        // The wide padding belongs to the first shown column, which is not grid column 0 when that
        // one is too narrow to show.
        l << QStringLiteral("<TH>")
                + (c == columnas.value(0) ? t + EspaciosHtml(70)
                                          : EspaciosHtml(4) + t + EspaciosHtml(4));
    }
    auto resaltada = [&](int fila, int columna) {
        // Both colours must be valid, since an invalid QColor reads as black through rgb() and
        // would match a real black. Transparency plays no part in the comparison.
        const QColor fondo = grilla.estilos.value(fila).value(columna).fondo;
        return fondo.isValid() && resaltado.isValid() && fondo.rgb() == resaltado.rgb();
    };
    const QString amarillo = QStringLiteral("bgcolor = ") + q + QStringLiteral("yellow") + q;
    for (int r = 0; r < grilla.filas.size(); ++r) {
        const QStringList &fila = grilla.filas.at(r);
        // A row is highlighted by its first shown cell.
        QString linea = !columnas.isEmpty() && resaltada(r, columnas.first())
            ? QStringLiteral("<TR ") + amarillo + QStringLiteral("> ")
            : QStringLiteral("<TR> ");
        for (int k = 0; k < columnas.size(); ++k) {
            const int c = columnas.at(k);
            QString texto = fila.value(c);
            if (texto.trimmed().isEmpty())
                texto = QStringLiteral("&nbsp");
            else
                texto = tarvisol::ClsUtilidades::EscapaHtml(k == 0 ? texto.trimmed() : texto);
            // The last shown cell carries its own highlight, apart from the row's; the colours of
            // the cells in between have no effect on the page.
            const bool ultima = k == columnas.size() - 1;
            linea += ultima && resaltada(r, c)
                ? QStringLiteral("<TD bgcolor=") + q + QStringLiteral("yellow") + q
                    + QStringLiteral(">")
                : QStringLiteral("<TD>");
            linea += texto;
        }
        l << linea;
    }
    l << QStringLiteral("</TABLE>") << QStringLiteral("</BODY>") << QStringLiteral("</HTML>");
    return l;
}

bool GeneraHTML(const QString &archivo, const Grilla &grilla, const QString &titulo,
    QString *error)
{
    // The highlight colour is the tooltip background, so a cell painted in that colour in the grid
    // comes out yellow on the page.
    const QStringList lineas = PaginaGrilla(grilla, titulo, ModGlobal::Cfg2(QStringLiteral("NOMBRE")),
        ModGlobal::CarpetaPrograma, QToolTip::palette().color(QPalette::ToolTipBase));
    return tarvisol::sistema::GrabaArchivoEntero(archivo, lineasDePagina(lineas), error);
}

QString TituloOrdenes(const QString &opcion)
{
    // The ampersand that marks a menu shortcut is removed: "&Pendientes" gives "Ordenes de Trabajo
    // (Pendientes)".
    return QStringLiteral("Ordenes de Trabajo (") + QString(opcion).remove(QLatin1Char('&'))
        + QLatin1Char(')');
}

QString TituloSolicitudes(const QString &opcion)
{
    return QStringLiteral("Notas de Pedido(") + QString(opcion).remove(QLatin1Char('&'))
        + QLatin1Char(')');
}

QString NombreConExtension(const QString &nombre, const QString &extension)
{
    // An ending already present wins over the one asked for: "Lista.XLS" stays as it is even with
    // ".htm", while "lista" becomes "lista.htm".
    const QString cola = nombre.right(4).toLower();
    if (cola == QLatin1String(".htm") || cola == QLatin1String(".xls"))
        return nombre;
    return nombre + extension;
}

QString ExportarListView(const QTreeWidget *lista, bool vistaPrevia, bool soloTildados)
{
    Grilla g = DeListaParaLibro(lista, soloTildados);
    g.apaisado = vistaPrevia;
    g.vistaPrevia = vistaPrevia;
    // The list's first item goes on sheet row 3: row 2 stays empty.
    g.filasEnBlanco = 1;
    const QString ruta = EscribeLibroTemporal(QStringLiteral("LV"), g);
    // An empty path means there is no workbook to open; it still goes back to the caller as the
    // sign of failure.
    if (!ruta.isEmpty())
        AbreArchivoExportado(ruta);
    return ruta;
}

} // namespace ModExportarExcel
