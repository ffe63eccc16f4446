#pragma once

#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>

#include <functional>

namespace tarvisol {

// Reads and writes INI files with the semantics of the Windows profile
// functions the program was written against: sections and keys are found
// without regard to case, keys may hold blanks and "|", values are kept as
// written. Each call reads the file anew, so two windows (or two programs)
// writing different keys do not undo each other.
//
// Files are read as UTF-8, or as Latin-1 where they are not UTF-8 (written
// by the suite's programs on Windows); a write changes the bytes of its own
// line only, and writes it in the file's encoding when that can hold it. A
// key holding "=" or beginning with ";", "[" or a double quote is written in
// double quotes, so that it reads back whole.
//
// A write takes its turn with the other processes writing the file; when
// another one holds the turn past a short wait (stopped or hung), the change
// is kept in memory, told in the program's log, and the write returns true:
// this process reads it as made, and it is written, with the changes kept
// after it, at the first write (or AvisoDeCambiosSinGrabar) after that
// process lets the file go. The wait is paid once: the writes after it do
// not wait again while the same process holds the file.
//
// A file that is there but cannot be read (a folder in its place, a path
// through a file, no permission) reads as defaults and is never written:
// what it holds stays. Such a file, and one whose write failed (a full
// disk, a folder that takes no file: the file stays as it was), is told
// through the notice the program installs, once per file in the program's
// life.
class ClsArchivoIni
{
public:
    // What the user is told (a line that names the file and what to do),
    // on the program's thread; the files told are forgotten.
    static void setAviso(std::function<void(const QString &texto)> aviso);
    static bool HayAviso();

    // Files named without a folder live in this folder (the user's
    // configuration folder unless set, e.g. by a test).
    static QString Carpeta();
    static void setCarpeta(const QString &carpeta);
    static QString RutaDe(const QString &archivo);

    QString LeeValor(const QString &archivo, const QString &seccion, const QString &clave,
                     const QVariant &defecto = QString()) const;
    // Writes the key; a file that already holds that very line is left as it is.
    bool GrabaValor(const QString &archivo, const QString &seccion, const QString &clave,
                    const QString &valor) const;
    // Writes the key now, on disk, or not at all: never queued, nor kept for
    // when another process lets the file go (for a value that must not live
    // in this process alone, such as a password the server is about to
    // take). False, with the reason in `motivo`, when the file was not
    // written: it then keeps what it had.
    bool GrabaValorAhora(const QString &archivo, const QString &seccion, const QString &clave,
        const QString &valor, QString *motivo = nullptr) const;
    // Several keys of one section written as GrabaValor writes each, with one
    // reading and at most one writing of the file.
    bool GrabaValores(const QString &archivo, const QString &seccion,
                      const QList<QPair<QString, QString>> &valores) const;
    // Keys of several sections, in this order, written as GrabaValor writes
    // each, with one reading and at most one writing of the file.
    struct ValorIni
    {
        QString seccion;
        QString clave;
        QString valor;
    };
    bool GrabaValores(const QString &archivo, const QList<ValorIni> &valores) const;
    // Every key of a section and its value, as LeeValor would read each, with
    // one reading of the file; the keys are ClaveComparable's form.
    QHash<QString, QString> LeeSeccion(const QString &archivo, const QString &seccion) const;
    // A key as LeeSeccion keys it: without the blanks around it, case folded.
    static QString ClaveComparable(const QString &clave);
    // Removes a key (or, with an empty key, the whole section).
    bool BorraValor(const QString &archivo, const QString &seccion, const QString &clave) const;
    QStringList Claves(const QString &archivo, const QString &seccion) const;

    // While one lives, this thread's writes (GrabaValor, GrabaValores,
    // BorraValor) are queued, in order, for a thread of their own and return
    // true at once: the wait for the disk is not the window's. Every other
    // reading or writing of the files waits until they are done. A queued
    // write that fails is reported as a warning of the program.
    class EscrituraEnSegundoPlano
    {
    public:
        EscrituraEnSegundoPlano();
        ~EscrituraEnSegundoPlano();
        EscrituraEnSegundoPlano(const EscrituraEnSegundoPlano &) = delete;
        EscrituraEnSegundoPlano &operator=(const EscrituraEnSegundoPlano &) = delete;
    };
    // Returns when the writes queued are written.
    static void EsperaEscrituras();
    // At the program's end: writes the changes kept for files another process
    // held, where it has let them go, and returns what to tell the user of
    // those still not written, a line for each file (empty when all were
    // written). Those told are forgotten: he is told once.
    static QString AvisoDeCambiosSinGrabar();
};

} // namespace tarvisol
