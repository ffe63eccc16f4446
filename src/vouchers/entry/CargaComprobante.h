#pragma once

#include "platform/database/Recordset.h"
#include "voucherbase/Grillas.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>

class ClsCmnCptes;

namespace tarvisol::comprobantes {

// How a copy of a stored voucher into the entry grids ended.
struct ResultadoCarga
{
    enum Estado {
        Completa, // every line that the rules let through is in the grids
        Parcial, // the load went on, but the lines in LineasFallidas are not in the grids
        Detenida, // nothing was added: Mensaje says why (voucher not found, a query failed)
    };
    Estado estado = Completa;
    // "Línea n (code): why" for each stored article line that could not be
    // loaded, "Tarea n (code): why" for a task line, "Concepto n (text): why"
    // for an other concept.
    QStringList LineasFallidas;
    // Stored article lines left out by the printed-lines-per-sheet limit,
    // "Línea n (code)"; the window tells the operator.
    QStringList LineasOmitidas;
    QString Mensaje;
};

// A condition that narrows the task lines brought: the column, one of the
// task table's that a caller may filter on (see ColumnasFiltroTareas), equals
// the value, which travels bound; a null value asks for an empty column.
struct CondicionTarea
{
    QString Columna;
    QVariant Valor;
};
using FiltroTareas = QList<CondicionTarea>;

// The task columns a filter may name.
const QStringList &ColumnasFiltroTareas();

// What the frame of a load read for all its article lines at once, before
// the first row: the rows of the articles looked up by their own code, their
// types' descriptions and what later vouchers brought of each article. Keys
// are codes as the line's lookup binds them, case-folded (the stored codes
// compare without regard to case). A value the set reads did not cover (a
// code they left out, a read that failed) is read by the row routine for its
// line alone, as it reads everything when nothing was read ahead.
struct LeidoPorCarga
{
    // The key of a code in the maps below.
    static QString Clave(const QString &codigo) { return codigo.toCaseFolded(); }

    // Articles: the rows found, with their columns (a code without a row
    // here is looked up whole by its line).
    QStringList CamposArticulo;
    QHash<QString, QVariantList> Articulos;
    // Article types: the codes asked for, and the descriptions found.
    QSet<QString> TiposLeidos;
    QHash<QString, QString> Tipos;
    // What later vouchers brought: the codes asked for, and the sums found
    // (as the stored text of the sum).
    QSet<QString> AplicadasLeidas;
    QHash<QString, QString> Aplicadas;
    // The company's VAT condition ("CONDIVA"), read once when a line needs it.
    bool ConCondicionIva = false;
    QString CondicionIva;
    // The voucher letter of that condition and the header's, and the
    // header's condition it was worked out for.
    bool ConLetra = false;
    QString CondicionDeLaLetra;
    QString Letra;
};

// One call's state, shared by the frame of the load and the routine that
// fills an article row. Nothing of it outlives the call.
struct EstadoCarga
{
    // The call's arguments.
    QString TC; // type of the stored voucher
    QString SucNroLetra;
    QString IdComplemento;
    bool Compras = false; // "C_" tables, selected by supplier
    QString Proveedor;
    bool ConvertirMoneda = false; // amounts times the header's Cotizacion
    QString CpteDestino; // type of the new voucher
    QString LetraDestino;

    // Settings and facts read once by the frame.
    bool StockRemitos = false; // "DescargaStockRemitos" is "SI"
    bool EntregaParcial = true; // "EntregaParcialRemito", a missing key counting as on
    bool Reversion = false; // IdRepartoRM was -98; the row routine may set it too
    bool EsTipoCompra = false; // the stored type's SISTEMA is "COMPRAS"
    bool CasoFacturacion = false; // destination "FC", or "FP" from an "NP"
    int LineasPorHoja = 9999; // printed lines per sheet of the destination

    // The stored voucher, read by the frame: the header row and the current
    // article line (the recordset stands on it while its row is filled).
    db::Recordset Cabecera;
    db::Recordset Lineas;

    // Where each field the row routine reads stands in its recordset: found
    // by name once a load, not in every cell of every line. Kept with the
    // field list it was found in, so another recordset finds its own.
    struct IndicesCampos
    {
        QStringList campos;
        QHash<const char *, int> indices;
        int indice(const db::Recordset &rs, const char *nombre);
    };
    IndicesCampos IndicesCabecera;
    IndicesCampos IndicesLineas;
    IndicesCampos IndicesArticulo;

    // Read for all lines at once by the frame (empty when it read nothing).
    LeidoPorCarga Leido;

    // Per line, set by the frame before the row routine runs.
    bool DepositoPorLinea = false; // "PideDepositoEnCptes" is "SI", read once a load
    double Pendiente = 0; // quantity of the line still to be brought
    double Aplicada = 0; // part of the stored quantity not brought again
    int LineasCargadas = 0; // lines loaded so far (the row routine lowers it for a dropped line)
    // The business-unit answer of the previous line's article lookup: 2 when
    // it was dropped for belonging to another business unit.
    qint16 ModoUnidadNegocio = 0;

    ModeloGrilla *MSFlexGrid2 = nullptr;
};

// What the row routine did with the current article line.
enum class FilaArticulo {
    Cargada, // written into the grid's last row (or merged into an equal earlier row)
    Descartada, // article of another business unit: the row is left empty for the next line
    Fallida, // could not be filled: `error` says why; the row is left empty
};

// Fills the grid's last row (Rows() - 1, prepared empty by the frame) from
// the current article line of `e.Lineas`, after the frame has set the line's
// quantities: the article's attributes, the amounts, lots and series, the
// price unit, the merge with an equal earlier row and the equivalent
// quantities. Defined with the article rows (LineaArticulo.cpp).
FilaArticulo LlenaFilaArticulo(ClsCmnCptes &cptes, EstadoCarga &e, QString &error);

} // namespace tarvisol::comprobantes
