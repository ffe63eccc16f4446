#include "calendar/agenda/EditorEvento.h"
#include "platform/core/ClsUtilidades.h"
#include "platform/widgets/OrdenLista.h"
#include "printing/ExportarListas.h"
#include "printing/ModExportarExcel.h"
#include "session/Ayudantes.h"
#include "session/FormatoRegional.h"
#include "shared/FhOcx.h"
#include "support/AvisosGuionados.h"
#include "support/IdiomaDePrueba.h"
#include "support/LeeLibro.h"
#include "support/TecleoDePrueba.h"

#include <QLineEdit>
#include <QLocale>
#include <QSet>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QtTest>

#include <algorithm>

using namespace ModGlobal;
namespace vb = tarvisol::vb;

namespace {

// The values every desktop shows and reads back: an amount past a million
// (two groups), a negative one, the 13th (which tells day and month apart)
// of a year past every two-digit pivot, and an afternoon time.
const double kImporte = 1234567.5;
const double kNegativo = -5734.25;
const QDate kFecha(2031, 1, 13);
const QTime kHora(13, 5, 7);

const QString kPreguntaHora = QStringLiteral("El formato de Fecha no es compatible con el Sistema");

// How a text shown came back through its reader: as the value, refused, or
// as another value (never allowed).
enum class Vuelta { Igual, Rehusado, Otro };

Vuelta vueltaDeNumero(const QString &texto, double valor)
{
    const NumeroTecleado n = LeeNumeroTecleado(texto, ColumnaImporte);
    if (!n.esNumero())
        return Vuelta::Rehusado;
    return n.valor == valor ? Vuelta::Igual : Vuelta::Otro;
}

template <typename T> Vuelta vueltaDe(const std::optional<T> &leido, const T &valor)
{
    if (!leido)
        return Vuelta::Rehusado;
    return *leido == valor ? Vuelta::Igual : Vuelta::Otro;
}

// What the program shows of each value on the desktop in force, and how
// its box reader takes it back.
struct Lectura
{
    const char *que;
    QString texto;
    Vuelta vuelta;
};

QList<Lectura> lecturas()
{
    // An amount as the order list shows it (grouped) and as the boxes show
    // it (not grouped); a date as the date boxes and the lists write it; a
    // time as the calendar's time boxes write it.
    const QString importe = FmtMoneda(TextoDecimal(kImporte), 2, true);
    const QString suelto = FmtMoneda(TextoDecimal(kImporte), 2, false);
    const QString negativo = FmtMoneda(TextoDecimal(kNegativo), 2, true);
    const QString caja = TextoFechaCaja(kFecha);
    const QString celda = TextoFechaLista(QDateTime(kFecha, kHora));
    const QString hora = TextoHoraRegional(kHora);
    const auto fecha = [](const QString &t) {
        const QDateTime f = LeeFechaTexto(t);
        return f.isValid() ? std::optional<QDateTime>(f) : std::nullopt;
    };
    return {
        { "importe", importe, vueltaDeNumero(importe, kImporte) },
        { "importe sin miles", suelto, vueltaDeNumero(suelto, kImporte) },
        { "negativo", negativo, vueltaDeNumero(negativo, kNegativo) },
        // A grid's amount as the vouchers read their cells back.
        { "importe de una grilla", suelto,
            vueltaDe(std::optional(tarvisol::ClsUtilidades::ConvierteAMoneda(suelto)), kImporte) },
        { "negativo de una grilla", negativo,
            vueltaDe(std::optional(tarvisol::ClsUtilidades::ConvierteAMoneda(negativo)),
                kNegativo) },
        { "fecha", caja, vueltaDe(tarvisol::agenda::LeeFecha(caja), kFecha) },
        { "fecha y hora", celda, vueltaDe(fecha(celda), QDateTime(kFecha, kHora)) },
        { "hora", hora, vueltaDe(tarvisol::agenda::LeeHora(hora), kHora) },
    };
}

// The desktop of the row in force.
QLocale localeDeLaFila()
{
    QFETCH(int, idioma);
    QFETCH(int, escritura);
    QFETCH(int, territorio);
    return QLocale { QLocale::Language(idioma), QLocale::Script(escritura),
        QLocale::Territory(territorio) };
}

QString describe(const Lectura &l)
{
    static const char *const vueltas[] = { "igual", "rehusado", "otro valor" };
    return QStringLiteral("%1 «%2»: %3")
        .arg(QLatin1String(l.que), l.texto, QLatin1String(vueltas[int(l.vuelta)]));
}

} // namespace

// On every desktop of Qt's own data, what the one regional helper shows of
// an amount, a negative amount, a date and a time is what the box readers
// take back, and what the lists keep of them is what the workbook holds; a
// form of the desktop that the program cannot read is asked about at the
// first start, in Spanish, and is never taken as another value; the
// desktop's own date, typed into a date box, is that date or refused.
class tst_CadaEscritorio : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(m_dir.isValid()); }
    void escritorio_data();
    void escritorio();
    // The desktop's own digits, grouping, decimal symbol and minus, as Qt
    // writes a number there, come back as that number or are refused.
    void numeroDelEscritorio_data() { escritorio_data(); }
    void numeroDelEscritorio();
    // The desktop's own short date of the last day of 2029, typed key by key
    // into a date box as the desktop writes it (its digits, its marks of
    // writing direction): the box holds it whole, and its reader takes that
    // day, or refuses the text; never another day.
    void fechaEnSuCaja_data() { escritorio_data(); }
    void fechaEnSuCaja();

private:
    QTemporaryDir m_dir;
    QSet<QString> m_exportados;
};

void tst_CadaEscritorio::escritorio_data()
{
    QTest::addColumn<int>("idioma");
    QTest::addColumn<int>("escritura");
    QTest::addColumn<int>("territorio");
    QSet<QString> vistos;
    for (const QLocale &l :
        QLocale::matchingLocales(QLocale::AnyLanguage, QLocale::AnyScript, QLocale::AnyTerritory)) {
        const QString nombre = l.bcp47Name();
        if (vistos.contains(nombre))
            continue;
        vistos.insert(nombre);
        QTest::newRow(qPrintable(nombre))
            << int(l.language()) << int(l.script()) << int(l.territory());
    }
    // The desktops named in what users reported are rows of their own.
    for (const char *n : { "fr_FR", "de_CH", "ru_RU", "ja_JP", "ar_EG", "hi_IN", "es_AR" })
        QVERIFY2(vistos.contains(QLocale(QLatin1String(n)).bcp47Name()), n);
}

void tst_CadaEscritorio::escritorio()
{
    const QLocale locale = localeDeLaFila();
    const prueba::IdiomaDePrueba escritorio(locale, true);

    // The desktop's own forms, before the first start settles them.
    const QList<Lectura> propias = lecturas();
    QStringList noLeidas;
    for (const Lectura &l : propias) {
        QVERIFY2(l.vuelta != Vuelta::Otro, qPrintable(describe(l)));
        if (l.vuelta != Vuelta::Igual)
            noLeidas << describe(l);
    }

    // The first start, its questions answered yes.
    {
        prueba::AvisosGuionados avisos;
        avisos.respuestaPorDefecto = vb::vbYes;
        VerificaFormatoRegional(Regional(), QString());
        QStringList preguntas;
        for (const auto &m : avisos.mostrados) {
            if ((m.botones & 0xF) == vb::vbYesNo)
                preguntas << m.texto;
        }
        // A form it cannot read is asked about: the time's own question.
        for (const Lectura &l : propias) {
            if (l.vuelta == Vuelta::Igual)
                continue;
            const bool hora = qstrcmp(l.que, "hora") == 0;
            const bool preguntada = std::any_of(preguntas.cbegin(), preguntas.cend(),
                [hora](const QString &p) { return !hora || p.startsWith(kPreguntaHora); });
            QVERIFY2(preguntada,
                qPrintable(describe(l) + QStringLiteral("; preguntas: ")
                    + preguntas.join(QStringLiteral(" / "))));
        }
    }

    // Then every form comes back as itself.
    for (const Lectura &l : lecturas())
        QVERIFY2(l.vuelta == Vuelta::Igual,
            qPrintable(describe(l) + QStringLiteral(" (antes: ") + noLeidas.join(QStringLiteral("; "))
                + QLatin1Char(')')));

    // And the list cells that show them go into the workbook as the values
    // they keep: numbers and date serials another program adds and sorts;
    // the cells of codes, whatever they look like on this desktop (a branch
    // "0001", an identity number "20.123.456", a figure "2.125" written
    // bare), as their texts.
    QTreeWidget lista;
    lista.setHeaderLabels(
        { "IMPORTE", "NEGATIVO", "FECHA", "MOMENTO", "SUCURSAL", "DOCUMENTO", "CODIGO" });
    const QStringList textos { FmtMoneda(TextoDecimal(kImporte), 2, true),
        FmtMoneda(TextoDecimal(kNegativo), 2, true), TextoFechaLista(kFecha.startOfDay()),
        TextoFechaLista(QDateTime(kFecha, kHora)), "0001", "20.123.456", "2.125" };
    auto *item = new QTreeWidgetItem(&lista, textos);
    const QVariantList valores { kImporte, kNegativo, MomentoFechaLista(kFecha.startOfDay()),
        MomentoFechaLista(QDateTime(kFecha, kHora)) };
    for (int c = 0; c < valores.size(); ++c)
        item->setData(c, tarvisol::RolValorOrden, valores.at(c));
    for (int c = 0; c < lista.columnCount(); ++c)
        lista.setColumnWidth(c, 100);
    const ModExportarExcel::Grilla g = ModExportarExcel::DeListaParaLibro(&lista, false);
    // The workbook depends on the cells and the settings they are read
    // with: desktops that share them share one workbook, checked once.
    const ConfiguracionRegional &r = Regional();
    const QString clave = g.filas[0].join(QChar(1))
        + QStringList { r.SimboloDecimal, r.SimboloMiles, r.FechaCorta }.join(QChar(2));
    if (m_exportados.contains(clave))
        return;
    m_exportados.insert(clave);
    const QString ruta
        = m_dir.filePath(QString::fromLatin1(QTest::currentDataTag()) + QStringLiteral(".xlsx"));
    QString error;
    QVERIFY2(ModExportarExcel::EscribeLibro(ruta, g, QString(), QString(), QDateTime(), &error),
        qPrintable(error));
    const auto c = prueba::LeeHoja(ruta);
    QVERIFY2(c.value("A2").numero() == kImporte, qPrintable(g.filas[0][0]));
    QVERIFY2(c.value("B2").numero() == kNegativo, qPrintable(g.filas[0][1]));
    QVERIFY2(prueba::EsFechaDeLibro(c.value("C2"), kFecha.startOfDay()), qPrintable(g.filas[0][2]));
    QVERIFY2(prueba::EsFechaDeLibro(c.value("D2"), QDateTime(kFecha, kHora)),
        qPrintable(g.filas[0][3]));
    for (const char *celda : { "E2", "F2", "G2" }) {
        const int columna = celda[0] - 'A';
        QCOMPARE(c.value(celda).tipo, QStringLiteral("s"));
        QCOMPARE(c.value(celda).valor, textos.at(columna));
    }
    QFile::remove(ruta);
}

void tst_CadaEscritorio::numeroDelEscritorio()
{
    const QLocale locale = localeDeLaFila();
    const prueba::IdiomaDePrueba escritorio(locale, true);
    for (const double v : { kImporte, kNegativo, 0.5, 12.0 }) {
        const QString texto = locale.toString(v, 'f', 2);
        QVERIFY2(vueltaDeNumero(texto, v) != Vuelta::Otro, qPrintable(texto));
    }
    // Where it groups in threes with its own digits, it is read.
    const QString mil = locale.toString(1234.5, 'f', 1);
    if (mil.size() == 7)
        QVERIFY2(vueltaDeNumero(mil, 1234.5) == Vuelta::Igual, qPrintable(mil));
    // Where it groups as India does, its amount of several groups is read.
    if (Regional().CifrasPorGrupo == 2) {
        const QString importe = locale.toString(kImporte, 'f', 2);
        QVERIFY2(vueltaDeNumero(importe, kImporte) == Vuelta::Igual, qPrintable(importe));
    }
}

void tst_CadaEscritorio::fechaEnSuCaja()
{
    const QLocale locale = localeDeLaFila();
    const prueba::IdiomaDePrueba escritorio(locale, true);
    const QString propia = locale.toString(QDate(2029, 12, 31), QLocale::ShortFormat);
    // The year of a two-digit form is the one nearest today, as every
    // reader of a typed year takes it.
    const QDate dia(
        EnCifrasLatinas(propia).contains(QLatin1String("2029")) ? 2029 : AnioCompleto(29), 12, 31);
    FhOcx fh;
    QLineEdit *caja = fh.txtFechas(0);
    caja->setFocus();
    prueba::TecleaTexto(caja, propia);
    QCOMPARE(caja->text(), propia);
    const QDateTime leida = LeeFechaTexto(fh.Fh_Desde);
    QVERIFY2(!leida.isValid() || leida == dia.startOfDay(),
        qPrintable(propia + QStringLiteral(" leída ") + leida.toString(Qt::ISODate)));
    // A short date the program reads is read whole, not refused.
    if (FormatoFechaLegible(locale.dateFormat(QLocale::ShortFormat)))
        QVERIFY2(leida.isValid(), qPrintable(propia));
    // Enter refuses in Spanish what it does not read.
    prueba::AvisosGuionados avisos;
    QTest::keyClick(caja, Qt::Key_Return);
    QCOMPARE(avisos.mostrados.isEmpty(), leida.isValid());
}

QTEST_MAIN(tst_CadaEscritorio)
#include "tst_cadaescritorio.moc"
