/*
 * Keeps the table of who may see whose agenda, and turns an entry of the agenda chooser into the
 * names the calendar filters by. The readers pass their rows through one helper that cleans the
 * names, and failures travel in the session's error list, which callers check because a list of
 * names alone does not tell a failed read from an empty table. Sharing runs in a fixed order: read
 * candidates and current permissions, ask through the callback, then replace the rows.
 */
#include "calendar/agenda/AgendasCompartidas.h"

#include "platform/database/ClsBaseDatos.h"
#include "platform/widgets/Avisos.h"
#include "session/ErrorDeBase.h"

namespace tarvisol::agenda {

namespace {

// Trims the names, drops blanks and keeps the first of those that differ only in letter case, in
// the order read: "ANA ", "ana", "LUIS" gives ANA, LUIS.
QStringList Columna(db::Recordset rs, const QString &columna)
{
    QStringList r;
    for (; !rs.Eof(); rs.MoveNext()) {
        const QString v = rs.Texto(columna).trimmed();
        if (!v.isEmpty() && !r.contains(v, Qt::CaseInsensitive))
            r << v;
    }
    return r;
}

} // namespace

QStringList AgendasVisibles(db::ClsBaseDatos &s, const QString &usuario, bool *ok)
{
    // An error left by earlier work would otherwise be taken for a failure of this read.
    s.Errors().Clear();
    const db::Recordset rs = s.AbrirRecordset(
        QStringLiteral("SELECT USUARIO FROM MV_AGENDASCOMPARTIDAS WHERE USUARIOCOMPARTIDO = ? "
                       "ORDER BY USUARIO"),
        { usuario });
    if (ok)
        *ok = s.Errors().Count() == 0;
    return Columna(rs, QStringLiteral("USUARIO"));
}

void AvisaPermisosIlegibles(db::ClsBaseDatos &s)
{
    const QString motivo = s.Errors().PrimeraDescripcion(QStringLiteral("Error desconocido"));
    tarvisol::MsgBox(QStringLiteral("No se pudieron leer las agendas compartidas con usted; "
                                    "se muestran solo su agenda y la grupal.\n")
            + motivo,
        vb::vbOKOnly | vb::vbExclamation);
}

// Errors are neither cleared nor checked here; CompartirAgenda counts them after its two reads.
QStringList UsuariosCompartidos(db::ClsBaseDatos &s, const QString &usuario)
{
    return Columna(s.AbrirRecordset(QStringLiteral("SELECT USUARIOCOMPARTIDO FROM "
                                                   "MV_AGENDASCOMPARTIDAS WHERE USUARIO = ? "
                                                   "ORDER BY ID"),
                       { usuario }),
        QStringLiteral("USUARIOCOMPARTIDO"));
}

QStringList UsuariosElegibles(db::ClsBaseDatos &s, const QString &usuario)
{
    // A user has one row per program of the suite; he is offered once.
    return Columna(s.AbrirRecordset(QStringLiteral("SELECT DISTINCT NOMBRE FROM TA_USUARIOS "
                                                   "WHERE ESGRUPO = 0 AND NOMBRE <> ? "
                                                   "ORDER BY NOMBRE"),
                       { usuario }),
        QStringLiteral("NOMBRE"));
}

QString AgendaElegida(
    int posicion, const QString &texto, const QString &usuarioSesion, const QString &usuarioBase)
{
    switch (posicion) {
    case EntradaGrupal:
        return QString::fromLatin1(AgendaGrupal);
    case EntradaPersonal:
        // Trimming serves only the test: a session user that is not blank is returned exactly as
        // given.
        return usuarioSesion.trimmed().isEmpty() ? usuarioBase : usuarioSesion;
    case EntradaTodos:
        return QString::fromLatin1(AgendaTodos);
    default:
        return texto;
    }
}

QStringList FiltrarAgenda(db::ClsBaseDatos &s, int posicion, const QString &texto,
    const QString &usuarioSesion, const QString &usuarioBase)
{
    const QString agenda = AgendaElegida(posicion, texto, usuarioSesion, usuarioBase);
    if (agenda.compare(QLatin1String(AgendaTodos), Qt::CaseInsensitive) != 0)
        return { agenda };
    // A permission table that cannot be read shows the own and group agendas
    // only, never every agenda, and the user is told why the others are
    // missing.
    bool leidas = true;
    QStringList agendas = AgendasVisibles(s, usuarioSesion, &leidas);
    if (!leidas)
        AvisaPermisosIlegibles(s);
    // These two are added whether or not the read succeeded, which keeps the list from being
    // empty. For session user ANA, with LUIS sharing his agenda, the result is LUIS, ANA, QUILLON.
    agendas << usuarioSesion << QString::fromLatin1(AgendaGrupal);
    return agendas;
}

bool GrabaAgendasCompartidas(
    db::ClsBaseDatos &s, const QString &usuario, const QStringList &elegidos)
{
    s.Errors().Clear();
    // Inside a caller's transaction the rows join it; the caller ends it.
    const bool propia = !s.EnTransaccion();
    // The DELETE runs only if the transaction could begin; without one, a later failure could not
    // bring the old permissions back.
    bool bien = (!propia || s.IniciarTransaccion())
        && s.Ejecutar(
            QStringLiteral("DELETE FROM MV_AGENDASCOMPARTIDAS WHERE USUARIO = ?"), { usuario });
    QStringList grabados;
    for (const QString &nombre : elegidos) {
        const QString n = nombre.trimmed();
        if (!bien)
            break;
        // The same rule as in Columna: "Ana" and " ana" store a single row, with the first
        // spelling.
        if (n.isEmpty() || grabados.contains(n, Qt::CaseInsensitive))
            continue;
        bien = s.Ejecutar(QStringLiteral("INSERT INTO MV_AGENDASCOMPARTIDAS "
                                         "(USUARIO, USUARIOCOMPARTIDO) VALUES (?, ?)"),
            { usuario, n });
        grabados << n;
    }
    // The commit comes last in the condition, so it is reached only when every statement succeeded
    // and the error list is empty. In a caller's transaction, true means only that the rows are
    // written, not yet committed.
    if (bien && s.Errors().Count() == 0 && (!propia || s.ConfirmarTransaccion()))
        return true;
    // The reason is read before the rollback, which is itself work on the session and could change
    // its errors.
    const QString motivo = s.Errors().PrimeraDescripcion(QStringLiteral("Error desconocido"));
    // Only the transaction begun here is undone.
    if (propia && s.EnTransaccion())
        s.DeshacerTransaccion();
    // Shown after the rollback, so a transaction begun here does not stay open, holding its locks,
    // while the user reads.
    tarvisol::MsgBox(motivo, vb::vbOKOnly | vb::vbCritical, QStringLiteral("Atención"));
    return false;
}

bool CompartirAgenda(db::ClsBaseDatos &s, const QString &usuario, const EligeUsuarios &elegir)
{
    if (!elegir)
        return false;
    // Users or permissions that cannot be read end the command: a window
    // offering nobody, or nobody ticked, would erase the permissions on OK.
    // They are told (Retry reads again).
    QStringList candidatos;
    QStringList actuales;
    // Both lists are assigned, not appended to, so a retry starts afresh.
    if (ModGlobal::ReintentaLectura(s, [&] {
            candidatos = UsuariosElegibles(s, usuario);
            actuales = UsuariosCompartidos(s, usuario);
            return s.Errors().Count() == 0;
        }, 18, QStringLiteral("CompartirAgenda"))
        != 0) {
        s.Errors().Clear();
        return false;
    }
    // No value means cancelled and leaves the table alone; an empty list is a real choice and
    // removes every permission.
    const std::optional<QStringList> elegidos = elegir(candidatos, actuales);
    if (!elegidos)
        return false;
    return GrabaAgendasCompartidas(s, usuario, *elegidos);
}

} // namespace tarvisol::agenda
