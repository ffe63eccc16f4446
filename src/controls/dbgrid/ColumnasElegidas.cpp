/*
 * Keeps the grid's choice of columns and writes it as the texts the grid works with.
 * SeleccionCampos loads the lists with Carga, lets entries be marked and moved, and gives new
 * lists from aplica; the key column is held apart from the entries and put back last. The Texto
 * functions build column lists from the grid's columns, converting dates to text. CamposGuardados
 * keeps one chosen list per form and user in TA_CONFIG_FORM, where Graba stores commas as "|" and
 * Leer turns them back.
 */
#include "controls/dbgrid/ColumnasElegidas.h"

#include "platform/core/ClsUtilidades.h"
#include "platform/database/ClsBaseDatos.h"

namespace tarvisol::dbgrid {

namespace {

QString SinCorchetes(QString t)
{
    return t.remove(QLatin1Char('[')).remove(QLatin1Char(']')).trimmed();
}

// Texts up to each separator; the rest after the last one too.
QString CortaHasta(QString &resto, QChar separador)
{
    const int p = resto.indexOf(separador);
    const QString pieza = p < 0 ? resto : resto.left(p);
    // Without a separator the rest becomes empty, which is what ends the loops of Carga.
    resto = p < 0 ? QString() : resto.mid(p + 1);
    return pieza;
}

// Keys are kept cut at their width without filling blanks, as the table
// keeps every key, so that "=" finds them on both engines.
QString Clave(const QString &texto, int ancho)
{
    return ClsUtilidades::AlineaIzquierda(texto, ancho).trimmed();
}

// Nombre is part of the key that Leer and Graba search by, while Tipo and Propiedad are just
// written. Nombre and Tipo differ in case, so they are not interchangeable.
const QString Nombre = QStringLiteral("@JXDBGRID");
const QString Tipo = QStringLiteral("@JxDbGrid");
const QString Propiedad = QStringLiteral("CamposSel");

} // namespace

void SeleccionCampos::Carga(
    const QString &gCampos, const QString &gCamposSel, const QString &gOrdinalSel)
{
    m_entradas.clear();
    QString copia = gCamposSel;
    if (!gCamposSel.trimmed().isEmpty()) {
        QString ordinales = gOrdinalSel;
        // The positions serve as a count: one name is cut from the choice for each, and their
        // values are not used. With "[A], [B], [ID]" and "1|2|", A and B enter marked and copia is
        // left holding the key " [ID]".
        while (!ordinales.trimmed().isEmpty()) {
            const QString nombre = SinCorchetes(CortaHasta(copia, QLatin1Char(',')));
            m_entradas.append({ nombre, true });
            CortaHasta(ordinales, QLatin1Char('|'));
        }
    }
    QString resto = gCampos;
    while (!resto.isEmpty()) {
        const QString pieza = CortaHasta(resto, QLatin1Char('|'));
        // Empty pieces come from doubled or trailing "|" and are no columns.
        if (pieza.isEmpty())
            continue;
        // The last piece is the key column, listed always: a choice without
        // positions must not make another column the key.
        const bool clave = resto.trimmed().remove(QLatin1Char('|')).isEmpty();
        // Columns not chosen follow the chosen ones, unmarked, in the order of gCampos. A piece
        // with its brackets is sought, so "[Cod]" is not taken for chosen because of "[Codigo]".
        // The name left over in copia is listed too, although the choice contains it.
        if (clave || !gCamposSel.contains(pieza, Qt::CaseInsensitive)
            || pieza.trimmed().compare(copia.trimmed(), Qt::CaseInsensitive) == 0)
            m_entradas.append({ SinCorchetes(pieza), false });
    }
    // The key was added last and is taken out here, so marking and moving entries cannot reach it.
    // With nothing loaded it is empty.
    m_clave = m_entradas.isEmpty() ? QString() : m_entradas.takeLast().texto;
}

void SeleccionCampos::marcaTodas()
{
    for (Entrada &e : m_entradas)
        e.marcada = true;
}

// Returns the entry's new index, so that the caller can follow it, or i unchanged when it is the
// first or out of range. A moved entry loses its mark.
int SeleccionCampos::sube(int i)
{
    if (i < 1 || i >= m_entradas.size())
        return i;
    const QString texto = m_entradas.takeAt(i).texto;
    m_entradas.insert(i - 1, { texto, false });
    return i - 1;
}

int SeleccionCampos::baja(int i)
{
    if (i < 0 || i >= m_entradas.size() - 1)
        return i;
    const QString texto = m_entradas.takeAt(i).texto;
    // Taking the entry out moves the next one down to i, so inserting at i + 1 puts it just after
    // that one.
    m_entradas.insert(i + 1, { texto, false });
    return i + 1;
}

SeleccionCampos::Resultado SeleccionCampos::aplica() const
{
    // With A and C marked among A, B, C and the key ID, the results are gCamposSel "[A], [C],
    // [ID]", gOrdinalSel "1|3|" and gCamposOrden "[A], [B], [C], [ID]". Positions count from 1 in
    // the present order.
    Resultado r;
    for (int i = 0; i < m_entradas.size(); ++i) {
        const QString campo = QLatin1Char('[') + m_entradas.at(i).texto + QLatin1Char(']');
        if (m_entradas.at(i).marcada) {
            r.gCamposSel += (r.gCamposSel.isEmpty() ? QString() : QStringLiteral(", ")) + campo;
            r.gOrdinalSel += (r.gOrdinalSel.isEmpty() ? QString() : QStringLiteral("|"))
                + QString::number(i + 1);
        }
        r.gCamposOrden += (r.gCamposOrden.isEmpty() ? QString() : QStringLiteral(", ")) + campo;
    }
    const QString clave = QLatin1Char('[') + m_clave + QLatin1Char(']');
    // The key joins the choice only when something is marked, so no marks give an empty
    // gCamposSel, not the key alone. It gets no position, which is how Carga finds it left over.
    if (!r.gCamposSel.trimmed().isEmpty())
        r.gCamposSel += QStringLiteral(", ") + clave;
    r.gCamposOrden += (r.gCamposOrden.isEmpty() ? QString() : QStringLiteral(", ")) + clave;
    if (!r.gOrdinalSel.isEmpty())
        r.gOrdinalSel += QLatin1Char('|');
    return r;
}

QString TextoListaCampos(const QVector<Columna> &columnas, const QString &clave)
{
    QString r;
    for (const Columna &c : columnas) {
        // A date is joined by "," without a blank: A, date F and B with the key [ID] give
        // "[A],[F], [B], [ID]". RestaurarAlias splits at ", ", so it sees "[A],[F]" as one piece.
        if (!r.isEmpty())
            r += c.tipo == TipoColumna::Fecha ? QStringLiteral(",") : QStringLiteral(", ");
        r += QLatin1Char('[') + c.nombre + QLatin1Char(']');
    }
    // The key is added as it comes, without brackets being put round it, and stands alone when
    // there are no columns.
    return r.isEmpty() ? clave : r + QStringLiteral(", ") + clave;
}

QString TextoCampos(
    const QVector<Columna> &columnas, const QString &clave, int estilo, bool conEleccion)
{
    QString r;
    for (const Columna &c : columnas) {
        const QString n = QLatin1Char('[') + c.nombre + QLatin1Char(']');
        const bool fecha = c.tipo == TipoColumna::Fecha;
        // The two forms differ in blanks and case as well as in use. With style 103, conEleccion
        // gives "[A],convert(nvarchar,[F],103) as [F]"; without it the result is "[A],
        // CONVERT(NVARCHAR,[F],103) AS [F]", and a date in first place gets a leading blank.
        if (!r.isEmpty())
            r += fecha && conEleccion ? QStringLiteral(",") : QStringLiteral(", ");
        else if (fecha && !conEleccion)
            r += QLatin1Char(' ');
        if (!fecha)
            r += n;
        else if (conEleccion)
            r += QStringLiteral("convert(nvarchar,%1,%2) as %1").arg(n).arg(estilo);
        else
            r += QStringLiteral("CONVERT(NVARCHAR,%1,%2) AS %1").arg(n).arg(estilo);
    }
    return r.isEmpty() ? clave : r + QStringLiteral(", ") + clave;
}

// Gives the same text as TextoCampos with conEleccion false, leading blank before a first date
// included.
QString TextoCamposSel(const QVector<Columna> &columnas, const QString &clave, int estilo)
{
    QString r;
    for (const Columna &c : columnas) {
        const QString n = QLatin1Char('[') + c.nombre + QLatin1Char(']');
        if (c.tipo == TipoColumna::Fecha)
            r += (r.isEmpty() ? QStringLiteral(" ") : QStringLiteral(", "))
                + QStringLiteral("CONVERT(NVARCHAR,%1,%2) AS %1").arg(n).arg(estilo);
        else
            r += (r.isEmpty() ? QString() : QStringLiteral(", ")) + n;
    }
    return r.isEmpty() ? clave : r + QStringLiteral(", ") + clave;
}

namespace CamposGuardados {

QString Formulario(const QString &programa, const QString &ventana)
{
    // The width applies to the joined text, so a long programa leaves less room for ventana.
    return Clave(programa + QLatin1Char('|') + ventana, 100);
}

std::optional<QString> Leer(db::ClsBaseDatos &base, const QString &formulario,
    const QString &usuario, QString *error)
{
    // Earlier errors of the session are cleared first, so the reason reported below belongs to
    // this read.
    base.Conexion().Errors.Clear();
    const db::Recordset rs = base.AbrirRecordset(
        QStringLiteral("SELECT VALOR FROM TA_CONFIG_FORM WHERE FORMULARIO = ? AND USUARIO = ? "
                       "AND NOMBRE = ? ORDER BY ID"),
        { Clave(formulario, 100), Clave(usuario, 50), Nombre });
    if (!rs.Abierto() && error)
        *error = base.Conexion().Errors.PrimeraDescripcion(
            QStringLiteral("No se pudo leer la selección de columnas guardada."));
    base.Conexion().Errors.Clear();
    // A failed read and a missing row both return nullopt; error is written only for the failure,
    // which is how a caller tells them apart.
    if (!rs.Abierto() || rs.Eof())
        return std::nullopt;
    return rs.Texto(0).replace(QLatin1Char('|'), QLatin1Char(','));
}

bool Graba(db::ClsBaseDatos &base, const QString &formulario, const QString &usuario,
    const QString &camposSel, QString *error)
{
    QString valor = camposSel;
    // Commas inside a CONVERT are swapped too, and Leer swaps them all back: "[A], [B]" is stored
    // as "[A]|[B]" and read as "[A],[B]".
    valor.replace(QLatin1Char(','), QLatin1Char('|')).remove(QLatin1Char(' '));
    const QVariantList clave{ Clave(formulario, 100), Clave(usuario, 50), Nombre };
    // A transaction is begun only when none is open; inside the caller's, ending it is left to the
    // caller.
    const bool propia = !base.EnTransaccion();
    const auto motivo = [&] {
        if (error)
            *error = base.Conexion().Errors.PrimeraDescripcion(
                QStringLiteral("No se pudo guardar la selección de columnas."));
    };
    if (propia && !base.IniciarTransaccion()) {
        motivo();
        base.Conexion().Errors.Clear();
        return false;
    }
    // The old row is deleted and the new one inserted in one transaction, so a failed insert does
    // not lose the earlier choice once it is undone.
    bool ok = base.Ejecutar(QStringLiteral("DELETE FROM TA_CONFIG_FORM WHERE FORMULARIO = ? "
                                           "AND USUARIO = ? AND NOMBRE = ?"),
        clave);
    ok = ok
        && base.Ejecutar(
            QStringLiteral("INSERT INTO TA_CONFIG_FORM (FORMULARIO, USUARIO, TIPOOBJETO, NOMBRE, "
                           "PROPIEDAD, DATAFIELD, VALOR) VALUES (?, ?, ?, ?, ?, ?, ?)"),
            { clave.at(0), clave.at(1), Tipo, Nombre, Propiedad, Tipo, valor });
    if (propia) {
        if (ok)
            ok = base.ConfirmarTransaccion();
        // A refused commit is treated like a failed statement. The reason is read before the
        // rollback, which is itself a call on the same session.
        if (!ok) {
            motivo();
            base.DeshacerTransaccion();
        }
    } else if (!ok) {
        // Here the failure is just reported: the DELETE may already have run, and the caller
        // decides whether its transaction is undone.
        motivo();
    }
    base.Conexion().Errors.Clear();
    return ok;
}

} // namespace CamposGuardados

} // namespace tarvisol::dbgrid
