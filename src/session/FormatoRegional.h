#pragma once

#include <QLocale>
#include <QString>

namespace ModGlobal {

// The workstation's regional settings as the program reads them: the symbols
// amounts are written with and the date and time formats. Seeded from the
// system locale; the regional check may correct them for the program's run.
struct ConfiguracionRegional
{
    QString SimboloDecimal = QStringLiteral("."); // numbers
    QString SimboloMiles = QStringLiteral(","); // numbers
    QString SimboloDecimalMoneda = QStringLiteral("."); // currency
    QString SimboloMilesMoneda = QStringLiteral(","); // currency
    int DigitosMoneda = 2; // decimals of currency amounts
    int DigitosNumero = 2; // decimals of numbers
    QString FechaCorta = QStringLiteral("dd/MM/yyyy"); // short date format
    QString FormatoHora = QStringLiteral("HH:mm:ss"); // time format

    // The settings of a locale (the system's by default).
    static ConfiguracionRegional DeLocale(const QLocale &locale = QLocale::system());
};

// The program's regional settings, seeded from the system locale on first use.
ConfiguracionRegional &Regional();

} // namespace ModGlobal
