/*
 * Runs LlenaFilaArticulo against a stored voucher line and checks the grid row, the quantities in
 * EstadoCarga and the result it returns. Most slots are tables of Caso: tablaDeCasos repeats them
 * for each engine, prepara stores the header and line and lays out the grid, and compruebaFila
 * makes the call and reads the expected text item by item. Separate slots break a query in
 * mid-load, discard articles of another business unit, and compare the hand-written number readers
 * with regular expressions. The settings live in ModGlobal, shared by the whole process, so init
 * must put them back before each row and prepara must run before the load.
 */
#include "vouchers/entry/CargaComprobante.h"

#include "platform/core/ClsUtilidades.h"
#include "platform/database/ClsBaseDatos.h"
#include "session/FormatoRegional.h"
#include "session/ModGlobal.h"
#include "session/ParametrosGenerales.h"
#include "support/BaseDePrueba.h"
#include "vouchers/entry/ClsCmnCptes.h"
#include "vouchers/entry/FixtureMotor.h"
#include "vouchers/entry/LineaArticulo.h"

#include <QtTest>

#include <cstring>

using namespace tarvisol;
using namespace tarvisol::comprobantes;

namespace {

// One stored line loaded into a grid: the fields that differ from a plain
// delivery-note line, the header's, the load's settings and the two
// quantities the frame worked out.
struct Caso
{
    // Changes laid over lineaBase by column name. A key with a null QVariant stores NULL, which is
    // not the same as leaving the key out: then the base value stays.
    QVariantMap linea;
    // Laid over cabeceraBase in the same way, for example a null COTIZACION to take the exchange
    // rate away.
    QVariantMap cabecera;
    // "compra" (purchase type), "deposito" (deposit per line), "entrada"
    // (the voucher-entry program), "convertir" (ConvertirMoneda),
    // "maderera", "loteAuto", "letraB" (the company's VAT condition makes
    // "B" vouchers), "ventas" (a sales program checking business units),
    // "reversion" (asked by the caller), "coma" (the regional decimal
    // symbol is ",").
    QStringList opciones;
    // The voucher type given to the load, not the one stored. The stored line keeps its own TC,
    // and the two may differ because prepara reads the table without a filter.
    QString tc = QStringLiteral("RM");
    QString destino = QStringLiteral("FC");
    // Expected to count only with the "entrada" option. In the other cases the quantity comes from
    // the line's CANTIDAD less aplicada.
    double pendiente = 0;
    double aplicada = 0;
    // Rows of the grid before the line's own (cells by column), the line
    // going into the row after them.
    QList<QMap<int, QString>> filasPrevias;
    // How the stored lines are read: a column list other than "*" leaves
    // the others out.
    QString columnas = QStringLiteral("*");
};

// Key shared by the stored header and line. prepara hands it to the load with a blank added, and
// column 69 is expected to show it without that blank.
const QString Numero = QStringLiteral("0001000000001");

// Articles: A1 timber asking measures, in strips; A2 plain, with no type,
// rate 0, asking an equivalent quantity; A3 of business unit 2.
bool siembra(db::ClsBaseDatos &s)
{
    // The flags are stored as 0 or 1 and expected in the grid as 0 or -1: USASERIE 1 of A1 gives
    // -1 in column 19, and its USALOTE 0 gives 0 in column 20.
    const QString articulo = QStringLiteral(
        "INSERT INTO V_MA_ARTICULOS (IDARTICULO, DESCRIPCION, IdTipo, PRESENTACION, EXENTO, "
        "USASERIE, USALOTE, PERECEDERO, USATALLE, PIDEEQUIVALENCIA, Pesable, codigobarra, "
        "CUENTACONTABLE, TASAIVA, PIDEMEDIDAS, IDUNIDAD) "
        "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    const QString precio = QStringLiteral(
        "INSERT INTO V_MA_PRECIOS (IDLISTA, TIPOLISTA, IDARTICULO, CONIVA) VALUES (?, ?, ?, ?)");
    const QString equivalencia = QStringLiteral("INSERT INTO S_TA_EQUIV (IDARTICULO, IDUNIDAD, "
                                                "IDUNIDAD_EQUIV, COEFICIENTE) VALUES (?, ?, ?, ?)");
    const QVariant nulo;
    // The chain stops at the first statement that fails and returns false. The numbers are tied to
    // the expected cells: 5 strips of A1 at 0.5 make the 2.5 of column 62, and 5 units of A2 at
    // 0.25 make 1.25. List "   1" includes VAT for A1 but not for A2, and A1 has no price in list
    // "   2".
    return s.Ejecutar(articulo,
               { "A1", "Tabla", "T1", "Atado", 0, 1, 0, 1, 0, 0, 1, "7790001", "4.1.1", 10.5, "S",
                   "TIR" })
        && s.Ejecutar(
            articulo, { "A2", "Clavo", nulo, nulo, 1, 0, 1, 0, 1, 1, 0, nulo, nulo, 0, nulo, "UN" })
        && s.Ejecutar(articulo,
            { "A3", "Otro", "   2", nulo, 0, 0, 0, 0, 0, 0, 0, nulo, nulo, 21, "N", "UN" })
        && s.Ejecutar(QStringLiteral("INSERT INTO V_TA_TIPOARTICULO (Tipo, Descripcion) VALUES "
                                     "('T1', 'Maderas'), ('   2', 'Otra unidad')"))
        && s.Ejecutar(precio, { "   1", "V", "A1", 1 })
        && s.Ejecutar(precio, { "   1", "V", "A2", 0 })
        && s.Ejecutar(precio, { "   2", "C", "A2", 1 })
        && s.Ejecutar(equivalencia, { "A1", "TIR", "M3", 0.5 })
        && s.Ejecutar(equivalencia, { "A2", "UN", "M3", 0.25 })
        && s.Ejecutar(equivalencia, { "A2", "UN", "BL", 0.1 });
}

// Works on its own copy of the base, so shared maps such as conIva stay intact from row to row. An
// existing key is replaced, and a new one becomes one more column of the INSERT.
QVariantMap con(QVariantMap base, const QVariantMap &cambios)
{
    for (auto it = cambios.begin(); it != cambios.end(); ++it)
        base.insert(it.key(), it.value());
    return base;
}

// A delivery-note line of 5 A1 in strips, 10 each.
QVariantMap lineaBase()
{
    // IDLISTA is a list where A1 has no price, so the plain line is not taken as VAT-included.
    // IDUNIDAD equals IDUNIDADBASE, which makes the expected coefficient 1 even though CANTIDADUD
    // is 5. The padded codes "   2" and "   7" are expected in the grid as "2" and "7".
    return { { "TC", "RM" }, { "IDCOMPROBANTE", Numero }, { "IDCOMPLEMENTO", 0 },
        { "SECUENCIA", 3 }, { "IDARTICULO", "A1" }, { "DESCRIPCION", "Tabla de pino" },
        { "CANTIDAD", 5 }, { "IDUNIDAD", "TIR" }, { "IDUNIDADBASE", "TIR" }, { "CANTIDADUD", 5 },
        { "IMPORTE", 10 }, { "IMPORTE_S_IVA", 10 }, { "TOTAL", 50 }, { "TOTALFINAL", 60.5 },
        { "EXENTO", 0 }, { "PORCDTO", 5 }, { "IDLISTA", "   2" }, { "IDDEPOSITO", "   7" },
        { "EQUIV_UDBASE", 1 } };
}

QVariantMap cabeceraBase()
{
    // COTIZACION 4 has no effect unless the case asks for "convertir". Then a price of 10 is
    // expected as 40.
    return { { "TC", "RM" }, { "IDCOMPROBANTE", Numero }, { "IDCOMPLEMENTO", 0 },
        { "COTIZACION", 4 }, { "CONDICIONIVA", "3" }, { "ENCOMODATO", 0 } };
}

// The grid's cells, sizes and colours as one text, to tell whether a grid
// came back as it was.
QString volcado(const ModeloGrilla &g)
{
    // The size opens the text, so a row added or removed shows even when its cells are empty. An
    // untouched grid of two rows gives just "2x100", which the business unit test relies on.
    QStringList r { QStringLiteral("%1x%2").arg(g.Rows()).arg(g.Cols()) };
    for (int f = 0; f < g.Rows(); ++f) {
        for (int c = 0; c < g.Cols(); ++c) {
            // A cell with no text still counts when it has a colour, so paint left behind by a
            // failed load is noticed too.
            if (!g.TextMatrix(f, c).isEmpty() || g.CellForeColor(f, c) >= 0)
                r << QStringLiteral("%1:%2=%3/%4")
                         .arg(f)
                         .arg(c)
                         .arg(g.TextMatrix(f, c))
                         .arg(g.CellForeColor(f, c));
        }
    }
    return r.join(QLatin1Char(' '));
}

// Row 1 of a timber grid: " a1 " in strips, 2 x 6, at 2.5 a unit; quantity
// 2, length 1, price 10, total 20, equivalent 4.
QMap<int, QString> filaPrevia()
{
    // The code is in lower case with blanks around it, so a merge with "A1" also shows that case
    // and blanks do not count. Column 62 holds 7, a value no merge should keep: it must be worked
    // out again from the merged quantity.
    return { { 0, " a1 " }, { 5, "TIR" }, { 3, "2" }, { 4, "6" }, { 13, "2.5" }, { 7, "2" },
        { 8, "1" }, { 14, "10" }, { 15, "20" }, { 10, "4" }, { 17, "10" }, { 18, "20" },
        { 62, "7" }, { 63, "0" }, { 64, "0" } };
}

// A line equal to that row: 3 of A1 of length 2 at 20, total 60, equivalent 6.
QVariantMap lineaIgual()
{
    // Thickness, width, unit and price per unit are those of filaPrevia. Length and price differ
    // (2 against 1, 20 against 10), so a weighted average can be told from either of the two
    // values.
    return { { "ESPESOR", 2 }, { "ANCHO", 6 }, { "EQUIV_UDBASE", 2 }, { "IMPORTE_UD", 2.5 },
        { "CANTIDAD", 3 }, { "IMPORTE", 20 }, { "IMPORTE_S_IVA", 20 }, { "TOTAL", 60 },
        { "CANTIDADUD", 6 }, { "CANT_M3", 1.5 } };
}

const char *nombreResultado(FilaArticulo r)
{
    // There is no default branch, so a compiler that warns about unhandled enumerators points here
    // when FilaArticulo gains one. Until it has a case here, it reads as "?" and matches no
    // expected result.
    switch (r) {
    case FilaArticulo::Cargada:
        return "Cargada";
    case FilaArticulo::Descartada:
        return "Descartada";
    case FilaArticulo::Fallida:
        return "Fallida";
    }
    return "?";
}

} // namespace

// Lets addColumn and QFETCH carry a Caso. It has to stand at global scope, outside the unnamed
// namespace, and before the first use of the type in a table.
Q_DECLARE_METATYPE(Caso)

class tst_FilaArticulo : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanupTestCase() { m_base.cierra(); }

    // Each table: the line's case and what the row holds after it, as
    // "column=text" items separated by "; " ("row:column=" for another row;
    // an empty text means an empty cell), "blancas=c,c" (cells painted white),
    // "filas=n", "aplicada=x", "reversion=1" and "resultado=...".
    void atributos_data();
    // A failed QCOMPARE or QVERIFY returns only from the function it is written in. The slot does
    // nothing after the call, so a failure inside compruebaFila ends the row.
    void atributos() { compruebaFila(); }
    void cantidades_data();
    void cantidades() { compruebaFila(); }
    void importes_data();
    void importes() { compruebaFila(); }
    void medidas_data();
    void medidas() { compruebaFila(); }
    void fusion_data();
    void fusion() { compruebaFila(); }
    void fallas_data();
    void fallas() { compruebaFila(); }

    void consultaQueFalla_data();
    void consultaQueFalla();
    void unidadDeNegocioDescartaSinEscribir_data() { prueba::motores_data(); }
    void unidadDeNegocioDescartaSinEscribir();

    void comoLosLectoresGenerales_data();
    void comoLosLectoresGenerales();

private:
    // Adds the columns of a table of cases and, for every engine, the rows
    // that `llena` gives.
    using Agrega = std::function<void(const char *que, const Caso &caso, const QString &esperado)>;
    static void tablaDeCasos(const std::function<void(const Agrega &)> &llena);
    void compruebaFila();
    bool abre(const QString &motor) { return m_base.abre(motor); }
    // Stores the case's header and line, sets the load's settings and lays
    // out the grid; false (with the reason) when the data could not be stored.
    bool prepara(const Caso &caso, ModeloGrilla &g, EstadoCarga &e, QString &error);
    // For tests that need the result and the state but not the cells as they were before. Data
    // that could not be stored also comes back as Fallida, with the reason in error, so only
    // expect Fallida from it when prepara is known to succeed.
    FilaArticulo carga(const Caso &caso, ModeloGrilla &g, EstadoCarga &e, QString &error)
    {
        if (!prepara(caso, g, e, error))
            return FilaArticulo::Fallida;
        ClsCmnCptes cptes;
        return LlenaFilaArticulo(cptes, e, error);
    }

    // Kept for the whole run and closed by cleanupTestCase. The seeded articles, prices and
    // equivalences are shared by all rows, so a test that alters them must put them back. prepara
    // clears only the header and line tables.
    prueba::BaseSembrada m_base { siembra };
};

namespace {

void simboloDecimal(const QString &decimal)
{
    // Plain numbers and currency get the same symbols, and the thousands symbol is the other one
    // of the pair. If both were equal, "1.234" could not be read in a single way.
    ModGlobal::ConfiguracionRegional &r = ModGlobal::Regional();
    r.SimboloDecimal = r.SimboloDecimalMoneda = decimal;
    r.SimboloMiles = r.SimboloMilesMoneda
        = decimal == QLatin1String(".") ? QStringLiteral(",") : QStringLiteral(".");
}

} // namespace

void tst_FilaArticulo::initTestCase()
{
    // Qt Test calls this before any table is built, whereas init runs after the _data slot and
    // before each row.
    simboloDecimal(QStringLiteral("."));
}

void tst_FilaArticulo::init()
{
    // A "coma" case leaves the comma set in the global settings, so the point has to come back
    // before the next row.
    simboloDecimal(QStringLiteral("."));
    // prepara sets the role and RazonSocialPorUnidad only when a case asks for them and does not
    // clear them otherwise. Without these lines a "ventas" row would turn the rows after it into
    // sales cases.
    ModGlobal::Rol = ModGlobal::RolPrograma::Otro;
    ModGlobal::Maderera = false;
    // These codes must agree with the seeded data: "TIR" is the unit of A1, and "M3" and "BL" are
    // the target units of its equivalence rows and those of A2. No row has "KG", so column 64 is
    // expected as 0.
    ModGlobal::MadTiras = QStringLiteral("TIR");
    ModGlobal::AsignacionAutomaticaLote = false;
    ModGlobal::RazonSocialPorUnidad = false;
    ModGlobal::UnidadNegocio = QStringLiteral("   1");
    ModGlobal::CantidadDecimales = QStringLiteral("2");
    ModGlobal::UnidadMedidaM3 = QStringLiteral("M3");
    ModGlobal::UnidadMedidaBL = QStringLiteral("BL");
    ModGlobal::UnidadMedidaKG = QStringLiteral("KG");
}

void tst_FilaArticulo::tablaDeCasos(const std::function<void(const Agrega &)> &llena)
{
    QTest::addColumn<QString>("motor");
    QTest::addColumn<Caso>("caso");
    QTest::addColumn<QString>("esperado");
    // llena runs once per engine and must build its cases from scratch each time. The engine goes
    // into the row name to keep names distinct and show where a failure happened.
    for (const QString &m : prueba::motores()) {
        llena([&m](const char *que, const Caso &caso, const QString &esperado) {
            // Qt Test copies the name and the stream operator copies the Caso. The temporary
            // string may go away, and the caller may go on changing the same Caso for its next
            // row.
            QTest::newRow(qPrintable(m + QStringLiteral(": ") + QLatin1String(que)))
                << m << caso << esperado;
        });
    }
}

bool tst_FilaArticulo::prepara(const Caso &caso, ModeloGrilla &g, EstadoCarga &e, QString &error)
{
    db::ClsBaseDatos &s = ModGlobal::BaseDatos();
    // Leaves exactly one header and one line in the tables. The recordsets below have no WHERE
    // clause, so a record left from an earlier case could be loaded instead of this one.
    const bool datosListos = s.Ejecutar(QStringLiteral("DELETE FROM V_MV_CPTEINSUMOS"))
        && s.Ejecutar(QStringLiteral("DELETE FROM V_MV_CPTE"))
        && prueba::Inserta(s, QStringLiteral("V_MV_CPTE"), con(cabeceraBase(), caso.cabecera))
        && prueba::Inserta(s, QStringLiteral("V_MV_CPTEINSUMOS"), con(lineaBase(), caso.linea));
    if (!datosListos) {
        error = s.Errors().PrimeraDescripcion();
        return false;
    }
    const QStringList &o = caso.opciones;
    // PIVA is the general rate: A2 has rate 0 and is expected to show 21. CONDIVA is written in
    // both branches, so a "letraB" case does not carry over to the next one.
    prueba::PoneClaves({ QStringLiteral("PIVA=21"),
        o.contains(QLatin1String("letraB")) ? QStringLiteral("CONDIVA=1")
                                            : QStringLiteral("CONDIVA=") });
    if (o.contains(QLatin1String("entrada")))
        ModGlobal::Rol = ModGlobal::RolPrograma::EntradaComprobantes;
    if (o.contains(QLatin1String("ventas"))) {
        ModGlobal::Rol = ModGlobal::RolPrograma::Ventas;
        ModGlobal::RazonSocialPorUnidad = true;
    }
    ModGlobal::Maderera = o.contains(QLatin1String("maderera"));
    if (o.contains(QLatin1String("coma")))
        simboloDecimal(QStringLiteral(","));
    ModGlobal::AsignacionAutomaticaLote = o.contains(QLatin1String("loteAuto"));

    g.setCols(100);
    // Row 0 is the heading, then come the earlier rows, then an empty row for the line. With one
    // earlier row the grid has 3 rows and the line goes into row 2.
    g.setRows(int(caso.filasPrevias.size()) + 2);
    for (int f = 0; f < caso.filasPrevias.size(); ++f) {
        const QMap<int, QString> &celdas = caso.filasPrevias.at(f);
        for (auto it = celdas.begin(); it != celdas.end(); ++it)
            g.setTextMatrix(f + 1, it.key(), it.value());
    }
    e.TC = caso.tc;
    // The added blank checks that the load trims the number before using it.
    e.SucNroLetra = Numero + QStringLiteral(" ");
    e.IdComplemento = QStringLiteral("0");
    e.CpteDestino = caso.destino;
    e.ConvertirMoneda = o.contains(QLatin1String("convertir"));
    e.EsTipoCompra = o.contains(QLatin1String("compra"));
    e.DepositoPorLinea = o.contains(QLatin1String("deposito"));
    e.Reversion = o.contains(QLatin1String("reversion"));
    e.Pendiente = caso.pendiente;
    e.Aplicada = caso.aplicada;
    // A value above zero, so that a discarded line can be seen to lower it: 3 becomes 2.
    e.LineasCargadas = 3;
    e.Cabecera = s.AbrirRecordset(QStringLiteral("SELECT * FROM V_MV_CPTE"));
    // With a shorter column list the recordset lacks fields that the load asks for, which is how
    // fallas makes a read fail after the load has started.
    e.Lineas
        = s.AbrirRecordset(QStringLiteral("SELECT %1 FROM V_MV_CPTEINSUMOS").arg(caso.columnas));
    // The state keeps the address of the caller's grid, so the grid must live at least as long as
    // the state is used.
    e.MSFlexGrid2 = &g;
    return true;
}

void tst_FilaArticulo::compruebaFila()
{
    QFETCH(QString, motor);
    QFETCH(Caso, caso);
    QFETCH(QString, esperado);
    REQUIERE_SEMBRADA(abre(motor), m_base);
    ModeloGrilla g;
    EstadoCarga e;
    QString error;
    const int fila = int(caso.filasPrevias.size()) + 1;
    QVERIFY2(prepara(caso, g, e, error), qPrintable(error));
    // Taken after prepara and before the load, so it includes the earlier rows. A failed load must
    // give this same text again.
    const QString antes = volcado(g);
    ClsCmnCptes cptes;
    const FilaArticulo r = LlenaFilaArticulo(cptes, e, error);

    // The result when the expected text names none, so only failing rows need a "resultado" item.
    QString resultado = QStringLiteral("Cargada");
    QStringList blancas;
    bool conBlancas = false;
    for (const QString &item : esperado.split(QStringLiteral("; "), Qt::SkipEmptyParts)) {
        // Values are taken as written: " a1 " keeps its blanks.
        const int igual = item.indexOf(QLatin1Char('='));
        const QString clave = item.left(igual).trimmed();
        const QString valor = item.mid(igual + 1);
        if (clave == QLatin1String("resultado")) {
            resultado = valor;
        } else if (clave == QLatin1String("filas")) {
            QCOMPARE(g.Rows(), valor.toInt());
        } else if (clave == QLatin1String("aplicada")) {
            QCOMPARE(e.Aplicada, valor.toDouble());
        } else if (clave == QLatin1String("reversion")) {
            QCOMPARE(e.Reversion, valor == QLatin1String("1"));
        } else if (clave == QLatin1String("blancas")) {
            blancas = valor.split(QLatin1Char(','), Qt::SkipEmptyParts);
            conBlancas = true;
        } else {
            const int dos = clave.indexOf(QLatin1Char(':'));
            // A key without a colon means the line's own row, as in "7=3". In "1:7=5" the row is 1
            // and the column 7. After a merge the line's row is gone, so those cases name row 1.
            const int f = dos < 0 ? fila : clave.left(dos).toInt();
            const int c = clave.mid(dos + 1).toInt();
            QVERIFY2(g.TextMatrix(f, c) == valor,
                qPrintable(QStringLiteral("celda %1,%2: \"%3\", se esperaba \"%4\" (%5)")
                               .arg(f)
                               .arg(c)
                               .arg(g.TextMatrix(f, c), valor, error)));
        }
    }
    // Checked after the cells, so a load that fails without warning is often reported first as a
    // wrong cell. That is why the cell message carries the error text too.
    QVERIFY2(QLatin1String(nombreResultado(r)) == resultado,
        qPrintable(QStringLiteral("%1: %2").arg(QLatin1String(nombreResultado(r)), error)));
    // Holds in both directions: a failure must give a reason, and a loaded or discarded line must
    // leave the error empty.
    QCOMPARE(error.isEmpty(), r != FilaArticulo::Fallida);
    // A line that fails leaves the grid as it found it.
    if (r == FilaArticulo::Fallida)
        QCOMPARE(volcado(g), antes);
    // Leaving out "blancas" skips the check of colours, while "blancas=" with nothing after it
    // demands that no cell of the row is white.
    if (!conBlancas)
        return;
    QStringList pintadas;
    // Columns are gathered in ascending order, so the expected list has to be written in that
    // order as well.
    for (int c = 0; c < g.Cols(); ++c) {
        if (g.CellForeColor(fila, c) == 0xFFFFFF)
            pintadas << QString::number(c);
    }
    QCOMPARE(pintadas, blancas);
}

void tst_FilaArticulo::atributos_data()
{
    // Column 1 is the line's own description, "Tabla de pino", not the article's "Tabla". The
    // barcode, account, rate, type and presentation come from the article.
    const QString articuloHallado
        = QStringLiteral("0=A1; 1=Tabla de pino; 5=TIR; 67=TIR; 95=3; 9=TIR; 41=TIR; 14=10; 27=; "
                         "16=0; 19=-1; 20=0; 46=-1; 30=*; 61=0; 94=0; 76=-1; 77=7790001; 39=4.1.1; "
                         "33=10.5; 59=Maderas; 60=Atado; 8=1; 11=5; 2=2; 88=0; 6=");
    const QString sinArticulo = QStringLiteral(
        "0=ZZ9; 1=Tabla de pino; 19=; 20=; 30=; 33=; 39=; 46=; 59=; 61=; 76=; 77=; 94=; 8=");
    tablaDeCasos([&](const Agrega &fila) {
        // The same Caso serves several rows and keeps what earlier ones put in it until "c = {}"
        // clears it. Moving a row or adding one in between can therefore change the rows that
        // follow.
        Caso c;
        fila("artículo hallado, venta", c, articuloHallado);
        c = {};
        c.opciones = { QStringLiteral("deposito") };
        c.cabecera = { { "ENCOMODATO", 1 } };
        fila("depósito por línea y comodato", c, QStringLiteral("6=7; 88=1"));
        c = {};
        c.opciones = { QStringLiteral("compra"), QStringLiteral("deposito") };
        c.cabecera = { { "ENCOMODATO", 1 } };
        fila("tipo de compra: sin lista, descuento, comodato ni depósito", c,
            QStringLiteral("2=; 11=; 88=; 6=; 8=1"));
        c = {};
        c.linea = { { "IDARTICULO", "ZZ9" } };
        fila("artículo inexistente: solo lo de la línea", c, sinArticulo);
        c.linea.insert(QStringLiteral("PRESENTACION"), QStringLiteral("Caja"));
        fila("artículo inexistente con presentación de la línea", c, QStringLiteral("60=Caja"));
        c = {};
        // The units differ, so column 8 takes CANTIDADUD, 12, instead of 1. A2 is exempt in its
        // own record but the line says 0, and column 16 follows the line.
        c.linea = { { "IDARTICULO", "A2" }, { "IDUNIDAD", "CJ" }, { "IDUNIDADBASE", "UN" },
            { "CANTIDADUD", 12 } };
        fila("tasa 0 toma la general, coeficiente de unidades distintas", c,
            QStringLiteral("33=21; 8=12; 59=; 60=; 16=0; 20=-1; 61=-1; 94=-1; 41=UN; 9=UN"));
        c.linea.insert(QStringLiteral("IDUNIDADBASE"), QVariant());
        fila(
            "sin unidad base: la columna 41 repite la unidad", c, QStringLiteral("41=CJ; 9=; 8=1"));
        c = {};
        // A1 does not use lots, yet automatic lot assignment makes column 20 come out as -1.
        c.linea = { { "CANTIDADUD", QVariant() } };
        c.opciones = { QStringLiteral("loteAuto") };
        fila("coeficiente nulo y lote automático", c, QStringLiteral("8=1; 20=-1"));
        c = {};
        c.linea = { { "EQUIV_UDBASE", QVariant() }, { "IDUNIDAD", "CJ" } };
        c.opciones = { QStringLiteral("compra") };
        fila("compra con Equiv_UDBase nulo", c, QStringLiteral("8=1"));
        c.linea.insert(QStringLiteral("EQUIV_UDBASE"), 6);
        fila("compra con unidades distintas", c, QStringLiteral("8=6"));
        c = {};
        // Column 27 holds the price only for a line known not to be exempt: 10, or 40 at rate 4. A
        // null EXENTO leaves it empty, the same as an exempt line.
        c.opciones = { QStringLiteral("letraB") };
        fila("letra B, línea no exenta", c, QStringLiteral("27=10"));
        c.opciones << QStringLiteral("convertir");
        fila("letra B convertida", c, QStringLiteral("27=40; 14=40"));
        c.linea = { { "EXENTO", QVariant() } };
        fila("letra B, exento nulo", c, QStringLiteral("27="));
        c.linea = { { "EXENTO", 1 } };
        fila("letra B, línea exenta", c, QStringLiteral("27=; 16=-1"));
    });
}

void tst_FilaArticulo::cantidades_data()
{
    tablaDeCasos([&](const Agrega &fila) {
        Caso c;
        // Column 7 is what is left, 5 - 2 = 3, and column 10 keeps the full 5. With 7 applied,
        // column 7 stops at 0 while column 23 keeps the real difference, -2.
        c.aplicada = 2;
        fila("lo que no se aplicó", c, QStringLiteral("7=3; 23=3; 10=5; aplicada=2"));
        c.aplicada = 7;
        fila("más aplicado que la cantidad: 0", c, QStringLiteral("7=0; 23=-2"));
        c = {};
        // A negative quantity passes only on an "RM" with nothing applied. With 1 applied the
        // difference is -3 - 1 = -4, and column 7 is 0.
        c.linea = { { "CANTIDAD", -3 } };
        fila("devolución en un remito", c, QStringLiteral("7=-3; 23=-3"));
        c.aplicada = 1;
        fila("devolución con algo aplicado: 0", c, QStringLiteral("7=0; 23=-4"));
        c.tc = QStringLiteral("NP");
        c.aplicada = 0;
        fila("negativo fuera de un remito: 0", c, QStringLiteral("7=0"));
        c = {};
        // A reversal turns the applied quantity from 2 into -2. Column 23 is then 5 - (-2) = 7,
        // and column 7 is the remaining 3 with its sign changed, -3.
        c.destino = QStringLiteral("NC");
        c.aplicada = 2;
        fila("remito a nota de crédito: reversión", c,
            QStringLiteral("7=-3; 23=7; aplicada=-2; reversion=1"));
        c.destino = QStringLiteral("ncfp");
        fila("remito a ncfp: reversión", c, QStringLiteral("7=-3; 23=7; aplicada=-2; reversion=1"));
        c.destino = QStringLiteral("FC");
        c.opciones = { QStringLiteral("reversion") };
        fila("reversión pedida por el llamador", c, QStringLiteral("7=-3; aplicada=-2"));
        c = {};
        c.opciones = { QStringLiteral("entrada") };
        // Here the pending quantity replaces the line's own: column 10 is 4 and not the stored 5.
        // A negative one gives 0 in column 7 but stays as it is in columns 10 and 23.
        c.pendiente = 4;
        c.aplicada = 1;
        fila("entrada de comprobantes: lo pendiente", c, QStringLiteral("7=4; 10=4; 23=4"));
        c.pendiente = -2;
        fila("entrada de comprobantes, pendiente negativo", c, QStringLiteral("7=0; 10=-2; 23=-2"));
        // A null CANTIDAD is accepted in voucher entry, where the pending quantity is used. Once
        // the option is cleared the same line must fail and leave aplicada at 1.
        c.linea = { { "CANTIDAD", QVariant() } };
        fila("entrada de comprobantes sin cantidad", c, QStringLiteral("7=0; 10=-2"));
        c.opciones.clear();
        fila("sin cantidad fuera de la entrada: falla", c,
            QStringLiteral("resultado=Fallida; 0=; 7=; aplicada=1"));
    });
}

void tst_FilaArticulo::importes_data()
{
    const QVariantMap montos = { { "COSTO", 10 }, { "IMPORTE_S_IVA", 20 }, { "IMPUESTOS", 1 },
        { "ITC", 2 }, { "TOTAL", 40 }, { "IDLISTA", QVariant() } };
    // A line of a VAT-included list: 2 at 100 without VAT, 242 with it.
    const QVariantMap conIva = { { "IDLISTA", "1" }, { "IMPORTE", 100 }, { "IMPORTE_S_IVA", 100 },
        { "TOTAL", 200 }, { "TOTALFINAL", 242 }, { "CANTIDAD", 2 } };
    tablaDeCasos([&](const Agrega &fila) {
        Caso c;
        // At rate 4 each amount is multiplied before the sum. Column 18 adds the total and the two
        // per-unit taxes times the quantity: 160 + 5 x 4 + 5 x 8 = 220. Without conversion it is
        // 40 + 5 + 10 = 55.
        c.linea = montos;
        c.opciones = { QStringLiteral("convertir") };
        fila("cotización 4", c,
            QStringLiteral("38=40; 17=80; 40=4; 93=8; 15=160; 14=40; 26=; 18=220"));
        c.opciones.clear();
        fila("sin convertir", c, QStringLiteral("38=10; 17=20; 40=1; 93=2; 15=40; 14=10; 18=55"));
        // The two nulls end differently: ITC counts as 0, and COSTO leaves its cell empty.
        c.linea.insert(QStringLiteral("ITC"), QVariant());
        c.linea.insert(QStringLiteral("COSTO"), QVariant());
        c.opciones = { QStringLiteral("convertir") };
        fila("importes nulos convertidos", c, QStringLiteral("93=0; 38=; 17=80"));
        c = {};
        c.linea = { { "TOTAL", 100 }, { "CANTIDAD", 2 }, { "IMPUESTOS", 5 }, { "ITC", 1.5 } };
        fila("total visible", c, QStringLiteral("18=113"));
        // ITC is given as text with a decimal comma, so reading and writing both depend on the
        // regional symbol: 50 + 5 x 0.5 + 5 x 0.25 = 53.75, shown as "53,75".
        c.linea = { { "TOTAL", 50 }, { "IMPORTE", 2.5 }, { "IMPUESTOS", 0.5 }, { "ITC", "0,25" } };
        c.opciones = { QStringLiteral("coma") };
        fila("coma decimal", c, QStringLiteral("14=2,5; 40=0,5; 93=0,25; 18=53,75"));
        c.opciones.clear();
        c = {};
        // With a VAT-included list the total is TOTALFINAL, 242, and the price is worked out as
        // 242 / 2 = 121.00. The line says list "1" while the seed stores "   1", so the two forms
        // of the code must match.
        c.linea = conIva;
        fila("lista con IVA", c, QStringLiteral("26=-1; 15=242; 14=121.00"));
        c.opciones = { QStringLiteral("convertir") };
        fila("lista con IVA convertida", c, QStringLiteral("26=-1; 15=968; 14=484.00; 17=400"));
        c.opciones.clear();
        // When TOTALFINAL equals TOTAL there is no VAT to add, and the stored price of 100 stays.
        c.linea.insert(QStringLiteral("TOTALFINAL"), 200);
        fila("lista con IVA sin recargo", c, QStringLiteral("26=-1; 15=200; 14=100"));
        // IMPORTE 121 differs from IMPORTE_S_IVA 100, so the price already includes VAT and must
        // not be raised a second time.
        c.linea = con(conIva, { { "IMPORTE", 121 } });
        fila("lista con IVA, precio con IVA", c, QStringLiteral("26=-1; 15=200; 14=121"));
        c.linea = con(conIva, { { "TOTAL", QVariant() } });
        fila("lista con IVA, total nulo", c, QStringLiteral("26=-1; 15=; 14=100"));
        c.linea = con(conIva, { { "IDARTICULO", "A2" } });
        fila("lista sin IVA", c, QStringLiteral("26=0; 15=200"));
        c.linea = con(conIva, { { "IDLISTA", "2" } });
        fila("lista que no tiene el artículo", c, QStringLiteral("26=0; 15=200"));
        c.opciones = { QStringLiteral("compra") };
        c.linea = conIva;
        fila("compra: sin lista con IVA", c, QStringLiteral("26=; 15=200"));
        c = {};
        // The line's rate wins over the article's when it is above 0: A2 shows 10.5 and not the
        // general 21. A line rate of 0 falls back to the article's, 10.5 for A1.
        c.linea = { { "EXENTO", 1 }, { "ALICIVA", 10.5 }, { "IDARTICULO", "A2" } };
        fila("exento y alícuota de la línea", c, QStringLiteral("16=-1; 33=10.5"));
        c.linea = { { "EXENTO", QVariant() }, { "ALICIVA", 0 } };
        fila("exento nulo, alícuota 0", c, QStringLiteral("16=0; 33=10.5"));
        c.linea = { { "ALICIVA", 27 } };
        fila("alícuota de la línea sobre la del artículo", c, QStringLiteral("33=27"));
        c = {};
        c.opciones = { QStringLiteral("compra"), QStringLiteral("convertir") };
        // A purchase ignores the line's ALICIVA of 27 and keeps the article's 10.5. The list price
        // is converted, 7.5 x 4 = 30, and the supplier's code keeps its leading blank.
        c.linea = { { "PRECIO_LISTA", 7.5 }, { "CODIGOARTPROVEEDOR", " P-1" }, { "ALICIVA", 27 } };
        fila("compra: precio de lista y código del proveedor", c,
            QStringLiteral("79=30; 75= P-1; 33=10.5"));
        c.linea.insert(QStringLiteral("PRECIO_LISTA"), QVariant());
        fila("compra sin precio de lista", c, QStringLiteral("79=; 75= P-1"));
        c = {};
        // The blank at the end of the lots is expected to be trimmed. The later " np " row shows
        // that the voucher type is compared without regard to blanks or case.
        c.linea = { { "NRO_LOTE", "|L1*2|L2*3 " }, { "NRO_SERIE", "|S9" },
            { "CONTROLADOPOR", "ADU" }, { "IDORIGEN", "OR" } };
        fila("lotes y series de un remito", c,
            QStringLiteral("21=|L1*2|L2*3; 22=|S9; 37=ADU; 36=OR; 69=0001000000001"));
        c.tc = QStringLiteral(" np ");
        fila("un pedido no trae lotes ni series", c, QStringLiteral("21=; 22=; 37=; 36="));
    });
}

void tst_FilaArticulo::medidas_data()
{
    const QVariantMap medidas
        = { { "ESPESOR", 2 }, { "ANCHO", 6 }, { "EQUIV_UDBASE", 3.5 }, { "UD_PR", "M2" },
              { "IMPORTE_UD", 2.5 }, { "CANT_M3", 7 }, { "CANT_BL", 9 }, { "CANT_KG", 11 } };
    tablaDeCasos([&](const Agrega &fila) {
        Caso c;
        // Column 8 is EQUIV_UDBASE, 3.5, only while the unit is strips. With "UN" it goes back to
        // the usual coefficient, CANTIDADUD 5, and its cell is painted white.
        c.linea = medidas;
        c.opciones = { QStringLiteral("maderera") };
        fila("pide medidas, en tiras", c,
            QStringLiteral("83=1; 3=2; 4=6; 8=3.5; 12=M2; 13=2.5; blancas="));
        c.linea.insert(QStringLiteral("IDUNIDAD"), QStringLiteral("UN"));
        fila("pide medidas, otra unidad", c, QStringLiteral("83=1; 3=2; 4=6; 8=5; blancas=8"));
        c.linea.insert(QStringLiteral("IDARTICULO"), QStringLiteral("A3"));
        fila("no pide medidas", c, QStringLiteral("83=0; 3=; 4=; blancas=3,4,8"));
        c.linea.insert(QStringLiteral("IDARTICULO"), QStringLiteral("A2"));
        fila("medidas sin valor", c, QStringLiteral("83=0; blancas=3,4,8"));
        c.linea.insert(QStringLiteral("IDARTICULO"), QStringLiteral("ZZ"));
        fila("artículo inexistente", c, QStringLiteral("83=0; blancas=3,4,8"));
        c = {};
        c.linea = medidas;
        c.opciones = { QStringLiteral("maderera"), QStringLiteral("convertir") };
        fila("precio por unidad convertido", c, QStringLiteral("13=10"));
        c.opciones = { QStringLiteral("maderera"), QStringLiteral("compra") };
        fila("compra: nada de medidas", c, QStringLiteral("83=; 3=; 12=; 13=; blancas="));
        c.opciones.clear();
        fila("sin maderera", c, QStringLiteral("83=; 3=; 12=; 13=; blancas="));
        // Quantities in M3 (0.5 per strip), bundles and kilograms.
        fila("equivalentes recalculados", c, QStringLiteral("62=2.5; 63=0; 64=0"));
        // A2 has a bundle equivalence, which would give 5 x 0.1 = 0.5. It also asks for an
        // equivalent quantity, so the stored 9 must stay. Kilograms have no equivalence and become
        // 0 in spite of the stored 11.
        c.linea = con(medidas, { { "IDARTICULO", "A2" }, { "IDUNIDAD", "UN" } });
        fila("pide equivalencia: los bultos guardados quedan", c,
            QStringLiteral("94=-1; 62=1.25; 63=9; 64=0"));
    });
}

void tst_FilaArticulo::fusion_data()
{
    const QMap<int, QString> previa = filaPrevia();
    const QVariantMap linea = lineaIgual();
    tablaDeCasos([&](const Agrega &fila) {
        Caso c;
        c.opciones = { QStringLiteral("maderera") };
        c.filasPrevias = { previa };
        c.linea = linea;
        // The merged quantities and the equivalents go to the kept row.
        fila("igual a la fila 1", c,
            QStringLiteral("filas=2; 1:0= a1 ; 1:7=5; 1:8=1.6; 1:84=1.6; 1:10=10; 1:14=16; "
                           "1:15=80; 1:17=16; 1:18=80; 1:62=2.5"));
        c.filasPrevias = { previa, previa };
        fila("se une a la primera igual", c, QStringLiteral("filas=3; 1:7=5; 2:7=2"));
        // The grid's own numbers are in the same regional form.
        c.filasPrevias = { previa };
        // "2,5" in the grid must equal the stored 2.5, so the comparison has to read cells with
        // the regional symbol and not as plain text.
        c.filasPrevias[0].insert(13, QStringLiteral("2,5"));
        c.opciones << QStringLiteral("coma");
        fila("coma decimal", c, QStringLiteral("filas=2; 1:7=5; 1:8=1,6; 1:84=1,6; 1:14=16"));
        c.opciones = { QStringLiteral("maderera") };
        c.filasPrevias = { previa };
        // 2 and -2 add up to 0, and neither the average length nor the average price could be
        // divided by that. The line keeps its own row, with -2 x 0.5 = -1 in column 62.
        c.linea = con(linea, { { "CANTIDAD", -2 } });
        fila("cantidades que suman 0 quedan aparte", c,
            QStringLiteral("filas=3; 1:7=2; 1:14=10; 7=-2; 14=20; 62=-1"));
        c.linea = con(linea, { { "IMPORTE_UD", 3 } });
        fila("otro precio por unidad", c, QStringLiteral("filas=3; 1:7=2; 7=3"));
        c.linea = con(linea, { { "ANCHO", 8 } });
        fila("otro ancho", c, QStringLiteral("filas=3; 1:7=2; 7=3"));
        c.linea = con(linea, { { "IDUNIDAD", "UN" } });
        fila("otra unidad", c, QStringLiteral("filas=3; 1:7=2"));
        c.filasPrevias = { previa };
        c.filasPrevias[0].insert(0, QStringLiteral("*"));
        c.linea = con(linea, { { "IDARTICULO", "*" } });
        fila("el código * no se une", c, QStringLiteral("filas=3; 1:7=2; 0=*"));
        c.filasPrevias = { previa };
        c.linea = linea;
        c.opciones = { QStringLiteral("maderera"), QStringLiteral("compra") };
        fila("compra: no se une", c, QStringLiteral("filas=3; 1:7=2; 7=3"));
        c.opciones.clear();
        fila("sin maderera: no se une", c, QStringLiteral("filas=3; 1:7=2; 7=3"));
    });
}

void tst_FilaArticulo::fallas_data()
{
    // Whatever fails, the grid and the quantities come back as they were.
    tablaDeCasos([&](const Agrega &fila) {
        Caso c;
        // The destination "NC" would reverse the quantities, so this row also checks that aplicada
        // returns to 2 and Reversion to false after the failure.
        c.columnas = QStringLiteral("TC, IDARTICULO, DESCRIPCION, CANTIDAD, IDUNIDAD, SECUENCIA");
        c.aplicada = 2;
        c.destino = QStringLiteral("NC");
        fila("falta una columna de la línea", c,
            QStringLiteral("resultado=Fallida; 0=; 1=; 7=; aplicada=2; reversion=0"));
        c = {};
        c.opciones = { QStringLiteral("convertir") };
        c.cabecera = { { "COTIZACION", QVariant() } };
        fila("sin cotización para convertir", c, QStringLiteral("resultado=Fallida; 0=; 1="));
        c = {};
        // The price of a VAT-included list is the final total divided by the quantity, which
        // cannot be done with 0.
        c.linea = { { "IDLISTA", "1" }, { "IMPORTE", 100 }, { "IMPORTE_S_IVA", 100 },
            { "TOTAL", 200 }, { "TOTALFINAL", 242 }, { "CANTIDAD", 0 } };
        fila("lista con IVA y cantidad 0", c, QStringLiteral("resultado=Fallida; 0=; 15="));
        c = {};
        c.linea = { { "ESPESOR", 2 }, { "ANCHO", 6 } };
        c.opciones = { QStringLiteral("maderera") };
        // The row matches the line in article, unit, thickness, width and price per unit, 0 in
        // both, so the merge goes ahead until it meets "uno" as a length. Row 1 must keep its
        // values and row 2 must end up empty.
        c.filasPrevias = { { { 0, "A1" }, { 5, "TIR" }, { 3, "2" }, { 4, "6" }, { 13, "0" },
            { 7, "1" }, { 8, "uno" } } };
        fila("una celda que no es número al unir", c,
            QStringLiteral("resultado=Fallida; filas=3; 1:8=uno; 1:7=1; 2:0="));
    });
}

void tst_FilaArticulo::consultaQueFalla_data()
{
    QTest::addColumn<QString>("motor");
    QTest::addColumn<QString>("rompe");
    QTest::addColumn<QString>("arregla");
    QTest::addColumn<Caso>("caso");
    // Renaming a table makes its queries fail without losing the seeded data, and the second
    // statement brings it back under its old name.
    const auto renombra = [](const char *tabla, bool vuelta) {
        const QString t = QLatin1String(tabla);
        return vuelta ? QStringLiteral("ALTER TABLE %1_X RENAME TO %1").arg(t)
                      : QStringLiteral("ALTER TABLE %1 RENAME TO %1_X").arg(t);
    };
    for (const QString &m : prueba::motores()) {
        const auto fila = [&](const char *que, const char *tabla, const Caso &caso) {
            QTest::newRow(qPrintable(m + QStringLiteral(": ") + QLatin1String(que)))
                << m << renombra(tabla, false) << renombra(tabla, true) << caso;
        };
        Caso c;
        fila("búsqueda del artículo", "V_MA_ARTICULOS", c);
        fila("tipo del artículo", "V_TA_TIPOARTICULO", c);
        // A line that merges, so the equivalence query fails when row 1 may already hold the
        // merged quantities. Those must be undone along with the new row.
        c.opciones = { QStringLiteral("maderera") };
        c.filasPrevias = { filaPrevia() };
        c.linea = lineaIgual();
        fila("equivalentes tras unir", "S_TA_EQUIV", c);
        c = {};
        c.linea = { { "IDLISTA", "1" } };
        // This one is a view, so it is dropped and created again. Its definition here has to match
        // the one the seeded database starts with, because later rows use the view made by this
        // statement.
        QTest::newRow(qPrintable(m + QStringLiteral(": lista de precios")))
            << m << QStringLiteral("DROP VIEW VT_MA_PRECIOS_ARTICULOS")
            << QStringLiteral("CREATE VIEW VT_MA_PRECIOS_ARTICULOS AS SELECT IDARTICULO, "
                              "IDLISTA, TIPOLISTA, CONIVA FROM V_MA_PRECIOS")
            << c;
    }
}

// A query that fails leaves the grid, merged rows included, as it was.
void tst_FilaArticulo::consultaQueFalla()
{
    QFETCH(QString, motor);
    QFETCH(QString, rompe);
    QFETCH(QString, arregla);
    QFETCH(Caso, caso);
    REQUIERE_SEMBRADA(abre(motor), m_base);
    db::ClsBaseDatos &s = ModGlobal::BaseDatos();
    ModeloGrilla g;
    EstadoCarga e;
    QString error;
    QVERIFY2(prepara(caso, g, e, error), qPrintable(error));
    const QString antes = volcado(g);
    ClsCmnCptes cptes;
    // Comes after prepara, whose own statements must work, and directly before the load.
    QVERIFY2(s.Ejecutar(rompe), prueba::PrimerError(s).constData());
    const FilaArticulo r = LlenaFilaArticulo(cptes, e, error);
    // Repairs the database before looking at the result. A check that failed first would return
    // from the test and leave the table missing for the rows that follow.
    QVERIFY2(s.Ejecutar(arregla), prueba::PrimerError(s).constData());
    QCOMPARE(nombreResultado(r), "Fallida");
    QVERIFY(!error.isEmpty());
    QCOMPARE(volcado(g), antes);
}

// An article of another business unit leaves the row empty and is not
// counted; "FP" and "NCFP" take it.
void tst_FilaArticulo::unidadDeNegocioDescartaSinEscribir()
{
    QFETCH(QString, motor);
    REQUIERE_SEMBRADA(abre(motor), m_base);
    Caso c;
    // Both settings of "ventas" are needed for the business unit check: the sales role and
    // RazonSocialPorUnidad.
    c.opciones = { QStringLiteral("ventas") };
    // The type of A3 is "   2" while init sets the user's unit to "   1". The last part of the
    // test changes only the user's unit, which then matches.
    c.linea = { { "IDARTICULO", "A3" } };
    const struct
    {
        const char *destino;
        FilaArticulo resultado;
    } casos[] = { { "FC", FilaArticulo::Descartada }, { "nc", FilaArticulo::Descartada },
        { "FP", FilaArticulo::Cargada }, { "ncfp", FilaArticulo::Cargada } };
    // Each turn uses a new grid and a new state, and carga stores the data again, so the count
    // starts from 3 every time. The lower-case types check that case does not matter.
    for (const auto &caso : casos) {
        c.destino = QLatin1String(caso.destino);
        ModeloGrilla g;
        EstadoCarga e;
        QString error;
        QCOMPARE(carga(c, g, e, error), caso.resultado);
        QCOMPARE(e.ModoUnidadNegocio, qint16(2));
        const bool descartada = caso.resultado == FilaArticulo::Descartada;
        QCOMPARE(e.LineasCargadas, descartada ? 2 : 3);
        QCOMPARE(g.TextMatrix(1, 0), descartada ? QString() : QStringLiteral("A3"));
        if (descartada)
            QCOMPARE(volcado(g), QStringLiteral("2x100"));
    }
    // The same article in the business unit of the user is loaded.
    ModGlobal::UnidadNegocio = QStringLiteral("   2");
    c.destino = QStringLiteral("FC");
    ModeloGrilla g;
    EstadoCarga e;
    QString error;
    QCOMPARE(carga(c, g, e, error), FilaArticulo::Cargada);
    QCOMPARE(e.ModoUnidadNegocio, qint16(1));
}

void tst_FilaArticulo::comoLosLectoresGenerales_data()
{
    QTest::addColumn<QString>("texto");
    // Mixes signs, both separators, incomplete exponents, values out of range, inner blanks and
    // digits outside ASCII. Add any text here that the hand-written readers might take differently
    // from the patterns.
    const char *textos[] = { "", "0", "-0", "-1", "5", "+5", "-999", "00012", "1.5", "1,5",
        "1.234,56", "1,234.56", "1.2.3", "1,2,3", "1.234.567,8", ".5", ",5", "5.", "5,", "..5",
        ".,5", "1e5", "1E-3", "1.5e+2", "1,5e2", "1.e5", "1e", "1e+", "e5", "5e5e5", "-", "+",
        "+-5", "--5", "5-", "5+3", " 7 ", "  -2,5  ", "$ 1.234,50", "1 234", "12abc", "abc",
        "1e999", "-1e999", "99999999999999999999", "3.14159265358979323846",
        "0.1000000000000000055511151231257827", "1\n", "5\n $", "\t4,5", "\u0663",
        "1\u0663", "\u00a05", "A1", " 42 ", "1234567", "F-2", "0\u00e9" };
    for (const char *t : textos) {
        // Line breaks and tabs are written as escapes in the row name only, which keeps the log
        // readable. The text under test stays unchanged.
        const QByteArray nombre = QByteArray(t).replace('\n', "\\n").replace('\t', "\\t");
        QTest::newRow(nombre.constData()) << QString::fromUtf8(t);
    }
}

// Plain numbers and codes are read by hand: every text reads as the general
// readers' patterns read it, numbers to the last bit, and LeeNumero takes the
// texts that its pattern takes.
void tst_FilaArticulo::comoLosLectoresGenerales()
{
    QFETCH(QString, texto);
    // Compares the bytes, because == would take 0 and -0 as equal and the sign of "-0" has to
    // survive.
    const auto igual = [](double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; };
    // Reads the longest number at the start and ignores the rest: "12abc" gives 12, "1e" gives 1,
    // "1,5" gives 1, and "abc" gives 0.
    const auto valPorPatron = [](const QString &x) {
        static const QRegularExpression re(
            QStringLiteral("^\\s*([+-]?(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?)"));
        const auto m = re.match(x);
        return m.hasMatch() ? m.captured(1).toDouble() : 0.0;
    };
    QVERIFY(igual(ClsUtilidades::Val(texto), valPorPatron(texto)));
    {
        // The amount reader's symbols, then the pattern.
        QString m = texto.trimmed();
        m.remove(QLatin1Char('$')).remove(QLatin1Char(' '));
        const qsizetype punto = m.lastIndexOf(QLatin1Char('.'));
        const qsizetype coma = m.lastIndexOf(QLatin1Char(','));
        // With both symbols present, the last one is the decimal: "1.234,56" and "1,234.56" both
        // give 1234.56. A comma alone is a decimal too, so "1,2,3" becomes "1.2.3" and reads as
        // 1.2.
        if (punto >= 0 && coma >= 0) {
            if (coma > punto)
                m.remove(QLatin1Char('.')).replace(QLatin1Char(','), QLatin1Char('.'));
            else
                m.remove(QLatin1Char(','));
        } else if (coma >= 0) {
            m.replace(QLatin1Char(','), QLatin1Char('.'));
        }
        QVERIFY(igual(ClsUtilidades::ConvierteAMoneda(texto), valPorPatron(m)));
    }
    static const QRegularExpression codigo(QStringLiteral("^\\d+$"));
    // Only codes made of digits are padded: " 42 " becomes "    42". "A1" is just trimmed, and
    // "1234567" stays whole because rightJustified does not cut unless told to.
    const QString c = texto.trimmed();
    QCOMPARE(ClsUtilidades::FormatoCodigo(texto, 6),
        codigo.match(c).hasMatch() ? c.rightJustified(6, QLatin1Char(' ')) : c);

    QString t = texto.trimmed();
    t.remove(QLatin1Char('$')).remove(QLatin1Char(' '));
    // Separators may appear in any number and place as long as there is a digit, so "1.2.3" and
    // ".,5" pass while "5-" and "1e" do not. The "$" also matches before a final line break, so
    // "5\n $", which becomes "5\n" once the symbol and blank are removed, is accepted.
    static const QRegularExpression forma(
        QStringLiteral("^[+-]?[0-9.,]*[0-9][0-9.,]*([eE][+-]?[0-9]+)?$"));
    const bool esNumero = t.isEmpty() || forma.match(t).hasMatch();
    // A value that no text in the table gives. If LeeNumero accepts a text without writing its
    // result, the comparison below fails.
    double n = -7;
    QCOMPARE(LeeNumero(texto, n), esNumero);
    // An empty text, or one with only blanks and "$", counts as a number and reads as 0. For
    // rejected texts nothing is asked of n.
    if (esNumero)
        QVERIFY(igual(n, t.isEmpty() ? 0.0 : ClsUtilidades::ConvierteAMoneda(t)));
}

// The class with Q_OBJECT is defined in this .cpp, so the moc output has to be included here,
// after the class. Without it the program does not link.
QTEST_MAIN(tst_FilaArticulo)
#include "tst_filaarticulo.moc"
