/*
 * Chooses the number book from which a voucher is numbered and checks a typed number against the
 * books, both over V_TA_CPTE, which keeps a group of columns per letter. The proposal narrows the
 * books by type, business unit and filters, then walks them in TALONARIO order until one has room
 * and has not expired. The check goes the other way: it looks for the book whose range holds the
 * number, then tests that book's due date and bounds. Both build column names from the letter
 * through the same helpers, where an unsupported letter gives an empty name. They only read: no
 * book is advanced here. A general record search with an optional retry dialog stands beside them.
 */
#include "vouchers/numbering/Talonarios.h"

#include "platform/core/ClsUtilidades.h"
#include "platform/database/ClsBaseDatos.h"
#include "platform/widgets/Avisos.h"
#include "session/Ayudantes.h"

#include <QStringList>

namespace tarvisol::numeracion {

using db::ClsBaseDatos;
using db::Recordset;

namespace {

const QString CR = QStringLiteral("\r");

// A number column: null stays null (no room, no bound), anything else is its
// whole value.
bool leeNumero(const Recordset &rs, const QString &columna, qlonglong *valor)
{
    const QVariant v = rs.Valor(columna);
    // An empty column name comes from an unsupported letter and reads like a null. On false
    // `valor` is left untouched, so callers set it to 0 beforehand.
    if (columna.isEmpty() || v.isNull() || !v.isValid())
        return false;
    *valor = static_cast<qlonglong>(ClsUtilidades::Val(Recordset::ATexto(v)));
    return true;
}

// Decides for which voucher types a blank branch is replaced by the user's own: OT in the Cliente
// variant, and also FC, NC and ND in the other.
bool tipoConDefectoDeUsuario(const QString &tc, VarianteTalonario variante)
{
    const QString t = tc.trimmed().toUpper();
    if (variante == VarianteTalonario::Cliente)
        return t == QLatin1String("OT");
    return t == QLatin1String("OT") || t == QLatin1String("FC") || t == QLatin1String("NC")
        || t == QLatin1String("ND");
}

// A filter request: "*" followed by the wanted value.
bool esFiltro(const QString &texto)
{
    const QString t = texto.trimmed();
    // A lone "*" is not a filter; something has to follow it.
    return t.size() > 1 && t.at(0) == QLatin1Char('*');
}

QString escapaLike(const QString &texto)
{
    QString r;
    for (const QChar c : texto) {
        // The backslash is escaped as well, since the query names it as the escape character. "A_"
        // becomes "A\_" and matches a real underscore instead of any one character.
        if (c == QLatin1Char('\\') || c == QLatin1Char('%') || c == QLatin1Char('_'))
            r += QLatin1Char('\\');
        r += c;
    }
    return r;
}

} // namespace

// Gives the letter in capitals if it is exactly one character and on the list, otherwise an empty
// text. The column names made from it are joined into SQL, so nothing but a listed letter may come
// out.
QString LetraColumna(const QString &letra)
{
    const QString l = letra.trimmed().toUpper();
    if (l.size() != 1)
        return QString();
    return QString::fromLatin1(ListaLetras).split(QLatin1Char(',')).contains(l) ? l : QString();
}

// Letter "a" with "_NRO_HASTA" gives "A_NRO_HASTA". An unsupported letter gives an empty name
// instead of the bare suffix, which `leeNumero` then answers with false.
QString ColumnaLetra(const QString &letra, const char *sufijo)
{
    const QString l = LetraColumna(letra);
    return l.isEmpty() ? QString() : l + QLatin1String(sufijo);
}

// The due date columns carry the letter at the end, as in "VenceA", so the suffix helper does not
// serve for them.
QString ColumnaVence(const QString &letra)
{
    const QString l = LetraColumna(letra);
    return l.isEmpty() ? QString() : QStringLiteral("Vence") + l;
}

// Pads but does not cut: 7 becomes "0007", and 12345 keeps its five digits.
QString FormatoSucursal(qlonglong sucursal)
{
    return QStringLiteral("%1").arg(sucursal, 4, 10, QLatin1Char('0'));
}

QString FormatoNumero(qlonglong numero)
{
    return QStringLiteral("%1").arg(numero, 8, 10, QLatin1Char('0'));
}

// Returns whether a row was found and, when `rs` is given, leaves the open recordset there, even
// one without rows. A failed query also ends in false, with `rs` reset; with `avisar` off, the
// session's errors are what tells it from an empty result.
bool BuscaRegistro(ClsBaseDatos &s, const QString &tabla, const QString &valor,
    const QString &campo, Recordset *rs, int tipoValor, const QString &condicion, bool avisar)
{
    const QString t = ClsBaseDatos::ResuelveTabla(tabla);
    QString sql;
    QVariantList valores;
    const bool conCondicion = !condicion.isEmpty();
    // Table and field names are joined into the SQL and cannot be bound as values, so they must
    // pass as identifiers. The field is tested only when it is used, that is, without a condition.
    if (!ClsBaseDatos::EsIdentificador(t)
        || (!conCondicion && !ClsBaseDatos::EsIdentificador(campo))) {
        // The refusal is stored as a session error and `sql` stays empty, so the loop below
        // reports it like a database failure.
        s.Errors().Agregar({ db::NativeError::Sintaxis,
            QStringLiteral("Nombre no válido en la búsqueda: ") + t, QString(), QString() });
    } else if (conCondicion) {
        // The condition is joined in as it stands, and `valor`, `campo` and `tipoValor` are then
        // ignored. An existing WHERE is noticed only with a blank on each side; otherwise one is
        // put in front.
        const bool tieneWhere = condicion.contains(QLatin1String(" WHERE "), Qt::CaseInsensitive);
        sql = QStringLiteral("SELECT * FROM ") + t
            + (tieneWhere ? QStringLiteral(" ") : QStringLiteral(" WHERE ")) + condicion;
    } else {
        switch (tipoValor) {
        case ValorTexto:
            // Blanks are trimmed from the column but not from `valor`, so a value passed with
            // blanks around it finds nothing.
            sql = QStringLiteral("SELECT * FROM %1 WHERE LTRIM(RTRIM(%2)) = ?").arg(t, campo);
            valores << valor;
            break;
        case ValorFecha:
            sql = QStringLiteral("SELECT * FROM %1 WHERE %2 = ?").arg(t, campo);
            valores << ModGlobal::LeeFechaTexto(valor.trimmed());
            break;
        case 3:
        case 4:
        case ValorNumero:
            sql = QStringLiteral("SELECT * FROM %1 WHERE %2 = ?").arg(t, campo);
            valores << ClsUtilidades::Val(valor);
            break;
        default:
            sql = QStringLiteral("SELECT * FROM %1 WHERE %2 = ?").arg(t, campo);
            valores << valor;
            break;
        }
    }

    for (;;) {
        // A fresh recordset for each attempt; with no statement to run it stays closed and control
        // falls through to the failure part.
        Recordset r;
        if (!sql.isEmpty())
            r = s.AbrirRecordset(sql, valores);
        if (r.Abierto()) {
            if (rs)
                *rs = r;
            return !r.Bof();
        }
        if (rs)
            *rs = Recordset();
        if (!avisar)
            return false;
        // The description is taken before the errors are cleared, and they are cleared so that a
        // retry does not show the old one again.
        const QString descripcion = s.Errors().PrimeraDescripcion();
        s.Errors().Clear();
        const int respuesta = MsgBox(descripcion, vb::vbAbortRetryIgnore | vb::vbCritical,
            QStringLiteral("Aviso al Operador"));
        // Ignore goes on to the row test, which finds no row.
        if (respuesta != vb::vbRetry || sql.isEmpty())
            return false;
    }
}

// Proposes the number of the first usable book. A branch given without "*" does not narrow the
// search: the proposed branch is the one the chosen book holds for its letter. When nothing is
// usable, `resultado` tells apart missing, used up and expired books, and a failed query gives
// Error.
PropuestaTalonario Obtener_Nro_Comprobante_Contable(ClsBaseDatos &s, const QString &tc,
    const QString &sucursalPedida, const QString &letraPedida, const QString &fechaCpte,
    const QString &uneg, const QString &usuario, VarianteTalonario variante)
{
    PropuestaTalonario p;
    QString sucursal = sucursalPedida;
    QString letra = letraPedida;
    const auto falla = [&]() {
        p.resultado = PropuestaTalonario::Error;
        p.mensaje = s.Errors().PrimeraDescripcion();
        return p;
    };

    // The user's default branch and letter.
    if (tipoConDefectoDeUsuario(tc, variante) && sucursal.trimmed().isEmpty()) {
        // Only the columns read: a user's login may not read the passwords.
        const Recordset usuarioRs = s.AbrirRecordset(
            QStringLiteral("SELECT sucot, letot FROM TA_Usuarios WHERE LTRIM(RTRIM(Nombre)) = ?"),
            { usuario });
        if (!usuarioRs.Abierto())
            return falla();
        const bool hay = !usuarioRs.Bof();
        const QString sucot = usuarioRs.Texto(QStringLiteral("sucot"));
        // A default branch of "0000" counts as not set, like an empty one; the letter is then left
        // alone too.
        if (hay && !sucot.isEmpty() && sucot != QLatin1String("0000")) {
            // The star turns the default into a filter request, so the branch code below treats it
            // like one typed by the caller.
            sucursal = QLatin1Char('*') + sucot;
            const QString letot = usuarioRs.Texto(QStringLiteral("letot"));
            // The Cliente variant takes the user's letter even when blank, which then becomes "X"
            // below; the other keeps the requested letter in that case.
            if (variante == VarianteTalonario::Cliente || !letot.trimmed().isEmpty())
                letra = letot;
        }
    }

    // Has to follow the user's defaults, which may themselves have left the letter blank.
    if (letra.trimmed().isEmpty())
        letra = QStringLiteral("X");

    // Filters: a branch filter takes the place of a letter filter.
    QString filtro;
    QVariantList valoresFiltro;
    if (esFiltro(letra)) {
        // The star is removed from the letter here even if a branch filter later discards the
        // letter filter, because the walk over the books compares the bare letter.
        letra = letra.trimmed().mid(1);
        filtro = QStringLiteral(" AND (LETRAS LIKE ? ESCAPE '\\')");
        valoresFiltro = { QLatin1Char('%') + escapaLike(letra) + QLatin1Char('%') };
    }
    const QString codigo = ClsUtilidades::FormatoCodigo(tc.trimmed(), 4);
    if (esFiltro(sucursal)) {
        sucursal = sucursal.trimmed().mid(1);
        filtro.clear();
        valoresFiltro.clear();
        bool numerica = false;
        const qlonglong rama = sucursal.trimmed().toLongLong(&numerica);
        // A branch that is no number matches no book's branch.
        if (numerica) {
            // Tries the branch before filtering by it: if no book of the type has it, the filter
            // is dropped and the search goes on over the type's other books. The branch is
            // compared through the letter A column, whatever the requested letter.
            const Recordset sonda = s.AbrirRecordset(
                QStringLiteral("SELECT TALONARIO FROM V_TA_CPTE WHERE CODIGO = ? "
                               "AND A_SUC_DEFAULT = ?"),
                { codigo, rama });
            if (!sonda.Abierto())
                return falla();
            if (!sonda.Eof()) {
                filtro = QStringLiteral(" AND A_SUC_DEFAULT = ?");
                valoresFiltro = { rama };
            }
        }
    }

    // The books, in TALONARIO order.
    const QString unidad = ClsUtilidades::FormatoCodigo(uneg, 4);
    QString sql = QStringLiteral("SELECT * FROM V_TA_CPTE WHERE CODIGO = ?");
    QVariantList valores = { codigo };
    // With a business unit, the Cliente variant accepts only books of that unit, while the other
    // also takes books that have none.
    if (!uneg.trimmed().isEmpty()) {
        if (variante == VarianteTalonario::Cliente)
            sql += QStringLiteral(" AND UNEGOCIO = ?");
        else
            sql += QStringLiteral(" AND (UNEGOCIO = ? OR UNEGOCIO = '' OR UNEGOCIO IS NULL)");
        valores << unidad;
    }
    sql += filtro + QStringLiteral(" ORDER BY TALONARIO");
    // The values must follow the order of the question marks: type, unit if there is one, then the
    // filter's value.
    valores << valoresFiltro;
    Recordset libros = s.AbrirRecordset(sql, valores);
    if (!libros.Abierto())
        return falla();
    // The second attempt drops the filter along with the unit, so a filtered search can end on a
    // book of another branch or letter. Without a unit there is no second attempt.
    if (libros.Eof() && !uneg.trimmed().isEmpty()) {
        libros = s.AbrirRecordset(
            QStringLiteral("SELECT * FROM V_TA_CPTE WHERE CODIGO = ? ORDER BY TALONARIO"),
            { codigo });
        if (!libros.Abierto())
            return falla();
    }
    if (libros.Eof()) {
        p.resultado = PropuestaTalonario::SinTalonario;
        p.mensaje = QStringLiteral("No hay talonarios configurados para el comprobante ") + tc
            + QStringLiteral(", debe dar de alta un talonario para el comprobante ") + tc;
        return p;
    }

    // Without a date, or with one that cannot be read, the date stays invalid and due dates are
    // not looked at.
    const QDateTime fecha = fechaCpte.trimmed().isEmpty()
        ? QDateTime()
        : ModGlobal::LeeFechaTexto(fechaCpte.trimmed());
    bool agotado = false;
    for (; !libros.Eof(); libros.MoveNext()) {
        // The letter moves to the book's first letter when the book does not
        // carry it, and goes on so to the next books.
        const QVariant letras = libros.Valor(QStringLiteral("LETRAS"));
        // With letter B, a book whose LETRAS is "AC" changes it to A, and the next book is tried
        // with A, not B. A book with null LETRAS leaves the letter as it is.
        if (!letras.isNull()) {
            const QString texto = Recordset::ATexto(letras);
            if (!texto.contains(letra, Qt::CaseInsensitive))
                letra = texto.left(1);
        }
        // Needed again inside the loop: an empty LETRAS column leaves no first letter to take.
        if (letra.trimmed().isEmpty())
            letra = QStringLiteral("X");
        const QString l = letra.trimmed();

        qlonglong ultimo = 0;
        qlonglong hasta = 0;
        // A letter outside the seven names no columns: the book has no room
        // for it.
        if (!leeNumero(libros, ColumnaLetra(l, "_ULTIMO_NRO"), &ultimo)
            || !leeNumero(libros, ColumnaLetra(l, "_NRO_HASTA"), &hasta) || ultimo >= hasta) {
            // A last number equal to the upper bound counts as used up, and so does a null in
            // either column. The flag outlives the loop to choose the final message.
            agotado = true;
            continue;
        }
        if (fecha.isValid()) {
            const QDateTime vence = libros.Fecha(ColumnaVence(l));
            // Only a date later than the due date rules the book out; one equal to it still
            // passes.
            if (vence.isValid() && fecha > vence)
                continue;
        }
        qlonglong rama = 0;
        leeNumero(libros, ColumnaLetra(l, "_SUC_DEFAULT"), &rama);
        p.Sucursal = FormatoSucursal(rama);
        // The stored last number is proposed as it stands, without adding one; only 0, a book not
        // yet started, becomes 1.
        p.Numero = FormatoNumero(ultimo == 0 ? 1 : ultimo);
        p.Hasta = FormatoNumero(hasta);
        p.Talonario = int(libros.Entero(QStringLiteral("TALONARIO")));
        p.Modificanumeracion = ModGlobal::ConvierteBooleano(
            libros.Texto(QStringLiteral("Modificanumeracion")), true);
        p.Letra = l;
        p.resultado = PropuestaTalonario::Elegido;
        return p;
    }

    // This is the letter as the last book left it, which may differ from the one requested.
    p.Letra = letra.trimmed();
    // One used-up book is enough for this result, even if others had expired. The expired result
    // therefore means that each book tried had room and failed by its date.
    if (agotado) {
        p.resultado = PropuestaTalonario::Agotados;
        p.mensaje = QStringLiteral("Todos los talonarios del comprobante ") + tc
            + QStringLiteral(" se encuentran utilizados, debe dar de alta un nuevo talonario "
                             "para el comprobante ")
            + tc;
    } else {
        p.resultado = PropuestaTalonario::Vencidos;
        p.mensaje = QStringLiteral("Los talonarios del comprobante ") + tc
            + QStringLiteral(" se encuentran vencidos, debe dar de alta un nuevo talonario "
                             "para el comprobante ")
            + tc;
    }
    return p;
}

// Checks a typed number and may change its arguments: a blank letter becomes "X", and `talonario`
// moves to the book whose range holds the number. A failed query returns false with `mensaje` as
// it came, so the caller finds the reason in the session's errors.
bool ValidaNumeracionTalonario(ClsBaseDatos &s, const QString &tc, const QString &sucursal,
    const QString &numero, QString &letra, QString &mensaje, const QString &fechaCpte,
    int &talonario)
{
    if (!letra.trimmed().isEmpty() && LetraColumna(letra).isEmpty()) {
        mensaje = QStringLiteral(" La letra Informada no es Valida, la misma debe ser ")
            + QLatin1String(ListaLetras);
        return false;
    }
    if (letra.trimmed().isEmpty())
        letra = QStringLiteral("X");
    const QString l = LetraColumna(letra);
    const QString codigo = ClsUtilidades::FormatoCodigo(tc.trimmed(), 4);
    const double valor = ClsUtilidades::Val(numero);

    // The lookup returns a plain text in which a failure could pass for an empty value, so a
    // failure is recognised by the error count having grown.
    const int erroresAntes = s.Errors().Count();
    const QString externo = s.BuscaValor(
        QStringLiteral("V_TA_CPTE"), codigo, QStringLiteral("EXTERNO"), QStringLiteral("CODIGO"));
    if (s.Errors().Count() > erroresAntes)
        return false;
    // Types marked external are accepted with whatever number was typed; neither ranges nor due
    // dates are read, and `talonario` stays as passed.
    if (!externo.isEmpty() && ModGlobal::ConvierteBooleano(externo, true)) {
        mensaje.clear();
        return true;
    }

    // The books of the branch whose range holds the number.
    const QString desdeCol = ColumnaLetra(l, "_NRO_DESDE");
    const QString hastaCol = ColumnaLetra(l, "_NRO_HASTA");
    // A book is free when its numbering may be changed and both bounds are really 0; a null bound
    // does not count as 0.
    const auto esLibre = [&](const Recordset &rs) {
        qlonglong desde = 0;
        qlonglong hasta = 0;
        return ModGlobal::ConvierteBooleano(rs.Texto(QStringLiteral("Modificanumeracion")), true)
            && leeNumero(rs, desdeCol, &desde) && leeNumero(rs, hastaCol, &hasta) && desde == 0
            && hasta == 0;
    };
    Recordset rama = s.AbrirRecordset(QStringLiteral("SELECT * FROM V_TA_CPTE WHERE CODIGO = ? "
                                                     "AND ")
            + ColumnaLetra(l, "_SUC_DEFAULT") + QStringLiteral(" = ? ORDER BY TALONARIO"),
        { codigo, qlonglong(ClsUtilidades::ConvierteAMoneda(sucursal)) });
    if (!rama.Abierto())
        return false;
    bool paradoEnExterno = false;
    bool propioLoContiene = false;
    int ultimoQueContiene = 0;
    // The walk stops at the first external or free book, so books after it are not considered even
    // if their range holds the number.
    for (; !rama.Eof(); rama.MoveNext()) {
        const QVariant ext = rama.Valor(QStringLiteral("EXTERNO"));
        if (!ext.isNull() && ModGlobal::ConvierteBooleano(Recordset::ATexto(ext), true)) {
            paradoEnExterno = true;
            break;
        }
        if (esLibre(rama))
            break;
        qlonglong desde = 0;
        qlonglong hasta = 0;
        if (leeNumero(rama, desdeCol, &desde) && leeNumero(rama, hastaCol, &hasta)
            && double(desde) <= valor && double(hasta) >= valor) {
            const int libro = int(rama.Entero(QStringLiteral("TALONARIO")));
            // Overwritten by each match, so the last matching book wins unless the caller's own
            // also matches. If books 3 and 5 both hold 120, a caller with 3 keeps 3 and one with 9
            // gets 5.
            ultimoQueContiene = libro;
            if (libro == talonario)
                propioLoContiene = true;
        }
    }
    // The book the number came from keeps it while its range holds it.
    if (!propioLoContiene && ultimoQueContiene != 0)
        talonario = ultimoQueContiene;

    // Read again by its number because the walk has moved past it, or because no range held the
    // number and the caller's own book has to be judged.
    const Recordset libro = s.AbrirRecordset(
        QStringLiteral("SELECT * FROM V_TA_CPTE WHERE CODIGO = ? AND TALONARIO = ?"),
        { codigo, talonario });
    if (!libro.Abierto())
        return false;
    if (libro.Eof()) {
        mensaje = QStringLiteral("Debe configurar la numeracióN de Comprobantes");
        return false;
    }
    // Stopping at an external book accepts the number without testing the bounds or due date of
    // the book just read, but that book must exist for control to get here.
    if (paradoEnExterno || esLibre(libro)) {
        mensaje.clear();
        return true;
    }

    const QString numeroTexto = QString::number(qlonglong(valor));
    const QString control = QString::number(talonario);
    // Zero and negative numbers are refused before any bound is looked at; no specific reason is
    // written for them, just the closing advice.
    bool veredicto = valor > 0;
    if (!fechaCpte.trimmed().isEmpty()) {
        const QDateTime vence = libro.Fecha(ColumnaVence(l));
        const QDateTime fecha = ModGlobal::LeeFechaTexto(fechaCpte.trimmed());
        // Strict, as in the proposal: a voucher dated exactly at the due date passes. Either date
        // being unreadable skips the test.
        if (vence.isValid() && fecha.isValid() && vence < fecha) {
            veredicto = false;
            mensaje = QStringLiteral("El rango de numeracion del comprobante ") + tc
                + QStringLiteral(" Control nro: ") + control
                + QStringLiteral(" se encuenta vencida...! Debe dar de alta un nuevo talonario "
                                 "para el comprobante ")
                + tc;
        }
    }
    qlonglong desde = 0;
    qlonglong hasta = 0;
    // Each test runs only while the verdict still holds, so just the first reason is reported. A
    // null bound refuses the number; it does not mean unlimited.
    if (veredicto && !(leeNumero(libro, desdeCol, &desde) && valor >= double(desde))) {
        veredicto = false;
        mensaje += CR + QStringLiteral("El Número de comprobante (") + numeroTexto
            + QStringLiteral(") no respeta el parametro NRO DESDE del comprobante (")
            + libro.Texto(desdeCol) + QStringLiteral(") , Nro de Control: ") + control;
    }
    if (veredicto && !(leeNumero(libro, hastaCol, &hasta) && valor <= double(hasta))) {
        veredicto = false;
        mensaje += CR + QStringLiteral("El Número de comprobante (") + numeroTexto
            + QStringLiteral(") no respeta el parametro NRO HASTA del comprobante (")
            + libro.Texto(hastaCol) + QStringLiteral(") , Nro de Control: ") + control;
    }
    // Added before the verdict is looked at, so the clearing that follows is what leaves an
    // accepted number without a message.
    mensaje += CR + CR
        + QStringLiteral(
            "Verifique los datos desde la TABLA DE COMPROBANTES y vuelta a Intentarlo");
    if (veredicto)
        mensaje.clear();
    return veredicto;
}

} // namespace tarvisol::numeracion
