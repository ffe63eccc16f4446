#pragma once

#include <QString>

class QSqlDatabase;

namespace tarvisol::db {

// The password hashed by the PostgreSQL client library for `usuario`, with
// the method the server asks for (its "password_encryption"); empty when the
// connection is not a PostgreSQL one or the library cannot hash it.
QString CifraClavePostgres(QSqlDatabase &db, const QString &clave, const QString &usuario);

} // namespace tarvisol::db
