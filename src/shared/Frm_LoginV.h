#pragma once

#include <QDialog>

#include <memory>

namespace Ui {
class Frm_LoginV;
}

// The change of user: lists the users of the program, checks the chosen
// user's password and, on success, makes that user and the user's cash box
// the session's. The caller reads the public values after it has closed.
// The typed password is wiped once checked; none is kept.
class Frm_LoginV : public QDialog
{
    Q_OBJECT
public:
    explicit Frm_LoginV(QWidget *parent = nullptr);
    ~Frm_LoginV() override;

    QString Usuario;
    bool OK = false;
    bool Cancelar = true;
    bool NoPideContra = false;

    // Fills the user list (the users of this program, not groups).
    void Cargar();
    // Checks the chosen user; closes on success, shows why otherwise. A
    // password still in the old scrambled form is replaced by its hash.
    void Aceptar();

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *objeto, QEvent *evento) override;
    void keyPressEvent(QKeyEvent *evento) override;
    void reject() override;

private:
    // The typed password, taken out of the box (which is emptied).
    QString TomaClave();

    std::unique_ptr<Ui::Frm_LoginV> ui;
};
