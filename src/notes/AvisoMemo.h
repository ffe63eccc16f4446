#pragma once

#include <QDialog>
#include <QString>

#include <functional>

class QLabel;

namespace tarvisol::db {
class ClsBaseDatos;
}

namespace tarvisol::notas {

// Marks read, each at the moment it is reached, the memos (MV_AGENDAMEMO)
// whose ids the query `sql` gives in its column "id". Returns how many. A
// statement that fails goes to the error dialog: Retry runs it again, Ignore
// goes on with the next memo, any other answer leaves the rest unread.
int MarcaMemosLeidos(db::ClsBaseDatos &base, const QString &sql);

// "Aviso Memo": the small notice of unread memos. It plays the notice
// sound when it is first shown; "Ver" hides it and opens the memo reader on
// the same query, "Listo" marks the memos read and closes it, a click on
// its text starts the agenda program and closes it. The pictures rise a
// little under the pointer, the text underlines in blue.
class FrmAvisoMemo : public QDialog
{
    Q_OBJECT
public:
    // `base` is the session (ModGlobal::BaseDatos() when null).
    explicit FrmAvisoMemo(QWidget *parent = nullptr, db::ClsBaseDatos *base = nullptr);

    // The unread memos' query (columns id, De, Asunto), set by the opener.
    QString SQL;

    QLabel *lblAviso() const { return m_lblAviso; }
    QLabel *ImgVer() const { return m_imgVer; }
    QLabel *ImgListo() const { return m_imgListo; }
    QLabel *Image1() const { return m_image1; }

    void Ver();
    void Listo();
    void ClickAviso();
    // The pointer over a control of the notice (the background included).
    void Sobre(QLabel *control);

    // Opens the memo reader (by default a new FrmDetalleMemo, not modal);
    // starts a sibling program (by default ModGlobal::MenuExes).
    std::function<void(const QString &sql)> AbreLector;
    std::function<void(const QString &programa)> Ejecuta;

protected:
    void showEvent(QShowEvent *evento) override;
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    db::ClsBaseDatos &base() const;
    // Places a control by its top left corner in twips.
    static void ubica(QLabel *control, int izquierda, int arriba);

    QLabel *m_image1;
    QLabel *m_lblAviso;
    QLabel *m_imgVer;
    QLabel *m_imgListo;
    db::ClsBaseDatos *m_base;
    bool m_cargado = false;
};

} // namespace tarvisol::notas
