#pragma once

#include "tasks/editor/EditorTareas.h"

#include <QGroupBox>
#include <QHash>

#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTextEdit;
class QToolBar;

namespace tarvisol::tareas {

// The task-entry panel of the tasks tab: the editor's twenty boxes, the
// customer and technician names, the priority options, the status, the
// equipment data and the observations. The window gives it the task toolbar,
// whose editor commands it runs; the logic is EditorTarea's, the panel only
// copies its widgets into it and back.
class FrmCargaTareas : public QGroupBox
{
    Q_OBJECT
public:
    explicit FrmCargaTareas(QWidget *parent = nullptr);

    EditorTarea &Editor() { return m_editor; }
    // The box bound to `campo` (any case), or nullptr.
    QLineEdit *Caja(const QString &campo) const;
    QTextEdit *Observaciones() const { return m_rtxtFields; }

    // The task toolbar whose "Borrar" and "Consultar" follow the editor.
    void PonBarra(QToolBar *barra);
    // Runs an editor command of the toolbar: "Nuevo", "Borrar", "Consultar",
    // "Guardar" or "Cancelar"; false for any other key.
    bool Comando(const QString &clave);

    // The box that last took the focus (CampoActivo).
    QLineEdit *CampoActivo() const { return m_campoActivo; }
    // Opens the lookup of the active box and validates the choice as Enter would.
    void ConsultarCampo();

    // A lookup: `tag` names it; the chosen key comes back in `valor` (and
    // the complement of a work order in `complemento`); false when nothing
    // was chosen. Tests put their own here; empty means the lookup windows.
    using Consulta = std::function<bool(const QString &tag, QString &valor, QString &complemento)>;
    Consulta ConsultaCampo;

    // Shows a row of the task list in the editor (CargarTarea): its table and
    // id travel together; `campos` are the boxes' texts by field name
    // ("SUCURSAL", "IdTarea", "TiempoEstimado" as hours and minutes, ...).
    void CargaTarea(const QString &tabla, const QString &id, const QMap<QString, QString> &campos,
        const QString &prioridad, const QString &observaciones);

    // Copies the widgets into the editor, and the editor back into them.
    void Lee();
    void Muestra();

protected:
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    void construye();
    void habilita();
    void enter(QLineEdit *caja);
    void siguiente(QLineEdit *caja);
    bool consultaPorDefecto(const QString &tag, QString &valor, QString &complemento);

    EditorTarea m_editor;
    QHash<QString, QLineEdit *> m_cajas; // by upper-case field name
    QList<QLineEdit *> m_orden; // in index order
    QTextEdit *m_rtxtFields = nullptr;
    QLabel *m_lblCliente = nullptr;
    QLabel *m_lblTecnico = nullptr;
    QLabel *m_lblEstado = nullptr;
    QRadioButton *m_prioridad[4] = {};
    QCheckBox *m_chkNoOficial = nullptr;
    QLabel *m_txtImporte = nullptr;
    QToolBar *m_barra = nullptr;
    QLineEdit *m_campoActivo = nullptr;
    bool m_mostrando = false;
};

} // namespace tarvisol::tareas
