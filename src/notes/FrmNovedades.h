#pragma once

#include "notes/EditorNovedades.h"

#include <QDialog>
#include <QList>
#include <QString>

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTableWidget;
class QTimer;
class QToolBar;
class QWidget;

namespace tarvisol::db {
class ClsBaseDatos;
}

namespace tarvisol::notas {

// "Novedades": one notice about a customer account, new (`id` "0") or
// stored, with its task, status, priority, addressee, equipment, stopwatch
// and follow-up. F2 saves, F5 looks the field up, Esc closes. Opened
// without being modal; each opening is a window of its own, and a save
// clears it for the next notice.
class FrmNovedades : public QDialog
{
    Q_OBJECT
public:
    // `base` is the session (ModGlobal::BaseDatos() when null).
    explicit FrmNovedades(QWidget *parent = nullptr, db::ClsBaseDatos *base = nullptr);

    QString id = QStringLiteral("0");
    QString CodigoMant;
    MantenimientoNovedad Mantenimiento; // preset figures; a save copies the fields back
    bool ObligatorioMantenimiento = false;

    // The next notice number of the user's business unit.
    QString UltimoEvento();
    void CargarUsuarios();
    void LimpiarNovedad();
    void CargarGrillaEstados();
    void CargarNovedad();
    // Saves; false when nothing was stored.
    bool GrabarNovedad();
    void ConsultarCampo();
    // Enter on a field: validates it and, accepted, moves on.
    bool ValidarCampo(QWidget *campo);

    // The entry field bound to `dataField` (any letter case), or null.
    QWidget *Campo(const QString &dataField) const;
    QString Texto(const QString &dataField) const;
    void PonTexto(const QString &dataField, const QString &texto);
    bool HayError() const { return m_hayError; }
    const Cronometro &Reloj() const { return m_reloj; }

    // The stopwatch's buttons and tick; the visit calculation.
    void ClickCronometro(const QString &clave);
    void TicReloj();
    void CalcularVisita();
    // Choosing row `fila` of the status grid.
    void EligeEstado(int fila);

protected:
    void showEvent(QShowEvent *evento) override;
    void keyPressEvent(QKeyEvent *evento) override;
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    void abre();
    void muestraReloj();
    // The error dialog for a read that failed; true when Retry was chosen.
    bool reintentaLectura(const QString &rutina);
    void muestraMantenimiento(bool visible);
    DatosNovedad datos() const;
    db::ClsBaseDatos &base() const;

    db::ClsBaseDatos *m_base;
    bool m_abierta = false;
    bool m_hayError = false;
    bool m_usuariosLeidos = false; // the addressee list holds every user
    QWidget *m_campoActual = nullptr;
    QList<QWidget *> m_campos;
    QLabel *m_lblCuenta;
    QLabel *m_lblTarea;
    QLabel *m_lblEstado;
    QLabel *m_lblInicio;
    QLabel *m_lblFin;
    QLabel *m_lblTimer;
    QRadioButton *m_optPri[4];
    QComboBox *m_cboUsuarios;
    QTableWidget *m_grillaEstados;
    QToolBar *m_tbar;
    QAction *m_consultar;
    QAction *m_guardar;
    QAction *m_play;
    QAction *m_stop;
    QAction *m_pausa;
    QWidget *m_areaMant;
    QTimer *m_timer;
    Cronometro m_reloj;
};

} // namespace tarvisol::notas
