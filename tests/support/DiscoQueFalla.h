#pragma once

// A folder of the test's own whose writes fail as a full disk or a
// read-only folder makes them fail, for the file writers' tests, and what
// those tests read of a refused write: the folder's files, the file's
// bytes, what the write told.
//
// A test program that links this gets a mount namespace of its own when it
// runs as root (made before its first thread): its mounts vanish with it,
// and no other process sees them.

#include <QByteArray>
#include <QList>
#include <QStringList>
#include <QMetaType>
#include <QString>

#include <sys/resource.h>

namespace prueba {

class AvisosGuionados;

enum class FallaDeDisco { DiscoLleno, SoloLectura };

const char *NombreDeFalla(FallaDeDisco falla);
// Both failures, in the order the tests' rows take them.
QList<FallaDeDisco> FallasDeDisco();
// Adds the columns "motor" and "falla" and one row for each engine of
// motores() and each failure.
void motoresYFallas_data();
// The files in `carpeta`, hidden ones too, less the filler a full disk
// leaves there.
QStringList ArchivosEn(const QString &carpeta);
// The bytes of the file at `ruta`; "<ninguno>" where there is none to read,
// "<no es un archivo>" where a pipe or a device is.
QByteArray BytesDe(const QString &ruta);
// All that a refused write told: what it handed its caller, then the text
// of each box it showed, a line each.
QString LoDicho(const QString &devuelto, const AvisosGuionados &avisos);

// While it lives, writes under `carpeta` fail:
// - DiscoLleno: the folder is a small file system of its own holding the
//   files it held (copies: check them before it ends), with no space left
//   (as root); elsewhere every file this process grows past a few bytes
//   fails, as on a full disk (a limit on the size of the files it writes).
// - SoloLectura: the folder is mounted read-only (as root), or has no
//   write permission (any other user, whom that stops).
// Activa() false, with the reason in Motivo(), where neither way can be
// had: the test skips with it.
class DiscoQueFalla
{
public:
    DiscoQueFalla(const QString &carpeta, FallaDeDisco falla);
    ~DiscoQueFalla();
    DiscoQueFalla(const DiscoQueFalla &) = delete;
    DiscoQueFalla &operator=(const DiscoQueFalla &) = delete;

    bool Activa() const { return m_activa; }
    QString Motivo() const { return m_motivo; }
    // Ends the failure now (the destructor does it otherwise).
    void Termina();

private:
    bool llena();
    bool soloLectura();

    QString m_carpeta;
    FallaDeDisco m_falla;
    bool m_activa = false;
    bool m_montada = false;
    bool m_limite = false;
    bool m_permisos = false;
    unsigned m_modo = 0;
    rlimit m_limiteAntes {};
    void (*m_senalAntes)(int) = nullptr;
    QString m_motivo;
};

} // namespace prueba

Q_DECLARE_METATYPE(prueba::FallaDeDisco)
