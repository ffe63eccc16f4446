#include "monitor/FrmInfo2.h"
#include "monitor/FrmLiqMn.h"
#include "monitor/FrmLiqMnAbout.h"
#include "monitor/Notificacion.h"
#include "monitor/Opciones.h"
#include "monitor/TmrLqdcn.h"
#include "platform/core/ClsArchivoIni.h"
#include "platform/database/ClsBaseDatos.h"
#include "session/Configuracion.h"
#include "session/ModGlobal.h"
#include "session/esquema/EsquemaBase.h"
#include "support/AvisosGuionados.h"
#include "support/BaseDePrueba.h"
#include "support/DuenoDetenido.h"
#include "support/FallaDeSentencia.h"
#include "support/LogDePrueba.h"
#include "support/VentanaModal.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QSystemTrayIcon>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <memory>
#include <optional>

#include <unistd.h>

using namespace tarvisol;
using tarvisol::db::ClsBaseDatos;

// The monitor's windows and options: toast placement, the information
// window, and where the options are kept.
class TstMonitorVentanas : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void ubicacionToast_data();
    void ubicacionToast();
    void entradaInicio();
    void opciones_data() { prueba::motores_data(); }
    void opciones();
    void informacion_data() { prueba::motores_data(); }
    void informacion();
    void informacionCadaVez_data() { prueba::motores_data(); }
    void informacionCadaVez();
    void cierreOpciones_data();
    void cierreOpciones();
    void sincroIlegible_data();
    void sincroIlegible();
    void inicioIlegible_data();
    void inicioIlegible();
    void toastDejaEtiquetas();
    void toastSeDesliza();
    void baseDelPlanificador_data() { prueba::motores_data(); }
    void baseDelPlanificador();
    void monitorSinBase();
    void desatendido_data();
    void desatendido();
    void menuDuranteChequeo_data() { prueba::motores_data(); }
    void menuDuranteChequeo();
    void apagarSinBandeja_data();
    void apagarSinBandeja();

private:
    bool abre(prueba::BaseDePrueba &b);
    // The monitor's program in `programa`, made the program's folder.
    static bool monitorEn(const QTemporaryDir &programa);
    QTemporaryDir m_dir;
    std::unique_ptr<QTemporaryDir> m_propia; // INI and autostart of each test
    std::unique_ptr<ClsBaseDatos> m_limpieza;
    QString m_estadistica;
};

void TstMonitorVentanas::init()
{
    static int contador = 0;
    ModGlobal::ReiniciaProceso();
    TmrLqdcn::Estado() = TmrLqdcn::EstadoMonitor();
    ClsBaseDatos::setCarpetaDatos(m_dir.path());
    m_propia = std::make_unique<QTemporaryDir>();
    ClsArchivoIni::setCarpeta(m_propia->path());
    qputenv("XDG_CONFIG_HOME", m_propia->filePath("config").toUtf8());
    m_estadistica = QStringLiteral("tst_mon_%1_%2").arg(QCoreApplication::applicationPid()).arg(++contador);
    qputenv("TARVISOL_BASE_ESTADISTICA", m_estadistica.toUtf8());
}

void TstMonitorVentanas::cleanup()
{
    ModGlobal::ReiniciaProceso();
    if (m_limpieza && m_limpieza->Conectado())
        m_limpieza->Ejecutar(
            QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(m_estadistica));
    m_limpieza.reset();
    qunsetenv("TARVISOL_BASE_ESTADISTICA");
}

bool TstMonitorVentanas::abre(prueba::BaseDePrueba &b)
{
    if (b.motor == QLatin1String("postgresql") && !m_limpieza)
        m_limpieza = b.otraConexion();
    prueba::AvisosGuionados avisos;
    QString conexion;
    return ModGlobal::IniciaSesion(false, b.parametroTexto(), conexion, 3);
}

bool TstMonitorVentanas::monitorEn(const QTemporaryDir &programa)
{
    ModGlobal::CarpetaPrograma = programa.path() + QLatin1Char('/');
    return QFile(programa.filePath(QLatin1String(MonitorOpciones::NombrePrograma)))
        .open(QIODevice::WriteOnly);
}

// The toast sits in the corner beside the panel, whichever side it takes.
void TstMonitorVentanas::ubicacionToast_data()
{
    QTest::addColumn<QRect>("disponible");
    QTest::addColumn<int>("panel");
    QTest::addColumn<QPoint>("esquina");
    const QSize toast(272, 101);
    QTest::newRow("panel abajo de 40 px") << QRect(0, 0, 1920, 1040) << 1
                                          << QPoint(1920 - 272, 1040 - 101);
    QTest::newRow("panel a la derecha") << QRect(0, 0, 1860, 1080) << 2
                                        << QPoint(1860 - 272, 1080 - 101);
    QTest::newRow("panel a la izquierda de 500 px") << QRect(500, 0, 1420, 1080) << 3
                                                    << QPoint(500, 1080 - 101);
    QTest::newRow("panel arriba") << QRect(0, 30, 1920, 1050) << 4 << QPoint(1920 - 272, 30);
    QTest::newRow("sin panel") << QRect(0, 0, 1920, 1080) << 0
                               << QPoint(1920 - 272, 1080 - 101);
}

void TstMonitorVentanas::ubicacionToast()
{
    QFETCH(QRect, disponible);
    QFETCH(int, panel);
    QFETCH(QPoint, esquina);
    const QRect pantalla(0, 0, 1920, 1080);
    QCOMPARE(int(ModNotificacion::Panel(pantalla, disponible)), panel);
    QCOMPARE(ModNotificacion::UbicarNotificacion(pantalla, disponible, QSize(272, 101)), esquina);
}

// The autostart entry quotes the path, keeps the session but never its
// password, and stays (hidden) when the option is off.
void TstMonitorVentanas::entradaInicio()
{
    const QString e = MonitorOpciones::EntradaInicio(QStringLiteral("/opt/mi programa/tarvisol-monitor"),
        QStringLiteral("@Server=db1;@Password=secreta;@DbName=ERP 100%"), true);
    QVERIFY(e.contains(QStringLiteral("Exec=\"/opt/mi programa/tarvisol-monitor\" \"@Server=db1;@DbName=ERP 100%%\"\n")));
    QVERIFY(!e.contains(QStringLiteral("secreta")));
    QVERIFY(!e.contains(QStringLiteral("Hidden=true")));
    QVERIFY(MonitorOpciones::EntradaInicio(QStringLiteral("/x"), QString(), false)
                .contains(QStringLiteral("Hidden=true")));
    QCOMPARE(MonitorOpciones::ArgumentoExec(QStringLiteral("a\"b$c")), QStringLiteral("\"a\\\"b\\$c\""));
}

// First opening: start-up off, update on, synchronisation off; what the
// user stores reads back, and a missing executable stores only the
// synchronisation.
void TstMonitorVentanas::opciones()
{
    QFETCH(QString, motor);
    prueba::BaseDePrueba b(motor);
    REQUIERE_BASE(b);
    QVERIFY(abre(b));
    QTemporaryDir programa;
    ModGlobal::CarpetaPrograma = programa.path() + QLatin1Char('/');
    MonitorOpciones::Opciones o = MonitorOpciones::Lee();
    QVERIFY(!o.Inicio);
    QVERIFY(o.Update);
    QVERIFY(!o.Sincro);

    o = { true, false, true };
    QString error;
    QVERIFY(!MonitorOpciones::Graba(o, &error));
    QVERIFY(error.startsWith(QStringLiteral("Error en la integridad")));
    QVERIFY(!QFile::exists(MonitorOpciones::RutaInicio()));
    QVERIFY(MonitorOpciones::Lee().Sincro);

    QFile exe(programa.filePath(QLatin1String(MonitorOpciones::NombrePrograma)));
    QVERIFY(exe.open(QIODevice::WriteOnly));
    exe.close();
    QVERIFY2(MonitorOpciones::Graba(o, &error), qPrintable(error));
    QCOMPARE(MonitorOpciones::RutaInicio(), m_propia->filePath("config/autostart/tarvisol-monitor.desktop"));
    o = MonitorOpciones::Lee();
    QVERIFY(o.Inicio);
    QVERIFY(!o.Update);
    QCOMPARE(ModGlobal::CfgJX(QStringLiteral("UTILIZA_SINCRO_AUTO_") + ModGlobal::BaseDatos().BaseDeDatos.trimmed()),
        QStringLiteral("SI"));

    // Through the dialog: unchecking start-up keeps the entry, hidden.
    FrmLiqMnAbout dialogo;
    QVERIFY(dialogo.ChkInicio()->isChecked());
    dialogo.ChkInicio()->setChecked(false);
    dialogo.ChkSincro()->setTristate(true);
    dialogo.ChkSincro()->setCheckState(Qt::PartiallyChecked);
    dialogo.CmdAceptar_Click();
    QVERIFY(QFile::exists(MonitorOpciones::RutaInicio()));
    QVERIFY(!MonitorOpciones::Lee().Inicio);
    QVERIFY(MonitorOpciones::Lee().Sincro);
}

// The information window: eight lines, and the activity shown only while
// its box is checked.
void TstMonitorVentanas::informacion()
{
    QFETCH(QString, motor);
    prueba::BaseDePrueba b(motor);
    REQUIERE_BASE(b);
    QVERIFY(abre(b));
    // A user name longer than the label: its line loses its middle, never
    // its end, and the tool tip keeps the whole text.
    ModGlobal::UsuarioSesion = QStringLiteral("ADMINISTRADOR GENERAL DE LA SUCURSAL CENTRO Y ALREDEDORES");
    FrmInfo2 info;
    const QStringList lineas = info.LblMensaje()->text().split(QStringLiteral("\r\n"));
    QCOMPARE(lineas.size(), 8);
    const QFontMetrics medida(info.LblMensaje()->font());
    for (const QString &linea : lineas)
        QVERIFY2(medida.horizontalAdvance(linea) <= info.LblMensaje()->width(), qPrintable(linea));
    QVERIFY(lineas.at(7).startsWith(QStringLiteral(" USUARIO....: ADMIN")));
    QVERIFY(lineas.at(7).endsWith(QStringLiteral("ALREDEDORES")));
    QCOMPARE(info.LblMensaje()->toolTip(), FrmInfo2::TextoInformacion());
    QVERIFY(info.LblMensaje()->toolTip().contains(ModGlobal::UsuarioSesion));
    const QStringList enteras = info.LblMensaje()->toolTip().split(QStringLiteral("\r\n"));
    QVERIFY(enteras.at(3).endsWith(ModGlobal::BaseDatos().BaseDeDatos));
    QVERIFY(lineas.at(3).endsWith(ModGlobal::BaseDatos().BaseDeDatos.section(QLatin1Char('/'), -1)));
    QVERIFY(lineas.at(5).contains(motor == QLatin1String("sqlite") ? QStringLiteral("SQLite")
                                                                   : QStringLiteral("PostgreSQL")));
    QVERIFY(lineas.at(4).size() > QStringLiteral(" TAMAÑO.....:").size());
    info.show();
    const int bajo = info.height();
    QVERIFY(!TmrLqdcn::Estado().VerActividad);
    info.ChkActividad()->setChecked(true);
    QVERIFY(info.height() > bajo);
    QVERIFY(TmrLqdcn::Estado().VerActividad);
    info.Actividad(QStringLiteral("|......"), 0xFFFFC0, QStringLiteral("10:00:00 | ChequeaBackup"), false);
    QCOMPARE(info.LstActividad()->count(), 1);
    info.ChkActividad()->setChecked(false);
    QCOMPARE(info.height(), bajo);
    QVERIFY(!TmrLqdcn::Estado().VerActividad);
    info.ChkActividad()->setChecked(true);
    info.accept();
    QVERIFY(!TmrLqdcn::Estado().VerActividad);
}

// Each showing from the tray menu loads the window anew: the second one
// opens unchecked, small and with no activity lines, whatever the first was
// left with.
void TstMonitorVentanas::informacionCadaVez()
{
    QFETCH(QString, motor);
    prueba::BaseDePrueba b(motor);
    REQUIERE_BASE(b);
    QVERIFY(abre(b));
    FrmLiqMn monitor;
    struct Vista
    {
        bool marcada = true;
        int lineas = -1;
        bool actividad = true;
    };
    QList<Vista> vistas;
    for (int vez = 0; vez < 2; ++vez) {
        prueba::alAparecer<FrmInfo2>([&](FrmInfo2 *info) {
            vistas << Vista { info->ChkActividad()->isChecked(), int(info->LstActividad()->count()),
                TmrLqdcn::Estado().VerActividad };
            info->ChkActividad()->setChecked(true);
            info->Actividad(QStringLiteral("|......"), 0xFFFFC0,
                QStringLiteral("10:00:00 | ChequeaBackup"), false);
            info->accept();
        });
        monitor.Accion(QStringLiteral("Sistema"));
        QVERIFY(!TmrLqdcn::Estado().VerActividad);
    }
    QCOMPARE(vistas.size(), 2);
    for (const Vista &v : vistas) {
        QVERIFY(!v.marcada);
        QCOMPARE(v.lineas, 0);
        QVERIFY(!v.actividad);
    }
}

void TstMonitorVentanas::cierreOpciones_data()
{
    QTest::addColumn<QString>("motor");
    QTest::addColumn<QString>("cierre");
    // Answers to the error dialog of a start-up entry that cannot be written;
    // none: it can. Reintentar finds it writable again.
    QTest::addColumn<QList<int>>("respuestas");
    QTest::addColumn<bool>("abierto"); // the dialog still shows
    QTest::addColumn<bool>("grabado"); // the unchecked update option is stored
    // Another program holds the settings file, stopped, until the monitor ends.
    QTest::addColumn<bool>("retenido");
    const QList<int> ninguna;
    for (const QString &m : prueba::motores()) {
        QTest::addRow("%s, Escape", qPrintable(m))
            << m << "escape" << ninguna << true << false << false;
        QTest::addRow("%s, cierre de ventana", qPrintable(m))
            << m << "cierre" << ninguna << false << true << false;
        QTest::addRow("%s, Aceptar", qPrintable(m))
            << m << "aceptar" << ninguna << false << true << false;
        QTest::addRow("%s, inicio sin escribir, Abortar", qPrintable(m))
            << m << "aceptar" << QList<int> { vb::vbAbort } << false << false << false;
        QTest::addRow("%s, inicio sin escribir, Ignorar", qPrintable(m))
            << m << "aceptar" << QList<int> { vb::vbIgnore } << false << true << false;
        QTest::addRow("%s, inicio sin escribir, Reintentar", qPrintable(m))
            << m << "aceptar" << QList<int> { vb::vbRetry } << false << true << false;
        QTest::addRow("%s, Aceptar con el archivo de ajustes retenido", qPrintable(m))
            << m << "aceptar" << ninguna << false << true << true;
    }
}

// "Aceptar" is the only way out of the options dialog, and closing always
// stores: Escape leaves it open with nothing stored, a close of the window
// system stores as "Aceptar" does. A start-up entry that cannot be written
// goes to the error dialog, each answer doing its own: Abortar leaves the
// update option unstored, Ignorar stores it, Reintentar writes the entry.
// While another program holds the settings file, the option stored reads
// as stored, and the monitor's end tells the user once that it was not.
void TstMonitorVentanas::cierreOpciones()
{
    QFETCH(QString, motor);
    QFETCH(QString, cierre);
    QFETCH(QList<int>, respuestas);
    QFETCH(bool, abierto);
    QFETCH(bool, grabado);
    QFETCH(bool, retenido);
    prueba::BaseDePrueba b(motor);
    REQUIERE_BASE(b);
    QVERIFY(abre(b));
    const QString ajustes = ClsArchivoIni::RutaDe(QLatin1String(ModGlobal::ArchivoIniPrograma));
    std::optional<prueba::DuenoDetenido> dueno;
    std::unique_ptr<FrmLiqMn> monitor;
    if (retenido) {
        dueno.emplace(ajustes + QStringLiteral(".lock"));
        QVERIFY(dueno->Tomado());
        monitor = std::make_unique<FrmLiqMn>();
    }
    QTemporaryDir programa;
    QVERIFY(monitorEn(programa));
    // A file where the autostart folder goes: no entry can be written there.
    const QString bloqueo = QFileInfo(MonitorOpciones::RutaInicio()).absolutePath();
    if (!respuestas.isEmpty()) {
        QVERIFY(QDir().mkpath(QFileInfo(bloqueo).absolutePath()));
        QFile archivo(bloqueo);
        QVERIFY(archivo.open(QIODevice::WriteOnly));
    }
    prueba::AvisosGuionados avisos;
    for (int r : respuestas)
        avisos.respuestas << r;
    if (respuestas.value(0) == vb::vbRetry)
        avisos.alMostrar = [&](const prueba::AvisosGuionados::Mostrado &) { QFile::remove(bloqueo); };
    FrmLiqMnAbout dialogo;
    dialogo.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialogo));
    QVERIFY(dialogo.ChkUpdate()->isChecked());
    dialogo.ChkUpdate()->setChecked(false);
    if (cierre == QLatin1String("escape"))
        QTest::keyClick(&dialogo, Qt::Key_Escape);
    else if (cierre == QLatin1String("cierre"))
        dialogo.close();
    else
        QTest::mouseClick(
            dialogo.findChild<QPushButton *>(QStringLiteral("CmdAceptar")), Qt::LeftButton);
    QCOMPARE(dialogo.isVisible(), abierto);
    QCOMPARE(!MonitorOpciones::Lee().Update, grabado);
    QCOMPARE(avisos.mostrados.size(), respuestas.size());
    if (!respuestas.isEmpty()) {
        QVERIFY(avisos.mostrados.first().texto.contains(
            QStringLiteral("No se pudo escribir el inicio automático")));
        QCOMPARE(avisos.mostrados.first().botones & 0xF, int(vb::vbAbortRetryIgnore));
    }
    QCOMPARE(QFileInfo(MonitorOpciones::RutaInicio()).isFile(),
        respuestas.isEmpty() ? cierre != QLatin1String("escape") : respuestas.first() == vb::vbRetry);
    // What the dialog shows is what is stored, or the user's tick still
    // waiting for "Aceptar" in the open dialog.
    QVERIFY(!dialogo.ChkUpdate()->isChecked());
    if (!retenido)
        return;
    monitor.reset();
    QCOMPARE(avisos.mostrados.size(), 1);
    const QString aviso = avisos.mostrados.first().texto;
    QVERIFY2(aviso.startsWith(QLatin1String("No se guardaron los cambios"))
            && aviso.contains(ajustes) && aviso.contains(QLatin1String("otro programa")),
        qPrintable(aviso));
}

void TstMonitorVentanas::sincroIlegible_data()
{
    QTest::addColumn<QString>("motor");
    QTest::addColumn<int>("respuesta"); // to the read's error dialog
    QTest::addColumn<int>("clics"); // on the box before "Aceptar"
    QTest::addColumn<bool>("marcada"); // as the dialog opens
    QTest::addColumn<QString>("guardado");
    for (const QString &m : prueba::motores()) {
        QTest::addRow("%s, Abortar", qPrintable(m)) << m << int(vb::vbAbort) << 0 << false << "SI";
        QTest::addRow("%s, Ignorar", qPrintable(m)) << m << int(vb::vbIgnore) << 0 << false << "SI";
        QTest::addRow("%s, Reintentar", qPrintable(m))
            << m << int(vb::vbRetry) << 0 << true << "SI";
        QTest::addRow("%s, Abortar y el usuario la deja sin marcar", qPrintable(m))
            << m << int(vb::vbAbort) << 2 << false << "NO";
    }
}

// The synchronisation stored "SI" and read with a failure: the dialog shows
// it unticked, and its only way out stores nothing over the kept value
// unless the user set the box himself.
void TstMonitorVentanas::sincroIlegible()
{
    QFETCH(QString, motor);
    QFETCH(int, respuesta);
    QFETCH(int, clics);
    QFETCH(bool, marcada);
    QFETCH(QString, guardado);
    prueba::BaseDePrueba b(motor);
    REQUIERE_BASE(b);
    QVERIFY(abre(b));
    QTemporaryDir programa;
    QVERIFY(monitorEn(programa));
    const QString clave
        = QStringLiteral("UTILIZA_SINCRO_AUTO_") + ModGlobal::BaseDatos().BaseDeDatos.trimmed();
    ModGlobal::GrabaCfgJX(clave, QStringLiteral("SI"));
    prueba::AvisosGuionados avisos;
    avisos.respuestas << respuesta;
    std::optional<FrmLiqMnAbout> dialogo;
    {
        prueba::FallaDeSentencia falla(QRegularExpression(QStringLiteral("\\bWHERE CLAVE = \\?")));
        dialogo.emplace();
        QVERIFY(falla.Fin().fallo);
    }
    QCOMPARE(avisos.mostrados.size(), 1);
    QCOMPARE(dialogo->ChkSincro()->isChecked(), marcada);
    dialogo->show();
    QVERIFY(QTest::qWaitForWindowExposed(&*dialogo));
    for (int i = 0; i < clics; ++i)
        QTest::mouseClick(dialogo->ChkSincro(), Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mouseClick(
        dialogo->findChild<QPushButton *>(QStringLiteral("CmdAceptar")), Qt::LeftButton);
    QVERIFY(!dialogo->isVisible());
    QCOMPARE(ModGlobal::CfgJX(clave), guardado);
    QCOMPARE(avisos.mostrados.size(), 1);
}

void TstMonitorVentanas::inicioIlegible_data()
{
    QTest::addColumn<QString>("motor");
    QTest::addColumn<bool>("carpeta"); // a folder in the entry's place, else a file not readable
    for (const QString &m : prueba::motores()) {
        QTest::addRow("%s, una carpeta en su lugar", qPrintable(m)) << m << true;
        QTest::addRow("%s, un archivo que no puede leer", qPrintable(m)) << m << false;
    }
}

// A start-up entry that is there and cannot be read: the dialog says so as
// it opens, shows the option unticked, and "Aceptar" writes nothing over the
// entry (while the other options are stored).
void TstMonitorVentanas::inicioIlegible()
{
    QFETCH(QString, motor);
    QFETCH(bool, carpeta);
    if (!carpeta && ::geteuid() == 0)
        QSKIP("root reads any file");
    prueba::BaseDePrueba b(motor);
    REQUIERE_BASE(b);
    QVERIFY(abre(b));
    QTemporaryDir programa;
    QVERIFY(monitorEn(programa));
    const QString entrada = MonitorOpciones::RutaInicio();
    QVERIFY(QDir().mkpath(QFileInfo(entrada).absolutePath()));
    const QByteArray guardada = "[Desktop Entry]\nType=Application\nExec=\"/otro/programa\"\n";
    if (carpeta) {
        QVERIFY(QDir().mkpath(entrada));
    } else {
        QFile f(entrada);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(guardada);
        f.close();
        QVERIFY(f.setPermissions(QFileDevice::WriteOwner));
    }
    prueba::AvisosGuionados avisos;
    FrmLiqMnAbout dialogo;
    QCOMPARE(avisos.mostrados.size(), 1);
    const QString aviso = avisos.mostrados.first().texto;
    QVERIFY2(aviso.startsWith(QStringLiteral("No se pudo leer el inicio automático"))
            && aviso.contains(entrada)
            && aviso.contains(carpeta ? QStringLiteral("en su lugar hay una carpeta")
                                      : QStringLiteral("no tiene permiso para leerlo")),
        qPrintable(aviso));
    QVERIFY(!dialogo.ChkInicio()->isChecked());
    dialogo.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialogo));
    dialogo.ChkUpdate()->setChecked(false);
    QTest::mouseClick(
        dialogo.findChild<QPushButton *>(QStringLiteral("CmdAceptar")), Qt::LeftButton);
    QVERIFY(!dialogo.isVisible());
    QCOMPARE(avisos.mostrados.size(), 1);
    QVERIFY(!MonitorOpciones::Lee().Update);
    QCOMPARE(QFileInfo(entrada).isDir(), carpeta);
    if (!carpeta) {
        QVERIFY(QFile::setPermissions(entrada, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
        QFile f(entrada);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), guardada);
    }
}

// A blank text leaves the toast's label as it was.
void TstMonitorVentanas::toastDejaEtiquetas()
{
    FrmSplashBCK toast;
    toast.ActualizarDatos(QStringLiteral("Ejecutando Bck Automático"), QStringLiteral("Preprando Datos"),
        QStringLiteral("Espere por favor"));
    toast.ActualizarDatos(QStringLiteral("   "), QStringLiteral("Correcto"), QString());
    QCOMPARE(toast.LblTitulo()->text(), QStringLiteral("Ejecutando Bck Automático"));
    QCOMPARE(toast.LblEstado()->text(), QStringLiteral("Correcto"));
    QCOMPARE(toast.LblMensaje()->text(), QStringLiteral("Espere por favor"));
}

// A toast slides open from the panel's side, from 1350 twips while it is at
// most 1515 high, one pixel a pass; it slides shut from 1350 while it is at
// least 520 high, its edge by the panel still, and then goes.
void TstMonitorVentanas::toastSeDesliza()
{
    QPointer<FrmSplashBCK> toast = new FrmSplashBCK;
    QList<int> altos;
    QList<int> fondos;
    struct Espia : QObject
    {
        QList<int> *altos, *fondos;
        QWidget *w;
        bool eventFilter(QObject *, QEvent *e) override
        {
            if (e->type() == QEvent::Resize || e->type() == QEvent::Move) {
                if (altos->isEmpty() || altos->last() != w->height())
                    altos->append(w->height());
                fondos->append(w->geometry().bottom());
            }
            return false;
        }
    } espia;
    espia.altos = &altos;
    espia.fondos = &fondos;
    espia.w = toast;
    toast->Abrir();
    toast->installEventFilter(&espia);
    QCOMPARE(toast->height(), 1350 / 15);
    const int fondo = toast->geometry().bottom();
    QTRY_COMPARE_WITH_TIMEOUT(toast->height(), 1530 / 15, 30000);
    QTest::qWait(100);
    QCOMPARE(toast->height(), 1530 / 15);
    QCOMPARE(toast->geometry().bottom(), fondo);
    QList<int> abre;
    for (int h = 91; h <= 102; ++h)
        abre << h;
    QCOMPARE(altos, abre);
    altos.clear();
    toast->Cerrar();
    QTRY_VERIFY_WITH_TIMEOUT(toast.isNull(), 30000);
    QList<int> cierra;
    for (int h = 90; h >= 34; --h)
        cierra << h;
    QCOMPARE(altos, cierra);
    for (int f : fondos)
        QCOMPARE(f, fondo);
}

// The planner and the monitor find an embedded database of the same name in
// the same folder, the planner's data folder, whichever program asks; a
// server database as the parameter text names it.
void TstMonitorVentanas::baseDelPlanificador()
{
    QFETCH(QString, motor);
    QTemporaryDir datos;
    const QByteArray antes = qgetenv("XDG_DATA_HOME");
    const auto restaura = qScopeGuard([&antes] { qputenv("XDG_DATA_HOME", antes); });
    qputenv("XDG_DATA_HOME", datos.path().toUtf8());
    ClsBaseDatos::setCarpetaDatos(QString());
    const QString programa = QCoreApplication::applicationName();
    QCoreApplication::setApplicationName(QStringLiteral("tarvisol"));
    const QString planificador = ClsBaseDatos::CarpetaDatos();
    QCoreApplication::setApplicationName(QStringLiteral("tarvisol-monitor"));
    const QString monitor = ClsBaseDatos::CarpetaDatos();
    QCoreApplication::setApplicationName(programa);
    QCOMPARE(monitor, planificador);
    QCOMPARE(planificador, datos.path() + QStringLiteral("/tarvisol"));

    QString texto;
    std::unique_ptr<prueba::BaseDePrueba> b;
    if (motor == QLatin1String("sqlite")) {
        // The planner made its database there.
        texto = QStringLiteral("@Server=sqlite;@DbName=empresa.db");
        prueba::AvisosGuionados avisos;
        QString conexion;
        QVERIFY(ModGlobal::IniciaSesion(false, texto, conexion, 3));
        ModGlobal::ReiniciaProceso();
        ClsBaseDatos::setCarpetaDatos(QString());
    } else {
        b = std::make_unique<prueba::BaseDePrueba>(motor);
        REQUIERE_BASE(*b);
        if (!m_limpieza)
            m_limpieza = b->otraConexion();
        texto = b->parametroTexto();
    }
    ModGlobal::setLineaComando(texto);
    prueba::AvisosGuionados avisos;
    QVERIFY(FrmLiqMn::AbreSesion());
    QVERIFY(avisos.mostrados.isEmpty());
    if (b)
        QCOMPARE(ModGlobal::BaseDatos().BaseDeDatos, b->base);
    else
        QCOMPARE(ModGlobal::BaseDatos().RutaArchivo(), planificador + QStringLiteral("/empresa.db"));
    ModGlobal::ReiniciaProceso();
}

// A monitor whose database file does not exist says so and makes none.
void TstMonitorVentanas::monitorSinBase()
{
    QTemporaryDir datos;
    const QByteArray antes = qgetenv("XDG_DATA_HOME");
    const auto restaura = qScopeGuard([&antes] { qputenv("XDG_DATA_HOME", antes); });
    qputenv("XDG_DATA_HOME", datos.path().toUtf8());
    ClsBaseDatos::setCarpetaDatos(QString());
    ModGlobal::setLineaComando(QStringLiteral("@Server=sqlite;@DbName=falta.db"));
    prueba::AvisosGuionados avisos;
    QVERIFY(!FrmLiqMn::AbreSesion());
    QVERIFY(!QFileInfo::exists(datos.filePath(QStringLiteral("tarvisol/falta.db"))));
    QVERIFY(!QFileInfo::exists(datos.filePath(QStringLiteral("tarvisol"))));
    QCOMPARE(avisos.mostrados.size(), 1);
    QVERIFY2(avisos.mostrados.at(0).texto.contains(
                 QStringLiteral("No existe el archivo de la base de datos ")
                 + datos.filePath(QStringLiteral("tarvisol/falta.db"))),
        qPrintable(avisos.mostrados.at(0).texto));
    QVERIFY(avisos.mostrados.at(0).texto.contains(QStringLiteral("inicie primero el programa")));
    QVERIFY(!ModGlobal::BaseDatos().Conectado());
    // The session object is left as a planner would want it.
    QVERIFY(ModGlobal::BaseDatos().CreaArchivo);
}

// Nobody sits at the server the monitor runs on: what its start or a check
// meets is told at once in its notice and its error log, in place of a box
// that would wait for a click (and hold every later check meanwhile); what
// met it ends, and the next check runs and does what that one could not.
void TstMonitorVentanas::desatendido_data()
{
    QTest::addColumn<QString>("motor");
    QTest::addColumn<QString>("patron"); // the statement that fails, the first it matches
    QTest::addColumn<int>("clase");
    QTest::addColumn<QString>("dicho"); // what the notice and the log say
    for (const QString &m : prueba::motores()) {
        QTest::addRow("%s, base ocupada al arrancar", qPrintable(m))
            << m << QStringLiteral("(?i)^SELECT VALOR, VALORAUX FROM")
            << int(db::ClaseDeFalla::Bloqueo) << QStringLiteral("ocupada por otro puesto");
        QTest::addRow("%s, lectura de ofertas que falla", qPrintable(m))
            << m << QStringLiteral("^SELECT \\* FROM V_MA_ARTICULOS")
            << int(db::ClaseDeFalla::SinTabla) << QStringLiteral("tarvisol_falla_de_prueba");
    }
}

void TstMonitorVentanas::desatendido()
{
    QFETCH(QString, motor);
    QFETCH(QString, patron);
    QFETCH(int, clase);
    QFETCH(QString, dicho);
    prueba::BaseDePrueba b(motor);
    REQUIERE_BASE(b);
    if (b.motor == QLatin1String("postgresql") && !m_limpieza)
        m_limpieza = b.otraConexion();
    // The planner's database: a check every minute, and an article whose
    // offer has begun, which the check's offers control puts in offer.
    ClsBaseDatos &directa = b.sesion();
    QVERIFY(tarvisol::esquema::ActualizaEsquema(directa));
    for (const auto &[clave, valor] :
        { std::pair { "IntervaloChequeo", "1" }, std::pair { "ClasePrecioListaProv", "1" } })
        QVERIFY(ModGlobal::GrabaConfiguracion(directa, QLatin1String(clave), QLatin1String(valor),
            QString(), false, QStringLiteral("DATOS"), true));
    const QDate hoy = QDate::currentDate();
    QVERIFY(directa.Ejecutar(QStringLiteral("INSERT INTO V_MA_ARTICULOS (IDARTICULO, FhDtoDesde, "
                                            "FhDtoHasta, ENOFERTA, Precio1, IdUnidad) VALUES "
                                            "('DENTRO', ?, ?, 0, 100, 'UN')"),
        { QDateTime(hoy.addDays(-3), QTime(0, 0)), QDateTime(hoy.addDays(10), QTime(0, 0)) }));

    // Toasts of earlier tests may still be open.
    const auto toasts = [] {
        QList<FrmSplashBCK *> r;
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (auto *toast = qobject_cast<FrmSplashBCK *>(w))
                r << toast;
        }
        return r;
    };
    const QList<FrmSplashBCK *> antes = toasts();
    prueba::LogDePrueba log;
    prueba::AvisosGuionados avisos;
    ModGlobal::setLineaComando(b.parametroTexto());
    prueba::FallaDeSentencia falla(QRegularExpression(patron), 1, db::ClaseDeFalla(clase));
    QVERIFY(FrmLiqMn::AbreSesion());
    FrmLiqMn monitor;
    QDateTime ahora = QDateTime::currentDateTime();
    monitor.Monitor()->Reloj = [&ahora] { return ahora; };
    QVERIFY(monitor.Carga());
    QVERIFY(falla.Fin().fallo);
    QVERIFY2(avisos.mostrados.isEmpty(), qPrintable(avisos.mostrados.value(0).texto));
    const QString lineas = log.Lee();
    QVERIFY2(lineas.contains(dicho) && lineas.contains(QStringLiteral("Respondió : Abortar")),
        qPrintable(lineas));
    QStringList notas;
    for (FrmSplashBCK *toast : toasts()) {
        if (!antes.contains(toast))
            notas << toast->LblMensaje()->text();
    }
    QVERIFY2(notas.filter(dicho).size() == 1, qPrintable(notas.join(QLatin1Char('\n'))));

    // The timer's next full check, a minute on.
    ahora = ahora.addSecs(60);
    QTRY_COMPARE_WITH_TIMEOUT(TmrLqdcn::Estado().UltimoChequeo, ahora, 20000);
    QCOMPARE(directa.BuscaValor(QStringLiteral("V_MA_ARTICULOS"), QStringLiteral("DENTRO"),
                 QStringLiteral("ENOFERTA"), QStringLiteral("IDARTICULO")),
        QStringLiteral("1"));
    QVERIFY(avisos.mostrados.isEmpty());
}

// What someone asks for from the monitor's menu while a check runs (its
// passes let the menu's events run) is asked of him, not answered in his
// stead: "Apagar" chosen during the offers control still asks, and his
// answer holds.
void TstMonitorVentanas::menuDuranteChequeo()
{
    QFETCH(QString, motor);
    prueba::BaseDePrueba b(motor);
    REQUIERE_BASE(b);
    QVERIFY(abre(b));
    FrmLiqMn monitor;
    TmrLqdcn::Monitor *m = monitor.Monitor();
    m->NombreMaquina = [] { return QStringLiteral("yo"); };
    m->ObtenerServidorSQL = [] { return QStringLiteral("yo"); };
    TmrLqdcn::Estado().MaquinaMonitor = QStringLiteral("yo");
    m->ControlOfertas = [&monitor] { monitor.Accion(QStringLiteral("Apagar")); };
    prueba::AvisosGuionados avisos;
    avisos.respuestas << vb::vbYes;
    m->ChequeoMonitor();
    QCOMPARE(avisos.mostrados.size(), 1);
    QVERIFY2(avisos.mostrados.first().texto.contains(
                 QStringLiteral("¿Realmente desea finalizar el Monitor?")),
        qPrintable(avisos.mostrados.first().texto));
    QVERIFY(TmrLqdcn::Estado().ApagarMonitor);
}

void TstMonitorVentanas::apagarSinBandeja_data()
{
    QTest::addColumn<bool>("cierre"); // the window's close, or the menu's entry
    QTest::addColumn<int>("respuesta");
    QTest::addColumn<bool>("termina");
    QTest::newRow("Apagar el Monitor, Sí") << false << int(vb::vbYes) << true;
    QTest::newRow("cerrar la ventana, Sí") << true << int(vb::vbYes) << true;
    QTest::newRow("Apagar el Monitor, No") << false << int(vb::vbNo) << false;
    QTest::newRow("cerrar la ventana, No") << true << int(vb::vbNo) << false;
}

// On a desktop without a notification area the monitor shows its window;
// shutting it down, from its menu or by closing the window, asks once, and
// "Sí" ends the program's event loop with its window closed (the program's
// end closes every window it shows first, and the window refused it); "No"
// leaves both running.
void TstMonitorVentanas::apagarSinBandeja()
{
    QFETCH(bool, cierre);
    QFETCH(int, respuesta);
    QFETCH(bool, termina);
    if (QSystemTrayIcon::isSystemTrayAvailable())
        QSKIP("Este escritorio tiene bandeja del sistema: el monitor no muestra su ventana");
    prueba::BaseDePrueba b(QStringLiteral("sqlite"));
    REQUIERE_BASE(b);
    QVERIFY(abre(b));
    prueba::AvisosGuionados avisos;
    avisos.respuestas << respuesta;
    FrmLiqMn monitor;
    QVERIFY(monitor.Carga());
    QVERIFY(monitor.isVisible());
    QVERIFY(!monitor.Bandeja());
    // A monitor still running once the answer is given is ended here: its
    // loop returns 99 instead of the program's 0. Told to end, it has half
    // a minute to.
    QObject guardia;
    QTimer espera;
    espera.setSingleShot(true);
    connect(&espera, &QTimer::timeout, &guardia, [] { QCoreApplication::exit(99); });
    QMetaObject::invokeMethod(
        &guardia,
        [&] {
            if (cierre)
                monitor.close();
            else
                monitor.Accion(QStringLiteral("Apagar"));
            espera.start(termina ? 30000 : 0);
        },
        Qt::QueuedConnection);
    const int fin = QApplication::exec();
    QCOMPARE(fin, termina ? 0 : 99);
    QCOMPARE(monitor.isVisible(), !termina);
    QCOMPARE(TmrLqdcn::Estado().ApagarMonitor, termina);
    QCOMPARE(avisos.mostrados.size(), 1);
    QVERIFY2(avisos.mostrados.first().texto.contains(
                 QStringLiteral("¿Realmente desea finalizar el Monitor?")),
        qPrintable(avisos.mostrados.first().texto));
}

QTEST_MAIN(TstMonitorVentanas)
#include "tst_monitorventanas.moc"
