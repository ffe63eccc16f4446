#include "monitor/FrmLiqMn.h"

#include "monitor/Actualizacion.h"
#include "monitor/Conciliacion.h"
#include "monitor/Desatendido.h"
#include "monitor/FrmInfo2.h"
#include "monitor/FrmLiqMnAbout.h"
#include "monitor/ModBackup.h"
#include "monitor/Ofertas.h"
#include "monitor/Notificacion.h"
#include "monitor/TmrLqdcn.h"
#include "platform/core/ClsArchivoIni.h"
#include "platform/core/ClsUtilidades.h"
#include "platform/database/ClsBaseDatos.h"
#include "platform/widgets/Avisos.h"
#include "session/FormatoRegional.h"
#include "session/MenuExes.h"
#include "session/ModGlobal.h"
#include "shared/FrmMenus.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLockFile>
#include <QPushButton>
#include <QStandardPaths>
#include <QStyle>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

using namespace tarvisol;

namespace {

// One monitor per machine and user: a lock file in the user's runtime
// folder, named after the machine (a home folder may be shared by several
// machines), released by the system if the process dies.
QLockFile *cerrojoInstancia()
{
    QString carpeta = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (carpeta.isEmpty())
        carpeta = QDir::tempPath();
    static QLockFile cerrojo(carpeta + QStringLiteral("/tarvisol-monitor-")
        + ClsInfoSistema::NombreMaquina() + QLatin1Char('-') + ClsInfoSistema::UsuarioWindows()
        + QStringLiteral(".lock"));
    cerrojo.setStaleLockTime(0);
    return &cerrojo;
}

// A notice as a toast beside the panel: an error stays a minute, any other
// notice a quarter of one.
void muestraToast(const QString &titulo, const QString &texto, bool error)
{
    auto *toast = new FrmSplashBCK;
    toast->ActualizarDatos(
        titulo, error ? QStringLiteral("Atención") : QStringLiteral("Aviso"), texto);
    toast->AjustaAlTexto(360);
    toast->Abrir();
    toast->CerrarLuego(error ? 60000 : 15000);
}

// The boxes of the monitor's start go to its notice and its log.
void avisoDeArranque(const QString &, const QString &texto, bool error)
{
    muestraToast(QStringLiteral("Monitor"), texto, error);
}

// The settings files the monitor cannot read or write go to the error log
// and to a notice, never to a box that would wait for someone at the
// server; those met before the window is up show when it is.
FrmLiqMn *g_ventana = nullptr;
QStringList g_avisosArchivo;

void avisaArchivo(const QString &texto)
{
    ModGlobal::AnotaLog(QStringLiteral("ClsArchivoIni"), texto);
    if (g_ventana)
        g_ventana->Toast(QStringLiteral("Configuración"), texto, true);
    else
        g_avisosArchivo << texto;
}

} // namespace

FrmLiqMn::FrmLiqMn(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("FrmLiqMn"));
    setWindowTitle(QStringLiteral("Monitor"));
    setWindowIcon(style()->standardIcon(QStyle::SP_ComputerIcon));
    m_lblEstado = new QLabel(this);
    m_lblEstado->setWordWrap(true);
    auto *apagar = new QPushButton(QStringLiteral("Menú del Monitor"), this);
    auto *caja = new QVBoxLayout(this);
    caja->addWidget(m_lblEstado);
    caja->addWidget(apagar);
    connect(apagar, &QPushButton::clicked, this, &FrmLiqMn::menuBandeja);
    setMinimumWidth(360);
    g_ventana = this;
    for (const QString &texto : std::exchange(g_avisosArchivo, {}))
        Toast(QStringLiteral("Configuración"), texto, true);
    m_monitor = new TmrLqdcn::Monitor(this);
    m_timer1 = new QTimer(this);
    m_timer1->setObjectName(QStringLiteral("Timer1"));
    connect(m_timer1, &QTimer::timeout, m_monitor, &TmrLqdcn::Monitor::ChequeoMonitor);
    connect(m_monitor, &TmrLqdcn::Monitor::aviso, this, &FrmLiqMn::Toast);
    connect(m_monitor, &TmrLqdcn::Monitor::sonido, this, &FrmLiqMn::reproducirAviso);
    connect(m_monitor, &TmrLqdcn::Monitor::terminar, qApp, &QApplication::quit);
    // The scheduled backup shows no progress; its failures show in a toast,
    // never in a box that would wait for someone at the server.
    m_monitor->RealizarBackup = [] { return ModBackup::RealizarBackup(QString(), false); };
    m_monitor->ControlOfertas = [] { TmrLqdcn::ControlOfertas(); };
    m_monitor->ConciliarCheques = [] { TmrLqdcn::ConciliacionAutomatica(); };
    ModBackup::Informe &informe = ModBackup::InformeBackup();
    informe.etapa = [this](const QString &estado) {
        if (!m_toastBackup) {
            m_toastBackup = new FrmSplashBCK;
            m_toastBackup->Abrir();
        }
        m_toastBackup->ActualizarDatos(QStringLiteral("Ejecutando Bck Automático"), estado,
            QStringLiteral("Espere por favor"));
    };
    informe.aviso = [this](const QString &texto, bool error) {
        Toast(QStringLiteral("Backup"), texto, error);
    };
    informe.cerrar = [this] {
        if (m_toastBackup)
            m_toastBackup->CerrarLuego(2000);
        m_toastBackup = nullptr;
    };
    connect(m_monitor, &TmrLqdcn::Monitor::actividad, this,
        [this](const QString &glifo, unsigned color, const QString &linea, bool enLinea) {
            if (m_info && m_info->isVisible())
                m_info->Actividad(glifo, color, linea, enLinea);
        });
}

FrmLiqMn::~FrmLiqMn()
{
    // The end comes from someone at the monitor (its menu): what it has to
    // say is shown to him.
    m_desatendido.reset();
    // The monitor of this machine and user ends with its window.
    if (m_instancia)
        cerrojoInstancia()->unlock();
    g_ventana = nullptr;
    ModBackup::InformeBackup() = ModBackup::Informe();
    if (m_bandeja)
        m_bandeja->hide();
    // The monitor's end, however it came: settings another program kept
    // from the file until now are not lost unseen.
    const QString sinGrabar = ClsArchivoIni::AvisoDeCambiosSinGrabar();
    if (!sinGrabar.isEmpty())
        MsgBox(sinGrabar, vb::vbExclamation, QStringLiteral("Atención"));
}

bool FrmLiqMn::AbreSesion()
{
    ClsArchivoIni::setAviso(&avisaArchivo);
    ModGlobal::BaseDatos().CreaArchivo = false;
    QString conexion;
    bool ok = false;
    {
        // Started at log-in on the server, nobody may be there to answer: a
        // database busy at the start is told and the start goes on.
        const TmrLqdcn::Desatendido desatendido(avisoDeArranque);
        ok = ModGlobal::IniciaSesion(false, QString(), conexion, 3);
    }
    ModGlobal::BaseDatos().CreaArchivo = true;
    if (!ok) {
        QString motivo = ModGlobal::MotivoSinSesion();
        const db::ClsBaseDatos &base = ModGlobal::BaseDatos();
        if (base.motor() == db::Motor::SQLite && !base.RutaArchivo().isEmpty()
            && !QFileInfo::exists(base.RutaArchivo()))
            motivo += QStringLiteral("\r\nEl monitor vigila la base de datos del programa: "
                                     "inicie primero el programa, que la crea, o indique el "
                                     "archivo con @DbName=.");
        // The monitor does not run: nothing waits behind this box, which
        // tells whoever comes to the server why (the log keeps it too).
        ModGlobal::AnotaLog(QStringLiteral("Monitor"), motivo.simplified());
        MsgBox(motivo, vb::vbCritical, QStringLiteral("Atención"));
        ModGlobal::CierraSesiones();
    }
    return ok;
}

void FrmLiqMn::AnalizaSQL(const QString &) {}

bool FrmLiqMn::Carga()
{
    if (!ModGlobal::ParametroAdicional.isEmpty())
        AnalizaSQL(ModGlobal::ParametroAdicional);
    if (!cerrojoInstancia()->tryLock(0))
        return false;
    m_instancia = true;
    // From here on the monitor runs unattended, whatever runs in its event
    // loop (its ticks, the check of the database file the start left for
    // later): only what someone asks for from its menu waits for him.
    m_desatendido = std::make_unique<TmrLqdcn::Desatendido>(
        [this](const QString &, const QString &texto, bool error) {
            Toast(QStringLiteral("Monitor"), texto, error);
        });
    // The workstation's short date as the planner's regional check kept it:
    // the monitor's activity lines and stamps show dates in it.
    ModGlobal::LeeRegional();
    m_monitor->Inicia();
    TmrLqdcn::EstadoMonitor &e = TmrLqdcn::Estado();
    m_timer1->setInterval(TmrLqdcn::IntervaloTimerMs(e.IntervaloChequeo));
    const QString tip = TmrLqdcn::TextoBandeja(ModGlobal::BaseDatos().BaseDeDatos);
    m_lblEstado->setText(tip + QStringLiteral("\nEl escritorio no tiene bandeja del sistema: "
                                              "el monitor sigue trabajando mientras esta "
                                              "ventana esté abierta."));
    if (QSystemTrayIcon::isSystemTrayAvailable()) {
        m_bandeja = new QSystemTrayIcon(windowIcon(), this);
        m_bandeja->setToolTip(tip);
        connect(m_bandeja, &QSystemTrayIcon::activated, this,
            [this](QSystemTrayIcon::ActivationReason razon) {
                // Only the menu button opens the menu; clicks do nothing.
                if (razon == QSystemTrayIcon::Context)
                    menuBandeja();
            });
        m_bandeja->show();
    }
    m_timer1->start();
    m_monitor->ChequeoMonitor();
    if (m_bandeja)
        hide();
    else
        show();
    return true;
}

void FrmLiqMn::menuBandeja()
{
    Accion(FrmMenus::Instancia().Emergente(QStringLiteral("MNU_EmergenteXIV"), QCursor::pos()));
}

void FrmLiqMn::Accion(const QString &respuesta)
{
    // Asked for by someone at the monitor: its boxes wait for him, also when
    // the menu was opened while a check lets events run.
    const TmrLqdcn::Desatendido::ConOperador conOperador;
    if (EsRespuesta(respuesta, QStringLiteral("Agenda"))) {
        qint64 tarea = 0;
        ModGlobal::MenuExes(QStringLiteral("shell:tarvisol"), QString(), tarea);
    } else if (EsRespuesta(respuesta, QStringLiteral("Propiedades"))) {
        Opciones()->show();
        Opciones()->raise();
    } else if (EsRespuesta(respuesta, QStringLiteral("Sistema"))) {
        // Loaded for each showing and unloaded on closing: it opens with its
        // box unchecked and its activity list empty.
        FrmInfo2 *info = Informacion();
        info->exec();
        m_info = nullptr;
        delete info;
    } else if (EsRespuesta(respuesta, QStringLiteral("QuillonUpdate"))) {
        const FrmAutoUpdate::Resultado r = FrmAutoUpdate::ProcesoUpdate();
        Toast(QStringLiteral("Actualizando Sistema"), r.mensaje, !r.ok);
    } else if (EsRespuesta(respuesta, QStringLiteral("Apagar"))) {
        const int r = MsgBox(QStringLiteral("Si Finaliza el Monitor Las tareas que estaban "
                                            "programadas no se ejecutaran automaticamente. "
                                            "¿Realmente desea finalizar el Monitor?"),
            vb::vbYesNo | vb::vbQuestion, QStringLiteral("Aviso al Operador"));
        if (r != vb::vbYes)
            return;
        TmrLqdcn::Estado().ApagarMonitor = true;
        if (m_bandeja)
            m_bandeja->hide();
        QApplication::quit();
    }
}

FrmInfo2 *FrmLiqMn::Informacion()
{
    if (!m_info)
        m_info = new FrmInfo2(this);
    return m_info;
}

FrmLiqMnAbout *FrmLiqMn::Opciones()
{
    if (!m_opciones) {
        m_opciones = new FrmLiqMnAbout(this);
        connect(m_opciones, &FrmLiqMnAbout::integridadRota, qApp, &QApplication::quit);
    }
    return m_opciones;
}

void FrmLiqMn::Toast(const QString &titulo, const QString &texto, bool error)
{
    muestraToast(titulo, texto, error);
}

void FrmLiqMn::reproducirAviso()
{
    // Without the file or a sound device the backup starts in silence.
    TmrLqdcn::ReproducirAviso();
}

void FrmLiqMn::closeEvent(QCloseEvent *e)
{
    // Closing the window is shutting the monitor down, asked as from the
    // menu. Once it is asked for, the window lets itself be closed: the end
    // of the program asks every window it shows first, and one that stayed
    // would keep the monitor running.
    if (!TmrLqdcn::Estado().ApagarMonitor)
        Accion(QStringLiteral("Apagar"));
    if (TmrLqdcn::Estado().ApagarMonitor)
        e->accept();
    else
        e->ignore();
}
