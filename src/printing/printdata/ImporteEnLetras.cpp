/*
 * Spells numbers and amounts in Spanish words. ConvierteImporteALetras cuts the text at the
 * regional decimal symbol and hands the whole part and the cents, as two whole numbers, to
 * ConvierteNumeroALetras. That one cleans the text, pads its digits to CifrasEnLetras and walks
 * them in blocks of six, with grupo spelling each half of a block. The digits stay text
 * throughout, and the spare blanks the pieces leave are squeezed out at the end.
 */
#include "printing/printdata/ImporteEnLetras.h"

#include "session/FormatoRegional.h"

#include <QRegularExpression>
#include <cmath>

namespace {

const char *const Unidades[] = { "", "un", "dos", "tres", "cuatro", "cinco", "seis", "siete",
    "ocho", "nueve" };
const char *const Decenas[] = { "", "diez", "veinte", "treinta", "cuarenta", "cincuenta",
    "sesenta", "setenta", "ochenta", "noventa" };
// Tens followed by a unit: the unit follows directly, or after "y ".
const char *const DecenasY[] = { "", "dieci", "veinti", "treinta y ", "cuarenta y ",
    "cincuenta y ", "sesenta y ", "setenta y ", "ochenta y ", "noventa y " };
// Index 10 is exactly one hundred.
const char *const Centenas[] = { "", "ciento", "doscientos", "trescientos", "cuatrocientos",
    "quinientos", "seiscientos", "setecientos", "ochocientos", "novecientos", "cien" };
const char *const Especiales[] = { "once", "doce", "trece", "catorce", "quince" }; // 11 to 15

QChar simboloDecimal()
{
    return ModGlobal::Regional().SimboloDecimal == QLatin1String(",") ? QLatin1Char(',')
                                                                       : QLatin1Char('.');
}

// One group of three digits; a group without hundreds starts with a blank.
QString grupo(int valor)
{
    const int h = valor / 100;
    const int d = (valor / 10) % 10;
    const int u = valor % 10;
    const int n = valor % 100;
    QString decena;
    QString unidad;
    // Covers 0 (both texts empty) and the plain tens. With a unit, 11 to 15 have words of their
    // own and the rest join: 16 is "dieci" + "seis", 34 is "treinta y " + "cuatro".
    if (u == 0) {
        decena = QLatin1String(Decenas[d]);
    } else if (n >= 11 && n <= 15) {
        decena = QLatin1String(Especiales[n - 11]);
    } else {
        unidad = QLatin1String(Unidades[u]);
        decena = QLatin1String(DecenasY[d]);
    }
    // 100 gives "cien", while 101 has h = 1 and gives "ciento un".
    const QString centena = QLatin1String(Centenas[valor == 100 ? 10 : h]);
    return centena + QLatin1Char(' ') + decena + unidad;
}

} // namespace

namespace ModGlobal {

QString ConvierteNumeroALetras(const QString &numero)
{
    const QChar decimal = simboloDecimal();
    const QChar miles = decimal == QLatin1Char(',') ? QLatin1Char('.') : QLatin1Char(',');
    QString t = numero;
    // The grouping symbol must go before the decimal one becomes ".": with a decimal comma,
    // "1.234,50" turns into "1234.50", and the other order would remove that point too.
    t.remove(QLatin1Char(' ')).remove(miles).replace(decimal, QLatin1Char('.'));
    // The whole part's digits as written: a double would lose those past
    // its fifteenth, and with them the words of a large amount.
    static const QRegularExpression plano(QStringLiteral("^([+-]?)([0-9]*)(\\.[0-9]*)?$"));
    QRegularExpressionMatch m = plano.match(t);
    // A text such as "1e3" is no plain number but still reads as a double, so its decimal text is
    // matched instead. What cannot be read becomes an empty text, which also matches and ends as
    // "cero".
    if (!m.hasMatch() || (m.captured(2).isEmpty() && m.captured(3).size() < 2)) {
        bool ok = false;
        const double leido = t.toDouble(&ok);
        m = plano.match(ok && std::isfinite(leido) ? ModGlobal::TextoDecimal(leido) : QString());
    }
    QString digitos = m.captured(2);
    while (digitos.startsWith(QLatin1Char('0')))
        digitos.remove(0, 1);
    if (digitos.isEmpty())
        return QStringLiteral("cero");
    // Measured after the leading zeros are gone, so they do not count against the reach.
    if (digitos.size() > CifrasEnLetras)
        return QString::fromUtf8(ImporteSinLetras);

    // Blocks of six digits from the units up: units, millions, billions and
    // trillions, each written as its thousands and its units.
    static const char *const singular[] = { "", "un millón", "un billón", "un trillón" };
    static const char *const plural[] = { "", " millones", " billones", " trillones" };
    digitos = digitos.rightJustified(CifrasEnLetras, QLatin1Char('0'));
    QString texto;
    for (int k = CifrasEnLetras / 6 - 1; k >= 0; --k) {
        // Block k counts from the right. 1234567 has "000001" at k = 1, "un millón", and "234567"
        // at k = 0, split into 234 and 567.
        const QString seis = digitos.mid(digitos.size() - 6 * (k + 1), 6);
        const int alto = seis.left(3).toInt();
        const int bajo = seis.right(3).toInt();
        if (alto == 0 && bajo == 0)
            continue;
        // Needs both halves: 1001 million has alto = 1 and bajo = 1 and must take the plural.
        if (k > 0 && alto == 0 && bajo == 1) {
            texto += QLatin1Char(' ') + QString::fromUtf8(singular[k]);
            continue;
        }
        if (alto != 0)
            texto += QLatin1Char(' ') + grupo(alto) + QStringLiteral(" mil");
        if (bajo != 0)
            texto += QLatin1Char(' ') + grupo(bajo);
        texto += QString::fromUtf8(plural[k]);
    }
    // grupo leaves a blank at its start below 100 and at its end for round hundreds, so "cien
    // mil" is brought down to single blanks here.
    static const QRegularExpression blancos(QStringLiteral(" +"));
    texto = texto.trimmed().replace(blancos, QStringLiteral(" "));
    return m.captured(1) == QLatin1String("-") ? QStringLiteral("menos ") + texto : texto;
}

QString ConvierteImporteALetras(const QString &importe, int ancho, const QString &moneda,
    const QString &centavos)
{
    const QString medio = moneda.trimmed().isEmpty()
        ? QStringLiteral(" ")
        : QLatin1Char(' ') + moneda.trimmed() + QLatin1Char(' ');
    const QString cierre
        = centavos.trimmed().isEmpty() ? QString() : QLatin1Char(' ') + centavos.trimmed();
    QString t = importe;
    t.remove(QLatin1Char(' '));
    const int separador = t.indexOf(simboloDecimal());
    const QString palabras = ConvierteNumeroALetras(separador >= 0 ? t.left(separador) : t);
    // The zeros fill up a short fraction: "12,5" gives "50" and "cincuenta", "12,678" gives "67".
    const QString cents
        = separador >= 0 ? (t.mid(separador + 1) + QStringLiteral("000")).left(2) : QString();
    QString r;
    if (palabras == QString::fromUtf8(ImporteSinLetras))
        r = palabras;
    else if (cents.toInt() >= 1)
        r = palabras + medio + QStringLiteral("con ") + ConvierteNumeroALetras(cents) + cierre;
    else
        r = palabras + medio;
    while (r.endsWith(QLatin1Char(' ')))
        r.chop(1);
    if (ancho > 0)
        r = r.leftJustified(ancho, QLatin1Char(' '), true);
    return r;
}

} // namespace ModGlobal
