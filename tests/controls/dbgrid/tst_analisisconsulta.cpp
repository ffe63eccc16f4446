// The grid's reading of its SELECT, its sort and search terms and the
// column chooser's list, without a database.

#include "controls/dbgrid/AnalisisConsulta.h"
#include "controls/dbgrid/ColumnasElegidas.h"
#include "controls/dbgrid/MotorGrilla.h"

#include <QtTest>

using namespace tarvisol::dbgrid;

// Feeds literal SQL fragments and field lists to the grid's text functions and compares the
// results character by character, so blanks, commas and letter case in the expected strings count.
// Qt Test runs each slot once, or once per row where a slot of the same name ending in _data
// exists. The alias table made by CargarEquivalencias is the common input: EquiCampo,
// RestaurarAlias and TextoOrden are all checked against it. The class has no fields and each slot
// builds its own values, so the slots do not depend on the order they run in.
class TstAnalisisConsulta : public QObject
{
    Q_OBJECT
private slots:
    void rechazos_data();
    void rechazos();
    void alias_data();
    void alias();
    void equiCampo();
    void restaurarAlias();
    void aliasTerminaSiempre_data();
    void aliasTerminaSiempre();
    void tabla_data();
    void tabla();
    void ordenPropio();
    void nombresDeLista_data();
    void nombresDeLista();
    void ordenMultiple();
    void busquedaLiteral();
    void busquedaFecha();
    void listasDeCampos();
    void selectorCarga_data();
    void selectorCarga();
    void selectorMueveYAplica();
};

// " join " and " group by " are refused, the join first; a join at the start
// of a line has no blank before it and passes.
void TstAnalisisConsulta::rechazos_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("palabra");
    QTest::newRow("join") << "select a from t inner join u on t.id = u.id" << "JOIN";
    QTest::newRow("group by en subconsulta")
        << "select a from t where x in (select b from u group by b)" << "GROUP BY";
    QTest::newRow("ambos: solo join") << "select a from t JOIN u on 1=1 group by a" << "JOIN";
    QTest::newRow("join a comienzo de linea") << "select a from t\njoin u on 1=1" << "";
    QTest::newRow("simple") << "SELECT Codigo, Nombre FROM CLIENTES" << "";
}

void TstAnalisisConsulta::rechazos()
{
    QFETCH(QString, sql);
    QFETCH(QString, palabra);
    const QString r = RechazoConsulta(sql);
    // An empty palabra marks a query that must be accepted; RechazoConsulta says so by returning
    // an empty text.
    if (palabra.isEmpty()) {
        QVERIFY(r.isEmpty());
        return;
    }
    // The whole message is compared, including its line break and the two single quotes on each
    // side of the word, so a change of wording has to be made here too.
    QCOMPARE(r, QStringLiteral("El objeto JxDbGrid no admite la palabra reservada ''%1'' dentro "
                               "de la sentencia SQL de selección.\nDe persistir el inconveniente "
                               "comuníquese con el administrador del sistema.")
                    .arg(palabra));
}

void TstAnalisisConsulta::alias_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QStringList>("pares"); // campo=alias, ...
    // A column without an alias gives no pair, so Nombre is absent. Both sides come back in
    // brackets although the query has none.
    QTest::newRow("uno") << "SELECT Codigo as Cod, Nombre FROM T"
                         << QStringList{ "[Codigo]=[Cod]" };
    // The table prefix stays inside a single pair of brackets: [T.Codigo], not [T].[Codigo].
    QTest::newRow("prefijo de tabla") << "SELECT T.Codigo as Cod FROM T"
                                      << QStringList{ "[T.Codigo]=[Cod]" };
    // Names already in brackets are not bracketed again, and a blank inside them does not end the
    // alias.
    QTest::newRow("corchetes") << "SELECT [Nombre] as [Nombre del cliente], ID FROM T"
                               << QStringList{ "[Nombre]=[Nombre del cliente]" };
    QTest::newRow("coma pegada") << "SELECT a as x,b as y FROM T"
                                 << QStringList{ "[a]=[x]", "[b]=[y]" };
    QTest::newRow("mayusculas") << "SELECT a AS x, b As y FROM T"
                                << QStringList{ "[a]=[x]", "[b]=[y]" };
    // The reading goes by text, so the AS inside CAST counts as well: this one column gives two
    // pairs.
    QTest::newRow("cast") << "SELECT CAST(x AS int) as y FROM T"
                          << QStringList{ "[CASTx]=[int)]", "[SELECT]=[y]" };
    QTest::newRow("sin alias") << "SELECT a, b FROM T" << QStringList{};
}

void TstAnalisisConsulta::alias()
{
    QFETCH(QString, sql);
    QFETCH(QStringList, pares);
    const Equivalencias t = CargarEquivalencias(sql);
    // The table closes with one empty record, hence the extra one: a query without aliases has
    // size 1. Checking the size first also keeps t.at(i) in range below, as a failed QCOMPARE
    // leaves the function.
    QCOMPARE(t.size(), pares.size() + 1);
    QCOMPARE(t.last(), EquivalenciaCampo());
    for (int i = 0; i < pares.size(); ++i)
        QCOMPARE(t.at(i).Campo + QLatin1Char('=') + t.at(i).Alias, pares.at(i));
}

void TstAnalisisConsulta::equiCampo()
{
    const Equivalencias t = CargarEquivalencias(QStringLiteral("SELECT Codigo as Cod, Nombre FROM T"));
    // With false the search goes from alias to field, with true from field to alias. Letter case
    // is ignored, as [cod] shows.
    QCOMPARE(EquiCampo(t, "[Cod]", false), QStringLiteral("[Codigo]"));
    QCOMPARE(EquiCampo(t, "[cod]", false), QStringLiteral("[Codigo]"));
    QCOMPARE(EquiCampo(t, "[Codigo]", true), QStringLiteral("[Cod]"));
    // A name the table does not hold comes back unchanged in both directions.
    QCOMPARE(EquiCampo(t, "[Nombre]", true), QStringLiteral("[Nombre]"));
    QCOMPARE(EquiCampo(t, "[Nombre]", false), QStringLiteral("[Nombre]"));
    // The table's names carry brackets, so a bare Cod finds no match and is returned as given.
    QCOMPARE(EquiCampo(t, "Cod", false), QStringLiteral("Cod"));
}

void TstAnalisisConsulta::restaurarAlias()
{
    const Equivalencias t = CargarEquivalencias(QStringLiteral("SELECT Codigo as Cod, Nombre FROM T"));
    QCOMPARE(RestaurarAlias(t, "[Cod], [Nombre], ID"),
        QStringLiteral("[Codigo] as [Cod], [Nombre], ID"));
    // The table has no entry for [Fecha], so the text must survive untouched, down to its leading
    // blank.
    QCOMPARE(RestaurarAlias(t, " CONVERT(NVARCHAR,[Fecha],103) AS [Fecha], ID"),
        QStringLiteral(" CONVERT(NVARCHAR,[Fecha],103) AS [Fecha], ID"));
}

// Whatever the text, the alias analysis ends, with its empty last record.
void TstAnalisisConsulta::aliasTerminaSiempre_data()
{
    // These rows give no expected pairs: only the ending and the closing record are fixed for such
    // texts.
    QTest::addColumn<QString>("sql");
    QTest::newRow("dos blancos") << "SELECT a  as b FROM T";
    QTest::newRow("as al final") << "SELECT a as ";
    QTest::newRow("solo as") << " as  as  as ";
    QTest::newRow("corchete sin cerrar") << "SELECT x as [abc FROM T";
    QTest::newRow("comas") << ", as , as ,";
    QTest::newRow("tabulador") << "SELECT a\tas b, c as\td FROM T";
    QTest::newRow("parentesis") << "SELECT ((a)) as ((b)) FROM T";
    QTest::newRow("repetido") << "SELECT a as b, a as b, a as b FROM T";
}

void TstAnalisisConsulta::aliasTerminaSiempre()
{
    QFETCH(QString, sql);
    const Equivalencias t = CargarEquivalencias(sql);
    // Must come before last(), which needs a list that is not empty.
    QVERIFY(!t.isEmpty());
    QCOMPARE(t.last(), EquivalenciaCampo());
}

void TstAnalisisConsulta::tabla_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("tabla");
    QTest::newRow("con where") << "SELECT Codigo, Nombre FROM CLIENTES WHERE Activo = 1 "
                               << "CLIENTES";
    QTest::newRow("al final") << "SELECT * FROM CLIENTES " << "CLIENTES";
    // The name keeps the letter case it has in the query.
    QTest::newRow("minusculas") << "select * from clientes where x=1" << "clientes";
    QTest::newRow("sin from") << "EXEC sp_algo 1" << "sp_algo";
}

void TstAnalisisConsulta::tabla()
{
    QFETCH(QString, sql);
    QFETCH(QString, tabla);
    QCOMPARE(TablaDe(sql), tabla);
}

void TstAnalisisConsulta::ordenPropio()
{
    const PartesConsulta p
        = DivideConsulta(QStringLiteral("SELECT ID, NOMBRE FROM CLIENTES ORDER BY NOMBRE DESC, ID"));
    QCOMPARE(p.base, QStringLiteral("SELECT ID, NOMBRE FROM CLIENTES"));
    // The terms keep the order of the ORDER BY, and one without a direction, such as ID, is
    // ascending.
    const auto t = TerminosOrden(p.ordenPropio);
    QCOMPARE(t.size(), 2);
    QCOMPARE(t.at(0).expresion, QStringLiteral("NOMBRE"));
    QVERIFY(t.at(0).descendente);
    QCOMPARE(t.at(1).expresion, QStringLiteral("ID"));
    QVERIFY(!t.at(1).descendente);
    // An ORDER BY inside a subquery is not the query's own.
    const PartesConsulta s = DivideConsulta(
        QStringLiteral("SELECT a FROM t WHERE a IN (SELECT b FROM u ORDER BY b)"));
    QVERIFY(s.ordenPropio.isEmpty());
}

void TstAnalisisConsulta::nombresDeLista_data()
{
    QTest::addColumn<QString>("lista");
    QTest::addColumn<QStringList>("nombres");
    // Commas inside CONVERT's parentheses do not separate fields; cutting at each comma would give
    // five pieces instead of three. The converted column goes by its alias, F.
    QTest::newRow("con fecha") << "[A], CONVERT(NVARCHAR,[F],103) AS [F], ID"
                               << QStringList{ "A", "F", "ID" };
    QTest::newRow("guardada sin blancos") << "[A],CONVERT(NVARCHAR,[F],103)AS[F],ID"
                                          << QStringList{ "A", "F", "ID" };
    QTest::newRow("elegidas") << "[A],[F], ID" << QStringList{ "A", "F", "ID" };
    QTest::newRow("con blanco") << "[Nombre del cliente], [ID]"
                                << QStringList{ "Nombre del cliente", "ID" };
    QTest::newRow("vacia") << "" << QStringList{};
}

void TstAnalisisConsulta::nombresDeLista()
{
    QFETCH(QString, lista);
    QFETCH(QStringList, nombres);
    QCOMPARE(NombresDeLista(lista), nombres);
}

// Multi-column order: A ascending, B descending, A ascending again puts B
// first and A last; one-column order keeps the last click only.
void TstAnalisisConsulta::ordenMultiple()
{
    // One empty record is the table of a query without aliases.
    Equivalencias sinAlias(1);
    QList<TerminoOrden> o;
    o = AplicaOrden(o, "A", false, 2);
    o = AplicaOrden(o, "B", true, 2);
    // The list goes from A, B to B, A: a column chosen again leaves its old place and joins the
    // end.
    o = AplicaOrden(o, "A", false, 2);
    QCOMPARE(TextoOrden(o, sinAlias), QStringLiteral(" Order by [B] Desc , [A] Asc "));
    // With 1 as the last argument the new term replaces both earlier ones.
    o = AplicaOrden(o, "C", true, 1);
    QCOMPARE(TextoOrden(o, sinAlias), QStringLiteral(" Order by [C] Desc "));
    // The status bar names the expression behind an alias.
    const Equivalencias t = CargarEquivalencias(QStringLiteral("SELECT Codigo as Cod FROM T"));
    QCOMPARE(TextoOrden({ { "Cod", false } }, t), QStringLiteral(" Order by [Codigo] Asc "));
}

// "%" and "_" are literal, the text is bound, never written into the SQL.
void TstAnalisisConsulta::busquedaLiteral()
{
    const QVector<Columna> cols{ { "NOMBRE", TipoColumna::Texto }, { "ALTA", TipoColumna::Fecha } };
    const auto t = TerminoBusqueda(cols, 0, "50%_o'k\\", tarvisol::db::Motor::SQLite);
    QVERIFY(t);
    QVERIFY(!t->sql.contains("50"));
    // The percent sign, underscore and backslash each get a backslash before them, while the quote
    // stays as it is because the value is bound. The outer percent signs let the text match
    // anywhere in the field. The C++ literal doubles each backslash: the value is really
    // %50\%\_o'k\\%.
    QCOMPARE(t->valores, QVariantList{ QStringLiteral("%50\\%\\_o'k\\\\%") });
    // "Todos" leaves the date column out when the text is no date.
    const auto todos = TerminoBusqueda(cols, -1, "abc", tarvisol::db::Motor::PostgreSQL);
    QVERIFY(todos);
    // Index -1 searches every column, and the single value belongs to NOMBRE.
    QCOMPARE(todos->valores.size(), 1);
    QVERIFY(todos->sql.contains("ILIKE"));
}

void TstAnalisisConsulta::busquedaFecha()
{
    const QVector<Columna> cols{ { "ALTA", TipoColumna::Fecha } };
    bool invalida = false;
    QVERIFY(!TerminoBusqueda(cols, 0, "mañana", tarvisol::db::Motor::SQLite, &invalida));
    QVERIFY(invalida);
    // The flag is still true from the call before, so this also checks that a valid date clears
    // it.
    const auto t = TerminoBusqueda(cols, 0, "05/03/2026", tarvisol::db::Motor::SQLite, &invalida);
    QVERIFY(t);
    QVERIFY(!invalida);
    // The text is read day first, and the day becomes two midnights, 5 and 6 March, so a row
    // stamped 10:00 on the 5th lies between them.
    QCOMPARE(t->valores,
        (QVariantList{ QDateTime(QDate(2026, 3, 5), QTime(0, 0)), QDateTime(QDate(2026, 3, 6), QTime(0, 0)) }));
}

void TstAnalisisConsulta::listasDeCampos()
{
    const QVector<Columna> cols{ { "A", TipoColumna::Texto }, { "F", TipoColumna::Fecha },
        { "B", TipoColumna::Numero } };
    // This list holds bare names, with no CONVERT around the date. The key goes last, without
    // brackets.
    QCOMPARE(TextoListaCampos(cols, "ID"), QStringLiteral("[A],[F], [B], ID"));
    QCOMPARE(TextoCampos(cols, "ID", 103, false),
        QStringLiteral("[A], CONVERT(NVARCHAR,[F],103) AS [F], [B], ID"));
    // The last argument changes only the spelling of the date column: lower-case keywords and no
    // blank before it.
    QCOMPARE(TextoCampos(cols, "ID", 103, true),
        QStringLiteral("[A],convert(nvarchar,[F],103) as [F], [B], ID"));
    // The fields follow the order given, not the table's. With the date first, its leading blank
    // opens the text.
    QCOMPARE(TextoCamposSel({ cols.at(1), cols.at(0) }, "ID", 103),
        QStringLiteral(" CONVERT(NVARCHAR,[F],103) AS [F], [A], ID"));
    // Without columns the key stands alone, with no comma before it.
    QCOMPARE(TextoListaCampos({}, "ID"), QStringLiteral("ID"));
}

void TstAnalisisConsulta::selectorCarga_data()
{
    QTest::addColumn<QString>("sel");
    QTest::addColumn<QString>("ordinales");
    QTest::addColumn<QStringList>("lista"); // "+" ticked
    QTest::newRow("sin eleccion") << "" << "" << QStringList{ "A", "B", "C" };
    // Chosen fields come first and ticked, in the order of the choice, and the rest follow
    // unticked.
    QTest::newRow("eleccion primero") << "[C], [A], ID" << "1|2|"
                                      << QStringList{ "+C", "+A", "B" };
    QTest::newRow("eleccion sin posiciones") << "[C], [A], ID" << "" << QStringList{ "B" };
}

void TstAnalisisConsulta::selectorCarga()
{
    QFETCH(QString, sel);
    QFETCH(QString, ordinales);
    QFETCH(QStringList, lista);
    SeleccionCampos s;
    s.Carga("[A]|[B]|[C]|ID|", sel, ordinales);
    QStringList visto;
    for (const auto &e : s.entradas())
        visto << (e.marcada ? QStringLiteral("+") : QString()) + e.texto;
    QCOMPARE(visto, lista);
    // The last name loaded is the key: it is kept apart and never listed as an entry.
    QCOMPARE(s.campoClave(), QStringLiteral("ID"));
}

void TstAnalisisConsulta::selectorMueveYAplica()
{
    SeleccionCampos s;
    s.Carga("[A]|[B]|[C]|ID|", "", "");
    s.marca(2, true);
    // Moving an entry loses its tick.
    QCOMPARE(s.sube(2), 1);
    QVERIFY(!s.entradas().at(1).marcada);
    // The first entry cannot go up nor the last one down; both calls return the index unchanged.
    QCOMPARE(s.sube(0), 0);
    QCOMPARE(s.baja(2), 2);
    s.marca(1, true);
    s.marca(0, true);
    const auto r = s.aplica();
    // C was ticked before A, but the result follows the list's order. The key closes it, now in
    // brackets.
    QCOMPARE(r.gCamposSel, QStringLiteral("[A], [C], [ID]"));
    // Positions of the ticked entries, counted from 1 while marca and sube count from 0.
    QCOMPARE(r.gOrdinalSel, QStringLiteral("1|2|"));
    // The full order keeps the unticked B too, so the arrangement is not lost with the choice.
    QCOMPARE(r.gCamposOrden, QStringLiteral("[A], [C], [B], [ID]"));
    SeleccionCampos nada;
    nada.Carga("[A]|ID|", "", "");
    // With nothing ticked the choice is empty, not the key alone.
    QVERIFY(nada.aplica().gCamposSel.isEmpty());
    QVERIFY(nada.aplica().gOrdinalSel.isEmpty());
}

// Runs without an application object, so the slots here must not create widgets or rely on an
// event loop.
QTEST_APPLESS_MAIN(TstAnalisisConsulta)
#include "tst_analisisconsulta.moc"
