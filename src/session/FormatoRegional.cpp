#include "session/FormatoRegional.h"

#include "platform/core/ClsArchivoIni.h"
#include "platform/core/ClsUtilidades.h"
#include "platform/database/DecimalGuardado.h"
#include "platform/database/Recordset.h"
#include "platform/widgets/Avisos.h"
#include "session/Ayudantes.h"
#include "session/Configuracion.h"
#include "session/ModGlobal.h"

#include <QCoreApplication>
#include <QRegularExpression>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>
#include <string_view>

namespace ModGlobal {

namespace {

// Decimals the locale gives a currency amount: counted on the formatted 1.
int digitosMonedaDe(const QLocale &locale)
{
    const QString texto = locale.toCurrencyString(1.0);
    const QString decimal = locale.decimalPoint();
    const int uno = texto.indexOf(QLatin1Char('1'));
    if (uno < 0 || texto.mid(uno + 1, decimal.size()) != decimal)
        return 0;
    int n = 0;
    for (int i = uno + 1 + decimal.size(); i < texto.size() && texto.at(i).isDigit(); ++i)
        ++n;
    return n;
}

// Whether `c` only frames or sets off a neighbour in a time format: a blank,
// a bracket or a comma. Next to the time zone they go with it.
bool enmarcaZona(QChar c)
{
    static const QString marcos = QStringLiteral("()[]{},\uFF08\uFF09\uFF0C\u3001");
    return c.isSpace() || marcos.contains(c);
}

// The locale's time format without the time zone, which the program never
// shows: its "t" goes with the blanks, brackets and commas that set it off
// ("H:mm:ss (t)", "HH:mm:ss, t", "t HH:mm:ss"), never with a quoted text
// nor a letter that belongs to the time ("H:mm:ss 'ч'. t" keeps "'ч'.").
QString formatoHoraDe(const QLocale &locale)
{
    const QString f = locale.timeFormat(QLocale::LongFormat);
    // The format's own text outside quotes, marked so that quoted text
    // (and a "t" inside it) is never taken.
    QString r;
    QList<bool> libre; // per character of r: outside quotes
    for (qsizetype i = 0; i < f.size(); ++i) {
        const QChar c = f.at(i);
        if (c == QLatin1Char('\'')) {
            qsizetype fin = i + 1;
            while (fin < f.size()) {
                if (f.at(fin) == QLatin1Char('\'')) {
                    if (fin + 1 < f.size() && f.at(fin + 1) == QLatin1Char('\'')) {
                        fin += 2;
                        continue;
                    }
                    break;
                }
                ++fin;
            }
            const qsizetype hasta = qMin(fin, f.size() - 1);
            for (qsizetype k = i; k <= hasta; ++k) {
                r += f.at(k);
                libre << false;
            }
            i = hasta;
            continue;
        }
        if (c != QLatin1Char('t')) {
            r += c;
            libre << true;
            continue;
        }
        // The zone: its run of "t", then what sets it off on either side.
        qsizetype fin = i;
        while (fin + 1 < f.size() && f.at(fin + 1) == QLatin1Char('t'))
            ++fin;
        while (!r.isEmpty() && libre.last() && enmarcaZona(r.back())) {
            r.chop(1);
            libre.removeLast();
        }
        while (fin + 1 < f.size() && enmarcaZona(f.at(fin + 1)))
            ++fin;
        // Between two parts of the time one blank stays.
        if (!r.isEmpty() && fin + 1 < f.size()) {
            r += QLatin1Char(' ');
            libre << true;
        }
        i = fin;
    }
    return r.trimmed();
}

// The whole digits of each group above the lowest one, as the locale
// writes a number of several groups: 3, or 2 where it groups as India does.
int cifrasPorGrupoDe(const QLocale &locale)
{
    const QList<uint> cifras = locale.toString(qlonglong(1234567890)).toUcs4();
    const uint miles = locale.groupSeparator().toUcs4().value(0);
    // Digits between the last two separators.
    qsizetype ultimo = -1, penultimo = -1;
    for (qsizetype i = 0; i < cifras.size(); ++i) {
        if (cifras.at(i) == miles) {
            penultimo = ultimo;
            ultimo = i;
        }
    }
    return penultimo >= 0 && ultimo - penultimo - 1 == 2 ? 2 : 3;
}

} // namespace

ConfiguracionRegional ConfiguracionRegional::DeLocale(const QLocale &locale)
{
    ConfiguracionRegional r;
    r.SimboloDecimal = locale.decimalPoint();
    r.SimboloMiles = locale.groupSeparator();
    r.SimboloDecimalMoneda = r.SimboloDecimal;
    r.SimboloMilesMoneda = r.SimboloMiles;
    r.DigitosMoneda = digitosMonedaDe(locale);
    r.DigitosNumero = r.DigitosMoneda;
    r.FechaCorta = locale.dateFormat(QLocale::ShortFormat);
    r.FormatoHora = formatoHoraDe(locale);
    r.CifrasPorGrupo = cifrasPorGrupoDe(locale);
    return r;
}

ConfiguracionRegional &Regional()
{
    static ConfiguracionRegional regional = ConfiguracionRegional::DeLocale();
    return regional;
}

// Bound when the program starts: a value written under either name is the
// other's too, and never seeded over afterwards.
QString &FormatoFechaSistema = Regional().FechaCorta;

namespace {

using tarvisol::MsgBox;
namespace vb = tarvisol::vb;

// INI keys of the kept settings.
struct ClaveTexto
{
    const char *clave;
    QString ConfiguracionRegional::*campo;
};
const ClaveTexto kClavesTexto[] = {
    { "Regional_SimboloDecimal", &ConfiguracionRegional::SimboloDecimal },
    { "Regional_SimboloMiles", &ConfiguracionRegional::SimboloMiles },
    { "Regional_SimboloDecimalMoneda", &ConfiguracionRegional::SimboloDecimalMoneda },
    { "Regional_SimboloMilesMoneda", &ConfiguracionRegional::SimboloMilesMoneda },
    { "Regional_FechaCorta", &ConfiguracionRegional::FechaCorta },
    { "Regional_FormatoHora", &ConfiguracionRegional::FormatoHora },
};
struct ClaveNumero
{
    const char *clave;
    int ConfiguracionRegional::*campo;
};
const ClaveNumero kClavesNumero[] = {
    { "Regional_DigitosMoneda", &ConfiguracionRegional::DigitosMoneda },
    { "Regional_DigitosNumero", &ConfiguracionRegional::DigitosNumero },
};
const QString kSinValor = QStringLiteral("\x01");

const char *const kCandidatas[] = {
    "dd/MM/yy",
    "dd/MM/yyyy",
    "d/MM/yy",
    "d/MM/yyyy",
    "d/M/yy",
    "d/M/yyyy",
    "dd/MM/aa",
    "dd/MM/aaaa",
    "d/MM/aa",
    "d/MM/aaaa",
    "d/M/aa",
    "d/M/aaaa",
    "dd-MM-yy",
    "dd-MM-yyyy",
    "d-MM-yy",
    "d-MM-yyyy",
    "d-M-yy",
    "d-M-yyyy",
    "dd-MM-aa",
    "dd-MM-aaaa",
    "d-MM-aa",
    "d-MM-aaaa",
    "d-M-aa",
    "d-M-aaaa",
    "MM/dd/yy",
    "MM/dd/yyyy",
};

const QString kSufijoPregunta
    = QStringLiteral("\r\r\u00bfDesea que el sistema lo actualize automaticamente?");

void Detener()
{
    MsgBox(
        QStringLiteral("No podr\u00e1 ingresar al sistema hasta no corregir la configuraci\u00f3n"),
        vb::vbCritical | vb::vbOKOnly, QStringLiteral("Aviso al operador!!!"));
}

bool Iguales(const QString &a, const QString &b)
{
    return a.trimmed().compare(b.trimmed(), Qt::CaseInsensitive) == 0;
}

} // namespace

QString TextoDecimal(double valor)
{
    char texto[tarvisol::db::LargoDecimal];
    const int largo = tarvisol::db::EscribeDecimalCorto(valor, texto);
    return QString::fromLatin1(texto, largo);
}

QString RedondeaTextoDecimal(const QString &decimal, int decimales, bool mitadAlPar)
{
    decimales = qMax(0, decimales);
    QString t = decimal.trimmed();
    bool negativo = false;
    if (t.startsWith(QLatin1Char('-')) || t.startsWith(QLatin1Char('+'))) {
        negativo = t.at(0) == QLatin1Char('-');
        t.remove(0, 1);
    }
    const qsizetype punto = t.indexOf(QLatin1Char('.'));
    QString entero = punto < 0 ? t : t.left(punto);
    QString fraccion = punto < 0 ? QString() : t.mid(punto + 1);
    const auto soloCifras = [](const QString &s) {
        return std::all_of(s.begin(), s.end(), [](QChar c) {
            return c >= QLatin1Char('0') && c <= QLatin1Char('9');
        });
    };
    if ((entero.isEmpty() && fraccion.isEmpty()) || !soloCifras(entero) || !soloCifras(fraccion)) {
        entero = QStringLiteral("0");
        fraccion.clear();
        negativo = false;
    }
    if (entero.isEmpty())
        entero = QStringLiteral("0");

    bool sube = false;
    if (fraccion.size() > decimales) {
        const QString resto = fraccion.mid(decimales);
        fraccion.truncate(decimales);
        const QChar primera = resto.at(0);
        if (primera > QLatin1Char('5')) {
            sube = true;
        } else if (primera == QLatin1Char('5')) {
            const bool exacta = std::all_of(resto.begin() + 1, resto.end(),
                [](QChar c) { return c == QLatin1Char('0'); });
            if (!exacta || !mitadAlPar) {
                sube = true;
            } else {
                const QChar ultima = fraccion.isEmpty() ? entero.back() : fraccion.back();
                sube = (ultima.digitValue() % 2) != 0;
            }
        }
    } else {
        fraccion += QString(decimales - fraccion.size(), QLatin1Char('0'));
    }

    QString cifras = entero + fraccion;
    if (sube) {
        qsizetype i = cifras.size() - 1;
        while (i >= 0 && cifras.at(i) == QLatin1Char('9'))
            cifras[i--] = QLatin1Char('0');
        if (i >= 0)
            cifras[i] = QChar(cifras.at(i).unicode() + 1);
        else
            cifras.prepend(QLatin1Char('1'));
    }
    entero = cifras.left(cifras.size() - decimales);
    fraccion = cifras.right(decimales);
    qsizetype ceros = 0;
    while (ceros + 1 < entero.size() && entero.at(ceros) == QLatin1Char('0'))
        ++ceros;
    entero.remove(0, ceros);
    const bool nada = std::all_of(cifras.begin(), cifras.end(),
        [](QChar c) { return c == QLatin1Char('0'); });
    QString r = negativo && !nada ? QLatin1Char('-') + entero : entero;
    if (decimales > 0)
        r += QLatin1Char('.') + fraccion;
    return r;
}

double ValorGuardado(const QString &decimal)
{
    const double r = RedondeaTextoDecimal(decimal, 4).toDouble();
    // Never a "-0": what rounds to nothing is nothing.
    return r == 0 ? 0.0 : r;
}

bool SeGuardaComoSeEscribe(const QString &decimal, double *valor)
{
    const QString guardado = RedondeaTextoDecimal(decimal, 4);
    const double v = guardado.toDouble();
    char texto[tarvisol::db::LargoDecimal];
    const int largo = tarvisol::db::EscribeDecimalGuardado(v, texto);
    if (QLatin1String(texto, largo) != guardado)
        return false;
    if (valor)
        *valor = v == 0 ? 0.0 : v;
    return true;
}

double RedondeoGuardado(double valor)
{
    qint64 n = 0;
    if (tarvisol::db::DiezMilesimosExactos(valor, n))
        return n == 0 ? 0.0 : valor;
    char texto[tarvisol::db::LargoDecimal];
    const int largo = tarvisol::db::EscribeDecimalGuardado(valor, texto);
    double r = 0;
    std::from_chars(texto, texto + largo, r);
    return r == 0 ? 0.0 : r;
}

qint64 DiezMilesimos(double valor)
{
    qint64 n = 0;
    if (tarvisol::db::DiezMilesimosExactos(valor, n))
        return n;
    char texto[tarvisol::db::LargoDecimal];
    const int largo = tarvisol::db::EscribeDecimalGuardado(valor, texto);
    const bool negativo = texto[0] == '-';
    // Accumulated below zero, where a 64-bit whole number reaches furthest.
    qint64 r = 0;
    for (int i = negativo ? 1 : 0; i < largo; ++i) {
        if (texto[i] == '.')
            continue;
        const int cifra = texto[i] - '0';
        if (r < (std::numeric_limits<qint64>::min() + cifra) / 10)
            return negativo ? std::numeric_limits<qint64>::min()
                            : std::numeric_limits<qint64>::max();
        r = r * 10 - cifra;
    }
    if (negativo)
        return r;
    return r == std::numeric_limits<qint64>::min() ? std::numeric_limits<qint64>::max() : -r;
}

namespace {

// A kept value's text ("[-]W.FFFF") as a grid shows it: no trailing zeros,
// no point without decimals, the regional decimal symbol.
QString textoNumeroDe(const char *texto, int largo)
{
    const int punto = largo - 5;
    while (texto[largo - 1] == '0')
        --largo;
    if (largo == punto + 1)
        --largo;
    QString r = QString::fromLatin1(texto, largo);
    if (largo > punto) {
        const QString &decimal = Regional().SimboloDecimal;
        if (decimal.size() == 1)
            r[punto] = decimal.at(0);
        else
            r.replace(punto, 1, decimal);
    }
    return r;
}

} // namespace

QString TextoNumero(double valor)
{
    char texto[tarvisol::db::LargoDecimal];
    return textoNumeroDe(texto, tarvisol::db::EscribeDecimalGuardado(valor, texto));
}

QString TextoNumeroDecimal(const QString &decimal)
{
    const QByteArray guardado = RedondeaTextoDecimal(decimal, 4).toLatin1();
    return textoNumeroDe(guardado.constData(), int(guardado.size()));
}

namespace {

// Whether `entero` is digits grouped in threes by `miles` ("1.250.000"),
// or, where the workstation groups as India does, its lowest three and the
// rest in twos ("12,34,567").
bool agrupaMiles(const QString &entero, QChar miles)
{
    static const QRegularExpression punto(QStringLiteral("^[0-9]{1,3}(\\.[0-9]{3})+$"));
    static const QRegularExpression coma(QStringLiteral("^[0-9]{1,3}(,[0-9]{3})+$"));
    static const QRegularExpression puntoPorDos(
        QStringLiteral("^[0-9]{1,2}(\\.[0-9]{2})*\\.[0-9]{3}$"));
    static const QRegularExpression comaPorDos(QStringLiteral("^[0-9]{1,2}(,[0-9]{2})*,[0-9]{3}$"));
    const bool porPunto = miles == QLatin1Char('.');
    if ((porPunto ? punto : coma).match(entero).hasMatch())
        return true;
    return Regional().CifrasPorGrupo == 2
        && (porPunto ? puntoPorDos : comaPorDos).match(entero).hasMatch();
}

// The whole digits of a plain decimal text, sign and leading zeros aside.
qsizetype cifrasEnterasDe(const QString &decimal)
{
    const qsizetype desde = decimal.startsWith(QLatin1Char('-')) ? 1 : 0;
    qsizetype hasta = decimal.indexOf(QLatin1Char('.'));
    if (hasta < 0)
        hasta = decimal.size();
    qsizetype i = desde;
    while (i + 1 < hasta && decimal.at(i) == QLatin1Char('0'))
        ++i;
    return hasta - i;
}

// The characters besides "." and "," that group thousands on the
// workstation: its own thousands separator with those typed for it (any of
// the three blanks for a blank, either apostrophe for "’"); none where it
// groups with "." or ",".
QString agrupadoresDelPuesto()
{
    const QString &miles = Regional().SimboloMiles;
    if (miles.size() != 1 || miles == QLatin1String(".") || miles == QLatin1String(","))
        return QString();
    static const QString blancos = QStringLiteral(" \u00A0\u202F");
    static const QString apostrofos = QStringLiteral("\u2019'");
    if (blancos.contains(miles.at(0)))
        return blancos;
    if (apostrofos.contains(miles.at(0)))
        return apostrofos;
    return miles;
}

// A number written with the workstation's own symbols where they are
// neither "." nor ",": whole digits grouped in threes by one of
// `agrupadores` (the same one throughout, never leading a zero) or not
// grouped, then at most one decimal symbol (the workstation's `decimal`, or
// "." or ",", which beside such groups can only be decimal) and its
// digits. Nothing for any other text.
std::optional<QString> leeConSimbolosPropios(
    QStringView texto, const QString &agrupadores, QChar decimal)
{
    QString signo;
    if (texto.startsWith(QLatin1Char('-')) || texto.startsWith(QLatin1Char('+'))) {
        if (texto.front() == QLatin1Char('-'))
            signo = QStringLiteral("-");
        texto = texto.mid(1);
    }
    qsizetype corte = -1;
    for (qsizetype i = 0; i < texto.size(); ++i) {
        const QChar c = texto.at(i);
        if (c == QLatin1Char('.') || c == QLatin1Char(',') || (!decimal.isNull() && c == decimal)) {
            if (corte >= 0)
                return std::nullopt;
            corte = i;
        }
    }
    const QStringView entero = corte < 0 ? texto : texto.left(corte);
    const QStringView fraccion = corte < 0 ? QStringView() : texto.mid(corte + 1);
    const auto cifras = [](QStringView s) {
        return std::all_of(s.begin(), s.end(),
            [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); });
    };
    if (!cifras(fraccion) || (entero.isEmpty() && fraccion.isEmpty()))
        return std::nullopt;
    QString digitos;
    const auto grupo = std::find_if(entero.begin(), entero.end(),
        [&agrupadores](QChar c) { return agrupadores.contains(c); });
    if (grupo == entero.end()) {
        if (!cifras(entero))
            return std::nullopt;
        digitos = entero.toString();
    } else {
        const QChar separador = *grupo;
        const QList<QStringView> partes = entero.split(separador);
        const QStringView cabeza = partes.first();
        if (cabeza.isEmpty() || cabeza.size() > 3 || cabeza.front() == QLatin1Char('0')
            || !cifras(cabeza))
            return std::nullopt;
        digitos = cabeza.toString();
        for (qsizetype i = 1; i < partes.size(); ++i) {
            if (partes.at(i).size() != 3 || !cifras(partes.at(i)))
                return std::nullopt;
            digitos += partes.at(i);
        }
    }
    return signo + (digitos.isEmpty() ? QStringLiteral("0") : digitos)
        + (fraccion.isEmpty() ? QString() : QLatin1Char('.') + fraccion.toString());
}

} // namespace

std::optional<QString> LeeDecimalTecleado(const QString &entrada)
{
    const QString texto = EnCifrasLatinas(entrada).trimmed();
    // The workstation's own symbols, where they are others than "." and
    // ",", are read as it writes them; "." and "," as always.
    const QString &decimalPuesto = Regional().SimboloDecimal;
    const QChar decimalPropio = decimalPuesto.size() == 1 && decimalPuesto != QLatin1String(".")
            && decimalPuesto != QLatin1String(",")
        ? decimalPuesto.at(0)
        : QChar();
    const QString agrupadores = agrupadoresDelPuesto();
    if ((!decimalPropio.isNull() && texto.contains(decimalPropio))
        || std::any_of(texto.cbegin(), texto.cend(),
            [&agrupadores](QChar c) { return agrupadores.contains(c); }))
        return leeConSimbolosPropios(texto, agrupadores, decimalPropio);

    static const QRegularExpression forma(QStringLiteral("^([+-]?)([0-9.,]*[0-9][0-9.,]*)$"));
    const QRegularExpressionMatch m = forma.match(texto);
    if (!m.hasMatch())
        return std::nullopt;
    const QString cuerpo = m.captured(2);
    const qsizetype punto = cuerpo.lastIndexOf(QLatin1Char('.'));
    const qsizetype coma = cuerpo.lastIndexOf(QLatin1Char(','));
    QString entero = cuerpo;
    QString fraccion;
    if (punto >= 0 && coma >= 0) {
        // Both symbols: the later one is the decimal one, once, and the
        // other groups the whole part in threes.
        const QChar decimal = coma > punto ? QLatin1Char(',') : QLatin1Char('.');
        const QChar miles = coma > punto ? QLatin1Char('.') : QLatin1Char(',');
        const qsizetype corte = qMax(punto, coma);
        if (cuerpo.count(decimal) != 1)
            return std::nullopt;
        entero = cuerpo.left(corte);
        fraccion = cuerpo.mid(corte + 1);
        if (!agrupaMiles(entero, miles) || fraccion.contains(miles))
            return std::nullopt;
        entero.remove(miles);
    } else if (punto >= 0 || coma >= 0) {
        const QChar simbolo = punto >= 0 ? QLatin1Char('.') : QLatin1Char(',');
        if (cuerpo.count(simbolo) > 1) {
            // Several times, it can only group thousands: never the
            // workstation's decimal symbol.
            if (simbolo == decimalPuesto || !agrupaMiles(cuerpo, simbolo))
                return std::nullopt;
            entero.remove(simbolo);
        } else {
            const qsizetype corte = qMax(punto, coma);
            entero = cuerpo.left(corte);
            fraccion = cuerpo.mid(corte + 1);
            // The workstation's decimal symbol is always the decimal one. The
            // other one could be the workstation's thousands separator where
            // it stands before three digits of a whole part that can lead a
            // group ("1,250" on a workstation of decimal point): either
            // reading would be a thousand times the other, so neither is taken.
            static const QRegularExpression cabeza(QStringLiteral("^[1-9][0-9]{0,2}$"));
            if (simbolo != decimalPuesto && fraccion.size() == 3 && cabeza.match(entero).hasMatch())
                return std::nullopt;
        }
    }
    return (m.captured(1) == QLatin1String("-") ? QStringLiteral("-") : QString())
        + (entero.isEmpty() ? QStringLiteral("0") : entero)
        + (fraccion.isEmpty() ? QString() : QLatin1Char('.') + fraccion);
}

NumeroTecleado LeeNumeroTecleado(const QString &texto, const ColumnaNumerica &columna)
{
    NumeroTecleado n;
    const QString escrito = texto.trimmed();
    if (escrito.isEmpty())
        return n;
    const std::optional<QString> leido = LeeDecimalTecleado(escrito);
    if (!leido) {
        n.estado = NumeroTecleado::NoNumero;
        n.motivo = QStringLiteral("«%1» no es un número").arg(escrito);
        return n;
    }
    const auto excede = [&](const QString &motivo) {
        n.estado = NumeroTecleado::Excede;
        n.decimal.clear();
        n.motivo = motivo;
        return n;
    };
    const qsizetype punto = leido->indexOf(QLatin1Char('.'));
    const QString fraccion = punto < 0 ? QString() : leido->mid(punto + 1);
    if (columna.decimales == 0) {
        if (std::any_of(
                fraccion.begin(), fraccion.end(), [](QChar c) { return c != QLatin1Char('0'); }))
            return excede(QStringLiteral("«%1» no es un número entero").arg(escrito));
        n.decimal = RedondeaTextoDecimal(*leido, 0);
    } else if (columna.decimales < 0) {
        // As typed: its digits without trailing zeros.
        n.decimal = RedondeaTextoDecimal(*leido, int(fraccion.size()));
        if (n.decimal.contains(QLatin1Char('.'))) {
            while (n.decimal.endsWith(QLatin1Char('0')))
                n.decimal.chop(1);
            if (n.decimal.endsWith(QLatin1Char('.')))
                n.decimal.chop(1);
        }
    } else {
        n.decimal = RedondeaTextoDecimal(*leido, columna.decimales);
    }
    if (cifrasEnterasDe(n.decimal) > columna.cifrasEnteras) {
        return excede(QStringLiteral("«%1» tiene más de las %2 cifras enteras que guarda la base "
                                     "de datos")
                          .arg(escrito, QString::number(columna.cifrasEnteras)));
    }
    double valor = 0;
    if (columna.decimales < 0) {
        valor = n.decimal.toDouble();
        if (TextoDecimal(valor) != n.decimal)
            valor = qQNaN();
    } else if (!SeGuardaComoSeEscribe(n.decimal, &valor)) {
        valor = qQNaN();
    }
    if (std::isnan(valor)) {
        return excede(QStringLiteral("«%1» tiene más cifras de las que guarda la base de datos")
                          .arg(escrito));
    }
    if (columna.maximo > 0 && std::fabs(valor) > double(columna.maximo)) {
        return excede(QStringLiteral("«%1» pasa del mayor número que guarda la base de datos, %2")
                          .arg(escrito, QString::number(columna.maximo)));
    }
    n.estado = NumeroTecleado::Numero;
    n.valor = valor == 0 ? 0.0 : valor;
    return n;
}

void LeeRegional()
{
    ConfiguracionRegional &r = Regional();
    const QString archivo = QLatin1String(ArchivoIniPrograma);
    for (const ClaveTexto &c : kClavesTexto) {
        const QString v
            = ArchivoIni().LeeValor(archivo, ClaveMaquina, QLatin1String(c.clave), kSinValor);
        if (v != kSinValor)
            r.*c.campo = v;
    }
    for (const ClaveNumero &c : kClavesNumero) {
        const QString v
            = ArchivoIni().LeeValor(archivo, ClaveMaquina, QLatin1String(c.clave), kSinValor);
        bool ok = false;
        const int n = v.trimmed().toInt(&ok);
        if (ok)
            r.*c.campo = n;
    }
}

bool GrabaRegional()
{
    const ConfiguracionRegional &r = Regional();
    QList<QPair<QString, QString>> valores;
    for (const ClaveTexto &c : kClavesTexto)
        valores.append({ QLatin1String(c.clave), r.*c.campo });
    for (const ClaveNumero &c : kClavesNumero)
        valores.append({ QLatin1String(c.clave), QString::number(r.*c.campo) });
    return ArchivoIni().GrabaValores(QLatin1String(ArchivoIniPrograma), ClaveMaquina, valores);
}

void ReiniciaRegional()
{
    Regional() = ConfiguracionRegional::DeLocale();
}

QDateTime MomentoFechaLista(const QVariant &v)
{
    if (v.isNull() || !v.isValid())
        return {};
    QDate dia;
    QTime hora(0, 0);
    const QString s = v.typeId() == QMetaType::QString ? v.toString() : QString();
    if (s.size() >= 10 && s.at(4) == QLatin1Char('-') && s.at(7) == QLatin1Char('-')) {
        dia = QDate(s.left(4).toInt(), s.mid(5, 2).toInt(), s.mid(8, 2).toInt());
        if (s.size() >= 19)
            hora = QTime(s.mid(11, 2).toInt(), s.mid(14, 2).toInt(), s.mid(17, 2).toInt());
    } else {
        const QDateTime f = tarvisol::db::Recordset::AFecha(v);
        dia = f.date();
        hora = f.time();
    }
    if (!dia.isValid())
        return {};
    // To the second, as the cell shows it.
    return QDateTime(
        dia, hora.isValid() ? QTime(hora.hour(), hora.minute(), hora.second()) : QTime(0, 0));
}

QString TextoFechaLista(const QVariant &v, bool conHora)
{
    const QDateTime momento = MomentoFechaLista(v);
    if (!momento.isValid())
        return {};
    QString r = TextoFechaCaja(momento.date());
    if (conHora && momento.time() != QTime(0, 0))
        r += QLatin1Char(' ') + momento.time().toString(QStringLiteral("HH:mm:ss"));
    return r;
}

namespace {

// A short date format cut into its pieces: literal text, or a run of one of
// the letters d, M and y (as many as stand together).
struct PiezaFormato
{
    QString texto; // literal text, or the run
    QChar letra; // null for literal text
};

QList<PiezaFormato> piezasDeFormato(const QString &formato)
{
    QList<PiezaFormato> piezas;
    QString literal;
    for (qsizetype i = 0; i < formato.size();) {
        const QChar c = formato.at(i);
        if (c != QLatin1Char('d') && c != QLatin1Char('M') && c != QLatin1Char('y')) {
            literal += c;
            ++i;
            continue;
        }
        qsizetype fin = i + 1;
        while (fin < formato.size() && formato.at(fin) == c)
            ++fin;
        if (!literal.isEmpty())
            piezas.append({ literal, QChar() });
        literal.clear();
        piezas.append({ formato.mid(i, fin - i), c });
        i = fin;
    }
    if (!literal.isEmpty())
        piezas.append({ literal, QChar() });
    return piezas;
}

} // namespace

QString FormateaFechaCorta(const QDate &fecha, const QString &formato)
{
    // A list formats thousands of dates with one format: it is cut once
    // (the empty format's pieces are the empty list the cache starts with).
    thread_local QString ultimo;
    thread_local QList<PiezaFormato> piezas;
    if (formato != ultimo) {
        piezas = piezasDeFormato(formato);
        ultimo = formato;
    }
    QString r;
    r.reserve(formato.size() + 4);
    for (const PiezaFormato &p : std::as_const(piezas)) {
        const QChar c = p.letra;
        if (c.isNull())
            r += p.texto;
        else if (c == QLatin1Char('y'))
            r += p.texto.size() >= 3
                ? QString::number(fecha.year())
                : QStringLiteral("%1").arg(fecha.year() % 100, 2, 10, QLatin1Char('0'));
        else if (p.texto.size() >= 3)
            r += QLocale::c().toString(fecha, p.texto); // names of days and months
        else
            r += QStringLiteral("%1").arg(c == QLatin1Char('d') ? fecha.day() : fecha.month(),
                p.texto.size(), 10, QLatin1Char('0'));
    }
    return r;
}

OrdenFecha OrdenDeFormato(const QString &formato)
{
    const qsizetype dia = formato.indexOf(QLatin1Char('d'));
    const qsizetype mes = formato.indexOf(QLatin1Char('M'));
    const qsizetype anio = formato.indexOf(QLatin1Char('y'));
    const auto antes = [](qsizetype a, qsizetype b) { return a >= 0 && (b < 0 || a < b); };
    if (antes(anio, dia) && antes(anio, mes))
        return OrdenFecha::AnioMesDia;
    if (antes(mes, dia))
        return OrdenFecha::MesDiaAnio;
    return OrdenFecha::DiaMesAnio;
}

OrdenFecha OrdenFechaCorta()
{
    return OrdenDeFormato(Regional().FechaCorta);
}

QString ConAnioCompleto(const QString &formato)
{
    QString f = formato.trimmed();
    if (f.isEmpty())
        return QStringLiteral("dd/MM/yyyy");
    if (!f.contains(QLatin1String("yyyy")))
        f.replace(QLatin1String("yy"), QLatin1String("yyyy"));
    // Marks of writing direction are invisible, but a date box counts them.
    f.removeIf(EsMarcaDireccion);
    return f;
}

namespace {

// The dates a short date format is tried on: days 1, 12, 13 and 31 (a day
// that may be a month and ones that cannot), years on both sides of every
// two-digit pivot a reader ever had, and 29 February.
const QDate kFechasDeControl[] = {
    QDate(1999, 12, 31),
    QDate(2000, 2, 29),
    QDate(2001, 1, 1),
    QDate(2012, 12, 12),
    QDate(2029, 1, 13),
    QDate(2030, 12, 31),
    QDate(2031, 1, 1),
    QDate(2032, 2, 29),
    QDate(2069, 12, 13),
    QDate(2099, 1, 12),
};

bool legible(const QString &formato)
{
    const OrdenFecha orden = OrdenDeFormato(formato);
    const QString completo = ConAnioCompleto(formato);
    for (const QDate &d : kFechasDeControl) {
        // A date box holds the whole text (LargoCajaFecha); the format's own
        // year is read in the century nearest the day it was written on, as
        // a user types it.
        if (LeeFechaEnOrden(FormateaFechaCorta(d, completo), orden, d).date() != d
            || LeeFechaEnOrden(FormateaFechaCorta(d, formato), orden, d).date() != d)
            return false;
    }
    return true;
}

} // namespace

bool FormatoFechaLegible(const QString &formato)
{
    // Lists ask it for every date they write: the answer is kept for the
    // last format asked.
    thread_local QString ultimo;
    thread_local bool respuesta = false;
    thread_local bool sabido = false;
    if (!sabido || formato != ultimo) {
        respuesta = !formato.trimmed().isEmpty() && legible(formato.trimmed());
        ultimo = formato;
        sabido = true;
    }
    return respuesta;
}

QString TextoFechaCaja(const QDate &fecha)
{
    if (!fecha.isValid())
        return QString();
    const QString &corta = Regional().FechaCorta;
    if (FormatoFechaLegible(corta))
        return FormateaFechaCorta(fecha, ConAnioCompleto(corta));
    // A short date the readers do not take back (month names, one the
    // regional check has not settled) gives way to digits in its order.
    switch (OrdenDeFormato(corta)) {
    case OrdenFecha::MesDiaAnio:
        return FormateaFechaCorta(fecha, QStringLiteral("MM/dd/yyyy"));
    case OrdenFecha::AnioMesDia:
        return FormateaFechaCorta(fecha, QStringLiteral("yyyy/MM/dd"));
    case OrdenFecha::DiaMesAnio:
        break;
    }
    return FormateaFechaCorta(fecha, QStringLiteral("dd/MM/yyyy"));
}

int LargoCajaFecha()
{
    // Every box asks it as it is typed in: the answer is kept for the
    // settings and the desktop it was worked out under.
    thread_local QString clave;
    thread_local int largo = 0;
    const QLocale escritorio;
    const QString ahora = Regional().FechaCorta + QChar(1) + escritorio.bcp47Name() + QChar(1)
        + escritorio.dateFormat(QLocale::ShortFormat);
    if (largo > 0 && ahora == clave)
        return largo;
    // The program's fixed forms are day, month and four-digit year in
    // digits: the date it proposes, the period "Todo", the open ends.
    int mayor = int(qstrlen(FormatoFechaLarga));
    // Every day of a leap year: each month's and weekday's name, where a
    // form has them, and every two-digit day and month.
    for (QDate d(2028, 1, 1); d.year() == 2028; d = d.addDays(1)) {
        mayor = qMax(mayor, int(TextoFechaCaja(d).size()));
        mayor = qMax(mayor, int(TextoFechaCortaRegional(d).size()));
        mayor = qMax(mayor, int(escritorio.toString(d, QLocale::ShortFormat).size()));
    }
    clave = ahora;
    largo = mayor;
    return largo;
}

namespace {

// The first character of a format that is none of `letras`: its separator.
QString separadorDe(const QString &formato, QLatin1String letras, QLatin1Char porDefecto)
{
    for (const QChar c : formato) {
        if (!letras.contains(c) && !c.isSpace())
            return QString(c);
    }
    return QString(porDefecto);
}

} // namespace

QString FormateaFechaHoraRegional(const QDateTime &momento, const QString &formato)
{
    const ConfiguracionRegional &r = Regional();
    const QString fecha = separadorDe(r.FechaCorta, QLatin1String("dMy"), QLatin1Char('/'));
    const QString hora = separadorDe(r.FormatoHora, QLatin1String("HhmsaApPt"), QLatin1Char(':'));
    auto literal = [](QString texto) {
        return QLatin1Char('\'') + texto.replace(QLatin1Char('\''), QStringLiteral("''"))
            + QLatin1Char('\'');
    };
    QString qt;
    for (const QChar c : formato) {
        if (c == QLatin1Char('/'))
            qt += literal(fecha);
        else if (c == QLatin1Char(':'))
            qt += literal(hora);
        else
            qt += c;
    }
    return QLocale::c().toString(momento, qt);
}

QString TextoFechaLarga(const QDate &fecha)
{
    return fecha.isValid() ? QLocale().toString(fecha, QLocale::LongFormat) : QString();
}

QString TextoFechaCortaRegional(const QDate &fecha)
{
    if (!fecha.isValid())
        return QString();
    const QString corta = Regional().FechaCorta.trimmed();
    return QLocale().toString(fecha, corta.isEmpty() ? QStringLiteral("dd/MM/yyyy") : corta);
}

QString TextoHoraRegional(const QTime &hora)
{
    return hora.isValid() ? QLocale().toString(hora, Regional().FormatoHora) : QString();
}

QString TextoFechaGeneral(const QDateTime &momento)
{
    if (!momento.isValid())
        return QString();
    QString r = TextoFechaCortaRegional(momento.date());
    if (momento.time() != QTime(0, 0))
        r += QLatin1Char(' ') + TextoHoraRegional(momento.time());
    return r;
}

bool ValidaFormatoFechaSQL(const QString &fecha)
{
    // The database reads date texts day first, whatever the settings say.
    static const QRegularExpression re(
        QStringLiteral("^\\s*(\\d{1,2})([/.-])(\\d{1,2})\\2(\\d{2}|\\d{4})\\s*$"));
    const auto m = re.match(fecha);
    if (!m.hasMatch())
        return false;
    int anio = m.captured(4).toInt();
    if (m.captured(4).size() == 2)
        anio = AnioCompleto(anio);
    return QDate(anio, m.captured(3).toInt(), m.captured(1).toInt()).isValid();
}

void VerificaFormatoRegional(ConfiguracionRegional &f, const QString &simboloConfigurado,
    const std::function<bool(const QString &)> &aceptaFecha)
{

    // The configured decimal symbol wins without asking.
    const QString conf = simboloConfigurado;
    if ((conf == QLatin1String(".") || conf == QLatin1String(","))
        && !Iguales(conf, f.SimboloDecimal)) {
        MsgBox(QStringLiteral("La puntuacion decimal configurada en Windows es distinta a la "
                              "configurada en el sistema, se actualizar\u00e1 la configuracion de "
                              "Windows"),
            vb::vbInformation | vb::vbOKOnly, QStringLiteral("Aviso al Operador"));
        const QString miles
            = conf == QLatin1String(".") ? QStringLiteral(",") : QStringLiteral(".");
        f.SimboloDecimalMoneda = conf;
        f.SimboloDecimal = conf;
        f.SimboloMiles = miles;
        f.SimboloMilesMoneda = miles;
    }

    // What the later steps compare is what was read here; corrections are
    // not read back (so a collision found here is reported even when fixed).
    const QString decimalMoneda = f.SimboloDecimalMoneda;
    const QString milesMoneda = f.SimboloMilesMoneda;
    const QString milesNumeros = f.SimboloMiles;
    const QString decimalNumeros = f.SimboloDecimal;

    if (!Iguales(milesMoneda, milesNumeros)) {
        if (MsgBox(QStringLiteral("El separador de miles para n\u00fameros y para monedas es "
                                  "diferente ")
                    + kSufijoPregunta,
                vb::vbQuestion | vb::vbYesNo, QStringLiteral("Aviso al Operador"))
            != vb::vbYes) {
            Detener();
            return;
        }
        f.SimboloMilesMoneda = milesNumeros;
    }
    if (!Iguales(decimalMoneda, decimalNumeros)) {
        if (MsgBox(QStringLiteral("El Separador decimal establecido para n\u00fameros y para "
                                  "monedas es diferente")
                    + kSufijoPregunta,
                vb::vbQuestion | vb::vbYesNo, QStringLiteral("Aviso al operador"))
            != vb::vbYes) {
            Detener();
            return;
        }
        f.SimboloDecimalMoneda = decimalNumeros;
    }
    if (f.DigitosMoneda != f.DigitosNumero) {
        if (MsgBox(QStringLiteral("La cantidad de D\u00edgitos decimales establecida para "
                                  "n\u00fameros y para monedas es diferente")
                    + kSufijoPregunta,
                vb::vbQuestion | vb::vbYesNo, QStringLiteral("Aviso al operador"))
            != vb::vbYes) {
            Detener();
            return;
        }
        if (f.DigitosMoneda < f.DigitosNumero)
            f.DigitosMoneda = f.DigitosNumero;
        else
            f.DigitosNumero = f.DigitosMoneda;
    }
    if (milesMoneda == decimalMoneda) {
        MsgBox(QStringLiteral("El simbolo decimal debe ser diferente al separador de miles "
                              "verifique la configuraci\u00f3n"),
            vb::vbQuestion | vb::vbOKOnly, QStringLiteral("Aviso al operador"));
        Detener();
        return;
    }

    // The first format the program reads back on every fixed date (and
    // that `aceptaFecha` takes); the last candidate is taken untested. The
    // verdict is the same on every day: no format is kept on some days of
    // the month and replaced on others. `leida` is the format as last read,
    // which the warning below names.
    const auto seLee = [&aceptaFecha](const QString &formato) {
        if (!FormatoFechaLegible(formato))
            return false;
        if (!aceptaFecha)
            return true;
        return std::all_of(std::begin(kFechasDeControl), std::end(kFechasDeControl),
            [&](const QDate &d) { return aceptaFecha(FormateaFechaCorta(d, formato)); });
    };
    QString leida;
    for (int i = 0; i < int(std::size(kCandidatas)); ++i) {
        leida = f.FechaCorta;
        if (seLee(leida))
            break;
        f.FechaCorta = QLatin1String(kCandidatas[i]);
    }
    if (leida.compare(QLatin1String("MM/dd/yy"), Qt::CaseInsensitive) == 0 || leida.isEmpty()) {
        MsgBox(
            QStringLiteral("Atenci\u00f3n, se ha detectado que su configuraci\u00f3n de Fecha es ")
                + leida
                + QStringLiteral(" la mismo no es totalmente compatible con el sistema, se "
                                 "recomienda que corrija el problema, utilizando un formato de "
                                 "fecha espa\u00f1ol, o sea dd/MM/aa o dd/MM/aaaa "),
            vb::vbOKOnly, QCoreApplication::applicationName());
    }

    // Hours, minutes and seconds in two digits each, the hours of the whole
    // day: "hh" (twelve hours) would show 13:05 as 01:05, "MM" and "SS" are
    // no time at all, and each reads back as another time or none.
    const QString hora
        = tarvisol::ClsUtilidades::QuitaCaracter(f.FormatoHora, QStringLiteral(".:"));
    if (hora != QLatin1String("HHmmss")) {
        if (MsgBox(QStringLiteral("El formato de Fecha no es compatible con el Sistema")
                    + kSufijoPregunta,
                vb::vbQuestion | vb::vbYesNo, QStringLiteral("Aviso al operador"))
            != vb::vbYes) {
            Detener();
            return;
        }
        f.FormatoHora = QStringLiteral("HH:mm:ss");
    }
}

void ValidaConfiguracionRegional()
{
    LeeRegional();
    ConfiguracionRegional &f = Regional();
    const ConfiguracionRegional antes = f;
    VerificaFormatoRegional(f, Cfg(QStringLiteral("SimboloDecimal")));
    const bool corregido = f.SimboloDecimal != antes.SimboloDecimal
        || f.SimboloMiles != antes.SimboloMiles
        || f.SimboloDecimalMoneda != antes.SimboloDecimalMoneda
        || f.SimboloMilesMoneda != antes.SimboloMilesMoneda
        || f.DigitosMoneda != antes.DigitosMoneda || f.DigitosNumero != antes.DigitosNumero
        || f.FechaCorta != antes.FechaCorta || f.FormatoHora != antes.FormatoHora;
    // A correction that cannot be kept is told; the check has gone on.
    if (!GrabaRegional() && corregido)
        MsgBox(QStringLiteral("No se pudo cambiar la configuraci\u00f3n solicitada, por favor "
                              "Comuniquese con Sistemas"),
            vb::vbCritical | vb::vbOKOnly, QStringLiteral("Comuniquese con Sistemas!!!"));
}

} // namespace ModGlobal
