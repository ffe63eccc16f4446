#pragma once

#include <QString>
#include <QStringList>

// Packed lots and series texts ("|L1|L2|"): each item closed by "|", an
// optional "|" at the start, blanks around the items ignored. Stock and the
// print data split them the same way.
namespace ModGlobal {

// The items of a packed text, in order, followed by one empty slot (an empty
// text gives the slot alone): the stock's own splitter.
void Cuenta_Series_Y_Lotes(const QString &Serie_Lote, QStringList &arreglo);

// The items of `PipeSerieLote` whose quantity, item by item in
// `PipeCantidades`, is above zero, each followed by one blank. The character
// 255 that may close items is no part of them.
QString Cuenta_Series_Lotes(const QString &PipeSerieLote, const QString &PipeCantidades);

} // namespace ModGlobal
