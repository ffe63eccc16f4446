/*
 * Puts articles into and out of their offers by date, working out the new cost in exact decimal
 * arithmetic. ControlOfertas selects the articles that enter and those that leave, and hands each
 * row to AplicarOferta, which stores the new cost and a price history row in one transaction. The
 * cost comes from CalculaCosto, which writes the discounts and surcharges as a formula text and
 * has EvaluarFormulaPrecio compute it. Amounts travel as Importe, a whole count of
 * ten-thousandths, and pass through text inside formulas, so Texto must write what DeTexto can
 * read. Failures come back as an empty optional or false, with the reason in `error`.
 */
#include "monitor/Ofertas.h"

#include "platform/core/ClsUtilidades.h"
#include "platform/database/ClsBaseDatos.h"
#include "platform/widgets/Avisos.h"
#include "session/Ayudantes.h"
#include "session/Configuracion.h"
#include "session/ErrorDeBase.h"
#include "session/FormatoRegional.h"
#include "session/ModGlobal.h"

#include <QCoreApplication>
#include <QtMath>

#include <cmath>
#include <limits>

using namespace tarvisol;

namespace TmrLqdcn {

namespace {

using Largo = __int128;
// An Importe holds its amount times this in a qint64: 12,5 is 125000. Products are taken in Largo,
// where two such values multiplied still fit; cabe then tells whether the result can go back to 64
// bits.
constexpr qint64 Escala = 10000;

bool cabe(Largo v)
{
    return v >= std::numeric_limits<qint64>::min() && v <= std::numeric_limits<qint64>::max();
}

// n / d rounded to the nearest whole number, halves to the even one.
Largo divideRedondeando(Largo n, Largo d)
{
    if (d < 0) {
        n = -n;
        d = -d;
    }
    // C++ division truncates towards zero, so a negative remainder is first turned into a floor
    // division; the halves test then serves both signs. -25 / 10 gives q = -2, r = -5, adjusted to
    // q = -3, r = 5: an exact half with q odd, so the result is -2. `d` must not be zero.
    Largo q = n / d;
    Largo r = n % d;
    if (r < 0) {
        r += d;
        --q;
    }
    if (2 * r > d || (2 * r == d && (q % 2 != 0)))
        ++q;
    return q;
}

} // namespace

std::optional<Importe> Importe::DeTexto(const QString &texto)
{
    const QString t = texto.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    int i = 0;
    bool negativo = false;
    if (t.at(0) == QLatin1Char('-') || t.at(0) == QLatin1Char('+')) {
        negativo = t.at(0) == QLatin1Char('-');
        ++i;
    }
    Largo entero = 0, fraccion = 0, escalaFraccion = 1;
    bool punto = false, digitos = false;
    for (; i < t.size(); ++i) {
        const QChar c = t.at(i);
        // Comma and point both mean the decimal mark, and a second one is refused. There are no
        // thousands marks: "1.234" is a little over one, and "1.234,50" gives no amount.
        if (c == QLatin1Char(',') || c == QLatin1Char('.')) {
            if (punto)
                return std::nullopt;
            punto = true;
        } else if (c.isDigit()) {
            digitos = true;
            if (punto) {
                // Digits past the eighteenth decimal are checked but not counted, which keeps the
                // product by Escala below within Largo.
                if (escalaFraccion < Largo(1000000000000000000LL)) {
                    fraccion = fraccion * 10 + c.digitValue();
                    escalaFraccion *= 10;
                }
            } else {
                entero = entero * 10 + c.digitValue();
                // Checked at each digit so that a long text cannot overflow Largo. The scaled
                // amount is larger still, hence the cabe test at the end.
                if (entero > Largo(std::numeric_limits<qint64>::max()))
                    return std::nullopt;
            }
        } else {
            return std::nullopt;
        }
    }
    if (!digitos)
        return std::nullopt;
    Largo v = entero * Escala + divideRedondeando(fraccion * Escala, escalaFraccion);
    if (negativo)
        v = -v;
    if (!cabe(v))
        return std::nullopt;
    return DeDiezmilesimos(qint64(v));
}

QString Importe::Texto() const
{
    const bool negativo = m_v < 0;
    // The lowest qint64 has no positive counterpart, so one is added before the sign change and
    // put back as unsigned. -125000 is written "-12,5" and 100000 is written "10".
    const quint64 a = negativo ? quint64(-(m_v + 1)) + 1 : quint64(m_v);
    QString r = QString::number(a / Escala);
    QString f = QStringLiteral("%1").arg(a % Escala, 4, 10, QLatin1Char('0'));
    while (f.endsWith(QLatin1Char('0')))
        f.chop(1);
    if (!f.isEmpty())
        r += QLatin1Char(',') + f;
    return negativo ? QLatin1Char('-') + r : r;
}

Importe Importe::Redondeado(int decimales) const
{
    decimales = qBound(0, decimales, 4);
    // The step is the value of the last decimal kept, in ten-thousandths. With 2 decimals it is
    // 100: 12,3450 is 123450, 1234.5 steps, which goes to the even 1234 and gives 12,34.
    qint64 paso = 1;
    for (int i = decimales; i < 4; ++i)
        paso *= 10;
    return DeDiezmilesimos(qint64(divideRedondeando(m_v, paso) * paso));
}

namespace {

struct Calculo
{
    QString error;
    // Keeps the reason and returns the empty result, so that a failing step can do both in one
    // return.
    std::optional<Importe> falla(const QString &e)
    {
        error = e;
        return std::nullopt;
    }
};

// The earliest operator of a text: its position and the operator; -1 for none.
int buscaOperador(const QString &t, QString *op)
{
    for (int i = 0; i < t.size(); ++i) {
        const QChar c = t.at(i);
        // The two-character percentage operators are tried first, or "%-" would be taken for a
        // subtraction with a stray "%" before it. A "%" with no sign after it is no operator and
        // ends up in an operand, which DeTexto refuses.
        if (c == QLatin1Char('%') && i + 1 < t.size()
            && (t.at(i + 1) == QLatin1Char('-') || t.at(i + 1) == QLatin1Char('+'))) {
            *op = t.mid(i, 2);
            return i;
        }
        if (c == QLatin1Char('+') || c == QLatin1Char('-') || c == QLatin1Char('*')
            || c == QLatin1Char('/') || c == QLatin1Char('\\')) {
            *op = QString(c);
            return i;
        }
    }
    return -1;
}

// Takes the name without its angle brackets, in any case; CLASE1 to CLASE8 map to clases[0] to
// clases[7]. Any other name gives no value.
std::optional<Importe> tokenValor(const QString &token, const Importe &costo,
                                  const Importe clases[8])
{
    const QString t = token.trimmed().toUpper();
    if (t == QLatin1String("COSTO"))
        return costo;
    if (t.size() == 6 && t.startsWith(QLatin1String("CLASE")) && t.at(5) >= QLatin1Char('1')
        && t.at(5) <= QLatin1Char('8'))
        return clases[t.at(5).digitValue() - 1];
    return std::nullopt;
}

std::optional<Importe> aplica(const QString &op, const Importe &v, const Importe &o, Calculo &c)
{
    const Largo a = v.Diezmilesimos(), b = o.Diezmilesimos();
    // Rounds twice, once after the product and once after dividing by 100. For 100%-10,5: 1000000
    // * 105000 / 10000 = 10500000, over 100 is 105000, and 1000000 - 105000 leaves 89,5.
    const auto porcentaje = [&]() -> std::optional<Largo> {
        const Largo producto = divideRedondeando(a * b, Escala);
        if (!cabe(producto))
            return std::nullopt;
        return divideRedondeando(producto, 100);
    };
    Largo r = 0;
    if (op == QLatin1String("+")) {
        r = a + b;
    } else if (op == QLatin1String("-")) {
        r = a - b;
    } else if (op == QLatin1String("*")) {
        r = divideRedondeando(a * b, Escala);
    } else if (op == QLatin1String("/")) {
        if (b == 0)
            return c.falla(QStringLiteral("División por cero"));
        r = divideRedondeando(a * Escala, b);
    } else if (op == QLatin1String("\\")) {
        // Whole division: both operands are first rounded to whole numbers, halves to even, and
        // must fit in 32 bits; the quotient is then truncated. 7\2,5 becomes 7\2 and gives 3. A
        // divisor such as 0,4 rounds to zero and is refused as a division by zero.
        const Largo x = divideRedondeando(a, Escala), y = divideRedondeando(b, Escala);
        if (!cabe(x * Escala) || x > std::numeric_limits<qint32>::max()
            || x < std::numeric_limits<qint32>::min() || y > std::numeric_limits<qint32>::max()
            || y < std::numeric_limits<qint32>::min())
            return c.falla(QStringLiteral("Desbordamiento"));
        if (y == 0)
            return c.falla(QStringLiteral("División por cero"));
        r = (x / y) * Escala;
    } else {
        const std::optional<Largo> p = porcentaje();
        if (!p)
            return c.falla(QStringLiteral("Desbordamiento"));
        r = op == QLatin1String("%+") ? a + *p : a - *p;
    }
    if (!cabe(r))
        return c.falla(QStringLiteral("Desbordamiento"));
    return Importe::DeDiezmilesimos(qint64(r));
}

} // namespace

// Evaluates strictly from left to right, with no precedence: with CLASE1 at 10, "<CLASE1>+2*3" is
// 36. The formula must start from a token in angle brackets; where that is missing, unknown or
// worth zero the result is zero, without error, and the rest is not looked at. `error` is set to
// an empty text on success.
std::optional<Importe> EvaluarFormulaPrecio(const QString &formulaTexto, const Importe &costo,
                                            const Importe clases[8], QString *error)
{
    Calculo c;
    const auto fin = [&](std::optional<Importe> r) {
        if (error)
            *error = c.error;
        return r;
    };
    QString formula = formulaTexto;
    formula.remove(QLatin1Char(' '));
    const int abre = formula.indexOf(QLatin1Char('<'));
    const int cierra = formula.indexOf(QLatin1Char('>'));
    if (abre < 0 || cierra < 0 || cierra < abre)
        return fin(Importe());
    const std::optional<Importe> inicio = tokenValor(formula.mid(abre + 1, cierra - abre - 1),
        costo, clases);
    Importe valor = inicio.value_or(Importe());
    if (valor == Importe())
        return fin(Importe());
    QString resto = formula.mid(cierra + 1);
    for (;;) {
        QString op;
        const int pos = buscaOperador(resto, &op);
        if (pos < 0)
            return fin(valor);
        resto = resto.mid(pos + op.size());
        // A token operand is replaced by its amount wherever it stands.
        const int cierreToken = resto.indexOf(QLatin1Char('>'), 2);
        if (resto.startsWith(QLatin1Char('<')) && cierreToken > 0) {
            // The token is replaced in the whole remainder, so later uses of it are resolved too.
            // An unknown token stays as text and fails below as an invalid operand.
            const QString token = resto.left(cierreToken + 1);
            const std::optional<Importe> v = tokenValor(token.mid(1, token.size() - 2), costo, clases);
            if (v)
                resto.replace(token, v->Texto(), Qt::CaseInsensitive);
        }
        QString siguiente;
        int hasta = buscaOperador(resto, &siguiente);
        // A leading minus is the sign of a negative token amount, not an operator.
        if (hasta == 0 && siguiente == QLatin1String("-")) {
            QString otro;
            // Looks for the next operator past the sign, and the + 1 makes up for the character
            // skipped. With CLASE2 at -3, "<CLASE1>-<CLASE2>" leaves "-3" here, and 10 - (-3)
            // gives 13.
            const int despues = buscaOperador(resto.mid(1), &otro);
            hasta = despues < 0 ? -1 : despues + 1;
        }
        if (hasta < 0) {
            const std::optional<Importe> ultimo = Importe::DeTexto(resto);
            if (!ultimo)
                return fin(c.falla(QStringLiteral("Operando inválido: ") + resto));
            // A last operand of zero drops its operation, but a division by
            // it is still a division by zero.
            if (*ultimo == Importe() && op != QLatin1String("/") && op != QLatin1String("\\"))
                return fin(valor);
            hasta = resto.size();
        }
        // A zero that is not the last operand does take part: starting from 10, "*0+5" gives 5,
        // while "+5*0" gives 15.
        const std::optional<Importe> operando = Importe::DeTexto(resto.left(hasta));
        if (!operando)
            return fin(c.falla(QStringLiteral("Operando inválido: ") + resto.left(hasta)));
        resto = resto.mid(hasta);
        const std::optional<Importe> nuevo = aplica(op, valor, *operando, c);
        if (!nuevo)
            return fin(std::nullopt);
        valor = *nuevo;
    }
}

// Both ends count as days of the offer. No dates at all means an offer without limits; one date
// alone, or one that cannot be read, means it does not hold.
bool OfertaVigente(const QString &desde, const QString &hasta, const QDate &hoy)
{
    const QDateTime d = ModGlobal::LeeFechaTexto(desde.trimmed());
    const QDateTime h = ModGlobal::LeeFechaTexto(hasta.trimmed());
    if (d.isValid() && h.isValid())
        return h.date() >= d.date() && d.date() <= hoy && h.date() >= hoy;
    return desde.trimmed().isEmpty() && hasta.trimmed().isEmpty();
}

namespace {

// A blank or unreadable field counts as zero.
Importe importeDe(const db::Recordset &rs, const QString &campo)
{
    return Importe::DeTexto(rs.Texto(campo)).value_or(Importe());
}

} // namespace

// Chains the percentages, each on what the previous one left, discounts before surcharges. A list
// price of 200 with Dto1 10, Dto2 5 and Rec1 2 goes 180, 171, 174,42, so `descuento` is 25,58.
// Surcharges above the discounts make it negative.
std::optional<CostoOferta> CalculaCosto(const db::Recordset &a, bool entra,
                                        const QString &claseLista, int decimalesCosto,
                                        const QDate &hoy, QString *error)
{
    bool esNumero = false;
    const int clase = claseLista.trimmed().toInt(&esNumero);
    if (!esNumero || clase < 1 || clase > 8) {
        if (error)
            *error = QStringLiteral("La clase de precio de lista (ClasePrecioListaProv) no es "
                                    "un número de 1 a 8: '")
                + claseLista + QLatin1Char('\'');
        return std::nullopt;
    }
    CostoOferta r;
    r.vigente = OfertaVigente(a.Texto(QStringLiteral("FhDtoDesde")),
        a.Texto(QStringLiteral("FhDtoHasta")), hoy);
    Importe clases[8];
    for (int i = 0; i < 8; ++i)
        clases[i] = importeDe(a, QStringLiteral("Precio%1").arg(i + 1));
    r.precioLista = clases[clase - 1];
    r.formula = QStringLiteral("<CLASE%1>").arg(clase);
    // Zero and negative percentages add no term. The space after each term is for reading; the
    // evaluator removes it.
    const auto termino = [&](const QString &campo, const char *operador) {
        const Importe v = importeDe(a, campo);
        if (Importe() < v)
            r.formula += QLatin1String(operador) + v.Texto() + QLatin1Char(' ');
    };
    for (int i = 1; i <= 9; ++i) {
        const bool deOferta = i >= 4 && i <= 6;
        // The offer's own discounts count only while it holds, and never
        // for an article that leaves it.
        if (deOferta && (!r.vigente || !entra))
            continue;
        termino(QStringLiteral("Dto%1").arg(i), "%-");
    }
    for (int i = 1; i <= 3; ++i)
        termino(QStringLiteral("Rec%1").arg(i), "%+");
    const std::optional<Importe> neto = EvaluarFormulaPrecio(r.formula, Importe(), clases, error);
    if (!neto)
        return std::nullopt;
    r.neto = *neto;
    r.descuento = Importe::DeDiezmilesimos(r.precioLista.Diezmilesimos() - r.neto.Diezmilesimos());
    const Importe porcSeguro = importeDe(a, QStringLiteral("PorcSeguro"));
    // A percentage of the list price, not of the net one, to three decimals. The list price is
    // passed as CLASE1 in an array of its own, whatever its real class.
    if (Importe() < porcSeguro) {
        Importe cien[8];
        cien[0] = r.precioLista;
        const std::optional<Importe> s = EvaluarFormulaPrecio(
            QStringLiteral("<CLASE1>*") + porcSeguro.Texto() + QStringLiteral("/100"), Importe(),
            cien, error);
        if (!s)
            return std::nullopt;
        r.seguro = s->Redondeado(3);
    }
    // List price less discount is the net price again. In the example above, with insurance of 3,
    // taxes of 4 and Precio2 at zero, the cost is 181,42. Rounding to the configured decimals
    // comes last, on the sum.
    const qint64 costo = r.precioLista.Diezmilesimos() - r.descuento.Diezmilesimos()
        + clases[1].Diezmilesimos() + r.seguro.Diezmilesimos()
        + importeDe(a, QStringLiteral("Impuestos")).Diezmilesimos();
    r.costo = Importe::DeDiezmilesimos(costo).Redondeado(decimalesCosto);
    return r;
}

int DecimalesCosto(const QString &configurados)
{
    // The count is read as the amount formatter reads one: 0 (or a blank)
    // is the regional currency digits, -1 the general count, -2 none.
    const int n = int(std::nearbyint(ClsUtilidades::ConvierteAMoneda(configurados)));
    // Capped at four, the decimals an Importe holds.
    return n <= -3 ? 4 : qMin(4, ModGlobal::DecimalesFmtMoneda(n));
}

// Everything that can fail without the database, settings and arithmetic, is settled before the
// transaction opens, so those exits have nothing to undo.
bool AplicarOferta(const db::Recordset &a, bool entra, QString *error)
{
    bool claseLeida = false;
    bool decimalesLeidos = false;
    const QString claseLista
        = ModGlobal::Cfg(QStringLiteral("ClasePrecioListaProv"), nullptr, &claseLeida);
    const int decimales = DecimalesCosto(
        ModGlobal::Cfg(QStringLiteral("CantidadDecimalesArticulos"), nullptr, &decimalesLeidos));
    // No price is worked out from settings that could not be read.
    if (!claseLeida || !decimalesLeidos) {
        if (error)
            *error = QStringLiteral("No se pudo leer la configuración de precios "
                                    "(ClasePrecioListaProv, CantidadDecimalesArticulos)");
        return false;
    }
    const QDateTime ahora = ModGlobal::ObtieneFechaServidor();
    // Whether the period holds goes by this computer's own date.
    const std::optional<CostoOferta> c =
        CalculaCosto(a, entra, claseLista, decimales, QDate::currentDate(), error);
    if (!c)
        return false;
    db::ClsBaseDatos &base = ModGlobal::BaseDatos();
    // CalculaCosto has already refused anything but 1 to 8, which is what lets this number go into
    // the column name of the UPDATE.
    const int clase = claseLista.trimmed().toInt();
    const QString articulo = a.Texto(QStringLiteral("IdArticulo"));
    // The history row takes the prices from the row as it was read, with a null stored as zero.
    const auto precio = [&](int i) {
        const QVariant v = a.Valor(QStringLiteral("Precio%1").arg(i));
        return v.isNull() ? QVariant(0.0) : v;
    };
    // The article and its history row together, or neither.
    if (!base.IniciarTransaccionEscritura()) {
        if (error)
            *error = base.Conexion().Errors.Count() ? base.Conexion().Errors.Item(0).Description
                                                    : QString();
        return false;
    }
    // The column of the list class comes from the fixed list PRECIO1..8.
    bool ok = base.Ejecutar(QStringLiteral("UPDATE V_MA_ARTICULOS SET USUARIO = 'Sistema "
                                           "Automatico', COSTO = ?, PRECIO%1 = ?, ENOFERTA = ? "
                                           "WHERE IDARTICULO = ?")
                                .arg(clase),
        { c->costo.Doble(), c->precioLista.Doble(), entra ? 1 : 0, articulo });
    // The order must follow the column list of the INSERT: five values here, the eight prices,
    // then currency, user and remark, sixteen in all.
    QVariantList valores = { ahora, articulo, a.Valor(QStringLiteral("IdUnidad")),
        c->costo.Doble(), a.Valor(QStringLiteral("Impuestos")).isNull()
            ? QVariant(0.0)
            : a.Valor(QStringLiteral("Impuestos")) };
    for (int i = 1; i <= 8; ++i)
        valores << precio(i);
    valores << a.Valor(QStringLiteral("Moneda")) << QStringLiteral("Monitor Sistema")
            << (entra ? QStringLiteral("Costo Entra en Oferta ") : QStringLiteral("Costo Sale de Oferta "))
                   + ModGlobal::TextoFechaLista(a.Valor(QStringLiteral("FhDtoDesde")))
                   + QLatin1Char(' ') + ModGlobal::TextoFechaLista(a.Valor(QStringLiteral("FhDtoHasta")));
    ok = ok
        && base.Ejecutar(QStringLiteral("INSERT INTO V_MV_PRECIOSHIS (FECHAHORA, IDARTICULO, "
                                        "IDUNIDAD, COSTO, IMPUESTOS, PRECIO1, PRECIO2, PRECIO3, "
                                        "PRECIO4, PRECIO5, PRECIO6, PRECIO7, PRECIO8, MONEDA, "
                                        "USUARIO, OBSERVACIONES) VALUES (?, ?, ?, ?, ?, ?, ?, ?, "
                                        "?, ?, ?, ?, ?, ?, ?, ?)"),
            valores);
    if (ok)
        ok = base.ConfirmarTransaccion();
    // Reached by a failed UPDATE, INSERT or commit. The error text is taken before the rollback,
    // which is itself another call on the same connection.
    if (!ok) {
        if (error)
            *error = base.Conexion().Errors.Count() ? base.Conexion().Errors.Item(0).Description
                                                    : QStringLiteral("sin detalle");
        base.DeshacerTransaccion();
    }
    return ok;
}

// Returns how many articles were changed, also when it ends early. A stamp equal to the server's
// present time means this moment was already dealt with; a missing or unreadable stamp does not
// hold the control back.
int ControlOfertas()
{
    const QDateTime ahora = ModGlobal::ObtieneFechaServidor();
    const QDateTime sello = ModGlobal::LeeFechaGuardada(
        ModGlobal::Cfg(QStringLiteral("FH_Control_Oferta")).trimmed());
    if (sello.isValid() && sello == ahora)
        return 0;
    db::ClsBaseDatos &base = ModGlobal::BaseDatos();
    // Midnight bounds make the comparison one of days even where the stored dates carry an hour.
    // An offer from the 10th to the 20th can enter from the 10th through the 20th and leaves from
    // the 21st on.
    const QDateTime hoy(ahora.date(), QTime(0, 0));
    const QDateTime manana = hoy.addDays(1);
    // Periods ending on or before the first of January 2008 are never touched.
    const QDateTime limite(QDate(2008, 1, 1), QTime(0, 0));
    int hechos = 0;
    // A pass whose read fails takes the error dialog: Retry reads again,
    // Ignore goes on with the next pass, any other answer ends the control.
    // Either way the stamp is not written, so the next tick runs it again.
    bool completo = true;
    // Returns whether the control may go on. An article that fails is logged and the pass
    // continues; its ENOFERTA stays as it was, so a later run selects it again while its dates
    // still fit.
    const auto pasada = [&](const QString &sql, const QVariantList &valores, bool entra) {
        db::Recordset rs;
        const int respuesta = ModGlobal::ReintentaLectura(base, [&] {
            rs = base.AbrirRecordset(sql, valores);
            return rs.Abierto();
        });
        base.Errors().Clear();
        if (respuesta != 0) {
            completo = false;
            return respuesta == vb::vbIgnore;
        }
        for (; !rs.Eof(); rs.MoveNext()) {
            // Lets the windows answer during a long pass.
            QCoreApplication::processEvents();
            QString error;
            if (AplicarOferta(rs, entra, &error))
                ++hechos;
            else
                ModGlobal::AnotaLog(QStringLiteral("Aplicacion de ofertas - TimerMonitor"),
                    rs.Texto(QStringLiteral("IdArticulo")).trimmed() + QStringLiteral(": ")
                        + error);
        }
        return true;
    };
    // An article enters within its period, by date; it leaves after its last
    // day, suspended or not.
    if (!pasada(QStringLiteral("SELECT * FROM V_MA_ARTICULOS WHERE (ENOFERTA = 0 OR ENOFERTA IS "
                               "NULL) AND FhDtoDesde < ? AND FhDtoHasta >= ? AND FhDtoHasta > ?"),
            { manana, hoy, limite }, true))
        return hechos;
    // Cannot pick up what the first pass has just entered, since those periods end today or later.
    // The stamp needs both passes read, so an ignored failure in either one ends here.
    if (!pasada(QStringLiteral("SELECT * FROM V_MA_ARTICULOS WHERE ENOFERTA = 1 AND FhDtoHasta < ? "
                               "AND FhDtoHasta > ?"),
            { hoy, limite }, false)
        || !completo)
        return hechos;
    ModGlobal::GrabaDfg(QStringLiteral("FH_Control_Oferta"),
        ModGlobal::ObtieneFechaServidor().toString(QLatin1String(ModGlobal::FormatoFechaHoraLarga)));
    return hechos;
}

} // namespace TmrLqdcn
