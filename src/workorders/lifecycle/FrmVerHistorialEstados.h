#pragma once

#include <QDialog>

#include <memory>

class QTemporaryDir;

namespace Ui {
class FrmVerHistorialEstados;
}

namespace tarvisol::ciclo {

// "Historial de Estados": every status movement of a work order (pTarea
// empty) or of one of its tasks, newest first. The caller sets pOT and
// pTarea before showing it; the page is written again each time it is shown.
// The page and its style sheet go into a folder of this window's own that
// only the user can read, removed with the window; the viewer follows no
// link and runs no script.
class FrmVerHistorialEstados : public QDialog
{
    Q_OBJECT
public:
    explicit FrmVerHistorialEstados(QWidget *parent = nullptr);
    ~FrmVerHistorialEstados() override;

    QString pOT;
    QString pTarea;

    QString ObtenerTitulo() const;
    void MostrarHistorial();
    void NavegarArchivo(const QString &archivo);
    // The page file; "" when there is no folder to write it into (the page is
    // then shown without files).
    QString ArchivoPagina() const { return m_archivo; }

protected:
    void showEvent(QShowEvent *evento) override;

private:
    void Form_Load();

    std::unique_ptr<Ui::FrmVerHistorialEstados> ui;
    std::unique_ptr<QTemporaryDir> m_carpeta;
    QString m_archivo;
    bool m_cargada = false;
};

} // namespace tarvisol::ciclo
