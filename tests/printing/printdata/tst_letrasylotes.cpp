/*
 * Checks how numbers and amounts become Spanish words and how bar-separated lists of lots are
 * split and matched with their quantities. Each test is a pair of slots: the data slot fills a
 * table, and QtTest runs the other once for each row, comparing the exact text or list. The
 * regional symbols are shared state that decides how a number is read, so they are reset before
 * each row and the two number tests then set their own. Blanks count in the comparison, trailing
 * ones included.
 */
#include "printing/printdata/ImporteEnLetras.h"
#include "printing/printdata/SeriesLotes.h"
#include "session/FormatoRegional.h"

#include <QtTest>

// The amount in words and the packed lots texts: plain text work, no database.
class tst_LetrasYLotes : public QObject
{
    Q_OBJECT

private slots:
    // The number tests overwrite the shared decimal and thousands symbols. Without this reset a
    // row run under a point locale would change how later rows read their numbers.
    void init() { ModGlobal::ReiniciaRegional(); }
    void numeroALetras_data();
    void numeroALetras();
    void importeALetras_data();
    void importeALetras();
    void divideEmpaquetado_data();
    void divideEmpaquetado();
    void lotesConCantidad_data();
    void lotesConCantidad();
};

void tst_LetrasYLotes::numeroALetras_data()
{
    QTest::addColumn<QString>("numero");
    QTest::addColumn<QString>("letras");
    // One is written "un" and not "uno", also inside 21 and 31, so that a noun can follow it. Text
    // that is no number, or is empty, reads as zero, and minus zero loses its sign. The scale is
    // the long one: a thousand million is "un mil millones", and "billón" begins at a one with
    // twelve zeros. A one with eighteen zeros still has words, while one with twenty-four gives
    // the fixed notice.
    const char *casos[][2] = { { "0", "cero" }, { "", "cero" }, { "abc", "cero" }, { "1", "un" },
        { "15", "quince" }, { "16", "dieciseis" }, { "21", "veintiun" }, { "31", "treinta y un" },
        { "100", "cien" }, { "101", "ciento un" }, { "110", "ciento diez" }, { "1000", "un mil" },
        { "1001", "un mil un" }, { "1234", "un mil doscientos treinta y cuatro" },
        { "21000", "veintiun mil" }, { "100100", "cien mil cien" }, { "1000000", "un millón" },
        { "1500000", "un millón quinientos mil" }, { "2000000", "dos millones" },
        { "2001000", "dos millones un mil" }, { "1000000000", "un mil millones" },
        { "-5", "menos cinco" }, { "-0", "cero" }, { "1.234", "un mil doscientos treinta y cuatro" },
        { "999999999999", "novecientos noventa y nueve mil novecientos noventa y nueve millones "
                          "novecientos noventa y nueve mil novecientos noventa y nueve" },
        // Past twelve digits every one is written, as the text has it.
        { "1.000.000.000.000", "un billón" },
        { "1.234.567.890.123", "un billón doscientos treinta y cuatro mil quinientos sesenta y "
                               "siete millones ochocientos noventa mil ciento veintitres" },
        { "2000000000001", "dos billones un" },
        { "999999999999999", "novecientos noventa y nueve billones novecientos noventa y nueve mil "
                             "novecientos noventa y nueve millones novecientos noventa y nueve "
                             "mil novecientos noventa y nueve" },
        { "1000000000000000000", "un trillón" },
        { "1000000000000000000000000", "(importe demasiado grande para escribirlo en letras)" } };
    // The number itself names the row. An empty text starts with its closing zero character, so
    // the condition is false and the row gets a readable name instead.
    for (const auto &c : casos)
        QTest::newRow(c[0][0] ? c[0] : "vacío") << QString::fromUtf8(c[0]) << QString::fromUtf8(c[1]);
}

// Comma locale: "1.234" is one thousand two hundred and thirty-four.
void tst_LetrasYLotes::numeroALetras()
{
    QFETCH(QString, numero);
    QFETCH(QString, letras);
    ModGlobal::Regional().SimboloDecimal = QStringLiteral(",");
    ModGlobal::Regional().SimboloMiles = QStringLiteral(".");
    QCOMPARE(ModGlobal::ConvierteNumeroALetras(numero), letras);
}

void tst_LetrasYLotes::importeALetras_data()
{
    QTest::addColumn<QString>("decimal");
    QTest::addColumn<QString>("importe");
    QTest::addColumn<QString>("moneda");
    QTest::addColumn<QString>("centavos");
    QTest::addColumn<int>("ancho");
    QTest::addColumn<QString>("letras");
    const QString pesos = QStringLiteral("Pesos");
    const QString cent = QStringLiteral("Centavos");
    // A single decimal digit counts as tens of cents: ",5" is filled to 50 and reads fifty, while
    // ",05" in the next row reads five.
    QTest::newRow("con centavos") << "," << "1234,5" << pesos << cent << 0
                                  << "un mil doscientos treinta y cuatro Pesos con cincuenta Centavos";
    QTest::newRow("cinco centavos") << "," << "100,05" << pesos << cent << 0 << "cien Pesos con cinco Centavos";
    // Cents of zero drop the whole "con" part. The currency name is used as given, so one is still
    // followed by the plural.
    QTest::newRow("centavos cero") << "," << "1,00" << pesos << cent << 0 << "un Pesos";
    QTest::newRow("cero") << "," << "0" << pesos << cent << 0 << "cero Pesos";
    QTest::newRow("un centavo") << "," << "0,01" << pesos << cent << 0 << "cero Pesos con un Centavos";
    // Blanks inside the number are skipped, and decimals past the second are cut, not rounded:
    // ",999" gives 99 cents and does not carry to 1001.
    QTest::newRow("blancos y tercer decimal") << "," << "1 000,999" << pesos << cent << 0
                                              << "un mil Pesos con noventa y nueve Centavos";
    // The currency name is trimmed before it is joined, and an empty name for the cents leaves no
    // blank at the end.
    QTest::newRow("moneda con blancos, sin centavos") << "," << "21,5" << " Pesos " << "" << 0
                                                       << "veintiun Pesos con cincuenta";
    // A width above zero fixes the length of the result. "quince con treinta" has 18 characters,
    // so 12 blanks follow it. The rows with width 0 are neither filled nor cut.
    QTest::newRow("ancho sin moneda") << "," << "15,3" << "" << "" << 30
                                      << QStringLiteral("quince con treinta").leftJustified(30);
    // The same width also cuts: the first three letters of "quince" remain.
    QTest::newRow("ancho que corta") << "," << "15" << "" << "" << 3 << "qui";
    QTest::newRow("miles agrupados") << "," << "1.234,50" << pesos << cent << 0
                                     << "un mil doscientos treinta y cuatro Pesos con cincuenta Centavos";
    // The decimal symbol is the regional one: under a point locale the comma groups.
    QTest::newRow("punto decimal") << "." << "1234.5" << pesos << cent << 0
                                   << "un mil doscientos treinta y cuatro Pesos con cincuenta Centavos";
    QTest::newRow("punto decimal, coma de miles") << "." << "1,234.05" << pesos << cent << 0
                                                  << "un mil doscientos treinta y cuatro Pesos con cinco Centavos";
    // The comma is the thousands symbol here and is dropped wherever it stands, so "21,5" becomes
    // 215.
    QTest::newRow("punto decimal, coma no separa") << "." << "21,5" << pesos << cent << 0
                                                   << "doscientos quince Pesos";
    QTest::newRow("un billón") << "," << "1.000.000.000.000,00" << pesos << cent << 0
                               << "un billón Pesos";
    // Fifteen whole digits and cents: more than a double keeps, every one written.
    QTest::newRow("quince cifras con centavos")
        << "," << "987654321098765,43" << pesos << cent << 0
        << "novecientos ochenta y siete billones seiscientos cincuenta y cuatro mil trescientos "
           "veintiun millones noventa y ocho mil setecientos sesenta y cinco Pesos con cuarenta y "
           "tres Centavos";
    // The notice replaces the whole text: neither the currency nor the fifty cents are added to
    // it.
    QTest::newRow("sin letras para él")
        << "," << "1000000000000000000000000,50" << pesos << cent << 0
        << "(importe demasiado grande para escribirlo en letras)";
}

void tst_LetrasYLotes::importeALetras()
{
    QFETCH(QString, decimal);
    QFETCH(QString, importe);
    QFETCH(QString, moneda);
    QFETCH(QString, centavos);
    QFETCH(int, ancho);
    QFETCH(QString, letras);
    ModGlobal::Regional().SimboloDecimal = decimal;
    // The thousands symbol has to differ from the decimal one, so it is taken as the opposite of
    // the row's choice.
    ModGlobal::Regional().SimboloMiles = decimal == QLatin1String(",") ? QStringLiteral(".") : QStringLiteral(",");
    QCOMPARE(ModGlobal::ConvierteImporteALetras(importe, ancho, moneda, centavos), letras);
}

// The opening bar is optional and the list ends with an empty item, whether or not the last bar
// was written: "A|B|" and "|A|B|" both give A, B and an empty one. Empty text and a lone bar give
// just that one empty item. Callers that count items must allow for it.
void tst_LetrasYLotes::divideEmpaquetado_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QStringList>("items");
    QTest::newRow("vacío") << "" << QStringList { "" };
    QTest::newRow("sólo barra") << "|" << QStringList { "" };
    QTest::newRow("abierto al inicio") << "|A|B|" << QStringList { "A", "B", "" };
    QTest::newRow("sin barra inicial") << "A|B|" << QStringList { "A", "B", "" };
    QTest::newRow("blancos") << "  | A | B |  " << QStringList { "A", "B", "" };
    // Two bars together keep an empty item, so B stays third and does not move up a place.
    QTest::newRow("ítem vacío") << "|A||B|" << QStringList { "A", "", "B", "" };
    QTest::newRow("un ítem sin barra") << "A" << QStringList { "A", "" };
    QTest::newRow("último sin cerrar") << "L1|L2" << QStringList { "L1", "L2", "" };
}

void tst_LetrasYLotes::divideEmpaquetado()
{
    QFETCH(QString, texto);
    QFETCH(QStringList, items);
    // The list starts with a leftover item to prove that the call replaces its content and does
    // not append to it.
    QStringList r { QStringLiteral("resto de antes") };
    ModGlobal::Cuenta_Series_Y_Lotes(texto, r);
    QCOMPARE(r, items);
}

// Lots and quantities are paired by position, and a lot is kept when its quantity is above zero.
// In the first row 5, 0 and 2 keep L1 and L3. A blank follows each kept lot, the last one too.
void tst_LetrasYLotes::lotesConCantidad_data()
{
    QTest::addColumn<QString>("lotes");
    QTest::addColumn<QString>("cantidades");
    QTest::addColumn<QString>("resultado");
    QTest::newRow("cero queda fuera") << "|L1|L2|L3|" << "|5|0|2|" << "L1 L3 ";
    // L2 has no quantity at its position, which counts the same as zero. In the next row the
    // surplus 3 has no lot and is ignored.
    QTest::newRow("faltan cantidades") << "|L1|L2|" << "|5|" << "L1 ";
    QTest::newRow("sobran cantidades") << "|L1|" << "|5|3|" << "L1 ";
    QTest::newRow("sin cantidades") << "|L1|L2|" << "" << "";
    QTest::newRow("negativa") << "|L1|L2|" << "|-1|2|" << "L2 ";
    QTest::newRow("guion de celda vacía") << "|L1|L2|" << "|-|2|" << "L2 ";
    // Half a unit is above zero and keeps the lot; reading the quantity as a whole number would
    // lose it.
    QTest::newRow("decimales") << "|L1|" << "|0,5|" << "L1 ";
    // The character with code 255 is taken out of the lot names, so it does not reach the result.
    QTest::newRow("carácter 255") << QStringLiteral("|L1\u00FF|L2\u00FF|") << "|1|1|" << "L1 L2 ";
}

void tst_LetrasYLotes::lotesConCantidad()
{
    QFETCH(QString, lotes);
    QFETCH(QString, cantidades);
    QFETCH(QString, resultado);
    QCOMPARE(ModGlobal::Cuenta_Series_Lotes(lotes, cantidades), resultado);
}

// Text work needs no windows, so the tests run under a plain core application and no display is
// required.
QTEST_GUILESS_MAIN(tst_LetrasYLotes)
#include "tst_letrasylotes.moc"
