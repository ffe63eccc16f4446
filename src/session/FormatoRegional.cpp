#include "session/FormatoRegional.h"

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

// The locale's time format without the time zone, which the program never shows.
QString formatoHoraDe(const QLocale &locale)
{
    QString f = locale.timeFormat(QLocale::LongFormat);
    f.remove(QLatin1Char('t'));
    return f.trimmed();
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
    return r;
}

ConfiguracionRegional &Regional()
{
    static ConfiguracionRegional regional = ConfiguracionRegional::DeLocale();
    return regional;
}

} // namespace ModGlobal
