/*
 * Exercises the ModGlobal helpers that convert texts, amounts, durations and dates, ask for the
 * server's time, look up accounts and statuses, and handle files. A slot with a _data partner runs
 * once per row of that table, and Qt Test calls init() and cleanup() around every row. Those two
 * matter because the helpers read process-wide state that the tests overwrite: regional symbols,
 * configured decimals, the operating-date option and the global session. Tests that need a
 * database build a prueba::BaseDePrueba and then require the global session on it; the plain
 * conversions run without one.
 */
#include "platform/database/ClsBaseDatos.h"
#include "platform/database/ObservadorSentencias.h"
#include "session/Ayudantes.h"
#include "session/CamposSQL.h"
#include "session/Configuracion.h"
#include "session/FormatoRegional.h"
#include "session/ModGlobal.h"
#include "session/ParametrosGenerales.h"
#include "SesionGlobal.h"
#include "support/FallaDeSentencia.h"
#include "support/LogDePrueba.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTimer>
#include <QTemporaryDir>
#include <QtTest>

#include <unistd.h>

using tarvisol::db::ClsBaseDatos;
using tarvisol::db::Recordset;

class TstAyudantes : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void regionalDeLocale_data();
    void regionalDeLocale();
    void convierteBooleano_data();
    void convierteBooleano();
    void fmtMoneda_data();
    void fmtMoneda();
    void codigoAncho4_data();
    void codigoAncho4();
    void convierteMinutosAHora_data();
    void convierteMinutosAHora();
    void textosDeFecha();
    void leeFechaTexto_data();
    void leeFechaTexto();
    void leeFechaDeHoy();
    // The shared table supplies the "motor" column that the test fetches, so the same body runs
    // for each engine listed there.
    void fechasSQLLasLeenAmbosMotores_data() { prueba::motores_data(); }
    void fechasSQLLasLeenAmbosMotores();
    void fechaServidor_data();
    void fechaServidor();
    void fechaDeRespaldo_data();
    void fechaDeRespaldo();
    void buscaCuenta_data();
    void buscaCuenta();
    void estadoFinal_data() { prueba::motores_data(); }
    void estadoFinal();
    void existeArchivo();
    void espera();
    void copiaArchivo_data();
    void copiaArchivo();

private:
    // Regional settings as init() found them after the reset. Tests write through the reference
    // that Regional() returns, so cleanup() needs this copy to undo them.
    ModGlobal::ConfiguracionRegional m_regional;
};

void TstAyudantes::init()
{
    // The reset comes before the copy into m_regional, so that what cleanup() gives back is the
    // state a test starts from.
    ModGlobal::ReiniciaProceso();
    ModGlobal::TablaConfiguracion.clear();
    m_regional = ModGlobal::Regional();
    // A blank stands for "no decimals configured": FmtMoneda with -1 decimals then falls back to
    // the regional currency digits.
    ModGlobal::CantidadDecimales = QStringLiteral(" ");
    // Some rows of fechaDeRespaldo() turn this on. Starting from off keeps the fallback time on
    // the workstation's clock unless a test asks for the operating date.
    ModGlobal::UtilizarFechaDia = false;
}

void TstAyudantes::cleanup()
{
    // Runs also when a failed check has left the test early, so changed symbols, digits or date
    // order do not reach the next row.
    ModGlobal::Regional() = m_regional;
    ModGlobal::ReiniciaProceso();
}

// A code as the database stores it: a number right-aligned at width 4,
// whatever blanks it came with; any other code trimmed.
void TstAyudantes::codigoAncho4_data()
{
    QTest::addColumn<QString>("codigo");
    QTest::addColumn<QString>("guardado");
    QTest::newRow("numero de la lista") << "4" << "   4";
    // Four characters long already, yet not in stored form: the blanks go first and the bare "12"
    // is then padded to "  12".
    QTest::newRow("con blancos") << " 12 " << "  12";
    // Converting a stored code again must change nothing, so callers may pass either form.
    QTest::newRow("ya guardado") << "   7" << "   7";
    QTest::newRow("letras") << " T07 " << "T07";
    QTest::newRow("vacio") << "" << "";
}

void TstAyudantes::codigoAncho4()
{
    QFETCH(QString, codigo);
    QFETCH(QString, guardado);
    const QString r = ModGlobal::CodigoAncho4(codigo);
    QCOMPARE(r, guardado);
    // QCOMPARE takes a null QString and an empty one as equal, so the row with no code needs this
    // extra check that the result is empty but not null.
    QVERIFY(!r.isNull());
}

void TstAyudantes::regionalDeLocale_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QString>("decimal");
    QTest::addColumn<QString>("miles");
    QTest::addColumn<int>("digitosMoneda");
    QTest::addColumn<QString>("fechaCorta");
    QTest::addColumn<QString>("hora");
    QTest::newRow("C") << QLocale::c() << "." << "," << 2 << "d MMM yyyy" << "HH:mm:ss";
    QTest::newRow("español de Argentina") << QLocale(QLocale::Spanish, QLocale::Argentina)
        << "," << "." << 2 << "d/M/yy" << "HH:mm:ss";
    // The yen has no minor unit, so this row shows that the currency digits come from the locale
    // and are not a fixed 2.
    QTest::newRow("japonés, moneda sin decimales") << QLocale(QLocale::Japanese, QLocale::Japan)
        << "." << "," << 0 << "yyyy/MM/dd" << QString::fromUtf8("H時mm分ss秒");
}

// The regional settings are taken from the locale, the time format without its zone.
void TstAyudantes::regionalDeLocale()
{
    QFETCH(QLocale, locale);
    QFETCH(QString, decimal);
    QFETCH(QString, miles);
    QFETCH(int, digitosMoneda);
    QFETCH(QString, fechaCorta);
    QFETCH(QString, hora);
    const auto r = ModGlobal::ConfiguracionRegional::DeLocale(locale);
    QCOMPARE(r.SimboloDecimal, decimal);
    QCOMPARE(r.SimboloMiles, miles);
    // The rows hold one pair of symbols because in these three locales money and plain numbers are
    // expected to use the same ones.
    QCOMPARE(r.SimboloDecimalMoneda, decimal);
    QCOMPARE(r.SimboloMilesMoneda, miles);
    QCOMPARE(r.DigitosMoneda, digitosMoneda);
    QCOMPARE(r.FechaCorta, fechaCorta);
    QCOMPARE(r.FormatoHora, hora);
}

void TstAyudantes::convierteBooleano_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<bool>("defecto");
    QTest::addColumn<bool>("esperado");
    QTest::newRow("si en minúsculas") << "si" << false << true;
    // Nothing is trimmed: " SI" is not taken for "SI", so the default false comes back. "NO "
    // further down leaves its default true in the same way.
    QTest::newRow("SI con blanco delante") << " SI" << false << false;
    QTest::newRow("S") << "S" << false << true;
    QTest::newRow("verdadero") << "Verdadero" << false << true;
    QTest::newRow("1") << "1" << false << true;
    // A word outside the known ones is no error; it gives the default, here false and in the last
    // row true.
    QTest::newRow("otra palabra, defecto falso") << "yes" << false << false;
    QTest::newRow("vacío, defecto falso") << "" << false << false;
    QTest::newRow("vacío, defecto cierto") << "" << true << true;
    QTest::newRow("N, defecto cierto") << "N" << true << false;
    QTest::newRow("falso") << "falso" << true << false;
    QTest::newRow("False") << "False" << true << false;
    QTest::newRow("0") << "0" << true << false;
    QTest::newRow("NO con blanco detrás") << "NO " << true << true;
    QTest::newRow("otra palabra, defecto cierto") << "quizá" << true << true;
}

// Only the words of the other answer change the default; blanks count.
void TstAyudantes::convierteBooleano()
{
    QFETCH(QString, texto);
    QFETCH(bool, defecto);
    QFETCH(bool, esperado);
    QCOMPARE(ModGlobal::ConvierteBooleano(texto, defecto), esperado);
}

void TstAyudantes::fmtMoneda_data()
{
    QTest::addColumn<QString>("importe");
    // Zero and the negative values are codes: 0 takes the regional digits, -1 the configured ones,
    // -2 writes no decimals, and -3 hands the text back unchanged. A positive value is the number
    // of decimals itself.
    QTest::addColumn<int>("decimales");
    QTest::addColumn<bool>("miles");
    // Goes into ModGlobal::CantidadDecimales as text; only the rows with -1 decimals depend on it.
    QTest::addColumn<QString>("configurados");
    QTest::addColumn<QString>("simbolos"); // decimal symbol, thousands symbol
    QTest::addColumn<int>("digitosRegionales");
    QTest::addColumn<QString>("esperado");
    QTest::newRow("dos decimales con miles") << "1234567.891" << 2 << true << " " << ".," << 2 << "1,234,567.89";
    QTest::newRow("dos decimales sin miles") << "1234567.891" << 2 << false << " " << ".," << 2 << "1234567.89";
    QTest::newRow("-2: sin decimales, redondeado") << "1234567.891" << -2 << true << " " << ".," << 2 << "1,234,568";
    // A tie goes to the even neighbour: 2.5 lies between 2 and 3 and gives 2, while 3.5 in the
    // next row gives 4.
    QTest::newRow("2.5 a par hacia abajo") << "2.5" << -2 << false << " " << ".," << 2 << "2";
    QTest::newRow("3.5 a par hacia arriba") << "3.5" << -2 << false << " " << ".," << 2 << "4";
    // The same rule at the second decimal: 0.125 lies between 0.12 and 0.13 and gives 0.12; 0.135
    // lies between 0.13 and 0.14 and gives 0.14.
    QTest::newRow("0.125 a par") << "0.125" << 2 << false << " " << ".," << 2 << "0.12";
    QTest::newRow("0.135 a par") << "0.135" << 2 << false << " " << ".," << 2 << "0.14";
    QTest::newRow("-3 devuelve el texto") << "no es número" << -3 << true << " " << ".," << 2 << "no es número";
    QTest::newRow("0 toma los dígitos regionales") << "1234.5" << 0 << false << " " << ".," << 2 << "1234.50";
    QTest::newRow("-1 toma los configurados") << "1234.5" << -1 << false << "3" << ".," << 2 << "1234.500";
    QTest::newRow("-1 sin clave toma los regionales") << "1234.5" << -1 << false << " " << ".," << 2 << "1234.50";
    // A configured 0 counts as not configured, so the 4 regional digits are used and 1234.5 is
    // written 1234.5000.
    QTest::newRow("-1 con 0 toma los regionales") << "1234.5" << -1 << false << "0" << ".," << 4 << "1234.5000";
    // Regional digits of 0 do mean no decimals. Rounding comes before grouping: 999.7 becomes 1000
    // and only then gets its separator.
    QTest::newRow("regional sin decimales") << "999.7" << 0 << true << " " << ".," << 0 << "1,000";
    QTest::newRow("coma decimal y punto de miles") << "1234567.891" << 2 << true << " " << ",." << 2 << "1.234.567,89";
    // The typed comma is read as the decimal mark although the regional symbol is the point; the
    // output uses the regional symbols.
    QTest::newRow("importe escrito con coma") << "1234,5" << 2 << true << " " << ".," << 2 << "1,234.50";
    QTest::newRow("negativo") << "-1234.567" << 2 << true << " " << ".," << 2 << "-1,234.57";
    // The sign is dropped once the rounded amount is zero, so no "-0.00" is shown.
    QTest::newRow("negativo que redondea a cero") << "-0.001" << 2 << true << " " << ".," << 2 << "0.00";
    QTest::newRow("más decimales que la moneda") << "1.5" << 6 << false << " " << ".," << 2 << "1.500000";
    QTest::newRow("veinte decimales") << "1.5" << 20 << false << " " << ".," << 2 << "1.50000000000000000000";
    QTest::newRow("-1 con veinte configurados") << "1.5" << -1 << false << "20" << ".," << 2 << "1.50000000000000000000";
    // A count too large for a signed 16-bit number is held at 32767, the largest one, so the
    // result is "1." and 32767 zeros.
    QTest::newRow("-1 con configurados fuera de 16 bits") << "1" << -1 << false << "99999999999" << ".," << 2 << "1." + QString(32767, QLatin1Char('0'));
    QTest::newRow("texto que no es número") << "abc" << 2 << false << " " << ".," << 2 << "0.00";
    QTest::newRow("menos de mil con miles") << "999" << 2 << true << " " << ".," << 2 << "999.00";
    // Rounding carries through all six whole digits and adds a seventh, so the separators must be
    // placed on the rounded number, not on the typed one.
    QTest::newRow("acarreo que abre un grupo") << "999999.995" << 2 << true << " " << ".," << 2 << "1,000,000.00";
    // The currency value is the amount as typed, kept to four decimals.
    QTest::newRow("quinto decimal 5 bajo su doble") << "2.00005" << 4 << false << " " << ".," << 2 << "2.0001";
    // Going to four decimals, a 5 moves away from zero, unlike the half-to-even rounding of the
    // later step: 2.00005 above gives 2.0001, where half to even would give 2.0000.
    QTest::newRow("quinto decimal 5, negativo") << "-10.00015" << 4 << false << " " << ".," << 2 << "-10.0002";
    // Every digit of a large amount, also past what a double times 10,000 holds.
    QTest::newRow("15 cifras") << "123456789012345" << 2 << false << " " << ",." << 2 << "123456789012345,00";
    QTest::newRow("15 cifras con miles") << "123456789012345" << 2 << true << " " << ",." << 2 << "123.456.789.012.345,00";
    // Times 10,000 this is 100000000000000500, beyond 2^53 (about 9.007e15), from where a double
    // no longer holds every whole number; the five cents must still come out.
    QTest::newRow("14 cifras y centavos") << "10000000000000,05" << 2 << false << " " << ",." << 2 << "10000000000000,05";
}

// Amounts are rounded half to even and written with the regional symbols.
void TstAyudantes::fmtMoneda()
{
    QFETCH(QString, importe);
    QFETCH(int, decimales);
    QFETCH(bool, miles);
    QFETCH(QString, configurados);
    QFETCH(QString, simbolos);
    QFETCH(int, digitosRegionales);
    QFETCH(QString, esperado);
    // FmtMoneda gets only the amount, the decimals code and the grouping flag as arguments; the
    // rest it reads from process state, which has to be set before the call.
    ModGlobal::CantidadDecimales = configurados;
    // The first character is the decimal symbol and the second the thousands one: ",." writes
    // 1234567.891 as 1.234.567,89.
    ModGlobal::Regional().SimboloDecimal = simbolos.left(1);
    ModGlobal::Regional().SimboloMiles = simbolos.mid(1, 1);
    ModGlobal::Regional().DigitosMoneda = digitosRegionales;
    QCOMPARE(ModGlobal::FmtMoneda(importe, decimales, miles), esperado);
}

void TstAyudantes::convierteMinutosAHora_data()
{
    QTest::addColumn<double>("minutos");
    QTest::addColumn<QString>("separador"); // "" leaves the key out
    QTest::addColumn<QString>("decimalRegional");
    QTest::addColumn<QString>("esperado");
    QTest::addColumn<int>("horas");  // -1: the output is not touched
    QTest::addColumn<int>("resto");
    QTest::newRow("90 sin clave") << 90.0 << "" << "." << "01:30" << 1 << 30;
    // Hours do not wrap at a day nor stop at two digits: 6000 / 60 gives 100:00.
    QTest::newRow("6000 sin clave") << 6000.0 << "" << "." << "100:00" << 100 << 0;
    QTest::newRow("5 sin clave") << 5.0 << "" << "." << "00:05" << 0 << 5;
    // Minutes are rounded half to even before they are split: 90.5 becomes 90, that is 1 x 60 +
    // 30; 91.5 becomes 92, that is 1 x 60 + 32.
    QTest::newRow("90.5 redondea a par") << 90.5 << "" << "." << "01:30" << 1 << 30;
    QTest::newRow("91.5 redondea a par") << 91.5 << "" << "." << "01:32" << 1 << 32;
    // A stored value of blanks counts as a missing key, so the usual ":" is used.
    QTest::newRow("clave en blanco") << 90.0 << "   " << "." << "01:30" << 1 << 30;
    QTest::newRow("otro separador") << 90.0 << "h" << "." << "01h30" << 1 << 30;
    // With "." the result is a decimal number of hours, 90 / 60 = 1.50, and the hour and minute
    // outputs stay as the caller left them.
    QTest::newRow("punto, 90") << 90.0 << "." << "." << "1.50" << -1 << -1;
    // Below one hour there is no leading zero: 30 / 60 is written ".50".
    QTest::newRow("punto, 30") << 30.0 << "." << "." << ".50" << -1 << -1;
    // The point is the configured separator, so it stays a point even where the regional decimal
    // symbol is a comma.
    QTest::newRow("punto con coma regional") << 90.0 << "." << "," << "1.50" << -1 << -1;
    QTest::newRow("punto, 125 horas") << 7500.0 << "." << "," << "125.00" << -1 << -1;
}

// Minutes become hours and minutes, or decimal hours with the separator ".".
void TstAyudantes::convierteMinutosAHora()
{
    QFETCH(double, minutos);
    QFETCH(QString, separador);
    QFETCH(QString, decimalRegional);
    QFETCH(QString, esperado);
    QFETCH(int, horas);
    QFETCH(int, resto);
    prueba::BaseDePrueba b("sqlite");
    REQUIERE_SESION_GLOBAL(b);
    // An empty column stores nothing, so the helper meets a missing key; the row of three blanks
    // does store its value.
    if (!separador.isEmpty())
        ModGlobal::GrabaDfg("SeparadorHora", separador, QString(), false, "DATOS", false);
    ModGlobal::Regional().SimboloDecimal = decimalRegional;
    // No row converts to a negative number, so a -1 still here afterwards proves that the output
    // was not written.
    int h = -1;
    int m = -1;
    QCOMPARE(ModGlobal::ConvierteMinutosAHora(minutos, &h, &m), esperado);
    QCOMPARE(h, horas);
    QCOMPARE(m, resto);
}

// Texts shown and stored are day first; texts for SQL are the form both engines read.
void TstAyudantes::textosDeFecha()
{
    // Day, month, hour, minute and second are all different single digits, so a swapped pair or a
    // lost leading zero shows in the texts below.
    const QDateTime f(QDate(2026, 3, 4), QTime(7, 8, 9));
    QCOMPARE(f.toString(ModGlobal::ObtieneFormatoFecha()), QStringLiteral("04/03/26"));
    QCOMPARE(f.toString(ModGlobal::ObtieneFormatoFechaHora()), QStringLiteral("04/03/26 07:08"));
    QCOMPARE(f.toString(ModGlobal::ObtieneFormatoHora()), QStringLiteral("07:08"));
    QCOMPARE(f.toString(ModGlobal::FormatoFechaLarga), QStringLiteral("04/03/2026"));
    QCOMPARE(f.toString(ModGlobal::FormatoFechaHoraLarga), QStringLiteral("04/03/2026 07:08:09"));
    QCOMPARE(ModGlobal::FechaSQL(f), QStringLiteral("2026-03-04 07:08:09"));
    QCOMPARE(ModGlobal::FechaSQL(f.date()), QStringLiteral("2026-03-04 00:00:00"));
    QCOMPARE(ModGlobal::FechaSQLDesde(f.date()), QStringLiteral("2026-03-04 00:00:00"));
    // The end of the day is its last whole second, so a BETWEEN from FechaSQLDesde to
    // FechaSQLHasta covers times kept to the second.
    QCOMPARE(ModGlobal::FechaSQLHasta(f.date()), QStringLiteral("2026-03-04 23:59:59"));
    // LiteralFecha brings its own quotes, while FechaSQL gives the bare text that the caller must
    // quote.
    QCOMPARE(ClsBaseDatos::LiteralFecha(f), "'" + ModGlobal::FechaSQL(f) + "'");
}

void TstAyudantes::leeFechaTexto_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("fechaCorta");
    QTest::addColumn<QDate>("hoy"); // the program's clock, for a two-digit year
    QTest::addColumn<QDateTime>("esperada");
    const QString dmy = "dd/MM/yyyy";
    const QDate h2026(2026, 6, 15);
    const auto dia = [](int a, int m, int d) { return QDateTime(QDate(a, m, d), QTime(0, 0)); };
    QTest::newRow("día primero") << "04/03/2026" << dmy << h2026 << dia(2026, 3, 4);
    QTest::newRow("año corto con hora") << "04/03/26 13:45" << dmy << h2026 << QDateTime(QDate(2026, 3, 4), QTime(13, 45));
    QTest::newRow("con segundos") << "04/03/2026 13:45:10" << dmy << h2026 << QDateTime(QDate(2026, 3, 4), QTime(13, 45, 10));
    // For 99 the candidates are 1999, 27 years from 2026, and 2099, 73 years away; the nearer is
    // taken.
    QTest::newRow("guiones, un dígito") << "4-3-99" << dmy << h2026 << dia(1999, 3, 4);
    // A two-digit year is taken in the century nearest the clock's day.
    QTest::newRow("29 es 2029") << "31/12/29" << dmy << h2026 << dia(2029, 12, 31);
    QTest::newRow("30 es 2030") << "01/01/30" << dmy << h2026 << dia(2030, 1, 1);
    QTest::newRow("75 es 2075 en 2026") << "01/01/75" << dmy << h2026 << dia(2075, 1, 1);
    // Counted in years, 1976 and 2076 are both 50 away from 2026 and the tie goes to the past.
    // With 75 read as 2075 above, the range in 2026 runs from 1976 to 2075.
    QTest::newRow("76 es 1976 en 2026") << "01/01/76" << dmy << h2026 << dia(1976, 1, 1);
    // The same tie seen from 2080: 2030 and 2130 are both 50 years away, and the earlier one is
    // taken.
    QTest::newRow("30 es 2030 en 2080") << "01/01/30" << dmy << QDate(2080, 1, 1) << dia(2030, 1, 1);
    QTest::newRow("99 es 2099 en 2060") << "31/12/99" << dmy << QDate(2060, 3, 1) << dia(2099, 12, 31);
    // The clock stands on a day that most years lack; moving it by years to find the century must
    // still work.
    QTest::newRow("31 es 2031 el 29 de febrero de 2032") << "20/05/31" << dmy << QDate(2032, 2, 29) << dia(2031, 5, 20);
    // The century decides whether this day exists: 2000 was a leap year, 1900 was not and 2100
    // will not be.
    QTest::newRow("29 de febrero de 00") << "29/02/00" << dmy << h2026 << dia(2000, 2, 29);
    // The four-digit number in front marks the year, so the month follows it although the
    // workstation's order is day first.
    QTest::newRow("forma SQL") << "2026-03-04 13:45:10" << dmy << h2026 << QDateTime(QDate(2026, 3, 4), QTime(13, 45, 10));
    QTest::newRow("forma ISO con T") << "2026-03-04T13:45:10" << dmy << h2026 << QDateTime(QDate(2026, 3, 4), QTime(13, 45, 10));
    QTest::newRow("mes primero en la configuración regional") << "03/04/26" << "MM/dd/yy" << h2026 << dia(2026, 3, 4);
    // The workstation's order, the year first included; a four-digit
    // number tells where the year is whatever the order.
    QTest::newRow("año primero en la configuración regional") << "26/12/16" << "yy/M/d" << h2026 << dia(2026, 12, 16);
    QTest::newRow("año primero, escrito con cuatro cifras") << "2026/12/6" << "yy/M/d" << h2026 << dia(2026, 12, 6);
    // Here the year stands last against the workstation's order, and 16 and 12 must still come out
    // as day and month.
    QTest::newRow("año primero, texto con el año al final") << "16/12/2026" << "yy/M/d" << h2026 << dia(2026, 12, 16);
    QTest::newRow("cuatro cifras primero, mes primero") << "2026/12/6" << "M/d/yy" << h2026 << dia(2026, 12, 6);
    QTest::newRow("puntos y blancos, punto final") << "2026. 12. 16." << "yyyy. MM. dd." << h2026 << dia(2026, 12, 16);
    QTest::newRow("punto final, año corto") << "16.12.26." << "d.M.yy." << h2026 << dia(2026, 12, 16);
    // U+200F is the invisible right-to-left mark; in the text or in the format it must not keep
    // the numbers from being read.
    QTest::newRow("marcas de dirección") << "16\u200f/12\u200f/2026" << "d\u200f/M\u200f/yyyy" << h2026 << dia(2026, 12, 16);
    QTest::newRow("blanco") << " " << dmy << h2026 << QDateTime();
    // A day that does not exist gives an invalid date and is not carried over to 1 March.
    QTest::newRow("29 de febrero de año común") << "29/02/2025" << dmy << h2026 << QDateTime();
    QTest::newRow("mes 45") << "13/45/2026" << dmy << h2026 << QDateTime();
    QTest::newRow("año de tres cifras") << "13/12/202" << dmy << h2026 << QDateTime();
    // Blanks may follow a dot, as in "2026. 12. 16." above, but on their own they do not separate
    // the numbers.
    QTest::newRow("solo blancos entre los números") << "13 12 2026" << dmy << h2026 << QDateTime();
    QTest::newRow("hora 25") << "04/03/2026 25:00" << dmy << h2026 << QDateTime();
    QTest::newRow("texto") << "mañana" << dmy << h2026 << QDateTime();
}

// Date texts of configuration values and typed fields are read in the
// workstation's order, a two-digit year in the century nearest the clock.
void TstAyudantes::leeFechaTexto()
{
    QFETCH(QString, texto);
    QFETCH(QString, fechaCorta);
    QFETCH(QDate, hoy);
    QFETCH(QDateTime, esperada);
    // OrdenFechaCorta() works the order out from this format, so it must be in place before the
    // next line.
    ModGlobal::Regional().FechaCorta = fechaCorta;
    const ModGlobal::OrdenFecha orden = ModGlobal::OrdenFechaCorta();
    // The clock's day is passed in, so the two-digit-year rows give the same answer whatever day
    // the test runs.
    QCOMPARE(ModGlobal::LeeFechaEnOrden(texto, orden, hoy), esperada);
    // What the program stored itself reads day first on any workstation.
    if (orden == ModGlobal::OrdenFecha::DiaMesAnio) {
        // The regional format turns to month first while the order argument stays day first; an
        // equal result shows that the argument decides.
        ModGlobal::Regional().FechaCorta = QStringLiteral("MM/dd/yyyy");
        QCOMPARE(ModGlobal::LeeFechaEnOrden(texto, ModGlobal::OrdenFecha::DiaMesAnio, hoy),
            esperada);
    }
}

// The readers take the program's clock for "today" (a faked one too): the
// day proposed with a two-digit year, and the one the program proposes with
// four, come back as that day in any year.
void TstAyudantes::leeFechaDeHoy()
{
    const QDate hoy = QDate::currentDate();
    ModGlobal::Regional().FechaCorta = QStringLiteral("d/M/yy");
    QCOMPARE(ModGlobal::LeeFechaTexto(hoy.toString(QStringLiteral("d/M/yy"))).date(), hoy);
    QCOMPARE(ModGlobal::LeeFechaGuardada(hoy.toString(ModGlobal::ObtieneFormatoFecha())).date(),
        hoy);
    QCOMPARE(ModGlobal::TextoFechaPropuesta(QDate(2031, 3, 5)), QStringLiteral("05/03/2031"));
    // An invalid date proposes an empty text, not some default day.
    QCOMPARE(ModGlobal::TextoFechaPropuesta(QDate()), QString());
    // With two digits 1999 and 2099 would both be stored as "99" and only one could come back; the
    // four-digit proposal keeps them apart.
    for (int anio : { 1999, 2029, 2030, 2031, 2069, 2099 }) {
        const QDate d(anio, 3, 5);
        QCOMPARE(ModGlobal::LeeFechaGuardada(ModGlobal::TextoFechaPropuesta(d)).date(), d);
    }
}

// A date written through the field list and a day range in SQL text select
// the same row on both engines.
void TstAyudantes::fechasSQLLasLeenAmbosMotores()
{
    QFETCH(QString, motor);
    prueba::BaseDePrueba b(motor);
    REQUIERE_SESION_GLOBAL(b);
    ClsBaseDatos &s = ModGlobal::BaseDatos();
    // Half an hour before midnight on the last day of the year: the day range must reach that
    // late, and the next day already falls in another year.
    const QDateTime f(QDate(2026, 12, 31), QTime(23, 30, 0));
    ModGlobal::AgregaCampo("Proceso", "prueba", "'", true);
    ModGlobal::AgregaCampo("Fecha", ModGlobal::FechaSQL(f));
    QStringList sentencias;
    // The statement is built from ModGlobal::Campos, the shared list, so both AgregaCampo calls
    // have to come first.
    ModGlobal::ArmaSentenciaSQL(ModGlobal::Campos, sentencias, "AUX_ERR");
    QVERIFY2(s.Ejecutar(sentencias.last()), qPrintable(sentencias.last()));
    const Recordset rs = s.AbrirRecordset(
        "SELECT Fecha FROM AUX_ERR WHERE Fecha BETWEEN '" + ModGlobal::FechaSQLDesde(f.date())
        + "' AND '" + ModGlobal::FechaSQLHasta(f.date()) + "'");
    QVERIFY(!rs.Eof());
    QCOMPARE(rs.Fecha("Fecha"), f);
    // The following midnight is the first moment outside the day, so the row written at 23:30 must
    // no longer match.
    QVERIFY(s.AbrirRecordset("SELECT Fecha FROM AUX_ERR WHERE Fecha >= "
                             + ClsBaseDatos::LiteralFecha(ModGlobal::InicioDia(f.date().addDays(1))))
                .Eof());
}

void TstAyudantes::fechaServidor_data()
{
    QTest::addColumn<QString>("motor");
    QTest::addColumn<int>("clase"); // how the read of the server's clock fails
    for (const QString &m : prueba::motores()) {
        QTest::newRow(qPrintable(m + ", sin tabla"))
            << m << int(tarvisol::db::ClaseDeFalla::SinTabla);
        // On PostgreSQL the server ends the connection: the session was
        // connected when it asked, and the failure is told all the same.
        QTest::newRow(qPrintable(m + ", conexión perdida"))
            << m << int(tarvisol::db::ClaseDeFalla::ConexionPerdida);
    }
}

// The server's clock in whole seconds; without a session, the workstation's.
void TstAyudantes::fechaServidor()
{
    QFETCH(QString, motor);
    QFETCH(int, clase);
    // Asked before the test database exists: with no session the answer is the workstation's
    // clock, and the missing session leaves nothing in Errors().
    const QDateTime sinSesion = ModGlobal::ObtieneFechaServidor();
    QVERIFY(qAbs(sinSesion.secsTo(QDateTime::currentDateTime())) < 5);
    QCOMPARE(ModGlobal::BaseDatos().Errors().Count(), 0);

    prueba::BaseDePrueba b(motor);
    REQUIERE_SESION_GLOBAL(b);
    const QDateTime f = ModGlobal::ObtieneFechaServidor();
    QVERIFY(f.isValid());
    QCOMPARE(f.time().msec(), 0);
    // The server may keep a clock of its own, so two minutes of difference are allowed here,
    // against five seconds for the workstation's.
    QVERIFY2(qAbs(f.secsTo(QDateTime::currentDateTime())) < 120, qPrintable(f.toString()));

    // A read that fails gives the workstation's clock, told in the error log.
    prueba::LogDePrueba log;
    // The empty pattern fits any statement, so the first one sent from here on fails with the kind
    // of failure the row names.
    prueba::FallaDeSentencia falla(QRegularExpression(), 1, tarvisol::db::ClaseDeFalla(clase));
    const QDateTime respaldo = ModGlobal::ObtieneFechaServidor();
    // Without this the test could pass for the wrong reason: the server's own answer would also
    // lie close to the workstation's clock.
    QVERIFY(falla.Fin().fallo);
    QVERIFY(qAbs(respaldo.secsTo(QDateTime::currentDateTime())) < 5);
    QVERIFY2(log.Lee().contains(QLatin1String("ObtieneFechaServidor")), qPrintable(log.Lee()));
    // The failure is reported in the log only; the session's error list stays empty, so later code
    // does not take it for its own.
    QCOMPARE(ModGlobal::BaseDatos().Errors().Count(), 0);
}

void TstAyudantes::fechaDeRespaldo_data()
{
    QTest::addColumn<bool>("fechaDia");
    QTest::addColumn<QString>("valor"); // "" leaves the key out
    QTest::addColumn<QDateTime>("esperada"); // invalid: the workstation's clock
    QTest::newRow("fecha configurada") << true << "15/06/2025" << QDateTime(QDate(2025, 6, 15), QTime(0, 0));
    QTest::newRow("fecha y hora configuradas") << true << "15/06/2025 10:30" << QDateTime(QDate(2025, 6, 15), QTime(10, 30));
    QTest::newRow("clave faltante") << true << "" << QDateTime();
    QTest::newRow("no es una fecha") << true << "ayer" << QDateTime();
    // The key holds a valid date, but with the option off it is not used.
    QTest::newRow("opción apagada") << false << "15/06/2025" << QDateTime();
}

// When the server cannot be asked: the operating date while the option is
// on and the key holds a date, else the workstation's clock.
void TstAyudantes::fechaDeRespaldo()
{
    QFETCH(bool, fechaDia);
    QFETCH(QString, valor);
    QFETCH(QDateTime, esperada);
    prueba::BaseDePrueba b("sqlite");
    REQUIERE_SESION_GLOBAL(b);
    if (!valor.isEmpty())
        ModGlobal::GrabaDfg("FECHAOPERHASTA", valor);
    ModGlobal::UtilizarFechaDia = fechaDia;
    // Calls the fallback directly, so no failing statement has to be staged.
    const QDateTime f = ModGlobal::FechaServidorDeRespaldo();
    if (esperada.isValid())
        QCOMPARE(f, esperada);
    else
        QVERIFY(qAbs(f.secsTo(QDateTime::currentDateTime())) < 5);
}

void TstAyudantes::buscaCuenta_data()
{
    QTest::addColumn<QString>("motor");
    QTest::addColumn<QString>("codigo");
    QTest::addColumn<bool>("porOpcional");
    QTest::addColumn<bool>("hallada");
    QTest::addColumn<QString>("codigoDespues");
    // The flag goes in and comes out: it turns true when the optional code matched ("OPC9"
    // searched with false) and stays true if it was already, even for "C001".
    QTest::addColumn<bool>("opcionalDespues");
    for (const QString &m : prueba::motores()) {
        // Returns a pointer because a plain auto return type would copy the QTestData that
        // newRow() refers to, and that type cannot be copied.
        auto fila = [&](const char *nombre) { return &QTest::newRow(qPrintable(m + ": " + nombre)); };
        *fila("código principal") << m << "C001" << false << true << "C001" << false;
        *fila("código opcional buscando por principal") << m << "OPC9" << false << true << "C001" << true;
        *fila("código principal buscando por opcional") << m << "C001" << true << true << "C001" << true;
        *fila("código opcional buscando por opcional") << m << "OPC9" << true << true << "C001" << true;
        *fila("en otra caja de letras") << m << "c001" << false << true << "C001" << false;
        *fila("inexistente") << m << "NADA" << false << false << "NADA" << false;
        *fila("con apóstrofo") << m << "O'X" << false << false << "O'X" << false;
    }
}

// An account is found by its code or its optional code; the text becomes
// the account's code and the result stays on the account's row.
void TstAyudantes::buscaCuenta()
{
    QFETCH(QString, motor);
    QFETCH(QString, codigo);
    QFETCH(bool, porOpcional);
    QFETCH(bool, hallada);
    QFETCH(QString, codigoDespues);
    QFETCH(bool, opcionalDespues);
    prueba::BaseDePrueba b(motor);
    REQUIERE_SESION_GLOBAL(b);
    ClsBaseDatos &s = ModGlobal::BaseDatos();
    QVERIFY(s.Ejecutar("INSERT INTO MA_CUENTAS (Codigo, CodigoOpcional, Descripcion) "
                       "VALUES ('C001', 'OPC9', 'Cliente uno')"));
    // A second account makes sure the match comes from the code and not from the table holding a
    // single row.
    QVERIFY(s.Ejecutar("INSERT INTO MA_CUENTAS (Codigo, Descripcion) VALUES ('C002', 'Cliente dos')"));
    Recordset rs;
    // BuscaCuenta changes both codigo and porOpcional, so the next two checks look at what it left
    // in them.
    QCOMPARE(ModGlobal::BuscaCuenta(codigo, &rs, true, &porOpcional), hallada);
    QCOMPARE(codigo, codigoDespues);
    QCOMPARE(porOpcional, opcionalDespues);
    QCOMPARE(rs.Eof(), !hallada);
    if (hallada)
        QCOMPARE(rs.Texto("Descripcion"), QStringLiteral("Cliente uno"));
    // An apostrophe in "O'X" that broke the statement would also find nothing; only the empty
    // error list tells the two apart.
    QCOMPARE(s.Errors().Count(), 0);
}

// The finishing status is the one of type "F"; none gives "".
void TstAyudantes::estadoFinal()
{
    QFETCH(QString, motor);
    prueba::BaseDePrueba b(motor);
    REQUIERE_SESION_GLOBAL(b);
    // No status of type "F" has been inserted yet; a result made of blanks would count as none.
    QCOMPARE(ModGlobal::ObtieneEstadoFinal().trimmed(), QString());
    ClsBaseDatos &s = ModGlobal::BaseDatos();
    QVERIFY(s.Ejecutar("INSERT INTO V_TA_STATUS (CODIGOESTADO, DESCRIPCION, TIPO) "
                       "VALUES ('   1', 'PENDIENTE', 'P')"));
    QVERIFY(s.Ejecutar("INSERT INTO V_TA_STATUS (CODIGOESTADO, DESCRIPCION, TIPO) "
                       "VALUES ('   3', 'FINALIZADO', 'F')"));
    // Compared without trimming: the code comes back at width 4 as stored, and the "P" status is
    // passed over.
    QCOMPARE(ModGlobal::ObtieneEstadoFinal(), QStringLiteral("   3"));
}

// A file exists for the program when it can be opened for reading.
void TstAyudantes::existeArchivo()
{
    QTemporaryDir dir;
    const QString ruta = dir.filePath("con blancos.txt");
    QFile f(ruta);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("x");
    f.close();
    QVERIFY(ModGlobal::ExisteArchivo(ruta));
    QVERIFY(!ModGlobal::ExisteArchivo(dir.filePath("no.txt")));
    // A folder exists on disk but is not a file to read, so it counts as missing.
    QVERIFY(!ModGlobal::ExisteArchivo(dir.path()));
    QVERIFY(!ModGlobal::ExisteArchivo(QString()));
    // Root reads a file whatever its permissions, so the unreadable case can only be shown under
    // another user.
    if (geteuid() != 0) {
        QVERIFY(f.setPermissions(QFileDevice::WriteOwner));
        QVERIFY(!ModGlobal::ExisteArchivo(ruta));
    }
}

// The wait lasts at least its time and lets what is pending run meanwhile.
void TstAyudantes::espera()
{
    bool corrio = false;
    // A zero timer fires only when events are processed, so corrio becomes true only if Espera()
    // lets them run.
    QTimer::singleShot(0, this, [&corrio] { corrio = true; });
    QElapsedTimer reloj;
    reloj.start();
    ModGlobal::Espera(0.25f);
    QVERIFY(reloj.elapsed() >= 250);
    QVERIFY(corrio);
}

// A whole copy of any size, over an older longer file; a source that cannot
// be read leaves the destination as it was.
void TstAyudantes::copiaArchivo_data()
{
    QTest::addColumn<int>("largo"); // -1: no source
    QTest::newRow("vacío") << 0;
    QTest::newRow("menos de una pieza") << 5;
    QTest::newRow("dos piezas justas") << 32768;
    // 98311 bytes, longer than the 70000 already in the destination. The other copies are shorter,
    // so old bytes left at the end would show.
    QTest::newRow("piezas y un resto") << 3 * 32768 + 7;
    QTest::newRow("sin origen") << -1;
}

void TstAyudantes::copiaArchivo()
{
    QFETCH(int, largo);
    QTemporaryDir dir;
    const QString origen = dir.filePath("origen.bin");
    const QString destino = dir.filePath("destino.bin");
    QByteArray datos;
    // i * 7 alone repeats every 256 bytes; i / 251 shifts the pattern, so a piece repeated or out
    // of place shows in the comparison. With -1 the loop does not run.
    for (int i = 0; i < largo; ++i)
        datos.append(char(i * 7 + i / 251));
    // The file object ends with this block, which closes it and writes out its buffer before the
    // copy reads the file.
    if (largo >= 0) {
        QFile f(origen);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(datos);
    }
    const QByteArray anterior(70000, 'x');
    {
        QFile f(destino);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(anterior);
    }
    QCOMPARE(ModGlobal::CopiaArchivo(origen, destino), largo >= 0);
    QFile f(destino);
    QVERIFY(f.open(QIODevice::ReadOnly));
    // With no source the 70000 old bytes must all still be there: the destination may not be
    // emptied before the source is known to open.
    QCOMPARE(f.readAll(), largo >= 0 ? datos : anterior);
}

// Runs on a QCoreApplication, so no display is needed, yet there is still an event loop for the
// timer in espera().
QTEST_GUILESS_MAIN(TstAyudantes)
#include "tst_ayudantes.moc"
