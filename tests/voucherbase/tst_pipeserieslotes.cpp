/*
 * Checks the functions that read lists of series and lots written as text between bars, such as
 * "|A|B|", and the one that reads a quantity typed with either decimal sign. The list functions
 * are fed text and compared on their return values, mostly from data tables. They do not agree on
 * unclosed or bar-less text, and the rows fix what each one does. The quantity reader also depends
 * on the decimal symbol in the shared regional settings, which the test sets before reading and
 * cleanup() resets afterwards.
 */
#include "voucherbase/PipeSeriesLotes.h"

#include "session/FormatoRegional.h"

#include <QtTest>

using namespace tarvisol::stock;

namespace {

// "(FF)" in a case's text stands for the lot-series separator.
QString ff(const char *texto)
{
    // ff("L7(FF)") is three characters long: "L", "7" and the separator. The marker keeps the rows
    // readable and takes the real character from the constant.
    return QString::fromUtf8(texto).replace(QStringLiteral("(FF)"), QString(QChar(SeparadorLoteSerie)));
}

} // namespace

class tst_PipeSeriesLotes : public QObject
{
    Q_OBJECT

private slots:
    // QtTest runs each slot once per row of the _data slot named after it; posiciones and
    // cierraConFF have none and run once.
    void descompone_data();
    void descompone();
    void extrae_data();
    void extrae();
    void distintos_data();
    void distintos();
    void busca_data();
    void busca();
    void cuenta_data();
    void cuenta();
    void posiciones();
    void cierraConFF();
    void leeCantidad_data();
    void leeCantidad();
    // Runs after every row, even one that failed halfway, so a decimal symbol set by leeCantidad
    // cannot leak into the next test.
    void cleanup() { ModGlobal::ReiniciaRegional(); }
};

void tst_PipeSeriesLotes::descompone_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QStringList>("items"); // the closing empty element included
    // The opening bar is optional, blanks around the text and its items are dropped, and an
    // unclosed last item still counts. The closing empty element is there even for empty text, so
    // "|" gives one element and no items, while "||" gives two elements and one empty item.
    QTest::newRow("vacío") << "" << QStringList { "" };
    QTest::newRow("una barra") << "|" << QStringList { "" };
    QTest::newRow("dos barras: un ítem vacío") << "||" << QStringList { "", "" };
    QTest::newRow("canónico") << "|A|B|" << QStringList { "A", "B", "" };
    QTest::newRow("blancos afuera y adentro") << "  | A |B| " << QStringList { "A", "B", "" };
    QTest::newRow("sin barra inicial") << "A|B|" << QStringList { "A", "B", "" };
    QTest::newRow("sin barras: un ítem") << "ABC" << QStringList { "ABC", "" };
    QTest::newRow("ítem vacío en medio") << "|A||B|" << QStringList { "A", "", "B", "" };
    QTest::newRow("último sin cerrar") << "|A|B" << QStringList { "A", "B", "" };
}

// The splitter that the stock movements and the print data share.
void tst_PipeSeriesLotes::descompone()
{
    QFETCH(QString, texto);
    QFETCH(QStringList, items);
    QCOMPARE(DescomponeSerieLote(texto), items);
    // The closing element is not an item, hence the - 1: "|A||B|" splits into four elements and
    // counts three items, the empty one among them.
    QCOMPARE(Cantidad_Series_Lotes(texto), texto.isEmpty() ? 0 : int(items.size()) - 1);
}

void tst_PipeSeriesLotes::extrae_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<int>("posicion");
    QTest::addColumn<QString>("item");
    // Positions start at 1 and the item keeps its blanks, unlike the splitter's. Zero or a place
    // past the end gives an empty text, which looks the same as an empty item. An unclosed last
    // item is not found here: "|A|B" at 2 gives nothing, though the splitter returns "B".
    QTest::newRow("primero, sin recortar") << "| a |b|" << 1 << " a ";
    QTest::newRow("segundo") << "| a |b|" << 2 << "b";
    QTest::newRow("pasado el último") << "| a |b|" << 3 << "";
    QTest::newRow("cero") << "|a|" << 0 << "";
    QTest::newRow("sin barras") << "ABC" << 1 << "ABC";
    QTest::newRow("último sin cerrar") << "|A|B" << 2 << "";
    QTest::newRow("vacío") << "" << 1 << "";
    QTest::newRow("ítem lote-serie") << ff("|L1(FF)S1|L2(FF)|") << 2 << ff("L2(FF)");
}

void tst_PipeSeriesLotes::extrae()
{
    QFETCH(QString, texto);
    QFETCH(int, posicion);
    QFETCH(QString, item);
    QCOMPARE(ExtraeSerieLote(texto, posicion), item);
}

void tst_PipeSeriesLotes::distintos_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("distintos");
    // Each distinct item is written with one blank before it, in order of first appearance. Case
    // is ignored, so "A" repeats "a"; empty items are left out, and so is whatever no bar closes.
    QTest::newRow("mayúsculas aparte") << "|a|b|A|c|" << " a b c";
    QTest::newRow("sin blancos") << "|x||x|" << " x";
    QTest::newRow("sin barras: nada") << "ABC" << "";
    QTest::newRow("último sin cerrar no cuenta") << "|a|b" << " a";
}

void tst_PipeSeriesLotes::distintos()
{
    QFETCH(QString, texto);
    QFETCH(QString, distintos);
    QCOMPARE(StrSerieLote(texto), distintos);
}

void tst_PipeSeriesLotes::busca_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("buscado");
    QTest::addColumn<int>("lugar");
    // Case and outer blanks are ignored and places start at 1. Not found is the item count plus
    // one, so "C" in "|A|B|" gives 3. Zero means the text has no bars, so a caller cannot test for
    // absence by comparing with 0.
    QTest::newRow("mayúsculas aparte") << "|A|B|" << " b " << 2;
    QTest::newRow("ausente: uno más que los ítems") << "|A|B|" << "C" << 3;
    QTest::newRow("sin barras: cero") << "A" << "A" << 0;
    QTest::newRow("lote sin serie con su separador") << ff("|L7(FF)|") << ff("L7(FF)") << 1;
    // The separator is part of the item, so a lot without series matches only when searched with
    // it. Here "L7" is absent from a one-item list, which gives 2.
    QTest::newRow("lote sin serie, sin separador") << ff("|L7(FF)|") << "L7" << 2;
}

void tst_PipeSeriesLotes::busca()
{
    QFETCH(QString, texto);
    QFETCH(QString, buscado);
    QFETCH(int, lugar);
    QCOMPARE(Busca_Lotes_Series(texto, buscado), lugar);
}

void tst_PipeSeriesLotes::cuenta_data()
{
    QTest::addColumn<QString>("series");
    QTest::addColumn<QString>("lotes");
    QTest::addColumn<int>("distintos");
    QTest::addColumn<int>("todos");
    // Series take precedence, and lots are counted when there are no series. The distinct count
    // skips repeats and empty items, the full count keeps both: "|L1|L1||" holds three items but
    // one distinct lot.
    QTest::newRow("series repetidas") << "|S1|S2|S1|" << "" << 2 << 3;
    QTest::newRow("lotes repetidos y vacío") << "" << "|L1|L1||" << 1 << 3;
    QTest::newRow("con series los lotes no cuentan") << "|S1|S1|" << "|L1|L2|" << 1 << 2;
    QTest::newRow("nada") << "" << "" << 0 << 0;
}

void tst_PipeSeriesLotes::cuenta()
{
    QFETCH(QString, series);
    QFETCH(QString, lotes);
    QFETCH(int, distintos);
    QFETCH(int, todos);
    QCOMPARE(Cuenta_Series_Lotes(series, lotes, false), distintos);
    QCOMPARE(Cuenta_Series_Lotes(series, lotes, true), todos);
}

// Positions with their quantities, and the lots beside them by place; a
// positions text without bars holds none.
void tst_PipeSeriesLotes::posiciones()
{
    // The asterisk parts position from quantity, and blanks beside it stay in the pieces: "A1 * 5"
    // gives "A1 " and " 5". There are three positions but two lots, so Lotes is one element
    // shorter and needs its own bounds check when read by place.
    const PosicionesLotes p = DescomponePosicionCantidadLote(QStringLiteral("|P1*2|*3|A1 * 5|"),
        QStringLiteral("|L1|L2|"));
    QCOMPARE(p.Posiciones, (QStringList { "P1", "", "A1 ", "" }));
    QCOMPARE(p.Cantidades, (QStringList { "2", "3", " 5", "" }));
    QCOMPARE(p.Lotes, (QStringList { "L1", "L2", "" }));
    const PosicionesLotes sinBarras
        = DescomponePosicionCantidadLote(QStringLiteral("P1*2"), QString());
    // Differs from DescomponeSerieLote, which takes a text without bars as one item; here just the
    // closing empty element remains.
    QCOMPARE(sinBarras.Posiciones, QStringList { "" });
    QCOMPARE(sinBarras.Cantidades, QStringList { "" });
}

void tst_PipeSeriesLotes::cierraConFF()
{
    // The separator goes in before each closing bar, giving the form in which busca() finds a lot
    // without series. Empty text becomes a single bar, a list with no items.
    QCOMPARE(InsertaCHR255(QStringLiteral("|A|B|")), ff("|A(FF)|B(FF)|"));
    QCOMPARE(InsertaCHR255(QString()), QStringLiteral("|"));
}

void tst_PipeSeriesLotes::leeCantidad_data()
{
    QTest::addColumn<QString>("decimal"); // the workstation's decimal symbol
    QTest::addColumn<QString>("texto");
    QTest::addColumn<bool>("numero");
    QTest::addColumn<double>("valor");
    // Fills the first two columns and hands back the row for the caller to add the other two. It
    // returns a pointer because a lambda's deduced return type drops references and would ask for
    // a copy of the row.
    const auto fila = [](const char *decimal, const char *texto) {
        return &(QTest::newRow(qPrintable(QStringLiteral("«%1» con «%2»")
                                              .arg(QLatin1String(texto), QLatin1String(decimal))))
            << QString::fromLatin1(decimal) << QString::fromLatin1(texto));
    };
    // These read alike under both symbols. With two different signs the last is the decimal one
    // and the other must group by threes: "1.250,5" is 1250.5, but "1.25,5" is refused. "0,125" is
    // clear despite its three decimals, since no thousands group follows a lone zero. Empty text
    // is the number 0, not a refusal.
    for (const char *d : { ",", "." }) {
        *fila(d, "0,125") << true << 0.125;
        *fila(d, "0.125") << true << 0.125;
        *fila(d, "1.250,5") << true << 1250.5;
        *fila(d, "1,250.5") << true << 1250.5;
        *fila(d, "1.250.000,5") << true << 1250000.5;
        *fila(d, "-3,5") << true << -3.5;
        *fila(d, ",5") << true << 0.5;
        *fila(d, "") << true << 0.0;
        *fila(d, "5a") << false << 0.0;
        *fila(d, "1e1") << false << 0.0;
        *fila(d, "1,2,3") << false << 0.0;
        *fila(d, "1.25,5") << false << 0.0;
        *fila(d, "1,250,5") << false << 0.0;
        *fila(d, "12 5") << false << 0.0;
    }
    // A symbol before three digits is decimal where it is the workstation's
    // own and could group thousands where it is not: no number.
    *fila(",", "1,250") << true << 1.25;
    *fila(",", "1.250") << false << 0.0;
    *fila(".", "1.250") << true << 1.25;
    *fila(".", "1,250") << false << 0.0;
    // The workstation's thousands separator more than once groups a whole
    // number; the decimal symbol twice is no number.
    *fila(",", "1.250.000") << true << 1250000.0;
    *fila(",", "1,250,000") << false << 0.0;
    *fila(".", "1,250,000") << true << 1250000.0;
    *fila(".", "1.250.000") << false << 0.0;
}

// The one reading of a quantity cell or piece: what the program shows a
// number as on the workstation reads back as that number.
void tst_PipeSeriesLotes::leeCantidad()
{
    QFETCH(QString, decimal);
    QFETCH(QString, texto);
    QFETCH(bool, numero);
    QFETCH(double, valor);
    // Has to be set before LeeCantidad, whose answer for texts such as "1,250" depends on it: 1.25
    // with a decimal comma, refused with a decimal point.
    ModGlobal::Regional().SimboloDecimal = decimal;
    const std::optional<double> v = LeeCantidad(texto);
    QCOMPARE(v.has_value(), numero);
    // A refused text has no value to compare, and dereferencing the empty optional below would be
    // undefined.
    if (!numero)
        return;
    QCOMPARE(*v, valor);
    // The text written may differ from the one in the row, as grouping need not come back; what
    // must survive is the number. Comparing optionals makes a refusal a plain failure.
    QCOMPARE(LeeCantidad(ModGlobal::TextoNumero(valor)), std::optional<double>(valor));
}

// Starts a QCoreApplication without a GUI, enough for functions on text; a test using widgets
// would need QTEST_MAIN.
QTEST_GUILESS_MAIN(tst_PipeSeriesLotes)
#include "tst_pipeserieslotes.moc"
