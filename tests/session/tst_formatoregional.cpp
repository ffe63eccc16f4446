#include "platform/core/ClsArchivoIni.h"
#include "platform/core/ClsUtilidades.h"
#include "session/Ayudantes.h"
#include "session/FormatoRegional.h"
#include "session/ParametrosGenerales.h"
#include "stock/movements/ActualizaStock.h"
#include "support/AvisosGuionados.h"
#include "support/IdiomaDePrueba.h"
#include "voucherbase/PipeSeriesLotes.h"
#include "vouchers/entry/FixtureMotor.h"

#include <QRegularExpression>
#include <QtTest>

using namespace ModGlobal;
namespace vb = tarvisol::vb;

namespace {

// An entrance voucher type and an article, for the stock rows of typed values.
bool siembraStock(tarvisol::db::ClsBaseDatos &s)
{
    return prueba::InsertaTipo(s, QStringLiteral("IR"), QStringLiteral("STOCK"), QStringLiteral("E"))
        && s.Ejecutar(QStringLiteral("INSERT INTO V_MA_ARTICULOS (IDARTICULO, DESCRIPCION, COSTO) "
                                     "VALUES (?, 'Tornillo', 2)"),
            { QVariant(tarvisol::ClsUtilidades::FormatoCodigo(QStringLiteral("A"), 25)) });
}

ConfiguracionRegional Espanol()
{
    ConfiguracionRegional f;
    f.SimboloDecimal = f.SimboloDecimalMoneda = QStringLiteral(",");
    f.SimboloMiles = f.SimboloMilesMoneda = QStringLiteral(".");
    f.FormatoHora = QStringLiteral("HH:mm:ss");
    f.FechaCorta = QStringLiteral("dd/MM/yyyy");
    return f;
}

// The refusal of a quantity past its column's whole digits.
QString enterasDeCantidad()
{
    return QStringLiteral("14 cifras enteras");
}

const QString kNoPodra = QStringLiteral("No podr\u00e1 ingresar al sistema hasta no corregir la "
                                        "configuraci\u00f3n");

// The short date format as it was applied before it was cut once per format:
// a regular expression over the format for every date.
QString FormateaConExpresion(const QDate &fecha, const QString &formato)
{
    static const QRegularExpression partes(QStringLiteral("d+|M+|y+"));
    QString r;
    int desde = 0;
    for (auto it = partes.globalMatch(formato); it.hasNext();) {
        const auto m = it.next();
        r += formato.mid(desde, m.capturedStart() - desde);
        desde = m.capturedEnd();
        const QString p = m.captured();
        const QChar c = p.at(0);
        if (c == QLatin1Char('y'))
            r += p.size() >= 3 ? QString::number(fecha.year())
                               : QStringLiteral("%1").arg(fecha.year() % 100, 2, 10, QLatin1Char('0'));
        else if (p.size() >= 3)
            r += QLocale::c().toString(fecha, p);
        else
            r += QStringLiteral("%1").arg(c == QLatin1Char('d') ? fecha.day() : fecha.month(),
                p.size(), 10, QLatin1Char('0'));
    }
    return r + formato.mid(desde);
}

} // namespace

class tst_FormatoRegional : public QObject
{
    Q_OBJECT

private slots:
    // Every format of the table on several dates, one format after another
    // (the last format cut is kept), as the former form gave them.
    void fechaCortaComoAntes_data()
    {
        QTest::addColumn<QString>("formato");
        for (const char *f : { "dd/MM/yyyy", "d/M/yy", "yyyy-MM-dd", "dd.MM.yyyy", "MM/dd/yyyy",
                 "ddd dd MMM yyyy", "dddd d 'de' MMMM", "dMy", "ddMMyyyy", "yyy", "y", "Fecha: dd",
                 "", "sin letras", "d/M/yyyy h:mm", "dd//MM", "yyyyy" })
            QTest::newRow(f) << QString::fromLatin1(f);
    }
    void fechaCortaComoAntes()
    {
        QFETCH(QString, formato);
        for (const QDate &d : { QDate(2026, 12, 14), QDate(2001, 1, 2), QDate(1999, 10, 31),
                 QDate(2000, 2, 29), QDate(9, 7, 5) }) {
            QCOMPARE(FormateaFechaCorta(d, QStringLiteral("dd/MM/yyyy")),
                FormateaConExpresion(d, QStringLiteral("dd/MM/yyyy")));
            QCOMPARE(FormateaFechaCorta(d, formato), FormateaConExpresion(d, formato));
        }
    }
    void decisiones_data()
    {
        QTest::addColumn<QString>("cambio"); // what differs from a Spanish set-up
        QTest::addColumn<QString>("configurado"); // "SimboloDecimal"
        QTest::addColumn<QList<int>>("respuestas");
        QTest::addColumn<QStringList>("titulos"); // of the boxes shown, in order
        QTest::addColumn<bool>("detenido");
        QTest::addColumn<QString>("esperado"); // the formats afterwards, joined by "|"

        const QString es = QStringLiteral("2|2|,|.|,|.|HH:mm:ss|dd/MM/yyyy");
        QTest::newRow("todo coincide") << ""
                                       << "," << QList<int> {} << QStringList {} << false << es;
        QTest::newRow("simbolo configurado vacio no cambia nada")
            << ""
            << " " << QList<int> {} << QStringList {} << false << es;
        QTest::newRow("simbolo configurado coma sobre punto: informa y corrige sin preguntar")
            << "punto"
            << "," << QList<int> {} << QStringList { "Aviso al Operador" } << false << es;
        QTest::newRow("simbolo configurado punto")
            << ""
            << "." << QList<int> {} << QStringList { "Aviso al Operador" } << false
            << "2|2|.|,|.|,|HH:mm:ss|dd/MM/yyyy";
        QTest::newRow("decimal de moneda distinto, acepta")
            << "decimalMoneda"
            << "" << QList<int> { vb::vbYes } << QStringList { "Aviso al operador" } << false << es;
        QTest::newRow("decimal de moneda distinto, rechaza")
            << "decimalMoneda"
            << "" << QList<int> { vb::vbNo }
            << QStringList { "Aviso al operador", "Aviso al operador!!!" } << true
            << "2|2|,|.|;|.|HH:mm:ss|dd/MM/yyyy";
        QTest::newRow("miles distintos, acepta")
            << "milesMoneda"
            << "" << QList<int> { vb::vbYes } << QStringList { "Aviso al Operador" } << false << es;
        QTest::newRow("digitos de moneda menores, acepta")
            << "digitosMoneda"
            << "" << QList<int> { vb::vbYes } << QStringList { "Aviso al operador" } << false
            << "3|3|,|.|,|.|HH:mm:ss|dd/MM/yyyy";
        QTest::newRow("digitos de numeros menores, acepta")
            << "digitosNumeros"
            << "" << QList<int> { vb::vbYes } << QStringList { "Aviso al operador" } << false
            << "3|3|,|.|,|.|HH:mm:ss|dd/MM/yyyy";
        QTest::newRow("miles igual al decimal de moneda: avisa y se detiene")
            << "colision"
            << "" << QList<int> { vb::vbYes, vb::vbYes }
            << QStringList { "Aviso al operador", "Aviso al operador", "Aviso al operador!!!" }
            << true << "2|2|,|.|,|.|HH:mm:ss|dd/MM/yyyy";
        QTest::newRow("hora de un digito, acepta")
            << "hora"
            << "" << QList<int> { vb::vbYes } << QStringList { "Aviso al operador" } << false << es;
        QTest::newRow("hora de un digito, rechaza")
            << "hora"
            << "" << QList<int> { vb::vbNo }
            << QStringList { "Aviso al operador", "Aviso al operador!!!" } << true
            << "2|2|,|.|,|.|H:mm:ss|dd/MM/yyyy";
        QTest::newRow("hora con puntos")
            << "horaPuntos"
            << "" << QList<int> {} << QStringList {} << false << "2|2|,|.|,|.|HH.mm.ss|dd/MM/yyyy";
        // Twelve hours without AM/PM would show 13:05 as 01:05, which reads
        // back as another time: asked about as any other form.
        QTest::newRow("hora de doce sin AM/PM, acepta")
            << "horaDoce"
            << "" << QList<int> { vb::vbYes } << QStringList { "Aviso al operador" } << false << es;
        QTest::newRow("fecha que no se lee: primera candidata")
            << "fechaLarga"
            << "" << QList<int> {} << QStringList {} << false << "2|2|,|.|,|.|HH:mm:ss|dd/MM/yy";
        // A short date the program reads back, in any order, is kept on
        // every day, also one longer than ten characters (a date box holds
        // it whole); one it cannot (names, letters, a blank for a
        // separator) gives way to the first candidate, without a question.
        const QString sinCambios = QStringLiteral("2|2|,|.|,|.|HH:mm:ss|");
        for (const char *forma : { "yy/M/d", "M/d/yy", "MM/dd/yyyy", "yyyy-MM-dd",
                 "d.M.yy.", "dd.MM.yy", "d\u200f/M\u200f/yyyy", "yyyy/M/d", "dd. MM. yyyy.",
                 "yyyy. MM. dd.", "yy. M. d.", "d. M. yyyy" }) {
            QTest::newRow(qPrintable(QStringLiteral("se conserva: ") + QString::fromUtf8(forma)))
                << QStringLiteral("fecha:") + QString::fromUtf8(forma) << "" << QList<int> {}
                << QStringList {} << false << sinCambios + QString::fromUtf8(forma);
        }
        for (const char *forma : { "d MMM yyyy", "dddd, d MMMM yyyy", "d.MM.yy '\u0433'.",
                 "dd/MM yyyy", "dd/MM/aa", "yyyyMMdd" }) {
            QTest::newRow(qPrintable(QStringLiteral("se reemplaza: ") + QString::fromUtf8(forma)))
                << QStringLiteral("fecha:") + QString::fromUtf8(forma) << "" << QList<int> {}
                << QStringList {} << false << sinCambios + QStringLiteral("dd/MM/yy");
        }
    }
    // Each difference is corrected only with the user's consent; a refusal stops the check.
    void decisiones()
    {
        QFETCH(QString, cambio);
        QFETCH(QString, configurado);
        QFETCH(QList<int>, respuestas);
        QFETCH(QStringList, titulos);
        QFETCH(bool, detenido);
        QFETCH(QString, esperado);

        ConfiguracionRegional f = Espanol();
        if (cambio == QLatin1String("punto")) {
            f.SimboloDecimal = f.SimboloDecimalMoneda = QStringLiteral(".");
            f.SimboloMiles = f.SimboloMilesMoneda = QStringLiteral(",");
        } else if (cambio == QLatin1String("decimalMoneda")) {
            f.SimboloDecimalMoneda = QStringLiteral(";");
        } else if (cambio == QLatin1String("milesMoneda")) {
            f.SimboloMilesMoneda = QStringLiteral(" ");
        } else if (cambio == QLatin1String("digitosMoneda")) {
            f.DigitosMoneda = 2;
            f.DigitosNumero = 3;
        } else if (cambio == QLatin1String("digitosNumeros")) {
            f.DigitosMoneda = 3;
            f.DigitosNumero = 2;
        } else if (cambio == QLatin1String("colision")) {
            // Currency "." both ways: the decimal symbol is corrected, then the
            // collision as read still stops the check.
            f.SimboloDecimalMoneda = QStringLiteral(".");
            f.SimboloMilesMoneda = QStringLiteral(".");
        } else if (cambio == QLatin1String("hora")) {
            f.FormatoHora = QStringLiteral("H:mm:ss");
        } else if (cambio == QLatin1String("horaPuntos")) {
            f.FormatoHora = QStringLiteral("HH.mm.ss");
        } else if (cambio == QLatin1String("horaDoce")) {
            f.FormatoHora = QStringLiteral("hh.mm.ss");
        } else if (cambio == QLatin1String("fechaLarga")) {
            f.FechaCorta = QStringLiteral("d MMM yyyy");
        } else if (cambio.startsWith(QLatin1String("fecha:"))) {
            f.FechaCorta = cambio.mid(6);
        }

        prueba::AvisosGuionados avisos;
        for (int r : respuestas)
            avisos.respuestas.enqueue(r);
        VerificaFormatoRegional(f, configurado);

        QStringList vistos;
        for (const auto &m : avisos.mostrados)
            vistos << m.titulo;
        QCOMPARE(vistos, titulos);
        const bool seDetuvo
            = !avisos.mostrados.isEmpty() && avisos.mostrados.last().texto == kNoPodra;
        QCOMPARE(seDetuvo, detenido);
        if (cambio != QLatin1String("colision")) {
            const QStringList partes { QString::number(f.DigitosMoneda),
                QString::number(f.DigitosNumero), f.SimboloDecimal, f.SimboloMiles,
                f.SimboloDecimalMoneda, f.SimboloMilesMoneda, f.FormatoHora, f.FechaCorta };
            QCOMPARE(partes.join(QLatin1Char('|')), esperado);
        }
    }

    // The time form the settings take from a locale leaves its time zone
    // out, with the brackets, comma and blanks that set it off: only the
    // zone goes, on every locale Qt knows.
    void formaDeHoraSinZona_data()
    {
        QTest::addColumn<QString>("locale");
        QSet<QString> vistos;
        for (const QLocale &l : QLocale::matchingLocales(
                 QLocale::AnyLanguage, QLocale::AnyScript, QLocale::AnyTerritory)) {
            const QString nombre = l.bcp47Name();
            if (!vistos.contains(nombre)) {
                vistos.insert(nombre);
                QTest::newRow(qPrintable(nombre)) << nombre;
            }
        }
    }
    void formaDeHoraSinZona()
    {
        QFETCH(QString, locale);
        const QLocale l(locale);
        const QString forma = ConfiguracionRegional::DeLocale(l).FormatoHora;
        const QDateTime m(QDate(2026, 3, 5), QTime(21, 7, 40));
        const QString larga = l.toString(m, l.timeFormat(QLocale::LongFormat));
        const QString zona = l.toString(m, QStringLiteral("t"));
        const QString hora = l.toString(m, forma);
        const QString caso = forma + QStringLiteral(" -> ") + hora + QStringLiteral(" (")
            + larga + QLatin1Char(')');
        QVERIFY2(!hora.isEmpty() && larga.contains(hora), qPrintable(caso));
        QVERIFY2(zona.isEmpty() || !hora.contains(zona), qPrintable(caso));
        static const QRegularExpression marcos(
            QStringLiteral("[()\\[\\]{},\uFF08\uFF09\uFF0C\u3001]|^\\s|\\s$"));
        QVERIFY2(!marcos.match(hora).hasMatch(), qPrintable(caso));
    }

    // The first start asks about the time form only for what the form
    // itself holds: a zone in brackets or after a comma is no reason, and
    // a one-digit hour still is.
    void preguntaDeHoraDelLocale_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<bool>("pregunta");
        QTest::newRow("euskera, zona entre paréntesis") << "eu_ES" << false;
        QTest::newRow("bielorruso, zona tras una coma") << "be_BY" << false;
        QTest::newRow("cantonés de China, zona delante") << "yue_CN" << false;
        QTest::newRow("catalán, hora de una cifra") << "ca_ES" << true;
        QTest::newRow("japonés, horas, minutos y segundos con sus letras") << "ja_JP" << true;
        QTest::newRow("asamés, AM/PM delante y puntos") << "as_IN" << true;
        QTest::newRow("gujarati, doce horas con AM/PM") << "gu_IN" << true;
    }
    void preguntaDeHoraDelLocale()
    {
        QFETCH(QString, locale);
        QFETCH(bool, pregunta);
        ConfiguracionRegional f = Espanol();
        f.FormatoHora = ConfiguracionRegional::DeLocale(QLocale(locale)).FormatoHora;
        prueba::AvisosGuionados avisos;
        avisos.respuestas.enqueue(vb::vbYes);
        VerificaFormatoRegional(f, QString());
        QCOMPARE(avisos.mostrados.size(), pregunta ? 1 : 0);
        QCOMPARE(f.FormatoHora,
            pregunta ? QStringLiteral("HH:mm:ss")
                     : ConfiguracionRegional::DeLocale(QLocale(locale)).FormatoHora);
        // In the desktop's own digits, each of them the digit it stands for.
        QCOMPARE(EnCifrasLatinas(QLocale(locale).toString(QTime(21, 7, 40), f.FormatoHora))
                     .remove(QLatin1Char('.'))
                     .remove(QLatin1Char(':')),
            QStringLiteral("210740"));
    }

    // A database that reads no date text: the user's format and every
    // readable candidate up to the 25th are tried (the ones written with
    // "aa" are no date), the 26th is set untested and the "MM/dd/yy"
    // warning names the last one read.
    void ningunaFechaAceptada()
    {
        prueba::AvisosGuionados avisos;
        ConfiguracionRegional f = Espanol();
        QStringList probados;
        VerificaFormatoRegional(f, QString(), [&](const QString &t) {
            probados << t;
            return false;
        });
        QCOMPARE(probados.size(), 14);
        QCOMPARE(probados.first(), QStringLiteral("31/12/1999"));
        QCOMPARE(probados.at(1), QStringLiteral("31/12/99"));
        QCOMPARE(probados.last(), QStringLiteral("12/31/99"));
        QCOMPARE(f.FechaCorta, QStringLiteral("MM/dd/yyyy"));
        QCOMPARE(avisos.mostrados.size(), 1);
        QVERIFY(avisos.mostrados.first().texto.startsWith(
            QStringLiteral("Atenci\u00f3n, se ha detectado que su configuraci\u00f3n de Fecha es "
                           "MM/dd/yy la mismo")));
    }

    // A correction the INI file cannot keep is told once the check is over;
    // with nothing corrected the check says nothing of it. The file, which
    // cannot be read either (its path goes through a file), is told once at
    // its first reading.
    void correccionQueNoSeGuarda_data()
    {
        QTest::addColumn<bool>("corregir");
        QTest::addColumn<QStringList>("titulos");
        QTest::newRow("corregida") << true
                                   << QStringList { QStringLiteral("Atención"),
                                          "Aviso al operador", "Comuniquese con Sistemas!!!" };
        QTest::newRow("nada que corregir") << false << QStringList { QStringLiteral("Atención") };
    }
    void correccionQueNoSeGuarda()
    {
        QFETCH(bool, corregir);
        QFETCH(QStringList, titulos);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QFile archivo(dir.filePath(QStringLiteral("archivo")));
        QVERIFY(archivo.open(QIODevice::WriteOnly));
        archivo.close();
        const QString carpeta = tarvisol::ClsArchivoIni::Carpeta();
        tarvisol::ClsArchivoIni::setCarpeta(dir.filePath(QStringLiteral("archivo/ini")));
        Regional() = Espanol();
        if (corregir)
            Regional().DigitosNumero = 3;
        prueba::AvisosGuionados avisos;
        // The unreadable file's notice first, then the correction's question.
        avisos.respuestas << vb::vbOK << vb::vbYes;
        ValidaConfiguracionRegional();
        tarvisol::ClsArchivoIni::setCarpeta(carpeta);
        ReiniciaRegional();
        QStringList vistos;
        for (const auto &m : avisos.mostrados)
            vistos << m.titulo;
        QCOMPARE(vistos, titulos);
    }

    // A date box holds the longest date the program or the desktop writes
    // into it: the desktop's own short date with its digits and marks of
    // writing direction, the program's with the four-digit year.
    void largoCajaFecha_data()
    {
        QTest::addColumn<QString>("escritorio");
        QTest::addColumn<int>("largo");
        QTest::newRow("es_AR: 31/12/2029") << "es_AR" << 10;
        QTest::newRow("en_US: 12/31/2029") << "en_US" << 10;
        QTest::newRow("hr_HR: 31. 12. 2029.") << "hr_HR" << 13;
        QTest::newRow("hu_HU: 2029. 12. 31.") << "hu_HU" << 13;
        QTest::newRow("ko_KR: 2029. 12. 31. del programa") << "ko_KR" << 13;
        QTest::newRow("ar_EG: con sus cifras y dos marcas") << "ar_EG" << 12;
        QTest::newRow("bg_BG: 31.12.29 г.") << "bg_BG" << 11;
        QTest::newRow("ff_Adlm_GN: cifras de dos mitades") << "ff_Adlm_GN" << 18;
    }
    void largoCajaFecha()
    {
        QFETCH(QString, escritorio);
        QFETCH(int, largo);
        const QLocale l(escritorio);
        const prueba::IdiomaDePrueba idioma(l, true);
        QCOMPARE(LargoCajaFecha(), largo);
        for (const QDate &d : { QDate(2029, 12, 31), QDate(2030, 1, 1) }) {
            QVERIFY(TextoFechaCaja(d).size() <= largo);
            QVERIFY(l.toString(d, QLocale::ShortFormat).size() <= largo);
        }
    }

    void fechaSQL_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<bool>("acepta");
        QTest::newRow("dia primero, dos cifras de anio") << "13/12/26" << true;
        QTest::newRow("guiones y cuatro cifras") << "3-2-2026" << true;
        QTest::newRow("mes primero con dia mayor a 12") << "12/13/26" << false;
        QTest::newRow("anio en letras") << "13/12/aa" << false;
        QTest::newRow("nombre de mes") << "13 Dec 2026" << false;
        QTest::newRow("29 de febrero no bisiesto") << "29/02/2025" << false;
    }
    // Date texts are read day first, as the program writes them into SQL.
    void fechaSQL()
    {
        QFETCH(QString, texto);
        QFETCH(bool, acepta);
        QCOMPARE(ValidaFormatoFechaSQL(texto), acepta);
    }

    // A fixed layout's "/" and ":" are the workstation's separators, taken
    // from its short date and time formats.
    void fechaHoraRegional_data()
    {
        QTest::addColumn<QString>("fechaCorta");
        QTest::addColumn<QString>("formatoHora");
        QTest::addColumn<QString>("esperado");
        QTest::newRow("barras y dos puntos") << "dd/MM/yyyy" << "HH:mm:ss" << "05/03/26 21:07";
        QTest::newRow("guiones y puntos") << "d-M-yyyy" << "H.mm.ss" << "05-03-26 21.07";
        QTest::newRow("puntos, hora de 12") << "dd.MM.yy" << "h:mm:ss AP" << "05.03.26 21:07";
        QTest::newRow("sin separador: los de siempre") << "ddMMyyyy" << "HHmmss" << "05/03/26 21:07";
    }
    void fechaHoraRegional()
    {
        QFETCH(QString, fechaCorta);
        QFETCH(QString, formatoHora);
        QFETCH(QString, esperado);
        const ConfiguracionRegional antes = Regional();
        Regional().FechaCorta = fechaCorta;
        Regional().FormatoHora = formatoHora;
        const QString r = FormateaFechaHoraRegional(
            QDateTime(QDate(2026, 3, 5), QTime(21, 7, 40)), QStringLiteral("dd/MM/yy HH:mm"));
        Regional() = antes;
        QCOMPARE(r, esperado);
    }

    void textoNumero_data()
    {
        QTest::addColumn<QString>("decimal"); // the workstation's decimal symbol
        QTest::addColumn<double>("valor");
        QTest::addColumn<QString>("texto");
        QTest::newRow("tres decimales, coma") << "," << 1.125 << "1,125";
        QTest::newRow("tres decimales, punto") << "." << 1.125 << "1.125";
        QTest::newRow("entero") << "," << 1250.0 << "1250";
        QTest::newRow("negativo") << "," << -0.3 << "-0,3";
        QTest::newRow("resto de una suma") << "," << 1.0 - (0.7 + 0.2 + 0.1) << "0";
        QTest::newRow("resto negativo") << "," << -1e-16 << "0";
        QTest::newRow("suma que casi es 0,3") << "," << 1.3 - (0.7 + 0.2 + 0.1) << "0,3";
        QTest::newRow("más decimales de los que se guardan") << "." << 2.00016 << "2.0002";
        QTest::newRow("grande, sin exponente") << "," << 1e15 << "1000000000000000";
        // Large values as they are: no decimals of their own from 10^13 on.
        QTest::newRow("10^13") << "," << 1e13 << "10000000000000";
        QTest::newRow("10^13 y medio") << "," << 10000000000001.5 << "10000000000001,5";
        QTest::newRow("15 cifras") << "," << 123456789012345.0 << "123456789012345";
        QTest::newRow("15 cifras, negativo") << "," << -123456789012345.0 << "-123456789012345";
        QTest::newRow("10^14 y un cuarto") << "." << 1e14 + 0.25 << "100000000000000.25";
        QTest::newRow("10^15 y medio, negativo") << "," << -1e15 - 0.5 << "-1000000000000000,5";
        QTest::newRow("cuatro decimales, grande") << "," << 98765432109.8765 << "98765432109,8765";
        QTest::newRow("cuatro decimales, negativo") << "," << -1.2345 << "-1,2345";
        QTest::newRow("un diezmilésimo") << "," << 0.0001 << "0,0001";
        QTest::newRow("medio diezmilésimo, negativo") << "," << -0.00005 << "-0,0001";
        QTest::newRow("cero negativo") << "," << -0.0 << "0";
        // The value as typed, not its binary neighbour.
        QTest::newRow("quinto decimal 5 bajo su doble") << "," << 2.00005 << "2,0001";
        QTest::newRow("quinto decimal 5 bajo su doble, negativo") << "," << -1000.00005 << "-1000,0001";
        QTest::newRow("13 cifras y dos decimales") << "," << 9999999999999.99 << "9999999999999,99";
        QTest::newRow("13 cifras y dos decimales menos 1") << "," << 9999999999999.99 - 1 << "9999999999998,99";
        QTest::newRow("14 cifras y dos decimales") << "." << 10000000000000.05 << "10000000000000.05";
        // Where the ten-thousandths stop being exact doubles (2^39).
        QTest::newRow("2^39 menos un diezmilésimo") << "," << 549755813887.9999 << "549755813887,9999";
        QTest::newRow("2^39 y un diezmilésimo, negativo") << "," << -549755813888.0001 << "-549755813888,0001";
    }
    // A number written into a grid: at the precision it is kept, without
    // trailing zeros or an exponent, with the workstation's decimal symbol.
    void textoNumero()
    {
        QFETCH(QString, decimal);
        QFETCH(double, valor);
        QFETCH(QString, texto);
        ReiniciaRegional();
        Regional().SimboloDecimal = decimal;
        QCOMPARE(TextoNumero(valor), texto);
        ReiniciaRegional();
    }

    void numeroTecleado_data()
    {
        // The workstation: its decimal symbol ("," or ".", the other one
        // grouping thousands) or a desktop whose symbols it takes ("fr_FR").
        QTest::addColumn<QString>("decimal");
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("columna"); // importe, cantidad, entera, real
        QTest::addColumn<QString>("leido"); // the value kept, or why it is refused
        const auto fila = [](const char *decimal, const char *texto, const char *columna,
                              const char *leido) {
            QTest::addRow("«%s» en %s, %s «%s»", texto, columna,
                qstrlen(decimal) == 1 ? "decimal" : "escritorio", decimal)
                << QString::fromLatin1(decimal) << QString::fromUtf8(texto)
                << QString::fromLatin1(columna) << QString::fromUtf8(leido);
        };
        // The workstation's symbols, and the other one where it cannot group.
        fila(",", "1.234,50", "importe", "1234.5000");
        fila(",", "0,125", "importe", "0.1250");
        fila(",", "1.234.567", "cantidad", "1234567.0000");
        fila(".", "1,234,567", "cantidad", "1234567.0000");
        fila(".", "1,234.5", "cantidad", "1234.5000");
        fila(",", "0.5", "cantidad", "0.5000");
        fila(",", "12.500", "entera", "«12.500» no es un número");
        fila(".", "1,250", "cantidad", "«1,250» no es un número");
        fila(".", "1.234.567", "cantidad", "«1.234.567» no es un número");
        fila(",", "abc", "importe", "«abc» no es un número");
        fila(",", "1e3", "importe", "«1e3» no es un número");
        fila(",", "  ", "importe", "");
        // Rounded as the column keeps it, halves away from zero.
        fila(",", "0,00005", "importe", "0.0001");
        fila(",", "-2,00005", "cantidad", "-2.0001");
        // What the column cannot keep, as typed.
        fila(",", "12345678901234", "cantidad", "12345678901234.0000");
        fila(",", "123456789012345", "cantidad",
            "«123456789012345» tiene más de las 14 cifras enteras que guarda la base de datos");
        fila(",", "123456789012345", "importe", "123456789012345.0000");
        fila(",", "123456789012345678", "importe",
            "«123456789012345678» tiene más de las 15 cifras enteras que guarda la base de datos");
        fila(",", "1000000000000,0003", "importe",
            "«1000000000000,0003» tiene más cifras de las que guarda la base de datos");
        // Whole counts and floating figures.
        fila(",", "12500", "entera", "12500");
        fila(",", "12,000", "entera", "12");
        fila(",", "12,5", "entera", "«12,5» no es un número entero");
        fila(",", "2147483648", "entera",
            "«2147483648» pasa del mayor número que guarda la base de datos, 2147483647");
        fila(",", "4,125", "real", "4.125");
        fila(",", "0,00001", "real", "0.00001");
        fila(",", "12345678901234567", "real",
            "«12345678901234567» tiene más de las 15 cifras enteras que guarda la base de datos");
        fila(",", "1,23456789012345678", "real",
            "«1,23456789012345678» tiene más cifras de las que guarda la base de datos");
        // A desktop's own grouping, as its lists show amounts: any of the
        // three blanks where it groups with one, either apostrophe where it
        // groups with "’", its own character elsewhere; one character
        // between every group of exactly three whole digits.
        fila("fr_FR", "1\u202F234,50", "importe", "1234.5000");
        fila("fr_FR", "1\u00A0234,50", "importe", "1234.5000");
        fila("fr_FR", "1 234,50", "importe", "1234.5000");
        fila("fr_FR", "-1 234 567,5", "importe", "-1234567.5000");
        fila("fr_FR", "12 345", "entera", "12345");
        fila("fr_FR", "1 234.5", "cantidad", "1234.5000");
        fila("ru_RU", "5\u00A0734,50", "importe", "5734.5000");
        fila("de_CH", "5\u2019734.50", "importe", "5734.5000");
        fila("de_CH", "1'234'567", "cantidad", "1234567.0000");
        fila("ff_Adlm_GN", "1\u2E41234.5", "cantidad", "1234.5000");
        fila("ar_EG", "1\u066C234\u066B50", "importe", "1234.5000");
        fila("ar_EG", "-1234\u066B5", "importe", "-1234.5000");
        // Where the desktop groups as India does: the lowest three digits,
        // then twos, as its lists and Qt write an amount there.
        fila("en_IN", "1,23,456.50", "importe", "123456.5000");
        fila("en_IN", "-12,34,567.5", "importe", "-1234567.5000");
        fila("en_IN", "1,23,456", "entera", "123456");
        fila("en_IN", "1,234,567.50", "importe", "1234567.5000");
        fila("hi_IN", "12,34,56,789", "cantidad", "123456789.0000");
        // Groups that are no groups, mixed, or another desktop's.
        fila("fr_FR", "12 34,5", "importe", "«12 34,5» no es un número");
        fila("fr_FR", "1 2345", "importe", "«1 2345» no es un número");
        fila("fr_FR", "1 234 56", "importe", "«1 234 56» no es un número");
        fila("fr_FR", "01 234", "importe", "«01 234» no es un número");
        fila("fr_FR", "1 234\u00A0567", "importe", "«1 234\u00A0567» no es un número");
        fila("fr_FR", "1 234,5 6", "importe", "«1 234,5 6» no es un número");
        fila("fr_FR", "1 234,5.6", "importe", "«1 234,5.6» no es un número");
        fila("fr_FR", "1\u2019234,50", "importe", "«1\u2019234,50» no es un número");
        fila("fr_FR", "3 hs", "importe", "«3 hs» no es un número");
        fila("de_CH", "1 234.50", "importe", "«1 234.50» no es un número");
        fila("ar_EG", "1\u066B234\u066B5", "importe", "«1\u066B234\u066B5» no es un número");
        fila("es_AR", "1 234,50", "importe", "«1 234,50» no es un número");
        fila("es_AR", "1\u00A0234,50", "importe", "«1\u00A0234,50» no es un número");
        fila("en_US", "1\u2019234.50", "importe", "«1\u2019234.50» no es un número");
        fila("en_US", "1,23,456.50", "importe", "«1,23,456.50» no es un número");
        fila("en_IN", "12,34,56", "importe", "«12,34,56» no es un número");
        fila("en_IN", "1,23,4567", "importe", "«1,23,4567» no es un número");
        fila("en_IN", "123,45,678", "importe", "«123,45,678» no es un número");
        // What every desktop read before reads the same where the grouping
        // is a blank or an apostrophe.
        fila("fr_FR", "1.234,50", "importe", "1234.5000");
        fila("fr_FR", "12.500", "importe", "«12.500» no es un número");
        fila("de_CH", "1,250", "importe", "«1,250» no es un número");
        fila("de_CH", "0,125", "importe", "0.1250");
        // Digits of any script are theirs, and so is the minus U+2212.
        fila("ar_EG", "\u0661\u066C\u0662\u0663\u0664\u066B\u0665\u0660", "importe",
            "1234.5000");
        fila("fa_IR", "\u06F1\u06F2\u06F3", "entera", "123");
        fila(",", "\u0967\u0968,\u096B", "importe", "12.5000");
        fila(",", "\uFF11\uFF12\uFF13\uFF14", "cantidad", "1234.0000");
        fila(",", "\u2212" "3,5", "importe", "-3.5000");
        fila(",", "\u200E-3,5", "importe", "-3.5000");
    }
    // A number typed in a box is kept as the column keeps it, or refused
    // saying why: never read as another number.
    void numeroTecleado()
    {
        QFETCH(QString, decimal);
        QFETCH(QString, texto);
        QFETCH(QString, columna);
        QFETCH(QString, leido);
        ReiniciaRegional();
        if (decimal.size() == 1) {
            Regional().SimboloDecimal = decimal;
            Regional().SimboloMiles = decimal == QLatin1String(",") ? QStringLiteral(".")
                                                                    : QStringLiteral(",");
        } else {
            Regional() = ConfiguracionRegional::DeLocale(QLocale(decimal));
        }
        const ColumnaNumerica c = columna == QLatin1String("importe") ? ColumnaImporte
            : columna == QLatin1String("cantidad")                    ? ColumnaCantidad
            : columna == QLatin1String("entera")                      ? ColumnaEntera
                                                                      : ColumnaReal;
        const NumeroTecleado n = LeeNumeroTecleado(texto, c);
        ReiniciaRegional();
        QCOMPARE(n.esNumero() ? n.decimal : n.motivo, leido);
        QCOMPARE(n.rechazado(), leido.startsWith(QStringLiteral("«")));
        QCOMPARE(n.estado == NumeroTecleado::Vacio, texto.trimmed().isEmpty());
        if (n.esNumero())
            QCOMPARE(n.valor, n.decimal.toDouble());
    }

    void tecleado_data()
    {
        QTest::addColumn<QString>("motor");
        QTest::addColumn<QString>("tecleado"); // on a workstation of decimal comma
        QTest::addColumn<QString>("guardado"); // kept and shown; "" when it cannot be kept
        QTest::addColumn<QString>("moneda"); // as an amount: two decimals, thousands ("": not tried)
        QTest::addColumn<QString>("rechazo"); // words of the stock update's refusal
        const QString enteras = enterasDeCantidad();
        const QString cifras = QStringLiteral("más cifras de las que guarda");
        for (const QString &m : prueba::motores()) {
            const auto fila = [&](const char *tecleado, const char *guardado, const char *moneda,
                                  const QString &rechazo = {}) {
                QTest::newRow(qPrintable(m + QStringLiteral(": ") + QLatin1String(tecleado)))
                    << m << QString::fromLatin1(tecleado) << QString::fromLatin1(guardado)
                    << QString::fromLatin1(moneda)
                    << (*guardado || !rechazo.isEmpty() ? rechazo : enteras);
            };
            // A typed fifth decimal 5 goes away from zero, also where the
            // double of the text lies just below it (2,00005; 10,00015;
            // 1000,00005) and where a double cannot tell it at all (10^12).
            fila("0,00005", "0,0001", "0,00");
            fila("1,00005", "1,0001", "1,00");
            fila("2,00005", "2,0001", "2,00");
            fila("10,00015", "10,0002", "10,00");
            fila("1000,00005", "1000,0001", "1.000,00");
            fila("1000000000000,00005", "1000000000000,0001", "1.000.000.000.000,00");
            fila("-0,00005", "-0,0001", "0,00");
            fila("-1,00005", "-1,0001", "-1,00");
            fila("-2,00005", "-2,0001", "-2,00");
            fila("-10,00015", "-10,0002", "-10,00");
            fila("-1000,00005", "-1000,0001", "-1.000,00");
            fila("-1000000000000,00015", "-1000000000000,0002", "-1.000.000.000.000,00");
            // Just below the half, and a half that carries into the whole part.
            fila("2,000049999", "2", "2,00");
            fila("9,99995", "10", "10,00");
            // Large values as typed: no decimal of their own.
            fila("9999999999999,99", "9999999999999,99", "9.999.999.999.999,99");
            fila("10000000000000,05", "10000000000000,05", "10.000.000.000.000,05");
            // More whole digits than a quantity column holds, also once rounded.
            fila("123456789012345", "", "123.456.789.012.345,00");
            fila("-123456789012345", "", "-123.456.789.012.345,00");
            fila("99999999999999,99995", "", "100.000.000.000.000,00");
            // Past what a double tells apart: refused as typed, while a
            // neighbour as long that the double keeps is kept.
            fila("1000000000000,0002", "1000000000000,0002", "1.000.000.000.000,00");
            fila("1000000000000,0003", "", "", cifras);
            fila("99999999999999,99", "", "", cifras);
            fila("12345678901234,5678", "", "", cifras);
        }
    }
    // A typed number is kept as typed, halves away from zero at the fourth
    // decimal: the grid's text of it, the stock row the update stores and
    // the server's own NUMERIC(18,4) column agree, and a value the column
    // cannot hold, or whose digits its double cannot tell, is refused by the
    // update on either engine, naming the column, with nothing stored. As an
    // amount it keeps every digit.
    void tecleado()
    {
        QFETCH(QString, motor);
        QFETCH(QString, tecleado);
        QFETCH(QString, guardado);
        QFETCH(QString, moneda);
        QFETCH(QString, rechazo);
        ReiniciaRegional();
        Regional().SimboloDecimal = QStringLiteral(",");
        Regional().SimboloMiles = QStringLiteral(".");
        CantidadDecimales = QStringLiteral(" ");

        const std::optional<double> leida = tarvisol::stock::LeeCantidad(tecleado);
        QVERIFY(leida);
        if (!guardado.isEmpty())
            QCOMPARE(TextoNumero(*leida), guardado);
        if (!moneda.isEmpty())
            QCOMPARE(FmtMoneda(tecleado, 2, true), moneda);

        REQUIERE_SEMBRADA(m_base.abre(motor), m_base);
        tarvisol::db::ClsBaseDatos &s = BaseDatos();
        if (s.motor() == tarvisol::db::Motor::PostgreSQL) {
            QString punto = tecleado;
            punto.replace(QLatin1Char(','), QLatin1Char('.'));
            const tarvisol::db::Recordset rs
                = s.AbrirRecordset(QStringLiteral("SELECT CAST(? AS NUMERIC(18,4))"), { punto });
            QCOMPARE(rs.Abierto(), rechazo != enterasDeCantidad());
            if (rs.Abierto() && !guardado.isEmpty())
                QCOMPARE(TextoNumero(rs.Valor(0).toDouble()), guardado);
            else if (rs.Abierto()) // the column holds the digits; the double read back does not
                QVERIFY(TextoNumero(rs.Valor(0).toDouble()) != tecleado);
        }

        const QString numero = QStringLiteral("000100000042X");
        QVERIFY(s.Ejecutar(QStringLiteral("DELETE FROM V_MV_STOCK")));
        tarvisol::comprobantes::ModeloGrilla g(QStringLiteral("MSFlexGrid2"));
        g.setCols(97);
        g.setRows(2);
        g.setTextMatrix(1, 0, QStringLiteral("A"));
        g.setTextMatrix(1, 6, QStringLiteral("1"));
        g.setTextMatrix(1, 7, tecleado);
        for (const int c : { 19, 20, 46, 61 })
            g.setTextMatrix(1, c, QStringLiteral("0"));
        tarvisol::comprobantes::ArgumentosStock a;
        a.TC = QStringLiteral("IR");
        a.SucNroLetra = numero;
        a.Fecha = QDateTime(QDate(2026, 3, 10), QTime(0, 0));
        UnidadNegocio = QStringLiteral("   1");
        prueba::AvisosGuionados avisos;
        bool conTransaccion = false;
        avisos.alMostrar = [&](const prueba::AvisosGuionados::Mostrado &) {
            conTransaccion = conTransaccion || s.EnTransaccion();
        };
        ClsCmnCptes cmn;
        tarvisol::stock::ActualizaStock(cmn, g, a);
        QVERIFY(!s.EnTransaccion());
        const tarvisol::db::Recordset rs
            = s.AbrirRecordset(QStringLiteral("SELECT CANTIDAD FROM V_MV_STOCK"));
        QVERIFY(rs.Abierto());
        if (guardado.isEmpty()) {
            QVERIFY(a.HayError);
            QVERIFY2(a.Mensaje.contains(rechazo), qPrintable(a.Mensaje));
            if (rechazo == enterasDeCantidad())
                QVERIFY2(a.Mensaje.contains(QStringLiteral("Cantidad")), qPrintable(a.Mensaje));
            else
                QVERIFY2(a.Mensaje.contains(tecleado), qPrintable(a.Mensaje));
            QCOMPARE(avisos.mostrados.size(), 1);
            QCOMPARE(avisos.mostrados.first().texto, a.Mensaje);
            QVERIFY(!conTransaccion);
            QVERIFY(rs.Eof());
        } else {
            QVERIFY2(!a.HayError, qPrintable(a.Mensaje));
            QVERIFY(!rs.Eof());
            QCOMPARE(TextoNumero(rs.Valor(0).toDouble()), guardado);
        }
    }

    void cleanupTestCase() { m_base.cierra(); }

private:
    prueba::BaseSembrada m_base { siembraStock };
};

QTEST_GUILESS_MAIN(tst_FormatoRegional)
#include "tst_formatoregional.moc"
