#pragma once

#include "platform/database/ErroresMotor.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>

namespace tarvisol::db {

// What a statement does with an object it names, as the server checks it.
enum class Derecho {
    Leer,
    Agregar,
    Modificar,
    Borrar,
    Vaciar,
    Usar,      // a sequence's next value, a schema's objects
    Ejecutar,  // a function
    Cambiar,   // its structure or its rights: the owner's
    Crear,     // a new object in a schema
};

// One object a statement names and the right it needs on it. `nombre` as
// the statement writes it (quoted or qualified as there), `funcion` for a
// call.
struct UsoDeObjeto
{
    QString nombre;
    Derecho derecho = Derecho::Leer;
    bool funcion = false;
};

// The objects of a statement in the order the server checks them (the one
// it writes first), each with the right it needs there: tables and views
// read, written or altered, sequences named to their functions, functions
// called. Names that turn out to be no object (a column after FROM inside
// EXTRACT, a query's own name) are left for the catalogue to drop.
QList<UsoDeObjeto> UsosDeSentencia(const QString &sql);

// The right a statement was refused: the object (empty when not known), its
// kind as the user reads it ("la tabla", "la vista", "la secuencia", "la
// función", "el esquema"; empty when not known) and what was refused.
struct PermisoNegado
{
    QString objeto;
    QString clase;
    Derecho derecho = Derecho::Leer;
    // The login has the right on the table, and its row policies keep
    // those rows from him on purpose (the owner's own keys, another
    // user's row): no right is missing.
    bool reservado = false;
};

// Which right the login of `db` lacks for `sql`, asked of the catalogue
// through `db`, which must be able to run a statement (not inside a
// transaction the refusal aborted). The first use of the statement whose
// right the login lacks; when the catalogue says none is lacking (rights
// given since, a column's right) or cannot be asked, the statement's first
// object, as the server would check it first.
PermisoNegado BuscaPermisoNegado(QSqlDatabase db, Motor motor, const QString &sql);

// The user's text of a refused right: what was refused on which object of
// the database `destino` (as ClsBaseDatos::Destino gives it), for the login
// `usuario` (none when empty), and that the administrator gives it. Never
// the server's words, which depend on its language.
QString TextoPermisoNegado(const PermisoNegado &p, const QString &destino,
                           const QString &usuario = QString());

// Told of every right the server refused a statement, as the session
// records the refusal: the user's text and the server's own words, which
// the user does not see. The session layer writes them to the error log,
// whichever box tells the user, if any; nothing happens while none is set.
using AnotadorPermisoNegado = void (*)(const QString &texto, const QString &servidor);
void setAnotadorPermisoNegado(AnotadorPermisoNegado anotador);
void AnotaPermisoNegado(const QString &texto, const QString &servidor);

} // namespace tarvisol::db
