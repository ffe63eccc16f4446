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
    if (u == 0) {
        decena = QLatin1String(Decenas[d]);
    } else if (n >= 11 && n <= 15) {
        decena = QLatin1String(Especiales[n - 11]);
    } else {
        unidad = QLatin1String(Unidades[u]);
        decena = QLatin1String(DecenasY[d]);
    }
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
    t.remove(QLatin1Char(' ')).remove(miles).replace(decimal, QLatin1Char('.'));
    bool ok = false;
    const double leido = t.toDouble(&ok);
    const double valor = ok && std::isfinite(leido) ? std::fabs(leido) : 0.0;
    const bool negativo = ok && leido < 0;
    if (valor < 1)
        return QStringLiteral("cero");

    // The last twelve digits, in four groups from the units up.
    const QString digitos = QString::number(std::floor(valor), 'f', 0).right(12).rightJustified(
        12, QLatin1Char('0'));
    int grupos[5] = { 0 };
    int mayor = 0;
    for (int g = 1; g <= 4; ++g) {
        grupos[g] = digitos.mid(12 - 3 * g, 3).toInt();
        if (grupos[g] != 0)
            mayor = g;
    }
    const bool millones = valor > 999999;
    const bool plural = valor > 1999999;

    QString texto;
    for (int g = 1; g <= mayor; ++g) {
        // "un millón" already says the single million of its group.
        if (!(g == 3 && millones && !plural))
            texto.prepend(grupo(grupos[g]) + QLatin1Char(' '));
        if ((g == 1 || g == 3) && g < 4 && grupos[g + 1] != 0)
            texto.prepend(QStringLiteral(" mil "));
        if (g == 2 && millones)
            texto.prepend(plural ? QStringLiteral(" millones ") : QStringLiteral("un millón "));
    }
    static const QRegularExpression blancos(QStringLiteral(" +"));
    texto = texto.trimmed().replace(blancos, QStringLiteral(" "));
    return negativo ? QStringLiteral("menos ") + texto : texto;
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
    QString r;
    if (separador >= 0) {
        const QString entero = t.left(separador);
        const QString cents = (t.mid(separador + 1) + QStringLiteral("000")).left(2);
        if (cents.toInt() >= 1)
            r = ConvierteNumeroALetras(entero) + medio + QStringLiteral("con ")
                + ConvierteNumeroALetras(cents) + cierre;
        else
            r = ConvierteNumeroALetras(entero) + medio;
    } else {
        r = ConvierteNumeroALetras(t) + medio;
    }
    while (r.endsWith(QLatin1Char(' ')))
        r.chop(1);
    if (ancho > 0)
        r = r.leftJustified(ancho, QLatin1Char(' '), true);
    return r;
}

} // namespace ModGlobal
