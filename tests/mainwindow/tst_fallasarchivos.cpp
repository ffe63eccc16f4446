// The program's file writers walked on a full disk and in a folder that
// takes no file: each writes a file once, then again while the folder fails.
// The second write is told (in a box or in what the writer hands its
// caller, naming the file), the file the first one wrote stays whole, no
// new file is left beside it, and once the folder takes files again the
// same write is made. Likewise a file the user may not write, a folder in
// its place and a folder the user may not write: each writer refuses them
// alike, with the true cause in Spanish. And what may stand at the file's
// name: each writer writes a file of another user's keeping its owner,
// group and mode, follows a chain of links, takes a long name, and refuses
// what is no file with its cause, never waiting on it; and each reader
// that reads a file by itself, meeting a pipe or a device at its name,
// neither waits nor reads it, and says so or finds nothing, as it does of
// any file it cannot read.

#include "calendar/storage/FrmEtiquetas.h"
#include "calendar/storage/OpcionesCalendario.h"
#include "notes/DetalleMemo.h"
#include "platform/archivo/Archivador.h"
#include "platform/calendar/CalendarMemoryProvider.h"
#include "platform/calendar/CalendarResources.h"
#include "platform/core/ClsArchivoIni.h"
#include "platform/core/ClsUtilidades.h"
#include "platform/reports/ClsReportes.h"
#include "platform/widgets/CatalogoConsultas.h"
#include "printing/ExportarListas.h"
#include "printing/ModExportarExcel.h"
#include "printing/reportes/SalidaReporte.h"
#include "session/Ayudantes.h"
#include "session/ModGlobal.h"
#include "platform/database/CopiaBase.h"
#include "platform/firma/Firma.h"
#include "platform/sistema/ArchivoEntero.h"
#include "mail/FormularioEnvio.h"
#include "mail/FrmEnviar.h"
#include "printing/Comanderas.h"
#include "shared/ConsultaLike.h"
#include "support/AvisosGuionados.h"
#include "support/BaseDePrueba.h"
#include "support/DiscoQueFalla.h"
#include "support/TuberiaVigilada.h"
#include "support/UsuarioAjeno.h"
#include "tasks/editor/ExportarCorreo.h"
#include "workorders/lifecycle/clsVerHistorialEstados.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QtTest>

#include <functional>
#include <optional>

#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

using namespace tarvisol;
using prueba::FallaDeDisco;

namespace {

// What a write gave: whether it was made, and what it told its caller.
struct Escrito
{
    bool hecho = false;
    QString dicho;
};

// A writer: the file it writes in the folder, and the write itself; `n`
// makes each write's content its own.
struct Escritor
{
    const char *nombre;
    const char *archivo;
    std::function<Escrito(const QString &carpeta, const QString &ruta, int n)> escribe;
    // It names its file itself, in the folder it is given.
    bool nombrePropio = false;
    // A link at its file's name is refused (a file of the user's alone),
    // not followed.
    bool sinEnlaces = false;
    // The mode it gives the file it replaces (0: the file keeps its own).
    mode_t modo = 0;
};

reportes::PaginasReporte paginas(int n)
{
    reportes::PaginasReporte p;
    p.titulo = QStringLiteral("Órdenes");
    p.cuerpo = QStringLiteral("<table><tr><td>Orden %1</td><td>1.234,56</td></tr></table>")
                   .arg(n)
                   .repeated(20 + n);
    return p;
}

// A file to copy or archive, beside the folder that fails, one for each `n`
// (made before the folder fails: on a full disk it could not be).
QString fuenteFuera(const QString &carpeta, int n)
{
    const QDir fuera = QFileInfo(carpeta).dir();
    for (int i = 0; i < 2; ++i) {
        QFile f(fuera.filePath(QStringLiteral("fuente-%1.txt").arg(i)));
        if (!f.exists() && f.open(QIODevice::WriteOnly))
            f.write(QByteArray("datos ").repeated(500 * (i + 1)));
    }
    return fuera.filePath(QStringLiteral("fuente-%1.txt").arg(n));
}

Escritor reporte(const char *nombre, const char *archivo, int formato)
{
    return { nombre, archivo, [formato](const QString &, const QString &ruta, int n) {
                Escrito e;
                e.hecho = reportes::EscribePaginas(paginas(n), formato, ruta, &e.dicho);
                return e;
            } };
}

QList<Escritor> escritores()
{
    return {
        { "archivo INI", "RO286da.INI",
            [](const QString &carpeta, const QString &, int n) {
                ClsArchivoIni::setCarpeta(carpeta);
                return Escrito { ModGlobal::ArchivoIni().GrabaValores(QStringLiteral("RO286da.INI"),
                                     QStringLiteral("PC|ANA"),
                                     { { QStringLiteral("Alarma"), QString::number(n) },
                                         { QStringLiteral("Largo"), QString(n * 200, 'x') } }),
                    {} };
            },
            true, false, 0600 },
        { "opciones del calendario", "Tarvisol/OpcionesCalendario.conf",
            [](const QString &, const QString &, int n) {
                QList<calendar::CalendarLabel> etiquetas;
                for (int i = 0; i <= n * 5; ++i)
                    etiquetas.append(
                        { 40 + i, QStringLiteral("Etiqueta %1").arg(i), QColor(Qt::red) });
                return Escrito { calendar::GrabaEtiquetas(etiquetas), {} };
            },
            true },
        { "calendario en un archivo", "agenda.xml",
            [](const QString &carpeta, const QString &ruta, int n) {
                calendar::CalendarMemoryProvider p(
                    QStringLiteral("Provider=XML;Data Source='%1';").arg(ruta), carpeta);
                // As the agenda opens it: a new file only where there is none.
                if (!p.Open()
                    && (p.Resultado() != calendar::CalendarMemoryProvider::Apertura::SinArchivo
                        || !p.Create()))
                    return Escrito { false, p.ErrorText() };
                for (int i = 0; i < 10 * (n + 1); ++i) {
                    calendar::CalendarEvent e;
                    e.Subject = QStringLiteral("Visita %1-%2").arg(n).arg(i);
                    e.StartDateTime = QDateTime(QDate(2030, 1, 2), QTime(9, 0));
                    e.EndDateTime = e.StartDateTime.addSecs(3600);
                    int id = 0;
                    p.CreateEvent(e, id);
                }
                const bool hecho = p.Save();
                const Escrito r { hecho, p.ErrorText() };
                p.Descarta();
                return r;
            } },
        { "recursos del calendario", "recursos.xml",
            [](const QString &, const QString &ruta, int n) {
                calendar::CalendarResourcesManager m;
                for (int i = 0; i <= n * 10; ++i)
                    m.AddResource(QStringLiteral("Sala %1").arg(i));
                Escrito e;
                e.hecho = m.SaveCfg(ruta, &e.dicho);
                return e;
            } },
        reporte("reporte en PDF", "reporte.pdf", ClsReportes::FormatoPdf),
        reporte("reporte en HTML", "reporte.htm", ClsReportes::FormatoHtml),
        reporte("reporte en RTF", "reporte.rtf", ClsReportes::FormatoRtf),
        reporte("reporte en planilla", "reporte.xlsx", ClsReportes::FormatoXls),
        reporte("reporte con sus datos", "reporte.rpt", ClsReportes::FormatoRpt),
        { "planilla exportada", "lista.xlsx",
            [](const QString &, const QString &ruta, int n) {
                ModExportarExcel::Grilla g;
                g.titulos = QStringList { QStringLiteral("Orden"), QStringLiteral("Importe") };
                g.anchos = { 1500, 1500 };
                for (int i = 0; i < 50 * (n + 1); ++i)
                    g.filas.append({ QString::number(i), QStringLiteral("1.234,56") });
                Escrito e;
                e.hecho = ModExportarExcel::EscribeLibro(
                    ruta, g, QStringLiteral("Órdenes"), QString(), QDateTime(), &e.dicho);
                return e;
            } },
        { "página de una lista", "lista.htm",
            [](const QString &, const QString &ruta, int n) {
                ModExportarExcel::ListaHtml l;
                l.titulos = QStringList { QStringLiteral("Orden") };
                for (int i = 0; i < 50 * (n + 1); ++i)
                    l.filas.append({ QString::number(i) });
                Escrito e;
                e.hecho
                    = ModExportarExcel::EscribeHtml(ruta, l, QStringLiteral("Órdenes"), &e.dicho);
                return e;
            } },
        { "tareas para el cliente de correo", "tareas.ics",
            [](const QString &carpeta, const QString &, int n) {
                QString texto;
                for (int i = 0; i <= n * 20; ++i)
                    texto += tareas::ICalendarTarea(
                        { QStringLiteral("Tarea %1").arg(i), QString(), QDate(2030, 1, 2), {} },
                        QStringLiteral("uid-%1").arg(i), QDateTime(QDate(2030, 1, 1), QTime()));
                Escrito e;
                e.hecho = tareas::EntregaAlCliente(
                    carpeta, QStringLiteral("tareas.ics"), texto,
                    [](const QString &) { return true; }, nullptr, &e.dicho);
                return e;
            },
            true },
        { "página del lector de memos", "DetalleMemo.htm",
            [](const QString &, const QString &ruta, int n) {
                QList<notas::MemoLista> memos;
                for (int i = 0; i <= n * 20; ++i)
                    memos.append({ QString::number(i), QStringLiteral("LUIS"),
                        QStringLiteral("Asunto %1").arg(i) });
                Escrito e;
                e.hecho = notas::EscribePaginaMemo(ruta,
                    notas::PaginaListaMemos({ QStringLiteral("/opt/tarvisol/"),
                                                QStringLiteral("Tarvisol"), QDate(2030, 1, 2) },
                        memos),
                    &e.dicho);
                return e;
            } },
        { "historial de estados", "HistorialEstados.htm",
            [](const QString &, const QString &ruta, int n) {
                Escrito e;
                e.hecho = ciclo::clsVerHistorialEstados::EscribePagina(ruta,
                    QStringList(40 * (n + 1), QStringLiteral("<TR><TD>PENDIENTE</TD></TR>")),
                    &e.dicho);
                return e;
            } },
        { "archivo comprimido", "copia.zip",
            [](const QString &carpeta, const QString &ruta, int n) {
                const QString fuente = fuenteFuera(carpeta, n);
                Escrito e;
                e.hecho = Archivador::CreaZip(
                    ruta, { { fuente, QFileInfo(fuente).fileName() } }, &e.dicho);
                return e;
            } },
        { "catálogo de consultas", "consultas.jxw",
            [](const QString &, const QString &ruta, int) {
                Escrito e;
                e.hecho = ModGlobal::GeneraCatalogoConsultas(ruta, &e.dicho);
                return e;
            },
            false, true, 0600 },
        { "copia de un archivo", "copia.txt",
            [](const QString &carpeta, const QString &ruta, int n) {
                Escrito e;
                e.hecho = ModGlobal::CopiaArchivo(fuenteFuera(carpeta, n), ruta, &e.dicho);
                return e;
            } },
    };
}

// A writer's file in a folder of the test's own, the program's settings
// kept there too while it lives.
struct Destino
{
    // `nombre` in place of the writer's own.
    explicit Destino(const Escritor &e, const QString &nombre = QString())
    {
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir.filePath("config"));
        ruta = QDir(dir.filePath(QStringLiteral("config")))
                   .filePath(nombre.isEmpty() ? QLatin1String(e.archivo) : nombre);
        carpeta = QFileInfo(ruta).absolutePath();
    }
    ~Destino()
    {
        QSettings::setPath(
            QSettings::NativeFormat, QSettings::UserScope, qEnvironmentVariable("XDG_CONFIG_HOME"));
        ClsArchivoIni::setCarpeta(QString());
    }
    Destino(const Destino &) = delete;
    Destino &operator=(const Destino &) = delete;

    QTemporaryDir dir;
    QString ruta;
    QString carpeta;
};

} // namespace

class TstFallasArchivos : public QObject
{
    Q_OBJECT

private slots:
    void escritura_data();
    void escritura();
    void causas_data();
    void causas();
    void destinos_data();
    void destinos();
    void lectores_data();
    void lectores();
    void fuenteQueNoSeLee();
    void copiaDeLaBaseEnDiscoLleno();
};

void TstFallasArchivos::escritura_data()
{
    QTest::addColumn<int>("escritor");
    QTest::addColumn<FallaDeDisco>("falla");
    const QList<Escritor> todos = escritores();
    for (int i = 0; i < todos.size(); ++i) {
        for (const FallaDeDisco falla : prueba::FallasDeDisco())
            QTest::addRow("%s, %s", todos.at(i).nombre, prueba::NombreDeFalla(falla)) << i << falla;
    }
}

void TstFallasArchivos::escritura()
{
    QFETCH(int, escritor);
    QFETCH(FallaDeDisco, falla);
    const Escritor e = escritores().at(escritor);
    const Destino d(e);
    const QString &ruta = d.ruta;
    const QString &carpeta = d.carpeta;
    QVERIFY(QDir().mkpath(carpeta));

    prueba::AvisosGuionados avisos;
    const Escrito primero = e.escribe(carpeta, ruta, 0);
    QVERIFY2(primero.hecho && avisos.mostrados.isEmpty(), qPrintable(primero.dicho));
    const QByteArray antes = prueba::BytesDe(ruta);
    const QStringList archivos = prueba::ArchivosEn(carpeta);

    std::optional<prueba::DiscoQueFalla> disco;
    disco.emplace(carpeta, falla);
    if (!disco->Activa())
        QSKIP(qPrintable(disco->Motivo()));
    const Escrito segundo = e.escribe(carpeta, ruta, 1);
    QVERIFY(!segundo.hecho);
    const QString todo = prueba::LoDicho(segundo.dicho, avisos);
    QVERIFY2(todo.contains(QDir::toNativeSeparators(ruta)), qPrintable(todo));
    QVERIFY2(todo.contains(QRegularExpression(QStringLiteral("disco está lleno|quedó incompleto|"
                                                             "solo lectura|no tiene permiso"))),
        qPrintable(todo));
    QVERIFY2(avisos.mostrados.size() <= 1, qPrintable(todo));
    QCOMPARE(prueba::BytesDe(ruta), antes);
    QCOMPARE(prueba::ArchivosEn(carpeta), archivos);

    // The same write, once the folder takes files again.
    disco.reset();
    const Escrito tercero = e.escribe(carpeta, ruta, 1);
    QVERIFY2(tercero.hecho, qPrintable(tercero.dicho));
    QVERIFY(prueba::BytesDe(ruta) != antes);
}

namespace {

// What stands in the way of a write, other than the disk.
enum class Estorbo { ArchivoSoloLectura, CarpetaEnSuLugar, ArchivoAjeno, CarpetaAjena };

struct Causa
{
    Estorbo estorbo;
    const char *nombre;
    const char *dicha; // what the reason says of it
};

const Causa causasDeRechazo[] = {
    { Estorbo::ArchivoSoloLectura, "archivo de solo lectura", "el archivo es de solo lectura" },
    { Estorbo::CarpetaEnSuLugar, "carpeta en su lugar",
        "hay una carpeta con ese nombre|en su lugar hay una carpeta" },
    { Estorbo::ArchivoAjeno, "archivo que el usuario no puede escribir",
        "no tiene permiso para escribir ese archivo" },
    { Estorbo::CarpetaAjena, "carpeta en la que el usuario no puede escribir",
        "no tiene permiso para escribir en la carpeta" },
};

} // namespace

namespace {

// One row for each writer and each of `filas` (by its `nombre`): the
// columns "escritor" and `columna`, their indexes.
template <typename Fila, std::size_t N>
void porEscritor(const char *columna, const Fila (&filas)[N])
{
    QTest::addColumn<int>("escritor");
    QTest::addColumn<int>(columna);
    const QList<Escritor> todos = escritores();
    for (int i = 0; i < todos.size(); ++i) {
        for (int c = 0; c < int(N); ++c)
            QTest::addRow("%s, %s", todos.at(i).nombre, filas[c].nombre) << i << c;
    }
}

} // namespace

void TstFallasArchivos::causas_data()
{
    porEscritor("causa", causasDeRechazo);
}

// A file the user may not write (or marked read-only), a folder at its
// name and a folder the user may not write: every writer refuses the
// write, tells it once with the file's name and the true cause in Spanish
// (never the system's English words), and leaves the file, or the folder,
// as it was; once the cause is gone the write is made.
void TstFallasArchivos::causas()
{
    QFETCH(int, escritor);
    QFETCH(int, causa);
    const Escritor e = escritores().at(escritor);
    const Causa &c = causasDeRechazo[causa];
    const Destino d(e);
    const QString &ruta = d.ruta;
    const QString &carpeta = d.carpeta;
    QVERIFY(QDir().mkpath(carpeta));

    prueba::AvisosGuionados avisos;
    const Escrito primero = e.escribe(carpeta, ruta, 0);
    QVERIFY2(primero.hecho && avisos.mostrados.isEmpty(), qPrintable(primero.dicho));

    const QByteArray rutaC = QFile::encodeName(ruta);
    const QByteArray carpetaC = QFile::encodeName(carpeta);
    const bool ajeno = c.estorbo == Estorbo::ArchivoAjeno || c.estorbo == Estorbo::CarpetaAjena;
    if (ajeno && ::geteuid() != 0)
        QSKIP("another user's rights are had only as root");
    switch (c.estorbo) {
    case Estorbo::ArchivoSoloLectura:
        QCOMPARE(::chmod(rutaC.constData(), 0444), 0);
        break;
    case Estorbo::CarpetaEnSuLugar:
        QVERIFY(QFile::remove(ruta));
        QVERIFY(QDir().mkdir(ruta));
        break;
    case Estorbo::ArchivoAjeno:
        // The folder takes anybody's files; the file is its owner's.
        QCOMPARE(::chmod(carpetaC.constData(), 0777), 0);
        QCOMPARE(::chmod(rutaC.constData(), 0644), 0);
        break;
    case Estorbo::CarpetaAjena:
        // Anybody may write the file, only its owner may add to the folder.
        QCOMPARE(::chmod(carpetaC.constData(), 0755), 0);
        QCOMPARE(::chmod(rutaC.constData(), 0666), 0);
        break;
    }
    const QByteArray antes = prueba::BytesDe(ruta);
    const QStringList archivos = prueba::ArchivosEn(carpeta);

    // The program's work folder is the user's own, as it is for whoever runs it.
    const QByteArray trabajo = QFile::encodeName(ClsInfoSistema::CarpetaTemporalPrivada());
    const auto devuelve = qScopeGuard([&] {
        if (ajeno)
            ::chown(trabajo.constData(), 0, 0);
    });
    std::optional<prueba::UsuarioAjeno> otro;
    if (ajeno) {
        QCOMPARE(
            ::chown(trabajo.constData(), prueba::UsuarioAjeno::Uid, prueba::UsuarioAjeno::Uid), 0);
        otro.emplace(carpeta);
        QVERIFY(otro->Activo());
    }
    const Escrito segundo = e.escribe(carpeta, ruta, 1);
    otro.reset();
    QVERIFY(!segundo.hecho);
    const QString todo = prueba::LoDicho(segundo.dicho, avisos);
    QVERIFY2(todo.contains(QDir::toNativeSeparators(ruta)), qPrintable(todo));
    QVERIFY2(todo.contains(QRegularExpression(QString::fromUtf8(c.dicha))), qPrintable(todo));
    for (const char *ingles : { "denied", "directory", "disk is full", "Read-only", "such file" })
        QVERIFY2(!todo.contains(QLatin1String(ingles), Qt::CaseInsensitive), qPrintable(todo));
    QVERIFY2(avisos.mostrados.size() <= 1, qPrintable(todo));
    QCOMPARE(QFileInfo(ruta).isDir(), c.estorbo == Estorbo::CarpetaEnSuLugar);
    QCOMPARE(prueba::BytesDe(ruta), antes);
    QCOMPARE(prueba::ArchivosEn(carpeta), archivos);

    // The same write, once the cause is gone.
    if (c.estorbo == Estorbo::CarpetaEnSuLugar)
        QVERIFY(QDir().rmdir(ruta));
    else
        QCOMPARE(::chmod(rutaC.constData(), 0644), 0);
    const Escrito tercero = e.escribe(carpeta, ruta, 1);
    QVERIFY2(tercero.hecho, qPrintable(tercero.dicho));
    QVERIFY(prueba::BytesDe(ruta) != antes);
}

namespace {

// What may stand at a writer's file's name.
enum class Clase {
    GrupoCompartido,
    AjenoComoRoot,
    CadenaDeEnlaces,
    Tuberia,
    Dispositivo,
    Montaje,
    CarpetaConCandado,
    Nombre240,
    Nombre255,
    EnlaceDuro,
};

struct ClaseDeDestino
{
    Clase clase;
    const char *nombre;
    const char *dicha; // what the refusal says of it; none: the file is written
};

const ClaseDeDestino clasesDeDestino[] = {
    { Clase::GrupoCompartido, "archivo del grupo que otro miembro graba", nullptr },
    { Clase::AjenoComoRoot, "archivo de otro usuario grabado como root", nullptr },
    { Clase::CadenaDeEnlaces, "enlace a un enlace", nullptr },
    { Clase::Tuberia, "tubería", "hay una tubería" },
    { Clase::Dispositivo, "dispositivo", "hay un dispositivo" },
    { Clase::Montaje, "archivo montado", "está montado otro sistema de archivos" },
    { Clase::CarpetaConCandado, "archivo de otro usuario en una carpeta compartida que lo protege",
        nullptr },
    { Clase::Nombre240, "nombre de 240 bytes", nullptr },
    { Clase::Nombre255, "nombre de 255 bytes", nullptr },
    { Clase::EnlaceDuro, "archivo con otro nombre (enlace duro)", nullptr },
};

// A name of `bytes` bytes with the suffix of `archivo`, of letters of two
// bytes ("ñ") and one to make it up.
QString nombreLargo(int bytes, const QString &archivo)
{
    const QString fin = QLatin1Char('.') + QFileInfo(archivo).suffix();
    const int falta = bytes - int(fin.toUtf8().size());
    return QStringLiteral("ñ").repeated(falta / 2) + QString(falta % 2, QLatin1Char('a')) + fin;
}

} // namespace

void TstFallasArchivos::destinos_data()
{
    porEscritor("clase", clasesDeDestino);
}

// Every writer keeps who may read and write the file it replaces (its
// owner, group and mode), as another member of its group, in a shared
// folder that protects each user's files, and as root; writes the file a
// chain of links leads to, the links left as they were; writes a file of
// two names (a hard link) so that both see the new bytes; takes any name
// the folder takes; and refuses a pipe, a device or a mount at the name
// with its cause, never waiting on it nor replacing it. Nothing is left
// beside the file.
void TstFallasArchivos::destinos()
{
    QFETCH(int, escritor);
    QFETCH(int, clase);
    const Escritor e = escritores().at(escritor);
    const ClaseDeDestino &c = clasesDeDestino[clase];
    const bool largo = c.clase == Clase::Nombre240 || c.clase == Clase::Nombre255;
    if (largo && e.nombrePropio)
        QSKIP("the writer names its file itself");
    if (!largo && c.clase != Clase::CadenaDeEnlaces && c.clase != Clase::Tuberia
        && c.clase != Clase::EnlaceDuro && ::geteuid() != 0)
        QSKIP("other users, devices and mounts are had only as root");
    const Destino d(e,
        largo ? nombreLargo(c.clase == Clase::Nombre240 ? 240 : 255, QLatin1String(e.archivo))
              : QString());
    const QString &ruta = d.ruta;
    const QString &carpeta = d.carpeta;
    QVERIFY(QDir().mkpath(carpeta));

    prueba::AvisosGuionados avisos;
    const Escrito primero = e.escribe(carpeta, ruta, 0);
    QVERIFY2(primero.hecho && avisos.mostrados.isEmpty(),
        qPrintable(prueba::LoDicho(primero.dicho, avisos)));

    using prueba::UsuarioAjeno;
    const QByteArray rutaC = QFile::encodeName(ruta);
    const QByteArray carpetaC = QFile::encodeName(carpeta);
    QString real = ruta; // the file the name leads to
    QStringList enlaces; // "name>target"
    std::optional<unsigned> comoOtro; // the other user's group, when he writes
    QString montado;
    QString otroNombre; // the file's other name, beside its folder
    const auto desmonta = qScopeGuard([&] {
        if (!montado.isEmpty())
            ::umount2(rutaC.constData(), MNT_DETACH);
    });
    switch (c.clase) {
    case Clase::GrupoCompartido:
        // The folder takes the group's files; the file is another member's.
        QCOMPARE(::chown(carpetaC.constData(), 0, UsuarioAjeno::GrupoCompartido), 0);
        QCOMPARE(::chmod(carpetaC.constData(), 0775), 0);
        QCOMPARE(::chown(rutaC.constData(), UsuarioAjeno::OtroDueno,
                     UsuarioAjeno::GrupoCompartido),
            0);
        QCOMPARE(::chmod(rutaC.constData(), 0664), 0);
        comoOtro = UsuarioAjeno::GrupoCompartido;
        break;
    case Clase::AjenoComoRoot:
        QCOMPARE(::chown(rutaC.constData(), UsuarioAjeno::Uid, UsuarioAjeno::Uid), 0);
        QCOMPARE(::chmod(rutaC.constData(), 0640), 0);
        break;
    case Clase::CadenaDeEnlaces: {
        // The file in a folder beside, reached by a link to a link.
        const QDir otra(d.dir.filePath(QStringLiteral("real")));
        QVERIFY(otra.mkpath(QStringLiteral(".")));
        real = otra.filePath(QFileInfo(ruta).fileName());
        QVERIFY(QFile::rename(ruta, real));
        const QString medio = QStringLiteral("medio-") + QFileInfo(ruta).fileName();
        enlaces << medio + QLatin1Char('>') + QDir(carpeta).relativeFilePath(real)
                << QFileInfo(ruta).fileName() + QLatin1Char('>') + medio;
        for (const QString &enlace : std::as_const(enlaces)) {
            const QStringList partes = enlace.split(QLatin1Char('>'));
            QCOMPARE(::symlink(QFile::encodeName(partes.at(1)).constData(),
                         QFile::encodeName(QDir(carpeta).filePath(partes.at(0))).constData()),
                0);
        }
        break;
    }
    case Clase::Tuberia:
        QVERIFY(QFile::remove(ruta));
        QCOMPARE(::mkfifo(rutaC.constData(), 0666), 0);
        break;
    case Clase::Dispositivo:
        // One that reads as /dev/zero: without end.
        QVERIFY(QFile::remove(ruta));
        QCOMPARE(::mknod(rutaC.constData(), S_IFCHR | 0666, makedev(1, 5)), 0);
        break;
    case Clase::Montaje: {
        // A copy of the file bound at its name, as a mount the user did not see.
        const QString copia = d.dir.filePath(QStringLiteral("montado"));
        QVERIFY(QFile::copy(ruta, copia));
        QCOMPARE(::mount(QFile::encodeName(copia).constData(), rutaC.constData(), nullptr,
                     MS_BIND, nullptr),
            0);
        montado = copia;
        break;
    }
    case Clase::CarpetaConCandado:
        // Everybody adds files to the folder, and only each file's owner
        // may replace it; this one everybody may write.
        QCOMPARE(::chmod(carpetaC.constData(), 01777), 0);
        QCOMPARE(::chown(rutaC.constData(), UsuarioAjeno::OtroDueno, UsuarioAjeno::OtroDueno), 0);
        QCOMPARE(::chmod(rutaC.constData(), 0666), 0);
        comoOtro = UsuarioAjeno::Uid;
        break;
    case Clase::Nombre240:
    case Clase::Nombre255:
        break;
    case Clase::EnlaceDuro:
        otroNombre = d.dir.filePath(QStringLiteral("otro-nombre"));
        QCOMPARE(::link(rutaC.constData(), QFile::encodeName(otroNombre).constData()), 0);
        break;
    }
    struct stat antes {};
    QCOMPARE(::lstat(QFile::encodeName(real).constData(), &antes), 0);
    const QByteArray bytesAntes = prueba::BytesDe(real);
    const QStringList archivos = prueba::ArchivosEn(carpeta);
    const QStringList archivosReales = prueba::ArchivosEn(QFileInfo(real).absolutePath());

    // The program's work folder is the user's own, as it is for whoever runs it.
    const QByteArray trabajo = QFile::encodeName(ClsInfoSistema::CarpetaTemporalPrivada());
    const auto devuelve = qScopeGuard([&] {
        if (comoOtro)
            ::chown(trabajo.constData(), 0, 0);
    });
    std::optional<UsuarioAjeno> otro;
    if (comoOtro) {
        QCOMPARE(::chown(trabajo.constData(), UsuarioAjeno::Uid, UsuarioAjeno::Uid), 0);
        otro.emplace(carpeta, *comoOtro);
        QVERIFY(otro->Activo());
    }
    const Escrito segundo = e.escribe(carpeta, ruta, 1);
    otro.reset();
    const QString todo = prueba::LoDicho(segundo.dicho, avisos);
    const QString dicha = c.clase == Clase::CadenaDeEnlaces && e.sinEnlaces
        ? QStringLiteral("hay un enlace")
        : QString::fromUtf8(c.dicha);
    for (const char *ingles : { "denied", "directory", "busy", "pipe", "device", "such file" })
        QVERIFY2(!todo.contains(QLatin1String(ingles), Qt::CaseInsensitive), qPrintable(todo));
    for (const QString &enlace : std::as_const(enlaces)) {
        const QStringList partes = enlace.split(QLatin1Char('>'));
        char destino[4096];
        const ssize_t n = ::readlink(
            QFile::encodeName(QDir(carpeta).filePath(partes.at(0))).constData(), destino,
            sizeof destino);
        QCOMPARE(n < 0 ? QString() : QFile::decodeName(QByteArray(destino, n)), partes.at(1));
    }
    QCOMPARE(prueba::ArchivosEn(carpeta), archivos);
    QCOMPARE(prueba::ArchivosEn(QFileInfo(real).absolutePath()), archivosReales);
    struct stat despues {};
    QCOMPARE(::lstat(QFile::encodeName(real).constData(), &despues), 0);
    QCOMPARE(despues.st_uid, antes.st_uid);
    QCOMPARE(despues.st_gid, antes.st_gid);
    QCOMPARE(despues.st_mode & S_IFMT, antes.st_mode & S_IFMT);

    if (!dicha.isEmpty()) {
        QVERIFY(!segundo.hecho);
        QVERIFY2(todo.contains(QDir::toNativeSeparators(ruta)), qPrintable(todo));
        QVERIFY2(todo.contains(dicha), qPrintable(todo));
        QVERIFY2(avisos.mostrados.size() <= 1, qPrintable(todo));
        QCOMPARE(prueba::BytesDe(real), bytesAntes);
        // The same write, once the cause is gone.
        if (!montado.isEmpty()) {
            QCOMPARE(::umount2(rutaC.constData(), 0), 0);
            montado.clear();
        } else {
            QVERIFY(QFile::remove(ruta));
        }
        const Escrito tercero = e.escribe(carpeta, ruta, 1);
        QVERIFY2(tercero.hecho, qPrintable(tercero.dicho));
        return;
    }
    QVERIFY2(segundo.hecho && avisos.mostrados.isEmpty(), qPrintable(todo));
    QVERIFY(prueba::BytesDe(real) != bytesAntes);
    // Its other name is still the same file, with the new bytes.
    if (!otroNombre.isEmpty()) {
        struct stat otro {};
        QCOMPARE(::stat(QFile::encodeName(otroNombre).constData(), &otro), 0);
        QCOMPARE(otro.st_ino, despues.st_ino);
        QCOMPARE(prueba::BytesDe(otroNombre), prueba::BytesDe(real));
    }
    // A writer that gives its files a mode of its own gives it where it
    // replaces the file; written in place, the file keeps its own.
    const mode_t modo = e.modo != 0 && !comoOtro ? e.modo : antes.st_mode & 07777;
    QCOMPARE(despues.st_mode & 07777, modo);
    if (c.clase == Clase::AjenoComoRoot) {
        // Its owner still reads it.
        UsuarioAjeno suDueno(QFileInfo(real).absolutePath());
        QFile f(real);
        QVERIFY(f.open(QIODevice::ReadOnly));
    }
}

namespace {

// A reader that opens a file by itself (not through a library that reads
// it): what it tells (or gives) when the file at `ruta` cannot be read.
struct Lector
{
    const char *nombre;
    const char *archivo;
    std::function<QString(const QString &ruta)> lee;
    // What it tells of any file it cannot read; none: the cause itself.
    const char *dicho;
};

QList<Lector> todosLosLectores()
{
    return {
        // The ticket goes on, and says no printer was found.
        { "archivo de comanderas", "Comanderas.cfg",
            [](const QString &ruta) {
                ModGlobal::CarpetaPrograma = QFileInfo(ruta).absolutePath() + QLatin1Char('/');
                bool hallada = false;
                ModGlobal::BuscaComandera(hallada, QString());
                if (hallada)
                    return QStringLiteral("hallada");
                prueba::AvisosGuionados avisos;
                ModImprimeEnComandera::ImprimeEnComandera(QStringLiteral("PE"),
                    QStringLiteral("1"), QStringLiteral("Comandera : Barra"), false, false);
                return avisos.mostrados.isEmpty() ? QString() : avisos.mostrados.first().texto;
            },
            "No se ha configurado una comandera en este equipo" },
        // The lookup of stock articles, which looks for two tables' records.
        { "catálogo de consultas", "consultas.jxw",
            [](const QString &ruta) {
                mainwindow::ContextoConsultaLike ctx;
                ctx.rutaCatalogo = ruta;
                return QStringLiteral("columnas ")
                    + mainwindow::ObtieneColumnas(QStringLiteral("STK_MA_ARTICULOS"), ctx).columnas;
            },
            "columnas *" },
        { "reporte guardado con sus datos", "reporte.rpt",
            [](const QString &ruta) {
                reportes::PaginasReporte p;
                QString error;
                return reportes::LeeReporteConDatos(ruta, p, &error) ? QStringLiteral("leído")
                                                                     : error;
            },
            nullptr },
        { "página del pie del correo", "PiePag.htm",
            [](const QString &ruta) {
                return QStringLiteral("%1 imágenes").arg(correo::ImagenesDePagina(ruta).size());
            },
            "0 imágenes" },
        // The mail window's preview of the same page shows why in its place.
        { "página del pie en la ventana de correo", "PiePag.htm",
            [](const QString &ruta) {
                correo::FrmEnviar v;
                v.Formulario().MostrarAntes = true;
                v.Formulario().ArchivoWeb = ruta;
                v.Carga();
                const auto *pagina = v.findChild<QTextBrowser *>(QStringLiteral("WebBrowser1"));
                return pagina ? pagina->toPlainText() : QStringLiteral("sin navegador");
            },
            nullptr },
        { "suma de un archivo", "copia.zip",
            [](const QString &ruta) {
                int error = 0;
                return Firma::Sha256Archivo(ruta, &error).isEmpty()
                    ? sistema::CausaDeLectura(error)
                    : QStringLiteral("sumado");
            },
            nullptr },
    };
}

} // namespace

void TstFallasArchivos::lectores_data()
{
    QTest::addColumn<int>("lector");
    QTest::addColumn<bool>("tuberia"); // else a device that reads without end
    const QList<Lector> todos = todosLosLectores();
    for (int i = 0; i < todos.size(); ++i) {
        QTest::addRow("%s, tubería", todos.at(i).nombre) << i << true;
        QTest::addRow("%s, dispositivo", todos.at(i).nombre) << i << false;
    }
}

// Each reader meets a pipe or a device at its file's name: it neither waits
// for a writer nor reads without end, and tells what it tells of a file it
// cannot read, or the cause itself, in Spanish.
void TstFallasArchivos::lectores()
{
    QFETCH(int, lector);
    QFETCH(bool, tuberia);
    const Lector l = todosLosLectores().at(lector);
    if (!tuberia && ::geteuid() != 0)
        QSKIP("a device is made only as root");
    QTemporaryDir dir;
    const QString ruta = dir.filePath(QLatin1String(l.archivo));
    std::optional<prueba::TuberiaVigilada> vigilada;
    if (tuberia) {
        vigilada.emplace(ruta);
        QVERIFY(vigilada->Hecha());
    } else {
        // One that reads as /dev/zero: without end.
        QCOMPARE(::mknod(QFile::encodeName(ruta).constData(), S_IFCHR | 0666, makedev(1, 5)), 0);
    }
    const QString dicho = l.lee(ruta);
    if (vigilada)
        QVERIFY2(!vigilada->Espero(), "se quedó esperando a quien escriba en la tubería");
    const QString esperado = l.dicho ? QString::fromUtf8(l.dicho)
        : tuberia                    ? QStringLiteral("en su lugar hay una tubería (FIFO)")
                                     : QStringLiteral("en su lugar hay un dispositivo");
    QVERIFY2(dicho.contains(esperado), qPrintable(dicho));
    for (const char *ingles : { "pipe", "device", "such file", "error" })
        QVERIFY2(!dicho.contains(QLatin1String(ingles), Qt::CaseInsensitive), qPrintable(dicho));
}

// An archive whose source cannot be read (a folder in its place) is not
// made, the cause said in Spanish, and the archive there stays as it was.
void TstFallasArchivos::fuenteQueNoSeLee()
{
    QTemporaryDir dir;
    const QString zip = dir.filePath(QStringLiteral("copia.zip"));
    const QString fuente = dir.filePath(QStringLiteral("datos.txt"));
    QFile f(fuente);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("datos");
    f.close();
    QString motivo;
    QVERIFY2(Archivador::CreaZip(zip, { { fuente, QStringLiteral("datos.txt") } }, &motivo),
        qPrintable(motivo));
    const QByteArray antes = prueba::BytesDe(zip);
    QVERIFY(QFile::remove(fuente));
    QVERIFY(QDir().mkdir(fuente));
    QVERIFY(!Archivador::CreaZip(zip, { { fuente, QStringLiteral("datos.txt") } }, &motivo));
    QVERIFY2(motivo.contains(fuente) && motivo.contains(QStringLiteral("en su lugar hay una carpeta"))
            && !motivo.contains(QLatin1String("directory"), Qt::CaseInsensitive),
        qPrintable(motivo));
    QCOMPARE(prueba::BytesDe(zip), antes);
}

// The database's copy on a full disk (written by the database library) says
// so in Spanish, never in the library's English words.
void TstFallasArchivos::copiaDeLaBaseEnDiscoLleno()
{
    prueba::BaseDePrueba b(QStringLiteral("sqlite"));
    REQUIERE_BASE(b);
    db::ClsBaseDatos &s = b.sesion();
    QVERIFY(s.Ejecutar(QStringLiteral("CREATE TABLE relleno (texto TEXT)")));
    for (int i = 0; i < 20; ++i)
        QVERIFY(s.Ejecutar(QStringLiteral("INSERT INTO relleno VALUES (?)"),
            { QString(2000, QLatin1Char('a' + i)) }));
    QTemporaryDir dir;
    const QString carpeta = dir.filePath(QStringLiteral("copias"));
    QVERIFY(QDir().mkpath(carpeta));
    prueba::DiscoQueFalla disco(carpeta, FallaDeDisco::DiscoLleno);
    if (!disco.Activa())
        QSKIP(qPrintable(disco.Motivo()));
    const db::ResultadoCopia r
        = db::CopiaBaseDatos(s, QDir(carpeta).filePath(QStringLiteral("copia.db")));
    QVERIFY(!r.ok);
    QVERIFY2(r.motivo.contains(QStringLiteral("el disco está lleno"))
            && !r.motivo.contains(QLatin1String("full"), Qt::CaseInsensitive),
        qPrintable(r.motivo));
}

QTEST_MAIN(TstFallasArchivos)
#include "tst_fallasarchivos.moc"
