#pragma once

#include <QDate>
#include <QDialog>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTextBrowser>

namespace tarvisol::db {
class ClsBaseDatos;
}

namespace tarvisol::notas {

// The pages of the memo reader. Every value of a memo is escaped for HTML.
// `programa` is the program folder (with its trailing separator), where the
// pages' pictures are read from; `producto` the program's name; `hoy` the
// date the pages are made.
struct PaginaMemo
{
    QString programa;
    QString producto;
    QDate hoy;
};

// The nine lines that open both pages; `fondo` is the background picture.
QStringList CabeceraMemo(const PaginaMemo &p, const QString &fondo);

// One memo of the list: its id, sender and subject.
struct MemoLista
{
    QString id;
    QString de;
    QString asunto;
};
QStringList PaginaListaMemos(const PaginaMemo &p, const QList<MemoLista> &memos);

// One memo in full.
struct MemoDetalle
{
    QString fecha;
    QString de;
    QString asunto;
    QString mensaje;
};
QStringList PaginaDetalleMemo(const PaginaMemo &p, const QList<MemoDetalle> &memos);

// The style sheet both pages link to.
QStringList HojaEstiloMemos();

// A page as the viewer is given it: each block's two tables closed before
// the next and its data cells in a row of their own, so that the blocks
// show one under the other, as in the browser the pages were made for.
QString PaginaParaVisor(const QString &html);

// Writes the lines, each followed by CR LF, in Latin-1, replacing the file
// whole or not at all; why not, in `motivo`.
bool EscribePaginaMemo(const QString &ruta, const QStringList &lineas, QString *motivo = nullptr);

// What a link of the pages asks for: a memo's page ("DetalleMemosVer_<id>")
// or marking it read ("DetalleMemosTildar_<id>"), the list page
// ("DetalleMemo.htm"); compared without regard to case, by the link's file
// name alone.
struct EnlaceMemo
{
    enum Tipo { Otro, Ver, Tildar, Lista } tipo = Otro;
    QString id;
};
EnlaceMemo LeeEnlaceMemo(const QString &direccion);

// "Mensajes Recibidos": the memos of the query `SQL` (columns id, De,
// Asunto) as an HTML page with, for each, "Ver" (its page, with "Volver" to
// the list) and "Tildar" (marks it read and lists again). The pages are
// written into the user's private temporary folder; the viewer runs no
// script and follows only its own links. Hidden when no memo is left (an
// opening that finds none still shows the page).
class FrmDetalleMemo : public QDialog
{
    Q_OBJECT
public:
    // `base` is the session (ModGlobal::BaseDatos() when null).
    explicit FrmDetalleMemo(QWidget *parent = nullptr, db::ClsBaseDatos *base = nullptr);

    QString SQL;
    // The program folder, name and date the pages are made with (this
    // program's, today, unless set).
    PaginaMemo Pagina;
    // The folder the pages are written into; empty: the user's private
    // temporary folder, chosen when the window is first shown.
    QString Carpeta;

    // Writes the style sheet and the list, and shows the list.
    void Mostrar();
    void GrabarHojaEstilo();
    void Generar();
    void GenerarDetalle(const QString &id);
    void Navegar(const QString &ruta);
    // A link of the pages followed.
    void Enlace(const QUrl &direccion);

    QString PaginaLista() const;
    QString PaginaDetalle() const;
    QTextBrowser *Explorador() const { return m_wbExplorer; }

protected:
    void showEvent(QShowEvent *evento) override;

private:
    db::ClsBaseDatos &base() const;
    void aseguraCarpeta();

    QTextBrowser *m_wbExplorer;
    db::ClsBaseDatos *m_base;
    bool m_cargado = false;
    bool m_abriendo = false;
};

} // namespace tarvisol::notas
