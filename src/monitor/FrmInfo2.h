#pragma once

#include <QDialog>

class QCheckBox;
class QLabel;
class QListWidget;
class QPushButton;

// "Información del Sistema": what the monitor runs against and, on request,
// its live activity.
class FrmInfo2 : public QDialog
{
    Q_OBJECT
public:
    explicit FrmInfo2(QWidget *parent = nullptr);

    // The eight lines of the information text.
    static QString TextoInformacion();
    // Shows or hides the activity and sets VerActividad to match.
    void AjustaPantalla();
    // One report of the monitor's tick.
    void Actividad(const QString &glifo, unsigned color, const QString &linea, bool enLinea);

    QLabel *LblMensaje() const { return m_lblMensaje; }
    QCheckBox *ChkActividad() const { return m_chkActividad; }
    QListWidget *LstActividad() const { return m_lstActividad; }

protected:
    void showEvent(QShowEvent *e) override;
    void done(int r) override;

private:
    QLabel *m_lblMensaje;
    QCheckBox *m_chkActividad;
    QPushButton *m_cmdAceptar;
    QLabel *m_lblInfo;
    QListWidget *m_lstActividad;
};
