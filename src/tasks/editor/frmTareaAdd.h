#pragma once

#include <QDialog>
#include <QList>

#include <functional>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QToolBar;
class QWidget;

namespace tarvisol::tareas {

// "Insertar Tareas": adds one task to an existing work order. The opener
// writes the order's branch, number and letter (and complement "0") into
// the fields, validates the letter as Enter would (txtFields_KeyDown with
// index 2 and key 13) and shows the window modally; a valid, open order
// switches it to entry mode. GRABAR (F2) validates every field and adds the
// task line; the window then clears itself and closes. A save the database
// refuses keeps the window in entry mode with what the user typed.
class frmTareaAdd : public QDialog
{
    Q_OBJECT
public:
    explicit frmTareaAdd(QWidget *parent = nullptr);

    // The fields by their fixed index (0 SUCURSAL ... 12 FechaRealFin), and
    // by bound field name in any case (-1 when none).
    int IndiceCampo(const QString &campo) const;
    QString Texto(int indice) const;
    void PonTexto(int indice, const QString &texto);
    QWidget *Campo(int indice) const { return m_campos.value(indice); }

    // The KeyDown of a field: a confirming key validates it and, when it
    // passed, moves to the next field (Observaciones keeps its Enter).
    void txtFields_KeyDown(int indice, int tecla, int shift);
    void CampoValida(int indice);
    bool Datosvalidos();
    void Inicializa();
    void DetalleOn(bool activo);
    void VerRelacion();
    // The toolbar's command of key `clave` ("GRABAR", "CONSULTAR", ...);
    // a disabled button does nothing.
    void Comando(const QString &clave);

    bool HayError() const { return m_error; }
    bool EnEntrada() const { return m_entrada; }
    QToolBar *Ferobar1() const { return m_barra; }
    QString Descripcion(int etiqueta) const;

    // The lookups, replaceable by tests: the chosen key in `valor` (and the
    // order's complement in `complemento`), false when nothing was chosen.
    using Consulta = std::function<bool(const QString &tag, QString &valor, QString &complemento)>;
    Consulta ConsultaCampo;

    // Opens the window modally on the work order `idComprobante` (13
    // characters), as the task list's pop-up command does.
    static void InsertaEnOrden(QWidget *padre, const QString &idComprobante);

protected:
    void keyPressEvent(QKeyEvent *evento) override;
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    void construye();
    bool validaOrden();
    void GrabarTarea();
    void ConsultarCampo();
    void falla(const QString &mensaje);
    void habilitaBoton(const char *clave, bool si);
    bool botonHabilitado(const QString &clave) const;

    QList<QWidget *> m_campos;
    QLabel *m_lbldesc[2] = {};
    QToolBar *m_barra = nullptr;
    QWidget *m_actual = nullptr;
    bool m_error = false;
    bool m_grabando = false;
    bool m_entrada = false;
};

} // namespace tarvisol::tareas
