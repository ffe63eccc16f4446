#pragma once

#include "calendar/agenda/AgendasCompartidas.h"

#include <QDialog>

#include <memory>

namespace Ui {
class FrmCompartirAgenda;
}

namespace tarvisol::agenda {

// The users who may see the session user's agenda: every candidate with a
// tick box, the current permissions ticked.
class FrmCompartirAgenda : public QDialog
{
    Q_OBJECT
public:
    FrmCompartirAgenda(const QStringList &candidatos, const QStringList &actuales,
        QWidget *parent = nullptr);
    ~FrmCompartirAgenda() override;

    // The ticked users, in the list's order.
    QStringList Seleccionados() const;
    // Ticks or unticks one user; false when he is not in the list.
    bool Marca(const QString &usuario, bool marcado);

    // The chooser that shows this window modally over `parent`.
    static EligeUsuarios Elector(QWidget *parent);

private:
    std::unique_ptr<Ui::FrmCompartirAgenda> ui;
};

} // namespace tarvisol::agenda
