#include "shared/ConfigFormulario.h"

#include "shared/Controles.h"
#include "platform/core/ClsUtilidades.h"
#include "platform/database/ClsBaseDatos.h"
#include "session/ModGlobal.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QRadioButton>
#include <QTreeWidget>

#include <cmath>

namespace ModGlobal {

namespace {

namespace ctl = tarvisol::controles;
using tarvisol::db::ClsBaseDatos;

// Keys are cut at their width and kept without filling blanks, so that "="
// finds them on every engine (trailing blanks count there).
QString Clave(const QString &texto, int ancho)
{
    return tarvisol::ClsUtilidades::AlineaIzquierda(texto, ancho).trimmed();
}

struct Fila
{
    QString tipo;
    QString nombre;
    QString propiedad;
    QString campo;
    QString valor;
};

QString TipoControl(const QWidget *w)
{
    if (qobject_cast<const QLineEdit *>(w))
        return QStringLiteral("TextBox");
    if (qobject_cast<const QCheckBox *>(w))
        return QStringLiteral("CheckBox");
    if (qobject_cast<const QRadioButton *>(w))
        return QStringLiteral("OptionButton");
    if (qobject_cast<const QComboBox *>(w))
        return QStringLiteral("ComboBox");
    if (qobject_cast<const QTreeWidget *>(w))
        return QStringLiteral("ListView");
    return {};
}

// The second key of a control's single value.
QString CampoControl(const QWidget *w, const QString &tipo)
{
    if (tipo == QLatin1String("TextBox") || tipo == QLatin1String("ComboBox"))
        return ctl::CampoDatos(w);
    if (ctl::EsArregloControles(w))
        return QString::number(ctl::Indice(w));
    return tipo == QLatin1String("OptionButton") ? ctl::Nombre(w) : ctl::CampoDatos(w);
}

int ValorCasilla(const QCheckBox *c)
{
    switch (c->checkState()) {
    case Qt::Checked:
        return 1;
    case Qt::PartiallyChecked:
        return 2;
    default:
        return 0;
    }
}

// The first text-box of "Txtfields" holds the key of the record on show, never stored.
bool EsClaveExcluida(const QWidget *w)
{
    if (ctl::Nombre(w).compare(QLatin1String("Txtfields"), Qt::CaseInsensitive) != 0
        || ctl::Indice(w) != 0)
        return false;
    const QString campo = ctl::CampoDatos(w);
    return campo.compare(QLatin1String("Codigo"), Qt::CaseInsensitive) == 0
        || campo.compare(QLatin1String("Cuenta"), Qt::CaseInsensitive) == 0
        || campo.left(2).compare(QLatin1String("ID"), Qt::CaseInsensitive) == 0;
}

// The inner controls of a compound control (one marked "ControlCompuesto")
// belong to it, not to the window.
bool DentroDeCompuesto(const QWidget *w, const QWidget *formulario)
{
    for (const QWidget *p = w->parentWidget(); p && p != formulario; p = p->parentWidget())
        if (p->property("ControlCompuesto").toBool())
            return true;
    return false;
}

QList<QWidget *> Controles(QWidget *formulario)
{
    QList<QWidget *> r;
    const auto hijos = formulario->findChildren<QWidget *>();
    for (QWidget *w : hijos)
        if (!DentroDeCompuesto(w, formulario))
            r.append(w);
    return r;
}

QList<Fila> FilasControl(QWidget *w)
{
    const QString tipo = TipoControl(w);
    const QString nombre = ctl::Nombre(w);
    QList<Fila> filas;
    if (tipo.isEmpty() || nombre.isEmpty() || nombre.startsWith(QLatin1String("qt_")))
        return filas;
    const QString campo = CampoControl(w, tipo);
    if (auto *t = qobject_cast<QLineEdit *>(w)) {
        if (!EsClaveExcluida(w))
            filas.append({ tipo, nombre, QStringLiteral("Text"), campo, t->text() });
    } else if (auto *c = qobject_cast<QCheckBox *>(w)) {
        filas.append(
            { tipo, nombre, QStringLiteral("Value"), campo, QString::number(ValorCasilla(c)) });
    } else if (auto *o = qobject_cast<QRadioButton *>(w)) {
        filas.append({ tipo, nombre, QStringLiteral("Value"), campo,
            o->isChecked() ? QStringLiteral("True") : QStringLiteral("False") });
    } else if (auto *cb = qobject_cast<QComboBox *>(w)) {
        filas.append({ tipo, nombre, QStringLiteral("ListIndex"), campo,
            QString::number(cb->currentIndex()) });
    } else if (auto *l = qobject_cast<QTreeWidget *>(w)) {
        QTreeWidgetItem *h = l->headerItem();
        for (int i = 0; i < l->columnCount(); ++i)
            filas.append({ tipo, nombre, QStringLiteral("ColWidth"), h->text(i),
                QString::number(ctl::ATwips(l->columnWidth(i))) });
        for (int i = 0; i < l->columnCount(); ++i)
            filas.append({ tipo, nombre, QStringLiteral("ColPosition"), h->text(i),
                QString::number(l->header()->visualIndex(i) + 1) });
    }
    return filas;
}

QString ClaveUsuario(const QString &sufijo)
{
    return sufijo.contains(QLatin1Char('@')) ? QString() : UsuarioSesion;
}

bool BuscaFila(const QString &formulario, const QString &usuario, const QString &tipo,
    const QString &nombre, const QString &campo, const QString &propiedad, QString *valor,
    int anchoFormulario = 100)
{
    ClsBaseDatos &base = BaseDatos();
    tarvisol::db::Recordset rs = base.AbrirRecordset(
        QStringLiteral("SELECT VALOR FROM TA_CONFIG_FORM WHERE FORMULARIO = ? AND USUARIO = ? "
                       "AND TIPOOBJETO = ? AND NOMBRE = ? AND DATAFIELD = ? AND PROPIEDAD = ? "
                       "ORDER BY ID LIMIT 1"),
        { Clave(formulario, anchoFormulario), Clave(usuario, 50), Clave(tipo, 50),
            Clave(nombre, 50), Clave(campo, 50), Clave(propiedad, 50) });
    if (rs.Eof())
        return false;
    *valor = rs.Texto(QStringLiteral("VALOR"));
    return true;
}

void Aplica(QWidget *w, const QString &valor)
{
    const QString v = valor.trimmed();
    if (auto *t = qobject_cast<QLineEdit *>(w)) {
        t->setText(v);
    } else if (auto *c = qobject_cast<QCheckBox *>(w)) {
        const int n = int(tarvisol::ClsUtilidades::Val(v));
        if (n == 2)
            c->setCheckState(Qt::PartiallyChecked);
        else if (n == 0 || n == 1)
            c->setChecked(n == 1);
    } else if (auto *o = qobject_cast<QRadioButton *>(w)) {
        const bool si = v.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0
            || v.compare(QLatin1String("Verdadero"), Qt::CaseInsensitive) == 0 || v == "-1"
            || v == QLatin1String("1");
        o->setChecked(si);
    } else if (auto *cb = qobject_cast<QComboBox *>(w)) {
        if (ctl::Nombre(w).compare(QLatin1String("CboPlantilla"), Qt::CaseInsensitive) == 0)
            return;
        const int n = int(tarvisol::ClsUtilidades::Val(v));
        if (n >= -1 && n < cb->count())
            cb->setCurrentIndex(n);
    }
}

QWidget *BuscaControl(QWidget *formulario, const QString &nombre)
{
    const auto hijos = Controles(formulario);
    for (QWidget *w : hijos)
        if (ctl::Nombre(w).compare(nombre, Qt::CaseInsensitive) == 0)
            return w;
    return nullptr;
}

} // namespace

void PreparaConfigFormulario(QWidget *, const QString &) { }

void GrabaConfigFormulario(QWidget *formulario, const QString &sufijo, const QString &nombre)
{
    if (!formulario)
        return;
    ClsBaseDatos &base = BaseDatos();
    const QString form = formulario->objectName() + sufijo;
    const QString usuario = ClaveUsuario(sufijo);
    if (nombre.isEmpty())
        base.Ejecutar(
            QStringLiteral("DELETE FROM TA_CONFIG_FORM WHERE FORMULARIO = ? AND USUARIO = ?"),
            { Clave(form, 100), Clave(usuario, 50) });
    else
        base.Ejecutar(
            QStringLiteral("DELETE FROM TA_CONFIG_FORM WHERE FORMULARIO = ? AND USUARIO = ? "
                           "AND NOMBRE = ?"),
            { Clave(form, 100), Clave(usuario, 50), Clave(nombre, 50) });
    const auto hijos = Controles(formulario);
    for (QWidget *w : hijos) {
        const QList<Fila> filas = FilasControl(w);
        for (const Fila &f : filas) {
            if (!nombre.isEmpty() && f.tipo.compare(nombre, Qt::CaseInsensitive) != 0
                && f.nombre.compare(nombre, Qt::CaseInsensitive) != 0)
                continue;
            base.Ejecutar(QStringLiteral("INSERT INTO TA_CONFIG_FORM (FORMULARIO, USUARIO, "
                                         "TIPOOBJETO, NOMBRE, PROPIEDAD, DATAFIELD, VALOR) "
                                         "VALUES (?, ?, ?, ?, ?, ?, ?)"),
                { Clave(form, 100), Clave(usuario, 50), Clave(f.tipo, 50), Clave(f.nombre, 50),
                    Clave(f.propiedad, 50), Clave(f.campo, 50), f.valor });
        }
    }
}

void CargaConfigFormulario(QWidget *formulario, const QString &sufijo, const QString &nombre)
{
    if (!formulario)
        return;
    PreparaConfigFormulario(formulario, sufijo);
    const QString form = formulario->objectName() + sufijo;
    const QString usuario = ClaveUsuario(sufijo);
    const auto hijos = Controles(formulario);
    for (QWidget *w : hijos) {
        const QString tipo = TipoControl(w);
        if (tipo.isEmpty() || tipo == QLatin1String("ListView"))
            continue; // list columns come back through their list's set-up
        if (!nombre.isEmpty() && ctl::Nombre(w).compare(nombre, Qt::CaseInsensitive) != 0)
            continue;
        const QList<Fila> filas = FilasControl(w);
        for (const Fila &f : filas) {
            QString valor;
            if (BuscaFila(form, usuario, f.tipo, f.nombre, f.campo, f.propiedad, &valor))
                Aplica(w, valor);
        }
    }
}

namespace {

// The stored value of one property of a list column; the list itself in `control`.
bool LeeColumna(QWidget *formulario, const QString &lista, const QString &columna,
    const QString &propiedad, QString *valor, QWidget **control)
{
    QWidget *w = formulario ? BuscaControl(formulario, lista) : nullptr;
    if (!w)
        return false;
    if (control)
        *control = w;
    return BuscaFila(formulario->objectName(), UsuarioSesion, TipoControl(w), ctl::Nombre(w),
        columna, propiedad, valor, 50);
}

} // namespace

int ObtieneAnchoColumna(
    QWidget *formulario, const QString &lista, const QString &columna, int defecto)
{
    QWidget *w = nullptr;
    QString valor;
    if (!LeeColumna(formulario, lista, columna, QStringLiteral("ColWidth"), &valor, &w))
        return defecto;
    int ancho = int(tarvisol::ClsUtilidades::Val(valor.trimmed()));
    const int anchoLista = ctl::ATwips(w->width());
    if (ancho > anchoLista) {
        ancho = int(std::lround(anchoLista / 3.0));
        if (ancho < 1)
            ancho = 10;
    }
    return ancho;
}

int ObtienePosicionColumna(
    QWidget *formulario, const QString &lista, const QString &columna, int defecto)
{
    QString valor;
    if (!LeeColumna(formulario, lista, columna, QStringLiteral("ColPosition"), &valor, nullptr))
        return defecto;
    return int(tarvisol::ClsUtilidades::Val(valor.trimmed()));
}

void ConfiguraColumnas(QWidget *formulario, QTreeWidget *lista, const QList<ColumnaLista> &columnas)
{
    if (!lista)
        return;
    lista->clear();
    QStringList titulos;
    for (const ColumnaLista &c : columnas)
        titulos << c.titulo;
    lista->setColumnCount(int(titulos.size()));
    lista->setHeaderLabels(titulos);
    QHeaderView *cabecera = lista->header();
    // Widths first, then positions, as the user left them.
    for (int i = 0; i < columnas.size(); ++i) {
        const ColumnaLista &c = columnas.at(i);
        const int twips = c.anchoGuardado
            ? ObtieneAnchoColumna(formulario, lista->objectName(), c.titulo, c.anchoTwips)
            : c.anchoTwips;
        lista->setColumnWidth(i, ctl::APixeles(twips));
        cabecera->setSectionHidden(i, twips <= 0);
    }
    for (int i = 0; i < columnas.size(); ++i) {
        const int posicion
            = ObtienePosicionColumna(formulario, lista->objectName(), columnas.at(i).titulo, i + 1);
        if (posicion >= 1 && posicion <= columnas.size())
            cabecera->moveSection(cabecera->visualIndex(i), posicion - 1);
    }
}

} // namespace ModGlobal
