#pragma once

#include <QPointer>
#include <QWidget>

#include <memory>

class QLabel;
class QSystemTrayIcon;
class QTimer;
class FrmInfo2;
class FrmLiqMnAbout;
class FrmSplashBCK;

namespace TmrLqdcn {
class Desatendido;
class Monitor;
}

// The monitor program's entry window ("Monitor"): hidden while the tray
// icon is there, which carries the monitor's menu; open when the desktop has
// no tray, so that the monitor can still be reached and shut down.
class FrmLiqMn : public QWidget
{
    Q_OBJECT
public:
    explicit FrmLiqMn(QWidget *parent = nullptr);
    ~FrmLiqMn() override;

    // Opens the program's session from the command line, as the planner
    // does, on the planner's database: an embedded file that does not exist
    // is not made (an empty database would be watched in vain). Without a
    // session the user is told why and false comes back.
    static bool AbreSesion();

    // The load: reads the settings, puts the tray icon, arms the timer and
    // runs the first tick. False when another monitor of this user already
    // runs on this machine.
    bool Carga();
    // The additional parameter of the command line; it has no use here.
    void AnalizaSQL(const QString &texto);

    TmrLqdcn::Monitor *Monitor() const { return m_monitor; }
    QTimer *Timer1() const { return m_timer1; }
    QSystemTrayIcon *Bandeja() const { return m_bandeja; }

    // Acts on a keyword of the tray menu.
    void Accion(const QString &respuesta);
    // Shows a notice as a toast beside the panel.
    void Toast(const QString &titulo, const QString &texto, bool error);
    // The information window while it is loaded (loaded by this call when
    // it is not).
    FrmInfo2 *Informacion();
    FrmLiqMnAbout *Opciones();

protected:
    void closeEvent(QCloseEvent *e) override;

private:
    void menuBandeja();
    void reproducirAviso();

    TmrLqdcn::Monitor *m_monitor;
    QTimer *m_timer1;
    QSystemTrayIcon *m_bandeja = nullptr;
    bool m_instancia = false; // this window holds the one monitor's lock
    std::unique_ptr<TmrLqdcn::Desatendido> m_desatendido; // once loaded
    QLabel *m_lblEstado;
    QPointer<FrmInfo2> m_info;
    FrmLiqMnAbout *m_opciones = nullptr;
    QPointer<FrmSplashBCK> m_toastBackup;
};
