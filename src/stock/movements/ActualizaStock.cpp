/*
 * Turns the lines of a voucher grid into V_MV_STOCK rows, checks outgoing lots and series against
 * the stock, and either writes it all in one transaction or hands the statements back to the
 * caller. A run prepares its settings, passes over the grid once or twice, discharges production
 * supplies and then takes one of those two endings; until then the rows only pile up in m_filas. A
 * grid line is split into lot, series or size items, and one row is built per item kept. A step
 * reports trouble by returning a Falla, which skips the steps after it and makes corre roll back
 * and report. The steps share the current sign, the running sequence and the supplies voucher as
 * members, and rewrite some grid cells that later steps read, so their order matters.
 */
#include "stock/movements/ActualizaStock.h"

#include "platform/core/ClsUtilidades.h"
#include "platform/database/ClsBaseDatos.h"
#include "platform/widgets/Avisos.h"
#include "platform/widgets/ClsProgreso.h"
#include "session/Ayudantes.h"
#include "session/Configuracion.h"
#include "session/FormatoRegional.h"
#include "session/ModGlobal.h"
#include "voucherbase/PipeSeriesLotes.h"
#include "voucherbase/SignoComprobante.h"
#include "vouchers/numbering/Numeracion.h"
#include "vouchers/numbering/NumerosStock.h"

#include <QMap>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <optional>
#include <tuple>

using namespace tarvisol;
using namespace tarvisol::comprobantes;

namespace {

const QString MarcaGrilla = QStringLiteral("ELDELGRID");

// Compares without regard to letter case but does not trim: "NO " is not equal to "NO". Callers
// that may hold blanks around the text trim it first.
bool igual(const QString &a, const char *b)
{
    return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0;
}

// True when the type equals one of the listed codes under igual, so letter case is ignored and
// blanks around the type are not.
bool unoDe(const QString &tc, std::initializer_list<const char *> lista)
{
    for (const char *t : lista) {
        if (igual(tc, t))
            return true;
    }
    return false;
}

// A yes/no cell in its default-yes reading: a blank cell reads yes.
bool si(const QString &celda)
{
    return ModGlobal::ConvierteBooleano(celda.trimmed(), true);
}

// Trims before fitting to the width, so a code typed with blanks around it gives the same stored
// code. Callers still trim the result when they test it for blank.
QString codigo(const QString &texto, int ancho)
{
    return ClsUtilidades::FormatoCodigo(texto.trimmed(), ancho);
}

// A text column's value: null when blank.
QVariant textoONulo(const QString &texto)
{
    return texto.trimmed().isEmpty() ? QVariant() : QVariant(texto);
}

// One column of a row and its value, bound when the row is written.
struct Columna
{
    QString nombre;
    QVariant valor;
};

// One V_MV_STOCK row, with what the stock check and the accounting entry
// need to know of it.
struct FilaStock
{
    // The order of this list is the order of both the column names and the bound values in the
    // INSERT, so the two cannot drift apart.
    QList<Columna> columnas;
    int linea = 0; // grid line; 0 for a discharge row
    QString motivo; // the row's stock motive code, for the line's entry
    QString articulo;
    QString deposito;
    QString lote;
    QString serie;
    double cantidad = 0;

    // The first number its column cannot keep: the column, the value as
    // it would be kept and the whole digits the column holds.
    QString excedeColumna;
    QString excedeValor;
    int excedeCifras = 0;

    // Every number column of the table keeps ten-thousandths: a number goes
    // in at that precision on both engines (SQLite would keep a typed fifth
    // decimal that the server rounds away), and one with more whole digits
    // than its column holds is told here (SQLite would keep it, the server
    // refuses it).
    void agrega(const QString &nombre, const QVariant &valor)
    {
        // Only a value held as a double goes through the rounding and the digit check. Texts,
        // dates, nulls and integers, such as the sequence or a literal 0, are kept as given.
        if (valor.typeId() != QMetaType::Double) {
            columnas.append({ nombre, valor });
            return;
        }
        // Rounding works on the decimal text instead of the double, so the value compared, told
        // and stored is one and the same: 2.34567 goes in as 2.3457.
        const QString guardado
            = ModGlobal::RedondeaTextoDecimal(ModGlobal::TextoDecimal(valor.toDouble()), 4);
        const int cifras = cifrasEnterasDe(nombre);
        // The position of the point counts the characters before it, and a minus sign is taken
        // off: in "-1234.5000" the point is at 5, which leaves 4 whole digits.
        const qsizetype enteras = guardado.indexOf(QLatin1Char('.'))
            - (guardado.startsWith(QLatin1Char('-')) ? 1 : 0);
        // Just the first column that overflows is remembered. The row is still completed, and
        // guarda refuses it afterwards, where the grid line and the article are known for the
        // message.
        if (enteras > cifras && excedeColumna.isEmpty()) {
            excedeColumna = nombre;
            excedeValor = ModGlobal::TextoNumero(valor.toDouble());
            excedeCifras = cifras;
        }
        columnas.append({ nombre, ModGlobal::ValorGuardado(guardado) });
    }

    // The whole digits a number column keeps: NUMERIC(19,4) for amounts,
    // NUMERIC(18,4) for every other one.
    static int cifrasEnterasDe(const QString &columna)
    {
        // The whole digits are the precision less the four decimals: 19 - 4 = 15 for amounts and
        // 18 - 4 = 14 for the rest. Names are put in capitals first because callers spell them in
        // mixed case, as in "PrecioVenta". A new amount column has to be added here or it gets the
        // narrower limit.
        static const QSet<QString> importes = { QStringLiteral("PRECIOVENTA"),
            QStringLiteral("IMPORTE_S_IVA"), QStringLiteral("COSTO"),
            QStringLiteral("IMPUESTOS"), QStringLiteral("IMPORTE_UD") };
        return importes.contains(columna.toUpper()) ? 15 : 14;
    }

    // Column names go into the SQL text and values are bound through one mark per column, so a
    // quote inside a description or a lot cannot break the statement.
    SentenciaAsiento sentencia() const
    {
        QStringList nombres;
        QStringList marcas;
        QVariantList valores;
        for (const Columna &c : columnas) {
            nombres << c.nombre;
            marcas << QStringLiteral("?");
            valores << c.valor;
        }
        return { QStringLiteral("INSERT INTO V_MV_STOCK (") + nombres.join(QLatin1Char(','))
                + QStringLiteral(") VALUES (") + marcas.join(QLatin1Char(',')) + QLatin1Char(')'),
            valores };
    }
};

// A refusal or failure that stops the update; what the operator is told.
struct Falla
{
    QString mensaje;
    QString titulo = QStringLiteral("Aviso al operador");
    int icono = vb::vbCritical;
    bool mostrada = false; // already shown by the routine that failed
};

// One run of stock::ActualizaStock.
class Actualizacion
{
public:
    // Keeps references to the caller's grid and arguments, which must outlive the run. Results and
    // changed cells therefore reach the caller directly. The object holds the state of one run and
    // is not meant to be run twice.
    Actualizacion(ClsCmnCptes &cmn, ModeloGrilla &grilla, ArgumentosStock &a)
        : m_cmn(cmn)
        , m_g(grilla)
        , m_a(a)
        , m_s(ModGlobal::BaseDatos())
    {
    }

    void corre();

private:
    // Preparation and passes.
    std::optional<Falla> prepara();
    // Each pass covers the whole grid before the next begins; the second pass of a transfer needs
    // the origin deposits that the first one noted.
    std::optional<Falla> pasadas();
    std::optional<Falla> linea(int pasada, int f);
    std::optional<Falla> fila(int pasada, int f, const QString &lote, const QString &serie,
        double cantidadItem, int cuentaItems);
    // Discharge of production supplies, closing and writing.
    std::optional<Falla> descarga(int pasada, int signo);
    // Builds one row of the supplies voucher. With `propia` it takes back the line's own article;
    // without it the row moves a component, and `cantidad` must already carry its sign.
    std::optional<Falla> filaDescarga(int f, bool propia, const QString &componente,
        const QString &descripcionLibre, const QString &unidad, const QString &lote,
        double cantidad, const QString &deposito, bool porcentaje);
    std::optional<Falla> verificaStock();
    std::optional<Falla> escribe();
    std::optional<Falla> asientoDelComprobante();
    // The stock accounting entry of one grid line, or of the whole voucher
    // (`soloRegistro` 0), appended to `sentencias`.
    std::optional<Falla> asiento(
        const QString &motivo, int tipoMov, int soloRegistro, QList<SentenciaAsiento> &sentencias);
    // Runs one statement at once and turns a refusal by the database into a Falla.
    std::optional<Falla> ejecuta(const SentenciaAsiento &sentencia);

    // Adds a built row to the voucher's, unless one of its numbers is more
    // than its column keeps.
    std::optional<Falla> guarda(FilaStock &&r, int f, const QString &articulo);
    std::optional<Falla> numero(int f, int columna, double &valor);
    Falla sinNumero(int f, int columna) const;
    QString celda(int f, int c) const { return m_g.TextMatrix(f, c); }
    QString articuloDe(int f) const { return celda(f, 0).trimmed(); }
    std::optional<Falla> cuentaDe(const QString &articulo, QString &cuenta);
    std::optional<Falla> maestro(
        QString &valor, const QString &tabla, const QString &clave, const char *campo);
    std::optional<Falla> leido();
    void avanza(int f);

    ClsCmnCptes &m_cmn;
    ModeloGrilla &m_g;
    ArgumentosStock &m_a;
    db::ClsBaseDatos &m_s;

    // Settings and prepared arguments.
    bool m_udEquiv = false;
    // Set when the voucher type belongs to the COMPRAS system; rows then leave out IdComplemento.
    bool m_compras = false;
    bool m_produccion = false;
    // Cuts a production run to one pass and turns off both the supplies discharge and the check
    // that the lot quantities add up.
    bool m_spnl = false;
    bool m_tcOrigenGrilla = false;
    bool m_cpteOrigenGrilla = false;
    // When set, m_motivo is read again from each line as its row is built, so it ends up holding
    // the motive of the last line that gave a row.
    bool m_motivoGrilla = false;
    bool m_depositoGrilla = false;
    QString m_tc; // the type fitted to 4
    QString m_deposito; // fitted code, "" for none
    // The deposit used from the second pass on: the transfer's destination, or the voucher's own
    // deposit for production.
    QString m_destino;
    QString m_motivo;
    QString m_tcOrigen;
    QString m_cpteOrigen;
    QString m_caja;
    QDate m_fecha;

    // Run state.
    int m_signo = 0;
    int m_numPasadas = 1;
    // The last sequence number given. It is raised before a row is built, so it holds the number
    // before the next one.
    int m_secuencia = 0;
    bool m_hayComodato = false;
    bool m_sinMotivoAnotado = false; // a reason without a row, told once per voucher
    QString m_cuenta; // the account of the last row built
    // Filled by the first pass and read by the second, which writes it as the counterpart deposit
    // of the entering row.
    QMap<int, QString> m_depositoLinea; // each transfer line's own origin deposit
    // Empty until a line with supplies asks for a number. After that it is kept for the whole run,
    // so both discharges of a transfer go under one voucher.
    QString m_idPE; // the supplies voucher of this run
    QString m_sucPE;
    QString m_letraPE;
    int m_filasPE = 0; // rows written under it

    QList<SentenciaAsiento> m_previas; // the receipt date
    QList<FilaStock> m_filas; // the voucher's rows, then the discharge rows
    // The statements that register the supplies voucher's number. They are executed last, or
    // handed over last when the caller wants the SQL.
    QList<SentenciaAsiento> m_registroPE;
};

// Drives the run from start to end. Each step starts only if no earlier one failed, and there is a
// single place at the end that reports, so a step must return its Falla and not show it or roll
// back by itself.
void Actualizacion::corre()
{
    // The outputs are reset first because the caller may pass the same arguments again after an
    // earlier failure.
    m_a.HayError = false;
    m_a.Mensaje.clear();
    // The business unit goes into every voucher row as UNEGOCIO, so without one the run stops
    // before a transaction is opened or a number taken.
    if (ModGlobal::UnidadNegocio.trimmed().isEmpty()) {
        m_a.HayError = true;
        m_a.Mensaje = QStringLiteral("ERROR EN ASIGNACION DE UNIDAD DE NEGOCIO\r\n"
                                     "Verifique si el usuario tiene asignado una unidad de negocio");
        // Inside the caller's transaction the caller tells, after its rollback.
        if (!m_s.EnTransaccion())
            MsgBox(m_a.Mensaje, vb::vbCritical, QStringLiteral("Atencion!"));
        return;
    }

    ClsProgreso &progreso = ModGlobal::Progreso();
    if (m_a.MuestraCartel)
        progreso.Muestra(QStringLiteral("Grabando Stock...."), 0);
    // The numbers, lots and stock read while the rows are built belong to
    // the transaction that writes them.
    std::optional<numeracion::TransaccionNumeracion> transaccion;
    // When the caller asks for the statements no transaction is opened here: the caller is the one
    // who will execute them.
    if (!m_a.GeneraSentenciaSQL)
        transaccion.emplace(m_s);

    std::optional<Falla> falla;
    if (transaccion && !transaccion->Abierta())
        falla = Falla { m_s.Errors().PrimeraDescripcion() };
    if (!falla)
        falla = prepara();
    if (!falla)
        falla = pasadas();
    if (!falla) {
        // A transfer's components leave the lines' deposits and enter the
        // destination; any other voucher discharges once.
        if (m_a.EsTransferencia) {
            // The pass number tells the discharge what to do besides the sign: pass 1 starts the
            // sequence over and uses the lines' deposits, pass 3 goes on with the sequence and
            // uses the destination.
            falla = descarga(1, -1);
            if (!falla)
                falla = descarga(3, 1);
        } else {
            // For a voucher of one pass this is pass 2, so the sequence starts over and the
            // components move in the lines' own deposits with the voucher's sign.
            falla = descarga(m_numPasadas + 1, m_signo);
        }
    }
    if (!falla && m_filasPE > 0) {
        // The supplies voucher's number, registered in its book once, when
        // it holds rows (components of quantity 0 write none).
        numeracion::PedidoRegistro registro;
        registro.TC = QStringLiteral("PE");
        registro.Sistema = QStringLiteral("STOCK");
        registro.Sucursal = m_sucPE;
        // Characters 4 to 11 of the identifier are the number. One more than the assigned number
        // is handed to the book: "000100000041X" gives 41, and the text passed is "00000042",
        // filled with zeros to eight digits.
        registro.Numero = QStringLiteral("%1").arg(
            ClsUtilidades::ConvierteALargo(m_idPE.mid(4, 8)) + 1, 8, 10, QLatin1Char('0'));
        registro.Letra = m_letraPE;
        // Asks for statements instead of an immediate write, so the registration can travel with
        // the rows, whether they are executed here or handed to the caller.
        registro.GeneraSentencia = true;
        registro.avisar = false;
        const numeracion::RegistroNumero r = numeracion::RegistraNumeroComprobante(m_s, registro);
        if (!r.ok)
            falla = Falla { r.mensaje };
        for (const QString &x : r.Sentencias)
            m_registroPE.append({ x, {} });
    }
    if (!falla) {
        if (m_a.GeneraSentenciaSQL) {
            falla = asientoDelComprobante();
        } else {
            // The check has to run before the rows are inserted: it adds this run's quantities to
            // the sum found in the table, and rows already written would be counted twice.
            falla = verificaStock();
            if (!falla)
                falla = escribe();
            // A commit can fail too, and is then treated like any failed step: the error is kept
            // for the report below.
            if (!falla && !transaccion->Confirmar())
                falla = Falla { m_s.Errors().PrimeraDescripcion() };
        }
    }
    if (falla) {
        m_a.HayError = true;
        m_a.Mensaje = falla->mensaje;
        transaccion.reset(); // an own transaction rolls back
    }
    // The progress window is closed before a message box opens, and also when the caller asked for
    // no window but the run failed.
    if (m_a.MuestraCartel || falla)
        progreso.Cierra();
    // Told after the rollback; inside the caller's transaction the caller
    // rolls back and shows Mensaje.
    if (falla && !falla->mostrada && !m_s.EnTransaccion())
        MsgBox(falla->mensaje, falla->icono, falla->titulo);
}

// Reads everything the passes depend on: settings, fitted codes, sign, number of passes and first
// sequence. Its reads are inside the transaction. It also queues the receipt date and may write
// the automatic lot into the caller's arguments.
std::optional<Falla> Actualizacion::prepara()
{
    m_udEquiv = igual(ModGlobal::Cfg(QStringLiteral("ConfirmaUDEquiv")), "SI");
    m_tc = codigo(m_a.TC, 4);
    m_produccion = igual(m_a.TC.trimmed(), "OP");
    m_fecha = m_a.Fecha.date();
    m_caja = ModGlobal::Caja;
    // Quotes are removed before the blank test, so a register given as '' counts as none. With
    // none, the IdCaja column is left out of the rows.
    m_caja.remove(QLatin1Char('\''));
    m_caja = m_caja.trimmed().isEmpty() ? QString() : codigo(m_caja, 4);

    // The origin voucher.
    const QString tcOrigen = codigo(m_a.TcOrigen, 4);
    if (igual(tcOrigen, "ELDELGRID"))
        m_tcOrigenGrilla = true;
    else
        m_tcOrigen = tcOrigen;
    if (igual(m_a.ComprobanteOrigen.trimmed(), "ELDELGRID"))
        m_cpteOrigenGrilla = true;
    else
        m_cpteOrigen = m_a.ComprobanteOrigen.trimmed().isEmpty() ? QString() : m_a.ComprobanteOrigen;
    if (m_produccion) {
        // The call gives back just a yes or no, so a failed read shows only in the session's
        // errors. They are cleared first so that an old error is not taken for one of this read.
        m_s.Errors().Clear();
        m_spnl = m_cmn.TieneSPNL(m_a.TC, m_a.SucNroLetra);
        if (auto falla = leido())
            return falla;
    }

    // The receipt date of the purchase order a reception comes from, set
    // while it has none.
    const QString recibo = ModGlobal::Cfg(QStringLiteral("IR_Oblig")).trimmed();
    // Any value other than blank or NO makes the receipt voucher compulsory, and then the order's
    // date is not set here.
    const bool reciboObligatorio = !recibo.isEmpty() && !igual(recibo, "NO");
    // With the origin type taken from the grid m_tcOrigen is still empty at this point, since no
    // line has been read yet, so no date is queued.
    if (unoDe(m_a.TC, { "FCC", "RMC" }) && igual(m_tcOrigen, "OC") && !reciboObligatorio) {
        m_previas.append({ QStringLiteral("UPDATE C_MV_CPTE SET FECHARECEPCION = ? WHERE TC = ? "
                                          "AND IDCOMPROBANTE = ? AND FECHARECEPCION IS NULL"),
            { m_a.Fecha, m_tcOrigen, m_cpteOrigen } });
    }

    // The sign; an unknown type moves nothing. It is told once the
    // transaction has ended, not while the transaction holds its locks.
    m_s.Errors().Clear();
    // A remote sign given by the caller wins over the voucher type's own, and the type is then not
    // looked up at all.
    m_signo = m_a.SignoRemota != 0
        ? m_a.SignoRemota
        : stock::SignoComprobante(m_s, m_a.TC, false, m_cmn.DebitoProveedor);
    // A sign of 0 has two meanings that must be told apart: with an error the read failed, without
    // one the type does not exist. The first test has to come first, or a failed read would be
    // reported as an unknown type.
    if (m_signo == 0 && !m_s.Errors().isEmpty())
        return Falla { QStringLiteral("No se pudo leer el tipo de comprobante: ")
            + m_s.Errors().PrimeraDescripcion() };
    if (m_signo == 0) {
        Falla f { QStringLiteral("El Tipo de Comprobante informado no existe en la tabla de "
                                 "comprobantes") };
        f.titulo = QStringLiteral("Aviso al operador!!!");
        return f;
    }
    // The sign tested is the one the voucher type gives, before the passes change it. The lot
    // obtained replaces the caller's LoteFijo and serves as the lot of incoming items that have
    // none.
    if (igual(ModGlobal::Cfg(QStringLiteral("AsignacionAutomaticaDeLoteING")), "SI")
        && m_signo == 1) {
        const QString lote = stock::ObtieneLoteAutomatico(m_s);
        if (lote.isEmpty())
            return Falla { m_s.Errors().PrimeraDescripcion(QStringLiteral("Lote automático")) };
        m_a.LoteFijo = lote;
    }

    QString sistema;
    if (auto falla = maestro(sistema, QStringLiteral("V_TA_CPTE"), m_tc, "SISTEMA"))
        return falla;
    m_compras = igual(sistema, "COMPRAS");
    // With the mark, m_deposito stays empty: a line whose own deposit cell is blank then has
    // nothing to fall back on and fila refuses it.
    if (igual(m_a.IdDeposito.trimmed(), "ELDELGRID")) {
        m_depositoGrilla = true;
    } else {
        // The deposit is looked for in the argument, then in the DepositoDefault setting. If both
        // are blank it stays empty, and only lines that name their own deposit can be written in
        // the first pass.
        QString d = m_a.IdDeposito.trimmed();
        if (d.isEmpty())
            d = ModGlobal::Cfg(QStringLiteral("DepositoDefault")).trimmed();
        m_deposito = d.isEmpty() ? QString() : codigo(d, 4);
    }
    if (igual(m_a.IdMotivoStock.trimmed(), "ELDELGRID")) {
        m_motivoGrilla = true;
    } else {
        QString m = m_a.IdMotivoStock;
        // Quotes go before the blank test, so a quoted empty motive falls back to the default
        // setting as a blank one does.
        m.remove(QLatin1Char('\''));
        if (m.trimmed().isEmpty())
            m = ModGlobal::Cfg(QStringLiteral("MotivoStockDefault"));
        m_motivo = m.trimmed().isEmpty() ? QString() : codigo(m, 4);
    }
    m_destino = m_a.IdDepositoDestino.trimmed().isEmpty() ? QString() : codigo(m_a.IdDepositoDestino, 4);

    // A transfer needs one row leaving and one entering per item, and production treats two groups
    // of lines apart. Everything else is done in one pass.
    m_numPasadas = (m_a.EsTransferencia || m_produccion) ? 2 : 1;
    if (m_produccion && m_spnl)
        m_numPasadas = 1;
    // linea adds one before it builds a row, so a fixed sequence of 10 gives the first row the
    // number 11.
    m_secuencia = m_a.SecuenciaFija > 0 ? int(m_a.SecuenciaFija) : 0;
    if (m_produccion) {
        // Production moves everything in one deposit. The second pass reads m_destino, so the
        // voucher's deposit is copied there, over any destination the caller gave.
        m_destino = m_deposito;
        const db::Recordset rs = m_s.AbrirRecordset(
            QStringLiteral("SELECT MAX(SECUENCIA) FROM V_MV_STOCK WHERE TC = ? AND IDCOMPROBANTE = ?"),
            { m_tc, m_a.SucNroLetra });
        if (!rs.Abierto())
            return Falla { m_s.Errors().PrimeraDescripcion() };
        // Continues after the rows the voucher already has, in place of any fixed sequence. With 7
        // as the highest number m_secuencia becomes 8, and the first new row gets 9 because linea
        // adds one more; with no earlier rows it stays 0 and the first row gets 1.
        m_secuencia = rs.Eof() ? 0 : int(rs.Entero(rs.NombreCampo(0)));
        if (m_secuencia != 0)
            ++m_secuencia;
    }
    // Gives m_cuenta a value even if no row is built; the voucher's accounting entry compares it
    // later.
    m_cuenta = m_a.Cuenta;
    return std::nullopt;
}

// Sets the sign of each pass over the one prepara found. A transfer of 5 units gives -5 in the
// origin in pass 1 and +5 in the destination in pass 2; production goes the other way, in first
// and out second.
std::optional<Falla> Actualizacion::pasadas()
{
    for (int pasada = 1; pasada <= m_numPasadas; ++pasada) {
        if (m_a.EsTransferencia)
            m_signo = pasada == 1 ? -1 : 1;
        if (m_produccion)
            m_signo = pasada == 1 ? 1 : -1;
        const int filas = m_g.Rows();
        for (int f = 1; f < filas; ++f) {
            if (auto falla = linea(pasada, f))
                return falla;
        }
    }
    return std::nullopt;
}

// The way number cells of the grid are read: a text that is not a number stops the run with the
// line and column named, instead of passing as 0 into the stock.
std::optional<Falla> Actualizacion::numero(int f, int columna, double &valor)
{
    const std::optional<QString> decimal = stock::LeeCantidadDecimal(celda(f, columna));
    if (!decimal)
        return sinNumero(f, columna);
    // A value whose digits its double cannot keep would be stored as its
    // neighbour, alike on both engines: refused as a value past its column is.
    if (!ModGlobal::SeGuardaComoSeEscribe(*decimal, &valor)) {
        return Falla { QStringLiteral("La línea %1 (%2) tiene en la columna %3 el valor %4, más "
                                      "cifras de las que guarda la base de datos. No se grabó el "
                                      "stock.")
                           .arg(f)
                           .arg(articuloDe(f))
                           .arg(columna)
                           .arg(ModGlobal::TextoNumeroDecimal(*decimal)) };
    }
    return std::nullopt;
}

// The only way into m_filas, for voucher rows and discharge rows alike, so no row with a number
// too large for its column can get there.
std::optional<Falla> Actualizacion::guarda(FilaStock &&r, int f, const QString &articulo)
{
    if (!r.excedeColumna.isEmpty()) {
        return Falla { QStringLiteral("La línea %1 (%2) tiene en %3 el valor %4, más de las %5 "
                                      "cifras enteras que guarda la base de datos. No se grabó el "
                                      "stock.")
                           .arg(f)
                           .arg(articulo.trimmed(), r.excedeColumna, r.excedeValor)
                           .arg(r.excedeCifras) };
    }
    m_filas.append(std::move(r));
    return std::nullopt;
}

Falla Actualizacion::sinNumero(int f, int columna) const
{
    return Falla { QStringLiteral("La línea %1 (%2) no tiene un número en la columna %3: «%4». "
                                  "No se grabó el stock.")
                       .arg(f)
                       .arg(articuloDe(f))
                       .arg(columna)
                       .arg(celda(f, columna).trimmed()) };
}

void Actualizacion::avanza(int f)
{
    // The heading line is not counted in the total: with 4 grid rows the second article shows "2
    // de 3".
    if (!m_a.MuestraCartel)
        return;
    ModGlobal::Progreso().Avanza(QStringLiteral("Grabando Stock..."),
        articuloDe(f) + QStringLiteral("  ") + celda(f, 1),
        QStringLiteral("%1 de %2").arg(f).arg(m_g.Rows() - 1));
}

// Splits one grid line into items and has fila build a row for each. Column 21 holds the packed
// lots, series or sizes and column 22 their quantities or series, depending on the direction. A
// line without pieces still goes through the loop once and gives one row with the whole quantity.
std::optional<Falla> Actualizacion::linea(int pasada, int f)
{
    double cantidadLinea = 0;
    // The quantity is read before the article is looked at, so a text that is not a number stops
    // the run even on a line without an article.
    if (auto falla = numero(f, 7, cantidadLinea))
        return falla;
    if (cantidadLinea == 0 || articuloDe(f).isEmpty())
        return std::nullopt;
    if (m_produccion) {
        // Column 28 separates the two groups of a production voucher: lines with -1 belong to pass
        // 1 and the others to pass 2. When there is a single pass, the others give no rows.
        const bool primera = celda(f, 28).trimmed() == QLatin1String("-1");
        if ((pasada == 1) != primera)
            return std::nullopt;
    }
    avanza(f);

    const bool transferencia = m_a.EsTransferencia;
    const bool talle = si(celda(f, 61));
    const bool serie = si(celda(f, 19));
    const bool pideLote = si(celda(f, 20));
    const QString c21 = celda(f, 21);
    const QString c22 = celda(f, 22);
    int cuenta = 0;
    // Counts the items to go through. Sizes and transferred series are counted in column 21 alone,
    // other incoming lines from both columns, and outgoing lines in column 21.
    if (m_signo == 1) {
        if (talle || (serie && transferencia))
            cuenta = stock::Cuenta_Series_Lotes(c21, QString(), false);
        else if (serie)
            cuenta = stock::Cuenta_Series_Lotes(c22, c21, true);
        else
            cuenta = stock::Cuenta_Series_Lotes(c22, c21, false);
    } else if (m_signo == -1) {
        cuenta = stock::Cuenta_Series_Lotes(c21, QString(), false);
    }
    // No more items than the texts hold.
    const int piezas = qMax(stock::Cantidad_Series_Lotes(c21), stock::Cantidad_Series_Lotes(c22));

    // Where the pieces give the items their quantities they must be what the
    // lots dialog hands back: each one given, none against the line's sign,
    // together the line's quantity. The production voucher with its SPNL
    // movements ends a line at a negative piece and is left as it is; so is
    // an outgoing line in another unit, whose rows take the line's quantity.
    bool cuadra = !(m_produccion && m_spnl);
    // The case of an outgoing line in another unit: with 12 in column 8 and different units in
    // columns 41 and 5, the pieces are not added up. With a coefficient of 1 the units are
    // equivalent and the check stays on.
    if (m_signo == -1 && cuadra
        && celda(f, 41).trimmed().compare(celda(f, 5).trimmed(), Qt::CaseInsensitive) != 0
        && !celda(f, 8).trimmed().isEmpty()) {
        double coeficiente = 1;
        if (auto falla = numero(f, 8, coeficiente))
            return falla;
        cuadra = coeficiente == 1;
    }
    bool porPiezas = false;
    bool sinPieza = false; // an item that took the line's quantity beside them
    // Whole numbers make the final comparison exact: 0.1 and 0.2 add up to 1000 + 2000 = 3000, the
    // same as 0.3, which sums of doubles do not guarantee.
    qint64 sumaPiezas = 0; // in ten-thousandths, as the dialog sums them

    // Reads the quantity of one item. With `exigida` a blank is refused and the value counts
    // towards the line's total; without it the value is read but neither its sign nor the total is
    // checked.
    const auto cantidadPieza = [&](const QString &pieza, double &valor, bool exigida,
                                   int item) -> std::optional<Falla> {
        const QString t = pieza.trimmed();
        // A lone dash is a quantity of 0 given on purpose, unlike a blank: it is accepted even
        // where a quantity is required, and callers then leave the item out.
        if (t == QLatin1String("-")) {
            valor = 0;
        } else if (exigida && t.isEmpty()) {
            return Falla { QStringLiteral("La línea %1 (%2) no tiene la cantidad de su lote %3. "
                                          "No se grabó el stock.")
                               .arg(f)
                               .arg(articuloDe(f))
                               .arg(item) };
        } else {
            const std::optional<QString> decimal = stock::LeeCantidadDecimal(t);
            if (!decimal) {
                return Falla { QStringLiteral("La línea %1 (%2) tiene una cantidad que no es un "
                                              "número: «%3». No se grabó el stock.")
                                   .arg(f)
                                   .arg(articuloDe(f), t) };
            }
            if (!ModGlobal::SeGuardaComoSeEscribe(*decimal, &valor)) {
                return Falla { QStringLiteral("La línea %1 (%2) tiene una cantidad de lote con más "
                                              "cifras de las que guarda la base de datos: «%3». No "
                                              "se grabó el stock.")
                                   .arg(f)
                                   .arg(articuloDe(f), t) };
            }
        }
        if (!exigida || !cuadra)
            return std::nullopt;
        // The pieces must have the line's sign: on a line of -3 a piece of -1 is accepted and one
        // of 2 is refused. A piece of 0 fits either way.
        if (valor != 0 && (valor < 0) != (cantidadLinea < 0)) {
            return Falla { QStringLiteral("La línea %1 (%2) tiene una cantidad de lote de otro signo "
                                          "que la línea: «%3». No se grabó el stock.")
                               .arg(f)
                               .arg(articuloDe(f), t) };
        }
        porPiezas = true;
        sumaPiezas += ModGlobal::DiezMilesimos(valor);
        return std::nullopt;
    };
    // Run after the last item. A line of 10 with pieces of 4 and 6 passes, since both sides are
    // 100000; with 4 and 5 it is refused. If some item took the whole line's quantity beside the
    // pieces it is refused whatever the sum. A line without checked pieces has nothing to compare.
    const auto cuadraLinea = [&]() -> std::optional<Falla> {
        if (!porPiezas || (!sinPieza && sumaPiezas == ModGlobal::DiezMilesimos(cantidadLinea)))
            return std::nullopt;
        return Falla { QStringLiteral("Las cantidades de los lotes de la línea %1 (%2) no suman su "
                                      "cantidad, %3. No se grabó el stock.")
                           .arg(f)
                           .arg(articuloDe(f), ModGlobal::TextoNumero(cantidadLinea)) };
    };
    const QChar ff(stock::SeparadorLoteSerie);

    for (int item = 1;; ++item) {
        // The number is taken before it is known whether the item is written; an omitted item
        // gives it back below.
        ++m_secuencia;
        double cantidadItem = cantidadLinea;
        const QString p21 = stock::ExtraeSerieLote(c21, item);
        const QString p22 = stock::ExtraeSerieLote(c22, item);
        QString lote;
        QString serieItem;
        bool omite = false;
        bool conTalle = talle;
        if (m_signo == 1) {
            lote = codigo(p21, 25);
            serieItem = codigo(p22, 25);
            const QString c46 = celda(f, 46);
            // A blank column 46 reads no here, unlike the flags read through si. With a yes the
            // whole text of column 21 is one lot, not split into pieces, and the item keeps the
            // line's quantity.
            const bool perecedero = !c46.trimmed().isEmpty() && ModGlobal::ConvierteBooleano(c46, true);
            if (perecedero) {
                lote = codigo(c21, 25);
            } else if (talle) {
                if (!p21.trimmed().isEmpty()) {
                    // The size is stored in the lot column: it is the part before the separator,
                    // and the series is cleared so that the quantity text from column 22 does not
                    // end up in NroSerie.
                    lote = codigo(p21.section(ff, 0, 0), 25);
                    serieItem.clear();
                    if (auto falla = cantidadPieza(p22, cantidadItem, true, item))
                        return falla;
                    omite = cantidadItem == 0;
                } else {
                    sinPieza = true;
                }
            } else {
                if (!lote.trimmed().isEmpty() && lote.contains(ff))
                    lote = codigo(lote.trimmed().chopped(1), 25);
                // The fixed lot just fills a gap: a lot given on the line stays as it is.
                if (lote.trimmed().isEmpty() && !m_a.LoteFijo.trimmed().isEmpty())
                    lote = codigo(m_a.LoteFijo, 25);
                if (serie) {
                    // A transfer's series were packed by the outgoing side, in column 21 with
                    // quantities in column 22; any other incoming line has its series in column
                    // 22.
                    const QString t = stock::ExtraeSerieLote(transferencia ? c21 : c22, item);
                    if (!t.trimmed().isEmpty()) {
                        const int corte = t.indexOf(ff);
                        // Lot and series travel in one item: "L1", the separator and "S9" become
                        // lot L1 and series S9. Without a separator the codes taken from the two
                        // columns stand.
                        if (corte >= 0) {
                            lote = codigo(t.left(corte), 25);
                            serieItem = codigo(t.mid(corte + 1), 25);
                        } else {
                            lote = codigo(lote, 25);
                            serieItem = codigo(serieItem, 25);
                        }
                        // A serial number is one unit. A transfer reads the quantity from column
                        // 22 instead, where 0 drops the item.
                        cantidadItem = 1;
                        if (transferencia) {
                            if (auto falla = cantidadPieza(p22, cantidadItem, true, item))
                                return falla;
                        }
                        omite = cantidadItem == 0;
                    } else {
                        sinPieza = true;
                    }
                } else if (m_a.LoteFijo.isEmpty()) {
                    // Past the last piece a blank reads 0 and the item goes.
                    if (auto falla = cantidadPieza(p22, cantidadItem, false, item))
                        return falla;
                    // With 0 the item is dropped only if the line asks for lots. A line that does
                    // not ask for them still gives its row, with the line's quantity.
                    omite = cantidadItem == 0 && pideLote;
                }
            }
        } else if (m_signo == -1) {
            // A blank size flag must read as no from here on.
            if (celda(f, 61).trimmed().isEmpty())
                m_g.setTextMatrix(f, 61, QStringLiteral("0"));
            // Read again from the cell because `talle` was taken while a blank still read yes; the
            // rest of the outgoing branch must use this value.
            conTalle = si(celda(f, 61));
            // A size line going out without any size given would move no
            // stock at all: refused, not passed over.
            if (conTalle && item == 1 && c21.trimmed().isEmpty() && c22.trimmed().isEmpty()) {
                return Falla { QStringLiteral("La línea %1 (%2) lleva talles y no tiene ninguno "
                                              "cargado. No se grabó el stock.")
                                   .arg(f)
                                   .arg(articuloDe(f)) };
            }
            if (conTalle) {
                // The item closes with the character 255.
                QString t = p21.trimmed();
                if (!t.isEmpty())
                    t.chop(1);
                // The size goes into the lot column, as it does for incoming sizes, so both
                // directions meet under the same key.
                lote = codigo(t, 25);
                if (auto falla = cantidadPieza(p22, cantidadItem, true, item))
                    return falla;
                omite = cantidadItem == 0;
            } else if (!p21.trimmed().isEmpty()) {
                // Text without a separator is all lot and leaves the series empty; otherwise the
                // separator divides the two.
                const int corte = p21.indexOf(ff);
                lote = codigo(corte < 0 ? p21 : p21.left(corte), 25);
                serieItem = corte < 0 ? QString() : codigo(p21.mid(corte + 1), 25);
                if (auto falla = cantidadPieza(p22, cantidadItem, true, item))
                    return falla;
                omite = cantidadItem == 0;
            } else {
                // No lot was given: the item leaves with the line's quantity and no lot, which is
                // accepted if no other item of the line has a quantity of its own.
                sinPieza = true;
            }
        }

        if (omite) {
            // Gives the number back, so the rows written stay numbered without gaps.
            --m_secuencia;
        } else {
            // A production voucher with its SPNL movements leaves a line at
            // its first negative item.
            if (m_produccion && m_spnl && cantidadItem < 0)
                return std::nullopt;
            if (auto falla = fila(pasada, f, lote, serieItem, cantidadItem, cuenta))
                return falla;
        }

        bool otro = false;
        if (m_signo == 1) {
            if (conTalle || serie)
                otro = item < cuenta && cuenta > 1;
            else
                otro = item < qMin(cantidadLinea, double(piezas)) && cuenta > 1;
        } else if (m_signo == -1) {
            otro = item < cuenta && cuenta > 1;
        }
        if (!otro)
            return cuadraLinea();
    }
}

// Finds the supplier account of a row. The text "PorDefault" means the article's own account; if
// the article has none, the result is the word "NULL", which callers take as the sign to leave the
// column out.
std::optional<Falla> Actualizacion::cuentaDe(const QString &articulo, QString &cuenta)
{
    cuenta = m_a.Cuenta.trimmed();
    if (igual(cuenta, "PorDefault")) {
        if (auto falla = maestro(
                cuenta, QStringLiteral("V_MA_ARTICULOS"), codigo(articulo, 25), "CUENTAPROVEEDOR"))
            return falla;
        cuenta = cuenta.trimmed();
        if (cuenta.isEmpty())
            cuenta = QStringLiteral("NULL");
    }
    // Kept for the entry of the whole voucher, which compares it with a setting. It is overwritten
    // at each row, so the last one built decides.
    m_cuenta = cuenta;
    return std::nullopt;
}

// The run's reads of masters are inside its transaction: one that fails
// ends the run (rolled back, then told), never taken for a value missing.
std::optional<Falla> Actualizacion::maestro(
    QString &valor, const QString &tabla, const QString &clave, const char *campo)
{
    // A failed lookup and a missing value can both come back as an empty text; the session's
    // errors, cleared just before, tell them apart.
    m_s.Errors().Clear();
    // The key column depends on the table: CODIGO for voucher types and IDARTICULO for any other.
    // A lookup in a new table with another key needs a case here.
    const bool codigos = tabla.compare(QLatin1String("V_TA_CPTE"), Qt::CaseInsensitive) == 0;
    valor = m_s.BuscaValor(tabla, clave, QLatin1String(campo),
        codigos ? QStringLiteral("CODIGO") : QStringLiteral("IDARTICULO"));
    return leido();
}

// The session's error of a read just made, as the run's failure.
std::optional<Falla> Actualizacion::leido()
{
    if (m_s.Errors().isEmpty())
        return std::nullopt;
    return Falla { m_s.Errors().PrimeraDescripcion() };
}

// Builds the row of one item and hands it to guarda. Cells 8, 9, 74 and 76 of the grid may be
// rewritten on the way, and some are read again further down, so the blocks cannot be reordered
// freely.
std::optional<Falla> Actualizacion::fila(int pasada, int f, const QString &lote,
    const QString &serie, double cantidadItem, int cuentaItems)
{
    FilaStock r;
    r.linea = f;
    const QString articulo = articuloDe(f);

    // Keys, place and article.
    r.agrega(QStringLiteral("TC"), m_tc);
    r.agrega(QStringLiteral("IdComprobante"), m_a.SucNroLetra);
    if (!m_compras)
        r.agrega(QStringLiteral("IdComplemento"), ClsUtilidades::ConvierteALargo(m_a.IdComplemento));
    r.agrega(QStringLiteral("Secuencia"), m_secuencia);
    r.agrega(QStringLiteral("Fecha"), m_a.Fecha);
    if (!m_caja.isEmpty())
        r.agrega(QStringLiteral("IdCaja"), m_caja);
    QString deposito;
    // The first pass uses the line's own deposit and falls back on the voucher's. With a remote
    // sign of 1 the line's deposit is ignored. From the second pass on the row goes to m_destino.
    if (pasada == 1) {
        if (m_a.SignoRemota == 1) {
            deposito = m_deposito;
        } else {
            const QString dLinea = celda(f, 6).trimmed();
            deposito = dLinea.isEmpty() ? m_deposito : codigo(dLinea, 4);
            m_depositoLinea[f] = deposito;
        }
    } else {
        deposito = m_destino;
    }
    if (deposito.trimmed().isEmpty()) {
        return Falla { QStringLiteral("La línea %1 (%2) no tiene depósito. No se grabó el stock.")
                           .arg(f)
                           .arg(articulo) };
    }
    r.agrega(QStringLiteral("IdDeposito"), deposito);
    if (m_a.EsTransferencia) {
        // Both rows of a transfer name the other end: the leaving row carries the destination, and
        // the entering row carries the deposit its line left from.
        const QString otro = pasada == 1 ? m_destino : m_depositoLinea.value(f);
        r.agrega(QStringLiteral("IDDEPOSITO_DESTINO"), textoONulo(otro));
    }
    r.agrega(QStringLiteral("IdArticulo"), codigo(articulo, 25));
    QString descripcion = celda(f, 1).trimmed();
    // A limit of 0 means no limit; without that test every description would be cut to nothing.
    if (descripcion.size() > m_cmn.gLenDesc && m_cmn.gLenDesc > 0)
        descripcion.truncate(m_cmn.gLenDesc);
    // The description, the control reference and the salesperson are
    // always written as texts: an empty one as an empty text, not Null.
    r.agrega(QStringLiteral("Descripcion"), ClsUtilidades::TextoNoNulo(descripcion));

    // Lot, series and provenance.
    r.agrega(QStringLiteral("NroLote"), textoONulo(lote));
    // Column 87 comes first, then column 37, then the customs text of the arguments.
    QString controlado = celda(f, 87).trimmed();
    if (controlado.isEmpty())
        controlado = celda(f, 37).trimmed().isEmpty() ? m_a.Aduana.trimmed() : celda(f, 37).trimmed();
    r.agrega(QStringLiteral("ControladoPor"), ClsUtilidades::TextoNoNulo(controlado));
    if (!celda(f, 36).trimmed().isEmpty())
        r.agrega(QStringLiteral("IdOrigen"), codigo(celda(f, 36), 4));
    else if (!m_a.LoteOrigen.trimmed().isEmpty())
        r.agrega(QStringLiteral("IdOrigen"), codigo(m_a.LoteOrigen, 4));
    r.agrega(QStringLiteral("NroSerie"), textoONulo(serie));

    // Unit and quantities.
    r.agrega(QStringLiteral("IdUnidad"),
        celda(f, 5).trimmed().isEmpty() ? QVariant() : QVariant(codigo(celda(f, 5), 4)));
    double cantidadLinea = 0;
    if (auto falla = numero(f, 7, cantidadLinea))
        return falla;
    // A blank coefficient stands for 1. Reading the blank cell as a number would not give that,
    // and the test for another unit below depends on it.
    double coeficiente = 1;
    if (!celda(f, 8).trimmed().isEmpty()) {
        if (auto falla = numero(f, 8, coeficiente))
            return falla;
    }
    const bool tieneLote = !lote.trimmed().isEmpty();
    const bool tieneSerie = !serie.trimmed().isEmpty();
    double q = cantidadLinea;
    // Chooses how much of the line this row moves. Incoming sizes and series without a lot take
    // the item's quantity; with several lots or series each row is one unit, so a line of 3 with
    // three lots gives three rows of 1. In the remaining cases the row takes the whole line.
    if (m_signo == 1) {
        if (si(celda(f, 61)) || (tieneSerie && !tieneLote))
            q = cantidadItem;
        else if ((tieneSerie || tieneLote) && cuentaItems > 1)
            q = 1;
    } else if (m_signo == -1) {
        // The same exception linea makes when it adds up the pieces: in another unit with a
        // coefficient other than 1 the row keeps the line's quantity. The two tests must be
        // changed together.
        const bool otraUnidad
            = celda(f, 41).trimmed().compare(celda(f, 5).trimmed(), Qt::CaseInsensitive) != 0
            && coeficiente != 1;
        if ((tieneSerie || tieneLote || cantidadItem > 0) && !otraUnidad) {
            q = cantidadItem;
            // Written as every number of the grid, so that its readers
            // below take it back on any workstation.
            m_g.setTextMatrix(f, 74, ModGlobal::TextoNumero(cantidadItem));
        }
    }
    // From here q carries the direction: an outgoing 5 becomes -5, and an outgoing line of -2
    // becomes +2, stock that comes back.
    q *= m_signo;
    r.agrega(QStringLiteral("Cantidad"), q);
    m_g.setTextMatrix(f, 9, codigo(celda(f, 9), 4));
    // An empty flag would read yes through si, so it is set to 0 before the test below.
    if (celda(f, 76).isEmpty())
        m_g.setTextMatrix(f, 76, QStringLiteral("0"));
    const bool conBase = !celda(f, 41).trimmed().isEmpty();
    // The base quantity has three sources. With the flag in column 76 it is column 74, if there is
    // a base unit; with the ConfirmaUDEquiv setting it is column 10; otherwise it follows the row
    // itself.
    if (si(celda(f, 76))) {
        if (conBase) {
            double c74 = 0;
            if (auto falla = numero(f, 74, c74))
                return falla;
            r.agrega(QStringLiteral("CantidadUD"), c74 * m_signo);
            r.agrega(QStringLiteral("IdUnidadBase"), codigo(celda(f, 41), 4));
        }
    } else if (m_udEquiv) {
        double c10 = 0;
        if (auto falla = numero(f, 10, c10))
            return falla;
        r.agrega(QStringLiteral("CantidadUD"), c10 * m_signo);
        r.agrega(QStringLiteral("IdUnidadBase"), textoONulo(codigo(celda(f, 9), 4)));
    } else {
        double base = 0;
        if (tieneSerie || tieneLote) {
            // q already has its sign, so it is not turned again: an outgoing lot of 4 has q = -4
            // and its base quantity is -4 too. The cells read in the other branch carry no
            // direction and are multiplied by it.
            base = m_signo == -1 ? q : q * m_signo;
        } else {
            double c = 0;
            if (auto falla = numero(f, conBase ? 74 : 7, c))
                return falla;
            base = c * m_signo;
        }
        r.agrega(QStringLiteral("CantidadUD"), base);
        r.agrega(QStringLiteral("IdUnidadBase"), textoONulo(codigo(celda(f, conBase ? 41 : 5), 4)));
    }

    // Account, motive, valuation, origin and attribution.
    const auto agregaNumero = [&](const char *nombre, int columna) -> std::optional<Falla> {
        double v = 0;
        if (auto falla = numero(f, columna, v))
            return falla;
        r.agrega(QLatin1String(nombre), v);
        return std::nullopt;
    };
    QString cuenta;
    if (auto falla = cuentaDe(articulo, cuenta))
        return falla;
    // Leaving the column out of the INSERT lets the table give its own value; the word NULL must
    // not be stored as an account.
    if (!igual(cuenta, "NULL"))
        r.agrega(QStringLiteral("CuentaProveedor"), cuenta);
    if (m_motivoGrilla) {
        m_motivo = codigo(celda(f, 86), 4);
        m_motivo.remove(QLatin1Char('\''));
    }
    // The row keeps its own copy because m_motivo may change with the next line, while the line's
    // accounting entry is made much later.
    r.motivo = m_motivo;
    r.agrega(QStringLiteral("IdMotivoStock"), textoONulo(m_motivo));
    double costo = 0;
    double impuestos = 0;
    double itc = 0;
    double tasa = 0;
    double exento = 0;
    double comodato = 0;
    for (const auto &[columna, valor] : { std::pair<int, double *> { 38, &costo }, { 40, &impuestos },
             { 93, &itc }, { 33, &tasa }, { 16, &exento }, { 88, &comodato } }) {
        if (auto falla = numero(f, columna, *valor))
            return falla;
    }
    if (auto falla = agregaNumero("PrecioVenta", 14))
        return falla;
    if (auto falla = agregaNumero("Importe_S_Iva", 17))
        return falla;
    // A cost of 0 on the line counts as not given and is replaced by the article's cost from the
    // master.
    if (costo == 0) {
        QString maestroCosto;
        if (auto falla = maestro(
                maestroCosto, QStringLiteral("V_MA_ARTICULOS"), codigo(articulo, 25), "COSTO"))
            return falla;
        costo = ClsUtilidades::ConvierteAMoneda(maestroCosto);
    }
    r.agrega(QStringLiteral("Costo"), costo);
    // Two cells of the line, columns 40 and 93, are stored together in one column.
    r.agrega(QStringLiteral("Impuestos"), impuestos + itc);
    if (auto falla = agregaNumero("DtoItem", 11))
        return falla;
    // Column 34 packs the origin: four characters of type, then thirteen of voucher. "RM
    // 000100000012A" gives "RM" and "000100000012A".
    if (m_tcOrigenGrilla)
        m_tcOrigen = celda(f, 34).left(4).trimmed();
    if (m_cpteOrigenGrilla)
        m_cpteOrigen = celda(f, 34).mid(4, 13).trimmed();
    r.agrega(QStringLiteral("Tc_Origen"), textoONulo(m_tcOrigen));
    r.agrega(QStringLiteral("IdComprobante_Origen"), textoONulo(m_cpteOrigen));
    if (auto falla = agregaNumero("Id_Origen", 35))
        return falla;
    // A rate of 0 is the general rate unless the line is exempt.
    r.agrega(QStringLiteral("IVARI"),
        tasa == 0 && std::nearbyint(exento) != -1 ? m_cmn.TasaIVAGeneral() : tasa);
    if (auto falla = agregaNumero("IVARNI", 45))
        return falla;
    if (!igual(m_a.IdTecnico.trimmed(), "NULL"))
        r.agrega(QStringLiteral("IdTecnico"), codigo(m_a.IdTecnico, 4));
    // A blank coefficient is the base unit's own.
    if (celda(f, 8).isEmpty())
        m_g.setTextMatrix(f, 8, QStringLiteral("1"));
    r.agrega(QStringLiteral("EQUIV_UDBASE"), coeficiente);
    for (const auto &[nombre, columna] : { std::pair<const char *, int> { "IDINSERT", 80 },
             { "IDCOMPULSA", 81 }, { "Oferta", 85 } }) {
        if (auto falla = agregaNumero(nombre, columna))
            return falla;
    }
    r.agrega(QStringLiteral("IdVendedor"), ClsUtilidades::TextoNoNulo(m_a.IdVendedor));
    if (auto falla = agregaNumero("Importe_Ud", 13))
        return falla;
    // The price unit and the article's currency are texts, an empty one too.
    r.agrega(QStringLiteral("Ud_Pr"), ClsUtilidades::TextoNoNulo(codigo(celda(f, 12), 4)));
    r.agrega(QStringLiteral("UNEGOCIO"), codigo(ModGlobal::UnidadNegocio, 4));
    r.agrega(QStringLiteral("ARTMONEDA"), ClsUtilidades::TextoNoNulo(codigo(m_a.ArtMoneda, 4)));
    r.agrega(QStringLiteral("ARTCOTIZACION"), m_a.ArtCotizacion);
    r.agrega(QStringLiteral("EnComodato"), comodato);
    // One line with this flag marks the whole voucher; it changes the movement kind of its
    // accounting entry.
    if (comodato == 1)
        m_hayComodato = true;
    // The line's quantities in bundles, kilograms and cubic metres, whole
    // (halves to the even one), with the pass's sign.
    for (const auto &[nombre, columna] : { std::pair<const char *, int> { "CANT_BL", 63 },
             { "CANT_KG", 64 }, { "CANT_M3", 62 } }) {
        double v = 0;
        if (auto falla = numero(f, columna, v))
            return falla;
        // A quantity of 2.5 gives 2 and one of 3.5 gives 4, before the sign. The result is an
        // integer, so agrega stores it without its rounding and digit check.
        r.agrega(QLatin1String(nombre), qlonglong(std::nearbyint(v)) * m_signo);
    }

    // These fields repeat what the columns hold, in the form the stock check compares: fitted
    // codes, an empty text where the column is null, and the quantity rounded as it is stored.
    r.articulo = codigo(articulo, 25);
    r.deposito = deposito;
    r.lote = lote.trimmed().isEmpty() ? QString() : lote;
    r.serie = serie.trimmed().isEmpty() ? QString() : serie;
    r.cantidad = ModGlobal::RedondeoGuardado(q);
    return guarda(std::move(r), f, articulo);
}

// Moves the components of the articles that have supplies, under a separate PE voucher that refers
// back to this one. The voucher types listed and the DescargaInsumosProduccion setting turn it
// off.
std::optional<Falla> Actualizacion::descarga(int pasada, int signo)
{
    if ((m_produccion && m_spnl) || unoDe(m_a.TC, { "SPL", "AJP", "AJN", "OP" })
        || igual(ModGlobal::Cfg(QStringLiteral("DescargaInsumosProduccion")), "SI"))
        return std::nullopt;
    // The supplies voucher numbers its own rows from 1. Pass 3 adds to the rows of pass 1 under
    // the same voucher, so it must not start over or the numbers would repeat.
    if (pasada != 3)
        m_secuencia = 0;
    m_signo = signo;
    for (int f = 1; f < m_g.Rows(); ++f) {
        double cantidad = 0;
        if (auto falla = numero(f, 7, cantidad))
            return falla;
        if (cantidad == 0 || articuloDe(f).isEmpty())
            continue;
        const QString articulo = articuloDe(f);
        const QString c68 = celda(f, 68);
        // An empty column 68 reads no here; si alone would take it as yes.
        const bool porcentaje = !c68.isEmpty() && si(c68);
        double base = cantidad;
        if (porcentaje) {
            double c74 = 0;
            if (auto falla = numero(f, 74, c74))
                return falla;
            // Percentages apply to column 74 when it is positive, and to the line's quantity
            // otherwise.
            if (c74 > 0)
                base = c74;
        }
        const stock::InsumosArticulo insumos = stock::IdArticuloTieneInsumos(m_s, articulo, false);
        if (!insumos.ok)
            return Falla { m_s.Errors().PrimeraDescripcion() };
        if (!insumos.tiene)
            continue;
        // The number is requested at the first line that has supplies, so a voucher without them
        // takes none.
        if (m_idPE.isEmpty()) {
            const stock::NumeroStock n = stock::AsignarNumeroComprobante(
                m_s, QStringLiteral("PE"), QStringLiteral("0001"), QStringLiteral("X"));
            if (!n.ok) {
                return Falla { QStringLiteral("No se pudo numerar el comprobante de insumos (PE): ")
                    + n.mensaje };
            }
            m_idPE = n.IdComprobante();
            m_sucPE = n.Sucursal;
            m_letraPE = n.Letra;
        }
        QString deposito = m_destino;
        if (pasada != 3) {
            const QString dLinea = celda(f, 6).trimmed();
            deposito = dLinea.isEmpty() ? m_deposito : codigo(dLinea, 4);
        }
        // With percentages the article is replaced by its components, so its own movement is
        // undone first. The quantity goes without sign, because filaDescarga turns it itself.
        if (porcentaje) {
            if (auto falla = filaDescarga(f, true, articulo, QString(), celda(f, 5), QString(),
                    cantidad, deposito, true))
                return falla;
        }
        for (const stock::ItemStock &insumo : insumos.Insumos) {
            QString componente = stock::ObtieneTextoEmpaquetado(insumo.Codigo);
            if (componente.isEmpty())
                continue;
            QString libre;
            // An asterisk followed by text is a component outside the master: "*Flete" becomes the
            // code "*" with the description "Flete". A lone asterisk stays a plain code.
            if (componente.size() > 1 && componente.startsWith(QLatin1Char('*'))) {
                libre = componente.mid(1);
                componente = QStringLiteral("*");
            }
            // With a base of 50 and a component quantity of 20, a percentage recipe moves 10 and
            // any other moves 1000.
            double cantidadInsumo = base * insumo.Cantidad;
            if (porcentaje)
                cantidadInsumo /= 100;
            // The component's lots are those of the row's own deposit.
            const stock::LotesArticulo lotes
                = stock::ArticuloTieneLotes(m_s, componente, deposito, cantidadInsumo);
            if (!lotes.ok)
                return Falla { m_s.Errors().PrimeraDescripcion() };
            const QString unidad = stock::ObtieneTextoEmpaquetado(insumo.Unidad);
            if (lotes.tiene) {
                // One row per lot, with the quantity that lot contributes; the sign is put on
                // here, since the lots are asked for with an unsigned quantity.
                for (const stock::ItemStock &l : lotes.Lotes) {
                    if (auto falla = filaDescarga(f, false, componente, libre, unidad, l.Codigo,
                            l.Cantidad * m_signo, deposito, porcentaje))
                        return falla;
                }
            } else if (auto falla = filaDescarga(f, false, componente, libre, unidad, QString(),
                           cantidadInsumo * m_signo, deposito, porcentaje)) {
                return falla;
            }
        }
    }
    return std::nullopt;
}

std::optional<Falla> Actualizacion::filaDescarga(int f, bool propia, const QString &componente,
    const QString &descripcionLibre, const QString &unidad, const QString &lote, double cantidad,
    const QString &deposito, bool porcentaje)
{
    // A component without quantity gives no row and uses no sequence number. It is not counted in
    // m_filasPE either, so a voucher made up of such components is not registered.
    if (!propia && cantidad == 0)
        return std::nullopt;
    if (deposito.trimmed().isEmpty()) {
        return Falla { QStringLiteral("La línea %1 (%2) no tiene depósito para descargar sus "
                                      "insumos. No se grabó el stock.")
                           .arg(f)
                           .arg(articuloDe(f)) };
    }
    // The row's grid line stays 0, which is how escribe knows that it has no accounting entry of
    // its own.
    FilaStock r;
    const QString articulo = articuloDe(f);
    ++m_secuencia;
    r.agrega(QStringLiteral("TC"), QStringLiteral("PE"));
    r.agrega(QStringLiteral("IdComprobante"), m_idPE);
    if (!m_compras)
        r.agrega(QStringLiteral("IdComplemento"), ClsUtilidades::ConvierteALargo(m_a.IdComplemento));
    r.agrega(QStringLiteral("Secuencia"), m_secuencia);
    r.agrega(QStringLiteral("Fecha"), m_a.Fecha);
    r.agrega(QStringLiteral("IdDeposito"), deposito);
    const QString codigoFila = codigo(propia ? articulo : componente, 25);
    r.agrega(QStringLiteral("IdArticulo"), codigoFila);
    QString descripcion;
    // The article's own row uses the line's description and a free component its text; the rest
    // take the name from the master.
    if (propia)
        descripcion = celda(f, 1).trimmed();
    else if (!descripcionLibre.isEmpty())
        descripcion = descripcionLibre;
    else {
        if (auto falla = maestro(
                descripcion, QStringLiteral("V_MA_ARTICULOS"), codigoFila, "DESCRIPCION"))
            return falla;
        descripcion = descripcion.trimmed();
    }
    r.agrega(QStringLiteral("Descripcion"), ClsUtilidades::TextoNoNulo(descripcion));
    if (!propia)
        r.agrega(QStringLiteral("NroLote"), textoONulo(lote.trimmed().isEmpty() ? QString() : codigo(lote, 25)));
    if (propia)
        r.agrega(QStringLiteral("IdUnidad"), textoONulo(codigo(unidad, 4)));
    else
        r.agrega(QStringLiteral("IdUnidad"), unidad.isEmpty() ? QVariant() : QVariant(codigo(unidad, 4)));
    double cantidadFila = cantidad;
    if (propia) {
        // The article's own movement is taken back: only its components move.
        const int contra = m_signo == -1 ? 1 : -1;
        cantidadFila = cantidad * contra;
        // Relies on fila having changed an empty column 76 to 0, since an empty cell would read
        // yes.
        if (si(celda(f, 76))) {
            double c74 = 0;
            if (auto falla = numero(f, 74, c74))
                return falla;
            r.agrega(QStringLiteral("CantidadUD"), c74 * contra);
            r.agrega(QStringLiteral("IdUnidadBase"), textoONulo(codigo(celda(f, 41), 4)));
        } else if (igual(ModGlobal::Cfg(QStringLiteral("ConfirmaUDEquiv")), "SI")) {
            double c10 = 0;
            if (auto falla = numero(f, 10, c10))
                return falla;
            r.agrega(QStringLiteral("CantidadUD"), c10 * contra);
            r.agrega(QStringLiteral("IdUnidadBase"), textoONulo(codigo(celda(f, 9), 4)));
        }
    }
    r.agrega(QStringLiteral("Cantidad"), cantidadFila);
    QString cuenta;
    // With percentages the components are charged to the account of the article they make up;
    // otherwise to their own.
    if (auto falla = cuentaDe(porcentaje ? articulo : componente, cuenta))
        return falla;
    if (!igual(cuenta, "NULL"))
        r.agrega(QStringLiteral("CuentaProveedor"), cuenta);
    r.agrega(QStringLiteral("IdMotivoStock"), textoONulo(m_motivo));
    r.agrega(QStringLiteral("PrecioVenta"), 0);
    r.agrega(QStringLiteral("Importe_S_iva"), 0);
    double costo = 0;
    if (propia) {
        if (auto falla = numero(f, 38, costo))
            return falla;
    } else {
        QString maestroCosto;
        if (auto falla
            = maestro(maestroCosto, QStringLiteral("V_MA_ARTICULOS"), codigoFila, "COSTO"))
            return falla;
        costo = ClsUtilidades::ConvierteAMoneda(maestroCosto);
    }
    r.agrega(QStringLiteral("Costo"), costo);
    // The supplies row names the voucher it comes from as its origin and the line's article in
    // ControladoPor, so a component can be traced back to what used it.
    r.agrega(QStringLiteral("Tc_Origen"), m_tc);
    r.agrega(QStringLiteral("IdComprobante_Origen"), m_a.SucNroLetra);
    r.agrega(QStringLiteral("ControladoPor"), articulo);
    if (m_tcOrigenGrilla)
        m_tcOrigen = celda(f, 34).left(4).trimmed();

    r.articulo = codigoFila;
    r.deposito = deposito;
    r.lote = propia || lote.trimmed().isEmpty() ? QString() : codigo(lote, 25);
    r.cantidad = ModGlobal::RedondeoGuardado(cantidadFila);
    // Counts the rows that make the number worth registering in the book.
    ++m_filasPE;
    return guarda(std::move(r), f, codigoFila);
}

// Outgoing lots and series are checked again against the stock, under the
// lock of each article and deposit they leave, now that the transaction
// holds it: a line that no longer fits is refused. Other rows may leave the
// stock below zero.
std::optional<Falla> Actualizacion::verificaStock()
{
    struct Clave
    {
        // The identity of a stock balance. The map needs the ordering, and it must compare all
        // four fields, or two different lots would be added together.
        QString articulo, deposito, lote, serie;
        bool operator<(const Clave &o) const
        {
            return std::tie(articulo, deposito, lote, serie)
                < std::tie(o.articulo, o.deposito, o.lote, o.serie);
        }
    };
    QMap<Clave, double> neto;
    QMap<Clave, bool> salen; // the keys that lose stock, in order
    for (const FilaStock &r : std::as_const(m_filas)) {
        // As stored (codes at their widths), letter case aside.
        const Clave k { r.articulo.toUpper(), r.deposito, r.lote.toUpper(), r.serie.toUpper() };
        // Rows coming in count as well: -5 and +2 of the same lot in the same deposit ask for 3.
        neto[k] += r.cantidad;
        // A key is checked if at least one of its rows goes out with a lot or a series; the net of
        // all its rows is what gets compared.
        if (r.cantidad < 0 && (!r.lote.isEmpty() || !r.serie.isEmpty()))
            salen.insert(k, true);
    }
    if (salen.isEmpty())
        return std::nullopt;
    // Several lots of one article in one deposit share a single lock. The fixed order keeps two
    // runs that need the same articles from each holding what the other waits for.
    QMap<QString, QPair<QString, QString>> bloqueos; // sorted: always taken in one order
    for (const Clave &k : salen.keys())
        bloqueos.insert(k.articulo + QLatin1Char('|') + k.deposito, { k.articulo, k.deposito });
    // All the locks are taken before the first balance is read, so a balance already checked
    // cannot be changed by another run that takes the same locks.
    for (const auto &b : std::as_const(bloqueos)) {
        if (!stock::BloqueaArticuloDeposito(m_s, b.first, b.second))
            return Falla { m_s.Errors().PrimeraDescripcion() };
    }
    for (const Clave &k : salen.keys()) {
        QString sql = QStringLiteral("SELECT SUM(CANTIDAD) FROM V_MV_STOCK WHERE IDARTICULO = ? "
                                     "AND IDDEPOSITO = ?");
        QVariantList valores { k.articulo, k.deposito };
        for (const auto &[columna, valor] : { std::pair<const char *, QString> { "NROLOTE", k.lote },
                 { "NROSERIE", k.serie } }) {
            // A missing lot or series is stored as null, and in SQL "= ?" does not match nulls, so
            // it needs its own condition.
            if (valor.isEmpty()) {
                sql += QStringLiteral(" AND %1 IS NULL").arg(QLatin1String(columna));
            } else {
                sql += QStringLiteral(" AND %1 = ?").arg(QLatin1String(columna));
                valores << valor;
            }
        }
        const db::Recordset rs = m_s.AbrirRecordset(sql, valores);
        if (!rs.Abierto())
            return Falla { m_s.Errors().PrimeraDescripcion() };
        // A SUM over no rows is null and reads 0, so a lot that was never in the deposit counts as
        // having no stock.
        const double hay = rs.Eof() ? 0 : rs.Valor(0).toDouble();
        const double pide = neto.value(k);
        // The tolerance is half of the last decimal stored: noise from the sums passes, while a
        // lack of 0.0001 is refused. With 3 in stock and 5 asked for the result is -2, and the
        // message tells 3 and 5.
        if (hay + pide < -0.00005) {
            QString que = k.articulo.trimmed();
            if (!k.lote.isEmpty())
                que += QStringLiteral(", lote ") + k.lote.trimmed();
            if (!k.serie.isEmpty())
                que += QStringLiteral(", serie ") + k.serie.trimmed();
            return Falla { QStringLiteral("No hay stock suficiente de %1 en el depósito %2: hay %3 "
                                          "y se piden %4. No se grabó el stock.")
                               .arg(que, k.deposito.trimmed(), ModGlobal::TextoNumero(hay),
                                   ModGlobal::TextoNumero(-pide)) };
        }
    }
    return std::nullopt;
}

std::optional<Falla> Actualizacion::ejecuta(const SentenciaAsiento &sentencia)
{
    if (!m_s.Ejecutar(sentencia.sql, sentencia.valores))
        return Falla { m_s.Errors().PrimeraDescripcion() };
    return std::nullopt;
}

// `soloRegistro` is a grid line, or 0 for the whole voucher. Any statements are added to the list
// and not executed here, so the caller decides when they run.
std::optional<Falla> Actualizacion::asiento(
    const QString &motivo, int tipoMov, int soloRegistro, QList<SentenciaAsiento> &sentencias)
{
    QString motivoEntrada = motivo;
    QString tc = m_a.TC;
    // The identifier is cut by position: "000100000012A" gives branch 0001, number 00000012 and
    // letter A. Working copies are passed on, so the caller's arguments stay as they are.
    QString suc = m_a.SucNroLetra.left(4);
    QString nro = m_a.SucNroLetra.mid(4, 8);
    QString letra = m_a.SucNroLetra.mid(12, 1);
    bool esDebito = true;
    int secuencia = 1;
    const AsientoStock a = m_cmn.GeneraAsientoStock(
        m_g, motivoEntrada, tc, suc, nro, letra, m_fecha, esDebito, tipoMov, soloRegistro, secuencia);
    // An error ends the run, and `mostrada` keeps corre from showing again what the routine
    // already showed. An entry that does not apply is no failure: its reason goes to the log once
    // and the run continues.
    if (a.estado == AsientoStock::Error) {
        Falla f { a.Mensaje };
        f.titulo = QStringLiteral("Aviso al Operador");
        f.icono = vb::vbInformation;
        f.mostrada = a.Mostrado;
        return f;
    }
    if (a.estado == AsientoStock::NoAplica && !a.Mensaje.isEmpty() && !m_sinMotivoAnotado) {
        m_sinMotivoAnotado = true;
        ModGlobal::AnotaLog(QStringLiteral("ActualizaStock"),
            a.Mensaje + QStringLiteral(" (comprobante %1 %2)").arg(m_a.TC.trimmed(), m_a.SucNroLetra));
    }
    sentencias += a.Sentencias;
    return std::nullopt;
}

// Executes in a fixed order: the receipt date, the rows with their accounting entries, and last
// the supplies number. It stops at the first failure and leaves the rollback to corre.
std::optional<Falla> Actualizacion::escribe()
{
    for (const SentenciaAsiento &x : std::as_const(m_previas)) {
        if (auto falla = ejecuta(x))
            return falla;
    }
    // Each line's accounting entry once, with its first row.
    QSet<int> conAsiento;
    for (const FilaStock &r : std::as_const(m_filas)) {
        if (auto falla = ejecuta(r.sentencia()))
            return falla;
        // A line may have several rows, one per lot and, in a transfer, one per pass. The first in
        // the list brings the entry; without this test the line would be booked once per row.
        if (r.linea == 0 || conAsiento.contains(r.linea))
            continue;
        conAsiento.insert(r.linea);
        QList<SentenciaAsiento> entrada;
        if (auto falla = asiento(r.motivo, 0, r.linea, entrada))
            return falla;
        for (const SentenciaAsiento &x : std::as_const(entrada)) {
            if (auto falla = ejecuta(x))
                return falla;
        }
    }
    for (const SentenciaAsiento &x : std::as_const(m_registroPE)) {
        if (auto falla = ejecuta(x))
            return falla;
    }
    return std::nullopt;
}

// The ending for a caller who wants the statements: nothing is executed, the stock check is not
// made, and there is one accounting entry for the whole voucher instead of one per line.
std::optional<Falla> Actualizacion::asientoDelComprobante()
{
    QList<SentenciaAsiento> lista = m_previas;
    for (const FilaStock &r : std::as_const(m_filas))
        lista.append(r.sentencia());
    lista += m_registroPE;

    // The movement kind of the voucher's entry.
    const QString origen = m_tcOrigen.trimmed();
    // The order of the tests decides where several fit: an RM with a line on loan gets 2 even if
    // its account matches the setting, which would give 3, and a plain RM gets 1. Types not listed
    // keep 0.
    int tipoMov = 0;
    if ((igual(m_a.TC, "IR") && igual(origen, "OC")) || igual(m_a.TC, "RMC"))
        tipoMov = 5;
    else if (igual(m_a.TC, "IR") && igual(origen, "RM"))
        tipoMov = 4;
    else if (igual(m_a.TC, "RM") && m_hayComodato)
        tipoMov = 2;
    else if (igual(m_a.TC, "RM")
        && ModGlobal::Cfg(QStringLiteral("CuentaCtroDist")).compare(m_cuenta, Qt::CaseInsensitive) == 0)
        tipoMov = 3;
    else if (igual(m_a.TC, "RM"))
        tipoMov = 1;
    if (auto falla = asiento(m_motivo, tipoMov, 0, lista))
        return falla;
    // Added at the very end and after what the list already held, so a failure before this point
    // leaves the caller's statements untouched.
    m_a.SQLTemp += lista;
    return std::nullopt;
}

} // namespace

// Runs one update on a temporary object. The outcome comes back in the arguments: HayError and
// Mensaje, SQLTemp when the statements were asked for, and LoteFijo if an automatic lot was taken.
// The grid may come back with changed cells even when the run fails, since a rollback does not
// reach it.
void tarvisol::stock::ActualizaStock(
    ClsCmnCptes &cmn, ModeloGrilla &MSFlexGrid2, ArgumentosStock &Argumentos)
{
    Actualizacion(cmn, MSFlexGrid2, Argumentos).corre();
}
