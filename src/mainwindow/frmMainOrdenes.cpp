// The work-order tab's pop-up commands and schedule button, and the two
// customer printouts the lists call.
#include "mainwindow/frmMain.h"
#include "ui_frmMain.h"

#include "printing/ImpresionOrdenes.h"
#include "session/MenuExes.h"
#include "session/ModGlobal.h"
#include "workorders/commands/ComandosListaOT.h"
#include "workorders/lifecycle/FrmOTCronoAuto.h"
#include "workorders/lifecycle/FrmOTCronograma.h"
#include "workorders/lifecycle/FrmStatusChange.h"
#include "workorders/lifecycle/FrmVerHistorialEstados.h"

#include "platform/reports/ClsReportes.h"

#include <QPushButton>

namespace ordenes = tarvisol::ordenes;
namespace ciclo = tarvisol::ciclo;

// What the list's commands open: the windows of this program over the main
// window, its printouts and its refresh.
class frmMain::VentanasOT : public ordenes::VentanasListaOT
{
public:
    explicit VentanasOT(frmMain *ventana)
        : m_ventana(ventana)
    {
    }

    void Cronograma(const QString &nroOT) override
    {
        // The dialog lives on the stack and exec() blocks until it is closed, so the order number
        // has to be set before that call.
        ciclo::FrmOTCronograma cronograma(m_ventana);
        cronograma.NroOT = nroOT;
        cronograma.exec();
    }
    void CronogramaAuto() override
    {
        ciclo::FrmOTCronoAuto automatico(m_ventana);
        automatico.exec();
    }
    void CambiarEstado(const QString &nroOT) override
    {
        ciclo::FrmStatusChange estado(m_ventana);
        estado.pOT = nroOT;
        estado.pTarea.clear();
        estado.pCuenta.clear();
        estado.exec();
        // The list shows each order's current status: reloaded as after the
        // list's other changes, so that a status recorded there shows at once.
        m_ventana->ClickRefresh();
    }
    void HistorialEstados(const QString &nroOT) override
    {
        // Unlike the modal dialogs above, this window is shown without blocking, so it must
        // outlive this method. It is allocated on the heap and deletes itself on closing, and
        // several histories can be open at once.
        auto *historial = new ciclo::FrmVerHistorialEstados(m_ventana);
        historial->setAttribute(Qt::WA_DeleteOnClose);
        historial->pOT = nroOT;
        historial->pTarea.clear();
        historial->show();
    }
    void ImprimirOT(bool oficial, const QString &titulo) override
    {
        m_ventana->ImprimirOT(oficial, titulo);
    }
    void ImprimirSolicitud(
        const QString &clave, const QString &tc, bool oficial, const QString &titulo) override
    {
        // frmMain::ImprimirSolicitud takes both strings by non-const reference and fills in blank
        // ones, so it works on local copies and the caller's constants stay untouched.
        QString c = clave;
        QString t = tc;
        m_ventana->ImprimirSolicitud(c, t, oficial, titulo);
    }
    bool Origen(ordenes::DatosOrigen &datos) override
    {
        return ordenes::VentanaOrigenModal(m_ventana)(datos);
    }
    bool Fechas(QString &fecha, QString &hora) override
    {
        return ordenes::VentanaFechasModal(m_ventana)(fecha, hora);
    }
    void Entrega(const QString &programa, const QString &parametro) override
    {
        qint64 id = 0;
        ModGlobal::MenuExes(programa, parametro, id);
    }
    // Returns a reference to the main window's own member, so an assignment made through this
    // interface changes the window's value, not a copy.
    QString &TecnicoUsuario() override { return m_ventana->TecnicoUsuario; }
    QString FiltroTecnicos() const override { return m_ventana->FiltroTecnicos; }
    void Recargar() override { m_ventana->ClickRefresh(); }

private:
    frmMain *m_ventana;
};

void frmMain::InstalaOrdenes()
{
    // Must come before the next line, which dereferences the pointer to hand the commands their
    // windows. The member keeps the object alive after this method returns.
    m_ventanasOT = std::make_shared<VentanasOT>(this);
    m_comandosOT = new ordenes::ComandosListaOT(ui->lvwDB, *m_ventanasOT, this);
    connect(ui->CmdCronograma, &QPushButton::clicked, this,
        [this] { m_comandosOT->GenerarCronograma(); });
}

void frmMain::ImprimirOT(bool Oficial, const QString &Titulo)
{
    const QTreeWidgetItem *item = ui->lvwDB->currentItem();
    if (!item)
        return;
    const QString clave = item->data(0, Qt::UserRole).toString();
    // The first four characters of the key are dropped and the next 13 are passed on as 4 + 8 + 1.
    // For example "ABCD000100001234X" gives "0001", "00001234" and "X", joined as "000100001234X".
    // On a shorter key mid() returns what there is, or nothing.
    tarvisol::impresion::Imprime(
        tarvisol::impresion::ImpresionOT(clave.mid(4, 4) + clave.mid(8, 8) + clave.mid(16, 1),
            Oficial, Titulo, ModGlobal::CarpetaPrograma));
}

void frmMain::ImprimirSolicitud(
    QString &TCSucNroLetraCompl, QString &TC, bool Oficial, const QString &Titulo)
{
    // A blank key means the current row of the request list. The key found is written back to the
    // caller's string; with no current row the method returns before changing either argument.
    if (TCSucNroLetraCompl.trimmed().isEmpty()) {
        const QTreeWidgetItem *item = ui->LvwNP->currentItem();
        if (!item)
            return;
        TCSucNroLetraCompl = item->data(0, Qt::UserRole).toString();
    }
    // The type is defaulted separately from the key, so a given key with a blank type is also
    // printed as "NP".
    if (TC.trimmed().isEmpty())
        TC = QStringLiteral("NP");
    tarvisol::impresion::Imprime(tarvisol::impresion::ImpresionSolicitud(
        TCSucNroLetraCompl, TC, Oficial, Titulo, ModGlobal::CarpetaPrograma));
}
