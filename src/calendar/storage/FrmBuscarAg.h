#pragma once

#include <QDateTime>
#include <QDialog>

#include <memory>

namespace Ui {
class FrmBuscarAg;
}

namespace tarvisol::db {
class ClsBaseDatos;
}

namespace tarvisol::calendar {

// "Buscar en Agenda": finds the events of one agenda whose subject or body
// holds a text, from a day on, and gives back the start of the one the user
// double-clicks. The caller sets FechaDesde and NombreAgenda, empties
// FechaDevuelta, shows the window modally and reads FechaDevuelta.
class FrmBuscarAg : public QDialog
{
    Q_OBJECT

public:
    // `base` is the session searched (ModGlobal::BaseDatos() when null).
    explicit FrmBuscarAg(QWidget *parent = nullptr, db::ClsBaseDatos *base = nullptr);
    ~FrmBuscarAg() override;

    QString FechaDesde; // first day searched, day first (regional short date)
    QString NombreAgenda; // the agenda searched
    QString FechaDevuelta; // start of the event picked, as the list shows it
    // The same start as a value: the list's text follows the workstation's
    // date and time forms, which need not read back as a date (a time
    // written "09.30.00").
    QDateTime InicioDevuelto;

    // The information label; a text set here replaces the window's own.
    void setLblDesde(const QString &texto);
    QString LblDesde() const;

    void cmdBuscar_Click();

protected:
    void showEvent(QShowEvent *e) override;
    bool eventFilter(QObject *objeto, QEvent *evento) override;
    void keyPressEvent(QKeyEvent *evento) override;

private:
    void LvwBusqueda_DblClick();

    std::unique_ptr<Ui::FrmBuscarAg> ui;
    db::ClsBaseDatos *m_base;
    bool m_lblPropio = false;
};

} // namespace tarvisol::calendar
