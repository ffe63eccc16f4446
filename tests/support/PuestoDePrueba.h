#pragma once

// What a second workstation started by a test does before its own work:
// nobody answers its messages (each is written out and gets the cautious
// answer), and it opens the main session on the database named by its
// arguments 1 to 4 (server, port, database, user; the password in
// TARVISOL_PASSWORD), as user "puesto".

#include "platform/database/ClsBaseDatos.h"
#include "platform/widgets/Avisos.h"
#include "session/ModGlobal.h"

#include <QStringList>
#include <QTextStream>

namespace prueba {

class AvisosEscritos : public tarvisol::Avisos
{
public:
    int MsgBox(const QString &texto, int, const QString &) override
    {
        QTextStream(stdout) << "aviso: " << QString(texto).replace('\n', ' ') << '\n';
        return tarvisol::vb::vbCancel;
    }
    QString InputBox(const QString &, const QString &, const QString &, bool *aceptado) override
    {
        if (aceptado)
            *aceptado = false;
        return QString();
    }
};

inline bool AbrePuesto(const QStringList &a)
{
    if (a.size() < 5)
        return false;
    tarvisol::db::ClsBaseDatos &s = ModGlobal::BaseDatos();
    s.Servidor = a.at(1);
    s.Puerto = a.at(2).toInt();
    s.BaseDeDatos = a.at(3);
    s.Usuario = a.at(4);
    s.Clave = qEnvironmentVariable("TARVISOL_PASSWORD");
    if (!s.Conectar(false))
        return false;
    ModGlobal::UsuarioSesion = QStringLiteral("puesto");
    return true;
}

} // namespace prueba
