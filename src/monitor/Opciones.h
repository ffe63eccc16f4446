#pragma once

#include <QString>

#include <functional>

// The monitor's three options on this machine: starting at log-in (an XDG
// autostart entry of the user), the update download (key "QuillonUpdate" of
// the INI file, in the workstation's section) and the synchronisation (key
// "UTILIZA_SINCRO_AUTO_" + database name of the statistics database).
namespace MonitorOpciones {

// The monitor program's executable file name.
inline constexpr const char *NombrePrograma = "tarvisol-monitor";

struct Opciones
{
    bool Inicio = false;
    bool Update = true;
    bool Sincro = false;
    // The synchronisation option was read (or the user set it since): one
    // that was not is not stored over the kept one.
    bool SincroLeida = true;
    // Likewise the start-up entry: one that is there and could not be read
    // shows off and is not written over; MotivoInicio says why, in Spanish.
    bool InicioLeido = true;
    QString MotivoInicio;
};

// The user's autostart entry of the monitor.
QString RutaInicio();
// The entry's text: starts `ejecutable` with the session parameter text
// `parametros` (from which any password item is dropped: the entry is a
// plain file). Hidden when `activo` is false, so that the entry stays.
QString EntradaInicio(const QString &ejecutable, const QString &parametros, bool activo);
// Quotes one argument of a desktop entry's Exec line.
QString ArgumentoExec(const QString &argumento);
// The parameter text without its "@Password" item.
QString SinClave(const QString &parametros);

Opciones Lee();
// Stores the synchronisation option (when read or set by the user), then
// the start-up option (likewise) and the update option.
// False (storing only the synchronisation) when the monitor's executable is
// not in the program folder; `error` says so. A start-up entry that cannot
// be written is put to `alFallar` with the reason, whose answer acts as the
// error dialog's: Reintentar (4) writes it again, Ignorar (5) goes on with the
// update option, anything else leaves it unstored too; without `alFallar` the
// store goes on. False then, with the reason in `error`.
bool Graba(const Opciones &o, QString *error = nullptr,
    const std::function<int(const QString &motivo)> &alFallar = {});

} // namespace MonitorOpciones
