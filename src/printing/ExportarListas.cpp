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
    // A hidden column (the amounts of a user who may not see them) never
    // leaves the program.
    QList<int> columnas;
    for (int c = 0; c < lista->columnCount(); ++c) {
        if (!lista->isColumnHidden(c) && lista->columnWidth(c) > 0)
            columnas << c;
    }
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

QStringList PaginaHtml(const ListaHtml &lista, const QString &titulo, const QString &carpetaPrograma)
{
    const QString q = QStringLiteral("\"");
    const QString p = EspaciosHtml(8);
    QStringList l;
    l << QStringLiteral("<html>") << QString() << QStringLiteral("</head>") << QString();
    l << QStringLiteral("<body background=") + q
            + escapa(QDir(carpetaPrograma).filePath(QStringLiteral("stone.jpg"))) + q
            + QStringLiteral(" text=") + q + QStringLiteral("navy") + q + QLatin1Char('>');
    l << QStringLiteral("<br>") << QStringLiteral("<H1 ALIGN = CENTER>") + escapa(titulo)
            + QStringLiteral("</H1>");
    l << QStringLiteral("<HR>") << QStringLiteral("<br>") << QStringLiteral("<br>");
    l << QStringLiteral("<TABLE Border=2 ALIGN = CENTER>") << QStringLiteral("<TR>");
    for (const QString &t : lista.titulos) {
        l << QStringLiteral("<TH bgcolor = ") + q + QStringLiteral("yellow") + q
                + QLatin1Char('>') + p + escapa(t.trimmed()) + p;
    }
    for (const QStringList &fila : lista.filas) {
        QString linea = QStringLiteral("<TR> ");
        for (int c = 0; c < lista.titulos.size(); ++c) {
            const QString celda = fila.value(c).trimmed();
            linea += QStringLiteral("<TD>")
                + (celda.isEmpty() ? QStringLiteral("&nbsp") : escapa(celda));
        }
        l << linea;
    }
    l << QStringLiteral("</TABLE>") << QStringLiteral("</BODY>") << QStringLiteral("</HTML>");
    return l;
}

bool EscribeHtml(const QString &ruta, const ListaHtml &lista, const QString &titulo,
    const QString &carpetaPrograma, QString *error)
{
    QSaveFile archivo(ruta);
    if (!archivo.open(QIODevice::WriteOnly)) {
        if (error)
            *error = archivo.errorString();
        return false;
    }
    for (const QString &linea : PaginaHtml(lista, titulo, carpetaPrograma))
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
        tarvisol::ClsInfoSistema::AbreArchivo(QStringLiteral("open"), ruta);
    return ruta;
}

} // namespace ModExportarExcel
