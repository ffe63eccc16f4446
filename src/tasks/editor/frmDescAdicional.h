#pragma once

#include "tasks/editor/DescAdicional.h"

#include <QDialog>
#include <QString>
#include <QStringList>

#include <functional>

class ImpresoraTwips;
class QPlainTextEdit;

namespace tarvisol::db {
class ClsBaseDatos;
}

namespace tarvisol::tareas {

// The body's printed lines: each line of the text cut into pieces of at most
// `ancho` characters; an empty text is one empty line.
QStringList LineasCuerpo(const QString &texto, int ancho = 120);

// Prints a row's heading (work order, technician, task) and the text.
void ImprimeDescAdicional(
    ImpresoraTwips &impresora, const EncabezadoDescAdicional &e, const QString &texto);

// "Edición de Tarea Original": the additional description of a task line
// (Tabla "V_MV_CpteTareas"), or the observations of a daily record
// ("V_MV_Diarios"), edited, saved and printed. The caller sets Tabla and id,
// fills txtAdic, shows the window modally and reads Cancelado; "&Aceptar"
// stores the text and closes, "&Cancelar" closes with Cancelado set. A store
// that fails is told and the window stays open with the text.
class frmDescAdicional : public QDialog
{
    Q_OBJECT
public:
    explicit frmDescAdicional(QWidget *parent = nullptr, db::ClsBaseDatos *base = nullptr);

    QString id;
    bool Cancelado = false;
    QString Tabla;
    QPlainTextEdit *txtAdic = nullptr;

    // Stores the text; false, after telling why, when the database refused
    // it or the row is gone.
    bool Aceptar();
    // Prints on the default printer, or on what `Impresora` gives.
    void Imprimir();
    std::function<void(const std::function<void(ImpresoraTwips &)> &imprime)> Impresora;

private:
    db::ClsBaseDatos &base() const;

    db::ClsBaseDatos *m_base;
};

} // namespace tarvisol::tareas
