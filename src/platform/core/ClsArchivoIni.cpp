#include "platform/core/ClsArchivoIni.h"

#include "platform/sistema/ArchivoEntero.h"
#include "platform/sistema/ArchivosPrivados.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QStandardPaths>
#include <QStringDecoder>
#include <QStringList>
#include <QThread>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

#include <fcntl.h>
#include <unistd.h>

namespace tarvisol {

namespace {

QString g_carpeta;

// One line of the file: its bytes as read (without the line end), its line
// end and its text. A line the program does not change is written back with
// the very bytes it was read with, whatever their encoding.
struct Linea
{
    QByteArray bytes;
    QByteArray fin;
    QString texto;
    bool cambiada = false;
};

struct Contenido
{
    QList<Linea> lineas;
    bool latin1 = false;                  // a line is no UTF-8: the file is Latin-1
    QByteArray finLinea = "\r\n";         // the line end new lines get
    bool marcaUtf8 = false;               // the file begins with the UTF-8 mark
    int errorLectura = 0;                 // errno: the file is there but was not read
};

// UTF-8 when the bytes are UTF-8, else Latin-1 (the files that other programs
// of the suite write on Windows).
QString decodifica(const QByteArray &bytes, bool *latin1)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString texto = utf8.decode(bytes);
    if (!utf8.hasError())
        return texto;
    *latin1 = true;
    return QString::fromLatin1(bytes);
}

Contenido lee(const QString &ruta)
{
    Contenido c;
    const QByteArray datos = sistema::LeeArchivo(ruta, &c.errorLectura);
    if (c.errorLectura != 0)
        return c;
    bool primerFin = true;
    qsizetype inicio = 0;
    while (inicio < datos.size()) {
        const qsizetype nl = datos.indexOf('\n', inicio);
        Linea l;
        if (nl < 0) {
            l.bytes = datos.mid(inicio);
            inicio = datos.size();
        } else {
            l.bytes = datos.mid(inicio, nl - inicio);
            l.fin = "\n";
            if (l.bytes.endsWith('\r')) {
                l.bytes.chop(1);
                l.fin = "\r\n";
            }
            inicio = nl + 1;
            if (primerFin) {
                c.finLinea = l.fin;
                primerFin = false;
            }
        }
        bool latin1 = false;
        l.texto = decodifica(l.bytes, &latin1);
        c.latin1 = c.latin1 || latin1;
        c.lineas << l;
    }
    // The UTF-8 mark is no part of the first section's name.
    if (!c.lineas.isEmpty() && c.lineas.first().texto.startsWith(QChar(0xFEFF))) {
        c.lineas.first().texto.remove(0, 1);
        c.marcaUtf8 = true;
    }
    return c;
}

// A line the program writes: in the file's own encoding when it can hold
// the text, else in UTF-8.
QByteArray codifica(const QString &texto, bool latin1)
{
    const bool cabe = std::all_of(texto.cbegin(), texto.cend(),
                                  [](QChar c) { return c.unicode() < 0x100; });
    return latin1 && cabe ? texto.toLatin1() : texto.toUtf8();
}

// Writes the file whole or not at all: a full disk or a folder that takes
// no file leaves the old file whole (`motivo` says why). carpetaPrograma is
// ClsArchivoIni::Carpeta() as the caller saw it (a write may run on the
// writer's thread).
bool graba(const QString &ruta, Contenido &c, const QString &carpetaPrograma, QString *motivo)
{
    // The program's INI files hold a password: they are their user's alone,
    // in a folder only he enters (one made before is closed when it is his).
    const QString carpeta = QFileInfo(ruta).absolutePath();
    sistema::CreaCarpetaPrivada(carpeta);
    if (QFileInfo(carpeta) == QFileInfo(carpetaPrograma))
        sistema::CierraAlDueno(carpeta);

    QByteArray datos;
    for (int i = 0; i < c.lineas.size(); ++i) {
        Linea &l = c.lineas[i];
        // A line that is no longer the last one needs its end.
        if (l.fin.isEmpty() && i + 1 < c.lineas.size())
            l.fin = c.finLinea;
        if (l.cambiada && i == 0 && c.marcaUtf8)
            datos += "\xEF\xBB\xBF";
        datos += l.cambiada ? codifica(l.texto, c.latin1) : l.bytes;
        datos += l.fin;
    }
    // Set on the new copy before a byte goes in; the rename keeps it.
    return sistema::GrabaArchivoEntero(
        ruta, datos, motivo, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

// How long a write waits for its turn: another process's own write takes a
// few hundredths of a second; one that holds the turn longer is stopped or
// hung, and the window that writes must not hang with it.
constexpr int EsperaTurnoSegundos = 2;

// Each read-and-replace of a file takes its turn with the other processes
// that write it (the planner and the monitor share one, and a user may run
// two windows): a lock file beside it, held until the new file is in place.
// Where the folder is not there yet, or takes no file, there is nobody to
// wait for: the write goes on without it. A turn that did not come in time
// leaves the file as the other process has it; the writes after it do not
// wait again while that process holds it (see EsperaCerrojo).
class TurnoDeArchivo
{
public:
    explicit TurnoDeArchivo(const QString &ruta)
        : fd_(QFileInfo(ruta).absoluteDir().exists()
                  ? sistema::EsperaCerrojo(ruta + QStringLiteral(".lock"),
                        EsperaTurnoSegundos * 1000)
                  : -1)
    {
    }
    ~TurnoDeArchivo()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    TurnoDeArchivo(const TurnoDeArchivo &) = delete;
    TurnoDeArchivo &operator=(const TurnoDeArchivo &) = delete;

    bool Retenido() const { return fd_ == -2; }

private:
    int fd_ = -1;
};

// What became of a write: made; failed (lost, the caller is told); refused,
// the file being there but unreadable (never written over with what this
// process would put in it); or kept for when the file is free, the first
// change of its file to be kept, or one more.
enum class Grabacion { Hecha, Fallida, Ilegible, SinTurno, Guardada };

// What the user is told of a settings file the program cannot read or
// write: once per file in the program's life, on the program's thread.
std::mutex g_avisoMutex;
std::function<void(const QString &)> g_aviso;
QSet<QString> g_avisados;

void avisa(const QString &ruta, const QString &texto)
{
    std::function<void(const QString &)> aviso;
    {
        std::lock_guard<std::mutex> l(g_avisoMutex);
        if (g_avisados.contains(ruta))
            return;
        g_avisados.insert(ruta);
        aviso = g_aviso;
    }
    qWarning("%s", qUtf8Printable(texto));
    if (!aviso)
        return;
    QCoreApplication *app = QCoreApplication::instance();
    if (!app || QThread::currentThread() == app->thread())
        aviso(texto);
    else
        QMetaObject::invokeMethod(
            app, [aviso, texto] { aviso(texto); }, Qt::QueuedConnection);
}

void avisaLectura(const QString &ruta, int error)
{
    avisa(ruta,
        QStringLiteral("No se pudo leer el archivo de configuración %1: %2. El programa sigue "
                       "con los valores por defecto y no graba cambios en ese archivo, para no "
                       "perder lo que guarda: revise que sea un archivo que usted pueda leer y "
                       "vuelva a iniciar el programa.")
            .arg(QDir::toNativeSeparators(ruta), sistema::CausaDeLectura(error)));
}

void avisaEscritura(const QString &ruta, const QString &motivo)
{
    avisa(ruta, QStringLiteral("No se guardaron los cambios de la configuración. ") + motivo);
}

Linea nueva(const QString &texto, const Contenido &c)
{
    Linea l;
    l.texto = texto;
    l.fin = c.finLinea;
    l.cambiada = true;
    return l;
}

// "[name]" gives name; anything else is not a section header.
bool esSeccion(const QString &linea, QString *nombre)
{
    const QString t = linea.trimmed();
    if (!t.startsWith(QLatin1Char('[')))
        return false;
    const int fin = t.lastIndexOf(QLatin1Char(']'));
    if (fin < 0)
        return false;
    *nombre = t.mid(1, fin - 1).trimmed();
    return true;
}

// A key that could not be told apart from its value, from a comment or
// from a section header is written in double quotes (doubled inside):
// a technician named "A=B" is stored as "A=B"=value and read back whole.
QString claveEscrita(const QString &clave)
{
    const QString k = clave.trimmed();
    if (!k.contains(QLatin1Char('=')) && !k.startsWith(QLatin1Char(';'))
        && !k.startsWith(QLatin1Char('[')) && !k.startsWith(QLatin1Char('"')))
        return k;
    QString doblada = k;
    doblada.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + doblada + QLatin1Char('"');
}

// A key in double quotes: its text up to the closing quote, then "=".
bool esClaveEntreComillas(const QString &linea, QString *clave, QString *valor)
{
    int i = 0;
    while (i < linea.size() && linea.at(i).isSpace())
        ++i;
    if (i >= linea.size() || linea.at(i) != QLatin1Char('"'))
        return false;
    QString k;
    for (++i; i < linea.size(); ++i) {
        if (linea.at(i) != QLatin1Char('"')) {
            k += linea.at(i);
            continue;
        }
        if (i + 1 < linea.size() && linea.at(i + 1) == QLatin1Char('"')) {
            k += QLatin1Char('"');
            ++i;
            continue;
        }
        int j = i + 1;
        while (j < linea.size() && linea.at(j).isSpace() && linea.at(j) != QLatin1Char('='))
            ++j;
        if (j >= linea.size() || linea.at(j) != QLatin1Char('='))
            return false;
        *clave = k.trimmed();
        *valor = linea.mid(j + 1);
        return true;
    }
    return false;
}

// "key=value": the key trimmed, the value exactly as written after the first "=".
bool esClave(const QString &linea, QString *clave, QString *valor)
{
    if (esClaveEntreComillas(linea, clave, valor))
        return true;
    const int igual = linea.indexOf(QLatin1Char('='));
    if (igual < 0)
        return false;
    const QString t = linea.left(igual).trimmed();
    if (t.startsWith(QLatin1Char(';')))
        return false;
    *clave = t;
    *valor = linea.mid(igual + 1);
    return true;
}

bool iguales(const QString &a, const QString &b)
{
    return a.trimmed().compare(b.trimmed(), Qt::CaseInsensitive) == 0;
}

// The writes queued by EscrituraEnSegundoPlano, done in order on a thread of
// their own. Every other reading or writing of the files takes its turn
// after them, so it finds them in place, and no two run at once.
class Escritor
{
public:
    using Trabajo = std::function<void()>;

    ~Escritor()
    {
        {
            std::lock_guard<std::mutex> l(m_mutex);
            m_fin = true;
        }
        m_cambio.notify_all();
        if (m_hilo.joinable())
            m_hilo.join();
    }

    void Encola(Trabajo t)
    {
        {
            std::lock_guard<std::mutex> l(m_mutex);
            m_cola.push_back(std::move(t));
            if (!m_hilo.joinable())
                m_hilo = std::thread([this] { Atiende(); });
        }
        m_cambio.notify_all();
    }

    // The files are the caller's while he holds the lock returned.
    std::unique_lock<std::mutex> Turno()
    {
        std::unique_lock<std::mutex> l(m_mutex);
        m_cambio.wait(l, [this] { return m_cola.empty() && !m_ocupado; });
        return l;
    }

private:
    void Atiende()
    {
        std::unique_lock<std::mutex> l(m_mutex);
        for (;;) {
            m_cambio.wait(l, [this] { return !m_cola.empty() || m_fin; });
            // What is queued is written before the program ends.
            if (m_cola.empty())
                return;
            Trabajo t = std::move(m_cola.front());
            m_cola.pop_front();
            m_ocupado = true;
            l.unlock();
            t();
            l.lock();
            m_ocupado = false;
            m_cambio.notify_all();
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_cambio;
    std::deque<Trabajo> m_cola;
    bool m_ocupado = false;
    bool m_fin = false;
    std::thread m_hilo;
};

Escritor &escritor()
{
    static Escritor e;
    return e;
}

thread_local int t_enSegundoPlano = 0;

// A change of this process to a file's content; true when it changed it.
using Cambio = std::function<bool(Contenido &)>;

// The changes of each file that another process held past the wait, in the
// order they were asked for, kept until its turn comes. Only touched in the
// writer's turn (Escritor::Turno, or on its thread).
struct Retenidos
{
    QList<Cambio> cambios;
    QString carpetaPrograma; // as the last write saw it
};

QHash<QString, Retenidos> &retenidos()
{
    static QHash<QString, Retenidos> r;
    return r;
}

// A file as it stands once the writes queued before are written, with the
// changes of this process that wait for their turn.
Contenido leeEnSuTurno(const QString &archivo)
{
    const QString ruta = ClsArchivoIni::RutaDe(archivo);
    Contenido c;
    {
        const auto turno = escritor().Turno();
        c = lee(ruta);
        for (const Cambio &cambio : retenidos().value(ruta).cambios)
            cambio(c);
    }
    // Told out of the turn: the notice may wait for the user, whose window
    // may read the files meanwhile.
    if (c.errorLectura != 0)
        avisaLectura(ruta, c.errorLectura);
    return c;
}

} // namespace

void ClsArchivoIni::setAviso(std::function<void(const QString &texto)> aviso)
{
    std::lock_guard<std::mutex> l(g_avisoMutex);
    g_aviso = std::move(aviso);
    g_avisados.clear();
}

bool ClsArchivoIni::HayAviso()
{
    std::lock_guard<std::mutex> l(g_avisoMutex);
    return bool(g_aviso);
}

ClsArchivoIni::EscrituraEnSegundoPlano::EscrituraEnSegundoPlano()
{
    ++t_enSegundoPlano;
}

ClsArchivoIni::EscrituraEnSegundoPlano::~EscrituraEnSegundoPlano()
{
    --t_enSegundoPlano;
}

void ClsArchivoIni::EsperaEscrituras()
{
    escritor().Turno();
}

QString ClsArchivoIni::Carpeta()
{
    if (!g_carpeta.isEmpty())
        return g_carpeta;
    const QString env = qEnvironmentVariable("TARVISOL_INI_DIR");
    if (!env.isEmpty())
        return env;
    return QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
}

void ClsArchivoIni::setCarpeta(const QString &carpeta)
{
    g_carpeta = carpeta;
}

QString ClsArchivoIni::RutaDe(const QString &archivo)
{
    if (QFileInfo(archivo).isAbsolute())
        return archivo;
    return QDir(Carpeta()).filePath(archivo);
}

QString ClsArchivoIni::LeeValor(const QString &archivo, const QString &seccion,
                                const QString &clave, const QVariant &defecto) const
{
    const Contenido c = leeEnSuTurno(archivo);
    bool enSeccion = false;
    for (const Linea &l : c.lineas) {
        QString nombre, k, v;
        if (esSeccion(l.texto, &nombre)) {
            enSeccion = iguales(nombre, seccion);
            continue;
        }
        if (enSeccion && esClave(l.texto, &k, &v) && iguales(k, clave))
            return v;
    }
    return defecto.toString();
}

QStringList ClsArchivoIni::Claves(const QString &archivo, const QString &seccion) const
{
    QStringList r;
    bool enSeccion = false;
    for (const Linea &l : leeEnSuTurno(archivo).lineas) {
        QString nombre, k, v;
        if (esSeccion(l.texto, &nombre))
            enSeccion = iguales(nombre, seccion);
        else if (enSeccion && esClave(l.texto, &k, &v))
            r << k;
    }
    return r;
}

namespace {

// Sets one key of the content as GrabaValor writes it; false when the file
// would not change (the key already holds that very line).
bool asigna(Contenido &c, const QString &seccion, const QString &clave, const QString &valor)
{
    // Values are one line each; a line break would start a new key.
    QString v = valor;
    v.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));

    int inicio = -1; // index of the section header
    int ultimaDeSeccion = -1;
    for (int i = 0; i < c.lineas.size(); ++i) {
        const QString &texto = c.lineas.at(i).texto;
        QString nombre, k, val;
        if (esSeccion(texto, &nombre)) {
            if (inicio >= 0)
                break;
            if (iguales(nombre, seccion)) {
                inicio = i;
                ultimaDeSeccion = i;
            }
            continue;
        }
        if (inicio < 0)
            continue;
        if (!texto.trimmed().isEmpty())
            ultimaDeSeccion = i;
        if (esClave(texto, &k, &val) && iguales(k, clave)) {
            // The key keeps the spelling it was first written with.
            const QString linea = claveEscrita(k) + QLatin1Char('=') + v;
            Linea &l = c.lineas[i];
            if (l.texto == linea)
                return false;
            l.texto = linea;
            l.cambiada = true;
            return true;
        }
    }
    const QString linea = claveEscrita(clave) + QLatin1Char('=') + v;
    if (inicio < 0) {
        if (!c.lineas.isEmpty() && !c.lineas.last().texto.trimmed().isEmpty())
            c.lineas << nueva(QString(), c);
        c.lineas << nueva(QLatin1Char('[') + seccion.trimmed() + QLatin1Char(']'), c)
                 << nueva(linea, c);
    } else {
        c.lineas.insert(ultimaDeSeccion + 1, nueva(linea, c));
    }
    return true;
}

} // namespace

QHash<QString, QString> ClsArchivoIni::LeeSeccion(
    const QString &archivo, const QString &seccion) const
{
    // As LeeValor: the first line of a key wins, in whichever copy of the
    // section it comes.
    QHash<QString, QString> r;
    bool enSeccion = false;
    for (const Linea &l : leeEnSuTurno(archivo).lineas) {
        QString nombre, k, v;
        if (esSeccion(l.texto, &nombre))
            enSeccion = iguales(nombre, seccion);
        else if (enSeccion && esClave(l.texto, &k, &v) && !r.contains(ClaveComparable(k)))
            r.insert(ClaveComparable(k), v);
    }
    return r;
}

QString ClsArchivoIni::ClaveComparable(const QString &clave)
{
    return clave.trimmed().toCaseFolded();
}

bool ClsArchivoIni::GrabaValor(const QString &archivo, const QString &seccion,
                               const QString &clave, const QString &valor) const
{
    return GrabaValores(archivo, seccion, { { clave, valor } });
}

bool ClsArchivoIni::GrabaValores(const QString &archivo, const QString &seccion,
                                 const QList<QPair<QString, QString>> &valores) const
{
    QList<ValorIni> enSeccion;
    enSeccion.reserve(valores.size());
    for (const auto &[clave, valor] : valores)
        enSeccion.append({ seccion, clave, valor });
    return GrabaValores(archivo, enSeccion);
}

namespace {

Cambio asignaValores(const QList<ClsArchivoIni::ValorIni> &valores)
{
    return [valores](Contenido &c) {
        bool cambio = false;
        for (const ClsArchivoIni::ValorIni &v : valores)
            cambio = asigna(c, v.seccion, v.clave, v.valor) || cambio;
        return cambio;
    };
}

Cambio quitaValor(const QString &seccion, const QString &clave)
{
    return [seccion, clave](Contenido &c) {
        QList<Linea> salida;
        bool enSeccion = false;
        bool cambio = false;
        for (const Linea &l : std::as_const(c.lineas)) {
            QString nombre, k, v;
            if (esSeccion(l.texto, &nombre)) {
                enSeccion = iguales(nombre, seccion);
                if (enSeccion && clave.isEmpty()) {
                    cambio = true;
                    continue;
                }
            } else if (enSeccion
                       && (clave.isEmpty() || (esClave(l.texto, &k, &v) && iguales(k, clave)))) {
                cambio = true;
                continue;
            }
            salida << l;
        }
        if (cambio)
            c.lineas = salida;
        return cambio;
    };
}

// What a write that was not made says: the reason, and the errno of a file
// that could not be read.
struct Falla
{
    QString motivo;
    int errorLectura = 0;
};

// Writes the changes of the file kept before and `cambio` (if any), in
// their order, when its turn comes; else keeps `cambio` with them (unless
// `guardar` is false: it is then dropped). A file that would come out the
// same is not written again; one that cannot be read is not written at all.
Grabacion grabaEnSuTurno(const QString &ruta, const Cambio &cambio, const QString &carpetaPrograma,
    bool guardar = true, Falla *falla = nullptr)
{
    const TurnoDeArchivo turno(ruta);
    QHash<QString, Retenidos> &todos = retenidos();
    if (turno.Retenido() && !guardar)
        return Grabacion::SinTurno;
    if (turno.Retenido()) {
        Retenidos &r = todos[ruta];
        const bool primero = r.cambios.isEmpty();
        if (cambio)
            r.cambios << cambio;
        r.carpetaPrograma = carpetaPrograma;
        return primero ? Grabacion::SinTurno : Grabacion::Guardada;
    }
    Contenido c = lee(ruta);
    if (c.errorLectura != 0) {
        if (falla)
            falla->errorLectura = c.errorLectura;
        return Grabacion::Ilegible;
    }
    bool cambiado = false;
    for (const Cambio &antes : todos.value(ruta).cambios)
        cambiado = antes(c) || cambiado;
    if (cambio)
        cambiado = cambio(c) || cambiado;
    if (cambiado && !graba(ruta, c, carpetaPrograma, falla ? &falla->motivo : nullptr))
        return Grabacion::Fallida;
    todos.remove(ruta);
    return Grabacion::Hecha;
}

// A write that was not made, or is kept for later, is told in the
// program's log (a file's kept changes once, with the first of them); one
// lost is told to the user too, once for each file.
bool hecha(const QString &ruta, Grabacion g, const Falla &falla)
{
    if (g == Grabacion::SinTurno) {
        qWarning("No se pudo grabar el archivo %s: otro programa lo está grabando desde hace más "
                 "de %d segundos (%s.lock); los cambios se graban cuando lo deje",
            qUtf8Printable(ruta), EsperaTurnoSegundos, qUtf8Printable(ruta));
    } else if (g == Grabacion::Fallida) {
        qWarning("No se pudo grabar el archivo %s", qUtf8Printable(ruta));
        avisaEscritura(ruta, falla.motivo);
    } else if (g == Grabacion::Ilegible) {
        qWarning("No se pudo grabar el archivo %s: no se pudo leer", qUtf8Printable(ruta));
        avisaLectura(ruta, falla.errorLectura);
    }
    return g != Grabacion::Fallida && g != Grabacion::Ilegible;
}

// Runs a write now, in its turn, or queues it for the writer's thread when
// the caller asked for that; a queued write that fails is reported there.
bool escribe(const QString &ruta, Cambio cambio)
{
    const QString carpetaPrograma = ClsArchivoIni::Carpeta();
    if (t_enSegundoPlano > 0) {
        escritor().Encola([ruta, carpetaPrograma, cambio = std::move(cambio)] {
            Falla falla;
            const Grabacion g = grabaEnSuTurno(ruta, cambio, carpetaPrograma, true, &falla);
            hecha(ruta, g, falla);
        });
        return true;
    }
    Falla falla;
    Grabacion g;
    {
        const auto turno = escritor().Turno();
        g = grabaEnSuTurno(ruta, cambio, carpetaPrograma, true, &falla);
    }
    // Told out of the turn, as a failed read.
    return hecha(ruta, g, falla);
}

} // namespace

bool ClsArchivoIni::GrabaValores(const QString &archivo, const QList<ValorIni> &valores) const
{
    if (valores.isEmpty())
        return true;
    return escribe(RutaDe(archivo), asignaValores(valores));
}

bool ClsArchivoIni::GrabaValorAhora(const QString &archivo, const QString &seccion,
    const QString &clave, const QString &valor, QString *motivo) const
{
    const QString ruta = RutaDe(archivo);
    const QString carpetaPrograma = Carpeta();
    Grabacion g;
    Falla falla;
    {
        const auto turno = escritor().Turno();
        g = grabaEnSuTurno(
            ruta, asignaValores({ { seccion, clave, valor } }), carpetaPrograma, false, &falla);
    }
    if (g == Grabacion::Hecha)
        return true;
    if (motivo) {
        if (g == Grabacion::SinTurno)
            *motivo = QStringLiteral("otro programa lo tiene tomado");
        else if (g == Grabacion::Ilegible)
            *motivo
                = QStringLiteral("no se pudo leer: ") + sistema::CausaDeLectura(falla.errorLectura);
        else
            *motivo = falla.motivo;
    }
    qWarning("No se pudo grabar el archivo %s", qUtf8Printable(ruta));
    return false;
}

bool ClsArchivoIni::BorraValor(const QString &archivo, const QString &seccion,
                               const QString &clave) const
{
    return escribe(RutaDe(archivo), quitaValor(seccion, clave));
}

QString ClsArchivoIni::AvisoDeCambiosSinGrabar()
{
    const auto turno = escritor().Turno();
    // Those a file's holder let go of since are written now.
    QStringList rutas = retenidos().keys();
    rutas.sort();
    QStringList lineas;
    for (const QString &ruta : std::as_const(rutas)) {
        Falla falla;
        const Grabacion g
            = grabaEnSuTurno(ruta, Cambio(), retenidos().value(ruta).carpetaPrograma, true, &falla);
        // The user is told here, in the lines returned.
        if (g == Grabacion::Hecha || g == Grabacion::SinTurno || g == Grabacion::Guardada)
            hecha(ruta, g, falla);
        if (g == Grabacion::Hecha)
            continue;
        if (g == Grabacion::Fallida) {
            lineas << QStringLiteral("No se guardaron los cambios de la configuración. ")
                    + falla.motivo;
            continue;
        }
        const QString motivo = g == Grabacion::Ilegible
            ? QStringLiteral("no se pudo leer (") + sistema::CausaDeLectura(falla.errorLectura)
                + QLatin1Char(')')
            : QStringLiteral("otro programa lo tiene tomado");
        lineas << QStringLiteral("No se guardaron los cambios de la configuración en el archivo "
                                 "%1: %2.")
                      .arg(QDir::toNativeSeparators(ruta), motivo);
    }
    // Told once: the user knows they are lost.
    retenidos().clear();
    return lineas.join(QLatin1Char('\n'));
}

} // namespace tarvisol
