#pragma once

// The test server's administrator (TARVISOL_TEST_PGADMIN), and the logins
// it makes for a test: REQUIERE_ADMINISTRADOR skips or fails a test
// without one.

#include "platform/database/ClsBaseDatos.h"
#include "support/BaseDePrueba.h"

#include <QCoreApplication>
#include <QStringList>
#include <memory>

namespace prueba {

// A session of the test server's administrator on `base` (the server's
// own database by default).
inline std::unique_ptr<tarvisol::db::ClsBaseDatos> Administrador(
    const QString &base = QStringLiteral("postgres"))
{
    auto s = std::make_unique<tarvisol::db::ClsBaseDatos>();
    s->Servidor = qEnvironmentVariable("TARVISOL_TEST_PGHOST");
    s->Puerto = qEnvironmentVariableIntValue("TARVISOL_TEST_PGPORT");
    s->BaseDeDatos = base;
    s->Usuario = qEnvironmentVariable("TARVISOL_TEST_PGADMIN");
    s->Clave = qEnvironmentVariable("TARVISOL_TEST_PGPASSWORD");
    s->Conectar(false);
    return s;
}

// A login of the test server made for the test, "tst_<que>_<pid>" with the
// password Clave: another workstation's user, or, made in `grupo`, a
// program user's own login as the administrator's script makes it (a
// member of the group the owner's start grants a database to), for a test
// that runs the program's statements with a user's rights instead of the
// tables' owner's. Dropped when the guard goes, with what it owns in
// `bases` (the test's database when none are named).
class LoginDePrueba
{
public:
    static inline const QString Clave = QStringLiteral("clave-de-prueba");
    const QString nombre;

    LoginDePrueba(const BaseDePrueba &b, const char *que, const QString &grupo = QString(),
        const QStringList &bases = QStringList())
        : nombre(QStringLiteral("tst_%1_%2")
                     .arg(QLatin1String(que))
                     .arg(QCoreApplication::applicationPid()))
        , m_b(b)
        , m_bases(bases.isEmpty() ? QStringList { b.base } : bases)
    {
        QString sql = QStringLiteral("CREATE ROLE ") + nombre + QStringLiteral(" LOGIN PASSWORD '")
            + Clave + QLatin1Char('\'');
        if (!grupo.isEmpty())
            sql += QStringLiteral(" IN ROLE ") + tarvisol::db::ClsBaseDatos::Identificador(grupo);
        m_hecho = Administrador(b.base)->Ejecutar(sql);
    }
    ~LoginDePrueba()
    {
        if (!m_hecho)
            return;
        for (const QString &base : std::as_const(m_bases))
            Administrador(base)->Ejecutar(QStringLiteral("DROP OWNED BY ") + nombre);
        Administrador(m_b.base)->Ejecutar(QStringLiteral("DROP ROLE IF EXISTS ") + nombre);
    }
    LoginDePrueba(const LoginDePrueba &) = delete;
    LoginDePrueba &operator=(const LoginDePrueba &) = delete;

    bool valido() const { return m_hecho; }
    // Connects `s` (closed first) as this login to `base`, the test's
    // database when none is named.
    bool conecta(tarvisol::db::ClsBaseDatos &s, const QString &base = QString()) const
    {
        s.Desconectar();
        m_b.configura(s);
        if (!base.isEmpty())
            s.BaseDeDatos = base;
        s.Usuario = nombre;
        s.Clave = Clave;
        return s.Conectar(false);
    }

private:
    const BaseDePrueba &m_b;
    const QStringList m_bases;
    bool m_hecho = false;
};

} // namespace prueba
