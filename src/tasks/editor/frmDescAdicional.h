#pragma once

#include <QDialog>

class QPlainTextEdit;

namespace tarvisol::tareas {

// "Edición de Tarea Original": edits the additional text of one row, the
// task line's (Tabla "V_MV_CpteTareas") or the daily record's ("V_MV_Diarios").
// The caller sets Tabla, id and the text of txtAdic and shows it modally;
// "&Aceptar" stores the text in that row and closes, "&Cancelar" closes
// with Cancelado set. A store that fails is told and the window stays open.
class frmDescAdicional : public QDialog
{
    Q_OBJECT
public:
    explicit frmDescAdicional(QWidget *parent = nullptr);

    QString Tabla;
    QString id;
    bool Cancelado = false;
    QPlainTextEdit *txtAdic = nullptr;

    // Stores the text; false when the database refused it or the row is gone.
    bool Aceptar();
};

} // namespace tarvisol::tareas
