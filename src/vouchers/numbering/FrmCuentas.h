#pragma once

#include "vouchers/numbering/SaldosCuenta.h"

#include <QDate>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>

class QTreeWidget;

namespace Ui {
class FrmDetalleSaldoAnterior;
class FrmConsultaChequesEnCartera;
} // namespace Ui

// A voucher to print again, as the account's pending items window asks for it.
struct ReimpresionComprobante
{
    QString TC;
    QString SucNroLetra; // branch, number and letter joined
    QString IdComplemento = QStringLiteral("0");
    QStringList OTROSParametros; // report formulas of a receipt
    int Destino = 0; // 0: on screen
};

// An account's pending items: its unpaid vouchers (debits) and its credits
// and advances not yet applied, with their totals per currency and the
// balance. The caller sets pCuenta and pEsProveedores and shows the window,
// which loads then and deletes itself when closed. A right click on a
// voucher offers to print it again on screen.
class FrmDetalleSaldoAnterior : public QWidget
{
    Q_OBJECT

public:
    explicit FrmDetalleSaldoAnterior(QWidget *parent = nullptr);
    ~FrmDetalleSaldoAnterior() override;

    QString pCuenta;
    bool pEsProveedores = false;

    // Loads both lists (done by the first showing).
    void Carga();
    void CargaLvwPendientes(const QString &cuenta);
    void CargaLvwCreditos(const QString &cuenta);

    // The totals, as numbers, by currency.
    const tarvisol::cuentas::Totales &TotalPendientes() const { return m_pendientes; }
    const tarvisol::cuentas::Totales &TotalCreditos() const { return m_creditos; }

    // Prints a voucher again in place of voucher printing (a test's record).
    using Impresion = std::function<void(const ReimpresionComprobante &)>;
    static void EstableceImpresion(Impresion impresion);

    // The reprint pop-up on `lista` (one of the two lists) at `pos`.
    void Reimprime(QTreeWidget *lista, const QPoint &pos);

protected:
    void showEvent(QShowEvent *evento) override;
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    QString NombreMoneda(const QString &codigo);

    std::unique_ptr<Ui::FrmDetalleSaldoAnterior> ui;
    bool m_cargada = false;
    tarvisol::cuentas::Totales m_pendientes;
    tarvisol::cuentas::Totales m_creditos;
    QMap<QString, QString> m_monedas;
    bool m_cortada = false; // a currency's name left the loading in its error dialog
};

// The cheques in portfolio received from one account, overdue ones in red.
// The caller sets pCuenta and shows the window, which loads then and deletes
// itself when closed.
class FrmConsultaChequesEnCartera : public QWidget
{
    Q_OBJECT

public:
    explicit FrmConsultaChequesEnCartera(QWidget *parent = nullptr);
    ~FrmConsultaChequesEnCartera() override;

    QString pCuenta;
    // The day before which a cheque is overdue (today unless set).
    QDate Hoy = QDate::currentDate();

    void Encolumnar();
    void CargarChequesEnCartera();

protected:
    void showEvent(QShowEvent *evento) override;

private:
    std::unique_ptr<Ui::FrmConsultaChequesEnCartera> ui;
    bool m_cargada = false;
};
