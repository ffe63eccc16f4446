#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace tarvisol::db {
class ClsBaseDatos;
}

namespace tarvisol::agenda {

// The group agenda's name as stored in CalendarEvents.NombreAgenda.
inline constexpr char AgendaGrupal[] = "QUILLON";
// The choice that shows the own agenda, the group agenda and the shared ones.
inline constexpr char AgendaTodos[] = "Todos";

// Positions of the fixed entries of the agenda chooser; each agenda shared
// with the session user follows from position 3 on.
enum EntradaAgenda { EntradaGrupal = 0, EntradaPersonal = 1, EntradaTodos = 2 };

// The owners of the agendas that `usuario` may see (MV_AGENDASCOMPARTIDAS
// rows with USUARIOCOMPARTIDO = usuario), by name. `ok` tells whether the
// table could be read.
QStringList AgendasVisibles(db::ClsBaseDatos &s, const QString &usuario, bool *ok = nullptr);

// Tells the user that the sharing permissions could not be read (with the
// session's first error) and that only his own and the group agenda show.
void AvisaPermisosIlegibles(db::ClsBaseDatos &s);

// The users to whom `usuario` lets see his agenda, in the order stored.
QStringList UsuariosCompartidos(db::ClsBaseDatos &s, const QString &usuario);

// The users `usuario` may share his agenda with: users (not groups) of
// TA_USUARIOS other than himself, each name once, by name.
QStringList UsuariosElegibles(db::ClsBaseDatos &s, const QString &usuario);

// The agenda named by the chooser's entry at `posicion` (with text `texto`):
// "QUILLON" for the group entry, the session user for the personal entry (the
// database user when the session user is blank), "Todos", or the entry's text.
QString AgendaElegida(
    int posicion, const QString &texto, const QString &usuarioSesion, const QString &usuarioBase);

// The agendas whose events the calendar shows for that entry; never empty,
// so the calendar never falls back to every agenda. "Todos" (in any letter
// case) gives every agenda shared with the session user, his own and the
// group agenda.
QStringList FiltrarAgenda(db::ClsBaseDatos &s, int posicion, const QString &texto,
    const QString &usuarioSesion, const QString &usuarioBase);

// Rewrites the permissions of `usuario` to exactly `elegidos`, in one
// transaction. On failure it shows the first error under "Atención", rolls
// back (the old permissions stay) and returns false.
bool GrabaAgendasCompartidas(
    db::ClsBaseDatos &s, const QString &usuario, const QStringList &elegidos);

// Asks which users may see the agenda: gets the candidates and the users
// chosen now, returns the new choice or nothing when the user cancelled.
using EligeUsuarios = std::function<std::optional<QStringList>(
    const QStringList &candidatos, const QStringList &actuales)>;

// The "Compartir" command: offers the other users with the current
// permissions ticked and stores the choice. A cancelled choice changes
// nothing, and so do users or permissions that cannot be read (the window
// is not shown). Returns true when the permissions were rewritten.
bool CompartirAgenda(db::ClsBaseDatos &s, const QString &usuario, const EligeUsuarios &elegir);

} // namespace tarvisol::agenda
