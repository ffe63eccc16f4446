#include "mainwindow/ConsultasFiltros.h"

#include "notes/CamposNovedad.h"
#include "platform/core/ClsUtilidades.h"
#include "platform/database/ClsBaseDatos.h"
#include "platform/widgets/ClsConsultas.h"
#include "session/Ayudantes.h"
#include "session/FormatoRegional.h"
#include "session/ModGlobal.h"
#include "shared/Controles.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

namespace tarvisol::mainwindow {

namespace {

struct FiltroLista
{
    const char *campo;
    const char *tag;
};

// The boxes and their lookups. The task list's plate box ("Matri") has none
// (a list of task codes is no help for a plate), but it is a filter box all
// the same: F5 in it opens nothing, and never the editor's lookup.
const FiltroLista FiltrosListas[] = {
    { "FechaDesdeot", "fecha" },
    { "FechaHastaot", "fecha" },
    { "Clienteot", "Cuentas" },
    { "Contenidoot", "Cuentas" },
    { "MatriculaOT", "MatriculaOT" },
    { "MatriculaSOT", "MatriculaSOT" },
    { "Cliente", "Cuentas" },
    { "TareaS", "Tareas" },
    { "Matri", "" },
};

bool igual(const QString &a, const char *b)
{
    return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0;
}

// Every plate of the work orders ("OT") or requests ("NP") with its account
// once, as plate "@" account.
QString sqlMatriculas(const char *tc)
{
    return QStringLiteral("SELECT MATRICULA, CUENTA, MATRICULA || '@' || CUENTA AS DATO "
                          "FROM V_MV_CPTE WHERE TC = '%1' AND MATRICULA <> '' "
                          "GROUP BY MATRICULA, CUENTA ORDER BY MATRICULA")
        .arg(QLatin1String(tc));
}

} // namespace

QString TagFiltroLista(const QString &dataField)
{
    for (const FiltroLista &f : FiltrosListas)
        if (igual(dataField.trimmed(), f.campo))
            return QLatin1String(f.tag);
    return QString();
}

ConsultasFiltros::ConsultasFiltros(const QList<QLineEdit *> &cajas, QLineEdit *estado,
    QLabel *lblEstado, QWidget *siguienteEstado, db::ClsBaseDatos *base, QObject *parent)
    : QObject(parent)
    , m_estado(estado)
    , m_lblEstado(lblEstado)
    , m_siguienteEstado(siguienteEstado)
    , m_base(base)
{
    QList<QLineEdit *> todas = cajas;
    if (estado)
        todas << estado;
    for (QLineEdit *c : std::as_const(todas)) {
        if (!c)
            continue;
        const QString tag = c == estado
            ? QStringLiteral("V_TA_STATUS")
            : TagFiltroLista(c->property("DataField").toString());
        c->setProperty("Tag", tag);
        c->installEventFilter(this);
        m_cajas << c;
    }
}

db::ClsBaseDatos &ConsultasFiltros::base() const
{
    return m_base ? *m_base : ModGlobal::BaseDatos();
}

bool ConsultasFiltros::EsFiltro(const QWidget *w) const
{
    auto *c = qobject_cast<QLineEdit *>(const_cast<QWidget *>(w));
    return c && m_cajas.contains(c);
}

QLineEdit *ConsultasFiltros::caja(const char *dataField) const
{
    for (QLineEdit *c : m_cajas)
        if (c != m_estado && igual(c->property("DataField").toString(), dataField))
            return c;
    return nullptr;
}

bool ConsultasFiltros::Consultar(QWidget *foco)
{
    auto *c = qobject_cast<QLineEdit *>(foco);
    if (!c || !m_cajas.contains(c))
        return false;
    const QString tag = c->property("Tag").toString();
    // A filter box without a lookup of its own: nothing to open.
    if (tag.isEmpty())
        return true;
    QString valor = c->text();
    const bool elegido = Consulta ? Consulta(tag, valor) : consultaPorDefecto(tag, valor);
    // Closed without a choice: the box keeps what it held.
    if (!elegido)
        return true;
    if (igual(tag, "MatriculaOT") || igual(tag, "MatriculaSOT")) {
        const int arroba = valor.indexOf(QLatin1Char('@'));
        c->setText(arroba < 0 ? valor : valor.left(arroba));
        // A work order's plate brings its account into the list's client box.
        if (igual(tag, "MatriculaOT") && arroba >= 0) {
            if (QLineEdit *cliente = caja("Clienteot"))
                cliente->setText(valor.mid(arroba + 1));
        }
    } else if (igual(tag, "fecha")) {
        // The picker answers day first; the box takes the chosen day as the
        // list reads it back: the workstation's short date.
        const QDateTime d = ModGlobal::LeeFechaGuardada(valor);
        c->setText(d.isValid() ? ModGlobal::TextoFechaCaja(d.date()) : valor);
    } else if (igual(tag, "Cuentas")) {
        // The account as the lookup answers it.
        c->setText(valor);
    } else {
        c->setText(valor.trimmed());
    }
    if (c == m_estado) {
        MuestraEstado();
        return true;
    }
    // As Enter would: these boxes take any text, so the focus moves on,
    // passing over the lists, which choose a row when they take it.
    controles::EnfocaSiguiente(c, true);
    return true;
}

bool ConsultasFiltros::consultaPorDefecto(const QString &tag, QString &valor) const
{
    if (igual(tag, "fecha") || igual(tag, "Cuentas") || igual(tag, "Tareas"))
        return notas::ConsultaCampoNovedad(tag, valor);
    ClsConsultas &consultas = ModGlobal::Consultas();
    bool ok = false;
    if (igual(tag, "MatriculaOT") || igual(tag, "MatriculaSOT")) {
        consultas.ColumnaClave = QStringLiteral("DATO");
        ok = consultas.Muestra(sqlMatriculas(igual(tag, "MatriculaOT") ? "OT" : "NP"),
            { QStringLiteral("Matrícula"), QStringLiteral("Cuenta"), QStringLiteral("Dato") },
            QStringLiteral("Matrículas"));
    } else if (igual(tag, "V_TA_STATUS")) {
        consultas.ColumnaClave = QStringLiteral("CODIGOESTADO");
        ok = consultas.Muestra(QStringLiteral("SELECT DESCRIPCION, CODIGOESTADO FROM V_TA_STATUS "
                                              "ORDER BY DESCRIPCION"),
            { QStringLiteral("Descripción"), QStringLiteral("Código") },
            QStringLiteral("Estados"));
    }
    if (ok)
        valor = consultas.Valor();
    return ok;
}

void ConsultasFiltros::MuestraEstado()
{
    if (!m_estado || !m_lblEstado)
        return;
    const QString codigo = m_estado->text().trimmed();
    if (codigo.isEmpty() || !base().Conectado()) {
        m_lblEstado->clear();
        return;
    }
    // The name beside the box only shows the code's status: one that cannot
    // be read leaves it empty and goes to the error log, not to the next
    // statement's errors.
    base().Errors().Clear();
    m_lblEstado->setText(base().BuscaValor(QStringLiteral("V_TA_STATUS"),
        ClsUtilidades::FormatoCodigo(codigo, 4), QStringLiteral("DESCRIPCION"),
        QStringLiteral("CODIGOESTADO")));
    if (!base().Errors().isEmpty()) {
        ModGlobal::AnotaLog(QStringLiteral("MuestraEstado"),
            QStringLiteral("No se pudo leer el estado ") + codigo + QStringLiteral(": ")
                + base().Errors().PrimeraDescripcion());
        base().Errors().Clear();
    }
}

bool ConsultasFiltros::eventFilter(QObject *objeto, QEvent *evento)
{
    auto *c = qobject_cast<QLineEdit *>(objeto);
    if (!c || !m_cajas.contains(c))
        return QObject::eventFilter(objeto, evento);
    switch (evento->type()) {
    case QEvent::FocusIn:
        if (c != m_estado)
            c->setStyleSheet(controles::EstiloConFoco());
        if (AlEntrar)
            AlEntrar(c);
        break;
    case QEvent::FocusOut:
        if (c != m_estado)
            c->setStyleSheet(QString());
        if (c == m_estado)
            MuestraEstado();
        break;
    case QEvent::KeyPress:
        if (!ClsNavegaCampos::TeclaConfirma(static_cast<QKeyEvent *>(evento)->key()))
            break;
        if (c == m_estado) {
            if (!m_siguienteEstado)
                break;
            m_siguienteEstado->setFocus(Qt::OtherFocusReason);
            return true;
        }
        // A filter box takes any text: Enter accepts it and moves on, as in
        // the editor's boxes, passing over the lists, which choose a row
        // when they take the caret (the task list would load its first row
        // into the editor over what it holds). The list is read by its own
        // button or option.
        controles::EnfocaSiguiente(c, true);
        return true;
    default:
        break;
    }
    return QObject::eventFilter(objeto, evento);
}

} // namespace tarvisol::mainwindow
