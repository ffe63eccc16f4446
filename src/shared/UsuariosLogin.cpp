#include "shared/UsuariosLogin.h"

#include "platform/database/ClsBaseDatos.h"
#include "platform/database/EscriturasSueltas.h"
#include "platform/database/SesionAparte.h"
#include "session/ModGlobal.h"
#include "shared/ClaveUsuario.h"

#include <memory>

namespace tarvisol::login {

namespace {
// The code of this program in the suite's user table.
const QString kSistema = QString::fromLatin1(ModGlobal::CodigoPrograma);
} // namespace

QStringList UsuariosDelPrograma(bool *leidos)
{
    QStringList nombres;
    db::Recordset rs = ModGlobal::BaseDatos().AbrirRecordset(
        QStringLiteral(
            "SELECT NOMBRE FROM TA_USUARIOS WHERE SISTEMA = ? AND ESGRUPO = 0 ORDER BY NOMBRE"),
        { kSistema });
    if (leidos)
        *leidos = rs.Abierto();
    for (; !rs.Eof(); rs.MoveNext())
        nombres << rs.Texto(0);
    return nombres;
}

UsuarioGuardado LeeUsuario(const QString &nombre)
{
    const db::Recordset rs = ModGlobal::BaseDatos().AbrirRecordset(
        QStringLiteral("SELECT ID, NOMBRE, IDCAJA FROM TA_USUARIOS "
                       "WHERE NOMBRE = ? AND SISTEMA = ? ORDER BY ID"),
        { nombre, kSistema });
    UsuarioGuardado u;
    u.leido = rs.Abierto();
    if (rs.Eof())
        return u;
    u.existe = true;
    u.id = rs.Valor(QStringLiteral("ID"));
    u.nombre = rs.Texto(QStringLiteral("NOMBRE")).trimmed();
    u.caja = rs.Texto(QStringLiteral("IDCAJA"));
    return u;
}

QString TextoDeRechazo(Rechazo motivo)
{
    switch (motivo) {
    case Rechazo::Bloqueado:
        return QStringLiteral("Demasiados intentos fallidos con este usuario: espere unos "
                              "minutos y vuelva a intentarlo.");
    case Rechazo::Ocupado:
        return QStringLiteral("Otra sesi\u00f3n est\u00e1 comprobando la clave de este usuario; "
                              "pruebe de nuevo en unos momentos.");
    case Rechazo::ClaveIncorrecta:
    case Rechazo::Falla:
        break;
    }
    return QStringLiteral("Clave Incorrecta");
}

bool ClaveDeUsuario(const QString &nombre, const QString &tecleada, bool *bloqueado)
{
    Rechazo motivo = Rechazo::ClaveIncorrecta;
    const bool pasa = ClaveDeUsuario(nombre, tecleada, &motivo);
    if (bloqueado)
        *bloqueado = !pasa && motivo == Rechazo::Bloqueado;
    return pasa;
}

bool ClaveDeUsuario(const QString &nombre, const QString &tecleada, Rechazo *motivo)
{
    if (motivo)
        *motivo = Rechazo::ClaveIncorrecta;
    db::ClsBaseDatos &base = ModGlobal::BaseDatos();
    if (base.motor() == db::Motor::PostgreSQL) {
        // A statement that failed: one that waited in vain for the user's
        // turn, which another session holds (its errors cleared), or any
        // other failure, left in the program's session for its caller to
        // tell.
        const auto fallo = [motivo, &base](db::ClsBaseDatos &s) {
            if (s.Errors().isEmpty())
                return false;
            if (s.Errors().PrimerNumero() == db::NativeError::EsperaBloqueo) {
                s.Errors().Clear();
                if (motivo)
                    *motivo = Rechazo::Ocupado;
                return true;
            }
            if (&s != &base)
                for (int i = 0; i < s.Errors().Count(); ++i)
                    base.Errors().Agregar(s.Errors().Item(i));
            if (motivo)
                *motivo = Rechazo::Falla;
            return true;
        };
        // The challenge and the answer are each committed before the next
        // step, whatever the caller's transaction does: inside one, they go
        // through a session of their own of the same login.
        std::unique_ptr<db::ClsBaseDatos> aparte;
        db::ClsBaseDatos *pasos = &base;
        base.Errors().Clear();
        if (base.EnTransaccion()) {
            aparte = std::make_unique<db::ClsBaseDatos>();
            db::DatosConexion::De(base).Aplica(*aparte);
            aparte->Conexion().setLockTimeout(base.Conexion().LockTimeout());
            if (!aparte->Conectar(false)) {
                fallo(*aparte);
                return false;
            }
            pasos = aparte.get();
        }
        // The challenge counts as a failed try until the password is proved.
        // Each step in a transaction of its own, so that a step whose answer
        // is lost is asked after instead of counted again.
        const db::Recordset reto = db::AbrirEnTransaccion(*pasos,
            QStringLiteral("SELECT sal, reto, bloqueado FROM public.tarvisol_reto_clave(?, ?)"),
            { nombre, kSistema });
        if (fallo(*pasos) || reto.Eof())
            return false;
        if (reto.Valor(2).toBool()) {
            if (motivo)
                *motivo = Rechazo::Bloqueado;
            return false;
        }
        const QString sal = reto.Texto(0);
        const QString desafio = reto.Texto(1);
        QString nueva;
        // Bound as a text even when empty.
        QString respuesta = claves::RespuestaReto(tecleada, sal, desafio, &nueva);
        if (respuesta.isNull())
            respuesta = QString(QLatin1String(""));
        // Handing the answer in spends the challenge.
        db::AbrirEnTransaccion(*pasos,
            QStringLiteral("SELECT public.tarvisol_entrega_clave(?, ?, ?, ?, ?)"),
            { nombre, kSistema, desafio, respuesta, nueva });
        claves::BorraTexto(respuesta);
        // An answer that did not reach the server leaves nothing to judge.
        if (fallo(*pasos))
            return false;
        aparte.reset();
        // Judged on this session, which the user then is one of; inside a
        // transaction of the program a failure of the judgement leaves it
        // as it was.
        const bool enTransaccion = base.EnTransaccion();
        if (enTransaccion)
            base.Ejecutar(QStringLiteral("SAVEPOINT tarvisol_juicio_clave"));
        const db::Recordset rs = db::AbrirEnTransaccion(base,
            QStringLiteral("SELECT public.tarvisol_juzga_clave(?, ?, ?)"),
            { nombre, kSistema, desafio });
        if (fallo(base)) {
            if (enTransaccion) {
                // The failure is kept for the caller past the rollback's own.
                const db::ErroresConexion errores = base.Errors();
                base.Ejecutar(QStringLiteral("ROLLBACK TO SAVEPOINT tarvisol_juicio_clave"));
                base.Ejecutar(QStringLiteral("RELEASE SAVEPOINT tarvisol_juicio_clave"));
                base.Errors().Clear();
                for (int i = 0; i < errores.Count(); ++i)
                    base.Errors().Agregar(errores.Item(i));
            }
            return false;
        }
        if (enTransaccion) {
            base.Ejecutar(QStringLiteral("RELEASE SAVEPOINT tarvisol_juicio_clave"));
            base.Errors().Clear();
        }
        return !rs.Eof() && rs.Valor(0).toBool();
    }
    const db::Recordset rs = base.AbrirRecordset(
        QStringLiteral("SELECT ID, PASSWORD FROM TA_USUARIOS WHERE NOMBRE = ? AND SISTEMA = ? "
                       "ORDER BY ID"),
        { nombre, kSistema });
    if (!rs.Abierto()) {
        if (motivo)
            *motivo = Rechazo::Falla;
        return false;
    }
    if (rs.Eof())
        return false;
    const QString guardada = rs.Texto(1);
    if (!claves::ClaveCorrecta(tecleada, guardada))
        return false;
    // An old scrambled password that was just typed right becomes a hash.
    if (!claves::EsHash(guardada)) {
        const QString hash = claves::HashClave(tecleada);
        // The check passed all the same: a hash that could not be stored
        // is tried again at the next check, and the log says why.
        if (!hash.isEmpty()
            && !db::EjecutarEnTransaccion(base,
                QStringLiteral("UPDATE TA_USUARIOS SET PASSWORD = ? WHERE ID = ?"),
                { hash, rs.Valor(0) })) {
            ModGlobal::AnotaLog(QStringLiteral("ClaveDeUsuario"),
                QStringLiteral("No se pudo guardar la clave de ") + nombre.trimmed()
                    + QStringLiteral(" como hash: ") + base.Errors().PrimeraDescripcion());
            base.Errors().Clear();
        }
    }
    return true;
}

} // namespace tarvisol::login
