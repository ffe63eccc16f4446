/*
 * Checks the voucher lookup from the typed selector to the value handed back on accept. A selector
 * becomes a type code and a pending flag, these and the search texts become a statement with bound
 * values, each record becomes six cells with an icon, and the accept step picks the number out of
 * those cells. The statement tests run that whole path on each database engine over one fixed set
 * of vouchers; the others feed single steps with records built in memory. The cell texts depend on
 * process-wide regional settings, which are reset around every test.
 */
#include "vouchers/numbering/ConsultaComprobantes.h"

#include "platform/database/ClsBaseDatos.h"
#include "session/FormatoRegional.h"
#include "session/ModGlobal.h"
#include "session/ParametrosGenerales.h"
#include "session/SesionGlobal.h"
#include "support/BaseDePrueba.h"
#include "vouchers/numbering/FixtureComprobantes.h"
#include "vouchers/numbering/FixtureNumeracion.h"

#include <QtTest>

using namespace tarvisol;
using namespace tarvisol::comprobantes;
using db::ClsBaseDatos;
using db::Recordset;

namespace {

// Stores the vouchers that the expected lists of casosSentencia count on. Within a type they
// differ by one flag or by their name, so that a wrong condition adds or drops a recognisable
// number. A change here has to be followed through those lists. Stops at the first row that cannot
// be stored and returns false.
bool preparaComprobantes(ClsBaseDatos &s)
{
    using prueba::Cpte;
    // The literals are ASCII except the name, which has accents and is therefore read as UTF-8.
    const auto c = [](const char *tc, const char *id, const char *nombre) {
        Cpte r;
        r.tc = QLatin1String(tc);
        r.id = QLatin1String(id);
        r.nombre = QString::fromUtf8(nombre);
        return r;
    };
    // The apostrophe would end a quoted SQL text, so this name shows whether the search text is
    // bound. Orders 2 and 4 share \"Taller 50\" and differ in what follows, for the searches with
    // % and _.
    Cpte ot1 = c("OT", "000100000001X", "Ferretería O'Brien");
    Cpte ot2 = c("OT", "000100000002X", "Taller 50 Sur");
    ot2.finalizada = 1;
    // The cancelled order is in none of the expected lists: the view made below leaves it out.
    Cpte ot3 = c("OT", "000100000003X", "Anulada");
    ot3.anulada = 1;
    Cpte ot4 = c("OT", "000100000004X", "Taller 50% Norte");
    ot4.aprobado = 1;
    Cpte rm11 = c("RM", "000100000011X", "Remito bloqueado");
    rm11.bloqueada = 1;
    Cpte rm12 = c("RM", "000100000012X", "Remito finalizado");
    rm12.finalizada = 1;
    Cpte np20 = c("NP", "000100000020X", "Pedido preparado");
    np20.fechaPreparacion = QDateTime(QDate(2024, 5, 11), QTime(9, 30));
    Cpte np21 = c("NP", "000100000021X", "Pedido cerrado");
    np21.finalizada = 1;
    Cpte pr30 = c("PR", "000100000030X", "Presupuesto aprobado");
    pr30.aprobado = 1;
    Cpte fp41 = c("FP", "000100000041X", "FP cerrada");
    fp41.finalizada = 1;
    // Same type and number as the plain FC voucher, told apart by its complement 1; the FC case
    // expects both rows.
    Cpte fc50b = c("FC", "000100000050X", "Factura complemento");
    fc50b.complemento = 1;
    const QList<Cpte> cptes
        = { ot1, ot2, ot3, ot4, c("RM", "000100000010X", "Remito"), rm11, rm12, np20, np21, pr30,
              c("PR", "000100000031X", "Presupuesto"), c("FP", "000100000040X", "FP abierta"), fp41,
              c("FC", "000100000050X", "Factura"), fc50b, c("ZZ", "000100000060X", "Otro tipo") };
    for (const Cpte &x : cptes) {
        if (!prueba::InsertaCpte(s, x))
            return false;
    }
    // The view goes with the vouchers, as the order cases need it. In the purchases below, 81 is
    // finished, 91 is not approved and 92 has the guarantee flag. Entry 100 has two lines, to
    // prove that an entry is listed once.
    return prueba::CreaVistaOtPendientes(s)
        && prueba::InsertaCompra(s, "FCC", "000100000070X", 0, 0, 0, 0, "Factura compra")
        && prueba::InsertaCompra(s, "RMC", "000100000080X", 0, 0, 0, 0)
        && prueba::InsertaCompra(s, "RMC", "000100000081X", 0, 1, 0, 0)
        && prueba::InsertaCompra(s, "OC", "000100000090X", 1, 0, 0, 0)
        && prueba::InsertaCompra(s, "OC", "000100000091X", 0, 0, 0, 0)
        && prueba::InsertaCompra(s, "OC", "000100000092X", 1, 0, 0, 1)
        && s.Ejecutar(QStringLiteral("INSERT INTO MV_ASIENTOS (TC, SUCURSAL, NUMERO, LETRA, "
                                     "SECUENCIA, CUENTA, Detalle, Importe) VALUES "
                                     "('NCPE', '0001', '00000100', 'X', 1, 'P1', 'Det', 10), "
                                     "('NCPE', '0001', '00000100', 'X', 2, 'P1', 'Det', 10), "
                                     "('NCPE', '0001', '00000101', 'X', 1, 'P1', 'Det', 20)"))
        && s.Ejecutar(QStringLiteral("INSERT INTO V_MV_CPTETERCEROS (TC, IDCOMPROBANTE, FECHA) "
                                     "VALUES ('OT', '000100000001X', '2024-05-10 00:00:00'), "
                                     "('OT', '000100000004X', '2024-05-12 00:00:00')"));
}

// One run of the lookup: the selector and the search settings as the window would pass them, and
// the keys expected. The texts are kept as UTF-8 and converted when the test runs.
struct CasoSentencia
{
    const char *nombre;
    const char *tc;
    const char *filtro;
    const char *textoNombre;
    const char *textoNumero;
    bool usaRemitoContado;
    bool entregaParcial;
    // The order counts, since the whole list is compared at once. An empty list means that the
    // statement must run and find nothing.
    QStringList esperados; // the key of each row (the accept step's number), in order
};

// Builds full numbers of branch 0001 and letter X from short ones: 4 becomes 000100000004X, the
// number padded with zeros to eight digits.
QStringList ids(std::initializer_list<int> numeros)
{
    QStringList r;
    for (int n : numeros)
        r << QStringLiteral("0001%1X").arg(n, 8, 10, QLatin1Char('0'));
    return r;
}

// The table of statement cases, built once and shared. sentencias_data passes just an index into
// it, and sentencias looks the case up again by that index, so both have to see the same list in
// the same order.
const QList<CasoSentencia> &casosSentencia()
{
    // Some expectations rest on contrasts. If % were a wildcard, \"50%\" would find orders 2 and 4
    // instead of 4 alone, and \"50_\" would find both instead of none. With both boxes filled,
    // \"Taller\" fits 2 and 4 while the number fits 1, and the answer is 1: the number replaces
    // the name and is not combined with it. Blocked RM 11 is left out of the plain RM list but
    // comes back once a condition is given.
    static const QList<CasoSentencia> casos = {
        { "OT abiertas del editor de tareas", "OT", " (FINALIZADA = 0)", "", "", false, false,
            ids({ 4, 1 }) },
        { "OT sin condición", "OT", "", "", "", false, false, ids({ 4, 2, 1 }) },
        { "OT pendientes sin condición", "OT/PENDIENTES", "", "", "", false, false,
            ids({ 4, 2, 1 }) },
        { "OT por número", "OT", " (FINALIZADA = 0)", "", "0000004", false, false, ids({ 4 }) },
        { "OT por nombre con apóstrofo", "OT", "", "o'brien", "", false, false, ids({ 1 }) },
        { "OT por nombre con %: literal", "OT", "", "50%", "", false, false, ids({ 4 }) },
        { "OT por nombre con _: literal", "OT", "", "50_", "", false, false, {} },
        { "con ambas cajas manda el número", "OT", "", "Taller", "00000001", false, false,
            ids({ 1 }) },
        { "las cajas con su texto inicial no buscan", "OT", "", "BUSCAR POR NOMBRE...",
            "buscar por numero...", false, false, ids({ 4, 2, 1 }) },
        { "RM pendientes", "RM/PENDIENTES", "", "", "", false, false, ids({ 10 }) },
        { "RM pendientes de contado", "RM/PENDIENTES", "", "", "", true, false, ids({ 11, 10 }) },
        { "RM pendientes de contado con entrega parcial", "RM/PENDIENTES", "", "", "", true, true,
            ids({ 10 }) },
        { "RM pendientes de contado con condición", "RM/PENDIENTES", "CUENTA = 'C1'", "", "", true,
            false, ids({ 11, 10 }) },
        { "RM pendientes con condición", "RM/PENDIENTES", "CUENTA = 'C1'", "", "", false, false,
            ids({ 10 }) },
        { "RM sin pendientes", "RM", "", "", "", false, false, ids({ 12, 10 }) },
        { "RM con condición", "RM", "FINALIZADA = 0", "", "", false, false, ids({ 11, 10 }) },
        { "NP pendientes", "NP/PENDIENTES", "", "", "", false, false, ids({ 20 }) },
        { "NP pendientes con condición", "NP/PENDIENTES", "CUENTA = 'C1'", "", "", false, false,
            ids({ 20 }) },
        { "NP sin pendientes", "NP", "", "", "", false, false, ids({ 21, 20 }) },
        { "PR pendientes", "PR/PENDIENTES", "", "", "", false, false, ids({ 30 }) },
        { "PR pendientes con condición", "PR/PENDIENTES", "CUENTA = 'C1'", "", "", false, false,
            ids({ 30 }) },
        { "FP sin WHERE en la condición", "FP", "WHERE CUENTA = 'C1'", "", "", false, false,
            ids({ 40 }) },
        { "FP/PENDIENTES es FP", "FP/PENDIENTES", "", "FP", "", false, false, ids({ 40 }) },
        { "FC con sus complementos", "FC/ANTICIPOS", "", "", "", false, false, ids({ 50, 50 }) },
        { "un tipo sin rama propia", "ZZ", "", "", "", false, false, ids({ 60 }) },
        { "un tipo sin rama propia con condición", "ZZ", "CUENTA = 'C2'", "", "", false, false,
            {} },
        { "factura de compra", "FCC", "", "compra", "", false, false, ids({ 70 }) },
        { "remitos de compra", "RMC", "", "", "", false, false, ids({ 81, 80 }) },
        { "remitos de compra pendientes sin condición", "RM/PENDIENTES_COMPRAS", "", "", "", false,
            false, ids({ 80 }) },
        { "órdenes de compra aprobadas y abiertas", "OC", "", "", "", false, false,
            ids({ 92, 90 }) },
        { "órdenes de compra con WHERE en la condición", "OC", "where CUENTA = 'P1'", "", "0090",
            false, false, ids({ 90 }) },
        { "desde los asientos: la primera línea", "NCPE", "", "nada", "", false, false,
            { QStringLiteral("000100000100X"), QStringLiteral("000100000101X") } },
        { "desde los asientos con condición", "NDPR", "", "", "", false, false, {} },
        { "terceros: el número propio de la fila", "T3", "", "nada", "", false, false,
            { QStringLiteral("1"), QStringLiteral("2") } },
    };
    return casos;
}

// A recordset of one row in memory, so that the row tests need no database. Values pair with the
// field names by position.
Recordset fila(const QStringList &campos, const QVariantList &valores)
{
    return Recordset(campos, { valores });
}

} // namespace

class tst_ConsultaComprobantes : public QObject
{
    Q_OBJECT

private slots:
    // Starts each test and each data row from the same process state. The short date is set here
    // because the date cells are written with it.
    void init()
    {
        ModGlobal::ReiniciaProceso();
        ModGlobal::Regional().FechaCorta = QStringLiteral("dd/MM/yyyy");
    }
    // The settings live in the process, not in the test object, so what textosDeCeldas changes
    // would otherwise reach the tests after it. CantidadDecimales goes back to a single blank.
    void cleanup()
    {
        ModGlobal::ReiniciaProceso();
        ModGlobal::FormatoFechaSistema.clear();
        ModGlobal::ReiniciaRegional();
        ModGlobal::CantidadDecimales = QStringLiteral(" ");
    }

    void selectores_data();
    void selectores();
    void columnas();
    void sentencias_data();
    void sentencias();
    void iconos_data();
    void iconos();
    void celdas();
    void textosDeCeldas_data();
    void textosDeCeldas();
    void eleccion_data();
    void eleccion();
    // The rows come from the shared fixture, one per engine; paginas reads the engine's name from
    // its motor column.
    void paginas_data() { prueba::motores_data(); }
    void paginas();
};

void tst_ConsultaComprobantes::selectores_data()
{
    QTest::addColumn<QString>("selector");
    QTest::addColumn<QString>("tc");
    QTest::addColumn<bool>("pendientes");
    // Written in lower case to show that the selector's case does not matter.
    QTest::newRow("RM pendientes") << "rm/pendientes"
                                   << "RM" << true;
    QTest::newRow("NP pendientes") << "NP/PENDIENTES"
                                   << "NP" << true;
    QTest::newRow("OT pendientes") << "OT/PENDIENTES"
                                   << "OT" << true;
    // The suffix changes the type as well as the mode: RM turns into RMC.
    QTest::newRow("remitos de compra") << "RM/PENDIENTES_COMPRAS"
                                       << "RMC" << true;
    QTest::newRow("PR pendientes") << "PR/PENDIENTES"
                                   << "PR" << true;
    QTest::newRow("anticipos") << "FC/ANTICIPOS"
                               << "FC" << false;
    // FP has no pending mode of its own, so the suffix is dropped and the flag stays false. The
    // same selector appears in casosSentencia, where it must list like plain FP.
    QTest::newRow("FP pendientes") << "FP/PENDIENTES"
                                   << "FP" << false;
    QTest::newRow("código simple") << "OT"
                                   << "OT" << false;
}

// Selectors become their plain code, some with pending mode.
void tst_ConsultaComprobantes::selectores()
{
    QFETCH(QString, selector);
    QFETCH(QString, tc);
    QFETCH(bool, pendientes);
    const TipoConsulta t = ResuelveSelector(selector);
    QCOMPARE(t.tc, tc);
    QCOMPARE(t.pendientes, pendientes);
}

// Each family of types has its own six columns.
void tst_ConsultaComprobantes::columnas()
{
    // Joins each column's title and its number with a slash, so a single comparison covers titles,
    // numbers and order. The type is given once in lower case, which must give the columns of OT.
    const auto titulos = [](const QString &tc) {
        QStringList r;
        for (const ColumnaConsulta &c : ColumnasConsulta(tc))
            r << c.titulo + QLatin1Char('/') + QString::number(c.equis);
        return r.join(QLatin1Char(' '));
    };
    QCOMPARE(titulos(QStringLiteral("ot")),
        QStringLiteral("FECHA/20 COMPROBANTE/15 ID/5 NOMBRE/21 Referencia/15 IMPORTE/10"));
    QCOMPARE(titulos(QStringLiteral("NDPR")),
        QStringLiteral("FECHA/13 COMPROBANTE/15 PROVEEDOR/15 NOMBRE/21 CONCEPTO/21 IMPORTE/10"));
    QCOMPARE(titulos(QStringLiteral("PR")),
        QStringLiteral("FECHA/13 COMPROBANTE/15 NOMBRE/21 ID/5 Referencia/21 IMPORTE/10"));
    // In this family the first column is the row's own number, which is the one EligeFila returns
    // for T3.
    QCOMPARE(titulos(QStringLiteral("T3")),
        QStringLiteral("Nº Int./7 FECHA/13 COMPROBANTE/15 ID/4 FH Envio/10 FH Recep/10"));
    QCOMPARE(titulos(QStringLiteral("OC")),
        QStringLiteral("FECHA/13 PROVEEDOR/13 COMPROBANTE/17 IMPORTE/9 COMENTARIOS/15 "
                       "Inf. Recepción/15"));
    // A type without columns of its own gets the general set.
    QCOMPARE(titulos(QStringLiteral("ZZ")),
        QStringLiteral("FECHA/13 COMPROBANTE/15 CUENTA/15 NOMBRE/21 CONCEPTO/21 IMPORTE/10"));
}

void tst_ConsultaComprobantes::sentencias_data()
{
    QTest::addColumn<QString>("motor");
    QTest::addColumn<int>("caso");
    // Crosses every engine with every case. The engine's name leads the row name, which keeps the
    // names distinct and shows where a failure happened.
    for (const QString &m : prueba::motores()) {
        for (int i = 0; i < casosSentencia().size(); ++i)
            QTest::newRow(qPrintable(
                m + QStringLiteral(": ") + QString::fromUtf8(casosSentencia().at(i).nombre)))
                << m << i;
    }
}

// Every statement branch runs on both engines and lists what it should, in
// its order; the typed texts only ever travel bound.
void tst_ConsultaComprobantes::sentencias()
{
    QFETCH(QString, motor);
    QFETCH(int, caso);
    const CasoSentencia &c = casosSentencia().at(caso);
    prueba::BaseDePrueba b(motor);
    REQUIERE_SESION_GLOBAL(b);
    // Declared after b on purpose, so that it is destroyed before it and the main session is
    // closed by the time the database goes.
    const prueba::CierraSesionGlobal cierra;
    ClsBaseDatos &g = ModGlobal::BaseDatos();
    QVERIFY2(preparaComprobantes(g), prueba::PrimerError(g).constData());

    // The pending flag is taken from the resolved selector and not from the case, so this test
    // also covers how the two steps fit together.
    const TipoConsulta t = ResuelveSelector(QString::fromUtf8(c.tc));
    PedidoConsulta p;
    p.tc = t.tc;
    p.pendientes = t.pendientes;
    p.filtro = QString::fromUtf8(c.filtro);
    p.nombre = QString::fromUtf8(c.textoNombre);
    p.numero = QString::fromUtf8(c.textoNumero);
    p.usaRemitoContado = c.usaRemitoContado;
    p.entregaParcialRemito = c.entregaParcial;
    const SentenciaConsulta s = ArmaConsulta(p);
    // Looks at p after ArmaConsulta has run: the word WHERE has to be gone from the request
    // itself, not just from the statement. For \"WHERE CUENTA = 'C1'\" the condition must remain
    // without its first word, because the statement adds its own.
    QVERIFY2(!p.filtro.contains(QLatin1String("where"), Qt::CaseInsensitive), qPrintable(p.filtro));
    Recordset rs = g.AbrirRecordset(s.sql, s.valores);
    // A statement the engine refuses leaves the recordset closed; the message then carries the SQL
    // and the engine's error.
    QVERIFY2(rs.Abierto(),
        qPrintable(s.sql + QStringLiteral(": ") + QString::fromUtf8(prueba::PrimerError(g))));
    QStringList obtenidos;
    for (; !rs.Eof(); rs.MoveNext()) {
        const FilaConsulta f = ArmaFila(t.tc, t.pendientes, rs, {});
        QCOMPARE(f.celdas.size(), 6);
        // The key is taken through the accept step with no marked rows, so a row whose number sits
        // in the wrong cell fails here even when the statement is right.
        obtenidos << EligeFila(t.tc, f.celdas, {}).NroComprobante;
    }
    QCOMPARE(obtenidos, c.esperados);
}

void tst_ConsultaComprobantes::iconos_data()
{
    QTest::addColumn<QString>("tc");
    QTest::addColumn<bool>("pendientes");
    QTest::addColumn<QStringList>("campos");
    QTest::addColumn<QVariantList>("valores");
    QTest::addColumn<QString>("imagen");
    // The fields an icon can depend on. The values in each row below follow this order.
    const QStringList cpte = { "TC", "ANULADA", "APROBADO", "FechaPreparacion" };
    QTest::newRow("OT") << "OT" << false << cpte << QVariantList { "OT", 0, 0, QVariant() } << "OT";
    QTest::newRow("OT aprobada") << "OT" << false << cpte << QVariantList { "OT", 0, 1, QVariant() }
                                 << "Aprobado";
    // Cancelled wins over approved when both flags are set.
    QTest::newRow("OT anulada y aprobada")
        << "OT" << false << cpte << QVariantList { "OT", 1, 1, QVariant() } << "Anulado";
    QTest::newRow("nulos son falsos")
        << "FC" << false << cpte << QVariantList { "FC", QVariant(), QVariant(), QVariant() }
        << "FC";
    // RM has no icon of its own and falls back to the general one.
    QTest::newRow("RM sin imagen propia")
        << "RM" << false << cpte << QVariantList { "RM", 0, 0, QVariant() } << "Generico";
    // ANULADA is 1 here as well: in pending mode the preparation date prevails over the cancelled
    // flag. The next row has the same date outside that mode, where it changes nothing.
    QTest::newRow("NP pendiente preparado")
        << "NP" << true << cpte << QVariantList { "NP", 1, 0, "2024-05-11 09:30:00" } << "Aprobado";
    QTest::newRow("NP preparado fuera de pendientes")
        << "NP" << false << cpte << QVariantList { "NP", 0, 0, "2024-05-11 09:30:00" }
        << "Generico";
    QTest::newRow("PR anulado") << "PR" << false << cpte << QVariantList { "PR", 1, 1, QVariant() }
                                << "Anulado";
    // PR heeds the cancelled flag, as the row before shows, but not the approved one.
    QTest::newRow("PR aprobado no cambia")
        << "PR" << false << cpte << QVariantList { "PR", 0, 1, QVariant() } << "PR";
    QTest::newRow("compra anulada")
        << "FCC" << false << cpte << QVariantList { "FCC", 1, 0, QVariant() } << "Anulado";
    // Orders come with other fields: no type and no approval, but a guarantee flag that selects
    // OCG. Cancelled still comes first.
    const QStringList oc = { "ANULADA", "Garantia" };
    QTest::newRow("OC") << "OC" << false << oc << QVariantList { 0, 0 } << "OC";
    QTest::newRow("OC con garantía") << "OC" << false << oc << QVariantList { 0, 1 } << "OCG";
    QTest::newRow("OC anulada con garantía")
        << "OC" << false << oc << QVariantList { 1, 1 } << "Anulado";
    // Both flags are set to prove that this type ignores them. The NCPE row below does the same
    // for entries, which keep the general icon.
    QTest::newRow("terceros") << "T3" << false << cpte << QVariantList { "T3", 1, 1, QVariant() }
                              << "T3";
    QTest::newRow("desde asientos")
        << "NCPE" << false << cpte << QVariantList { "NCPE", 1, 1, QVariant() } << "Generico";
}

// The icon of a row: the type's own, then cancelled, approved and the
// prepared work requests.
void tst_ConsultaComprobantes::iconos()
{
    QFETCH(QString, tc);
    QFETCH(bool, pendientes);
    QFETCH(QStringList, campos);
    QFETCH(QVariantList, valores);
    QFETCH(QString, imagen);
    // The last argument, the supplier lookup, is left empty: the icon must not need it.
    QCOMPARE(ArmaFila(tc, pendientes, fila(campos, valores), {}).imagen, imagen);
}

// The cells of the families: dates and amounts in their own text forms, the
// supplier's name looked up.
void tst_ConsultaComprobantes::celdas()
{
    // Two different days, so that the cell shows which field it came from: the recording time, 12
    // May, is preferred to the voucher's date, 10 May.
    const Recordset ot = fila(
        { "FECHA", "FechaHora_Grabacion", "IDCOMPROBANTE", "IDCOMPLEMENTO", "Nombre", "Importe" },
        { "2024-05-10 00:00:00", "2024-05-12 08:05:00", "000100000001X", 0, "Cliente", 1500.5 });
    const FilaConsulta f = ArmaFila(QStringLiteral("OT"), false, ot, {});
    QCOMPARE(f.celdas.mid(0, 5),
        QStringList({ "12/05/2024 08:05:00", "000100000001X", "0", "Cliente", "" }));
    // Next to the shown text the row keeps a sort key. Sorted as text, 12/05/2024 would come
    // before 13/01/2024; the year-first form sorts by date.
    QCOMPARE(f.ordenes.at(0), QStringLiteral("2024-05-12 08:05:00"));
    // Only the start is compared, as this test does not set the decimal symbol.
    QVERIFY2(f.celdas.at(5).startsWith(QLatin1String("1500")), qPrintable(f.celdas.at(5)));

    // Without a recording time the cell falls back to FECHA, and a time of midnight is not
    // written.
    const Recordset sinGrabacion
        = fila({ "FECHA", "FechaHora_Grabacion" }, { "2024-05-10 00:00:00", QVariant() });
    QCOMPARE(ArmaFila(QStringLiteral("RM"), false, sinGrabacion, {}).celdas.at(0),
        QStringLiteral("10/05/2024"));

    // An entry has no joined number, so the row has to build it: 0001, 00000100 and X give
    // 000100000100X. Its null date must give an empty cell.
    const Recordset asiento
        = fila({ "FECHA", "SUCURSAL", "NUMERO", "LETRA", "CUENTA", "Detalle", "Importe" },
            { QVariant(), "0001", "00000100", "X", "P1", "Det", 10 });
    QStringList consultadas;
    const FilaConsulta a
        = ArmaFila(QStringLiteral("NDPR"), false, asiento, [&consultadas](const QString &cuenta) {
              consultadas << cuenta;
              return QStringLiteral("Proveedor Uno");
          });
    QCOMPARE(
        a.celdas.mid(0, 5), QStringList({ "", "000100000100X", "P1", "Proveedor Uno", "Det" }));
    // The lookup was asked once, with the row's account; a second call for the same row would fail
    // here.
    QCOMPARE(consultadas, QStringList { "P1" });

    const Recordset oc = fila(
        { "FECHA", "CUENTA", "NOMBRE", "IDCOMPROBANTE", "Importe", "comentarios", "INFRECEPCION" },
        { "2024-06-01 00:00:00", "P1", "Proveedor", "000100000090X", 250, "com", "000100000005X" });
    // An order shows account and name in one cell, joined by a blank, which moves its number to
    // the third cell.
    const FilaConsulta o = ArmaFila(QStringLiteral("OC"), false, oc, {});
    QCOMPARE(o.celdas.at(1), QStringLiteral("P1 Proveedor"));
    QCOMPARE(o.celdas.at(2), QStringLiteral("000100000090X"));
    QCOMPARE(o.celdas.at(5), QStringLiteral("000100000005X"));
}

// Each row pairs a regional setup with a raw date and amount and the texts they must give. Dates
// come both as text and as date values, and amounts both as numbers and as text, since a field may
// arrive in either form.
void tst_ConsultaComprobantes::textosDeCeldas_data()
{
    QTest::addColumn<QString>("fechaCorta");
    QTest::addColumn<QString>("decimal");
    QTest::addColumn<QVariant>("fecha");
    QTest::addColumn<QVariant>("importe");
    QTest::addColumn<QString>("textoFecha");
    QTest::addColumn<QString>("textoImporte");
    QTest::newRow("segundos y decimales, dd/MM/yyyy")
        << "dd/MM/yyyy"
        << "," << QVariant("2024-05-12 08:05:30") << QVariant(1500.5) << "12/05/2024 08:05:30"
        << "1500,5";
    QTest::newRow("medianoche e importe entero, d/M/yy")
        << "d/M/yy"
        << "." << QVariant("2024-05-10 00:00:00") << QVariant(250) << "10/5/2024"
        << "250";
    // A text amount is read as a number first, so its closing zeros go: 12.3400 becomes 12.34.
    QTest::newRow("importe en texto, cuatro decimales")
        << "d/M/yy"
        << "." << QVariant(QDateTime(QDate(2024, 1, 3), QTime(17, 0, 1))) << QVariant("12.3400")
        << "3/1/2024 17:00:01"
        << "12.34";
    QTest::newRow("importe negativo")
        << "dd/MM/yyyy"
        << "," << QVariant("2024-05-10 00:00:00") << QVariant(-0.75) << "10/05/2024"
        << "-0,75";
}

// A date cell is the value's own text form under the workstation's short
// date, seconds included; an amount is the number as kept, without padding
// to the configured decimals.
void tst_ConsultaComprobantes::textosDeCeldas()
{
    QFETCH(QString, fechaCorta);
    QFETCH(QString, decimal);
    QFETCH(QVariant, fecha);
    QFETCH(QVariant, importe);
    QFETCH(QString, textoFecha);
    QFETCH(QString, textoImporte);
    // The short date is set in both places where the session keeps it, so the two cannot disagree.
    ModGlobal::FormatoFechaSistema = fechaCorta;
    ModGlobal::Regional().FechaCorta = fechaCorta;
    ModGlobal::Regional().SimboloDecimal = decimal;
    // Asks for two decimals so that padding would show: 1500.5 must still give 1500,5 and not
    // 1500,50.
    ModGlobal::CantidadDecimales = QStringLiteral("2");
    for (const char *tc : { "OT", "PR", "FCC", "OC" }) {
        const FilaConsulta f = ArmaFila(QLatin1String(tc), false,
            fila({ "FECHA", "IDCOMPROBANTE", "CUENTA", "NOMBRE", "Importe" },
                { fecha, "000100000001X", "C1", "Cliente", importe }),
            {});
        QCOMPARE(f.celdas.at(0), textoFecha);
        // OC has its amount in the fourth column, the other three types in the sixth.
        QCOMPARE(f.celdas.at(QLatin1String(tc) == QLatin1String("OC") ? 3 : 5), textoImporte);
    }
}

// The cells are named by their place, c1 to c6, so each expectation tells which column is taken.
// Voucher types take the number from c2, T3 from c1 and OC from c3. The third cell is a complement
// for OT and NCFP, but a supplier for purchases and entries.
void tst_ConsultaComprobantes::eleccion_data()
{
    QTest::addColumn<QString>("tc");
    QTest::addColumn<QStringList>("marcados");
    QTest::addColumn<QString>("numero");
    QTest::addColumn<QString>("complemento");
    QTest::addColumn<QString>("proveedor");
    QTest::newRow("OT") << "ot" << QStringList() << "c2"
                        << "c3" << QString();
    QTest::newRow("NCFP") << "NCFP" << QStringList() << "c2"
                          << "c3" << QString();
    QTest::newRow("compra") << "NCCP" << QStringList() << "c2" << QString() << "c3";
    QTest::newRow("desde asientos") << "NDPR" << QStringList() << "c2" << QString() << "c3";
    QTest::newRow("PR") << "PR" << QStringList() << "c2"
                        << "0" << QString();
    QTest::newRow("T3") << "T3" << QStringList() << "c1"
                        << "0" << QString();
    QTest::newRow("OC sin marcas") << "OC" << QStringList() << "c3"
                                   << "0" << QString();
    // Marked orders replace the chosen row: their numbers are returned joined by commas and c3 is
    // not used.
    QTest::newRow("OC marcadas") << "OC" << QStringList { "a", "b", "c" } << "a,b,c"
                                 << "0" << QString();
    QTest::newRow("otro tipo") << "ZZ" << QStringList() << "c2" << QString() << QString();
}

// What the accept step hands back, by type.
void tst_ConsultaComprobantes::eleccion()
{
    QFETCH(QString, tc);
    QFETCH(QStringList, marcados);
    QFETCH(QString, numero);
    QFETCH(QString, complemento);
    QFETCH(QString, proveedor);
    const Eleccion e = EligeFila(tc, { "c1", "c2", "c3", "c4", "c5", "c6" }, marcados);
    // Qt compares a null and an empty string as equal, so these checks do not tell the two apart.
    QCOMPARE(e.NroComprobante, numero);
    QCOMPARE(e.IdComplemento, complemento);
    QCOMPARE(e.Proveedor, proveedor);
    // Without cells the number is empty, even for OC with marked orders.
    QCOMPARE(EligeFila(tc, {}, marcados).NroComprobante, QString());
}

// A page at a time: the row limit and the rows skipped go into the statement.
void tst_ConsultaComprobantes::paginas()
{
    QFETCH(QString, motor);
    prueba::BaseDePrueba b(motor);
    REQUIERE_SESION_GLOBAL(b);
    const prueba::CierraSesionGlobal cierra;
    ClsBaseDatos &g = ModGlobal::BaseDatos();
    QVERIFY(preparaComprobantes(g));
    PedidoConsulta p;
    p.tc = QStringLiteral("OT");
    // Open and finished orders come as 4, 2, 1. Skipping one row and taking two leaves 2 and 1, so
    // the first record is order 2.
    p.filas = 2;
    p.desde = 1;
    const SentenciaConsulta s = ArmaConsulta(p);
    Recordset rs = g.AbrirRecordset(s.sql, s.valores);
    QCOMPARE(rs.RecordCount(), 2);
    QCOMPARE(rs.Texto(QStringLiteral("IDCOMPROBANTE")), QStringLiteral("000100000002X"));
}

// The generated .moc is included after it because the Q_OBJECT class is declared in this source
// file.
QTEST_MAIN(tst_ConsultaComprobantes)
#include "tst_consultacomprobantes.moc"
