#include "tasks/editor/Duraciones.h"

#include <QTest>

using namespace tarvisol::tareas;

class TstDuraciones : public QObject
{
    Q_OBJECT
private slots:
    void aTexto_data();
    void aTexto();
    void aMinutos_data();
    void aMinutos();
    void tiempoDeTarea_data();
    void tiempoDeTarea();
    void completaHora_data();
    void completaHora();
};

void TstDuraciones::aTexto_data()
{
    QTest::addColumn<QString>("minutos");
    QTest::addColumn<QString>("texto");
    QTest::newRow("cero") << "0" << "00:00";
    QTest::newRow("vacío") << "" << "00:00";
    QTest::newRow("59") << "59" << "00:59";
    QTest::newRow("una hora") << "60" << "01:00";
    QTest::newRow("hora y media") << "90" << "01:30";
    QTest::newRow("fin del día") << "1439" << "23:59";
    QTest::newRow("más de cien horas") << "6005" << "100:05";
    QTest::newRow("medio minuto a par, abajo") << "90.5" << "01:30";
    QTest::newRow("medio minuto a par, arriba") << "91.5" << "01:32";
    QTest::newRow("letras") << "abc" << "00:00";
}

// Stored minutes show as hours and minutes, two digits at least each.
void TstDuraciones::aTexto()
{
    QFETCH(QString, minutos);
    QFETCH(QString, texto);
    QCOMPARE(ConvierteMinutosHoras(minutos, true), texto);
}

void TstDuraciones::aMinutos_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("separador"); // the configured hour separator
    QTest::addColumn<qlonglong>("minutos");
    QTest::addColumn<bool>("leido"); // a time a box takes, else one it refuses
    QTest::newRow("horas y minutos") << "1:30" << "" << 90LL << true;
    QTest::newRow("con ceros") << "01:05" << "" << 65LL << true;
    QTest::newRow("horas enteras") << "2" << "" << 120LL << true;
    QTest::newRow("punto decimal") << "1.5" << "" << 90LL << true;
    QTest::newRow("coma decimal") << "1,5" << "" << 90LL << true;
    QTest::newRow("coma en las horas con minutos") << "1,5:10" << "" << 100LL << true;
    QTest::newRow("solo minutos") << ":45" << "" << 45LL << true;
    QTest::newRow("vacío") << "" << "" << 0LL << true;
    QTest::newRow("letras") << "abc" << "" << 0LL << false;
    QTest::newRow("fracción de minuto redondeada") << "0,01" << "" << 1LL << true;
    QTest::newRow("minutos con decimales") << "0:30,5" << "" << 30LL << true;
    // As ConvierteMinutosAHora writes 90 minutes with the configured separator.
    QTest::newRow("separador h") << "01h30" << "h" << 90LL << true;
    QTest::newRow("separador de dos letras") << "01 h 30" << " h " << 90LL << true;
    QTest::newRow("separador coma") << "01,30" << "," << 90LL << true;
    QTest::newRow("dos puntos con otro separador") << "1:30" << "h" << 90LL << true;
    QTest::newRow("separador punto: horas con decimales") << "1.50" << "." << 90LL << true;
    // Read as a typed number is: the thousands grouped, and what is none
    // refused by the boxes (its leading numbers when stored).
    QTest::newRow("miles y decimales") << "1.234,5" << "" << 74070LL << true;
    QTest::newRow("minutos que no son número") << "1:3x" << "" << 63LL << false;
    QTest::newRow("horas con su unidad") << "1,5 h" << "" << 90LL << true;
    QTest::newRow("con segundos") << "01:30:00" << "" << 90LL << true;
}

// A typed duration is stored as whole minutes; "," and "." both mark
// decimals, unless the configured separator splits hours from minutes.
void TstDuraciones::aMinutos()
{
    QFETCH(QString, texto);
    QFETCH(QString, separador);
    QFETCH(qlonglong, minutos);
    QFETCH(bool, leido);
    QCOMPARE(TextoAMinutos(texto, separador), minutos);
    const std::optional<qlonglong> esperados
        = leido ? std::optional<qlonglong>(minutos) : std::nullopt;
    QCOMPARE(LeeMinutos(texto, separador), esperados);
    if (separador.isEmpty())
        QCOMPARE(ConvierteMinutosHoras(texto, false), QString::number(minutos));
}

void TstDuraciones::tiempoDeTarea_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<int>("estado");
    QTest::addColumn<qlonglong>("minutos");
    QTest::newRow("más de cien horas") << "100:30" << int(TiempoTarea::Minutos) << 6030LL;
    QTest::newRow("el mayor que se guarda")
        << "16666666666666:39" << int(TiempoTarea::Minutos) << MinutosMaximos;
    QTest::newRow("un minuto más") << "16666666666666:40" << int(TiempoTarea::Excede) << 0LL;
    QTest::newRow("negativo") << "-2" << int(TiempoTarea::Negativo) << 0LL;
    QTest::newRow("menos cero") << "-0:00" << int(TiempoTarea::Minutos) << 0LL;
    QTest::newRow("letras") << "abc" << int(TiempoTarea::NoTiempo) << 0LL;
    // No seconds: a third part is refused, not read as seconds and dropped.
    QTest::newRow("tres partes") << "10:0:30" << int(TiempoTarea::NoTiempo) << 0LL;
}

// A task's time is kept to the minute up to the most its column gives back
// exactly; a negative one, or a larger one, is refused.
void TstDuraciones::tiempoDeTarea()
{
    QFETCH(QString, texto);
    QFETCH(int, estado);
    QFETCH(qlonglong, minutos);
    const TiempoTarea t = LeeTiempoTarea(texto);
    QCOMPARE(int(t.estado), estado);
    QCOMPARE(t.minutos, minutos);
    if (t.leido())
        QCOMPARE(MinutosATexto(QString::number(t.minutos)).size() <= LargoTiempo(), true);
}

void TstDuraciones::completaHora_data()
{
    QTest::addColumn<QString>("teclas"); // typed one by one; "<" deletes back
    QTest::addColumn<QString>("queda");
    QTest::newRow("dos cifras") << "85" << "85:00";
    QTest::newRow("dos cifras y los minutos") << "1230" << "12:30";
    QTest::newRow("una cifra") << "7" << "7";
    QTest::newRow("la tercera cifra, minutos") << "123" << "12:3";
    QTest::newRow("más cifras que los minutos") << "12300" << "12300";
    QTest::newRow("once cifras") << "99999999999" << "99999999999";
    QTest::newRow("hora y minutos") << "1:30" << "1:30";
    QTest::newRow("hora con dos puntos en medio") << "1:2" << "1:2";
    QTest::newRow("dos cifras y sus dos puntos") << "12:30" << "12:30";
    QTest::newRow("más de cien horas") << "100:30" << "100:30";
    QTest::newRow("coma decimal") << "1,5" << "1,5";
    QTest::newRow("dos cifras y coma decimal") << "12,5" << "12,5";
    QTest::newRow("punto decimal") << "1.5" << "1.5";
    QTest::newRow("mil o uno") << "1.000" << "1.000";
    QTest::newRow("otro separador") << "12h30" << "12h30";
    QTest::newRow("borrado hasta las dos cifras") << "12<<" << "12";
    QTest::newRow("borrado y otra cifra") << "12<<5" << "125";
}

// The estimated-time box completes two typed digits to whole hours, and
// nothing else: what was typed besides stands as typed.
void TstDuraciones::completaHora()
{
    QFETCH(QString, teclas);
    QFETCH(QString, queda);
    // The box: a key replaces the selection, or goes in at the caret.
    TiempoTecleado t;
    int desde = 0;
    int largo = 0;
    for (const QChar c : teclas) {
        const bool borra = c == QLatin1Char('<');
        if (largo > 0) {
            t.texto.remove(desde, largo);
            t.cursor = desde;
        } else if (borra && t.cursor > 0) {
            t.texto.remove(--t.cursor, 1);
        }
        if (!borra)
            t.texto.insert(t.cursor++, c);
        t = CompletaHora(t, borra ? QString() : QString(c));
        desde = 3;
        largo = t.seleccionaMinutos ? int(t.texto.size()) - 3 : 0;
    }
    QCOMPARE(t.texto, queda);
}

QTEST_GUILESS_MAIN(TstDuraciones)
#include "tst_duraciones.moc"
