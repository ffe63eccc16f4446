#pragma once

#include <QString>

namespace tarvisol::db {

// The catalogue query that finds what another login left in a PostgreSQL
// database: each object that the database's owner does not own, as "tipo
// esquema.nombre (de login)", one a row. Schemas, extensions, tables and
// views, sequences, functions, operators, types, conversions, collations and
// text-search objects are looked at; the members of an extension that the
// owner or a superuser owns are left out, and so are those of another
// login's extension that its script made (a superuser's), while that
// extension itself is named. Its one bound value, an integer: 1 looks in
// every schema but the system's (the start and the administrator's script),
// 0 in the schema public alone (the backup, which copies nothing else).
// It names its functions by their pg_catalog names; run it with the
// session's search path pinned to pg_catalog all the same, so that what it
// looks for is never what its own calls resolve to.
const QString &ConsultaObjetosAjenos();

} // namespace tarvisol::db
