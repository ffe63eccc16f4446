#include "shared/ConfigFormulario.h"

#include "platform/core/ClsUtilidades.h"
#include "platform/database/ClsBaseDatos.h"
#include "platform/database/DesenlaceGuardado.h"
#include "platform/database/OperacionesSesion.h"
#include "platform/widgets/Avisos.h"
#include "session/ModGlobal.h"
#include "shared/Controles.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHash>
#include <QHeaderView>
#include <QLineEdit>
#include <QRadioButton>
#include <QScreen>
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

// The class name of the paged data grid, recognised without linking it.
constexpr char kClaseGrilla[] = "JxDbGrid";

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
    if (w->inherits(kClaseGrilla))
        return QLatin1String(kClaseGrilla);
    return {};
}

// The second key of a control's single value. Members of a control array
// each get a key of their own, even when they share a field or have none.
QString CampoControl(const QWidget *w, const QString &tipo)
{
    const bool arreglo = ctl::EsArregloControles(w);
    if (tipo == QLatin1String("TextBox") || tipo == QLatin1String("ComboBox")) {
        const QString campo = ctl::CampoDatos(w);
        return arreglo ? QStringLiteral("%1(%2)").arg(campo).arg(ctl::Indice(w)) : campo;
    }
    if (arreglo)
        return QString::number(ctl::Indice(w));
    if (tipo == QLatin1String("OptionButton"))
        return ctl::Nombre(w);
    if (tipo == QLatin1String("CheckBox"))
        return ctl::CampoDatos(w);
    return {};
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

// The inner controls of a compound control (one marked "ControlCompuesto", or
// a paged data grid) belong to it, not to the window.
bool DentroDeCompuesto(const QWidget *w, const QWidget *formulario)
{
    for (const QWidget *p = w->parentWidget(); p && p != formulario; p = p->parentWidget())
        if (p->property("ControlCompuesto").toBool() || p->inherits(kClaseGrilla))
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
    } else if (tipo == QLatin1String(kClaseGrilla)) {
        for (const char *p : { "PageSize", "CamposSel" })
            filas.append({ tipo, nombre, QLatin1String(p), QString(), w->property(p).toString() });
    }
    return filas;
}

QString ClaveUsuario(const QString &sufijo)
{
    return sufijo.contains(QLatin1Char('@')) ? QString() : UsuarioSesion;
}

// The stored rows of one window and user, the earliest row of each key kept,
// as the database compares keys: without regard to case.
class FilasGuardadas
{
public:
    // Rows must come in the order of their ID: the first one of a key stays.
    void AgregaSiFalta(const QString &tipo, const QString &nombre, const QString &campo,
        const QString &propiedad, const QString &valor)
    {
        const QString k = ClaveFila(tipo, nombre, campo, propiedad);
        if (!m_valores.contains(k))
            m_valores.insert(k, valor);
    }
    bool Busca(const QString &tipo, const QString &nombre, const QString &campo,
        const QString &propiedad, QString *valor) const
    {
        const auto i = m_valores.constFind(ClaveFila(tipo, nombre, campo, propiedad));
        if (i == m_valores.cend())
            return false;
        *valor = i.value();
        return true;
    }

private:
    static QString ClaveFila(
        const QString &tipo, const QString &nombre, const QString &campo, const QString &propiedad)
    {
        const QChar sep(0x1f);
        return (Clave(tipo, 50) + sep + Clave(nombre, 50) + sep + Clave(campo, 50) + sep
            + Clave(propiedad, 50))
            .toCaseFolded();
    }
    QHash<QString, QString> m_valores;
};

// Reads the rows of one window and user (only those of control `nombre` when
// it is not empty; only those of type `tipo` when that is not empty).
FilasGuardadas LeeFilas(const QString &formulario, int anchoFormulario, const QString &usuario,
    const QString &nombre, const QString &tipo = QString(), bool *leidas = nullptr)
{
    QString sql = QStringLiteral("SELECT TIPOOBJETO, NOMBRE, DATAFIELD, PROPIEDAD, VALOR "
                                 "FROM TA_CONFIG_FORM WHERE FORMULARIO = ? AND USUARIO = ?");
    QVariantList valores { Clave(formulario, anchoFormulario), Clave(usuario, 50) };
    if (!nombre.isEmpty()) {
        sql += QStringLiteral(" AND NOMBRE = ?");
        valores << Clave(nombre, 50);
    }
    if (!tipo.isEmpty()) {
        sql += QStringLiteral(" AND TIPOOBJETO = ?");
        valores << Clave(tipo, 50);
    }
    sql += QStringLiteral(" ORDER BY ID");
    FilasGuardadas filas;
    tarvisol::db::Recordset rs = BaseDatos().AbrirRecordset(sql, valores);
    // The layout goes on with its defaults, without a message; the error
    // log keeps why.
    if (leidas)
        *leidas = rs.Abierto();
    if (!rs.Abierto()) {
        AnotaLog(QStringLiteral("LeeFilas"),
            QStringLiteral("No se pudo leer la disposición guardada de ") + formulario
                + QStringLiteral(": ") + BaseDatos().Errors().PrimeraDescripcion().simplified());
    }
    for (; !rs.Eof(); rs.MoveNext())
        filas.AgregaSiFalta(rs.Texto(0), rs.Texto(1), rs.Texto(2), rs.Texto(3), rs.Texto(4));
    return filas;
}

void Aplica(QWidget *w, const QString &propiedad, const QString &valor)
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
    } else if (w->inherits(kClaseGrilla)) {
        // A value the grid cannot take leaves it as it was.
        w->setProperty(propiedad.toLatin1().constData(), v);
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

// The width a stored column width is held to: the list's own, or the screen's
// while the list has not been laid out (a list on a tab never shown yet still
// has the toolkit's first, tiny size).
int AnchoListaTwips(const QWidget *lista)
{
    if (lista->isVisible() || !lista->screen())
        return ctl::ATwips(lista->width());
    return ctl::ATwips(qMax(lista->width(), lista->screen()->availableGeometry().width()));
}

int AnchoAcotado(const QWidget *lista, const QString &valor)
{
    int ancho = int(tarvisol::ClsUtilidades::Val(valor.trimmed()));
    const int anchoLista = AnchoListaTwips(lista);
    if (ancho > anchoLista) {
        ancho = int(std::lround(anchoLista / 3.0));
        if (ancho < 1)
            ancho = 10;
    }
    return ancho;
}

} // namespace

void PreparaConfigFormulario(QWidget *, const QString &) { }

namespace {

QByteArray MarcaSinLeer(const QString &sufijo)
{
    return QByteArrayLiteral("tarvisolDisposicionSinLeer") + sufijo.toUtf8();
}

} // namespace

void DisposicionSinLeer(QWidget *formulario, const QString &sufijo)
{
    if (formulario)
        formulario->setProperty(MarcaSinLeer(sufijo).constData(), true);
}

namespace {

// A list whose stored columns could not be read shows its default widths
// and positions: they are not stored over the user's.
constexpr char kColumnasSinLeer[] = "tarvisolColumnasSinLeer";

bool ColumnasSinLeer(const QWidget *w)
{
    return qobject_cast<const QTreeWidget *>(w) && w->property(kColumnasSinLeer).toBool();
}

} // namespace

QString TextoDisposicionNoGuardada(ClsBaseDatos &base, const QString &motivo)
{
    // Its COMMIT went and its answer was lost: the one kept may be the new
    // one already. Stored again later, it is stored once all the same.
    if (tarvisol::db::DesenlaceUltimoGuardado(base) == tarvisol::db::DesenlaceGuardado::Incierto) {
        tarvisol::db::NombraGuardadoPendiente(
            base, QStringLiteral("la disposici\u00f3n de la ventana"));
        return QStringLiteral("No se sabe si se guard\u00f3 la disposici\u00f3n de la ventana "
                              "(columnas de las listas y valores de los filtros): se perdi\u00f3 "
                              "la conexi\u00f3n con el servidor de la base de datos (")
            + base.Destino()
            + QStringLiteral(") mientras se confirmaba.\nSi no lleg\u00f3 a guardarse, la "
                             "ventana se abrir\u00e1 la pr\u00f3xima vez con la que estaba "
                             "guardada.");
    }
    return QStringLiteral("No se pudo guardar la disposici\u00f3n de la ventana (columnas de "
                          "las listas y valores de los filtros): ")
        + motivo.trimmed()
        + QStringLiteral("\nSe conserva la que estaba guardada; vuelva a intentarlo m\u00e1s "
                         "tarde.");
}

bool GrabaConfigFormulario(
    QWidget *formulario, const QString &sufijo, const QString &nombre, bool callaSinServidor)
{
    if (!formulario)
        return true;
    ClsBaseDatos &base = BaseDatos();
    const QString form = formulario->objectName() + sufijo;
    const QString usuario = ClaveUsuario(sufijo);
    // A layout shown without what it rests on is not stored over the one
    // kept, which was never read.
    if (formulario->property(MarcaSinLeer(sufijo).constData()).toBool()) {
        ModGlobal::AnotaLog(QStringLiteral("GrabaConfigFormulario"),
            QStringLiteral("No se guarda la disposici\u00f3n de ") + form
                + QStringLiteral(": la guardada no se pudo leer"));
        return true;
    }
    const auto hijos = Controles(formulario);
    // The lists whose stored columns were not read keep their rows.
    QStringList sinLeer;
    QVariantList clavesSinLeer;
    for (QWidget *w : hijos) {
        if (!ColumnasSinLeer(w))
            continue;
        const QString n = ctl::Nombre(w);
        if (!nombre.isEmpty() && n.compare(nombre, Qt::CaseInsensitive) != 0
            && TipoControl(w).compare(nombre, Qt::CaseInsensitive) != 0)
            continue;
        sinLeer << n;
        clavesSinLeer << Clave(n, 50);
        ModGlobal::AnotaLog(QStringLiteral("GrabaConfigFormulario"),
            QStringLiteral("No se guardan las columnas de ") + n + QStringLiteral(" en ") + form
                + QStringLiteral(": las guardadas no se pudieron leer"));
    }
    if (!nombre.isEmpty() && sinLeer.contains(nombre, Qt::CaseInsensitive))
        return true;
    // The delete and the inserts stand or fall together; inside a caller's
    // transaction they are part of it, and the caller tells.
    const bool propia = !base.EnTransaccion();
    // Its reason is among the errors it adds: an earlier action's, still in
    // the list, is not.
    const int erroresAntes = base.Errors().Count();
    const auto primerErrorPropio = [&base, erroresAntes] {
        const tarvisol::db::ErroresConexion &errores = base.Errors();
        return errores.Count() > erroresAntes ? errores.Item(erroresAntes).Description
                                              : errores.PrimeraDescripcion();
    };
    QString motivo;
    const auto anota = [&base, &form, &motivo, &primerErrorPropio] {
        if (motivo.isEmpty())
            motivo = primerErrorPropio();
        const bool incierto = tarvisol::db::DesenlaceUltimoGuardado(base)
            == tarvisol::db::DesenlaceGuardado::Incierto;
        ModGlobal::AnotaLog(QStringLiteral("GrabaConfigFormulario"),
            (incierto ? QStringLiteral("No se sabe si se guard\u00f3 la disposici\u00f3n de ")
                      : QStringLiteral("No se pudo guardar la disposici\u00f3n de "))
                + form + QStringLiteral(": ") + motivo);
    };
    // One wait for a database another workstation holds: a write
    // transaction waits for it at its start, and nothing after it waits again.
    bool bien = !propia || base.IniciarTransaccionEscritura();
    if (bien) {
        QString sql
            = QStringLiteral("DELETE FROM TA_CONFIG_FORM WHERE FORMULARIO = ? AND USUARIO = ?");
        QVariantList valores { Clave(form, 100), Clave(usuario, 50) };
        if (!nombre.isEmpty()) {
            sql += QStringLiteral(" AND NOMBRE = ?");
            valores << Clave(nombre, 50);
        }
        if (!clavesSinLeer.isEmpty()) {
            sql += QStringLiteral(" AND NOMBRE NOT IN (")
                + ClsBaseDatos::Marcas(int(clavesSinLeer.size())) + QLatin1Char(')');
            valores += clavesSinLeer;
        }
        bien = base.Ejecutar(sql, valores);
    }
    for (QWidget *w : hijos) {
        if (!bien)
            break;
        if (sinLeer.contains(ctl::Nombre(w)) && ColumnasSinLeer(w))
            continue;
        const QList<Fila> filas = FilasControl(w);
        for (const Fila &f : filas) {
            if (!nombre.isEmpty() && f.tipo.compare(nombre, Qt::CaseInsensitive) != 0
                && f.nombre.compare(nombre, Qt::CaseInsensitive) != 0)
                continue;
            bien = base.Ejecutar(QStringLiteral("INSERT INTO TA_CONFIG_FORM (FORMULARIO, USUARIO, "
                                                "TIPOOBJETO, NOMBRE, PROPIEDAD, DATAFIELD, VALOR) "
                                                "VALUES (?, ?, ?, ?, ?, ?, ?)"),
                { Clave(form, 100), Clave(usuario, 50), Clave(f.tipo, 50), Clave(f.nombre, 50),
                    Clave(f.propiedad, 50), Clave(f.campo, 50),
                    tarvisol::ClsUtilidades::TextoNoNulo(f.valor) });
            if (!bien)
                break;
        }
    }
    if (!propia) {
        if (!bien)
            anota();
        return bien;
    }
    if (bien && base.ConfirmarTransaccion())
        return true;
    // The reason first: rolling back may add errors of its own.
    motivo = primerErrorPropio();
    if (base.EnTransaccion())
        base.DeshacerTransaccion();
    base.Errors().Clear();
    anota();
    const QString texto = TextoDisposicionNoGuardada(base, motivo);
    if (callaSinServidor && tarvisol::db::ServidorSinRespuesta(base))
        return false;
    // Told once the transaction is closed: the layout the user left is
    // lost, or may be.
    tarvisol::MsgBox(texto, tarvisol::vb::vbExclamation, QStringLiteral("Aviso al operador"));
    return false;
}

void CargaConfigFormulario(QWidget *formulario, const QString &sufijo, const QString &nombre)
{
    if (!formulario)
        return;
    PreparaConfigFormulario(formulario, sufijo);
    const QString form = formulario->objectName() + sufijo;
    bool leidas = true;
    const FilasGuardadas guardadas
        = LeeFilas(form, 100, ClaveUsuario(sufijo), nombre, QString(), &leidas);
    if (!leidas)
        DisposicionSinLeer(formulario, sufijo);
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
            if (guardadas.Busca(f.tipo, f.nombre, f.campo, f.propiedad, &valor))
                Aplica(w, f.propiedad, valor);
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
    const FilasGuardadas filas
        = LeeFilas(formulario->objectName(), 50, UsuarioSesion, ctl::Nombre(w), TipoControl(w));
    return filas.Busca(TipoControl(w), ctl::Nombre(w), columna, propiedad, valor);
}

} // namespace

int ObtieneAnchoColumna(
    QWidget *formulario, const QString &lista, const QString &columna, int defecto)
{
    QWidget *w = nullptr;
    QString valor;
    if (!LeeColumna(formulario, lista, columna, QStringLiteral("ColWidth"), &valor, &w))
        return defecto;
    return AnchoAcotado(w, valor);
}

int ObtienePosicionColumna(
    QWidget *formulario, const QString &lista, const QString &columna, int defecto)
{
    QString valor;
    if (!LeeColumna(formulario, lista, columna, QStringLiteral("ColPosition"), &valor, nullptr))
        return defecto;
    return int(tarvisol::ClsUtilidades::Val(valor.trimmed()));
}

void ConfiguraColumnas(QWidget *formulario, QTreeWidget *lista,
    const QList<ColumnaLista> &columnas, const QList<int> &ordenPosiciones)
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
    const QString tipo = TipoControl(lista);
    const QString nombre = ctl::Nombre(lista);
    // The list is at hand: its rows are read once, not looked up per column.
    bool leidas = true;
    const FilasGuardadas guardadas = formulario
        ? LeeFilas(formulario->objectName(), 50, UsuarioSesion, nombre, tipo, &leidas)
        : FilasGuardadas();
    // Until a later set-up reads them, the defaults shown are not stored
    // over the user's columns.
    lista->setProperty(kColumnasSinLeer, !leidas);
    auto guardado = [](const ColumnaLista &c) {
        return c.nombreGuardado.isNull() ? c.titulo : c.nombreGuardado;
    };
    // Widths first, then positions, as the user left them.
    for (int i = 0; i < columnas.size(); ++i) {
        const ColumnaLista &c = columnas.at(i);
        QString valor;
        int twips = c.anchoTwips;
        if (c.anchoGuardado
            && guardadas.Busca(tipo, nombre, guardado(c), QStringLiteral("ColWidth"), &valor))
            twips = AnchoAcotado(lista, valor);
        lista->setColumnWidth(i, ctl::APixeles(twips));
        cabecera->setSectionHidden(i, twips <= 0);
    }
    QList<int> orden = ordenPosiciones;
    if (orden.isEmpty())
        for (int i = 0; i < columnas.size(); ++i)
            orden << i;
    for (int i : orden) {
        if (i < 0 || i >= columnas.size())
            continue;
        const ColumnaLista &c = columnas.at(i);
        QString valor;
        int posicion = c.posicion > 0 ? c.posicion : i + 1;
        if (guardadas.Busca(tipo, nombre, guardado(c), QStringLiteral("ColPosition"), &valor))
            posicion = int(tarvisol::ClsUtilidades::Val(valor.trimmed()));
        if (posicion >= 1 && posicion <= columnas.size())
            cabecera->moveSection(cabecera->visualIndex(i), posicion - 1);
    }
}

} // namespace ModGlobal
