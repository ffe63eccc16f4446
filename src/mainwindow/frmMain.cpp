#include "mainwindow/frmMain.h"

#include <QStatusBar>
#include <QTabWidget>

frmMain::frmMain(QWidget *parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(QStringLiteral("AGENDA DE TRABAJOS"));
    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("SSTabInforme"));
    static const char *titulos[] = { "Ordenes de Trabajo", "Cheques", "Contactos", "Memos",
                                     "Solicitud de Trabajo", "Tareas", "Novedades", "Saldos",
                                     "AGENDA" };
    for (const char *t : titulos) {
        auto *pagina = new QWidget(m_tabs);
        m_tabs->addTab(pagina, QString::fromUtf8(t));
    }
    for (int oculta : { TabCheques, TabMemos, TabNovedades, TabSaldos })
        m_tabs->setTabVisible(oculta, false);
    setCentralWidget(m_tabs);
    statusBar();
    resize(1024, 700);
}

frmMain::~frmMain() = default;
