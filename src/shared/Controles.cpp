#include "shared/Controles.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVariant>
#include <QWidget>

#include <algorithm>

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
    const auto hijos = raiz->findChildren<QWidget *>();
    for (QWidget *w : hijos)
        if (EsArregloControles(w) && Nombre(w).compare(nombre, Qt::CaseInsensitive) == 0)
            r.append(w);
    std::sort(r.begin(), r.end(),
        [](const QWidget *a, const QWidget *b) { return Indice(a) < Indice(b); });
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

void EnfocaSiguiente(QWidget *desde)
{
    for (QWidget *w = desde->nextInFocusChain(); w && w != desde; w = w->nextInFocusChain()) {
        if ((w->focusPolicy() & Qt::TabFocus) && w->isVisibleTo(desde->window())
            && w->isEnabled()) {
            w->setFocus(Qt::TabFocusReason);
            return;
        }
    }
}

} // namespace tarvisol::controles
