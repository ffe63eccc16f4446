#pragma once

#include <QString>
#include <QVariant>

namespace tarvisol {

// Reads and writes INI files with the semantics of the Windows profile
// functions the program was written against: sections and keys are found
// without regard to case, keys may hold blanks and "|", values are kept as
// written. Each call reads the file anew, so two windows (or two programs)
// writing different keys do not undo each other.
class ClsArchivoIni
{
public:
    // Files named without a folder live in this folder (the user's
    // configuration folder unless set, e.g. by a test).
    static QString Carpeta();
    static void setCarpeta(const QString &carpeta);
    static QString RutaDe(const QString &archivo);

    QString LeeValor(const QString &archivo, const QString &seccion, const QString &clave,
                     const QVariant &defecto = QString()) const;
    bool GrabaValor(const QString &archivo, const QString &seccion, const QString &clave,
                    const QString &valor) const;
    // Removes a key (or, with an empty key, the whole section).
    bool BorraValor(const QString &archivo, const QString &seccion, const QString &clave) const;
    QStringList Claves(const QString &archivo, const QString &seccion) const;
};

} // namespace tarvisol
