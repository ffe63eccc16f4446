#pragma once

#include <QString>

namespace ModGlobal {

// True when the main session runs on Oracle (its connection text names it).
// No Oracle engine is built into this program, so this is false in practice;
// the rewrite below stays for texts shared with the programs that have one.
bool SesionEnOracle();

// The SQL text in the Oracle form when the main session runs on Oracle, the
// text itself otherwise.
QString AdaptaSQLOracle(const QString &sql);

// The rewrite itself, for a session known to be (or not to be) on Oracle:
// a "top n *" row limit becomes a trailing "WHERE ROWNUM <= n" and the single
// word LEN becomes LENGTH; everything else is left as written. A text whose
// "top " has no "*" after it cannot be rewritten and comes back unchanged.
QString AdaptaSQLOracle(const QString &sql, bool esOracle);

} // namespace ModGlobal
