#include "calendar/agenda/EditorEvento.h"
#include "session/Ayudantes.h"
#include "session/FormatoRegional.h"
#include "shared/FhOcx.h"
#include "support/AvisosGuionados.h"
#include "support/FechaCortaDePrueba.h"

#include <QLocale>
#include <QMap>
#include <QtTest>

#include <algorithm>
#include <functional>

using namespace ModGlobal;

namespace {

// Settings the regional check finds in order but for the form tried.
ConfiguracionRegional enOrden()
{
    ConfiguracionRegional f;
    f.SimboloDecimal = f.SimboloDecimalMoneda = QStringLiteral(",");
    f.SimboloMiles = f.SimboloMilesMoneda = QStringLiteral(".");
    f.DigitosMoneda = f.DigitosNumero = 2;
    f.FechaCorta = QStringLiteral("dd/MM/yyyy");
    f.FormatoHora = QStringLiteral("HH:mm:ss");
    return f;
}

// Whether the regional check leaves a form (the short date or the time
// form, `campo`) as it is, asking no question about it.
bool seConserva(QString ConfiguracionRegional::*campo, const QString &forma)
{
    prueba::AvisosGuionados avisos;
    avisos.respuestaPorDefecto = tarvisol::vb::vbNo;
    ConfiguracionRegional f = enOrden();
    f.*campo = forma;
    VerificaFormatoRegional(f, QString());
    const bool pregunta = std::any_of(avisos.mostrados.cbegin(), avisos.mostrados.cend(),
        [](const auto &m) { return (m.botones & 0xF) == tarvisol::vb::vbYesNo; });
    return !pregunta && f.*campo == forma;
}

bool seConservaFecha(const QString &forma)
{
    return seConserva(&ConfiguracionRegional::FechaCorta, forma);
}

bool seConservaHora(const QString &forma)
{
    return seConserva(&ConfiguracionRegional::FormatoHora, forma);
}

// One row for each form the locales give (`corta`: a locale's short form as
// the settings take it, `larga`: its long one) that the regional check
// keeps (`conserva`), named with the first locales that use it; how many.
int filasDeFormas(const std::function<QString(const QLocale &)> &corta,
    const std::function<QString(const QLocale &)> &larga,
    const std::function<bool(const QString &)> &conserva)
{
    QTest::addColumn<QString>("forma");
    QMap<QString, QStringList> formas;
    for (const QLocale &l :
        QLocale::matchingLocales(QLocale::AnyLanguage, QLocale::AnyScript, QLocale::AnyTerritory)) {
        formas[corta(l)] << l.name();
        formas[larga(l)] << l.name();
    }
    int filas = 0;
    for (auto it = formas.cbegin(); it != formas.cend(); ++it) {
        if (!conserva(it.key()))
            continue;
        ++filas;
        QTest::addRow("%s (%s)", qPrintable(it.key()), qPrintable(it.value().mid(0, 3).join(',')))
            << it.key();
    }
    return filas;
}

// Days 1, 12, 13 and 31 of January and December in years on both sides of
// every two-digit pivot, and 29 February.
QList<QDate> fechasProbadas()
{
    QList<QDate> r;
    for (int anio : { 1999, 2029, 2030, 2031, 2069, 2099 })
        for (int mes : { 1, 12 })
            for (int dia : { 1, 12, 13, 31 })
                r << QDate(anio, mes, dia);
    for (int anio : { 2000, 2028, 2032, 2096 })
        r << QDate(anio, 2, 29);
    return r;
}

} // namespace

// Every date and time form Qt's locales give that the regional check keeps:
// what each writer of the program writes in it, its reader reads back as
// the same date and time, in any year.
class tst_IdaYVueltaFechas : public QObject
{
    Q_OBJECT

private slots:
    void fechas_data();
    void fechas();
    void horas_data();
    void horas();
};

void tst_IdaYVueltaFechas::fechas_data()
{
    const int conservadas = filasDeFormas(
        [](const QLocale &l) { return ConfiguracionRegional::DeLocale(l).FechaCorta; },
        [](const QLocale &l) { return l.dateFormat(QLocale::LongFormat); }, seConservaFecha);
    // The forms of most of the world's workstations are among them.
    QVERIFY(conservadas >= 20);
}

void tst_IdaYVueltaFechas::fechas()
{
    QFETCH(QString, forma);
    const prueba::FechaCortaDePrueba cortaDelCaso(forma);
    const QTime hora(13, 45, 10);
    for (const QDate &d : fechasProbadas()) {
        const QString cuando = d.toString(Qt::ISODate);
        // A date proposed, or handed from one routine to another.
        QCOMPARE(LeeFechaGuardada(TextoFechaPropuesta(d)).date(), d);
        // A date box, which holds the whole text.
        const QString caja = TextoFechaCaja(d);
        QVERIFY2(LeeFechaTexto(caja).date() == d, qPrintable(cuando + " " + caja));
        QVERIFY2(caja.size() <= LargoCajaFecha(), qPrintable(cuando + " " + caja));
        QCOMPARE(tarvisol::agenda::LeeFecha(tarvisol::agenda::TextoFecha(d)).value_or(QDate()), d);
        // A list cell, with and without its time, from a date or from the
        // session's text.
        const QDateTime momento(d, hora);
        const QString celda = TextoFechaLista(momento);
        QVERIFY2(LeeFechaTexto(celda) == momento, qPrintable(cuando + " " + celda));
        QCOMPARE(LeeFechaTexto(TextoFechaLista(FechaSQL(momento))), momento);
        QCOMPARE(LeeFechaTexto(TextoFechaLista(d.startOfDay())), d.startOfDay());
        // The moment a list's cell keeps beside its text, for the export.
        QCOMPARE(MomentoFechaLista(momento), momento);
        QCOMPARE(MomentoFechaLista(FechaSQL(momento)), momento);
        // The period control's bounds.
        QString desde, hasta;
        QVERIFY(FhOcx::CalculaPeriodo(QStringLiteral("Fecha"), d, &desde, &hasta));
        QVERIFY2(LeeFechaTexto(desde).date() == d, qPrintable(cuando + " " + desde));
        QCOMPARE(LeeFechaTexto(hasta).date(), d);
        QVERIFY(FhOcx::CalculaPeriodo(QStringLiteral("Semana Actual"), d, &desde, &hasta));
        const QDate domingo = d.addDays(-(d.dayOfWeek() % 7));
        QCOMPARE(LeeFechaTexto(desde).date(), domingo);
        QCOMPARE(LeeFechaTexto(hasta).date(), domingo.addDays(6));
        QVERIFY(FhOcx::CalculaPeriodo(QStringLiteral("Mes Actual"), d, &desde, &hasta));
        QCOMPARE(LeeFechaTexto(desde).date(), QDate(d.year(), d.month(), 1));
        QCOMPARE(LeeFechaTexto(hasta).date(), QDate(d.year(), d.month(), d.daysInMonth()));
    }
}

void tst_IdaYVueltaFechas::horas_data()
{
    QVERIFY(filasDeFormas(
                [](const QLocale &l) { return ConfiguracionRegional::DeLocale(l).FormatoHora; },
                [](const QLocale &l) { return l.timeFormat(QLocale::ShortFormat); },
                seConservaHora)
        > 0);
}

// The time boxes write in the workstation's time form and read it back.
void tst_IdaYVueltaFechas::horas()
{
    QFETCH(QString, forma);
    ConfiguracionRegional &r = Regional();
    const QString antes = r.FormatoHora;
    r.FormatoHora = forma;
    const auto restaura = qScopeGuard([&] { r.FormatoHora = antes; });
    for (const QTime &t : { QTime(0, 0), QTime(0, 0, 1), QTime(9, 5, 7), QTime(12, 0),
             QTime(13, 45, 10), QTime(23, 59, 59) }) {
        const QString texto = tarvisol::agenda::TextoHora(t);
        QVERIFY2(tarvisol::agenda::LeeHora(texto) == t, qPrintable(texto));
    }
}

QTEST_MAIN(tst_IdaYVueltaFechas)
#include "tst_idayvueltafechas.moc"
