/*
 * Fills a database with invented work orders, their tasks, status changes and invoice links, using
 * INSERT statements of many rows with bound values. InsercionMasiva gathers values until a
 * statement is full and sends it; its Termina sends what is left, and has to be called before the
 * transaction is confirmed. Generador wraps each batch in a transaction that is undone if a step
 * fails, leaving the reason in m_error. MaestrosOrdenes writes technicians, statuses and machines,
 * and Ordenes builds the same codes again from their numbers, so both need the same options for
 * the codes to match.
 */
#include "Generador.h"

#include "platform/database/ClsBaseDatos.h"

#include <QDateTime>
#include <QScopeGuard>
#include <QSqlError>

namespace tarvisol::generador {

using db::ClsBaseDatos;

// The full-size statement is prepared once here and reused by envia for each full batch. At least
// one row per statement is forced, since zero would produce an INSERT without values.
InsercionMasiva::InsercionMasiva(
    ClsBaseDatos &base, const QString &tabla, const QStringList &columnas, int filasPorSentencia)
    : m_base(base)
    , m_tabla(tabla)
    , m_columnas(columnas)
    , m_porSentencia(qMax(1, filasPorSentencia))
    , m_llena(base.baseQt())
{
    m_llena.prepare(sentencia(m_porSentencia));
    m_pendientes.reserve(m_porSentencia * columnas.size());
}

// Two columns A and B with 2 rows give "INSERT INTO T (A, B) VALUES (?,?),(?,?)". Table and column
// names go in as they are, so they must come from code; values travel through the marks.
QString InsercionMasiva::sentencia(int filas) const
{
    QStringList marcas;
    for (int i = 0; i < m_columnas.size(); ++i)
        marcas << QStringLiteral("?");
    const QString fila = QLatin1Char('(') + marcas.join(QLatin1Char(',')) + QLatin1Char(')');
    QStringList valores;
    for (int i = 0; i < filas; ++i)
        valores << fila;
    return QStringLiteral("INSERT INTO ") + m_tabla + QStringLiteral(" (")
        + m_columnas.join(QStringLiteral(", ")) + QStringLiteral(") VALUES ")
        + valores.join(QLatin1Char(','));
}

// The row must hold one value per column, in the order of the columns: nothing here checks it, and
// a missing value would shift those that follow. Appending a list adds its elements, so
// m_pendientes stays flat. With 23 columns and 50 rows per statement, the 50th row brings it to
// 1150 values and sends them.
bool InsercionMasiva::Agrega(const QVariantList &fila)
{
    // After a failure further rows are refused, so the first error is the one kept.
    if (!m_error.isEmpty())
        return false;
    m_pendientes.append(fila);
    if (m_pendientes.size() >= m_porSentencia * m_columnas.size())
        return envia(m_porSentencia);
    return true;
}

// Sends the rows that did not fill a statement: of 120 rows at 50 each, Agrega has sent 100 and 20
// go here. Having none left is a success.
bool InsercionMasiva::Termina()
{
    if (!m_error.isEmpty())
        return false;
    const int filas = int(m_pendientes.size() / qMax(1, int(m_columnas.size())));
    return filas == 0 || envia(filas);
}

bool InsercionMasiva::envia(int filas)
{
    QSqlQuery corta(m_base.baseQt());
    // The number of marks must equal the number of values, so a short batch needs a statement of
    // its own size.
    QSqlQuery &q = filas == m_porSentencia ? m_llena : corta;
    if (&q == &corta && !corta.prepare(sentencia(filas))) {
        m_error = m_tabla + QStringLiteral(": ") + corta.lastError().text();
        return false;
    }
    // Values bind by position, in the order they were added; executing resets the position, so
    // m_llena can be bound again for the next batch.
    for (const QVariant &v : std::as_const(m_pendientes))
        q.addBindValue(v);
    if (!q.exec()) {
        m_error = m_tabla + QStringLiteral(": ") + q.lastError().text();
        return false;
    }
    // Rows are counted after their statement succeeds. On a failure the pending values stay, but
    // m_error keeps them from being sent again.
    m_filas += filas;
    m_pendientes.clear();
    return true;
}

Generador::Generador(ClsBaseDatos &base, quint32 semilla)
    : m_base(base)
    , m_azar(semilla)
{
}

// Order 123 becomes "000100000123X". Ordenes cuts this text by position (4 characters of branch, 8
// of number), so n must fit in 8 digits: padding does not shorten a longer number.
QString Generador::NumeroOrden(int n)
{
    return QStringLiteral("0001") + QString::number(n).rightJustified(8, QLatin1Char('0'))
        + QLatin1Char('X');
}

// Technician 7 is "   7". The masters and the orders both take the code from here, which keeps the
// padding equal on both sides.
QString Generador::CodigoTecnico(int n)
{
    return QString::number(n).rightJustified(4, QLatin1Char(' '));
}

QString Generador::CodigoEstado(int n)
{
    return QString::number(n).rightJustified(4, QLatin1Char(' '));
}

QString Generador::fechaTexto(const QDateTime &f)
{
    return f.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

// Returns false so that a caller can fail and report in one statement. The transaction is tested
// first because a failed start leaves none to undo.
bool Generador::falla(const QString &error)
{
    m_error = error;
    if (m_base.EnTransaccion())
        m_base.DeshacerTransaccion();
    return false;
}

// The step reports failure by returning false, with its reason already in m_error; passing m_error
// to falla keeps that text while the rollback is done.
bool Generador::enTransaccion(const std::function<bool()> &paso)
{
    if (!m_base.IniciarTransaccion())
        return falla(QStringLiteral("no se pudo iniciar la transacción"));
    if (!paso())
        return falla(m_error);
    if (!m_base.ConfirmarTransaccion())
        return falla(QStringLiteral("no se pudo confirmar la transacción"));
    return true;
}

bool Generador::MaestrosOrdenes(const OpcionesOrdenes &o)
{
    return enTransaccion([&] {
        InsercionMasiva tecnicos(m_base, QStringLiteral("V_TA_TECNICOS"),
            { QStringLiteral("IDTECNICO"), QStringLiteral("NOMBRE") });
        // The result of Agrega is ignored in these loops because the inserter remembers its error
        // and Termina then returns false.
        for (int i = 1; i <= o.tecnicos; ++i)
            tecnicos.Agrega({ CodigoTecnico(i), QStringLiteral("Técnico %1").arg(i) });
        InsercionMasiva estados(m_base, QStringLiteral("V_TA_STATUS"),
            { QStringLiteral("CODIGOESTADO"), QStringLiteral("DESCRIPCION"),
                QStringLiteral("COLOR"), QStringLiteral("TIPO") });
        // Every third status has no colour, and the last one alone has type "F": with 6 statuses,
        // 3 and 6 lack a colour and 6 is the "F".
        for (int i = 1; i <= o.estados; ++i)
            estados.Agrega({ CodigoEstado(i), QStringLiteral("Estado %1").arg(i),
                i % 3 == 0 ? QString() : QString::number(azar(0xFFFFFF)),
                i == o.estados ? QStringLiteral("F") : QString() });
        InsercionMasiva planes(m_base, QStringLiteral("V_MA_MANTENIMIENTOS"),
            { QStringLiteral("CODIGO"), QStringLiteral("DESCRIPCION"),
                QStringLiteral("CUENTA") });
        // The remainder plus one stays between 1 and the number of clients: with 10 clients,
        // machine 3 goes to C000004 and machine 10 to C000001. The qMax avoids dividing by zero.
        for (int i = 1; i <= o.mantenimientos; ++i)
            planes.Agrega({ QStringLiteral("MAQ%1").arg(i, 5, 10, QLatin1Char('0')),
                QStringLiteral("Máquina %1").arg(i),
                QStringLiteral("C%1").arg(1 + i % qMax(1, o.clientes), 6, 10,
                    QLatin1Char('0')) });
        for (InsercionMasiva *t : { &tecnicos, &estados, &planes }) {
            if (!t->Termina()) {
                m_error = t->Error();
                return false;
            }
            m_filas += t->Filas();
        }
        return true;
    });
}

// Writes orders 1 to o.ordenes in separate transactions, so a failure undoes the current batch and
// leaves the earlier ones stored. o.ordenesPorTransaccion must be at least 1, since it is the
// loop's step.
bool Generador::Ordenes(const OpcionesOrdenes &o)
{
    static const char *const asuntos[] = { "Service preventivo", "Reparación de bomba",
        "Cambio de filtros", "Revisión general", "Instalación", "Control de pérdidas",
        "Calibración", "Urgencia" };
    static const char *const tareas[] = { "Desarme", "Limpieza", "Cambio de repuestos",
        "Prueba", "Informe" };
    const QDateTime base(o.desde, QTime(8, 0));
    static const char adicional[]
        = "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 Revisar \\b filtro\\b0\\par y correa}";
    // Declared outside the batches so that movement and invoice numbers go on from one transaction
    // to the next. A second call starts them again at 1.
    int nroMov = 0;
    int nroFactura = 0;
    int nroLinea = 0;
    // On SQLite the indexes of the orders and their lines take their rows in
    // no order of theirs: once they outgrow the connection's page cache every
    // row inserted reads and writes pages back, and the time grows faster
    // than the rows. The generation works with a cache that holds them and
    // gives the connection its own back afterwards.
    const bool sqlite = m_base.motor() == db::Motor::SQLite;
    // Stays invalid on another engine or when the size could not be read, and then nothing is
    // restored.
    QVariant cache;
    if (sqlite) {
        QSqlQuery q(m_base.baseQt());
        if (q.exec(QStringLiteral("PRAGMA cache_size")) && q.next())
            cache = q.value(0);
        // A negative size is in KiB, so this is 1 GiB; a positive one would count pages.
        q.exec(QStringLiteral("PRAGMA cache_size = -1048576"));
    }
    // Being a scope guard, it also restores the size on the early return of a failed batch.
    const auto devuelveCache = qScopeGuard([&] {
        if (cache.isValid())
            QSqlQuery(m_base.baseQt())
                .exec(QStringLiteral("PRAGMA cache_size = ") + QString::number(cache.toLongLong()));
    });
    for (int inicio = 1; inicio <= o.ordenes; inicio += o.ordenesPorTransaccion) {
        // With 2500 orders in batches of 1000, the ranges are 1-1000, 1001-2000 and 2001-2500.
        const int fin = qMin(o.ordenes, inicio + o.ordenesPorTransaccion - 1);
        const bool bien = enTransaccion([&] {
            // The inserters live inside the step, so no pending row passes from one transaction to
            // another. This table has 23 columns, and 50 rows already make 1150 bound values in a
            // statement, a number that engines limit.
            InsercionMasiva cptes(m_base, QStringLiteral("V_MV_CPTE"),
                { QStringLiteral("TC"), QStringLiteral("IDCOMPROBANTE"),
                    QStringLiteral("IDCOMPLEMENTO"), QStringLiteral("SUCURSAL"),
                    QStringLiteral("NUMERO"), QStringLiteral("LETRA"), QStringLiteral("FECHA"),
                    QStringLiteral("FECHAESTINICIO"), QStringLiteral("FECHAESTFIN"),
                    QStringLiteral("CUENTA"), QStringLiteral("SUCURSALCUENTA"),
                    QStringLiteral("NOMBRE"), QStringLiteral("COMENTARIOS"),
                    QStringLiteral("MATRICULA"), QStringLiteral("CODIGOMANT"),
                    QStringLiteral("IDTECNICO"), QStringLiteral("IMPORTE"),
                    QStringLiteral("ANULADA"), QStringLiteral("FINALIZADA"),
                    QStringLiteral("USUARIO"), QStringLiteral("DOMICILIO"),
                    QStringLiteral("LOCALIDAD"), QStringLiteral("SERIE") },
                50);
            QStringList columnasLinea { QStringLiteral("TC"), QStringLiteral("IDCOMPROBANTE"),
                QStringLiteral("IDCOMPLEMENTO"), QStringLiteral("SECUENCIA"),
                QStringLiteral("IDTAREA"), QStringLiteral("DESCRIPCION"),
                QStringLiteral("IDTECNICO") };
            // These five columns must match, in number and order, the values added to each line
            // below under the same condition.
            if (o.tareasCompletas)
                columnasLinea << QStringLiteral("FECHAESTINICIO") << QStringLiteral("FECHAREALFIN")
                              << QStringLiteral("PRIORIDAD") << QStringLiteral("IDTECNICO2")
                              << QStringLiteral("DESCRIPCIONADICIONAL");
            InsercionMasiva lineas(m_base, QStringLiteral("V_MV_CPTETAREAS"), columnasLinea);
            InsercionMasiva estados(m_base, QStringLiteral("V_MV_STATUS"),
                { QStringLiteral("NROMOV"), QStringLiteral("UNEGOCIO"), QStringLiteral("TC"),
                    QStringLiteral("IDCOMPROBANTE"), QStringLiteral("IDTAREA"),
                    QStringLiteral("IDESTADO"), QStringLiteral("FECHAHORA"),
                    QStringLiteral("USUARIO"), QStringLiteral("SECUENCIA") });
            InsercionMasiva aplicaciones(m_base, QStringLiteral("MV_APLICACION"),
                { QStringLiteral("TC"), QStringLiteral("IDCOMPROBANTE"),
                    QStringLiteral("IDCOMPLEMENTO"), QStringLiteral("TCO_ORIGEN"),
                    QStringLiteral("IDCOMPROBANTE_ORIGEN"),
                    QStringLiteral("IDCOMPLEMENTO_ORIGEN") });
            for (int n = inicio; n <= fin; ++n) {
                const QString numero = NumeroOrden(n);
                const QDateTime alta = base.addDays(azar(o.dias)).addSecs(60 * azar(600));
                const QDateTime inicioEst = alta.addDays(azar(30));
                const int cliente = 1 + azar(qMax(1, o.clientes));
                // A percentage of 5 accepts the draws 0 to 4. Cancelled and finished are drawn
                // separately, so an order can be both.
                const bool anulada = azar(100) < o.porcentajeAnuladas;
                const bool finalizada = azar(100) < o.porcentajeFinalizadas;
                const QString tecnico = CodigoTecnico(1 + azar(qMax(1, o.tecnicos)));
                // A braced list is evaluated from left to right, so the draws happen in a fixed
                // order; adding or moving one changes the data of everything generated after it.
                cptes.Agrega({ QStringLiteral("OT"), numero, 0, numero.left(4), numero.mid(4, 8),
                    QStringLiteral("X"), fechaTexto(alta), fechaTexto(inicioEst),
                    fechaTexto(inicioEst.addSecs(3600 * (1 + azar(48)))),
                    QStringLiteral("C%1").arg(cliente, 6, 10, QLatin1Char('0')),
                    QStringLiteral("%1").arg(azar(3), 4, 10, QLatin1Char('0')),
                    QStringLiteral("Cliente %1 S.A.").arg(cliente),
                    QString::fromUtf8(asuntos[azar(8)]),
                    QStringLiteral("AB%1CD").arg(azar(1000), 3, 10, QLatin1Char('0')),
                    QStringLiteral("MAQ%1").arg(1 + azar(qMax(1, o.mantenimientos)), 5, 10,
                        QLatin1Char('0')),
                    tecnico, double(azar(5000000)) / 100.0, anulada ? 1 : 0, finalizada ? 1 : 0,
                    QStringLiteral("BENCH"), QStringLiteral("Calle %1").arg(azar(5000)),
                    QStringLiteral("Localidad %1").arg(azar(200)), QString() });
                for (int t = 1; t <= o.tareasPorOrden; ++t) {
                    QVariantList linea { QStringLiteral("OT"), numero, 0, t,
                        QString::number(1 + azar(40)).rightJustified(4, QLatin1Char(' ')),
                        QLatin1String(tareas[azar(5)]), tecnico };
                    ++nroLinea;
                    // A QVariant made from just a type is null and is stored as SQL NULL, not as
                    // an empty text.
                    if (o.tareasCompletas)
                        linea << fechaTexto(inicioEst)
                              << (finalizada ? QVariant(fechaTexto(inicioEst.addDays(1)))
                                             : QVariant(QMetaType(QMetaType::QString)))
                              << 1 + nroLinea % 4
                              << (nroLinea % 7 == 0 ? QVariant(tecnico)
                                                    : QVariant(QMetaType(QMetaType::QString)))
                              << (nroLinea % 5 == 0 ? QVariant(QString::fromLatin1(adicional))
                                                    : QVariant(QMetaType(QMetaType::QString)));
                    lineas.Agrega(linea);
                }
                // Status changes follow the order's creation one hour apart, so their numbers and
                // their dates rise together within an order.
                for (int e = 1; e <= o.estadosPorOrden; ++e)
                    estados.Agrega({ ++nroMov, QStringLiteral("0001"), QStringLiteral("OT"),
                        numero, QString(), CodigoEstado(1 + azar(qMax(1, o.estados))),
                        fechaTexto(alta.addSecs(3600 * e)), QStringLiteral("BENCH"), 0 });
                if (azar(100) < o.porcentajeFacturadas) {
                    // About one invoiced order in ten is linked to two invoices, each with a
                    // number of its own.
                    const int veces = azar(10) == 0 ? 2 : 1;
                    for (int v = 0; v < veces; ++v) {
                        const QString factura = QStringLiteral("0001")
                            + QString::number(++nroFactura).rightJustified(8, QLatin1Char('0'))
                            + QLatin1Char('A');
                        aplicaciones.Agrega({ QStringLiteral("FC"), factura, 0,
                            QStringLiteral("OT"), numero, 0 });
                    }
                }
                if (!m_error.isEmpty())
                    return false;
            }
            // Sends the rows still pending in the four inserters while the transaction is open;
            // the first failure returns false and the whole batch is undone.
            for (InsercionMasiva *t : { &cptes, &lineas, &estados, &aplicaciones }) {
                if (!t->Termina()) {
                    m_error = t->Error();
                    return false;
                }
                m_filas += t->Filas();
            }
            return true;
        });
        if (!bien)
            return false;
    }
    return true;
}

} // namespace tarvisol::generador
