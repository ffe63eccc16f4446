#include "printing/ExportarListas.h"

#include "platform/core/ClsUtilidades.h"

#include <QDir>
#include <QHeaderView>
#include <QSaveFile>
#include <QTreeWidget>

#include <algorithm>

namespace ModExportarExcel {

namespace {

// The text made safe for HTML, all in ASCII.
QString escapa(const QString &texto)
{
    QString r;
    r.reserve(texto.size());
    for (const QChar c : texto) {
        switch (c.unicode()) {
        case '<':
            r += QLatin1String("&lt;");
            break;
        case '>':
            r += QLatin1String("&gt;");
            break;
        case '&':
            r += QLatin1String("&amp;");
            break;
        case '"':
            r += QLatin1String("&quot;");
            break;
        case '\'':
            r += QLatin1String("&#39;");
            break;
        default:
            if (c.unicode() < 128)
                r += c;
            else
                r += QStringLiteral("&#%1;").arg(c.unicode());
        }
    }
    return r;
}

} // namespace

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
    for (int i = 0; i < lista->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *item = lista->topLevelItem(i);
        QStringList fila;
        for (int c : columnas)
            fila << item->text(c);
        l.filas << fila;
    }
    return l;
}

Grilla DeListaParaLibro(const QTreeWidget *lista, bool soloTildados)
{
    Grilla g;
    if (!lista)
        return g;
    QList<int> columnas;
    for (int c = 0; c < lista->columnCount(); ++c)
        columnas << c;
    const QHeaderView *h = lista->header();
    std::sort(columnas.begin(), columnas.end(),
        [h](int a, int b) { return h->visualIndex(a) < h->visualIndex(b); });
    for (int c : columnas) {
        g.titulos << lista->headerItem()->text(c).trimmed();
        g.anchos << (lista->isColumnHidden(c) ? 0 : lista->columnWidth(c) * 15);
    }
    for (int i = 0; i < lista->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *item = lista->topLevelItem(i);
        if (soloTildados && item->checkState(0) != Qt::Checked)
            continue;
        QStringList fila;
        for (int c : columnas)
            fila << item->text(c);
        g.filas << fila;
    }
    g.tamanioLetra = lista->font().pointSizeF() > 0 ? lista->font().pointSizeF() : 8;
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
      << QStringLiteral("<title>") + escapa(titulo) + QStringLiteral("</title>")
      << QStringLiteral("</head>") << QStringLiteral("<body style=\"color: navy\">");
    l << QStringLiteral("<br />")
      << QStringLiteral("<h1 style=\"text-align: center\">") + escapa(titulo)
            + QStringLiteral("</h1>");
    l << QStringLiteral("<hr />") << QStringLiteral("<br />") << QStringLiteral("<br />");
    l << QStringLiteral("<table border=\"2\" style=\"margin: auto\">") << QStringLiteral("<tr>");
    for (const QString &t : lista.titulos) {
        l << QStringLiteral("<th style=\"background-color: yellow\">") + p + escapa(t.trimmed()) + p
                + QStringLiteral("</th>");
    }
    l << QStringLiteral("</tr>");
    for (const QStringList &fila : lista.filas) {
        QString linea = QStringLiteral("<tr>");
        for (int c = 0; c < lista.titulos.size(); ++c) {
            const QString celda = fila.value(c).trimmed();
            linea += QStringLiteral("<td>") + (celda.isEmpty() ? blanco : escapa(celda))
                + QStringLiteral("</td>");
        }
        l << linea + QStringLiteral("</tr>");
    }
    l << QStringLiteral("</table>") << QStringLiteral("</body>") << QStringLiteral("</html>");
    return l;
}

bool EscribeHtml(
    const QString &ruta, const ListaHtml &lista, const QString &titulo, QString *error)
{
    QSaveFile archivo(ruta);
    if (!archivo.open(QIODevice::WriteOnly)) {
        if (error)
            *error = archivo.errorString();
        return false;
    }
    for (const QString &linea : PaginaHtml(lista, titulo))
        archivo.write(linea.toLatin1() + "\r\n");
    if (!archivo.commit()) {
        if (error)
            *error = archivo.errorString();
        return false;
    }
    return true;
}

QString TituloOrdenes(const QString &opcion)
{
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
    const QString cola = nombre.right(4).toLower();
    if (cola == QLatin1String(".htm") || cola == QLatin1String(".xls"))
        return nombre;
    return nombre + extension;
}

QString ExportarListView(const QTreeWidget *lista, bool, bool soloTildados)
{
    const QString ruta
        = EscribeLibroTemporal(QStringLiteral("LV"), DeListaParaLibro(lista, soloTildados));
    if (!ruta.isEmpty())
        AbreArchivoExportado(ruta);
    return ruta;
}

} // namespace ModExportarExcel
