/*
 * Splits, searches, counts and rewrites texts whose items stand between bars, keeping no state
 * between calls. The splitting and searching functions first pass the text through cuerpo and then
 * cut one item at a time from the front of the remainder. The list they build ends in an extra
 * empty element, so loops and counts over it stop one short of its size. They differ on a last
 * item without its closing bar: the splitter and the search take it in, the other two walks do
 * not. Typed quantities are parsed and rounded by ModGlobal.
 */
#include "voucherbase/PipeSeriesLotes.h"

#include "session/FormatoRegional.h"


#include <cmath>

namespace tarvisol::stock {

namespace {

// The text the readers walk: trimmed, without its leading "|".
QString cuerpo(const QString &texto)
{
    QString r = texto.trimmed();
    // Just one bar goes, so "||A|" keeps its empty first item.
    if (r.startsWith(QLatin1Char('|')))
        r.remove(0, 1);
    return r;
}

bool contieneIgual(const QStringList &lista, const QString &valor)
{
    for (const QString &x : lista) {
        if (x.compare(valor, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

} // namespace

QStringList DescomponeSerieLote(const QString &Serie_Lote)
{
    // The last element is always the open one: each bar fills it and opens another. "|A|B|"
    // becomes "A", "B", "", and a blank text leaves the single empty element.
    QStringList arreglo { QString() };
    QString resto = cuerpo(Serie_Lote);
    int barra = resto.indexOf(QLatin1Char('|'));
    if (barra < 0) {
        if (!resto.isEmpty()) {
            arreglo.last() = resto.trimmed();
            arreglo.append(QString());
        }
        return arreglo;
    }
    while (barra >= 0) {
        arreglo.last() = resto.left(barra).trimmed();
        arreglo.append(QString());
        resto = resto.mid(barra + 1);
        // After the final bar nothing is left, and the element just opened serves as the closing
        // one. "|A||" still yields an empty second item, because "|" remains after A.
        if (resto.trimmed().isEmpty())
            return arreglo;
        barra = resto.indexOf(QLatin1Char('|'));
    }
    // A last item left open by its writer.
    arreglo.last() = resto.trimmed();
    arreglo.append(QString());
    return arreglo;
}

QString StrSerieLote(const QString &Serie_Lote)
{
    QString r;
    // Starting with an empty entry makes blank items count as already seen. "|A||a|B|" gives " A
    // B".
    QStringList vistos { QString() };
    QString resto = cuerpo(Serie_Lote);
    for (int barra = resto.indexOf(QLatin1Char('|')); barra >= 0;
         barra = resto.indexOf(QLatin1Char('|'))) {
        const QString item = resto.left(barra).trimmed();
        if (!contieneIgual(vistos, item)) {
            r += QLatin1Char(' ') + item;
            vistos << item;
        }
        resto = resto.mid(barra + 1);
        if (resto.trimmed().isEmpty())
            break;
    }
    return r;
}

QString ExtraeSerieLote(const QString &Serie_Lote, int QuePosicion)
{
    QString resto = cuerpo(Serie_Lote);
    // The added bar lets the loop treat a bare text as one closed item. A text that already has
    // bars is left alone, so place 2 of "|A|B" gives "".
    if (!resto.isEmpty() && !resto.contains(QLatin1Char('|')))
        resto += QLatin1Char('|');
    int contador = 1;
    for (int barra = resto.indexOf(QLatin1Char('|')); barra >= 0;
         barra = resto.indexOf(QLatin1Char('|'))) {
        if (contador == QuePosicion)
            return resto.left(barra);
        ++contador;
        resto = resto.mid(barra + 1);
    }
    return QString();
}

int Cantidad_Series_Lotes(const QString &Pipes)
{
    if (Pipes.isEmpty())
        return 0;
    // "|A||B|" splits into four elements and gives 3; "|" alone gives 0, as nothing follows its
    // leading bar.
    return int(DescomponeSerieLote(Pipes).size()) - 1;
}

int Cuenta_Series_Lotes(const QString &PipeSeries, const QString &PIPELotes, bool SinConsolidar)
{
    QStringList series = DescomponeSerieLote(PipeSeries);
    QStringList lotes = DescomponeSerieLote(PIPELotes);
    // With series the lots take no part; without, the lots are counted.
    if (!PipeSeries.isEmpty()) {
        // The test is on the raw text: a series text of just "|" still counts as series, and the
        // lots are ignored.
        lotes = QStringList();
        for (int i = 0; i < series.size(); ++i)
            lotes << QString();
    } else if (!PIPELotes.isEmpty()) {
        series = QStringList();
        for (int i = 0; i < lotes.size(); ++i)
            series << QString();
    }
    // When both texts are empty each list holds one empty element, so either way of counting gives
    // 0.
    if (SinConsolidar)
        return int(series.size()) - 1;
    QStringList vistas;
    for (int i = 0; i < series.size(); ++i) {
        // The side that takes no part is blank, so a series gives the key "S1|" and a lot gives
        // "|L1". A key of length 1 is the bar alone: a blank item or the closing element.
        // "|S1|s1||" counts 1 here and 3 with SinConsolidar.
        const QString clave = series.at(i).trimmed() + QLatin1Char('|') + lotes.value(i).trimmed();
        if (clave.size() == 1 || contieneIgual(vistas, clave))
            continue;
        vistas << clave;
    }
    return int(vistas.size());
}

QString InsertaCHR255(const QString &iPipe)
{
    // The first character is cut off without being looked at and a bar put back, which keeps the
    // mark from appearing before the leading bar.
    QString resto = iPipe.mid(1);
    resto.replace(QLatin1Char('|'), QString(QChar(SeparadorLoteSerie)) + QLatin1Char('|'));
    return QLatin1Char('|') + resto;
}

int Busca_Lotes_Series(const QString &PipeSeriesLotes, const QString &QueSerieLote)
{
    QString resto = cuerpo(PipeSeriesLotes);
    int barra = resto.indexOf(QLatin1Char('|'));
    if (barra < 0)
        return 0;
    const QString buscado = QueSerieLote.trimmed();
    int lugar = 1;
    while (true) {
        // With no further bar the whole remainder is the last item, so B is found at place 2 in
        // "|A|B".
        const QString item = barra >= 0 ? resto.left(barra) : resto;
        if (item.trimmed().compare(buscado, Qt::CaseInsensitive) == 0)
            return lugar;
        ++lugar;
        // The place has already moved past the item just compared. Looking for C in "|A|B|"
        // therefore returns 3, and a caller must compare with the item count to know whether it
        // was found.
        if (barra < 0)
            return lugar;
        resto = resto.mid(barra + 1);
        if (resto.trimmed().isEmpty())
            return lugar;
        barra = resto.indexOf(QLatin1Char('|'));
    }
}

PosicionesLotes DescomponePosicionCantidadLote(const QString &Posicion_Lote, const QString &PIPELotes)
{
    PosicionesLotes r;
    // DescomponeSerieLote would make one item of a bare text, so the bar is looked for first.
    r.Posiciones = cuerpo(Posicion_Lote).contains(QLatin1Char('|'))
        ? DescomponeSerieLote(Posicion_Lote)
        : QStringList { QString() };
    // The closing element is skipped and the quantities get their own after the loop, which keeps
    // both lists the same length. "|P1*2|P2|" gives "P1", "P2", "" and "2", "", "".
    for (int i = 0; i + 1 < r.Posiciones.size(); ++i) {
        const QString item = r.Posiciones.at(i);
        const int asterisco = item.indexOf(QLatin1Char('*'));
        r.Cantidades << (asterisco < 0 ? QString() : item.mid(asterisco + 1));
        r.Posiciones[i] = asterisco < 0 ? item : item.left(asterisco);
    }
    r.Cantidades << QString();
    // The lots are split on their own, so their number can differ from that of the positions.
    r.Lotes = DescomponeSerieLote(PIPELotes);
    return r;
}

std::optional<double> LeeCantidad(const QString &texto)
{
    const std::optional<QString> c = LeeCantidadDecimal(texto);
    if (!c)
        return std::nullopt;
    // Read as typed, at the precision it is kept: a fifth decimal 5 goes
    // away from zero whatever the double of the text would be.
    const double v = ModGlobal::ValorGuardado(*c);
    if (!std::isfinite(v))
        return std::nullopt;
    return v;
}

std::optional<QString> LeeCantidadDecimal(const QString &texto)
{
    if (texto.trimmed().isEmpty())
        return QStringLiteral("0");
    return ModGlobal::LeeDecimalTecleado(texto);
}

QChar CaracterNoAdmitido(const QString &item, bool esPosicion)
{
    for (const QChar c : item) {
        // DescomponePosicionCantidadLote cuts an item at its first "*", so a position holding one
        // would lose its tail to the quantity.
        if (c == QLatin1Char('|') || c == QChar(SeparadorLoteSerie)
            || (esPosicion && c == QLatin1Char('*')))
            return c;
    }
    return QChar();
}

} // namespace tarvisol::stock
