#include "shared/Controles.h"

#include "session/FormatoRegional.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimer>
#include <QValidator>
#include <QVariant>
#include <QWidget>

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

namespace tarvisol::controles {

bool EsArregloControles(const QWidget *w)
{
    return w && w->property("Index").isValid();
}

QString Nombre(const QWidget *w)
{
    if (!w)
        return {};
    const QString n = w->objectName();
    if (!EsArregloControles(w))
        return n;
    const int corte = n.lastIndexOf(QLatin1Char('_'));
    return corte > 0 ? n.left(corte) : n;
}

int Indice(const QWidget *w)
{
    return EsArregloControles(w) ? w->property("Index").toInt() : -1;
}

QString CampoDatos(const QWidget *w)
{
    return w ? w->property("DataField").toString() : QString();
}

QList<QWidget *> Arreglo(const QWidget *raiz, const QString &nombre)
{
    QList<QWidget *> r;
    if (!raiz)
        return r;
    // A window holds a thousand widgets and a property is looked up by its
    // name: the object's name is compared first, and each member's index is
    // read once rather than at every comparison of the sort.
    std::vector<std::pair<int, QWidget *>> miembros;
    const auto hijos = raiz->findChildren<QWidget *>();
    for (QWidget *w : hijos) {
        const QString n = w->objectName();
        const qsizetype corte = n.lastIndexOf(QLatin1Char('_'));
        const QStringView base = corte > 0 ? QStringView(n).left(corte) : QStringView(n);
        if (base.compare(nombre, Qt::CaseInsensitive) != 0)
            continue;
        const QVariant indice = w->property("Index");
        if (indice.isValid())
            miembros.emplace_back(indice.toInt(), w);
    }
    std::sort(miembros.begin(), miembros.end(),
        [](const auto &a, const auto &b) { return a.first < b.first; });
    r.reserve(qsizetype(miembros.size()));
    for (const auto &m : miembros)
        r.append(m.second);
    return r;
}

QString TextoDe(const QWidget *w)
{
    if (auto *c = qobject_cast<const QLineEdit *>(w))
        return c->text();
    if (auto *t = qobject_cast<const QPlainTextEdit *>(w))
        return t->toPlainText();
    return QString();
}

void PonTextoEn(QWidget *w, const QString &texto)
{
    if (auto *c = qobject_cast<QLineEdit *>(w))
        c->setText(texto);
    else if (auto *t = qobject_cast<QPlainTextEdit *>(w))
        t->setPlainText(texto);
}

void EnfocaSiguiente(QWidget *desde, bool sinListas)
{
    for (QWidget *w = desde->nextInFocusChain(); w && w != desde; w = w->nextInFocusChain()) {
        if ((w->focusPolicy() & Qt::TabFocus) && w->isVisibleTo(desde->window())
            && w->isEnabled() && !(sinListas && qobject_cast<QAbstractItemView *>(w))) {
            w->setFocus(Qt::TabFocusReason);
            return;
        }
    }
}

void SeleccionaAlEntrar(QLineEdit *caja, int largo)
{
    QPointer<QLineEdit> c(caja);
    QTimer::singleShot(0, caja, [c, largo] {
        if (!c || !c->hasFocus())
            return;
        if (largo > 0)
            c->setSelection(0, largo);
        else
            c->setCursorPosition(0);
    });
}

void LimitaLargo(QPlainTextEdit *caja, int largo)
{
    // Where the last change ended: the characters past the limit are taken
    // from the end of what it put in.
    auto fin = std::make_shared<int>(0);
    QObject::connect(caja->document(), &QTextDocument::contentsChange, caja,
        [fin](int posicion, int, int agregados) { *fin = posicion + agregados; });
    QObject::connect(caja, &QPlainTextEdit::textChanged, caja, [caja, largo, fin] {
        const int total = int(caja->toPlainText().size());
        const int sobra = total - largo;
        if (sobra <= 0)
            return;
        const int hasta = std::clamp(*fin, sobra, total);
        QTextCursor corte(caja->document());
        corte.setPosition(hasta - sobra);
        corte.setPosition(hasta, QTextCursor::KeepAnchor);
        corte.removeSelectedText();
        QTextCursor cursor = caja->textCursor();
        cursor.setPosition(hasta - sobra);
        caja->setTextCursor(cursor);
    });
}

namespace {

// What follows the part of a date that fitted its box: no reader takes a
// text with it for a date.
const QChar MarcaCorte(0x2026);

// The length of a date box, worked out as it is typed in, under the
// settings in force then. A text that would not fit is kept cut with the
// mark after it, never cut into another date ("31. 12. 20" of "31. 12.
// 2029." is 2020): the box's own check refuses it in Spanish.
class ValidadorCajaFecha : public QValidator
{
public:
    using QValidator::QValidator;

    int minimo = 0; // a longer text the program put in the box

    State validate(QString &texto, int &posicion) const override
    {
        const int largo = qMax(ModGlobal::LargoCajaFecha(), minimo);
        if (texto.size() <= largo)
            return Acceptable;
        texto = texto.left(largo) + MarcaCorte;
        posicion = qMin(posicion, int(texto.size()));
        return Acceptable;
    }
};

} // namespace

void PreparaCajaFecha(QLineEdit *caja, int largoPropio)
{
    if (!caja)
        return;
    // One for the box's life, also for a box that takes a date in some
    // columns of a grid and other texts in others.
    ValidadorCajaFecha *v = nullptr;
    for (QValidator *hijo : caja->findChildren<QValidator *>(Qt::FindDirectChildrenOnly))
        if (auto *propio = dynamic_cast<ValidadorCajaFecha *>(hijo))
            v = propio;
    if (!v)
        v = new ValidadorCajaFecha(caja);
    v->minimo = largoPropio;
    // The validator holds the box to its length; the box's own limit would
    // cut a pasted text without a word. Set only when it differs: setting
    // it sets the text again, which puts the caret at its end (a box
    // prepared again as it is typed in).
    if (caja->maxLength() != 32767)
        caja->setMaxLength(32767);
    if (caja->validator() != v)
        caja->setValidator(v);
}

bool EsCajaFecha(const QLineEdit *caja)
{
    return caja && dynamic_cast<const ValidadorCajaFecha *>(caja->validator());
}

void ListaSinCompletar(QComboBox *lista)
{
    lista->setInsertPolicy(QComboBox::NoInsert);
    lista->setCompleter(nullptr);
}

} // namespace tarvisol::controles
