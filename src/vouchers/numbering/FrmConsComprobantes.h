#pragma once

#include <QDialog>
#include <QHash>
#include <QIcon>
#include <QString>

#include <functional>
#include <memory>

class QTreeWidgetItem;

namespace Ui {
class FrmConsComprobantes;
}

namespace tarvisol::db {
class ClsBaseDatos;
}

// The voucher picker: lists the vouchers of one type (the open work orders
// for "OT") and lets the user pick one, or several purchase orders ("OC") by
// their check boxes. The opener (ClsCmnCptes::ConsultaComprobante) sets TC
// and Filtro, loads the list and shows the window; after it closes it reads
// NroComprobante, IdComplemento and Proveedor. The list reads a page of rows
// at a time and the next page when the user scrolls to its end.
class FrmConsComprobantes : public QDialog
{
    Q_OBJECT

public:
    explicit FrmConsComprobantes(QWidget *parent = nullptr);
    ~FrmConsComprobantes() override;

    QString TC; // type code or selector; the first load leaves the plain code
    QString Filtro; // extra SQL condition written by the program, without "AND"
    QString NroComprobante; // the choice, empty for none
    QString IdComplemento;
    QString Proveedor;

    // Rows read at a time.
    int FilasPorPagina = 200;

    // Loads the list anew with the texts of the search boxes.
    void ConsultaCptes();
    // Reads the next page of rows, when there is one.
    void CargaMas();
    bool HayMas() const { return m_hayMas; }
    // Takes the selected row (the ticked ones for "OC") and closes.
    void Aceptar();
    // Closes without a choice.
    void Cancelar();

    // The picture of an image tag of the list.
    static QIcon Imagen(const QString &etiqueta);

protected:
    bool eventFilter(QObject *objeto, QEvent *evento) override;
    void keyPressEvent(QKeyEvent *evento) override;
    void closeEvent(QCloseEvent *evento) override;

private:
    void Encolumnar();
    void LeePagina();
    void Ordena(int columna);
    void Descarga(int resultado);
    QString NombreProveedor(const QString &cuenta);

    std::unique_ptr<Ui::FrmConsComprobantes> ui;
    bool m_tipoResuelto = false;
    bool m_pendientes = false;
    bool m_cargando = false;
    bool m_hayMas = false;
    bool m_cortada = false; // the load was left in an error dialog
    int m_leidas = 0;
    bool m_ordenada = false;
    int m_columnaOrden = 0;
    Qt::SortOrder m_orden = Qt::AscendingOrder;
    QHash<QString, QString> m_proveedores;
};
