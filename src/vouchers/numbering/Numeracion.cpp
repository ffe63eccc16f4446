#include "vouchers/numbering/Numeracion.h"

#include "platform/core/ClsUtilidades.h"
#include "platform/core/ErrObject.h"
#include "platform/database/ClsBaseDatos.h"
#include "platform/database/Retenciones.h"
#include "platform/widgets/Avisos.h"
#include "session/Configuracion.h"

#include <QDateTime>
#include <QTime>

#include <iterator>

namespace tarvisol::numeracion {

using db::ClsBaseDatos;
using db::Recordset;

namespace {

const QString CRLF = QStringLiteral("\r\n");

// Types whose proposal stands without any further test.
const char *const TiposSinControl[] = { "OPG", "PG", "FC", "NC", "ND", "NP", "GF", "PR", "RM", "TK",
    "TKFC", "FP", "VJ", "IR", "VS", "SI", "AJP", "AJN", "TRP" };
const char *const TiposStock[] = { "AJP", "AJN", "VS", "IR" };

bool enLista(const QString &tc, const char *const *lista, size_t n)
{
    const QString t = tc.trimmed();
    for (size_t i = 0; i < n; ++i) {
        if (t.compare(QLatin1String(lista[i]), Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

bool es(const QString &tc, const char *tipo)
{
    return tc.trimmed().compare(QLatin1String(tipo), Qt::CaseInsensitive) == 0;
}

QString codigoTipo(const QString &tc)
{
    return ClsUtilidades::FormatoCodigo(tc.trimmed(), 4);
}

qlonglong valor(const QString &numero)
{
    return static_cast<qlonglong>(ClsUtilidades::Val(numero));
}

// How a failure reaches the operator and the caller.
class Fallos
{
public:
    Fallos(ClsBaseDatos &s, bool avisar, const char *rutina)
        : m_s(s)
        , m_avisar(avisar)
        , m_rutina(QLatin1String(rutina))
    {
    }

    // A failure of the database: its first error, shown in the error dialog.
    QString base()
    {
        ErrObject e;
        e.Number = m_s.Errors().PrimerNumero();
        e.Description = m_s.Errors().PrimeraDescripcion();
        if (m_avisar)
            ModGlobal::MuestraError(e, vb::vbOKOnly | vb::vbCritical, m_rutina);
        return e.Description;
    }

    // A refusal the operator must act on.
    QString aviso(
        const QString &texto, int botones = vb::vbOKOnly, const QString &titulo = QString())
    {
        if (m_avisar)
            MsgBox(texto, botones, titulo);
        return texto;
    }

private:
    ClsBaseDatos &m_s;
    bool m_avisar;
    QString m_rutina;
};

const QString SinTransaccion
    = QStringLiteral("La numeración de comprobantes debe correr dentro de una transacción");

// Holds the books of a type until the transaction ends. SQLite: a write that
// changes nothing takes the database's write lock (a transaction begun with
// BEGIN IMMEDIATE holds it already). PostgreSQL: the book rows are locked,
// always in the same order; a wait that runs out names who holds them, or
// the whole table (any login may, in a prepared transaction too). The
// writer's lock of the table is taken first: a hold that lets the rows be
// locked but not written (LOCK TABLE ... IN SHARE MODE) is met here, and
// named, not at the book's write that follows.
bool bloqueaTalonarios(ClsBaseDatos &s, const QString &codigo)
{
    if (s.motor() == db::Motor::SQLite) {
        return s.Ejecutar(QStringLiteral("UPDATE V_TA_CPTE SET TALONARIO = TALONARIO "
                                         "WHERE CODIGO = ? AND TALONARIO IS NULL"),
            { codigo });
    }
    return db::EsperaCerrojoNombrado(s,
        QStringLiteral("los talonarios de los comprobantes ") + codigo.trimmed()
            + QStringLiteral(" los retiene"),
        [&] {
            return s.Ejecutar(QStringLiteral("LOCK TABLE V_TA_CPTE IN ROW EXCLUSIVE MODE"))
                && s.AbrirRecordset(QStringLiteral("SELECT TALONARIO FROM V_TA_CPTE WHERE "
                                                   "CODIGO = ? ORDER BY TALONARIO FOR UPDATE"),
                        { codigo })
                       .Abierto();
        },
        [&](QSqlDatabase &db) {
            return db::QuienRetieneFilas(
                db, QStringLiteral("v_ta_cpte"), QStringLiteral("codigo"), { codigo });
        });
}

// Numbers taken from the vouchers themselves (no book): a type's numbering
// is held by a transaction-long advisory lock of its own on PostgreSQL.
bool bloqueaTipo(ClsBaseDatos &s, const QString &codigo)
{
    if (!bloqueaTalonarios(s, codigo))
        return false;
    if (s.motor() != db::Motor::PostgreSQL)
        return true;
    // A stable key of the type (FNV-1a), the same for every workstation.
    quint64 h = 1469598103934665603ULL;
    for (const char c : (QStringLiteral("V_MV_CPTE|") + codigo.toUpper()).toUtf8()) {
        h ^= quint8(c);
        h *= 1099511628211ULL;
    }
    // Any login may take it, in a prepared transaction too: a wait that
    // runs out names who holds it.
    return db::EsperaCerrojoNombrado(s,
        QStringLiteral("la numeración de los comprobantes ") + codigo.trimmed()
            + QStringLiteral(" la retiene"),
        [&] {
            return s
                .AbrirRecordset(QStringLiteral("SELECT pg_advisory_xact_lock(?)"), { qint64(h) })
                .Abierto();
        },
        [&](QSqlDatabase &db) { return db::QuienTieneCerrojo(db, qint64(h)); });
}

// The highest IDCOMPROBANTE of a table for the branch and letter ("" none).
bool maximoComprobante(ClsBaseDatos &s, const char *tabla, const QString &tc,
    const QString &sucursal, const QString &letra, QString *maximo)
{
    const Recordset rs = s.AbrirRecordset(QStringLiteral("SELECT MAX(IDCOMPROBANTE) AS ULTIMO "
                                                         "FROM %1 WHERE TC = ? AND "
                                                         "SUBSTR(IDCOMPROBANTE, 1, 4) = ? AND "
                                                         "UPPER(SUBSTR(IDCOMPROBANTE, 13, 1)) = ?")
                                              .arg(QLatin1String(tabla)),
        { tc, sucursal, letra.toUpper() });
    if (!rs.Abierto())
        return false;
    *maximo = rs.Texto(0);
    return true;
}

// Trips and stock vouchers: a number already in `tabla` becomes the highest
// of the branch and letter plus one.
bool pasaElMaximo(ClsBaseDatos &s, const char *tabla, NumeroComprobante &n)
{
    const QString tc = codigoTipo(n.TC);
    const Recordset existe
        = s.AbrirRecordset(QStringLiteral("SELECT 1 FROM %1 WHERE TC = ? AND IDCOMPROBANTE = ?")
                               .arg(QLatin1String(tabla)),
            { tc, n.IdComprobante() });
    if (!existe.Abierto())
        return false;
    if (existe.Eof())
        return true;
    QString maximo;
    if (!maximoComprobante(s, tabla, tc, n.Sucursal, n.Letra, &maximo))
        return false;
    if (!maximo.isEmpty() && valor(n.Numero) <= valor(maximo.mid(4, 8)))
        n.Numero = FormatoNumero(valor(maximo.mid(4, 8)) + 1);
    return true;
}

// The number of a voucher with an accounting entry: the highest entry number
// of the type, branch and letter plus one ("CBFP": past its vouchers too).
bool numeroDeAsientos(ClsBaseDatos &s, NumeroComprobante &n)
{
    const QString tc = codigoTipo(n.TC);
    const Recordset rs = s.AbrirRecordset(QStringLiteral("SELECT MAX(NUMERO) AS ULTIMO FROM "
                                                         "MV_ASIENTOS WHERE TC = ? AND "
                                                         "SUCURSAL = ? AND LETRA = ?"),
        { tc, n.Sucursal, n.Letra });
    if (!rs.Abierto())
        return false;
    const QString ultimo = rs.Texto(0);
    if (ultimo.isEmpty()) {
        n.Numero = FormatoNumero(1);
        return true;
    }
    n.Numero = FormatoNumero(valor(ultimo) + 1);
    if (!es(n.TC, "CBFP"))
        return true;
    QString maximo;
    if (!maximoComprobante(s, "V_MV_CPTE", tc, n.Sucursal, n.Letra, &maximo))
        return false;
    if (!maximo.isEmpty() && valor(n.Numero) <= valor(maximo.mid(4, 8)))
        n.Numero = FormatoNumero(valor(maximo.mid(4, 8)) + 1);
    return true;
}

// Purchase orders: a number already in C_MV_CPTE becomes the highest purchase
// number below "99999999" of the branch and letter plus one.
bool numeroDeCompras(ClsBaseDatos &s, NumeroComprobante &n)
{
    const QString tc = codigoTipo(n.TC);
    const Recordset existe = s.AbrirRecordset(
        QStringLiteral("SELECT 1 FROM C_MV_CPTE WHERE TC = ? AND IDCOMPROBANTE = ?"),
        { tc, n.IdComprobante() });
    if (!existe.Abierto())
        return false;
    if (existe.Eof())
        return true;
    const Recordset rs = s.AbrirRecordset(QStringLiteral("SELECT MAX(NUMERO) AS ULTIMO FROM "
                                                         "C_MV_CPTE WHERE TC = ? AND "
                                                         "SUCURSAL = ? AND NUMERO < ? AND "
                                                         "LETRA = ?"),
        { tc, n.Sucursal, QStringLiteral("99999999"), n.Letra });
    if (!rs.Abierto())
        return false;
    const QString ultimo = rs.Texto(0);
    n.Numero = FormatoNumero(ultimo.isEmpty() ? 1 : valor(ultimo) + 1);
    return true;
}

// The tests against the type's own tables (each runs once). False on a
// database failure.
bool compruebaExistentes(ClsBaseDatos &s, NumeroComprobante &n, bool viajesYStock)
{
    if (viajesYStock && es(n.TC, "VJ"))
        return pasaElMaximo(s, "MV_VIAJES", n);
    if (viajesYStock && enLista(n.TC, TiposStock, std::size(TiposStock)))
        return pasaElMaximo(s, "V_MV_STOCK", n);

    const int antes = s.Errors().Count();
    const bool asiento = ExisteAsientoComprobante(s, n.TC, n.Sucursal, n.Numero, n.Letra, nullptr);
    if (s.Errors().Count() > antes)
        return false;
    if (asiento)
        return numeroDeAsientos(s, n);
    if (enLista(n.TC, TiposSinControl, std::size(TiposSinControl)))
        return true;
    if (es(n.TC, "OC"))
        return numeroDeCompras(s, n);
    // The number is handed out again: a control row left from an earlier
    // use goes, in the same transaction as the registration that follows.
    return s.Ejecutar(QStringLiteral("DELETE FROM V_MV_CTROL_CPTE WHERE TC = ? AND SUCURSAL = ? "
                                     "AND NUMERO = ? AND LETRA = ?"),
        { codigoTipo(n.TC), n.Sucursal, n.Numero, n.Letra });
}

QString textoDesborde(const QString &tc)
{
    return QStringLiteral("La numeración del comprobante ") + tc
        + QStringLiteral(" supera los ocho dígitos, debe dar de alta un nuevo talonario para "
                         "el comprobante ")
        + tc;
}

} // namespace

// ------------------------------------------------------ TransaccionNumeracion

TransaccionNumeracion::TransaccionNumeracion(ClsBaseDatos &s)
    : m_s(s)
{
    if (s.EnTransaccion()) {
        m_abierta = true;
        return;
    }
    m_abierta = m_propia = s.IniciarTransaccionEscritura();
}

TransaccionNumeracion::~TransaccionNumeracion()
{
    Deshacer();
}

bool TransaccionNumeracion::Confirmar()
{
    if (!m_abierta)
        return false;
    if (!m_propia)
        return true;
    m_abierta = false;
    return m_s.ConfirmarTransaccion();
}

void TransaccionNumeracion::Deshacer()
{
    if (m_abierta && m_propia)
        m_s.DeshacerTransaccion();
    if (m_propia)
        m_abierta = false;
}

// ------------------------------------------------------------------ Numbers

QString NumeroComprobante::Siguiente() const
{
    return FormatoNumero(valor(Numero) + 1);
}

QString ObtieneTCNumeracion(ClsBaseDatos &s, const QString &tc, bool *leido)
{
    const QString clave = QStringLiteral("NUM_") + tc.trimmed();
    QString alias;
    if (leido) {
        alias = ModGlobal::IntentaLeerConfiguracion(s, clave, nullptr, leido);
    } else {
        alias = ModGlobal::LeeConfiguracion(s, clave, nullptr, QStringLiteral("Cfg"));
    }
    alias = alias.trimmed();
    return alias.isEmpty() ? tc : alias;
}

bool ExisteAsientoComprobante(ClsBaseDatos &s, const QString &tc, const QString &sucursal,
    const QString &numero, const QString &letra, QString *asiento, const QString &cuenta)
{
    if (es(tc, "OC"))
        return false;
    QString sql = QStringLiteral("SELECT * FROM MV_ASIENTOS WHERE TC = ? AND SUCURSAL = ? "
                                 "AND NUMERO = ? AND LETRA = ?");
    QVariantList valores = { codigoTipo(tc), sucursal, numero, letra };
    if (!cuenta.isEmpty()) {
        sql += QStringLiteral(" AND CUENTA = ?");
        valores << cuenta;
    }
    const Recordset rs = s.AbrirRecordset(sql + QStringLiteral(" ORDER BY ID"), valores);
    if (rs.Eof())
        return false;
    if (asiento) {
        *asiento
            = QStringLiteral("%1 - %2")
                  .arg(valor(rs.Texto(QStringLiteral("Mes_Operativo"))), 2, 10, QLatin1Char('0'))
                  .arg(valor(rs.Texto(QStringLiteral("numero asiento"))), 6, 10, QLatin1Char('0'));
    }
    return true;
}

namespace {

// What both ways of numbering do first: the request is sound, a transaction
// is open, the type's numbering is known and locked with `bloquea`. On a
// failure the message is in `n` and the result is false.
bool comienzaPedido(ClsBaseDatos &s, const PedidoNumero &pedido,
    bool (*bloquea)(ClsBaseDatos &, const QString &), Fallos &fallos, NumeroComprobante &n)
{
    n.TC = pedido.TC;
    if (pedido.TC.trimmed().isEmpty()) {
        n.mensaje = QStringLiteral("No se indicó el tipo de comprobante");
        return false;
    }
    if (!s.EnTransaccion()) {
        n.mensaje = SinTransaccion;
        return false;
    }
    s.Errors().Clear();

    // Read in the transaction: a failure ends the request, which the caller
    // rolls back.
    bool leido = false;
    n.TCNumeracion = ObtieneTCNumeracion(s, pedido.TC, &leido);
    if (!leido || !bloquea(s, codigoTipo(n.TCNumeracion))) {
        n.mensaje = fallos.base();
        return false;
    }
    return true;
}

// The last check of both: a number past the highest the book holds.
NumeroComprobante terminaPedido(NumeroComprobante &n, Fallos &fallos)
{
    if (valor(n.Numero) > NumeroMaximo) {
        n.mensaje = fallos.aviso(textoDesborde(n.TC));
        return n;
    }
    n.ok = true;
    return n;
}

} // namespace

NumeroComprobante Obtener_Nro_Comprobante(ClsBaseDatos &s, const PedidoNumero &pedido)
{
    NumeroComprobante n;
    Fallos fallos(s, pedido.avisar, "Obtener_Nro_Comprobante");
    if (!comienzaPedido(s, pedido, bloqueaTalonarios, fallos, n))
        return n;
    const PropuestaTalonario t = Obtener_Nro_Comprobante_Contable(
        s, n.TCNumeracion, pedido.Sucursal, pedido.Letra, QString(), pedido.Uneg, pedido.Usuario);
    switch (t.resultado) {
    case PropuestaTalonario::Elegido:
        break;
    case PropuestaTalonario::Error:
        n.mensaje = fallos.base();
        return n;
    default:
        n.mensaje = fallos.aviso(t.mensaje);
        return n;
    }
    n.Sucursal = t.Sucursal;
    n.Numero = t.Numero;
    n.Letra = t.Letra.toUpper();
    n.Modificanumeracion = t.Modificanumeracion;
    n.Talonario = t.Talonario;

    if (pedido.ValidarSiExiste && !compruebaExistentes(s, n, true)) {
        n.mensaje = fallos.base();
        return n;
    }
    return terminaPedido(n, fallos);
}

NumeroComprobante Obtener_Nro_ComprobanteTanu(ClsBaseDatos &s, const PedidoNumero &pedido)
{
    NumeroComprobante n;
    Fallos fallos(s, pedido.avisar, "Obtener_Nro_Comprobante");
    if (!comienzaPedido(s, pedido, bloqueaTipo, fallos, n))
        return n;
    n.Sucursal = pedido.Sucursal;
    n.Letra = pedido.Letra;
    n.Numero = pedido.Numero;
    if (!n.Sucursal.isEmpty()) {
        QString maximo;
        if (!maximoComprobante(
                s, "V_MV_CPTE", codigoTipo(n.TCNumeracion), n.Sucursal, n.Letra, &maximo)) {
            n.mensaje = fallos.base();
            return n;
        }
        n.Numero = FormatoNumero(valor(maximo.mid(4, 8)) + 1);
    }
    n.Numero = FormatoNumero(valor(n.Numero) == 0 ? 1 : valor(n.Numero));

    if (!compruebaExistentes(s, n, false)) {
        n.mensaje = fallos.base();
        return n;
    }
    return terminaPedido(n, fallos);
}

// ------------------------------------------------------------ Registration

PedidoRegistro PedidoRegistro::De(const NumeroComprobante &n, const QString &sistema)
{
    PedidoRegistro p;
    p.TC = n.TC;
    p.Sistema = sistema;
    p.Sucursal = n.Sucursal;
    p.Numero = n.Siguiente();
    p.Letra = n.Letra;
    p.Talonario = n.Talonario;
    return p;
}

RegistroNumero RegistraNumeroComprobante(ClsBaseDatos &s, const PedidoRegistro &pedido)
{
    RegistroNumero r;
    r.SentenciaSQL = pedido.SentenciaSQL;
    Fallos fallos(s, pedido.avisar, "RegistraNumeroComprobante");
    if (!s.EnTransaccion()) {
        r.mensaje = SinTransaccion;
        return r;
    }
    s.Errors().Clear();

    bool leido = false;
    const QString alias = ObtieneTCNumeracion(s, pedido.TC, &leido);
    const QString codigo = codigoTipo(alias);
    if (!leido || !bloqueaTalonarios(s, codigo)) {
        r.mensaje = fallos.base();
        return r;
    }

    QString letra = pedido.Letra;
    QString mensaje;
    int talonario = pedido.Talonario;
    const bool valido = ValidaNumeracionTalonario(
        s, alias, pedido.Sucursal, pedido.Numero, letra, mensaje, QString(), talonario);
    if (!s.Errors().isEmpty()) {
        r.mensaje = fallos.base();
        return r;
    }
    if (!valido) {
        r.mensaje = fallos.aviso(
            mensaje, vb::vbOKOnly | vb::vbExclamation, QStringLiteral("Aviso al Operador"));
        return r;
    }
    const QString l = LetraColumna(letra);
    r.Letra = l;
    const QString columnaUltimo = ColumnaLetra(l, "_ULTIMO_NRO");
    const qlonglong nuevo = valor(pedido.Numero);

    // The book: V_TA_CPTE, or the system's book of TA_Comprobantes.
    Recordset libro = s.AbrirRecordset(
        QStringLiteral("SELECT * FROM V_TA_CPTE WHERE CODIGO = ? AND TALONARIO = ?"),
        { codigo, talonario });
    if (!libro.Abierto()) {
        r.mensaje = fallos.base();
        return r;
    }
    const bool enTalonarios = !libro.Eof();
    QString tabla = QStringLiteral("V_TA_CPTE");
    QString condicion = QStringLiteral(" WHERE CODIGO = ") + s.ValorSQL(codigo)
        + QStringLiteral(" AND TALONARIO = ") + QString::number(talonario);
    QVariantList clave = { codigo, talonario };
    if (!enTalonarios) {
        libro = s.AbrirRecordset(QStringLiteral("SELECT * FROM TA_Comprobantes WHERE CODIGO = ? "
                                                "AND SISTEMA = ? AND TALONARIO = ?"),
            { codigo, pedido.Sistema.trimmed(), talonario });
        if (!libro.Abierto()) {
            r.mensaje = fallos.base();
            return r;
        }
        if (libro.Eof()) {
            const Recordset tipo = s.AbrirRecordset(
                QStringLiteral("SELECT EXTERNO FROM V_TA_CPTE WHERE CODIGO = ? ORDER BY TALONARIO"),
                { codigo });
            if (!tipo.Abierto()) {
                r.mensaje = fallos.base();
                return r;
            }
            // An external type is numbered elsewhere: nothing to register.
            if (!tipo.Eof() && tipo.Entero(QStringLiteral("EXTERNO")) != 0) {
                r.SentenciaSQL.clear();
                r.ok = true;
                return r;
            }
            r.mensaje = fallos.aviso(QStringLiteral("Error en grabación del Comprobante, no se ha "
                                                    "encontrado el comprobante configurado"),
                vb::vbOKOnly | vb::vbCritical, QStringLiteral("ATENCION"));
            return r;
        }
        tabla = QStringLiteral("TA_Comprobantes");
        condicion = QStringLiteral(" WHERE CODIGO = ") + s.ValorSQL(codigo)
            + QStringLiteral(" AND SISTEMA = ") + s.ValorSQL(pedido.Sistema.trimmed())
            + QStringLiteral(" AND TALONARIO = ") + QString::number(talonario);
        clave = { codigo, pedido.Sistema.trimmed(), talonario };
    }
    r.Talonario = talonario;

    const double rama = ClsUtilidades::ConvierteAMoneda(pedido.Sucursal);
    if (rama != ClsUtilidades::ConvierteAMoneda(libro.Texto(ColumnaLetra(l, "_SUC_DEFAULT")))) {
        r.mensaje = fallos.aviso(QStringLiteral("La sucursal ") + pedido.Sucursal.trimmed()
                + QStringLiteral(" no es la del talonario ") + QString::number(talonario)
                + QStringLiteral(" del comprobante ") + pedido.TC.trimmed()
                + QStringLiteral(" para la letra ") + l,
            vb::vbOKOnly | vb::vbExclamation, QStringLiteral("Aviso al Operador"));
        return r;
    }
    // A book of V_TA_CPTE only moves forward.
    const QVariant guardado = libro.Valor(columnaUltimo);
    const bool mueve
        = !enTalonarios || guardado.isNull() || nuevo > valor(Recordset::ATexto(guardado));

    if (!pedido.GeneraSentencia) {
        if (mueve) {
            QDateTime ahora = QDateTime::currentDateTime();
            ahora.setTime(QTime(ahora.time().hour(), ahora.time().minute()));
            const QString sql = QStringLiteral("UPDATE ") + tabla + QStringLiteral(" SET ")
                + columnaUltimo
                + QStringLiteral(" = ?, fechahora_modificacion = ? WHERE CODIGO = ? ")
                + (enTalonarios ? QStringLiteral("AND TALONARIO = ?")
                                : QStringLiteral("AND SISTEMA = ? AND TALONARIO = ?"));
            if (!s.Ejecutar(sql, QVariantList { nuevo, ahora } + clave)) {
                r.mensaje = fallos.base();
                return r;
            }
            r.Movido = true;
        }
        r.ok = true;
        return r;
    }

    if (mueve && !(enTalonarios && pedido.NoActualizaTalonario)) {
        const QString sentencia = QStringLiteral("UPDATE ") + tabla + QStringLiteral(" SET ")
            + columnaUltimo + QStringLiteral(" = ") + QString::number(nuevo) + condicion
            + QLatin1Char(';');
        r.SentenciaSQL = QLatin1Char(' ') + sentencia;
        r.Sentencias << sentencia;
        r.Movido = true;
    }
    if (libro.Texto(QStringLiteral("SISTEMA"))
                .trimmed()
                .compare(QLatin1String("Contable"), Qt::CaseInsensitive)
            == 0
        || pedido.ForzarControl || es(codigo, "OC")) {
        const QString sentencia
            = QStringLiteral("INSERT INTO V_MV_CTROL_CPTE (TC,SUCURSAL,NUMERO,LETRA) VALUES (")
            + s.ValorSQL(codigo) + QLatin1Char(',') + s.ValorSQL(FormatoSucursal(qlonglong(rama)))
            + QLatin1Char(',') + s.ValorSQL(FormatoNumero(nuevo - 1)) + QLatin1Char(',')
            + s.ValorSQL(l) + QStringLiteral(");");
        r.SentenciaSQL += CRLF + QLatin1Char(' ') + sentencia + CRLF;
        r.Sentencias << sentencia;
    }
    r.ok = true;
    return r;
}

} // namespace tarvisol::numeracion
