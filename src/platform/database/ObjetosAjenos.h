#pragma once

#include <QString>
#include <QStringList>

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

// Whether one of the rows that query gave (or a look that failed, named
// "(no se pudo revisar: ...)") may stand where the program's statements
// look: an object of the schema public, or an extension (whose members may
// be there). False when each is a schema of another login's or lies in one,
// which no session of the program reads.
bool HayAjenosEnPublico(const QStringList &ajenos);

} // namespace tarvisol::db
