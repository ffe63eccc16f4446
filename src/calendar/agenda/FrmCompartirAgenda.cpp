/*
 * Builds a checkable list from the candidate names and reads the ticks back from its rows, so the
 * list widget is the only store of the selection; the chooser runs the dialog and turns its
 * outcome into a result.
 */
#include "calendar/agenda/FrmCompartirAgenda.h"
#include "ui_FrmCompartirAgenda.h"

#include <QPushButton>

namespace tarvisol::agenda {

FrmCompartirAgenda::FrmCompartirAgenda(const QStringList &candidatos,
    const QStringList &actuales, QWidget *parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::FrmCompartirAgenda>())
{
    ui->setupUi(this);
    for (const QString &c : candidatos) {
        // Passing the list as parent appends the row and gives the list its ownership.
        auto *item = new QListWidgetItem(c, ui->LstUsuarios);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        // A current name that matches no candidate gets no row, so it is missing from the result.
        item->setCheckState(
            actuales.contains(c, Qt::CaseInsensitive) ? Qt::Checked : Qt::Unchecked);
    }
    connect(ui->Botones, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(ui->Botones, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

// Defined here because unique_ptr needs the complete Ui type to delete it.
FrmCompartirAgenda::~FrmCompartirAgenda() = default;

QStringList FrmCompartirAgenda::Seleccionados() const
{
    QStringList r;
    for (int i = 0; i < ui->LstUsuarios->count(); ++i)
        if (ui->LstUsuarios->item(i)->checkState() == Qt::Checked)
            r << ui->LstUsuarios->item(i)->text();
    return r;
}

bool FrmCompartirAgenda::Marca(const QString &usuario, bool marcado)
{
    for (int i = 0; i < ui->LstUsuarios->count(); ++i) {
        QListWidgetItem *item = ui->LstUsuarios->item(i);
        if (item->text().compare(usuario, Qt::CaseInsensitive) == 0) {
            item->setCheckState(marcado ? Qt::Checked : Qt::Unchecked);
            return true;
        }
    }
    return false;
}

EligeUsuarios FrmCompartirAgenda::Elector(QWidget *parent)
{
    // The raw pointer is captured, so the parent must outlive the returned chooser.
    return [parent](const QStringList &candidatos,
               const QStringList &actuales) -> std::optional<QStringList> {
        FrmCompartirAgenda ventana(candidatos, actuales, parent);
        // Cancelling gives nullopt, whereas accepting with nothing ticked gives an empty list.
        if (ventana.exec() != QDialog::Accepted)
            return std::nullopt;
        return ventana.Seleccionados();
    };
}

} // namespace tarvisol::agenda
