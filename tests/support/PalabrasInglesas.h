#pragma once

// Words of the libraries' and the system's English messages (the C
// library's, SQLite's, Qt's, the archive library's): none may reach a
// user, who reads the program's Spanish causes.

#include <QRegularExpression>

namespace prueba {

inline const QRegularExpression &PalabrasInglesas()
{
    static const QRegularExpression r(
        QStringLiteral("\\b(no such|denied|not found|failed|unknown|cannot|could not|unable|"
                       "permission|directory|process|crashed|timed out|truncated|damaged|"
                       "unrecognized|archive|file|space|read-only|full)\\b"),
        QRegularExpression::CaseInsensitiveOption);
    return r;
}

} // namespace prueba
