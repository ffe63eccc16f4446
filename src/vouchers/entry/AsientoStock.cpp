/*
 * Turns a stock voucher's grid into the statements of its accounting entry, and hands them back
 * for the caller to run. The voucher type and movement kind choose the amount column, the reason
 * and the side; the reason gives the counter account, and the articles give the stock accounts.
 * Amounts are added up by article and then by account, so the counter row can carry their sum on
 * the opposite side. With movement 99 the entry becomes a separate CMV voucher tied to the invoice
 * it came from. The helpers turn early exits into a result that tells "nothing to post" from a
 * refusal, and a refusal shows a box only when no transaction is open.
 */
#include "vouchers/entry/ClsCmnCptes.h"

#include "platform/core/ClsUtilidades.h"
#include "platform/database/ClsBaseDatos.h"
#include "platform/widgets/Avisos.h"
#include "session/Configuracion.h"
#include "session/ModGlobal.h"
#include "session/ParametrosGenerales.h"
#include "voucherbase/SignoComprobante.h"
#include "vouchers/entry/Redondeo.h"
#include "vouchers/entry/Registracion.h"
#include "vouchers/numbering/Numeracion.h"

#include <QDateTime>

using namespace tarvisol;
using namespace tarvisol::comprobantes;

namespace {

const QString TituloAviso = QStringLiteral("Aviso al Operador");

// Compares the whole type, blanks trimmed and case ignored, so "fc  " matches "FC" but "FCC" does
// not.
bool unoDe(const QString &tc, std::initializer_list<const char *> lista)
{
    for (const char *t : lista) {
        if (tc.trimmed().compare(QLatin1String(t), Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

AsientoStock noAplica()
{
    return AsientoStock();
}

// A reason that matches no row makes no entry; the voucher goes on, and
// Mensaje says why for the caller's log.
AsientoStock sinMotivo(const QString &mensaje)
{
    // estado keeps its default, the same one noAplica() returns, so only Mensaje tells the two
    // outcomes apart.
    AsientoStock r;
    r.Mensaje = mensaje;
    return r;
}

// A refusal is told at once only outside a transaction: a box that waits for
// the operator must not hold the caller's locks, so inside one the caller
// shows Mensaje once it has rolled back.
AsientoStock rechazo(const QString &mensaje)
{
    AsientoStock r;
    r.estado = AsientoStock::Error;
    r.Mensaje = mensaje;
    if (!ModGlobal::BaseDatos().EnTransaccion()) {
        MsgBox(mensaje, vb::vbInformation, TituloAviso);
        // Tells the caller that the operator has already seen the message, so it need not be shown
        // a second time.
        r.Mostrado = true;
    }
    return r;
}

// Takes the text from the connection's error list, so it must be called before anything clears
// that list.
AsientoStock falloBase(db::ClsBaseDatos &s, const QString &paso)
{
    return rechazo(paso + QStringLiteral(": ") + s.Conexion().Errors.PrimeraDescripcion());
}

// An account of the entry and its amount.
struct CuentaAsiento
{
    QString cuenta;
    // Signed: rows that subtract can leave an account below zero, and the sign later decides the
    // side it is posted on.
    Moneda importe = 0;
};

} // namespace

// Several arguments are also results. EsDebito and eMotivoStock return the side and reason used,
// Secuencia returns the next free line number, and with TipoMov 99 the voucher key returns as that
// of the CMV voucher. SoloRegistro 0 posts the whole grid; a positive value posts that grid row
// alone, into the voucher's existing entry if it has one.
AsientoStock ClsCmnCptes::GeneraAsientoStock(ModeloGrilla &Grid, QString &eMotivoStock,
    QString &TC, QString &Suc, QString &Nro, QString &Letra, const QDate &Fecha, bool &EsDebito,
    int TipoMov, int SoloRegistro, int &Secuencia)
{
    if (!m_gAsientosXStock)
        return noAplica();
    eMotivoStock.remove(QLatin1Char('\''));

    // Vouchers whose entry another routine writes.
    if (TipoMov != 99 && unoDe(TC, { "FC", "TK", "TKFC", "FKFC", "FP", "NC", "NCP", "ND" }))
        return noAplica();
    // Unlike the list before it, this one also holds for TipoMov 99, so these types never reach
    // the cost entry.
    if (unoDe(TC, { "FCC", "FPC", "NCC", "NCCP", "NDC" }))
        return noAplica();

    // The movement kind: the amount column, the reason and the side of the
    // counter account.
    const bool diferencias
        = Grid.Name.compare(QLatin1String("MSFlexGridDif"), Qt::CaseInsensitive) == 0;
    int columnaImporte = 38;
    // On the differences grid the caller's own reason stands; on other grids the configured one
    // replaces it, and the caller sees the change.
    const auto motivoDe = [&](const char *clave) {
        if (!diferencias)
            eMotivoStock = ModGlobal::Cfg(QLatin1String(clave));
    };
    QString tcOrigen;
    QString cpteOrigen;
    switch (TipoMov) {
    case 1:
        motivoDe("MotivoStockRemito");
        EsDebito = !diferencias;
        break;
    case 2:
        motivoDe("MotivoStockComodato");
        EsDebito = !diferencias;
        break;
    case 3:
        motivoDe("MotivoStockTransferencias");
        EsDebito = !diferencias;
        break;
    // Shares its reason with case 3 but takes the other side, so equal amounts moved under 3 and 4
    // cancel out in the reason's account.
    case 4:
        motivoDe("MotivoStockTransferencias");
        EsDebito = diferencias;
        break;
    case 5:
        columnaImporte = 17;
        motivoDe("MotivoStockRecepcionOC");
        EsDebito = diferencias;
        break;
    // The source voucher's type and number are saved here because TC, Suc, Nro and Letra are
    // overwritten with the CMV voucher's further down. The key is plain concatenation: "0001",
    // "00000123" and "A" give "000100000123A".
    case 99:
        tcOrigen = TC;
        cpteOrigen = Suc + Nro + Letra;
        if (unoDe(TC, { "FC", "TK", "TKFC", "FP", "ND" }))
            EsDebito = true;
        else if (unoDe(TC, { "NC", "NCFP" }))
            EsDebito = false;
        else
            return noAplica();
        break;
    default:
        if (unoDe(TC, { "RMC" })) {
            columnaImporte = 17;
            motivoDe("MotivoStockRecepcionOC");
            EsDebito = diferencias;
        } else if (unoDe(TC, { "IR", "AJP", "SI" })) {
            EsDebito = false;
        } else if (unoDe(TC, { "VS", "AJN" })) {
            EsDebito = true;
        } else {
            // Goods that go out are debited to the reason's account; goods
            // that come in credit it. A type that does not exist has no
            // side: its entry is refused (told after the caller's rollback
            // when a transaction is open).
            db::ClsBaseDatos &base = ModGlobal::BaseDatos();
            // Emptied first so that an error found after the call belongs to the call. That is
            // what separates a failed read from a type that does not exist, as both leave existe
            // false.
            base.Conexion().Errors.Clear();
            bool existe = false;
            const int signo = stock::SignoComprobante(base, TC, false, DebitoProveedor, &existe);
            if (!existe && !base.Conexion().Errors.isEmpty())
                return falloBase(base, QStringLiteral("Tipo de comprobante"));
            if (!existe) {
                AsientoStock r;
                r.estado = AsientoStock::Error;
                r.Mensaje = QStringLiteral(
                    "El Tipo de Comprobante informado no existe en la tabla de comprobantes");
                if (!base.EnTransaccion()) {
                    MsgBox(r.Mensaje, vb::vbCritical, QStringLiteral("Aviso al operador!!!"));
                    r.Mostrado = true;
                }
                return r;
            }
            // Only a sign of 1 credits the counter account; 0 or -1 debits it.
            EsDebito = signo != 1;
        }
        break;
    }

    db::ClsBaseDatos &s = ModGlobal::BaseDatos();
    // The checks further down read a non-empty error list as a failure of the step just made, so
    // errors from earlier work must not remain in it.
    s.Conexion().Errors.Clear();

    // The counter account and the entry's text, from the reason.
    const QString motivo = ClsUtilidades::FormatoCodigo(eMotivoStock.trimmed(), 4);
    QString cuentaContra;
    QString detalle;
    if (TipoMov == 99) {
        const db::Recordset rs = s.AbrirRecordset(
            QStringLiteral("SELECT V_TA_MotivoVta.IdMotivoVta, V_TA_MotivoVta.Descripcion, "
                           "V_TA_Input_Ventas.COSTO_MERCADERIA FROM V_TA_Input_Ventas INNER JOIN "
                           "V_TA_MotivoVta ON V_TA_Input_Ventas.IdMotivoVta = "
                           "V_TA_MotivoVta.IdMotivoVta WHERE V_TA_MotivoVta.IdMotivoVta = ?"),
            { motivo });
        // A recordset that is not open means the query failed and refuses the entry; an open one
        // with no rows only means the reason is unknown, and the voucher goes on without an entry.
        if (!rs.Abierto())
            return falloBase(s, QStringLiteral("Motivo de venta"));
        if (rs.Eof()) {
            return sinMotivo(QStringLiteral("No existe el motivo de venta «%1»: no se generó el "
                                            "asiento de costo de mercadería")
                                 .arg(motivo.trimmed()));
        }
        cuentaContra = rs.Texto(QStringLiteral("COSTO_MERCADERIA")).trimmed();
        detalle = rs.Texto(QStringLiteral("Descripcion"));
        // A sales reason without a cost account is refused, whereas a stock reason without an
        // account simply posts nothing.
        if (cuentaContra.isEmpty()) {
            return rechazo(QStringLiteral("No se puede generar el asiento de Costo de "
                                          "mercaderia!.. no esta configurada la cuenta"));
        }
    } else {
        const db::Recordset rs = s.AbrirRecordset(
            QStringLiteral("SELECT CUENTACONTABLE, Descripcion FROM V_TA_MOTIVOSTOCK "
                           "WHERE IDMOTIVOSTOCK = ?"),
            { motivo });
        if (!rs.Abierto())
            return falloBase(s, QStringLiteral("Motivo de stock"));
        if (rs.Eof()) {
            return sinMotivo(motivo.trimmed().isEmpty()
                    ? QStringLiteral("No está configurado el motivo de stock: no se generó el "
                                     "asiento de stock")
                    : QStringLiteral("No existe el motivo de stock «%1»: no se generó el asiento "
                                     "de stock")
                          .arg(motivo.trimmed()));
        }
        cuentaContra = rs.Texto(QStringLiteral("CUENTACONTABLE")).trimmed();
        detalle = rs.Texto(QStringLiteral("Descripcion"));
        // A reason without an account posts nothing.
        if (cuentaContra.isEmpty())
            return noAplica();
    }

    // The amounts per article code (equal codes, case aside, added up).
    QStringList codigos;
    // Runs parallel to codigos: position i in both lists belongs to the same article, so they must
    // grow together.
    QList<Moneda> importes;
    // Column 7 times the amount column chosen above: 3 and 12.5 give 37.5.
    const auto importeFila = [&](int fila) {
        return MultiplicaMoneda(
            AMoneda(Grid.TextMatrix(fila, 7)), AMoneda(Grid.TextMatrix(fila, columnaImporte)));
    };
    if (SoloRegistro == 0) {
        for (int f = 1; f < Grid.Rows(); ++f) {
            Grid.Row = f;
            if (Grid.TextMatrix(f, 0).trimmed().isEmpty())
                continue;
            const QString codigo = ClsUtilidades::FormatoCodigo(Grid.TextMatrix(f, 0), 25);
            int i = 0;
            // Rows "a1" for 10, "B2" for 5 and "A1" for -4 leave two codes, with 6 and 5. The
            // spelling of the first row is the one kept.
            while (i < codigos.size() && codigos.at(i).compare(codigo, Qt::CaseInsensitive) != 0)
                ++i;
            if (i == codigos.size()) {
                codigos << codigo;
                importes << 0;
            }
            importes[i] += importeFila(f);
        }
    } else if (SoloRegistro > 0 && SoloRegistro < Grid.Rows()
        && !Grid.TextMatrix(SoloRegistro, 0).trimmed().isEmpty()) {
        codigos << ClsUtilidades::FormatoCodigo(Grid.TextMatrix(SoloRegistro, 0), 25);
        importes << importeFila(SoloRegistro);
    }
    // Also reached when SoloRegistro is negative, lies past the last row or points at a row
    // without a code.
    if (codigos.isEmpty())
        return noAplica();

    // The stock accounts of the articles, in the order the codes come.
    const Condicion condicion
        = ArmaCondicion(QStringLiteral("IDARTICULO"), QStringLiteral("="), codigos, QStringLiteral("OR"));
    const db::Recordset cuentasArticulos = s.AbrirRecordset(
        QStringLiteral("SELECT IDARTICULO, CUENTACONTABLEC FROM V_MA_ARTICULOS WHERE ")
            + condicion.texto + QStringLiteral(" AND CUENTACONTABLEC IS NOT NULL"),
        condicion.valores);
    if (!cuentasArticulos.Abierto())
        return falloBase(s, QStringLiteral("Cuentas de los artículos"));
    QList<CuentaAsiento> cuentas;
    // Walks the codes and not the query's rows, since the database promises no order; the entry's
    // lines thus follow the grid. If several rows match a code, the first one counts.
    for (int i = 0; i < codigos.size(); ++i) {
        QString cuenta;
        for (const QVariantList &fila : cuentasArticulos.Filas()) {
            if (db::Recordset::ATexto(fila.value(0)).trimmed().compare(
                    codigos.at(i).trimmed(), Qt::CaseInsensitive)
                == 0) {
                cuenta = db::Recordset::ATexto(fila.value(1)).trimmed();
                break;
            }
        }
        if (cuenta.isEmpty())
            continue; // an article without a stock account posts nothing
        // Articles that share a stock account end up in a single line: 6 and 5 on the same account
        // are posted as 11.
        int j = 0;
        while (j < cuentas.size() && cuentas.at(j).cuenta.compare(cuenta, Qt::CaseInsensitive) != 0)
            ++j;
        if (j == cuentas.size())
            cuentas.append({ cuenta, 0 });
        cuentas[j].importe += importes.at(i);
    }
    // Summed from the accounts and not from the grid, so articles left out for lack of an account
    // do not enter the counter row and the entry still balances.
    Moneda total = 0;
    for (const CuentaAsiento &c : std::as_const(cuentas))
        total += c.importe;

    // The cost-of-goods-sold voucher: its number from its book, registered
    // with the entry; one such entry per invoice.
    QStringList registroCMV;
    if (TipoMov == 99) {
        numeracion::PedidoNumero pedido;
        pedido.TC = QStringLiteral("CMV");
        pedido.avisar = false;
        const numeracion::NumeroComprobante n = numeracion::Obtener_Nro_Comprobante(s, pedido);
        if (!n.ok)
            return rechazo(n.mensaje);
        // Looks for an earlier cost entry of the same invoice before the new number is registered
        // and before the voucher key changes, so a refusal here leaves the caller's key as it was.
        const db::Recordset previo = s.AbrirRecordset(
            QStringLiteral("SELECT SUCURSAL, NUMERO, LETRA FROM MV_ASIENTOS WHERE TC = ? "
                           "AND TC_ORIGEN = ? AND CPTE_ORIGEN = ?"),
            { ClsUtilidades::FormatoCodigo(QStringLiteral("CMV"), 4),
                ClsUtilidades::FormatoCodigo(tcOrigen.trimmed(), 4), cpteOrigen });
        if (!previo.Abierto())
            return falloBase(s, QStringLiteral("Asiento de costo anterior"));
        if (!previo.Eof()) {
            return rechazo(QStringLiteral("El comprobante %1 %2 ya tiene su asiento de costo de "
                                          "mercadería (CMV %3%4%5)")
                               .arg(tcOrigen.trimmed(), cpteOrigen,
                                   previo.Texto(QStringLiteral("SUCURSAL")),
                                   previo.Texto(QStringLiteral("NUMERO")),
                                   previo.Texto(QStringLiteral("LETRA"))));
        }
        numeracion::PedidoRegistro registro
            = numeracion::PedidoRegistro::De(n, QStringLiteral("CONTABLE"));
        // The registration comes back as statements, which travel in the result ahead of the
        // entry's rows.
        registro.GeneraSentencia = true;
        registro.avisar = false;
        const numeracion::RegistroNumero hecho = numeracion::RegistraNumeroComprobante(s, registro);
        if (!hecho.ok)
            return rechazo(hecho.mensaje);
        registroCMV = hecho.Sentencias;
        // From here on the checks, the record type and the rows refer to the CMV voucher. Refusals
        // after this point return with the key already changed.
        TC = QStringLiteral("CMV");
        Suc = n.Sucursal;
        Nro = n.Numero;
        Letra = n.Letra;
    }

    // Must follow the change to CMV, because the rows and the lookups in MV_ASIENTOS use this
    // fixed-width form.
    const QString tc4 = ClsUtilidades::FormatoCodigo(TC.trimmed(), 4);
    const QString periodo = QString::number(ModGlobal::Periodo).trimmed();

    // Registration and entry number.
    if (SoloRegistro == 0) {
        QString asiento;
        if (numeracion::ExisteAsientoComprobante(s, TC, Suc, Nro, Letra, &asiento))
            return rechazo(QStringLiteral("El comprobante ya ha Sido Cargado. Asiento ") + asiento);
        // A false answer alone could mean either no entry or a failed read; the error list decides
        // which.
        if (!s.Conexion().Errors.isEmpty())
            return falloBase(s, QStringLiteral("Asiento del comprobante"));
    }
    const QString tipoReg = ObtieneTipoRegCont(s, TC);
    if (tipoReg.isEmpty()) {
        if (!s.Conexion().Errors.isEmpty())
            return falloBase(s, QStringLiteral("Tipo de registro"));
        return rechazo(QStringLiteral("No se ha informado El Tipo de Registro que generará el "
                                      "Asiento, corrija esto desde configuración y vuelva a "
                                      "intentarlo"));
    }
    // Zero means no number yet. It stays zero for a whole voucher, and for an added line whose
    // voucher has no entry, and both then ask for a new number.
    qint64 numeroAsiento = 0;
    if (SoloRegistro != 0) {
        // A line added to a voucher joins the voucher's entry.
        const db::Recordset rs = s.AbrirRecordset(
            QStringLiteral("SELECT \"numero asiento\" FROM MV_ASIENTOS WHERE TC = ? AND SUCURSAL = ? "
                           "AND NUMERO = ? AND LETRA = ? ORDER BY ID"),
            { tc4, Suc, Nro, Letra });
        if (!rs.Abierto())
            return falloBase(s, QStringLiteral("Asiento del comprobante"));
        if (!rs.Eof())
            numeroAsiento = rs.Entero(QStringLiteral("numero asiento"));
    }
    if (numeroAsiento == 0) {
        numeroAsiento = ValidaTCRegistraciones(s, Fecha.month(), periodo, tipoReg);
        // Outside a transaction a zero is reported as the missing transaction; inside one, with
        // the connection's first error.
        if (numeroAsiento == 0) {
            return rechazo(s.EnTransaccion()
                    ? QStringLiteral("No se pudo obtener el número de asiento: ")
                        + s.Conexion().Errors.PrimeraDescripcion()
                    : QStringLiteral("El asiento debe generarse dentro de una transacción"));
        }
    }

    // The rows: the counter account with the total, then each stock account
    // on the other side. The entry balances: a negative account goes to the
    // counter's side, and a negative total puts the counter row on the
    // accounts' side.
    AsientoStock r;
    r.estado = AsientoStock::Hecho;
    r.NumeroAsiento = numeroAsiento;
    // These go first and carry no bound values. Their count is compared at the end to see whether
    // any row was added.
    for (const QString &sentencia : std::as_const(registroCMV))
        r.Sentencias.append({ sentencia, {} });
    const QString lado = EsDebito ? QStringLiteral("D") : QStringLiteral("H");
    const QString otroLado = EsDebito ? QStringLiteral("H") : QStringLiteral("D");
    const QDateTime fecha(Fecha, QTime(0, 0));
    const QDateTime grabacion = QDateTime::currentDateTime();
    const QVariant unegocio = ModGlobal::UnidadNegocio.compare(QLatin1String("Null"),
                                  Qt::CaseInsensitive)
            == 0
        ? QVariant()
        : QVariant(ModGlobal::UnidadNegocio);
    const QVariant caja = ModGlobal::Caja.trimmed().isEmpty()
        ? QVariant()
        : QVariant(ClsUtilidades::FormatoCodigo(ModGlobal::Caja.trimmed(), 4));

    // Adds the statement for one line of the entry. Callers pass the size of the amount and choose
    // the side themselves, so a negative value must be turned around before the call.
    const auto fila = [&](const QString &cuenta, Moneda importe, const QString &debeHaber,
                          int secuencia) {
        // A zero amount writes no row, though its sequence number stays used. Accounts of 50 and
        // -50 give a total of 0: no counter row, and the two account rows balance each other.
        if (importe <= 0)
            return;
        // An added line first looks for a row of the voucher with the same account and side and
        // increases its amount; a new row is inserted only if there is none.
        if (SoloRegistro != 0) {
            const db::Recordset existe = s.AbrirRecordset(
                QStringLiteral("SELECT ID FROM MV_ASIENTOS WHERE TC = ? AND SUCURSAL = ? "
                               "AND NUMERO = ? AND LETRA = ? AND CUENTA = ? AND \"DEBE-HABER\" = ?"),
                { tc4, Suc, Nro, Letra, cuenta, debeHaber });
            if (!existe.Eof()) {
                r.Sentencias.append({ QStringLiteral("UPDATE MV_ASIENTOS SET IMPORTE = IMPORTE + ? "
                                                     "WHERE ID = ?"),
                    { MonedaADoble(importe), existe.Valor(0) } });
                return;
            }
        }
        // The values are bound by position, so their order must match the column list below; a new
        // column needs its value at the same place. The total, counter account and reason are
        // repeated on each inserted row.
        QVariantList v = { cuenta, secuencia, Fecha.month(), numeroAsiento, fecha, fecha,
            ClsUtilidades::TextoNoNulo(detalle), tc4, Suc, Nro, Letra, ModGlobal::Periodo, tipoReg,
            debeHaber, grabacion, ModGlobal::UsuarioSesion, MonedaADoble(importe),
            QStringLiteral("   1"), 1, MonedaADoble(total < 0 ? -total : total), cuentaContra,
            eMotivoStock, unegocio, caja };
        QString columnas = QStringLiteral(
            "CUENTA, SECUENCIA, Mes_Operativo, \"numero asiento\", FECHA, FECHASUBDIARIO, Detalle, "
            "TC, SUCURSAL, NUMERO, LETRA, PERIODO, TIPO_REG, \"DEBE-HABER\", FECHAHORA_GRABACION, "
            "USUARIO_LOGEADO, Importe, MONEDA, COTIZACION, CABIMPORTE, CABCUENTA, CABNOMBRE, "
            "UNEGOCIO, IDCAJAS");
        // Stores the source voucher in the same form the search for an earlier cost entry uses; if
        // the two differed, a second entry for the invoice would not be noticed.
        if (TipoMov == 99) {
            columnas += QStringLiteral(", TC_ORIGEN, CPTE_ORIGEN");
            v << ClsUtilidades::FormatoCodigo(tcOrigen.trimmed(), 4) << cpteOrigen;
        }
        r.Sentencias.append({ QStringLiteral("INSERT INTO MV_ASIENTOS (") + columnas
                + QStringLiteral(") VALUES (") + db::ClsBaseDatos::Marcas(int(v.size()))
                + QLatin1Char(')'),
            v });
    };

    int secuencia = Secuencia;
    // With EsDebito true and accounts of 100 and -30, the total is 70: the counter account gets D
    // 70, the first account H 100 and the second D 30, so both sides add up to 100.
    if (total >= 0)
        fila(cuentaContra, total, lado, secuencia);
    else
        fila(cuentaContra, -total, otroLado, secuencia);
    for (int i = 0; i < cuentas.size(); ++i) {
        Grid.Row = i;
        ++secuencia;
        const Moneda importe = cuentas.at(i).importe;
        if (importe < 0)
            fila(cuentas.at(i).cuenta, -importe, lado, secuencia);
        else
            fila(cuentas.at(i).cuenta, importe, otroLado, secuencia);
    }
    // Starting at 1 with two accounts, the lines take 1, 2 and 3 and the caller gets 4 back.
    Secuencia = secuencia + 1;
    if (r.Sentencias.size() == registroCMV.size()) {
        // Every amount was 0: nothing to post.
        r.estado = AsientoStock::NoAplica;
        // Drops the CMV registration too, so that no number is registered for an entry without
        // rows.
        r.Sentencias.clear();
    }
    return r;
}
