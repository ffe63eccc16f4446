#include "calendar/agenda/Utils.h"
#include "support/AvisosGuionados.h"
#include "support/SimbolosDePrueba.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QtTest>

#include <cstring>

using namespace tarvisol::agenda;

class TstUtils : public QObject
{
    Q_OBJECT

private slots:
    void parseDuration_data();
    void parseDuration();
    void leeDuracion_data();
    void leeDuracion();
    void formatDuration_data();
    void formatDuration();
    void formatoLeidoDeVuelta_data();
    void formatoLeidoDeVuelta();
    void textosRecordatorio_data();
    void textosRecordatorio();
    void listaDeRecordatorios();
    void casillas();
    void anchoDeLista();
    void errorDelSistema();
};

void TstUtils::parseDuration_data()
{
    QTest::addColumn<QString>("decimal"); // the workstation's decimal symbol
    QTest::addColumn<QString>("texto");
    QTest::addColumn<bool>("leido");
    QTest::addColumn<int>("minutos");
    for (const char *d : { ".", "," }) {
        const auto fila = [d](const char *nombre) -> QTestData & {
            return QTest::addRow("%s, decimal «%s»", nombre, d) << QString::fromLatin1(d);
        };
        fila("numero solo") << "90" << true << 90;
        fila("minutos del recordatorio") << "15 minutos" << true << 15;
        fila("sin blanco") << "15minutos" << true << 15;
        fila("horas con punto") << "1.5 h" << true << 90;
        // A comma is decimal as a point is, where it cannot group thousands.
        fila("horas con coma") << "1,5 horas" << true << 90;
        fila("dias") << "2 Dias" << true << 2880;
        fila("medio dia") << "0.5 Dia" << true << 720;
        fila("semana en castellano") << "1 Semana" << true << 10080;
        fila("semanas en ingles") << "2 weeks" << true << 20160;
        fila("mayusculas") << "  3 HORAS  " << true << 180;
        fila("otra letra son minutos") << "7x" << true << 7;
        fila("mitad al par hacia abajo") << "2.5" << true << 2;
        fila("mitad al par hacia arriba") << "3.5" << true << 4;
        fila("negativo") << "-30 m" << true << -30;
        fila("signo solo") << "-" << true << 0;
        fila("signo y unidad") << "- h" << true << 0;
        // A number that is none is no duration, not the part of it before the
        // second point.
        fila("segundo punto") << "1.5.3 h" << false << 0;
        fila("unidad sola") << "h" << false << 0;
        fila("palabra") << "abc" << false << 0;
        // A clock's hours and minutes are no unit: not 2 minutes, nor 1.
        fila("hora y minutos") << "2:30" << false << 0;
        fila("hora y minutos a medias") << "1:3x" << false << 0;
        fila("vacio") << "" << false << 0;
        fila("blancos") << "   " << false << 0;
        fila("desborde se acota") << "99999999999w" << true << INT_MAX;
        fila("miles agrupados y decimales") << "1.234,5 m" << true << 1234;
    }
    // A symbol before three digits is decimal where it is the workstation's
    // own; where it groups thousands the text could be a thousand times
    // another number: no duration.
    QTest::newRow("1,500 h, decimal «,»") << "," << "1,500 h" << true << 90;
    QTest::newRow("1,500 h, decimal «.»") << "." << "1,500 h" << false << 0;
    QTest::newRow("1.500 h, decimal «.»") << "." << "1.500 h" << true << 90;
    QTest::newRow("1.500 h, decimal «,»") << "," << "1.500 h" << false << 0;
}

// The leading number, read as a typed number, times the unit of the first
// letter after it; a text that does not start with a number gives false and 0.
void TstUtils::parseDuration()
{
    QFETCH(QString, decimal);
    QFETCH(QString, texto);
    QFETCH(bool, leido);
    QFETCH(int, minutos);
    prueba::SimbolosDePrueba simbolos(decimal);
    int m = 12345;
    QCOMPARE(Utils::ParseDuration(texto, m), leido);
    QCOMPARE(m, minutos);
}

void TstUtils::leeDuracion_data()
{
    QTest::addColumn<QString>("decimal"); // the workstation's decimal symbol
    QTest::addColumn<QString>("texto");
    QTest::addColumn<int>("minutos"); // -1: refused
    QTest::addColumn<QString>("motivo");
    for (const char *d : { ".", "," }) {
        const auto fila = [d](const char *nombre) -> QTestData & {
            return QTest::addRow("%s, decimal «%s»", nombre, d) << QString::fromLatin1(d);
        };
        fila("como se muestra") << "90 minutes" << 90 << "";
        fila("de la lista") << "60 minutos (1 hora)" << 60 << "";
        fila("horas con coma") << "1,5 h" << 90 << "";
        // Worked out on the digits: a double makes a tenth of an hour a hair
        // more than 6 minutes.
        fila("decima de hora") << "0.1 h" << 6 << "";
        fila("negativo") << "-30" << -30 << "";
        fila("el mayor") << "2147483647" << 2147483647 << "";
        fila("fraccion de minuto")
            << "1,5 minutos" << -1 << "«1,5 minutos» no es un número entero de minutos";
        fila("centesima de hora") << "0.01 h" << -1 << "«0.01 h» no es un número entero de minutos";
        fila("desborde") << "99999999999" << -1
                         << "«99999999999» pasa del mayor tiempo, 2147483647 minutos";
        fila("semanas de mas") << "213067 semanas" << -1
                               << "«213067 semanas» pasa del mayor tiempo, 2147483647 minutos";
        fila("palabra") << "abc" << -1 << "«abc» no es un tiempo";
        fila("signo solo") << "-" << -1 << "«-» no es un tiempo";
        fila("vacio") << "" << -1 << "«» no es un tiempo";
        fila("hora y minutos") << "2:30" << -1 << "«2:30» no es un tiempo";
        fila("segundo punto") << "1.5.3 h" << -1 << "«1.5.3» no es un número";
        // Every word after the number is read, none taken for minutes.
        fila("unidad con tilde") << "2 días" << 2880 << "";
        fila("unidad pegada") << "15minutos" << 15 << "";
        fila("unidad abreviada") << "3 hs" << 180 << "";
        fila("exponente") << "1e5" << -1
                          << "«1e5» no es un tiempo: después del número va minutos, horas, días "
                             "o semanas";
        fila("unidad desconocida")
            << "5 xyz" << -1
            << "«5 xyz» no es un tiempo: después del número va minutos, horas, días o semanas";
        fila("unidad y algo mas")
            << "5 minutos tarde" << -1
            << "«5 minutos tarde» no es un tiempo: después del número va minutos, horas, días "
               "o semanas";
        fila("parentesis que no es el mismo tiempo")
            << "60 minutos (2 horas)" << -1
            << "«60 minutos (2 horas)» no es un tiempo: después del número va minutos, horas, "
               "días o semanas";
        fila("parentesis del mismo tiempo") << "1440 minutos (1 día)" << 1440 << "";
    }
    QTest::newRow("1.000 minutos, decimal «,»")
        << ","
        << "1.000 minutos" << -1 << "«1.000» no es un número";
    QTest::newRow("1.000 minutos, decimal «.»") << "."
                                                << "1.000 minutos" << 1 << "";
}

// A typed time as a box keeps it: whole minutes of the number and its unit,
// or refused with why, never another count.
void TstUtils::leeDuracion()
{
    QFETCH(QString, decimal);
    QFETCH(QString, texto);
    QFETCH(int, minutos);
    QFETCH(QString, motivo);
    prueba::SimbolosDePrueba simbolos(decimal);
    QString por = QStringLiteral("sin tocar");
    QCOMPARE(Utils::LeeDuracion(texto, &por).value_or(-1), minutos);
    QCOMPARE(por, motivo);
}

void TstUtils::formatDuration_data()
{
    QTest::addColumn<int>("minutos");
    QTest::addColumn<bool>("aproximado");
    QTest::addColumn<QString>("texto");
    QTest::newRow("cero") << 0 << false << "0 minute";
    QTest::newRow("un minuto") << 1 << false << "1 minute";
    QTest::newRow("90 exactos") << 90 << false << "90 minutes";
    QTest::newRow("dos horas") << 120 << false << "2 hours";
    QTest::newRow("un dia") << 1440 << false << "1 day";
    QTest::newRow("una semana") << 10080 << false << "1 week";
    QTest::newRow("dos semanas") << 20160 << false << "2 weeks";
    QTest::newRow("dia y medio exacto") << 2160 << false << "36 hours";
    QTest::newRow("90 aprox") << 90 << true << "2 hours";
    QTest::newRow("150 aprox al par") << 150 << true << "2 hours";
    QTest::newRow("30 aprox") << 30 << true << "30 minutes";
    QTest::newRow("31 aprox") << 31 << true << "1 hour";
    QTest::newRow("medio dia aprox") << 720 << true << "12 hours";
    QTest::newRow("tres dias y medio aprox") << 5040 << true << "4 days";
    QTest::newRow("vencido") << -30 << true << "-30 minute";
}

void TstUtils::formatDuration()
{
    QFETCH(int, minutos);
    QFETCH(bool, aproximado);
    QFETCH(QString, texto);
    QCOMPARE(Utils::FormatDuration(minutos, aproximado), texto);
}

void TstUtils::formatoLeidoDeVuelta_data()
{
    QTest::addColumn<int>("minutos");
    for (int m : { 1, 45, 90, 120, 1440, 4320, 10080, 30240 })
        QTest::addRow("%d", m) << m;
}

// What FormatDuration writes exactly, ParseDuration reads back (the snooze
// list shows one and reads the other).
void TstUtils::formatoLeidoDeVuelta()
{
    QFETCH(int, minutos);
    int leido = -1;
    QVERIFY(Utils::ParseDuration(Utils::FormatDuration(minutos, false), leido));
    QCOMPARE(leido, minutos);
}

void TstUtils::textosRecordatorio_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<int>("minutos");
    QTest::addColumn<QString>("textoDeMinutos");
    QTest::newRow("cero") << "0 Minutos" << 0 << "0 Minutos";
    QTest::newRow("uno") << "1 Minuto" << 1 << "1 Minuto";
    QTest::newRow("minutos con m") << "5 minutos" << 5 << "5 Minutos";
    QTest::newRow("mayusculas") << "1 HORA" << 60 << "1 Hora";
    QTest::newRow("medio dia") << "0.5 Dia" << 720 << "0.5 Dia";
    QTest::newRow("2 semanas") << "2 Semanas" << 20160 << "2 Semanas";
}

// The reminder list both ways: any letter case in, the list's spelling out
// (with a capital M for the minutes).
void TstUtils::textosRecordatorio()
{
    QFETCH(QString, texto);
    QFETCH(int, minutos);
    QFETCH(QString, textoDeMinutos);
    QCOMPARE(Utils::ReminderTextToMinutes(texto), minutos);
    QCOMPARE(Utils::MinutesToReminderText(minutos), textoDeMinutos);
    QCOMPARE(Utils::ReminderTextToMinutes(textoDeMinutos), minutos);
}

// The combo is appended to, not cleared; without the two shortest choices
// the list starts at five minutes.
void TstUtils::listaDeRecordatorios()
{
    QComboBox combo;
    Utils::FillReminderCombo(&combo, true);
    QCOMPARE(combo.count(), 15);
    QCOMPARE(combo.itemText(0), QStringLiteral("5 minutos"));
    Utils::FillReminderCombo(&combo, false);
    QCOMPARE(combo.count(), 32);
    QCOMPARE(combo.itemText(15), QStringLiteral("0 Minutos"));
    QCOMPARE(combo.itemText(31), QStringLiteral("2 Semanas"));
    QCOMPARE(Utils::ReminderTextToMinutes(QStringLiteral("45")), 0);
    QCOMPARE(Utils::MinutesToReminderText(45), QString());
}

void TstUtils::casillas()
{
    QCOMPARE(Utils::BoolToCheck(true), 1);
    QCOMPARE(Utils::BoolToCheck(false), 0);
    QCOMPARE(Utils::CheckToBool(0), false);
    QCOMPARE(Utils::CheckToBool(1), true);
    QCOMPARE(Utils::CheckToBool(2), true); // greyed
}

// The longest item by characters (the first of equal ones) sets the
// scrolling width; another kind of control is told and left alone.
void TstUtils::anchoDeLista()
{
    prueba::AvisosGuionados avisos;
    QLineEdit caja;
    QCOMPARE(Utils::mListBoxAdjustHScroll(&caja), 0);
    QCOMPARE(avisos.mostrados.size(), 1);
    QCOMPARE(avisos.mostrados.first().texto,
        QStringLiteral("mListBoxAdjustHScroll: Invalid argument value for ctlControl."));

    QListWidget vacia;
    QCOMPARE(Utils::mListBoxAdjustHScroll(&vacia), 0);

    QListWidget lista;
    lista.addItems({ QStringLiteral("ab"), QStringLiteral("xy") });
    QCOMPARE(Utils::mListBoxAdjustHScroll(&lista),
        Utils::mlStringLenInControl(&lista, QStringLiteral("ab")) + 4);
    QCOMPARE(lista.textElideMode(), Qt::ElideNone);

    QComboBox combo;
    combo.addItems({ QStringLiteral("corto"), QStringLiteral("un texto bastante largo") });
    const int ancho = Utils::mListBoxAdjustHScroll(&combo);
    QCOMPARE(ancho, Utils::mlStringLenInControl(&combo, combo.itemText(1)) + 4);
    QCOMPARE(combo.view()->minimumWidth(), ancho);
    QCOMPARE(avisos.mostrados.size(), 1);
    QCOMPARE(Utils::mlStringLenInControl(nullptr, QStringLiteral("x")), 0);
}

void TstUtils::errorDelSistema()
{
    QCOMPARE(Utils::TextoErrorSistema(QStringLiteral("abrir"), 2),
        QStringLiteral("WinAPI (abrir): ") + QString::fromLocal8Bit(std::strerror(2)));
    QCOMPARE(Utils::TextoErrorSistema(QStringLiteral("abrir"), 99999),
        QStringLiteral("WinAPI (abrir): 99999 - No description exists for this error number."));
    prueba::AvisosGuionados avisos;
    Utils::WinApiErrorText(QStringLiteral("medir"), 2);
    QCOMPARE(avisos.mostrados.size(), 1);
    QVERIFY(avisos.mostrados.first().texto.startsWith(QStringLiteral("WinAPI (medir): ")));
}

QTEST_MAIN(TstUtils)
#include "tst_utils.moc"
