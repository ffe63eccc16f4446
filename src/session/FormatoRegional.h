#pragma once

#include <QDate>
#include <QString>

#include <functional>

namespace ModGlobal {

// The program's own regional formats: amounts and dates are written with
// them, never with a change to the operating system's locale. Seeded from the
// system locale, kept per workstation in the INI file.
struct FormatoRegional
{
    QString DigitosMoneda = QStringLiteral("2");  // digits after the decimal symbol, currency
    QString Digitos = QStringLiteral("2");        // the same, numbers
    QString SimboloDecimal = QStringLiteral(".");
    QString SeparadorMiles = QStringLiteral(",");
    QString SimboloDecimalMoneda = QStringLiteral(".");
    QString SeparadorMilesMoneda = QStringLiteral(",");
    QString FormatoHora = QStringLiteral("HH:mm:ss");
    QString FormatoFechaCorta = QStringLiteral("dd/MM/yyyy");

    // The formats of the system locale.
    static FormatoRegional DelSistema();
};

// The formats in use (read from the INI file, or from the system, on first use).
FormatoRegional &Regional();
// Writes the formats in use to the INI file (section ModGlobal::ClaveMaquina).
void GrabaRegional();
// Forgets the formats in use, so that the next Regional() reads them again.
void ReiniciaRegional();

// The short date format as the last regional check read it.
extern QString FormatoFechaSistema;

// A date written with a short date format: d, dd, M, MM, MMM, MMMM, yy and
// yyyy as usual; any other character is copied as it is.
QString FormateaFechaCorta(const QDate &fecha, const QString &formato);

// A date text read day first ("13/12/26", "3-2-2026"); an invalid date when it is none.
QDate LeeFechaTexto(const QString &texto);

// True when the database reads `fecha` as a date in SQL text: day first,
// then month and year (2 or 4 digits), separated by "/", "-" or ".".
bool ValidaFormatoFechaSQL(const QString &fecha);

// The regional check: makes the formats agree with the configured decimal
// symbol and with each other, asking the user before each correction, and
// settles a short date format the database reads. `aceptaFecha` decides which
// date texts are read (ValidaFormatoFechaSQL unless given); `hoy` is the date
// tried. Corrections stay in `f`.
void VerificaFormatoRegional(FormatoRegional &f, const QString &simboloConfigurado,
                             const QDate &hoy,
                             const std::function<bool(const QString &)> &aceptaFecha = {});

// The check on the formats in use, with the configured "SimboloDecimal";
// what it corrects is kept for the next start. The caller goes on whatever happens.
void ValidaConfiguracionRegional();

} // namespace ModGlobal
