#include "mainwindow/frmMain.h"
#include "platform/core/ClsArchivoIni.h"
#include "platform/core/ClsUtilidades.h"
#include "platform/database/ClsBaseDatos.h"
#include "session/FormatoRegional.h"
#include "session/ModGlobal.h"
#include "shared/FrmMenus.h"
#include "support/AbridorDePrueba.h"
#include "support/AvisosGuionados.h"
#include "support/ProgramaPorDefecto.h"
#include "support/BaseDePrueba.h"

#include <QAction>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTextBrowser>
#include <QToolBar>
#include <QTreeWidget>
#include <QHeaderView>
#include <QtTest>

using tarvisol::db::ClsBaseDatos;

namespace {

// Adds the tables and columns the seed rows need to what the session's start left, then inserts
// the rows. A failed QVERIFY returns from this function only, so the caller must ask whether the
// test has failed before going on.
void creaMaestros(ClsBaseDatos &s, const QString &usuario)
{
    // Existing tables are left as they are. A QVERIFY2 that fails here leaves just the lambda,
    // with the DDL as its message; creaMaestros itself runs on.
    auto tabla = [&](const char *nombre, const char *ddl) {
        if (!s.ExisteTabla(QLatin1String(nombre)))
            QVERIFY2(s.Ejecutar(s.AdaptarDDL(QLatin1String(ddl))), ddl);
    };
    tabla("V_TA_TECNICOS",
        "CREATE TABLE V_TA_TECNICOS (IDTECNICO {TEXTO(4)}, NOMBRE {TEXTO(50)}, "
        "USUARIOASOCIADO {TEXTO(50)}, OCULTARCLIENTE {BIT})");
    // Made with the name column alone; the loop below adds the others, so a new table and one that
    // was already there both end with the columns the INSERT uses.
    tabla("TA_USUARIOS", "CREATE TABLE TA_USUARIOS (NOMBRE {TEXTO(50)})");
    tabla("V_TA_CAJAS", "CREATE TABLE V_TA_CAJAS (IDCAJAS {TEXTO(4)}, DESCRIPCION {TEXTO(50)})");
    for (const auto &[columna, tipo] : { std::pair { "MUESTRAIMPORTEOT", "{BIT}" },
             std::pair { "SISTEMA", "{TEXTO(20)}" }, std::pair { "ESGRUPO", "{BIT}" },
             std::pair { "PASSWORD", "{TEXTO(100)}" }, std::pair { "IDCAJA", "{TEXTO(4)}" } })
        if (!s.ExisteCampo("TA_USUARIOS", columna))
            QVERIFY(s.AgregaColumna("TA_USUARIOS", columna, tipo));
    QVERIFY(s.Ejecutar("INSERT INTO TA_USUARIOS (NOMBRE, MUESTRAIMPORTEOT, SISTEMA, ESGRUPO, "
                       "PASSWORD, IDCAJA) VALUES (?, 1, 'RO286DA', 0, ?, '1')",
        { usuario, tarvisol::ClsUtilidades::EncriptaTexto("secreta") }));
    QVERIFY(s.Ejecutar("INSERT INTO V_TA_VENDEDORES (IDVENDEDOR, NOMBRE) VALUES ('   1', 'Rosa')"));
    // Each row holds number, comments, customer name and FINALIZADA. The names carry angle
    // brackets, an ampersand, quotes and an ñ, which the exported page has to escape.
    const char *solicitudes[][4] = {
        { "000100000007X", "Cambio de filtros", "Talleres <Sur> & Hijos", "0" },
        { "000100000008X", "Revision anual", "Peña \"Norte\"", "0" },
        { "000100000009X", "Instalacion", "Frio SA", "1" },
    };
    for (const auto &n : solicitudes) {
        // NUMERO is cut from the key: mid(4, 8) of 000100000007X gives 00000007, what lies between
        // the branch 0001 and the letter X. Bound values let the quotes in a name pass without
        // escaping.
        QVERIFY(s.Ejecutar("INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, IDCOMPLEMENTO, SUCURSAL, "
                           "NUMERO, LETRA, FECHA, FECHAESTINICIO, FECHAESTFIN, CUENTA, "
                           "COMENTARIOS, NOMBRE, IDVENDEDOR, MATRICULA, ANULADA, FINALIZADA) "
                           "VALUES ('NP', ?, 0, '0001', ?, 'X', ?, ?, ?, 'C0001', ?, ?, '   1', "
                           "'AB 123', 0, ?)",
            { QString::fromUtf8(n[0]), QString::fromUtf8(n[0]).mid(4, 8),
                QDateTime(QDate(2026, 3, 7), QTime()), QDateTime(QDate(2026, 3, 10), QTime(9, 0)),
                QDateTime(QDate(2026, 3, 12), QTime()), QString::fromUtf8(n[1]),
                QString::fromUtf8(n[2]), QString::fromUtf8(n[3]).toInt() }));
        QVERIFY(s.Ejecutar("INSERT INTO V_MV_CPTETAREAS (TC, IDCOMPROBANTE, IDCOMPLEMENTO, "
                           "IDTAREA, DESCRIPCION, NOOFICIAL) VALUES ('NP', ?, 0, '   1', "
                           "'Tarea', 0)",
            { QString::fromUtf8(n[0]) }));
    }
}

// Finds a toolbar action by its object name and gives null if none matches. The window must have a
// toolbar of the name asked for.
QAction *accion(QWidget &w, const char *barra, const char *clave)
{
    for (QAction *a : w.findChild<QToolBar *>(barra)->actions())
        if (a->objectName() == clave)
            return a;
    return nullptr;
}

} // namespace

// The work-request tab of the main window: its list, the generation from the
// button and the export of the page, on a database of each engine.
using prueba::Abridor;

using tarvisol::FrmMenus;

class TstSolicitudesVentana : public QObject
{
    Q_OBJECT

private slots:
    // Sends the standard paths to Qt's test locations, so a run does not touch the user's own
    // settings and data.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void init();
    void cleanup() { ModGlobal::ReiniciaProceso(); }
    void pestanaDeSolicitudes_data() { prueba::motores_data(); }
    void pestanaDeSolicitudes();

private:
    QTemporaryDir m_datos;
};

// Runs before every data row. The temporary folder lives as long as the test object, so the ini
// file is removed here; otherwise settings saved under one engine would carry over to the next.
void TstSolicitudesVentana::init()
{
    ModGlobal::ReiniciaProceso();
    ModGlobal::ReiniciaRegional();
    ClsBaseDatos::setCarpetaDatos(m_datos.path());
    tarvisol::ClsArchivoIni::setCarpeta(m_datos.path());
    QFile::remove(tarvisol::ClsArchivoIni::RutaDe(QLatin1String(ModGlobal::ArchivoIniPrograma)));
}

void TstSolicitudesVentana::pestanaDeSolicitudes()
{
    QFETCH(QString, motor);
    prueba::BaseDePrueba b(motor);
    REQUIERE_BASE(b);
    QString conexion;
    QVERIFY(ModGlobal::IniciaSesion(false, b.parametroTexto(), conexion, 3));
    ClsBaseDatos &s = ModGlobal::BaseDatos();
    creaMaestros(s, ModGlobal::UsuarioSesion);
    // Without this check a failed seed would let the scenario go on with part of its data and fail
    // later for a misleading reason.
    if (QTest::currentTestFailed())
        return;
    QTemporaryDir programas;
    // The closing slash is added because QTemporaryDir::path() gives none.
    ModGlobal::CarpetaPrograma = programas.path() + '/';
    prueba::AvisosGuionados avisos;
    prueba::ProgramaPorDefecto escritorio(prueba::ProgramaPorDefecto::Exportaciones());
    Abridor abridor;
    // File addresses opened through QDesktopServices now reach the abre slot, so no browser starts
    // and the test can see what was opened.
    QDesktopServices::setUrlHandler("file", &abridor, "abre");

    frmMain w;
    w.resize(1200, 700);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    auto *total = w.findChild<QLabel *>("LblTotal");
    const QString totalAntes = total->text();
    w.SSTabInforme()->setCurrentIndex(frmMain::TabSolicitudes);
    QCOMPARE(total->text(), totalAntes); // the work orders' total is theirs
    auto *lista = w.findChild<QTreeWidget *>("LvwNP");
    QCOMPARE(lista->topLevelItemCount(), 2); // the pending ones
    // The number and the complement are joined by a blank, and request 7 comes ahead of 8.
    QCOMPARE(lista->topLevelItem(0)->text(0), QStringLiteral("000100000007X 0"));

    // The pictures go to a folder fixed at build time, not to a temporary one, so they outlast the
    // run; the engine's name keeps the rows from overwriting each other.
    const QString dir = QStringLiteral(TARVISOL_CAPTURAS);
    QDir().mkpath(dir);
    QVERIFY(w.grab().save(dir + "/solicitudes-" + motor + ".png"));

    // The pop-up opens when the right button is released over a request.
    int menus = 0;
    // Stands in for showing the menu and only counts the calls. It refers to a local, so it is
    // taken out again right after the check.
    FrmMenus::EstableceFuncionEmergente([&](QMenu *, const QPoint &) { ++menus; });
    lista->setCurrentItem(lista->topLevelItem(0));
    // visualItemRect gives viewport coordinates, which is why the mouse events go to the viewport
    // and not to the tree.
    const QPoint sobre = lista->visualItemRect(lista->topLevelItem(0)).center();
    QTest::mousePress(lista->viewport(), Qt::RightButton, {}, sobre);
    QCOMPARE(menus, 0);
    QTest::mouseRelease(lista->viewport(), Qt::RightButton, {}, sobre);
    QCOMPARE(menus, 1);
    FrmMenus::EstableceFuncionEmergente({});

    // The button makes the order of the selected request.
    lista->setCurrentItem(lista->topLevelItem(0));
    w.findChild<QPushButton *>("CmdProcesar")->click();
    QCOMPARE(avisos.mostrados.size(), 1);
    QVERIFY(avisos.mostrados.first().texto.startsWith("OT Generada correctamente."));
    // The seeded requests are all NP, so an OT found here is the order just made, and its origin
    // is the number of the request selected.
    QCOMPARE(s.BuscaValor("V_MV_CPTE", "OT", "COMPROBANTEORIGEN", "TC"),
        QStringLiteral("000100000007X"));
    // Until it is refreshed the list shows what it showed.
    QCOMPARE(lista->topLevelItemCount(), 2);
    w.findChild<QPushButton *>("cmdRefreshNP")->click();
    // Request 7 has its order now and is no longer listed as pending; 8 remains.
    QCOMPARE(lista->topLevelItemCount(), 1);

    // "Restaurar Columnas" gives every column one width, in its place,
    // without reading the list again.
    lista->setColumnWidth(2, 30);
    lista->header()->moveSection(1, 4);
    w.findChild<QPushButton *>("cmdRestaurarNP")->click();
    for (int c = 1; c < lista->columnCount(); ++c)
        QCOMPARE(lista->columnWidth(c), lista->columnWidth(0));
    // Equal widths alone would also hold if every column had shrunk to the 30 set above.
    QVERIFY(lista->columnWidth(0) > 30);
    QCOMPARE(lista->header()->visualIndex(1), 4);
    QCOMPARE(lista->topLevelItemCount(), 1);

    // The page of the list, under the name given and the option's title.
    w.findChild<QRadioButton *>("OptOrdenesNP_3")->click();
    // The option reloads the list at once: 7 with its order made, 8 still pending and 9 finished.
    QCOMPARE(lista->topLevelItemCount(), 3);
    // Takes the place of the file name prompt. The name has no extension; the export adds ".htm".
    w.PideArchivoExportacion = [&](const QString &) { return m_datos.filePath("solicitudes"); };
    accion(w, "Toolbar2", "HTM")->trigger();
    const QString pagina = m_datos.filePath("solicitudes.htm");
    QCOMPARE(abridor.abiertos, QList<QUrl>({ QUrl::fromLocalFile(pagina) }));
    QFile f(pagina);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QString html = QString::fromLatin1(f.readAll());
    QVERIFY(html.contains("<h1 style=\"text-align: center\">Notas de Pedido(Todas)</h1>"));
    QVERIFY(html.contains("<title>Notas de Pedido(Todas)</title>"));
    QVERIFY(html.contains("Talleres &lt;Sur&gt; &amp; Hijos"));
    // The ñ is written as a numeric entity, 241 being its Unicode code, so it reads the same
    // whatever encoding the page is opened with.
    QVERIFY(html.contains("Pe&#241;a &quot;Norte&quot;"));
    // A page that cannot be written is told, and nothing is opened.
    const int antes = avisos.mostrados.size();
    // The folder no-existe is never made, so the write must fail.
    w.PideArchivoExportacion
        = [&](const QString &) { return m_datos.filePath("no-existe/solicitudes"); };
    accion(w, "Toolbar2", "HTM")->trigger();
    QCOMPARE(avisos.mostrados.size(), antes + 1);
    QVERIFY(avisos.mostrados.last().texto.startsWith("No se pudo grabar el archivo"));
    QVERIFY(avisos.mostrados.last().botones & tarvisol::vb::vbCritical);
    // Still the one address from the first export.
    QCOMPARE(abridor.abiertos.size(), 1);
    // The handler is a local object, so it is unregistered before it goes out of scope.
    QDesktopServices::unsetUrlHandler("file");

    // A picture of the page as a browser shows it.
    QTextBrowser vista;
    vista.setHtml(html);
    vista.resize(1100, 300);
    vista.show();
    QVERIFY(QTest::qWaitForWindowExposed(&vista));
    QVERIFY(vista.grab().save(dir + "/pagina-solicitudes-" + motor + ".png"));
    w.close();
}

QTEST_MAIN(TstSolicitudesVentana)
#include "tst_solicitudesventana.moc"
