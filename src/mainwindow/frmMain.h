#pragma once

#include <QMainWindow>

class QTabWidget;

// The main window "AGENDA DE TRABAJOS": the tabs of the work orders, requests,
// tasks, contacts and the calendar agenda.
class frmMain : public QMainWindow
{
    Q_OBJECT
public:
    // Tab indexes of SSTabInforme.
    enum Pestana {
        TabOrdenes = 0,
        TabCheques = 1,
        TabContactos = 2,
        TabMemos = 3,
        TabSolicitudes = 4,
        TabTareas = 5,
        TabNovedades = 6,
        TabSaldos = 7,
        TabAgenda = 8,
    };

    explicit frmMain(QWidget *parent = nullptr);
    ~frmMain() override;

    QTabWidget *SSTabInforme() const { return m_tabs; }

private:
    QTabWidget *m_tabs;
};
