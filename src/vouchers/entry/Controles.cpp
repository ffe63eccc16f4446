/*
 * Checks and display helpers over a voucher's three grids. A row is in use when its column 0 holds
 * a code, and the line count, the item count and the search for repeated codes all start at row 1,
 * past the header. The line check sets that count against a limit read from the database or given
 * by the caller. The detail methods put texts from the current row into status bar panels, and the
 * painting methods work by moving the grid's current cell, so Row and Col are state they share.
 */
#include "vouchers/entry/ClsCmnCptes.h"

#include "platform/core/ClsUtilidades.h"
#include "platform/database/ClsBaseDatos.h"
#include "platform/widgets/Avisos.h"
#include "session/ErrorDeBase.h"
#include "session/FormatoRegional.h"
#include "session/ModGlobal.h"
#include "vouchers/entry/Redondeo.h"

#include <cmath>

using namespace tarvisol;
using namespace tarvisol::comprobantes;

namespace {

// Column 0 alone decides: a row with quantities or amounts but a blank code does not count as
// used.
bool usada(const ModeloGrilla &g, int fila)
{
    return !g.TextMatrix(fila, 0).trimmed().isEmpty();
}

// A null grid counts as zero lines, so callers may pass one they do not have.
qint64 lineasUsadas(const ModeloGrilla *g)
{
    qint64 n = 0;
    for (int f = 1; g && f < g->Rows(); ++f)
        n += usada(*g, f) ? 1 : 0;
    return n;
}

// The first data row but `ignorar` whose column 0 holds the code (blanks and
// case aside); an empty code is never a repetition.
bool repetido(const ModeloGrilla &g, const QString &codigo, int ignorar, int &encontrada)
{
    const QString buscado = codigo.trimmed();
    if (buscado.isEmpty())
        return false;
    for (int f = 1; f < g.Rows(); ++f) {
        if (f != ignorar
            && g.TextMatrix(f, 0).trimmed().compare(buscado, Qt::CaseInsensitive) == 0) {
            // Written only on a hit; without one the caller keeps the value it passed in.
            encontrada = f;
            return true;
        }
    }
    return false;
}

} // namespace

// True when the used lines plus Agragarle stay within the limit: with a limit of 20 and 18 used,
// adding 2 fits and adding 3 does not. CantLineas goes in and out. With LineasAnteriores at -1 the
// caller's limit is used as it comes; with another value the limit is read again.
bool ClsCmnCptes::ValidaCantidadLineasCpte(const QString &TC, const QString &Letra,
    const ModeloGrilla *MSFlexGrid1, const ModeloGrilla *MSFlexGrid2,
    const ModeloGrilla *MSFlexGrid3, int &CantLineas, int &CantLineasUsadas, qint64 Agragarle,
    int LineasAnteriores)
{
    // Electronic vouchers have no line limit; zero tells the caller so, and CantLineasUsadas is
    // not touched.
    if (esElectronica) {
        CantLineas = 0;
        return true;
    }
    if (LineasAnteriores != -1) {
        // A read that fails goes to the error dialog: retry it, go on with
        // the caller's limit, or leave (the lines do not fit).
        db::ClsBaseDatos &s = ModGlobal::BaseDatos();
        const int respuesta = ModGlobal::ReintentaLectura(
            s,
            [&] {
                const db::Recordset rs = s.AbrirRecordset(
                    QStringLiteral("SELECT CANTLINEAS FROM TA_CONFIG_IMP_CPTE WHERE TC = ? AND "
                                   "LETRA = ? ORDER BY ID"),
                    { TC, Letra });
                // Leaving before CantLineas is assigned keeps the caller's limit for the case
                // where the user chooses to ignore the error.
                if (!rs.Abierto())
                    return false;
                // The row with the lowest ID decides. No row gives 0, which means no limit below.
                CantLineas = rs.Eof() ? 0
                                      : int(RedondeaPar(ClsUtilidades::ConvierteAMoneda(
                                          rs.Texto(QStringLiteral("CANTLINEAS")))));
                return true;
            },
            vb::vbAbortRetryIgnore, QStringLiteral("ValidaCantidadLineasCpte"));
        if (respuesta != 0 && respuesta != vb::vbIgnore)
            return false;
    }
    // Without a limit nothing is counted, so CantLineasUsadas keeps its earlier value.
    if (CantLineas == 0)
        return true;
    // The sum stays in 64 bits for the comparison with Agragarle; it is narrowed only for the
    // caller's counter.
    const qint64 usadas = lineasUsadas(MSFlexGrid1) + lineasUsadas(MSFlexGrid2)
        + lineasUsadas(MSFlexGrid3);
    CantLineasUsadas = int(usadas);
    return usadas + Agragarle <= CantLineas;
}

// Returns the used rows of the three grids together. TotUnidades adds up column 7 of the second
// grid, over its used rows only, in whole fractions of a unit so that no decimals drift.
qint64 ClsCmnCptes::CuentaItems(const ModeloGrilla *MSFlexGrid1, const ModeloGrilla *MSFlexGrid2,
    const ModeloGrilla *MSFlexGrid3, qint64 &CantTareas, qint64 &CantArticulos,
    qint64 &CantOtrosConceptos, qint64 &TotUnidades) const
{
    CantTareas = lineasUsadas(MSFlexGrid1);
    CantArticulos = 0;
    Moneda unidades = 0;
    for (int f = 1; MSFlexGrid2 && f < MSFlexGrid2->Rows(); ++f) {
        if (!usada(*MSFlexGrid2, f))
            continue;
        ++CantArticulos;
        unidades += AMoneda(MSFlexGrid2->TextMatrix(f, 7));
    }
    // Rounded once, after the exact sum: 1.5 and 1.5 are 3 units.
    const qint64 entero = unidades / UnidadMoneda;
    // An exact half goes to the even number: 2.5 stays 2 and 3.5 becomes 4. The remainder carries
    // the sign of the sum, so -1.5 becomes -2.
    const qint64 resto = unidades % UnidadMoneda;
    qint64 total = entero;
    if (2 * qAbs(resto) > UnidadMoneda || (2 * qAbs(resto) == UnidadMoneda && entero % 2 != 0))
        total += resto < 0 ? -1 : 1;
    TotUnidades = total;
    CantOtrosConceptos = lineasUsadas(MSFlexGrid3);
    return CantTareas + CantArticulos + CantOtrosConceptos;
}

// Shows the current row as "code - description" in panel 4; the caller must have set Row first.
void ClsCmnCptes::MuestraDetalleTareas(const ModeloGrilla &MSFlexGrid1, BarraEstadoGrilla &StatB) const
{
    const int f = MSFlexGrid1.Row;
    MuestraDetalle(MSFlexGrid1.TextMatrix(f, 0).trimmed() + QStringLiteral(" - ")
            + MSFlexGrid1.TextMatrix(f, 1).trimmed(),
        StatB, 4);
}

void ClsCmnCptes::MuestraDetalleArticulos(
    const ModeloGrilla &MSFlexGrid2, BarraEstadoGrilla &StatB, int Columna) const
{
    const int f = MSFlexGrid2.Row;
    MuestraDetalle(MSFlexGrid2.TextMatrix(f, 0).trimmed() + QStringLiteral(" - ")
            + MSFlexGrid2.TextMatrix(f, 1).trimmed(),
        StatB, Columna);
    // Panels are numbered from 1 but stored from 0. The stock is written after the detail, so it
    // wins if both fall on the same panel; without a panel keyed Stock it is not shown.
    for (int p = 1; p <= StatB.Count(); ++p) {
        if (StatB.Panels.at(p - 1).Key.compare(QLatin1String("Stock"), Qt::CaseInsensitive) == 0) {
            // A plain number, as the grid cells hold one: the workstation's
            // decimal symbol, no thousands separator, no fixed decimals.
            const double stock = ClsUtilidades::ConvierteAMoneda(MSFlexGrid2.TextMatrix(f, 31));
            StatB.setTexto(p, QStringLiteral("Stock: ") + ModGlobal::TextoNumero(stock));
            break;
        }
    }
}

void ClsCmnCptes::MuestraDetalleOtrosConceptos(
    const ModeloGrilla &MSFlexGrid3, BarraEstadoGrilla &StatB) const
{
    MuestraDetalle(MSFlexGrid3.TextMatrix(MSFlexGrid3.Row, 0).trimmed(), StatB, 4);
}

// Passes on whether the panel took the text; the three callers above do not look at it.
bool ClsCmnCptes::MuestraDetalle(const QString &Detalle, BarraEstadoGrilla &StatB, int Columna) const
{
    return StatB.setTexto(Columna, Detalle);
}

// Colours are set through the current cell. Col is put back afterwards, but Row stays on the
// painted row.
void ClsCmnCptes::PintarFila(int Fila, ModeloGrilla &MsFlexGrid, unsigned Color) const
{
    const int col = MsFlexGrid.Col;
    MsFlexGrid.Row = Fila;
    for (int c = 0; c < MsFlexGrid.Cols(); ++c) {
        MsFlexGrid.Col = c;
        MsFlexGrid.setCellBackColor(Color);
    }
    MsFlexGrid.Col = col;
}

// A -1 at either end means the grid's first or last row, header included, and FilaHasta itself is
// painted. Row is put back afterwards, but Col stays on the painted column.
void ClsCmnCptes::PintarColuma(
    int Columna, ModeloGrilla &MsFlexGrid, int FilaDesde, int FilaHasta, unsigned Color) const
{
    const int fila = MsFlexGrid.Row;
    const int desde = FilaDesde == -1 ? 0 : FilaDesde;
    const int hasta = FilaHasta == -1 ? MsFlexGrid.Rows() - 1 : FilaHasta;
    MsFlexGrid.Col = Columna;
    for (int f = desde; f <= hasta; ++f) {
        MsFlexGrid.Row = f;
        MsFlexGrid.setCellBackColor(Color); // a row outside the grid is skipped
    }
    MsFlexGrid.Row = fila;
}

bool ClsCmnCptes::ExisteEnGrid(const ModeloGrilla &MsFlexGrid, const QString &idArt) const
{
    // The header row holds a title, not a code.
    int fila = 0;
    // Row numbers here start at 1, so -1 leaves no row out.
    return repetido(MsFlexGrid, idArt, -1, fila);
}

// FilaIgnorar leaves one row out, so that a row's own code is not taken for its repetition.
bool ClsCmnCptes::TareaRepetida(const ModeloGrilla &MSFlexGrid1, const QString &Tarea,
    int FilaIgnorar, int &FilaEncontrada) const
{
    return repetido(MSFlexGrid1, Tarea, FilaIgnorar, FilaEncontrada);
}

bool ClsCmnCptes::ArticuloRepetido(const ModeloGrilla &MSFlexGrid2, const QString &Articulo,
    int FilaIgnorar, int &FilaEncontrada) const
{
    return repetido(MSFlexGrid2, Articulo, FilaIgnorar, FilaEncontrada);
}

bool ClsCmnCptes::OtrosConceptosRepetidos(const ModeloGrilla &MSFlexGrid3,
    const QString &OtroConcepto, int FilaIgnorar, int &FilaEncontrada) const
{
    return repetido(MSFlexGrid3, OtroConcepto, FilaIgnorar, FilaEncontrada);
}

// Truncation drops the decimals towards zero, so signs do not matter: 2.5 and -2.5 are fractions,
// 3 and -3 are not.
bool ClsCmnCptes::NumeroEsFraccion(const QString &Numero)
{
    // No 16-bit limit: 40000 is a whole number like any other.
    const double n = ClsUtilidades::ConvierteAMoneda(Numero.trimmed());
    return n != std::trunc(n);
}
