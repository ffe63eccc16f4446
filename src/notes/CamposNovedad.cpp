/*
 * Backs the entry boxes of the notices filter: it offers a lookup by tag, checks a box by its
 * bound name, and ties both to the widgets. An Enter reaches Valida through the EntradaCampos
 * object, which passes the text to ValidaFiltroNovedades and then either reports the refusal or
 * writes the accepted text back. Consultar runs the lookup first and then confirms the box, so a
 * picked value takes the same road as a typed one. Dates are judged here, while the other fields
 * are handed on to ValidaCampoNovedad. The outcome of the latest validation stays in m_hayError.
 */
#include "notes/CamposNovedad.h"

#include "platform/database/ClsBaseDatos.h"
#include "platform/widgets/Avisos.h"
#include "platform/widgets/ClsConsultas.h"
#include "session/Ayudantes.h"
#include "session/FormatoRegional.h"
#include "session/ModGlobal.h"
#include "shared/Controles.h"
#include "shared/Tooltip.h"
#include "workorders/lifecycle/EntradaCampos.h"

#include <QLabel>
#include <QLineEdit>

namespace tarvisol::notas {

// Compares the trimmed tag with each known name and runs the matching picker. `texto` is written
// only after a choice, so a cancelled picker or an unknown tag returns false and leaves the
// caller's value untouched.
bool ConsultaCampoNovedad(const QString &tag, QString &texto, const QString &cuenta)
{
    const QString t = tag.trimmed();
    const auto es = [&t](const char *nombre) {
        return t.compare(QLatin1String(nombre), Qt::CaseInsensitive) == 0;
    };
    // One picker object serves all the lookups, so each branch sets ColumnaClave for its own query
    // before calling Muestra; otherwise the key column of an earlier lookup would still be in
    // force.
    ClsConsultas &c = ModGlobal::Consultas();
    if (es("FECHA")) {
        const QString elegida = ciclo::SeleccionaFecha(texto);
        if (elegida.isEmpty())
            return false;
        texto = elegida;
        return true;
    }
    if (es("Cuentas")) {
        c.ColumnaClave = QStringLiteral("CODIGO");
        if (!c.Muestra(QStringLiteral("SELECT CODIGO, DESCRIPCION FROM MA_CUENTAS WHERE "
                                      "TIPOVISTA = 'CL' OR TIPOVISTA = 'PR' ORDER BY DESCRIPCION"),
                { QStringLiteral("Código"), QStringLiteral("Descripción") },
                QStringLiteral("Cuentas")))
            return false;
        texto = c.Valor();
        return true;
    }
    if (es("Tareas")) {
        c.ColumnaClave = QStringLiteral("IDTAREA");
        // COALESCE turns a null HABILITARPARA into an empty text, which LIKE does not match, so
        // only tasks with an N somewhere in that column are offered.
        if (!c.Muestra(QStringLiteral("SELECT IDTAREA, DESCRIPCION FROM V_TA_TAREAS WHERE "
                                      "UPPER(COALESCE(HABILITARPARA, '')) LIKE '%N%' "
                                      "ORDER BY DESCRIPCION"),
                { QStringLiteral("Código"), QStringLiteral("Descripción") },
                QStringLiteral("Tareas")))
            return false;
        texto = c.Valor().trimmed();
        return true;
    }
    if (es("Mantenimiento")) {
        c.ColumnaClave = QStringLiteral("CODIGO");
        // The description comes first for reading, yet the key column is CODIGO, so the box
        // receives the equipment's code.
        const QString sql = QStringLiteral(
            "SELECT DESCRIPCION, CODIGO, MATRICULA, SERIE, MODELO FROM V_MA_MANTENIMIENTOS ");
        const QStringList columnas { QStringLiteral("Descripción"), QStringLiteral("Código"),
            QStringLiteral("Matrícula"), QStringLiteral("Serie"), QStringLiteral("Modelo") };
        // A blank account lists all the equipment; any other is trimmed and bound to the "?" of
        // the WHERE clause.
        const QString propia = cuenta.trimmed();
        const bool elegido = propia.isEmpty()
            ? c.Muestra(sql + QStringLiteral("ORDER BY DESCRIPCION"), columnas,
                  QStringLiteral("Mantenimientos"))
            : c.Muestra(sql + QStringLiteral("WHERE CUENTA = ? ORDER BY DESCRIPCION"),
                  QVariantList { propia }, columnas, QStringLiteral("Mantenimientos"));
        if (!elegido)
            return false;
        texto = c.Valor().trimmed();
        return true;
    }
    return false;
}

// `hoy` is passed in, so the default date does not depend on the clock here. Accepted dates come
// back as typed; only an empty box gets a text made from `hoy`.
ValidacionNovedad ValidaFiltroNovedades(db::ClsBaseDatos &base, const QString &campo,
    const QString &texto, const QString &fechaDesde, const QDate &hoy)
{
    const auto es = [&campo](const char *nombre) {
        return campo.compare(QLatin1String(nombre), Qt::CaseInsensitive) == 0;
    };
    const QString t = texto.trimmed();
    if (es("FechaDesde") || es("FechaHasta")) {
        ValidacionNovedad v;
        v.texto = texto;
        if (t.isEmpty()) {
            v.texto = ModGlobal::TextoFechaLista(hoy.startOfDay(), false);
            return v;
        }
        const QDate fecha = LeeFechaNovedad(t);
        if (!fecha.isValid()) {
            v.ok = false;
            v.mensaje = QStringLiteral("Debe Ingresar un formato de fecha válido");
            return v;
        }
        // The order is checked only when the start date can be read; an empty or malformed one is
        // no reason to refuse the end date. Equal days pass: with a start of 10/03, an end of
        // 10/03 is accepted and 09/03 refused.
        const QDate desde = LeeFechaNovedad(fechaDesde);
        if (es("FechaHasta") && desde.isValid() && fecha < desde) {
            v.ok = false;
            v.mensaje = QStringLiteral("La fecha hasta no puede ser anterior a la fecha desde.");
        }
        return v;
    }
    return ValidaCampoNovedad(base, campo, texto, QString(), QString(), false);
}

// The first box becomes the QObject parent, so this object is destroyed with it; value(0) gives
// null for an empty list instead of failing.
CajasFiltroNovedades::CajasFiltroNovedades(const QList<QLineEdit *> &cajas, QLabel *lblCuenta,
    QLabel *lbltarea, db::ClsBaseDatos *base)
    : QObject(cajas.value(0))
    , m_cajas(cajas)
    , m_lblCuenta(lblCuenta)
    , m_lbltarea(lbltarea)
    , m_base(base)
{
    m_entrada = new ciclo::EntradaCampos(cajas, [this](QLineEdit *c) { return Valida(c); }, this);
    m_entrada->setColorFoco(false);
    // Entering a box selects all of its text, blanks included.
    m_entrada->setSeleccionaAlEntrar(false);
    m_entrada->alEntrar
        = [](QLineEdit *c) { controles::SeleccionaAlEntrar(c, int(c->text().size())); };
}

db::ClsBaseDatos &CajasFiltroNovedades::base() const
{
    return m_base ? *m_base : ModGlobal::BaseDatos();
}

QLineEdit *CajasFiltroNovedades::Actual() const
{
    return m_entrada->ultimoCampo();
}

// Finds a box by its "DataField" property in any case, whatever its place in the list; null when
// no box carries the name.
QLineEdit *CajasFiltroNovedades::caja(const char *campo) const
{
    for (QLineEdit *c : m_cajas)
        if (c->property("DataField").toString().compare(QLatin1String(campo), Qt::CaseInsensitive)
            == 0)
            return c;
    return nullptr;
}

bool CajasFiltroNovedades::Valida(QLineEdit *c)
{
    // Cleared on every call, so HayError() speaks of the last box validated and not of the whole
    // filter. A null box counts as accepted.
    m_hayError = false;
    if (!c)
        return true;
    const QString campo = c->property("DataField").toString();
    // The start date is read from its box as it stands now, whichever box is being validated.
    QLineEdit *desde = caja("FechaDesde");
    const ValidacionNovedad v = ValidaFiltroNovedades(
        base(), campo, c->text(), desde ? desde->text() : QString(), QDate::currentDate());
    // The account's or the task's name; empty for an empty box. A refused
    // code leaves the name as it was.
    QLabel *nombre = nullptr;
    if (campo.compare(QLatin1String("Cuenta"), Qt::CaseInsensitive) == 0)
        nombre = m_lblCuenta;
    else if (campo.compare(QLatin1String("IdTarea"), Qt::CaseInsensitive) == 0)
        nombre = m_lbltarea;
    if (nombre && v.ok)
        nombre->setText(c->text().trimmed().isEmpty() ? QString() : v.etiqueta);
    // On a refusal the typed text stays in the box for correction, and the focus returns to it
    // after the message is closed.
    if (!v.ok) {
        m_hayError = true;
        MsgBox(v.mensaje, vb::vbOKOnly | vb::vbCritical, QStringLiteral("Aviso al operador!!!"));
        c->setFocus();
        return false;
    }
    // Writing the text back is what makes today's date appear in a date box left empty.
    c->setText(v.texto);
    if (campo.compare(QLatin1String("Cuenta"), Qt::CaseInsensitive) == 0)
        Tooltip::MuestraAlertaCuenta(v.texto.trimmed(), QStringLiteral("Campo_Valida"), &base());
    return true;
}

bool CajasFiltroNovedades::Consultar(QWidget *foco)
{
    // The cast gives null for a null widget or one that is not a line edit, and the list check
    // turns away line edits that belong to other parts of the window.
    auto *c = qobject_cast<QLineEdit *>(foco);
    if (!c || !m_cajas.contains(c))
        return false;
    QString texto = c->text();
    const QString tag = c->property("Tag").toString();
    // Without a replacement the lookup gets no account, so an "Mantenimiento" tag here would list
    // the equipment of all accounts.
    const bool elegido = Consulta ? Consulta(tag, texto) : ConsultaCampoNovedad(tag, texto);
    if (elegido) {
        // The picker answers day first; the box takes the chosen day as
        // its dates are written, with the four-digit year.
        if (tag.trimmed().compare(QLatin1String("fecha"), Qt::CaseInsensitive) == 0) {
            // A text that cannot be read as a date goes into the box unchanged and is left for the
            // validation to judge.
            const QDate d = ModGlobal::LeeFechaGuardada(texto).date();
            if (d.isValid())
                texto = ModGlobal::TextoFechaCaja(d);
        }
        c->setText(texto);
    }
    // Runs after a cancelled lookup too, on the text the box already had.
    m_entrada->confirma(c);
    return true;
}

} // namespace tarvisol::notas
