#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// The packed text in which a voucher line carries its lots, series,
// quantities or positions: "|" item1 "|" item2 "|" ... "|". Readers trim the
// whole text and accept it without the leading "|"; there is no escaping, so
// an item never holds "|". Parallel texts (lots and series, lot-series items
// and their quantities, positions and lots) are matched item by item.
// An outgoing line's items are lot, the character 255 and series.
namespace tarvisol::stock {

// The character that separates lot and series in an outgoing line's item.
inline constexpr char16_t SeparadorLoteSerie = 0x00FF;

// The items in text order, each trimmed, followed by one empty element: the
// number of items is size() - 1. Empty items ("||") are kept as empty
// elements; a text without "|" is one item (none when blank); a last item
// left without its closing "|" counts as one.
QStringList DescomponeSerieLote(const QString &Serie_Lote);

// The distinct items (letter case aside), each preceded by one blank; blank
// items and a last item without its closing "|" are left out, and so is a
// text without "|".
QString StrSerieLote(const QString &Serie_Lote);

// The item at the 1-based place, exactly as it stands between its bars (not
// trimmed); "" below 1, past the last closed item or for a last item without
// its "|". A text without "|" is one item.
QString ExtraeSerieLote(const QString &Serie_Lote, int QuePosicion);

// The number of items, empty ones included; 0 for an empty text.
int Cantidad_Series_Lotes(const QString &Pipes);

// The number of items of the series text (of the lots text when there are no
// series): with `SinConsolidar` every item, otherwise the distinct non-blank
// ones (by series when there are series, letter case aside).
int Cuenta_Series_Lotes(const QString &PipeSeries, const QString &PIPELotes, bool SinConsolidar);

// Every item closed by the character 255 before its "|": "|A|B|" gives
// "|A\xFF|B\xFF|". The text must start with "|" as the writers make it.
QString InsertaCHR255(const QString &iPipe);

// The 1-based place of the item equal to `QueSerieLote` (both trimmed,
// letter case aside); a value not in the text gives the number of items plus
// one, a text without "|" gives 0.
int Busca_Lotes_Series(const QString &PipeSeriesLotes, const QString &QueSerieLote);

// A positions text ("|P1*2|P2*3|") split into positions and quantities (each
// list with its closing empty element; a position without "*" has an empty
// quantity; blanks around "*" stay), and its lots text into lots. A
// positions text without "|" holds no position.
struct PosicionesLotes
{
    QStringList Posiciones;
    QStringList Cantidades;
    QStringList Lotes;
};
PosicionesLotes DescomponePosicionCantidadLote(const QString &Posicion_Lote, const QString &PIPELotes);

// What an item of a packed text may hold, as the lots dialogs let it be
// typed and the stock movements read it.

// A quantity item or cell as the stock movements and the lots dialogs read
// it, the one rule of every number cell there: blank reads 0; any other text
// is read as every typed number is (ModGlobal::LeeDecimalTecleado: the
// workstation's decimal symbol, "1.250,5" is 1250.5, "0,125" is 0.125 on any
// workstation, "1,250" on a workstation of decimal point is no number, as
// are exponents and anything else: std::nullopt). The number is read at the
// precision the database keeps it: its typed digits rounded to
// ten-thousandths, halves away from zero (ModGlobal::ValorGuardado).
std::optional<double> LeeCantidad(const QString &texto);
// The same reading as a plain decimal text ("-", digits, "." and the typed
// decimals, not yet rounded): "0" for a blank, std::nullopt for no number.
std::optional<QString> LeeCantidadDecimal(const QString &texto);
// The first character a lot, series or position item cannot hold (the item
// separator "|", the lot-series mark 255, and for positions the "*" that
// closes the position), or a null character when it has none.
QChar CaracterNoAdmitido(const QString &item, bool esPosicion = false);

} // namespace tarvisol::stock
