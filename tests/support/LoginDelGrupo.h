#pragma once

// A program user's own login on the test server: a member of the group the
// owner's start grants a database to, as the administrator's script makes
// it, for a test that runs the program's statements with a user's rights
// instead of the tables' owner's. Made by the test server's administrator
// (TARVISOL_TEST_PGADMIN) and dropped when the guard goes.

#include "platform/database/ClsBaseDatos.h"
#include "support/BaseDePrueba.h"

#include <QCoreApplication>
#include <memory>

namespace prueba {

// A session of the test server's administrator on `base`.
inline std::unique_ptr<tarvisol::db::ClsBaseDatos> SesionAdministrador(
    const BaseDePrueba &b, const QString &base)
{
    auto s = std::make_unique<tarvisol::db::ClsBaseDatos>();
    b.configura(*s);
    s->BaseDeDatos = base;
    s->Usuario = qEnvironmentVariable("TARVISOL_TEST_PGADMIN");
    s->Clave = qEnvironmentVariable("TARVISOL_TEST_PGPASSWORD");
    s->Conectar(false);
    return s;
}

class LoginDelGrupo
{
public:
    const QString nombre;

    // A login "tst_<que>_<pid>" in `grupo` (a role the server has).
    LoginDelGrupo(const BaseDePrueba &b, const QString &grupo, const char *que)
        : nombre(QStringLiteral("tst_%1_%2")
                     .arg(QLatin1String(que))
                     .arg(QCoreApplication::applicationPid()))
        , m_b(b)
    {
        m_hecho = SesionAdministrador(b, b.base)
                      ->Ejecutar(QStringLiteral("CREATE ROLE ") + nombre
                          + QStringLiteral(" LOGIN PASSWORD 'clave-del-grupo' IN ROLE ")
                          + tarvisol::db::ClsBaseDatos::Identificador(grupo));
    }
    ~LoginDelGrupo()
    {
        if (!m_hecho)
            return;
        const std::unique_ptr<tarvisol::db::ClsBaseDatos> admin
            = SesionAdministrador(m_b, m_b.base);
        admin->Ejecutar(QStringLiteral("DROP OWNED BY ") + nombre);
        admin->Ejecutar(QStringLiteral("DROP ROLE IF EXISTS ") + nombre);
    }
    LoginDelGrupo(const LoginDelGrupo &) = delete;
    LoginDelGrupo &operator=(const LoginDelGrupo &) = delete;

    bool valido() const { return m_hecho; }
    // Connects `s` (closed first) to the test's database as this login.
    bool conecta(tarvisol::db::ClsBaseDatos &s) const
    {
        s.Desconectar();
        m_b.configura(s);
        s.Usuario = nombre;
        s.Clave = QStringLiteral("clave-del-grupo");
        return s.Conectar(false);
    }

private:
    const BaseDePrueba &m_b;
    bool m_hecho = false;
};

} // namespace prueba
