#pragma once

#include <QDialog>

#include <memory>

namespace Ui {
class FrmConfig;
}

namespace tarvisol::ciclo {

// "Configuracion Ordenes de Trabajo": the work-order settings. Each bound
// control names its storage in its own properties ("DataField": a key of
// the configuration table; a check box with only a "Tag": an option of the
// workstation's INI file), so the load and the save pass over the controls.
// "OK" stores everything or nothing and closes; when the values cannot be
// stored the user is told why and the window stays open with them.
class FrmConfig : public QDialog
{
    Q_OBJECT
public:
    explicit FrmConfig(QWidget *parent = nullptr);
    ~FrmConfig() override;

    void CargarConfiguracion();
    // True when stored (the window then closes).
    bool GrabarConfiguracion();

private:
    QList<QWidget *> controlesEnlazados() const;

    std::unique_ptr<Ui::FrmConfig> ui;
    bool m_cargada = false; // every field was read
};

} // namespace tarvisol::ciclo
