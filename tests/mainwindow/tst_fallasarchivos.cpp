// The program's file writers walked on a full disk and in a folder that
// takes no file: each writes a file once, then again while the folder fails.
// The second write is told (in a box or in what the writer hands its
// caller, naming the file), the file the first one wrote stays whole, no
// new file is left beside it, and once the folder takes files again the
// same write is made.

#include "calendar/storage/FrmEtiquetas.h"
#include "calendar/storage/OpcionesCalendario.h"
#include "notes/DetalleMemo.h"
#include "platform/archivo/Archivador.h"
#include "platform/calendar/CalendarMemoryProvider.h"
#include "platform/calendar/CalendarResources.h"
#include "platform/core/ClsArchivoIni.h"
#include "platform/reports/ClsReportes.h"
#include "platform/widgets/CatalogoConsultas.h"
#include "printing/ExportarListas.h"
#include "printing/ModExportarExcel.h"
#include "printing/reportes/SalidaReporte.h"
#include "session/Ayudantes.h"
#include "session/ModGlobal.h"
#include "support/AvisosGuionados.h"
#include "support/DiscoQueFalla.h"
#include "tasks/editor/ExportarCorreo.h"
#include "workorders/lifecycle/clsVerHistorialEstados.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>
#include <optional>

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
            } },
        { "opciones del calendario", "Tarvisol/OpcionesCalendario.conf",
            [](const QString &, const QString &, int n) {
                QList<calendar::CalendarLabel> etiquetas;
                for (int i = 0; i <= n * 5; ++i)
                    etiquetas.append(
                        { 40 + i, QStringLiteral("Etiqueta %1").arg(i), QColor(Qt::red) });
                return Escrito { calendar::GrabaEtiquetas(etiquetas), {} };
            } },
        { "calendario en un archivo", "agenda.xml",
            [](const QString &carpeta, const QString &ruta, int n) {
                calendar::CalendarMemoryProvider p(
                    QStringLiteral("Provider=XML;Data Source='%1';").arg(ruta), carpeta);
                if (!p.Open() && !p.Create())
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
            } },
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
            } },
        { "copia de un archivo", "copia.txt",
            [](const QString &carpeta, const QString &ruta, int n) {
                Escrito e;
                e.hecho = ModGlobal::CopiaArchivo(fuenteFuera(carpeta, n), ruta, &e.dicho);
                return e;
            } },
    };
}

QByteArray bytes(const QString &ruta)
{
    QFile f(ruta);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<ninguno>");
}

} // namespace

class TstFallasArchivos : public QObject
{
    Q_OBJECT

private slots:
    void escritura_data();
    void escritura();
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
    QTemporaryDir dir;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir.filePath("config"));
    const auto vuelve = qScopeGuard([] {
        QSettings::setPath(
            QSettings::NativeFormat, QSettings::UserScope, qEnvironmentVariable("XDG_CONFIG_HOME"));
        ClsArchivoIni::setCarpeta(QString());
    });
    const QString base = dir.filePath(QStringLiteral("config"));
    const QString ruta = QDir(base).filePath(QLatin1String(e.archivo));
    const QString carpeta = QFileInfo(ruta).absolutePath();
    QVERIFY(QDir().mkpath(carpeta));

    prueba::AvisosGuionados avisos;
    const Escrito primero = e.escribe(carpeta, ruta, 0);
    QVERIFY2(primero.hecho && avisos.mostrados.isEmpty(), qPrintable(primero.dicho));
    const QByteArray antes = bytes(ruta);
    const QStringList archivos = prueba::ArchivosEn(carpeta);

    std::optional<prueba::DiscoQueFalla> disco;
    disco.emplace(carpeta, falla);
    if (!disco->Activa())
        QSKIP(qPrintable(disco->Motivo()));
    const Escrito segundo = e.escribe(carpeta, ruta, 1);
    QVERIFY(!segundo.hecho);
    QStringList dicho { segundo.dicho };
    for (const auto &m : std::as_const(avisos.mostrados))
        dicho << m.texto;
    const QString todo = dicho.join(QLatin1Char('\n'));
    QVERIFY2(todo.contains(QDir::toNativeSeparators(ruta)), qPrintable(todo));
    QVERIFY2(todo.contains(QRegularExpression(QStringLiteral("disco está lleno|quedó incompleto|"
                                                             "solo lectura|no tiene permiso"))),
        qPrintable(todo));
    QVERIFY2(avisos.mostrados.size() <= 1, qPrintable(todo));
    QCOMPARE(bytes(ruta), antes);
    QCOMPARE(prueba::ArchivosEn(carpeta), archivos);

    // The same write, once the folder takes files again.
    disco.reset();
    const Escrito tercero = e.escribe(carpeta, ruta, 1);
    QVERIFY2(tercero.hecho, qPrintable(tercero.dicho));
    QVERIFY(bytes(ruta) != antes);
}

QTEST_MAIN(TstFallasArchivos)
#include "tst_fallasarchivos.moc"
