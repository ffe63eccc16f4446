// Paging, sorting and searching of one SELECT on both engines, through the
// grid's engine without its window.

#include "Fixture.h"

#include "controls/dbgrid/MotorGrilla.h"
#include "session/FormatoRegional.h"
#include "support/BaseDePrueba.h"

#include <QScopeGuard>
#include <QSet>
#include <QtTest>

using namespace tarvisol::dbgrid;
using tarvisol::db::ClsBaseDatos;

class TstMotorGrilla : public QObject
{
    Q_OBJECT
private slots:
    void columnas_data() { prueba::motores_data(); }
    void columnas();
    void fechaConHora_data();
    void fechaConHora();
    void paginas_data();
    void paginas();
    void ningunaFilaDosVeces_data() { prueba::motores_data(); }
    void ningunaFilaDosVeces();
    void ordenYAlias_data() { prueba::motores_data(); }
    void ordenYAlias();
    void busqueda_data();
    void busqueda();
    void lapsosDeFecha_data();
    void lapsosDeFecha();
    void conteoUnaVez_data() { prueba::motores_data(); }
    void conteoUnaVez();
};

// Dates are found from the declared types (SQLite hands them back as text);
// binary data is left out, and long text where the engine tells it apart.
void TstMotorGrilla::columnas()
{
    QFETCH(QString, motor);
    prueba::BaseDePrueba b(motor);
    REQUIERE_BASE(b);
    QVERIFY(prueba::CreaTablaGrilla(b.sesion(), 3));
    MotorGrilla m(b.sesion());
    QCOMPARE(m.Cargar("SELECT * FROM GRILLA_PRUEBA ", "ID"), QString());
    QStringList nombres;
    for (const Columna &c : m.columnas())
        nombres << c.nombre.toUpper();
    QVERIFY(!nombres.contains("FOTO"));
    QVERIFY(!nombres.contains("ID")); // the key goes last, apart
    if (motor == QLatin1String("sqlite"))
        QVERIFY(!nombres.contains("NOTAS"));
    const auto fecha = std::find_if(m.columnas().cbegin(), m.columnas().cend(),
        [](const Columna &c) { return c.nombre.toUpper() == "ALTA"; });
    QVERIFY(fecha != m.columnas().cend());
    QCOMPARE(fecha->tipo, TipoColumna::Fecha);
    QCOMPARE(m.visibles().last().nombre.toUpper(), QStringLiteral("ID"));
    // The page shows the date in the style of FormatDate, and the time of a
    // date-and-time column.
    m.tamanioPagina = 1;
    const Pagina p = m.LeePagina(1);
    QVERIFY2(p.ok, qPrintable(p.error));
    QCOMPARE(p.filas.at(0).at(int(fecha - m.columnas().cbegin())),
        QStringLiteral("02/01/2026 10:00:00"));
}

// A date-and-time column (as the schema declares every date) shows its time
// after the date, except at midnight; a style holding the time shows it as
// the style says. An amount shows with the workstation's decimal symbol.
void TstMotorGrilla::fechaConHora_data()
{
    QTest::addColumn<QString>("motor");
    QTest::addColumn<int>("estilo");
    QTest::addColumn<QStringList>("textos");
    QTest::addColumn<QString>("decimal");
    QTest::addColumn<QStringList>("importes");
    const QStringList conPunto { "1234.5", "3" };
    for (const QString &m : prueba::motores()) {
        QTest::addRow("%s dd/mm/yyyy", qPrintable(m))
            << m << 103 << QStringList { "05/03/2026 14:07:09", "06/03/2026" } << "." << conPunto;
        QTest::addRow("%s estilo 120", qPrintable(m))
            << m << 120 << QStringList { "2026-03-05 14:07:09", "2026-03-06 00:00:00" } << "."
            << conPunto;
        QTest::addRow("%s coma decimal", qPrintable(m))
            << m << 103 << QStringList { "05/03/2026 14:07:09", "06/03/2026" } << ","
            << QStringList { "1234,5", "3" };
    }
}

void TstMotorGrilla::fechaConHora()
{
    QFETCH(QString, motor);
    QFETCH(int, estilo);
    QFETCH(QStringList, textos);
    QFETCH(QString, decimal);
    QFETCH(QStringList, importes);
    const ModGlobal::ConfiguracionRegional antes = ModGlobal::Regional();
    const auto restaura = qScopeGuard([&] { ModGlobal::Regional() = antes; });
    ModGlobal::Regional().SimboloDecimal = decimal;
    prueba::BaseDePrueba b(motor);
    REQUIERE_BASE(b);
    ClsBaseDatos &s = b.sesion();
    QVERIFY(s.Ejecutar(s.AdaptarDDL(QStringLiteral(
        "CREATE TABLE V_MA_EMAILMOV (ID {ID}, Para {TEXTO(50)}, FechaHora {FECHA}, Importe {MONEDA})"))));
    QVERIFY(s.Ejecutar(QStringLiteral("INSERT INTO V_MA_EMAILMOV (Para, FechaHora, Importe) "
                                      "VALUES (?, ?, ?), (?, ?, ?)"),
        { QStringLiteral("a"), QDateTime(QDate(2026, 3, 5), QTime(14, 7, 9)), 1234.5,
            QStringLiteral("b"), QDateTime(QDate(2026, 3, 6), QTime(0, 0)), 3 }));
    MotorGrilla m(s);
    m.formatoFecha = estilo;
    QCOMPARE(m.Cargar("SELECT Para, FechaHora, Importe FROM V_MA_EMAILMOV ORDER BY ID", "ID"),
        QString());
    const Pagina p = m.LeePagina(1);
    QVERIFY2(p.ok, qPrintable(p.error));
    QStringList r, montos;
    for (const QStringList &f : p.filas) {
        r << f.at(1);
        montos << f.at(2);
    }
    QCOMPARE(r, textos);
    QCOMPARE(montos, importes);
}

void TstMotorGrilla::paginas_data()
{
    QTest::addColumn<QString>("motor");
    QTest::addColumn<int>("filas");
    QTest::addColumn<int>("paginas");
    QTest::addColumn<int>("enLaUltima");
    for (const QString &m : prueba::motores()) {
        QTest::addRow("%s 1000 de a 100", qPrintable(m)) << m << 1000 << 10 << 100;
        QTest::addRow("%s 1001 de a 100", qPrintable(m)) << m << 1001 << 11 << 1;
        QTest::addRow("%s vacia", qPrintable(m)) << m << 0 << 1 << 0;
    }
}

// Rows are counted once and cut into whole pages; an empty result is one page.
void TstMotorGrilla::paginas()
{
    QFETCH(QString, motor);
    QFETCH(int, filas);
    QFETCH(int, paginas);
    QFETCH(int, enLaUltima);
    prueba::BaseDePrueba b(motor);
    REQUIERE_BASE(b);
    QVERIFY(prueba::CreaTablaGrilla(b.sesion(), filas));
    MotorGrilla m(b.sesion());
    QCOMPARE(m.Cargar("SELECT ID, CODIGO, NOMBRE FROM GRILLA_PRUEBA", "ID"), QString());
    m.tamanioPagina = 100;
    QVERIFY(m.Contar());
    QCOMPARE(m.cantidad(), qint64(filas));
    QCOMPARE(m.ultimaPagina(), paginas);
    const Pagina ultima = m.LeePagina(paginas);
    QVERIFY2(ultima.ok, qPrintable(ultima.error));
    QCOMPARE(ultima.filas.size(), enLaUltima);
    QCOMPARE(ultima.titulos.last().toUpper(), QStringLiteral("ID"));
}

// Under an order with ties every row shows once and in order, the pages of
// the second half (read from the end) too: the key closes the order.
void TstMotorGrilla::ningunaFilaDosVeces()
{
    QFETCH(QString, motor);
    prueba::BaseDePrueba b(motor);
    REQUIERE_BASE(b);
    QVERIFY(prueba::CreaTablaGrilla(b.sesion(), 250));
    MotorGrilla m(b.sesion());
    QCOMPARE(m.Cargar("SELECT ID, NOMBRE, ALTA FROM GRILLA_PRUEBA ORDER BY ALTA", "ID"), QString());
    m.tamanioPagina = 7;
    QVERIFY(m.Contar());
    QSet<QString> vistas;
    std::pair<QDate, int> anterior;
    for (int p = 1; p <= m.ultimaPagina(); ++p) {
        const Pagina pagina = m.LeePagina(p);
        QVERIFY2(pagina.ok, qPrintable(pagina.error));
        for (const QStringList &f : pagina.filas) {
            QVERIFY2(!vistas.contains(f.last()), qPrintable(f.last()));
            vistas.insert(f.last());
            const std::pair<QDate, int> esta{ QDate::fromString(f.at(1).left(10), "dd/MM/yyyy"),
                f.last().toInt() };
            QVERIFY2(!(esta < anterior), qPrintable(f.join(' ')));
            anterior = esta;
        }
    }
    QCOMPARE(vistas.size(), 250);
}

// The user's sort on an alias and the query's own order over a column it
// does not show; the key column is added when the SELECT lacks it.
void TstMotorGrilla::ordenYAlias()
{
    QFETCH(QString, motor);
    prueba::BaseDePrueba b(motor);
    REQUIERE_BASE(b);
    QVERIFY(prueba::CreaTablaGrilla(b.sesion(), 20));
    MotorGrilla m(b.sesion());
    QCOMPARE(m.Cargar("SELECT CODIGO as Cod, NOMBRE FROM GRILLA_PRUEBA WHERE ID > 10 "
                      "ORDER BY IMPORTE DESC",
                 "ID"),
        QString());
    m.tamanioPagina = 3;
    QVERIFY(m.Contar());
    QCOMPARE(m.cantidad(), qint64(10));
    Pagina p = m.LeePagina(1);
    QVERIFY2(p.ok, qPrintable(p.error));
    QCOMPARE(p.filas.at(0).at(0), QStringLiteral("C00020"));
    QCOMPARE(p.filas.at(0).last(), QStringLiteral("20"));
    m.ordenSent = 1;
    m.orden = AplicaOrden({}, m.columnas().at(0).nombre, false, 1);
    p = m.LeePagina(1);
    QVERIFY2(p.ok, qPrintable(p.error));
    QCOMPARE(p.filas.at(0).at(0), QStringLiteral("C00011"));
    // A, B, A in multi-column order: B (descending) first, then A.
    m.orden = AplicaOrden(m.orden, m.columnas().at(1).nombre, true, 2);
    m.orden = AplicaOrden(m.orden, m.columnas().at(0).nombre, false, 2);
    QCOMPARE(m.orden.first().columna.toUpper(), QStringLiteral("NOMBRE"));
    p = m.LeePagina(1);
    QCOMPARE(p.filas.at(0).at(1), QStringLiteral("Nombre 20"));
}

void TstMotorGrilla::busqueda_data()
{
    QTest::addColumn<QString>("motor");
    QTest::addColumn<QString>("columna"); // "" all columns
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QStringList>("ids");
    for (const QString &m : prueba::motores()) {
        QTest::addRow("%s apostrofo", qPrintable(m)) << m << "NOMBRE" << "o'bri" << QStringList{ "1" };
        QTest::addRow("%s por ciento", qPrintable(m)) << m << "NOMBRE" << "%" << QStringList{ "2" };
        QTest::addRow("%s guion bajo", qPrintable(m)) << m << "NOMBRE" << "_" << QStringList{ "3" };
        QTest::addRow("%s sin mayusculas", qPrintable(m)) << m << "NOMBRE" << "ALGOD" << QStringList{ "2" };
        QTest::addRow("%s fecha", qPrintable(m)) << m << "ALTA" << "03/01/2026" << QStringList{ "2" };
        QTest::addRow("%s todas", qPrintable(m)) << m << "" << "C00004" << QStringList{ "4" };
    }
}

// Searches over all pages are bound: quotes, "%" and "_" are found as typed.
void TstMotorGrilla::busqueda()
{
    QFETCH(QString, motor);
    QFETCH(QString, columna);
    QFETCH(QString, texto);
    QFETCH(QStringList, ids);
    prueba::BaseDePrueba b(motor);
    REQUIERE_BASE(b);
    QVERIFY(prueba::CreaTablaGrilla(b.sesion(), 12));
    MotorGrilla m(b.sesion());
    QCOMPARE(m.Cargar("SELECT ID, CODIGO, NOMBRE, ALTA FROM GRILLA_PRUEBA", "ID"), QString());
    int indice = -1;
    QVector<Columna> cols = m.visibles();
    if (!columna.isEmpty()) {
        for (const Columna &c : m.columnas())
            if (c.nombre.compare(columna, Qt::CaseInsensitive) == 0)
                cols = { c };
        indice = 0;
    }
    const auto t = TerminoBusqueda(cols, indice, texto, b.sesion().motor());
    QVERIFY(t);
    m.agregaFiltro(*t);
    QVERIFY(m.Contar());
    const Pagina p = m.LeePagina(1);
    QVERIFY2(p.ok, qPrintable(p.error));
    QStringList vistos;
    for (const QStringList &f : p.filas)
        vistos << f.last();
    QCOMPARE(vistos, ids);
    QCOMPARE(m.cantidad(), qint64(ids.size()));
}

void TstMotorGrilla::lapsosDeFecha_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<int>("estilo");
    QTest::addColumn<QList<QDateTime>>("desdes"); // where each moment found starts
    QTest::addColumn<int>("segundos"); // how long each lasts
    const int dia = 86400;
    // A year some years ahead, shown with two digits: read today as itself,
    // and it stands for the same day a century before and after.
    const int adelante = QDate::currentDate().year() + 24;
    const QString yy = QStringLiteral("%1").arg(adelante % 100, 2, 10, QLatin1Char('0'));
    auto en = [](int anio, int mes, int d, QTime t = QTime(0, 0)) {
        return QDateTime(QDate(anio, mes, d), t);
    };
    QTest::newRow("103: el día") << "15/01/2026" << 103 << QList { en(2026, 1, 15) } << dia;
    QTest::newRow("103 con su hora: ese segundo")
        << "03/01/2026 10:00:00" << 103 << QList { en(2026, 1, 3, QTime(10, 0)) } << 1;
    QTest::newRow("103 con hora y minutos: ese minuto")
        << "03/01/2026 10:00" << 103 << QList { en(2026, 1, 3, QTime(10, 0)) } << 60;
    QTest::newRow("101: mes primero") << "01/03/2026" << 101 << QList { en(2026, 1, 3) } << dia;
    QTest::newRow("112: sin separadores, con hora")
        << "20310315 14:05:00" << 112 << QList { en(2031, 3, 15, QTime(14, 5)) } << 1;
    QTest::newRow("3: dos cifras como se muestran, tres siglos")
        << "13/12/" + yy << 3
        << QList { en(adelante - 100, 12, 13), en(adelante, 12, 13), en(adelante + 100, 12, 13) }
        << dia;
    QTest::newRow("1: dos cifras, mes primero, tres siglos")
        << "12/13/" + yy << 1
        << QList { en(adelante - 100, 12, 13), en(adelante, 12, 13), en(adelante + 100, 12, 13) }
        << dia;
    QTest::newRow("3: cuatro cifras tecleadas, su día")
        << "13/12/" + QString::number(adelante - 100) << 3 << QList { en(adelante - 100, 12, 13) }
        << dia;
    QTest::newRow("103: dos cifras no mostradas, el siglo más cercano")
        << "13/12/" + yy << 103 << QList { en(adelante, 12, 13) } << dia;
    QTest::newRow("103: el mes primero no es su forma")
        << "12/13/2026" << 103 << QList<QDateTime>() << 0;
    QTest::newRow("ninguna fecha") << "ayer" << 103 << QList<QDateTime>() << 0;
}

// A date column's search reads the text in the grid's own style: the day,
// the second when a time is typed, and a year the style shows with two
// digits in each century it may stand for.
void TstMotorGrilla::lapsosDeFecha()
{
    QFETCH(QString, texto);
    QFETCH(int, estilo);
    QFETCH(QList<QDateTime>, desdes);
    QFETCH(int, segundos);
    QList<QDateTime> hallados;
    for (const LapsoBuscado &l : LapsosDeFecha(texto, estilo)) {
        hallados << l.desde;
        QCOMPARE(l.desde.secsTo(l.hasta), qint64(segundos));
    }
    QCOMPARE(hallados, desdes);
}

// Turning pages reads one page each time and never counts again; the count
// is one COUNT(*) whatever the size.
void TstMotorGrilla::conteoUnaVez()
{
    QFETCH(QString, motor);
    prueba::BaseDePrueba b(motor);
    REQUIERE_BASE(b);
    QVERIFY(prueba::CreaTablaGrilla(b.sesion(), 300));
    MotorGrilla m(b.sesion());
    QCOMPARE(m.Cargar("SELECT ID, NOMBRE FROM GRILLA_PRUEBA", "ID"), QString());
    m.tamanioPagina = 10;
    quint64 antes = b.sesion().SentenciasEjecutadas();
    QVERIFY(m.Contar());
    QCOMPARE(b.sesion().SentenciasEjecutadas() - antes, quint64(1));
    antes = b.sesion().SentenciasEjecutadas();
    for (int p : { 1, 2, 15, 30 })
        QCOMPARE(m.LeePagina(p).filas.size(), 10);
    QCOMPARE(b.sesion().SentenciasEjecutadas() - antes, quint64(4));
    // A page of the second half is read from the end.
    QVariantList v;
    bool alReves = false;
    QVERIFY(m.SqlPagina(30, &v, &alReves).contains("LIMIT ? OFFSET ?"));
    QVERIFY(alReves);
    QCOMPARE(v.mid(v.size() - 2), (QVariantList{ qint64(10), qint64(0) }));
    v.clear();
    m.SqlPagina(10, &v, &alReves);
    QVERIFY(!alReves);
    QCOMPARE(v.mid(v.size() - 2), (QVariantList{ qint64(10), qint64(90) }));

    // Ordered by the key alone, the neighbours of the page shown are found
    // from its keys, and hold the rows the offset gives.
    MotorGrilla otro(b.sesion());
    QCOMPARE(otro.Cargar("SELECT ID, NOMBRE FROM GRILLA_PRUEBA", "ID"), QString());
    otro.tamanioPagina = 10;
    QVERIFY(otro.Contar());
    for (int p : { 14, 15, 16 })
        QVERIFY(otro.LeePagina(p).ok);
    v.clear();
    QVERIFY(!m.SqlPagina(31, &v).contains("OFFSET")); // after page 30 (the last one read)
    v.clear();
    QVERIFY(!m.SqlPagina(29, &v, &alReves).contains("OFFSET"));
    QVERIFY(alReves);
    m.LeePagina(15);
    QCOMPARE(m.LeePagina(16).filas, otro.LeePagina(16).filas);
    m.LeePagina(15);
    QCOMPARE(m.LeePagina(14).filas, otro.LeePagina(14).filas);
    QCOMPARE(m.LeePagina(14).filas.first().last(), QStringLiteral("131"));
}

QTEST_GUILESS_MAIN(TstMotorGrilla)
#include "tst_motorgrilla.moc"
