#pragma once

#include <QDialog>

class QCheckBox;

// "Acerca del Monitor del Sistema": the monitor's options on this machine.
class FrmLiqMnAbout : public QDialog
{
    Q_OBJECT
public:
    explicit FrmLiqMnAbout(QWidget *parent = nullptr);

    QCheckBox *ChkInicio() const { return m_chkInicio; }
    QCheckBox *ChkUpdate() const { return m_chkUpdate; }
    QCheckBox *ChkSincro() const { return m_chkSincro; }
    // Stores the options and hides the dialog.
    void CmdAceptar_Click();

protected:
    // Escape does not close the dialog; a close asked by the window system
    // stores the options as "Aceptar" does.
    void reject() override;
    void closeEvent(QCloseEvent *e) override;

signals:
    // The monitor's executable is missing: the program must end.
    void integridadRota();

private:
    QCheckBox *m_chkInicio;
    QCheckBox *m_chkUpdate;
    QCheckBox *m_chkSincro;
    bool m_sincroLeida = true;
    bool m_inicioLeido = true;
};
