#pragma once

#include <QString>
#include <QStringList>

namespace ModGlobal {

// The environment variable through which a started program receives the
// session's password. The password never goes on a command line, where every
// user of the machine can read it; the start-up reads this variable when the
// parameter text brings no password.
inline constexpr const char *VariableClave = "TARVISOL_PASSWORD";

// The fixed token every launch writes into the parameter text.
inline constexpr const char *MarcaLanzamiento = "trvs@";

// The session parameter text handed to a started program: server (with its
// port when not the default one), database, user, an empty password, the
// caller's additional text as given, the token, the program user and the
// cash box. It begins with a blank. A name holding ";" goes quoted
// (CitaValorParametro), so that the child reads it whole.
QString ParametroTextoHijo(const QString &adicional);

// A value as a parameter text carries it: as it is, or in double quotes
// (doubling its own) when it holds ";" or begins with a quote.
QString CitaValorParametro(const QString &valor);
// The items of a parameter text, split at each ";" outside a quoted value
// (one that begins right after its "="), the quoted values unquoted: how
// LeeParametroTexto reads it.
QStringList PartesParametroTexto(const QString &texto);

// What a `Programa` text of the menus names: the executable and the
// arguments the caller wrote after its name.
struct ComandoHijo
{
    QString programa;
    QStringList argumentos;
};

// A text with a path separator is a full path after a six-character prefix
// ("shell:"); one that holds "shell" in any case is a name in the program
// folder after that prefix; any other text is a name in the program folder.
// A name is found in the folder without regard to case.
ComandoHijo ArmaComandoHijo(const QString &Programa, const QString &carpetaPrograma);

// Starts a sibling program of the suite without waiting for it and hands it
// the open session. `IdTarea` receives the started process id, 0 when it
// could not be started; then the user is told that the option is not
// available. A program file that is not there, or that fails to start, is
// first reported through the common error dialog (Abort leaves at once,
// Retry looks again).
void MenuExes(const QString &Programa, const QString &Adicional, qint64 &IdTarea);

} // namespace ModGlobal
