#include "platform/database/DecimalGuardado.h"

#include <charconv>
#include <cmath>
#include <cstring>

namespace tarvisol::db {

namespace {

// 2^39: below it two doubles lie less than 2^-14 apart, closer than a
// ten-thousandth, so no two numbers of ten-thousandths share a double.
constexpr double LimiteExacto = 549755813888.0;

// A whole number of ten-thousandths as "[-]W.FFFF".
int escribeDiezMilesimos(qint64 n, char *salida)
{
    char *o = salida;
    quint64 u = quint64(n);
    if (n < 0) {
        *o++ = '-';
        u = 0 - u;
    }
    o = std::to_chars(o, o + 24, u / 10000).ptr;
    unsigned resto = unsigned(u % 10000);
    o[0] = '.';
    for (int i = 4; i >= 1; --i) {
        o[i] = char('0' + resto % 10);
        resto /= 10;
    }
    return int(o + 5 - salida);
}

} // namespace

int EscribeDecimalCorto(double valor, char *salida)
{
    if (!std::isfinite(valor) || valor == 0) {
        salida[0] = '0';
        return 1;
    }
    // The shortest digits that give the double back, and the power of ten
    // of the first one: "-d.ddde±x".
    char sci[40];
    const std::to_chars_result r = std::to_chars(sci, sci + sizeof sci, valor,
        std::chars_format::scientific);
    const char *p = sci;
    const bool negativo = *p == '-';
    if (negativo)
        ++p;
    const char *e = static_cast<const char *>(std::memchr(p, 'e', std::size_t(r.ptr - p)));
    char cifras[24];
    int n = 0;
    for (const char *q = p; q < e; ++q) {
        if (*q != '.')
            cifras[n++] = *q;
    }
    int exponente = 0;
    std::from_chars(e + 1 + (e[1] == '+' ? 1 : 0), r.ptr, exponente);

    // The point goes after `enteras` digits.
    const int enteras = exponente + 1;
    char *o = salida;
    if (negativo)
        *o++ = '-';
    if (enteras <= 0) {
        *o++ = '0';
        *o++ = '.';
        std::memset(o, '0', std::size_t(-enteras));
        o += -enteras;
        std::memcpy(o, cifras, std::size_t(n));
        o += n;
    } else if (enteras >= n) {
        std::memcpy(o, cifras, std::size_t(n));
        o += n;
        std::memset(o, '0', std::size_t(enteras - n));
        o += enteras - n;
    } else {
        std::memcpy(o, cifras, std::size_t(enteras));
        o += enteras;
        *o++ = '.';
        std::memcpy(o, cifras + enteras, std::size_t(n - enteras));
        o += n - enteras;
    }
    return int(o - salida);
}

int RedondeaDiezMilesimos(const char *texto, int largo, char *salida)
{
    const char *p = texto;
    const char *fin = texto + largo;
    bool negativo = false;
    if (p < fin && (*p == '-' || *p == '+')) {
        negativo = *p == '-';
        ++p;
    }
    const char *punto = static_cast<const char *>(std::memchr(p, '.', std::size_t(fin - p)));
    if (!punto)
        punto = fin;
    const char *fraccion = punto < fin ? punto + 1 : fin;
    const int decimales = int(fin - fraccion);

    // The digits kept, with a 0 in front for a carry out of the whole part.
    char d[LargoDecimal + 2];
    int n = 0;
    d[n++] = '0';
    for (const char *q = p; q < punto; ++q)
        d[n++] = *q;
    if (punto == p)
        d[n++] = '0';
    for (int i = 0; i < 4; ++i)
        d[n++] = i < decimales ? fraccion[i] : '0';
    if (decimales > 4 && fraccion[4] >= '5') {
        int i = n - 1;
        while (d[i] == '9')
            d[i--] = '0';
        ++d[i];
    }

    // No leading zeros before the last whole digit.
    int desde = 0;
    while (desde < n - 5 && d[desde] == '0')
        ++desde;
    bool nada = true;
    for (int i = desde; i < n && nada; ++i)
        nada = d[i] == '0';
    char *o = salida;
    if (negativo && !nada)
        *o++ = '-';
    std::memcpy(o, d + desde, std::size_t(n - 4 - desde));
    o += n - 4 - desde;
    *o++ = '.';
    std::memcpy(o, d + n - 4, 4);
    o += 4;
    return int(o - salida);
}

bool DiezMilesimosExactos(double valor, qint64 &diezMilesimos)
{
    if (!(std::fabs(valor) < LimiteExacto))
        return false;
    const qint64 n = qint64(std::nearbyint(valor * 10000.0));
    // Whole numbers this small are exact doubles, and the division is
    // rounded to the nearest: equal only when `valor` is that number's double.
    if (double(n) / 10000.0 != valor)
        return false;
    diezMilesimos = n;
    return true;
}

int EscribeDecimalGuardado(double valor, char *salida)
{
    qint64 n = 0;
    if (DiezMilesimosExactos(valor, n))
        return escribeDiezMilesimos(n, salida);
    char corto[LargoDecimal];
    const int largo = EscribeDecimalCorto(valor, corto);
    return RedondeaDiezMilesimos(corto, largo, salida);
}

} // namespace tarvisol::db
