#pragma once

#include <QDialog>

#include <memory>

class QLineEdit;

namespace Ui {
class FrmFechas;
}

namespace tarvisol::ciclo {

class EntradaCampos;

// The date and time of a work order, entered for the work-order list's
// "CambiarFechas": the caller sets FhFecha and FhHora, shows the window
// modally and, when Aceptar, reads them back. Accepting requires a date and
// a time that read as such; an empty field that gets the focus takes the
// server's date or time.
class FrmFechas : public QDialog
{
    Q_OBJECT
public:
    explicit FrmFechas(QWidget *parent = nullptr);
    ~FrmFechas() override;

    // The date as the field shows it: the workstation's short date with the
    // four-digit year (TextoFechaCaja), read back with LeeFechaTexto.
    QString FhFecha;
    QString FhHora; // "HH:mm"
    bool Aceptar = false;

    QLineEdit *Txtfields(int indice) const;

    void CmdAceptar_Click();
    void CmdCancelar_Click();
    void ImgConsulta_Click();

public slots:
    void reject() override;

protected:
    void showEvent(QShowEvent *evento) override;
    void keyPressEvent(QKeyEvent *evento) override;

private:
    void Form_Load();

    std::unique_ptr<Ui::FrmFechas> ui;
    EntradaCampos *m_entrada = nullptr;
};

} // namespace tarvisol::ciclo
