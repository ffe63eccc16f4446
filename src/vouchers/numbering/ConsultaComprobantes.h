#pragma once

#include "platform/core/ErrObject.h"
#include "platform/database/Recordset.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <functional>

// The list of the voucher picker: which vouchers a type lists, from which
// table, with which columns, cells and icons. No window here; the picker
// (FrmConsComprobantes) shows what these functions build.
namespace tarvisol::db {
class ClsBaseDatos;
}

namespace tarvisol::comprobantes {

// The hints the two search boxes start with; a box holding its hint (in any
// case) or nothing searches nothing.
inline constexpr char HintNombre[] = "Buscar por nombre...";
inline constexpr char HintNumero[] = "Buscar por Numero...";

// The tags of the picker's images, in order (index 1 is "PR").
const QStringList &EtiquetasImagenes();
// The index (1 up) of the first image whose tag equals `nombre`, both
// trimmed, in any case; the index of "Generico" when none does.
int ObtieneIndiceImagen(const QString &nombre);

// A type code or selector resolved: "OT/PENDIENTES" lists the open work
// orders of type "OT" in pending mode, and so on.
struct TipoConsulta
{
    QString tc;
    bool pendientes = false;
};
TipoConsulta ResuelveSelector(const QString &tc);

// One column of the list: its header and its width in capital "X".
struct ColumnaConsulta
{
    QString titulo;
    int equis = 10;
};
QList<ColumnaConsulta> ColumnasConsulta(const QString &tc);

// What the statement depends on besides the type.
struct PedidoConsulta
{
    QString tc; // plain code (after ResuelveSelector)
    bool pendientes = false;
    QString filtro; // the caller's extra condition, SQL written by the program
    QString nombre; // the text of the name box
    QString numero; // the text of the number box
    bool usaRemitoContado = false; // "UsaRemitoContado" is "SI"
    bool entregaParcialRemito = false; // "EntregaParcialRemito" is "SI"
    int filas = 0; // rows to read (0: all)
    int desde = 0; // rows to skip
};

// The statement of the list, with the searched texts bound ("%" and "_" in
// them are taken literally). For "OC" and "FP" every "where" is taken out of
// `pedido.filtro` first (the caller keeps the stripped text).
struct SentenciaConsulta
{
    QString sql;
    QVariantList valores;
};
SentenciaConsulta ArmaConsulta(PedidoConsulta &pedido);

// Reads the statement. When it cannot be read, `error` gets the database's
// number and text and the session's errors are cleared.
db::Recordset AbreConsulta(
    db::ClsBaseDatos &base, const SentenciaConsulta &consulta, ErrObject &error);

// One row of the list: its six cells, the tag of its image and, for "OC",
// whether it can be ticked.
struct FilaConsulta
{
    QStringList celdas;
    QStringList ordenes; // the text each cell sorts by (dates and amounts in order)
    QString imagen;
};
// The name of a supplier account (for the types listed from the accounting
// entries); the picker looks it up once per account.
using NombreProveedor = std::function<QString(const QString &cuenta)>;
FilaConsulta ArmaFila(
    const QString &tc, bool pendientes, const db::Recordset &rs, const NombreProveedor &proveedor);

// What the accept step hands back for the row taken (`celdas` of the
// selected row) and, for "OC", the voucher numbers of the ticked rows, top
// to bottom.
struct Eleccion
{
    QString NroComprobante;
    QString IdComplemento;
    QString Proveedor;
};
Eleccion EligeFila(const QString &tc, const QStringList &celdas, const QStringList &marcados);

} // namespace tarvisol::comprobantes
