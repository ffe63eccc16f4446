#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

class QLabel;
class QLineEdit;
class QWidget;

namespace tarvisol::db {
class ClsBaseDatos;
}

namespace tarvisol::mainwindow {

// The lookup (its tag) that F5 opens on a filter box of the work-order,
// request and task lists, by the box's bound field ("Clienteot",
// "MatriculaSOT", ...; any case); empty for a box without one.
QString TagFiltroLista(const QString &dataField);

// The filter boxes of the lists and the work-order list's status box, each
// with a lookup of its own (or none): F5 (or "Consultar") on a box fills that
// box and no other, except that a work-order plate also writes its account
// into the work-order list's client box. The status box shows its description beside
// it after a lookup and when it is left; Enter in it goes to `siguienteEstado`.
// The filter boxes behave as the task editor's entry boxes: cyan while they
// hold the caret, white once it leaves, and Enter moves to the next box.
class ConsultasFiltros : public QObject
{
    Q_OBJECT
public:
    // `cajas` are the filter boxes (their "DataField" names the lookup and
    // they take its "Tag", empty for a box without one); `estado` the status
    // box, `lblEstado` its label.
    // `base` is the session (ModGlobal::BaseDatos() when null).
    ConsultasFiltros(const QList<QLineEdit *> &cajas, QLineEdit *estado, QLabel *lblEstado,
        QWidget *siguienteEstado, db::ClsBaseDatos *base = nullptr, QObject *parent = nullptr);

    // Whether `w` is one of the boxes.
    bool EsFiltro(const QWidget *w) const;
    // The lookup of `foco` when it is one of the boxes (nothing for a box
    // without one); false (nothing done) when it is none of them.
    bool Consultar(QWidget *foco);
    // The status box's description from its code ("" when not found).
    void MuestraEstado();

    // Replaces the pick lists (tests): `tag` names the lookup, `valor` holds
    // the box's text and receives the choice; false when nothing was chosen.
    std::function<bool(const QString &tag, QString &valor)> Consulta;
    // Told when one of the boxes takes the focus (the window enables its
    // "Consultar" button).
    std::function<void(QLineEdit *)> AlEntrar;

protected:
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    bool consultaPorDefecto(const QString &tag, QString &valor) const;
    QLineEdit *caja(const char *dataField) const;
    db::ClsBaseDatos &base() const;

    QList<QLineEdit *> m_cajas;
    QPointer<QLineEdit> m_estado;
    QPointer<QLabel> m_lblEstado;
    QPointer<QWidget> m_siguienteEstado;
    db::ClsBaseDatos *m_base;
};

} // namespace tarvisol::mainwindow
