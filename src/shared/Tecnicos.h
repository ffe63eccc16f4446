#pragma once

#include <QString>
#include <QStringList>

class QListWidget;

// The technician filter lists of the work-order and task tabs: one checkable
// entry per technician, "name + 50 blanks + code", the code always taken back
// as the entry's last four characters; the selection is remembered per
// workstation in the INI file under the entry's full text.
namespace tarvisol::tecnicos {

// The technician lookup: code and name, by name; the lookup returns "IdTecnico".
inline constexpr char SqlTecnicos[]
    = "SELECT IdTecnico, Nombre FROM V_TA_TECNICOS ORDER BY Nombre";

// Fills the list from v_ta_tecnicos (by name) and restores each entry's selection.
void CargarTecnicos(QListWidget *lst);

// The selected codes as a quoted SQL list, last entry first ("'  12','   1'");
// "" when nothing is selected.
QString FnTecnicos(const QListWidget *lst);

// The codes of the selected entries, in list order (for bound SQL values).
QStringList CodigosElegidos(const QListWidget *lst);

// Writes each entry's selection of `lst` to the INI file.
void GrabaSeleccion(const QListWidget *lst);

// The deferred bank accounts of the chequebooks as a quoted SQL list.
QString Obtienebancospropios();

} // namespace tarvisol::tecnicos
