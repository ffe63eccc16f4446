/*
 * Finds the registration type of a voucher type, hands out entry numbers and builds repeated SQL
 * conditions. Numbering works on a counter row per month, period and type: inside the caller's
 * transaction the row is created if needed, locked, compared with the highest number among the
 * entries themselves and moved forward. Failures are told by the return value: an empty text, 0 or
 * a condition that selects nothing.
 */
#include "vouchers/entry/Registracion.h"

#include "platform/core/ClsUtilidades.h"
#include "platform/database/ClsBaseDatos.h"
#include "platform/database/Retenciones.h"

namespace tarvisol::comprobantes {

QString TipoRegistroVacio()
{
    return QString(QChar(0xFF)) + QStringLiteral("RS");
}

QString ObtieneTipoRegCont(db::ClsBaseDatos &s, const QString &TC)
{
    // The code is brought to a width of four before the query, which compares it exactly.
    const QString codigo = ClsUtilidades::FormatoCodigo(TC.trimmed(), 4);
    const db::Recordset rs = s.AbrirRecordset(
        QStringLiteral("SELECT Subdiario FROM MA_SUBDIARIOSCOMPROBANTES WHERE TC = ?"), { codigo });
    // A recordset that did not open is a database failure and gives ""; one that opened without
    // rows only means the type is not assigned, and gives blanks.
    if (!rs.Abierto())
        return QString();
    if (rs.Eof())
        return QStringLiteral("    ");
    const QVariant subdiario = rs.Valor(QStringLiteral("Subdiario"));
    if (subdiario.isNull())
        return QString(); // a type assigned to no sub-journal: nothing to register under
    // The assignment may name a sub-journal that MA_SUBDIARIOS does not hold; it then counts as no
    // type.
    const db::Recordset existe = s.AbrirRecordset(
        QStringLiteral("SELECT CODIGO FROM MA_SUBDIARIOS WHERE CODIGO = ?"), { subdiario });
    if (!existe.Abierto())
        return QString();
    if (existe.Eof())
        return QStringLiteral("    ");
    return rs.Texto(QStringLiteral("Subdiario"));
}

qint64 ValidaTCRegistraciones(
    db::ClsBaseDatos &s, int MesOperativo, const QString &Periodo, const QString &TipoReg)
{
    // Outside a transaction the lock would be gone before the caller wrote its entry, and another
    // workstation could take the same number.
    if (!s.EnTransaccion())
        return 0;
    const qint64 periodo = qint64(ClsUtilidades::Val(Periodo));
    const QString tipo = TipoReg.trimmed();
    // The counter row of the month, period and type: created once, then
    // locked by this transaction until it ends. Any login may hold the row
    // (or the one it is writing), in a prepared transaction too: a wait
    // that runs out names who holds it.
    QString bloqueo = QStringLiteral("SELECT ULTIMO FROM MV_ASIENTOS_NUMERADOR "
                                     "WHERE PERIODO = ? AND MES_OPERATIVO = ? AND TIPO_REG = ?");
    // PostgreSQL locks the row only when asked to. On SQLite the insert above the read already
    // takes the write lock.
    if (s.motor() == db::Motor::PostgreSQL)
        bloqueo += QStringLiteral(" FOR UPDATE");
    db::Recordset contador;
    db::EsperaCerrojoNombrado(s,
        QStringLiteral("la numeración de los asientos del mes %1 del período %2 la retiene")
            .arg(MesOperativo)
            .arg(periodo),
        [&] {
            // Two workstations may both try to create the row; the conflict clause lets the second
            // go on to read the existing one. Insert and read share this block because either may
            // have to wait.
            if (!s.Ejecutar(QStringLiteral("INSERT INTO MV_ASIENTOS_NUMERADOR (PERIODO, "
                                           "MES_OPERATIVO, TIPO_REG, ULTIMO) VALUES (?, ?, ?, 0) "
                                           "ON CONFLICT DO NOTHING"),
                    { periodo, MesOperativo, tipo }))
                return false;
            contador = s.AbrirRecordset(bloqueo, { periodo, MesOperativo, tipo });
            return contador.Abierto();
        },
        [&](QSqlDatabase &db) {
            return db::QuienRetieneFilas(db, QStringLiteral("mv_asientos_numerador"),
                QStringLiteral("periodo"), { QString::number(periodo) });
        });
    if (contador.Eof())
        return 0;
    // Entries written without the counter (by other programs) count too.
    const QString tabla = db::ClsBaseDatos::ResuelveTabla(QStringLiteral("@ADMIN_MV_ASIENTOS"));
    // A blank type is kept as "" in the counter but entries may carry the TipoRegistroVacio mark
    // or blanks, so both are searched.
    const db::Recordset maximo = tipo.isEmpty()
        ? s.AbrirRecordset(QStringLiteral("SELECT MAX(\"numero asiento\") AS NRO_ASIENTO FROM ")
                + tabla
                + QStringLiteral(" WHERE MES_OPERATIVO = ? AND (TIPO_REG = ? OR TRIM(TIPO_REG) = '') "
                                 "AND PERIODO = ?"),
            { MesOperativo, TipoRegistroVacio(), periodo })
        : s.AbrirRecordset(QStringLiteral("SELECT MAX(\"numero asiento\") AS NRO_ASIENTO FROM ")
                + tabla + QStringLiteral(" WHERE MES_OPERATIVO = ? AND TIPO_REG = ? AND PERIODO = ?"),
            { MesOperativo, tipo, periodo });
    if (!maximo.Abierto())
        return 0;
    // The larger of the two plus one: a counter at 7 with entry 9 already written gives 10.
    const qint64 siguiente
        = qMax(contador.Entero(QStringLiteral("ULTIMO")),
              maximo.Eof() ? 0 : maximo.Entero(QStringLiteral("NRO_ASIENTO")))
        + 1;
    // Saved before the number is given, so the next caller starts after it; if this fails no
    // number is handed out.
    if (!s.Ejecutar(QStringLiteral("UPDATE MV_ASIENTOS_NUMERADOR SET ULTIMO = ? "
                                   "WHERE PERIODO = ? AND MES_OPERATIVO = ? AND TIPO_REG = ?"),
            { siguiente, periodo, MesOperativo, tipo }))
        return 0;
    return siguiente;
}

// With "TC", "=", the values "FC", "" and "NC", "OR" and OmiteVacios, the text is "(TC = ? OR TC =
// ?)" and the values are "FC" and "NC".
Condicion ArmaCondicion(const QString &Campo, const QString &Operador, const QStringList &Valores,
    const QString &Conector, bool AgregaNulo, bool OmiteVacios)
{
    Condicion fallo;
    const QString campo = Campo.trimmed();
    const QString operador = Operador.trimmed().toUpper();
    const QString conector = Conector.trimmed().toUpper();
    static const QStringList operadores
        = { QStringLiteral("="), QStringLiteral("<>"), QStringLiteral("<"), QStringLiteral(">"),
              QStringLiteral("<="), QStringLiteral(">="), QStringLiteral("LIKE") };
    // Field, operator and connector become part of the SQL text and cannot be bound, so only known
    // forms pass; the values are always bound.
    if (Valores.isEmpty() || !db::ClsBaseDatos::EsIdentificador(campo)
        || !operadores.contains(operador)
        || (conector != QLatin1String("OR") && conector != QLatin1String("AND")))
        return fallo;
    Condicion c;
    QStringList terminos;
    const QString termino = campo + QLatin1Char(' ') + operador + QStringLiteral(" ?");
    for (int i = 0; i < Valores.size(); ++i) {
        // The first value always counts, blank or not.
        if (i > 0 && OmiteVacios && Valores.at(i).trimmed().isEmpty())
            continue;
        terminos << termino;
        // Added together with its term, so the values match the question marks in number and
        // order.
        c.valores << Valores.at(i);
    }
    // Takes no value, so nothing is added to `valores`.
    if (AgregaNulo)
        terminos << campo + QStringLiteral(" IS NULL");
    // The parentheses keep an OR list whole when the caller joins it to other conditions with AND.
    c.texto = QLatin1Char('(') + terminos.join(QLatin1Char(' ') + conector + QLatin1Char(' '))
        + QLatin1Char(')');
    return c;
}

} // namespace tarvisol::comprobantes
