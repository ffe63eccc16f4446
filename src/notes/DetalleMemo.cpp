/*
 * Shows memos as small HTML pages written to a folder and opened in a text browser. The lines of a
 * page are built from the memos, written as Latin-1, and completed with closing tags only when the
 * viewer loads them. The links carry the action and the memo's id in their file name; Enlace
 * decodes them and either writes the detail page, stamps the memo as read and rebuilds the list,
 * or goes back to the list. The opener sets the query in SQL before the first show, which writes
 * the style sheet and the list. Read and write failures go to the error dialog, while a failed
 * stamp goes to the log only.
 */
#include "notes/DetalleMemo.h"

#include "platform/core/ClsUtilidades.h"
#include "platform/database/ClsBaseDatos.h"
#include "platform/database/DesenlaceGuardado.h"
#include "platform/database/EscriturasSueltas.h"
#include "platform/sistema/ArchivoEntero.h"
#include "platform/widgets/Avisos.h"
#include "session/FormatoRegional.h"
#include "session/ModGlobal.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QPixmap>
#include <QRegularExpression>
#include <QScreen>
#include <QVBoxLayout>

namespace tarvisol::notas {

namespace {

// QQ is two quote characters in a row and QM a single one. The META lines of the head use QQ, the
// LINK line QM.
const QString QQ = QStringLiteral("\"\"");
const QChar QM = QLatin1Char('"');

// Text that comes from data passes through here before it enters a page, so that a "<" in a
// subject is not read as a tag.
QString e(const QString &texto)
{
    return ClsUtilidades::EscapaHtml(texto);
}

// The three lines that open each block of a page.
QStringList aperturaBloque()
{
    // These lines leave the outer cell, the inner table and its first row open. PaginaParaVisor
    // recognises a new block by the beginning of the first one, so the two must be changed
    // together.
    return { QStringLiteral("<TABLE Border=0 CellPadding=3 CellSpacing=0 WIDTH=100%><TR "
                            "CLASS=TableTitulo><td ALIGN=left >"),
        QStringLiteral("<TABLE CLASS=TableDetalles WIDTH=100%>"), QStringLiteral("<TR> ") };
}

QString titulo(const char *texto)
{
    // The text goes in without escaping, so this takes fixed captions and not data.
    return QStringLiteral("<TD CLASS=TableCaption> ") + QLatin1String(texto)
        + QStringLiteral(" </TD>");
}

QString dato(const QString &texto)
{
    // PaginaParaVisor looks for this exact beginning to know where the row of values starts.
    return QStringLiteral("<TD CLASS=TableRow>") + e(texto) + QStringLiteral("</TD>");
}

// The viewer of the pages: the pictures the program folder lacks are drawn
// in their place, so that the links stay visible.
class ExploradorMemos : public QTextBrowser
{
public:
    using QTextBrowser::QTextBrowser;

protected:
    // Local pages are read from disk and completed for the viewer, so the file keeps the lines as
    // they were written. A page that cannot be opened falls back to the base class.
    QVariant loadResource(int tipo, const QUrl &nombre) override
    {
        if (tipo == QTextDocument::HtmlResource && nombre.isLocalFile()) {
            QFile f(nombre.toLocalFile());
            if (f.open(QIODevice::ReadOnly))
                return PaginaParaVisor(QString::fromLatin1(f.readAll()));
        }
        const QVariant r = QTextBrowser::loadResource(tipo, nombre);
        // A picture that was found is used as it is; the drawing below is only for those that were
        // not.
        if (tipo != QTextDocument::ImageResource || r.isValid())
            return r;
        const QString archivo = QFileInfo(nombre.path()).fileName();
        const bool ver = archivo.compare(QLatin1String("eye.ico"), Qt::CaseInsensitive) == 0;
        const bool tildar = archivo.compare(QLatin1String("todo.ico"), Qt::CaseInsensitive) == 0;
        // Only the two pictures that serve as links get a substitute. Any other missing picture,
        // such as the background, stays missing.
        if (!ver && !tildar)
            return r;
        // Draws on a transparent 24 by 24 square, an eye for "Ver" or a ticked box for "Tildar",
        // in the dark blue of the headings with a green tick.
        QPixmap p(24, 24);
        p.fill(Qt::transparent);
        QPainter pintor(&p);
        pintor.setRenderHint(QPainter::Antialiasing);
        pintor.setPen(QPen(QColor(0, 0, 102), 2));
        if (ver) {
            pintor.drawEllipse(QRectF(2, 7, 20, 10));
            pintor.setBrush(QColor(0, 0, 102));
            pintor.drawEllipse(QRectF(9, 9, 6, 6));
        } else {
            pintor.drawRect(QRectF(3, 3, 18, 18));
            pintor.setPen(QPen(QColor(0, 128, 0), 3));
            pintor.drawPolyline(QPolygonF({ QPointF(6, 12), QPointF(10, 17), QPointF(19, 6) }));
        }
        return p;
    }
};

} // namespace

// The style sheet is linked by its bare name, so it has to lie in the same folder as the pages.
// The background is named by its full path, made by joining `programa` and the file name directly,
// which needs `programa` to end in a separator.
QStringList CabeceraMemo(const PaginaMemo &p, const QString &fondo)
{
    return {
        QStringLiteral("<HTML>"),
        QStringLiteral("<HEAD>"),
        QStringLiteral("<META NAME=") + QQ + QStringLiteral("; GENERATOR; ") + QQ
            + QStringLiteral("; CONTENT = ") + QQ + e(p.producto) + QQ + QStringLiteral(" > "),
        QStringLiteral("<META HTTP-EQUIV=") + QQ + QStringLiteral("Content-Type") + QQ
            + QStringLiteral("; CONTENT = ") + QQ
            + QStringLiteral("; Text / html; Charset = iso - 8859 - 1; ") + QQ
            + QStringLiteral(" > "),
        QStringLiteral("<!-- Generado por Dorerurudidi DIZE - ")
            + p.hoy.toString(QStringLiteral("dd-MM-yyyy")) + QStringLiteral("-->"),
        QStringLiteral("<TITLE>MEMOS RECIBIDOS </TITLE>"),
        QStringLiteral("<LINK REL =") + QM + QStringLiteral("stylesheet") + QM
            + QStringLiteral(" TYPE=") + QM + QStringLiteral("text/css") + QM
            + QStringLiteral(" HREF=") + QM + QStringLiteral("StyleMemos.css") + QM
            + QStringLiteral(" TITLE=") + QM + QStringLiteral("Style") + QM + QLatin1Char('>'),
        QStringLiteral("</HEAD>"),
        QStringLiteral("<body link = white vlink = white background = '") + e(p.programa + fondo)
            + QStringLiteral("'>"),
    };
}

// Each memo gets a block of its own with captions and one row of values. Memo 17 yields the links
// DetalleMemosVer_17.htm and DetalleMemosTildar_17.htm?17; no files of those names are written, as
// LeeEnlaceMemo reads the action and the id out of them.
QStringList PaginaListaMemos(const PaginaMemo &p, const QList<MemoLista> &memos)
{
    QStringList l = CabeceraMemo(p, QStringLiteral("memosFondo.jpg"));
    for (const MemoLista &m : memos) {
        const QString id = e(m.id.trimmed());
        l << aperturaBloque() << titulo("Ver") << titulo("Tildar") << titulo("De")
          << titulo("Asunto") << QStringLiteral("</TR>")
          << QStringLiteral("<TD CLASS=TableRow><A HREF =DetalleMemosVer_") + id
                + QStringLiteral(".htm><img src='") + e(p.programa + QStringLiteral("eye.ico"))
                + QStringLiteral("'></A></TD>")
          << QStringLiteral("<TD CLASS=TableRow><A HREF =DetalleMemosTildar_") + id
                + QStringLiteral(".htm?") + id + QStringLiteral(">&nbsp&nbsp&nbsp<img src='")
                + e(p.programa + QStringLiteral("todo.ico")) + QStringLiteral("'></A></TD>")
          << dato(m.de.trimmed()) << dato(m.asunto);
    }
    l << QStringLiteral("</body></html>");
    return l;
}

// Writes three blocks per memo: its data, its message and the link back to the list. With no memos
// the page is only the head and the closing line, without that link.
QStringList PaginaDetalleMemo(const PaginaMemo &p, const QList<MemoDetalle> &memos)
{
    QStringList l = CabeceraMemo(p, QStringLiteral("MemosFondo.jpg"));
    for (const MemoDetalle &m : memos) {
        l << aperturaBloque() << titulo("Fecha") << titulo("De") << titulo("Asunto")
          << QStringLiteral("</TR>") << dato(m.fecha.trimmed()) << dato(m.de.trimmed())
          << dato(m.asunto);
        l << aperturaBloque() << titulo("Mensaje") << QStringLiteral("</TR>")
          << dato(m.mensaje.trimmed());
        l << aperturaBloque()
          << QStringLiteral("<TD CLASS=TableCaption><A HREF =DetalleMemo.HTM> Volver </A></TD>")
          << QStringLiteral("</TR>");
    }
    l << QStringLiteral("</body></html>");
    return l;
}

// The pages built here use the classes TableTitulo, TableDetalles, TableCaption and TableRow;
// renaming one means changing the page builders too.
QStringList HojaEstiloMemos()
{
    return {
        QStringLiteral("/* Dorerurudidi DIZE style sheet */"),
        QStringLiteral("/* Define colores, fuentes y atributos de estilo  */"),
        QStringLiteral("/* Background de página */"),
        QStringLiteral("body { background-color: white }"),
        QStringLiteral("/* Colores de los enlaces */"),
        QStringLiteral("A:active { COLOR: white; text-decoration: none}"),
        QStringLiteral("A:link { COLOR: white; text-decoration: none }"),
        QStringLiteral("A:visited { COLOR: white; text-decoration: none }"),
        QStringLiteral("A {COLOR: white; text-decoration: none }"),
        QStringLiteral("/* Colores generales */"),
        QStringLiteral(".Header { background: #EEEEEE; font-size: 17; FONT-WEIGHT: bolder; "
                       "color: black;}"),
        QStringLiteral(".SubroutineHeader { COLOR: white; FONT-SIZE: 15; FONT-WEIGHT: bolder; "
                       "Text-Decoration: Underline;}"),
        QStringLiteral("/* Colores de tabla */"),
        QStringLiteral(".TableTitulo{ background: #000066; font-size: 11; FONT-FAMILY: Verdana; "
                       "Text-Decoration: Bold; color: #FFFFFF; }"),
        QStringLiteral(".TableCaption { background: #000066; font-size: 10; FONT-FAMILY: Verdana; "
                       "color: #FFFFFF;}"),
        QStringLiteral(".TableSubcaption { background: #EEEEEE; font-size: 12; FONT-WEIGHT: "
                       "bolder; color: #AA00AA;}"),
        QStringLiteral(".TableDetalles{ Border=0 CellPadding=3 CellSpacing=1;}"),
        QStringLiteral(".TableRow{ background: white; font-size: 10; FONT-FAMILY: Verdana; "
                       "font-color: black;}"),
        QStringLiteral(".TableRowAbierto{  font-size: 10; FONT-FAMILY: Verdana; font-color: black;}"),
        QStringLiteral(".TableRowColor { background: #FFFFFF; }"),
        QStringLiteral(".RowHeader { background: #EEEEFF;}"),
        QStringLiteral(".TableCABDetalle{ font-size: 10; FONT-FAMILY: verdana; font-color: black; "
                       "Text-Decoration: Bold;}"),
        QStringLiteral(".TableRowDetalle{ font-size: 10; FONT-FAMILY: verdana; font-color: black; "
                       "Text-Decoration: Italic;}"),
        QStringLiteral(".TableCabeceraCaption{ font-size: 11; FONT-FAMILY: arial; font-color: "
                       "black; Text-Decoration: Bold;}"),
        QStringLiteral(".TableCabeceraValor{ font-size: 10; FONT-FAMILY: arial; font-color: black; "
                       "Text-Decoration: Bold;}"),
        QStringLiteral(".TableCABpIE{ font-size: 10; FONT-FAMILY: verdana; font-color: black; "
                       "Text-Decoration: Bold;}"),
        QStringLiteral("/* Barra de navegación */"),
        QStringLiteral(".BotonEnabled {background-color:#EEEEFF; color:#0000FF;}"),
        QStringLiteral(".BotonDisabled {background-color:#CCCCFF; color:#000000;}"),
    };
}

// Walks the page line by line and adds the tags the builders leave out. In a list block the
// caption row ends with "</TR>", so the first value cell after it gets a "<TR>" and the cells that
// follow join the same row. The next block, or "</body>", closes that row and the tables. The
// block with the link back has no value cells, so it gets only the table closings.
QString PaginaParaVisor(const QString &html)
{
    const QString cierre = QStringLiteral("</TABLE></td></TR></TABLE>");
    QStringList salida;
    bool enBloque = false;
    bool filaPendiente = false;
    bool enFila = false;
    // Does nothing when no block is open, so the first block of a page can call it too. It resets
    // the three flags together, so no row state leaks into the next block.
    const auto cierraBloque = [&] {
        if (enFila)
            salida << QStringLiteral("</TR>");
        if (enBloque)
            salida << cierre;
        enBloque = enFila = filaPendiente = false;
    };
    // The split relies on the "\r\n" that EscribePaginaMemo puts after each line; with another
    // ending the whole page would be one line and no block would be found.
    for (const QString &linea : html.split(QStringLiteral("\r\n"))) {
        if (linea.startsWith(QLatin1String("<TABLE Border=0"))) {
            cierraBloque();
            enBloque = true;
        } else if (linea.startsWith(QLatin1String("</body>"))) {
            cierraBloque();
        } else if (linea.startsWith(QLatin1String("<TD CLASS=TableRow>")) && filaPendiente) {
            salida << QStringLiteral("<TR>");
            filaPendiente = false;
            enFila = true;
        }
        salida << linea;
        // Checked after the line has been passed on, so that the new row opens below this one and
        // not before it.
        if (linea == QLatin1String("</TR>"))
            filaPendiente = true;
    }
    return salida.join(QStringLiteral("\r\n"));
}

// The bytes are Latin-1, as the head of the page declares and as ExploradorMemos reads them back;
// the encoding has to change in all of these places or in none.
bool EscribePaginaMemo(const QString &ruta, const QStringList &lineas, QString *motivo)
{
    QByteArray datos;
    for (const QString &l : lineas)
        datos += l.toLatin1() + "\r\n";
    return sistema::GrabaArchivoEntero(ruta, datos, motivo);
}

namespace {

// A page that cannot be written goes to the error dialog (`rutina` names
// the routine, none for the memo's page): Retry writes it again. The answer
// that left the loop; 0 when the page was written.
int escribePagina(const QString &ruta, const QStringList &lineas, const QString &rutina)
{
    // Each attempt starts with a fresh `motivo`, so the dialog shows the reason of the latest
    // failure. Callers compare the answer with vbAbort or ignore it.
    for (;;) {
        QString motivo;
        if (EscribePaginaMemo(ruta, lineas, &motivo))
            return 0;
        const int r = ModGlobal::MuestraError({ 75, motivo, rutina }, 18, rutina);
        if (r != vb::vbRetry)
            return r;
    }
}

} // namespace

// Decides from the file name alone, in any case, what a link asks for. A name of neither form,
// such as DETALLEMEMOSVER.HTM without an id, leaves the result as constructed.
EnlaceMemo LeeEnlaceMemo(const QString &direccion)
{
    // The file name alone: the folder of the pages may hold "_" too.
    QString nombre = direccion;
    // The later of the two kinds of slash ends the folder part. Without any slash the position is
    // -1, and mid(0) keeps the whole name.
    const int barra = qMax(nombre.lastIndexOf(QLatin1Char('/')), nombre.lastIndexOf(QLatin1Char('\\')));
    nombre = nombre.mid(barra + 1);
    // The id runs from the "_" up to the first "." or "?", so 17 is taken from
    // DetalleMemosTildar_17.htm. The id may be empty or not a number; the callers check it.
    static const QRegularExpression memo(
        QStringLiteral("^DETALLEMEMOS(VER|TILDAR)_([^.?]*)\\.htm"),
        QRegularExpression::CaseInsensitiveOption);
    EnlaceMemo r;
    const auto m = memo.match(nombre);
    if (m.hasMatch()) {
        r.tipo = m.captured(1).compare(QLatin1String("VER"), Qt::CaseInsensitive) == 0
            ? EnlaceMemo::Ver
            : EnlaceMemo::Tildar;
        // Compared as a whole name, unlike the pattern above, so the link DetalleMemo.HTM fits but
        // a longer name beginning the same way does not.
        r.id = m.captured(2);
    } else if (nombre.compare(QLatin1String("DetalleMemo.htm"), Qt::CaseInsensitive) == 0) {
        r.tipo = EnlaceMemo::Lista;
    }
    return r;
}

FrmDetalleMemo::FrmDetalleMemo(QWidget *parent, db::ClsBaseDatos *base)
    : QDialog(parent)
    , m_wbExplorer(new ExploradorMemos(this))
    , m_base(base)
{
    setWindowTitle(QStringLiteral("Mensajes Recibidos"));
    m_wbExplorer->setObjectName(QStringLiteral("wbExplorer"));
    // Only the pages' own links are followed, by the window itself.
    m_wbExplorer->setOpenLinks(false);
    m_wbExplorer->setOpenExternalLinks(false);
    // The data cells in black: the viewer, unlike the pages' browser, lets
    // the heading's white reach the tables inside it.
    m_wbExplorer->document()->setDefaultStyleSheet(
        QStringLiteral(".TableRow { color: black; }"));
    auto *capa = new QVBoxLayout(this);
    capa->setContentsMargins(0, 0, 0, 0);
    capa->addWidget(m_wbExplorer);
    resize(556, 257);
    // AgregaBarra gives the folder the closing separator that the builders count on. The date is
    // taken once, so a window kept open past midnight goes on writing the day it was created.
    Pagina = { ClsUtilidades::AgregaBarra(QCoreApplication::applicationDirPath()),
        QCoreApplication::applicationName(), QDate::currentDate() };
    connect(m_wbExplorer, &QTextBrowser::anchorClicked, this, &FrmDetalleMemo::Enlace);
}

db::ClsBaseDatos &FrmDetalleMemo::base() const
{
    return m_base ? *m_base : ModGlobal::BaseDatos();
}

// The path depends on Carpeta, so aseguraCarpeta has to run before this is used; the methods that
// write pages call it first.
QString FrmDetalleMemo::PaginaLista() const
{
    return QDir(Carpeta).filePath(QStringLiteral("DetalleMemo.htm"));
}

// A single file serves all the memos: each detail page overwrites the one before.
QString FrmDetalleMemo::PaginaDetalle() const
{
    return QDir(Carpeta).filePath(QStringLiteral("DETALLEMEMOSVER.HTM"));
}

// The loading is done on the first show only; showing the window again after a hide displays the
// page it had. The flag is set before the work, so a second show event during it does not start it
// again.
void FrmDetalleMemo::showEvent(QShowEvent *evento)
{
    if (!m_cargado) {
        m_cargado = true;
        // Centres the window on the part of the screen that panels leave free.
        if (const QScreen *pantalla = screen())
            move(pantalla->availableGeometry().center() - rect().center());
        // The opening shows the window even when the list finds no memo.
        m_abriendo = true;
        Mostrar();
        m_abriendo = false;
    }
    QDialog::showEvent(evento);
}

void FrmDetalleMemo::aseguraCarpeta()
{
    // A folder set beforehand is kept; only an empty one is replaced by the temporary folder.
    if (Carpeta.isEmpty())
        Carpeta = ClsInfoSistema::CarpetaTemporalPrivada();
}

// The order matters: the viewer loads the list as soon as it navigates, and the list refers to the
// style sheet, so both files must be on disk by then.
void FrmDetalleMemo::Mostrar()
{
    GrabarHojaEstilo();
    Generar();
    Navegar(PaginaLista());
}

void FrmDetalleMemo::GrabarHojaEstilo()
{
    aseguraCarpeta();
    // The answer is not looked at: if the sheet is given up, the pages are still written and
    // shown.
    escribePagina(QDir(Carpeta).filePath(QStringLiteral("StyleMemos.css")), HojaEstiloMemos(),
        QStringLiteral("GrabarHojaEstilo"));
}

// Runs the opener's query again each time, so the list follows the database as memos are stamped.
// The page is written before the window may hide.
void FrmDetalleMemo::Generar()
{
    aseguraCarpeta();
    QList<MemoLista> memos;
    for (;;) {
        db::ClsBaseDatos &s = base();
        // Cleared before each attempt, so the description shown below belongs to this query and
        // not to an earlier one.
        s.Errors().Clear();
        db::Recordset rs = s.AbrirRecordset(SQL);
        if (rs.Abierto()) {
            // Rows are added only after the query has opened, and the loop ends right after them,
            // so a retry cannot list a memo twice.
            for (; !rs.Eof(); rs.MoveNext())
                memos.append({ rs.Texto(QStringLiteral("id")), rs.Texto(QStringLiteral("De")),
                    rs.Texto(QStringLiteral("Asunto")) });
            break;
        }
        const int r = ModGlobal::MuestraError(
            { 1, s.Errors().PrimeraDescripcion(QStringLiteral("Error desconocido")),
                QStringLiteral("Generar") },
            18, QStringLiteral("Generar"));
        // Abort leaves the list page as it was; Ignore writes it without memos.
        if (r == vb::vbAbort)
            return;
        if (r != vb::vbRetry)
            break;
    }
    // Abort leaves the page as it was and the window as it is.
    if (escribePagina(PaginaLista(), PaginaListaMemos(Pagina, memos), QStringLiteral("Generar"))
        == vb::vbAbort)
        return;
    // An empty list outside the opening hides the window, as when the last memo has just been
    // ticked. A failed read that was answered with Ignore counts as empty too.
    if (memos.isEmpty() && !m_abriendo)
        hide();
}

// A blank id returns with the earlier detail page left on disk. An id that is not a number skips
// the query and writes a page without a memo, so the caller still has something to show.
void FrmDetalleMemo::GenerarDetalle(const QString &id)
{
    bool esNumero = false;
    const qlonglong numero = id.trimmed().toLongLong(&esNumero);
    if (id.trimmed().isEmpty())
        return;
    aseguraCarpeta();
    QList<MemoDetalle> memos;
    while (esNumero) {
        db::ClsBaseDatos &s = base();
        s.Errors().Clear();
        // The id goes bound as a number, which is why its text was converted first.
        db::Recordset rs = s.AbrirRecordset(
            QStringLiteral("SELECT * FROM MV_AGENDAMEMO WHERE ID = ?"), { numero });
        if (rs.Abierto()) {
            for (; !rs.Eof(); rs.MoveNext())
                memos.append({ ModGlobal::TextoFechaGeneral(rs.Fecha(QStringLiteral("Fecha"))),
                    rs.Texto(QStringLiteral("De")), rs.Texto(QStringLiteral("Asunto")),
                    rs.Texto(QStringLiteral("Mensaje")) });
            break;
        }
        // A memo that cannot be read: Retry reads it again; otherwise its
        // page holds the head only.
        if (ModGlobal::MuestraError(
                { 1, s.Errors().PrimeraDescripcion(QStringLiteral("Error desconocido")),
                    QString() })
            != vb::vbRetry)
            break;
    }
    // The answer to a failed write is dropped; Enlace navigates to the file in either case.
    escribePagina(PaginaDetalle(), PaginaDetalleMemo(Pagina, memos), QString());
}

// The list and the detail keep their file names while their content changes, so the same address
// is often set again after a rewrite. Passing through an empty address makes the second call a
// real change of source.
void FrmDetalleMemo::Navegar(const QString &ruta)
{
    // A page read anew, not from the viewer's memory of it.
    m_wbExplorer->clearHistory();
    m_wbExplorer->setSource(QUrl());
    m_wbExplorer->setSource(QUrl::fromLocalFile(ruta));
}

void FrmDetalleMemo::Enlace(const QUrl &direccion)
{
    // The query part is cut off first: DetalleMemosTildar_17.htm?17 arrives as
    // DetalleMemosTildar_17.htm, and the id is taken from the name.
    const EnlaceMemo enlace = LeeEnlaceMemo(direccion.toString(QUrl::RemoveQuery));
    switch (enlace.tipo) {
    case EnlaceMemo::Ver:
        GenerarDetalle(enlace.id);
        Navegar(PaginaDetalle());
        break;
    // Stamps the memo with the current date and time, then rebuilds and shows the list whether or
    // not the stamp succeeded. An id that is not a number skips the update but still refreshes the
    // list.
    case EnlaceMemo::Tildar: {
        bool esNumero = false;
        const qlonglong numero = enlace.id.toLongLong(&esNumero);
        // A memo that cannot be stamped stays unread and is listed again; no
        // one is asked, the error log keeps why.
        if (esNumero
            && !db::EjecutarEnTransaccion(base(),
                QStringLiteral("UPDATE MV_AGENDAMEMO SET FECHALEIDO = ? WHERE ID = ?"),
                { QDateTime::currentDateTime(), numero })) {
            // One whose outcome is unknown is named for the words that tell
            // later what became of it.
            const bool incierto
                = db::NombraGuardadoPendiente(base(),
                      QStringLiteral("la marca de leído del memo ") + QString::number(numero))
                || db::DesenlaceUltimoGuardado(base()) == db::DesenlaceGuardado::Incierto;
            // The description is read from the session's errors, so this has to come before they
            // are cleared below.
            ModGlobal::AnotaLog(QStringLiteral("Tildar"),
                (incierto ? QStringLiteral("No se sabe si se marcó leído el memo ")
                          : QStringLiteral("No se pudo marcar leído el memo "))
                    + enlace.id + QStringLiteral(": ") + base().Errors().PrimeraDescripcion());
        }
        base().Errors().Clear();
        Generar();
        Navegar(PaginaLista());
        break;
    }
    // Shows the list as last written, without asking the database again.
    case EnlaceMemo::Lista:
        Navegar(PaginaLista());
        break;
    // Any other link is ignored and the current page stays.
    case EnlaceMemo::Otro:
        break;
    }
}

} // namespace tarvisol::notas
