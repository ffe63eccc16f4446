/*
 * Moves due cheques from the deferred account to the bank account. ConciliacionAutomatica reads
 * the pending cheques and hands them to ConciliarCheques, which picks the due ones through the
 * working-day calendar and the chequebook ranges, and only then opens a transaction. Inside it the
 * order is fixed: mark the cheques, take the voucher number, take the entry number, insert the
 * lines, commit. Leaving before the commit undoes all of it. The reads share the connection's
 * error list, which is emptied at the start of a run and looked at after the reads.
 */
#include "monitor/Conciliacion.h"

#include "platform/core/ClsUtilidades.h"
#include "platform/database/ClsBaseDatos.h"
#include "session/Ayudantes.h"
#include "session/Configuracion.h"
#include "session/ModGlobal.h"
#include "vouchers/entry/Registracion.h"
#include "vouchers/numbering/Numeracion.h"

using namespace tarvisol;
using db::ClsBaseDatos;
using db::Recordset;

namespace TmrLqdcn {

namespace {

const QString Rutina = QStringLiteral("GENERA CONCILIACIONES AUTOMATICAS");

// One due cheque with its chequebook's accounts.
struct Cheque
{
    // These four, with cuenta and nroBancario, are the key by which the marking UPDATE finds the
    // cheque's accounting rows.
    QString tc;
    QString sucursal;
    QString numero;
    QString letra;
    QString cuenta;
    QString nroBancario;
    QString idBanco;
    // In hours, as SumaHorasHabiles takes it.
    qint64 clearing = 0;
    QDateTime vencimiento;
    double importe = 0;
    // Credited by the entry; cuentaDiferido is debited. A cheque lacking either is not taken.
    QString cuentaBanco;
    QString cuentaDiferido;
};

// Without a `motivo` the text is the connection's first error, so steps that fail outside the
// database pass their own message.
ResultadoConciliacion fallo(ClsBaseDatos &s, const QString &paso, const QString &motivo = {})
{
    ResultadoConciliacion r;
    r.ok = false;
    r.error = paso + QStringLiteral(": ")
        + (motivo.isEmpty() ? s.Conexion().Errors.PrimeraDescripcion() : motivo);
    return r;
}

} // namespace

// The range runs from the start of the day up to, but not including, the start of the next, so a
// calendar row with a time of day still matches.
bool EsDiaHabil(ClsBaseDatos &s, const QDate &Fecha)
{
    return !s.AbrirRecordset(QStringLiteral("SELECT FECHA FROM MA_CALENDARIO WHERE FECHA >= ? "
                                            "AND FECHA < ? AND NOLABORABLE = 0"),
                 { ModGlobal::InicioDia(Fecha), ModGlobal::InicioDia(Fecha.addDays(1)) })
                .Eof();
}

// Example with Saturday and Sunday not working: a Friday and 48 hours start at Saturday, jump to
// Monday (24 hours left), then reach Tuesday (0 left), which is returned. 30 hours give Tuesday
// too, since a started day counts whole.
QDate SumaHorasHabiles(ClsBaseDatos &s, const QDate &Fecha, qint64 Horas)
{
    if (Horas <= 0)
        return Fecha;
    QDate d = Fecha.addDays(1);
    qint64 h = Horas;
    while (h > 0) {
        if (EsDiaHabil(s, d)) {
            h -= 24;
            if (h > 0)
                d = d.addDays(1);
            continue;
        }
        // The day `d` was just found not to be a working day, so the search begins on the day
        // after it. The day found takes its 24 hours in the next pass.
        const Recordset siguiente = s.AbrirRecordset(
            QStringLiteral("SELECT FECHA FROM MA_CALENDARIO WHERE NOLABORABLE = 0 AND FECHA >= ? "
                           "ORDER BY FECHA LIMIT 1"),
            { ModGlobal::InicioDia(d.addDays(1)) });
        if (siguiente.Eof())
            break; // no working day later in the calendar
        d = siguiente.Fecha(QStringLiteral("FECHA")).date();
    }
    return d;
}

// Compares the end of the day with the year's start and the start of the day with its end, so both
// boundary days belong to the year whatever time their columns hold. If several years hold the
// day, the one that starts first wins.
int ObtienePeriodo(ClsBaseDatos &s, const QDate &Fecha)
{
    const QDateTime dia = ModGlobal::InicioDia(Fecha);
    const Recordset rs = s.AbrirRecordset(
        QStringLiteral("SELECT Periodo FROM MV_EJERCICIOS WHERE \"FECHA DESDE\" <= ? "
                       "AND \"FECHA HASTA\" >= ? ORDER BY \"FECHA DESDE\""),
        { ModGlobal::FinDia(Fecha), dia });
    return rs.Eof() ? 0 : int(rs.Entero(QStringLiteral("Periodo")));
}

// With "A-00001234" the series is "A" and the number 1234, matched against ranges that include
// both ends. If ranges overlap, the lowest ID decides. Both outputs are always assigned, so
// nothing from an earlier cheque remains in them.
void ObtenerCuentasChequera(ClsBaseDatos &s, const QString &IdBanco,
    const QString &NroComprobanteBancario, QString &CuentaBanco, QString &CuentaBancoDiferido)
{
    // The cheque's number: its series, a separator, then the number.
    const QString serie = NroComprobanteBancario.left(1);
    const qint64 n = qint64(ClsUtilidades::ConvierteAMoneda(NroComprobanteBancario.mid(2)));
    const Recordset rs = s.AbrirRecordset(
        QStringLiteral("SELECT CuentaBanco, CuentaBancoDiferido FROM V_TA_CTRL_CHEQUERAS "
                       "WHERE idbanco = ? AND SERIE = ? AND numero_desde <= ? AND numero_hasta >= ? "
                       "ORDER BY ID"),
        { ClsUtilidades::FormatoCodigo(IdBanco, 4), serie, n, n });
    CuentaBanco = rs.Eof() ? QString() : rs.Texto(QStringLiteral("CuentaBanco"));
    CuentaBancoDiferido = rs.Eof() ? QString() : rs.Texto(QStringLiteral("CuentaBancoDiferido"));
}

ResultadoConciliacion ConciliarCheques(ClsBaseDatos &s, const Recordset &Cheques, const QDateTime &hoy)
{
    // The due cheques, each with its chequebook's accounts: a cheque in no
    // chequebook is left for a later run and counts nowhere.
    QList<Cheque> vencidos;
    const QDate dia = hoy.date();
    // Walking the rows moves the cursor, which the const parameter does not allow, hence the local
    // copy.
    Recordset rs = Cheques;
    for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext()) {
        Cheque c;
        c.vencimiento = rs.Fecha(QStringLiteral("Vencimiento"));
        c.clearing = qint64(ClsUtilidades::Val(rs.Texto(QStringLiteral("Clearing"))));
        // A cheque whose clearing ends today is already taken; one without a valid due date is
        // passed over.
        if (!c.vencimiento.isValid() || SumaHorasHabiles(s, c.vencimiento.date(), c.clearing) > dia)
            continue;
        c.tc = rs.Texto(QStringLiteral("TC"));
        c.sucursal = rs.Texto(QStringLiteral("Sucursal"));
        c.numero = rs.Texto(QStringLiteral("Numero"));
        c.letra = rs.Texto(QStringLiteral("Letra"));
        c.cuenta = rs.Texto(QStringLiteral("Cuenta"));
        c.nroBancario = rs.Texto(QStringLiteral("NroComprobanteBancario"));
        c.idBanco = rs.Texto(QStringLiteral("idbanco"));
        c.importe = ClsUtilidades::ConvierteAMoneda(rs.Texto(QStringLiteral("Importe")));
        ObtenerCuentasChequera(s, c.idBanco, c.nroBancario, c.cuentaBanco, c.cuentaDiferido);
        if (c.cuentaBanco.trimmed().isEmpty() || c.cuentaDiferido.trimmed().isEmpty())
            continue;
        vencidos.append(c);
    }
    // The calendar and chequebook reads return no failure of their own. Without this check a
    // failed read could pass for a run with nothing due.
    if (!s.Conexion().Errors.isEmpty())
        return fallo(s, QStringLiteral("Cheques vencidos"));
    ResultadoConciliacion r;
    if (vencidos.isEmpty())
        return r;

    const QString tc = ModGlobal::LeeConfiguracion(
        s, QStringLiteral("EQU_CYB_CreditoCaja"), nullptr, QStringLiteral("Cfg"))
                           .trimmed();
    // An empty type can mean a failed read or a voucher that does not post; the error list tells
    // the two apart.
    const QString tipoReg = comprobantes::ObtieneTipoRegCont(s, tc);
    if (tipoReg.isEmpty()) {
        if (!s.Conexion().Errors.isEmpty())
            return fallo(s, QStringLiteral("Tipo de registro"));
        return r; // the voucher type posts nowhere
    }
    const QDate fechaAsiento = dia;
    const int periodo = ObtienePeriodo(s, fechaAsiento);
    // An unread period would post the entry to period 0.
    if (!s.Conexion().Errors.isEmpty())
        return fallo(s, QStringLiteral("Período"));

    // Opened only now, so a run with nothing due never starts a transaction. From here on, every
    // return before Confirmar drops the marks and numbers with it.
    numeracion::TransaccionNumeracion t(s);
    if (!t.Abierta())
        return fallo(s, QStringLiteral("Transacción"));

    // Each cheque is marked first: one that another run marked meanwhile
    // changes no row and is left out.
    QList<Cheque> conciliados;
    // The UPDATE repeats the "not conciliated" condition, and the count of changed rows decides
    // whether the cheque enters the entry. A cheque listed twice is therefore posted once: its
    // second UPDATE finds the rows already marked.
    for (const Cheque &c : std::as_const(vencidos)) {
        int filas = 0;
        if (!s.Ejecutar(QStringLiteral("UPDATE MV_ASIENTOS SET FECHAPRESENTACION = ?, CONCILIADO = 1 "
                                       "WHERE TC = ? AND SUCURSAL = ? AND NUMERO = ? AND LETRA = ? "
                                       "AND CUENTA = ? AND NROCOMPROBANTEBANCARIO = ? "
                                       "AND (CONCILIADO = 0 OR CONCILIADO IS NULL)"),
                { hoy, c.tc, c.sucursal, c.numero, c.letra, c.cuenta, c.nroBancario }, &filas))
            return fallo(s, QStringLiteral("Marca del cheque ") + c.nroBancario);
        if (filas > 0)
            conciliados.append(c);
    }
    if (conciliados.isEmpty())
        return r; // the transaction is rolled back: nothing numbered

    // Summed over the cheques this run marked, not over all the due ones, because it becomes the
    // header amount (CABIMPORTE) of every line.
    double total = 0;
    for (const Cheque &c : std::as_const(conciliados))
        total += c.importe;
    if (total == 0)
        return r; // nothing to move: the marks are rolled back

    numeracion::PedidoNumero pedido;
    pedido.TC = tc;
    pedido.avisar = false;
    const numeracion::NumeroComprobante n = numeracion::Obtener_Nro_Comprobante(s, pedido);
    if (!n.ok)
        return fallo(s, QStringLiteral("Número de comprobante"), n.mensaje);
    // As statements: an accounting book also gets the number's control row,
    // which the book's move alone would leave out. Both go into this run's
    // transaction, so a run that fails later keeps neither.
    numeracion::PedidoRegistro registro
        = numeracion::PedidoRegistro::De(n, QStringLiteral("CONTABLE"));
    registro.GeneraSentencia = true;
    registro.avisar = false;
    const numeracion::RegistroNumero registrado = numeracion::RegistraNumeroComprobante(s, registro);
    if (!registrado.ok)
        return fallo(s, QStringLiteral("Registro del número"), registrado.mensaje);
    for (const QString &sentencia : registrado.Sentencias) {
        if (!s.Ejecutar(sentencia))
            return fallo(s, QStringLiteral("Registro del número"));
    }
    const qint64 asiento = comprobantes::ValidaTCRegistraciones(
        s, fechaAsiento.month(), QString::number(periodo), tipoReg);
    // Zero means no entry number was obtained; the lines must not be written with it.
    if (asiento == 0)
        return fallo(s, QStringLiteral("Número de asiento"));

    const QDateTime fecha = ModGlobal::InicioDia(fechaAsiento);
    const QString tc4 = ClsUtilidades::FormatoCodigo(tc, 4);
    qint64 secuencia = 0;
    for (const Cheque &c : std::as_const(conciliados)) {
        // Debit and credit carry the same amount, so each cheque balances by itself and so does
        // the entry.
        for (const bool debe : { true, false }) {
            ++secuencia;
            // Column names and `v` grow side by side: a column added here needs its value at the
            // same position below.
            QString columnas = QStringLiteral(
                "FECHA, FECHASUBDIARIO, UNEGOCIO, Mes_Operativo, \"numero asiento\", CUENTA, "
                "SECUENCIA, CABIMPORTE, \"DEBE-HABER\", Importe, PERIODO, TC, SUCURSAL, NUMERO, "
                "LETRA, TIPO_REG, Detalle, MONEDA, COTIZACION, IDCAJAS");
            QVariantList v = { fecha, fecha,
                ClsUtilidades::FormatoCodigo(ModGlobal::UnidadNegocio, 4), fechaAsiento.month(),
                asiento, debe ? c.cuentaDiferido : c.cuentaBanco, secuencia, total,
                debe ? QStringLiteral("D") : QStringLiteral("H"), c.importe, periodo, tc4,
                n.Sucursal, n.Numero, n.Letra, tipoReg, QStringLiteral("Conciliacion automatica"),
                QStringLiteral("   1"), 1, ClsUtilidades::FormatoCodigo(ModGlobal::Caja.trimmed(), 4) };
            // The cheque's own data goes in only when it has a bank. TC_ORIGEN and CPTE_ORIGEN
            // lead back to the cheque's voucher, while TC, SUCURSAL, NUMERO and LETRA are those of
            // the new one.
            if (!c.idBanco.trimmed().isEmpty()) {
                columnas += QStringLiteral(", IDBANCO, NROCOMPROBANTEBANCARIO, CLEARING, CHPROPIO, "
                                           "VENCIMIENTO, CUENTAORIGEN, CUENTADESTINO, TC_ORIGEN, "
                                           "CPTE_ORIGEN");
                // The zero date (30/12/1899 at hour 0, whose text begins
                // with "00") is written as the entry's date.
                const bool fechaCero = c.vencimiento.date() == QDate(1899, 12, 30)
                    && c.vencimiento.time().hour() == 0;
                // The two accounts go as empty texts, not Null: other programs
                // of the suite read these columns.
                v << ClsUtilidades::FormatoCodigo(c.idBanco, 4) << c.nroBancario << c.clearing << 1
                  << (fechaCero ? fecha : c.vencimiento) << QStringLiteral("") << QStringLiteral("")
                  << c.tc << c.sucursal + c.numero + c.letra;
            }
            // The new lines are written already conciliated and presented, on the entry's date.
            columnas += QStringLiteral(", CONCILIADO, FECHAPRESENTACION, USUARIO_LOGEADO");
            v << 1 << fecha << ModGlobal::UsuarioSesion;
            if (!s.Ejecutar(QStringLiteral("INSERT INTO MV_ASIENTOS (") + columnas
                        + QStringLiteral(") VALUES (") + db::ClsBaseDatos::Marcas(int(v.size()))
                        + QLatin1Char(')'),
                    v))
                return fallo(s, QStringLiteral("Línea del asiento"));
        }
    }
    if (!t.Confirmar())
        return fallo(s, QStringLiteral("Confirmación"));
    // Filled in only after the commit, so a failed run never reports a voucher that was not kept.
    r.cheques = conciliados.size();
    r.TC = tc;
    r.Sucursal = n.Sucursal;
    r.Numero = n.Numero;
    r.Letra = n.Letra;
    r.NumeroAsiento = asiento;
    return r;
}

// This order carries through to the entry: ConciliarCheques keeps it in its lists, and the line
// sequence follows it.
Recordset ChequesPendientes(ClsBaseDatos &s)
{
    return s.AbrirRecordset(QStringLiteral(
        "SELECT TC, Sucursal, Numero, Letra, Vencimiento, Clearing, Importe, "
        "NroComprobanteBancario, idbanco, Cuenta FROM V_ChequesFirmados "
        "WHERE (Fechapresentacion IS NULL AND (Conciliado = 0 OR Conciliado IS NULL)) "
        "ORDER BY Cuenta, Vencimiento, NroComprobanteBancario"));
}

ResultadoConciliacion ConciliacionAutomatica()
{
    ClsBaseDatos &s = ModGlobal::BaseDatos();
    s.Conexion().Errors.Clear();
    const Recordset cheques = ChequesPendientes(s);
    ResultadoConciliacion r;
    // A recordset that did not open is a failure; an open one without rows is a normal run with no
    // cheques, and the server's date is not even asked for.
    if (!cheques.Abierto())
        r = fallo(s, QStringLiteral("Cheques firmados"));
    else if (!cheques.Eof())
        r = ConciliarCheques(s, cheques, ModGlobal::ObtieneFechaServidor());
    if (!r.ok)
        ModGlobal::AnotaLog(Rutina, r.error);
    return r;
}

} // namespace TmrLqdcn
