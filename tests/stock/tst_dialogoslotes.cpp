/*
 * Drives the lot, series and position dialogs without a user: a test fills the input members,
 * calls CargaDatos to build the grid, types through CampoValida or writes cells directly, and
 * calls Aceptar, which checks the rows and packs them into texts. Messages are caught by
 * AvisosGuionados, which also supplies the answers. Packed texts hold items between "|"; lots and
 * quantities travel in parallel texts whose items must line up. CargaLotesySeries serves entry of
 * new lots and consultation of existing stock, LoteyPosicion spreads a quantity over positions,
 * and PideSerieLote_Salidas picks lots automatically.
 */
#include "stock/lots/dialogs/CargaLotesySeries.h"
#include "stock/lots/dialogs/LoteyPosicion.h"
#include "stock/lots/dialogs/PideLotes.h"
#include "stock/queries/ConsultasStock.h"

#include "platform/core/ClsUtilidades.h"
#include "session/Configuracion.h"
#include "session/FormatoRegional.h"
#include "session/SesionGlobal.h"
#include "stock/FixtureLotes.h"
#include "support/AvisosGuionados.h"
#include "support/BaseDePrueba.h"
#include "vouchers/numbering/FixtureNumeracion.h"
#include "voucherbase/PipeSeriesLotes.h"

#include <QtTest>

using namespace tarvisol;
using namespace tarvisol::stock;
using db::ClsBaseDatos;

namespace {

// Divides lot from series inside one packed item, so "|L1" + FF + "|" is lot L1 without a series.
const QString FF = QString(QChar(0xFF));
QString c(const QString &texto, int ancho) { return ClsUtilidades::FormatoCodigo(texto, ancho); }

// A consultation of article "A" in deposit 1, loaded.
CargaLotesySeries abreConsulta(ClsBaseDatos &s, double cantidad, bool lote, bool serie,
    const QString &lotesAnt = QString(), const QString &cantAnt = QString(),
    const QString &existentes = QString(), const QString &cantExistentes = QString())
{
    // The members must be set before CargaDatos, which builds the rows and the proposal from them.
    CargaLotesySeries l;
    l.EsConsultaDeSerieLote = true;
    l.Cantidad = cantidad;
    l.Articulo = QStringLiteral("A");
    l.EsLote = lote;
    l.EsSerie = serie;
    l.Deposito = c("1", 4);
    l.Lotes = lotesAnt;
    // In a consultation Series carries the quantities that go with Lotes, not serial numbers: lots
    // L2 and L5 with "|3|1|" mean 3 of L2 and 1 of L5.
    l.Series = cantAnt;
    // Lots and quantities already taken by the voucher's other lines, which the load subtracts
    // from the stock on show.
    l.LotesExistentes = existentes;
    l.SeriesExistentes = cantExistentes;
    l.CargaDatos(s);
    return l;
}

// The grid's data rows, "lot/series:stock:quantity" each.
QString filas(const CargaLotesySeries &l)
{
    QStringList r;
    // Row 0 is the heading. The arg call with several texts fills all places in one pass, so a "%"
    // inside a cell is not taken for a place.
    for (int f = 1; f < l.MSFlexGrid1.Rows(); ++f)
        r << QStringLiteral("%1/%2:%3:%4").arg(l.MSFlexGrid1.TextMatrix(f, 0), l.MSFlexGrid1.TextMatrix(f, 1),
            l.MSFlexGrid1.TextMatrix(f, 2), l.MSFlexGrid1.TextMatrix(f, 3));
    return r.join(QLatin1Char(' '));
}

// The five columns are position, lot, unit, balance and quantity; an empty data row reads "////".
QString filas(const LoteyPosicion &l)
{
    QStringList r;
    for (int f = 1; f < l.MSFlexGrid1.Rows(); ++f) {
        QStringList celdas;
        for (int col = 0; col < 5; ++col)
            celdas << l.MSFlexGrid1.TextMatrix(f, col);
        r << celdas.join(QLatin1Char('/'));
    }
    return r.join(QLatin1Char(' '));
}

} // namespace

class tst_DialogosLotes : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        ModGlobal::ReiniciaProceso();
        // The quantities in most cases are written with a point, so the symbol is fixed here;
        // cantidadComoSeEscribe replaces it with its own.
        ModGlobal::Regional().SimboloDecimal = QStringLiteral(".");
    }
    void cleanup()
    {
        ModGlobal::ReiniciaProceso();
        // The decimal symbol is changed apart from the process state, so it is put back apart too.
        ModGlobal::ReiniciaRegional();
    }
    void entrada_data();
    void entrada();
    void consulta_data();
    void consulta();
    void cantidadTecleada_data();
    void cantidadTecleada();
    void eleccionAutomatica_data() { prueba::motores_data(); }
    void eleccionAutomatica();
    void posiciones_data();
    void posiciones();
    void separadoresRehusados_data() { prueba::motores_data(); }
    void separadoresRehusados();
    void cantidadComoSeEscribe_data();
    void cantidadComoSeEscribe();
};

void tst_DialogosLotes::entrada_data()
{
    QTest::addColumn<double>("cantidad");
    QTest::addColumn<bool>("serie");
    QTest::addColumn<bool>("lote");
    QTest::addColumn<bool>("asterisco");
    QTest::addColumn<QString>("tecleado"); // in row 1
    // The counts match quantity plus heading row, rounded half to even: 2.5 + 1 = 3.5 and 3.5 + 1
    // = 4.5 both give 4 rows, three of them data, and 0.4 + 1 = 1.4 leaves the heading alone.
    QTest::addColumn<int>("filas");
    QTest::addColumn<bool>("acepta");
    // A line with series fills this text, even when it also has lots; Lotes is filled for lots
    // alone. A row left blank is packed as "-", and a refusal leaves both texts empty.
    QTest::addColumn<QString>("series");
    QTest::addColumn<QString>("lotes");
    QTest::newRow("3 unidades de un lote: se copia hacia abajo")
        << 3.0 << false << true << false << "L7" << 3 << true << "" << "|L7|L7|L7|";
    QTest::newRow("2.5 da 3 filas") << 2.5 << false << true << false << "" << 3 << true << "" << "|-|-|-|";
    QTest::newRow("3.5 da 3 filas") << 3.5 << false << true << false << "x" << 3 << true << "" << "|x|x|x|";
    QTest::newRow("0.4: sin filas, textos vacíos") << 0.4 << false << true << false << "" << 0 << true << "" << "";
    QTest::newRow("serie sin asterisco rehusada") << 1.0 << true << false << true << "ABC" << 1 << false << "" << "";
    QTest::newRow("serie con asterisco") << 2.0 << true << false << true << "ABC*1" << 2 << true
                                         << "|ABC*1|ABC*1|" << "";
    QTest::newRow("lote y serie: sólo series") << 1.0 << true << true << false << "S1" << 1 << true << "|S1|" << "";
}

// Entry of an incoming line: one row per unit, the first value copied into
// the blank rows, the asterisk rule and the packed text of the kind.
void tst_DialogosLotes::entrada()
{
    QFETCH(double, cantidad);
    QFETCH(bool, serie);
    QFETCH(bool, lote);
    QFETCH(bool, asterisco);
    QFETCH(QString, tecleado);
    QFETCH(int, filas);
    QFETCH(bool, acepta);
    QFETCH(QString, series);
    QFETCH(QString, lotes);
    prueba::AvisosGuionados avisos;
    // Entry builds its rows from the quantity, so a default-constructed database object is enough.
    ClsBaseDatos sinBase;
    CargaLotesySeries l;
    l.Cantidad = cantidad;
    l.EsSerie = serie;
    l.EsLote = lote;
    l.SerieConAsterisco = asterisco;
    l.CargaDatos(sinBase);
    QCOMPARE(l.MSFlexGrid1.Rows() - 1, filas);
    // The heading names the column for series; for lots it stays empty.
    QCOMPARE(l.MSFlexGrid1.TextMatrix(0, 1), serie ? QStringLiteral("Número de Serie") : QString());
    if (!tecleado.isEmpty()) {
        // CampoValida receives just the text and takes the cell from Row and Col, so they go
        // first. The test does not write the cell itself: the accepted value reaches Aceptar
        // through this call.
        l.MSFlexGrid1.Row = 1;
        l.MSFlexGrid1.Col = 1;
        QVERIFY(l.CampoValida(tecleado));
    }
    QCOMPARE(l.Aceptar(), acepta);
    QCOMPARE(l.Series, series);
    QCOMPARE(l.Lotes, lotes);
    // A message and a refusal go together: an accepted entry shows none.
    QCOMPARE(avisos.mostrados.isEmpty(), acepta);
    if (!acepta)
        QVERIFY(avisos.mostrados.first().texto.startsWith(QStringLiteral("Segun configuracion del sistema")));
}

void tst_DialogosLotes::consulta_data()
{
    QTest::addColumn<QString>("motor");
    QTest::addColumn<double>("cantidad");
    QTest::addColumn<QString>("lotesAnt");
    QTest::addColumn<QString>("cantAnt");
    QTest::addColumn<QString>("otras"); // the voucher's other lines
    QTest::addColumn<QString>("cantOtras");
    // Lot/series:stock:quantity for each data row. A last row without lot or stock closes the grid
    // and is packed too, as the final 0 in "|10|2|0|".
    QTest::addColumn<QString>("grilla");
    // Answers to the questions, in the order they are asked.
    QTest::addColumn<QList<int>>("respuestas");
    QTest::addColumn<QString>("aviso"); // first words of the first message; "" none
    QTest::addColumn<QString>("series"); // handed back ("-" nothing packed)
    // Yes to a short sum lowers the line's quantity to what was chosen, 12 to 6 + 5 = 11. In the
    // other cases it stays as requested.
    QTest::addColumn<double>("cantidadSale");
    // L1 has 12 - 2 = 10, so 12 is proposed as 10 and 2. An earlier choice replaces the proposal,
    // and its lot L5, which has no stock, gets a row with 0 and is then refused. In binary 1.1 +
    // 2.2 is slightly more than 3.3, so the sum must be compared with some tolerance or the last
    // case would raise a question.
    for (const QString &m : prueba::motores()) {
        const auto fila = [&m](const char *caso) {
            return &QTest::newRow(qPrintable(m + QStringLiteral(": ") + QString::fromUtf8(caso)));
        };
        *fila("propone 10, 2 y 0") << m << 12.0 << "" << "" << "" << "" << "L1/:10:10 L2/:5:2 /::0"
                                   << QList<int>() << "" << "|10|2|0|" << 12.0;
        *fila("otra línea tiene 4 de L1: la suma no alcanza")
            << m << 12.0 << "" << "" << "|L1" + FF + "|" << "|4|" << "L1/:6:6 L2/:5:5 /::0"
            << QList<int> { vb::vbYes } << "La suma de las cantidades Informadas, Es Menor" << "|6|5|0|" << 11.0;
        *fila("la elección anterior vuelve; sin stock, en fila propia")
            << m << 4.0 << "|L2" + FF + "|L5" + FF + "|" << "|3|1|" << "" << "" << "L1/:10:0 L2/:5:3 L5/:0:1 /::0"
            << QList<int>() << "La Cantidad supera" << "-" << 4.0;
        *fila("supera y no se ajusta") << m << 2.0 << "|L1" + FF + "|" << "|3|" << "" << "" << "L1/:10:3 L2/:5:0 /::0"
                                       << QList<int> { vb::vbNo } << "La suma de las cantidades Informadas, supera"
                                       << "-" << 2.0;
        *fila("1.1 más 2.2 es 3.3") << m << 3.3 << "|L1" + FF + "|L2" + FF + "|" << "|1.1|2.2|" << "" << ""
                                    << "L1/:10:1.1 L2/:5:2.2 /::0" << QList<int>() << "" << "|1.1|2.2|0|" << 3.3;
    }
}

// A consultation of outgoing stock: the rows by lot, the other lines'
// quantities taken off, the earlier choice or the proposal, and OK's checks.
void tst_DialogosLotes::consulta()
{
    QFETCH(QString, motor);
    QFETCH(double, cantidad);
    QFETCH(QString, lotesAnt);
    QFETCH(QString, cantAnt);
    QFETCH(QString, otras);
    QFETCH(QString, cantOtras);
    QFETCH(QString, grilla);
    QFETCH(QList<int>, respuestas);
    QFETCH(QString, aviso);
    QFETCH(QString, series);
    QFETCH(double, cantidadSale);
    prueba::BaseDePrueba b(motor);
    REQUIERE_SESION_GLOBAL(b);
    const prueba::CierraSesionGlobal cierra;
    ClsBaseDatos &s = ModGlobal::BaseDatos();
    // L2 goes in before L1, yet the grid must list L1 first. L3 lies in deposit 2 and L4 has no
    // balance, so neither gets a row.
    QVERIFY(prueba::existencia(s, "L2", QVariant(), 5) && prueba::existencia(s, "L1", QVariant(), 12) && prueba::existencia(s, "L1", QVariant(), -2)
        && prueba::existencia(s, "L3", QVariant(), 4, "A", "2") && prueba::existencia(s, "L4", QVariant(), 0));
    prueba::AvisosGuionados avisos;
    // Queued before the dialog opens, so that an answer is ready when Aceptar asks.
    for (int r : respuestas)
        avisos.respuestas.enqueue(r);
    CargaLotesySeries l = abreConsulta(s, cantidad, true, false, lotesAnt, cantAnt, otras, cantOtras);
    l.MostrarForm = true;
    QCOMPARE(filas(l), grilla);
    const bool acepta = series != QLatin1String("-");
    QCOMPARE(l.Aceptar(), acepta);
    // A refusal leaves both texts as they were handed in, so the line keeps its earlier choice.
    QCOMPARE(l.Series, acepta ? series : cantAnt);
    // One separator per data row shows that no row is dropped, the blank last one included.
    if (acepta)
        QCOMPARE(l.Lotes.count(FF), l.MSFlexGrid1.Rows() - 1);
    else
        QCOMPARE(l.Lotes, lotesAnt);
    QCOMPARE(l.Cantidad, cantidadSale);
    QCOMPARE(avisos.mostrados.isEmpty(), aviso.isEmpty());
    if (!aviso.isEmpty())
        QVERIFY2(avisos.mostrados.first().texto.startsWith(aviso), qPrintable(avisos.mostrados.first().texto));
}

void tst_DialogosLotes::cantidadTecleada_data()
{
    QTest::addColumn<QString>("motor");
    QTest::addColumn<bool>("serie");
    QTest::addColumn<int>("fila");
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("aviso"); // "" accepted
    // The cell check and OK differ in two cases: 2.5 is refused as typed but passes OK, and 3 of
    // one serial number passes the cell, being within its stock, but fails at OK.
    QTest::addColumn<bool>("aceptaOK"); // the typed value put in the cell, then OK
    // Row 2 is L2 with 5 in stock, so 6 is too many. 40000 lies above the 16-bit limit of 32767
    // and must still be read as a number.
    for (const QString &m : prueba::motores()) {
        const auto fila = [&m](const char *caso) {
            return &QTest::newRow(qPrintable(m + QStringLiteral(": ") + QString::fromUtf8(caso)));
        };
        *fila("negativa") << m << false << 1 << "-1" << "La Cantidad no puede ser Menor a Cero" << false;
        *fila("fracción") << m << false << 1 << "2.5" << "No Puede Informase Cantidades que no Sean Enteras" << true;
        *fila("sobre el stock del lote") << m << false << 2 << "6" << "La Cantidad supera" << false;
        *fila("40000 no desborda") << m << false << 3 << "40000" << "" << true;
        *fila("con una letra") << m << false << 1 << "5a" << "La Cantidad debe ser un número: «5a»"
                               << false;
        *fila("serie: 3 pasa la celda, no el OK") << m << true << 4 << "3" << "" << false;
    }
}

// The quantity cell's checks as typed, and OK checking every row against
// its own stock (a serial number at most 1).
void tst_DialogosLotes::cantidadTecleada()
{
    QFETCH(QString, motor);
    QFETCH(bool, serie);
    QFETCH(int, fila);
    QFETCH(QString, texto);
    QFETCH(QString, aviso);
    QFETCH(bool, aceptaOK);
    prueba::BaseDePrueba b(motor);
    REQUIERE_SESION_GLOBAL(b);
    const prueba::CierraSesionGlobal cierra;
    ClsBaseDatos &s = ModGlobal::BaseDatos();
    // The last entry gives serial S1 a stock of 3, so that the limit of 1 for a serial number, and
    // not its stock, is what stops the 3 at OK.
    QVERIFY(prueba::existencia(s, "L1", QVariant(), 10) && prueba::existencia(s, "L2", QVariant(), 5) && prueba::existencia(s, "L3", QVariant(), 50000)
        && prueba::existencia(s, "L3", "S1", 3));
    prueba::AvisosGuionados avisos;
    // The line asks for 1 while the typed quantities differ, so OK may ask about the sum.
    // Answering yes leaves the checks of the single rows to decide.
    avisos.respuestaPorDefecto = vb::vbYes;
    // An earlier choice of 0 on the blank lot keeps the dialog from proposing, so the typed cell
    // is the one quantity above zero.
    CargaLotesySeries l = abreConsulta(s, 1, true, serie, "|" + FF + "|", "|0|");
    l.MostrarForm = true;
    l.MSFlexGrid1.Row = fila;
    l.MSFlexGrid1.Col = 3;
    QCOMPARE(l.CampoValida(texto), aviso.isEmpty());
    // The flag must follow the result of the cell check: set on refusal, clear on acceptance.
    QCOMPARE(l.CeldaInvalida, !aviso.isEmpty());
    if (!aviso.isEmpty()) {
        QVERIFY(avisos.mostrados.first().texto.startsWith(aviso));
        QCOMPARE(avisos.mostrados.first().titulo, QStringLiteral("Aviso al Operador"));
    }
    // Emptied so that the first message below comes from Aceptar and not from the cell check.
    avisos.mostrados.clear();
    // Written directly, because a value refused by CampoValida still has to be put before Aceptar.
    l.MSFlexGrid1.setTextMatrix(fila, 3, texto);
    QCOMPARE(l.Aceptar(), aceptaOK);
    if (serie)
        QVERIFY(avisos.mostrados.first().texto.startsWith(QStringLiteral("Un número de serie")));
    // The cell check names just the text, while OK also names the row.
    if (texto == QLatin1String("5a"))
        QCOMPARE(avisos.mostrados.first().texto, QStringLiteral("La cantidad de la fila 1 no es un número: «5a»"));
}

// The automatic pick through the request: the other lines of the voucher
// are taken off, a short stock refuses and the line keeps its old texts.
void tst_DialogosLotes::eleccionAutomatica()
{
    QFETCH(QString, motor);
    prueba::BaseDePrueba b(motor);
    REQUIERE_SESION_GLOBAL(b);
    const prueba::CierraSesionGlobal cierra;
    ClsBaseDatos &s = ModGlobal::BaseDatos();
    QVERIFY(prueba::existencia(s, "L1", QVariant(), 10) && prueba::existencia(s, "L2", QVariant(), 5));
    // The deposit is passed empty further down, and the request has to fill it in from this
    // default.
    ModGlobal::GrabaDfg(QStringLiteral("DepositoDefault"), QStringLiteral("1"));
    comprobantes::ModeloGrilla g;
    g.setRows(3);
    g.setCols(23);
    g.setTextMatrix(1, 0, QStringLiteral("A"));
    g.setTextMatrix(1, 21, "|L1" + FF + "|");
    g.setTextMatrix(1, 22, QStringLiteral("|4|"));
    g.setTextMatrix(2, 0, QStringLiteral("B"));
    g.setTextMatrix(2, 21, "|L2" + FF + "|");
    g.setTextMatrix(2, 22, QStringLiteral("|5|"));
    QString lotes, cantidades;
    // The article is matched without regard to case, and the line of B is passed over.
    CuentaLotesEnGrilla(g, QStringLiteral("a"), lotes, cantidades);
    QCOMPARE(lotes, "|L1" + FF + "|");

    prueba::AvisosGuionados avisos;
    // 11 can be had: taken lot by lot.
    double cantidad = 11;
    QString deposito;
    // Starts with a stray text so that the comparison shows the call replaced it.
    QString nuevosLotes = QStringLiteral("viejo");
    QString nuevasCant = QStringLiteral("viejo");
    PideSerieLote_Salidas(s, cantidad, false, true, false, QStringLiteral("A"), QStringLiteral("Tornillo"),
        deposito, QString(), QString(), nuevosLotes, nuevasCant, g, false);
    QCOMPARE(deposito.trimmed(), QStringLiteral("1"));
    // L1 has 10 - 4 = 6 left and L2 has 5, which makes exactly 11. The blank last row of the grid
    // comes along as an empty item with quantity 0.
    QCOMPARE(nuevosLotes, "|L1" + FF + "|L2" + FF + "|" + FF + "|");
    QCOMPARE(nuevasCant, QStringLiteral("|6|5|0|"));
    QVERIFY(avisos.mostrados.isEmpty());
    // 12 cannot: refused, the old texts stay.
    cantidad = 12;
    const QString viejosLotes = "|L2" + FF + "|";
    // Cleared first, so finding the old lots in it afterwards shows that the refused call copied
    // them over.
    nuevosLotes.clear();
    PideSerieLote_Salidas(s, cantidad, false, true, false, QStringLiteral("A"), QString(), deposito,
        viejosLotes, QStringLiteral("|2|"), nuevosLotes, nuevasCant, g, false);
    QCOMPARE(avisos.mostrados.size(), 1);
    QCOMPARE(avisos.mostrados.first().texto, QStringLiteral("El Stock es Menor a la cantidad solicitada "));
    QCOMPARE(avisos.mostrados.first().titulo, QStringLiteral("Aviso al Operador!!!"));
    QCOMPARE(nuevosLotes, viejosLotes);
    QCOMPARE(nuevasCant, QStringLiteral("|2|"));
    // Unlike OK with a yes in consulta, the automatic pick does not lower the quantity to the 11
    // available.
    QCOMPARE(cantidad, 12.0);
    // Quantity 0: nothing asked, nothing touched.
    cantidad = 0;
    // The old texts passed here are empty, so nuevosLotes would lose its content if a quantity of
    // 0 were handled like a refusal.
    PideSerieLote_Salidas(s, cantidad, false, true, false, QStringLiteral("A"), QString(), deposito,
        QString(), QString(), nuevosLotes, nuevasCant, g, false);
    QCOMPARE(nuevosLotes, viejosLotes);
}

void tst_DialogosLotes::posiciones_data()
{
    QTest::addColumn<QString>("motor");
    QTest::addColumn<bool>("posicion");
    QTest::addColumn<bool>("lote");
    QTest::addColumn<QString>("unidad");
    QTest::addColumn<double>("cantidad");
    // Earlier positions as "position*quantity" items; lotesAnt runs parallel to it, one lot per
    // item.
    QTest::addColumn<QString>("posAnt");
    QTest::addColumn<QString>("lotesAnt");
    QTest::addColumn<QString>("grilla");
    QTest::addColumn<QString>("aviso");
    // Rows with quantity 0 or blank are left out, unlike in the lot consultation. Stock without a
    // position is packed with an empty name, "*1", and an empty lot.
    QTest::addColumn<QString>("posiciones"); // "-" refused
    QTest::addColumn<QString>("lotes");
    // The balances are 3, 4 and 2 in positions and 1 without, so 8 is proposed as 3 + 4 + 1. In
    // boxes of 12 they become 0.25, 0.3333, 0.1667 and 0.0833, about 0.83 in all and short of 1
    // box. An earlier choice suppresses the proposal, and B07*5 is refused because B07 holds just
    // 2.
    for (const QString &m : prueba::motores()) {
        const auto fila = [&m](const char *caso) {
            return &QTest::newRow(qPrintable(m + QStringLiteral(": ") + QString::fromUtf8(caso)));
        };
        *fila("propuesta por lote y orden de ingreso")
            << m << true << true << "UN" << 8.0 << "" << ""
            << "A01/L1/UN/3/3 C03/L2/UN/4/4 B07/L2/UN/2/1 DEPOSITO 1///1/0" << ""
            << "|A01*3|C03*4|B07*1|" << "|L1|L2|L2|";
        *fila("la anterior vuelve y se empaca igual")
            << m << true << true << "UN" << 6.0 << "|A01*3|B07*2|*1|" << "|L1|L2||"
            << "A01/L1/UN/3/3 C03/L2/UN/4/0 B07/L2/UN/2/2 DEPOSITO 1///1/1" << ""
            << "|A01*3|B07*2|*1|" << "|L1|L2||";
        *fila("en cajas: saldos convertidos, no alcanzan")
            << m << true << true << "CAJA" << 1.0 << "" << ""
            << "A01/L1/CAJA/0.25/0.25 C03/L2/CAJA/0.3333/0.3333 B07/L2/CAJA/0.1667/0.1667 "
               "DEPOSITO 1///0.0833/0.0833"
            << "La suma de cantidades informadas es Menor" << "-" << "";
        *fila("sólo posiciones: la anterior vuelve, sin propuesta")
            << m << true << false << "UN" << 3.0 << "|A01*3|" << ""
            << "A01//UN/3/3 C03//UN/4/ B07//UN/2/ DEPOSITO 1///1/0" << "" << "|A01*3|" << "";
        *fila("una anterior sobre lo disponible")
            << m << true << false << "UN" << 5.0 << "|B07*5|" << ""
            << "A01//UN/3/ C03//UN/4/ B07//UN/2/5 DEPOSITO 1///1/0" << "No hay disponible para esa posicion"
            << "-" << "";
        // Without positions the grid is not laid out: its one empty data
        // row stays, nothing is proposed and nothing is handed back.
        *fila("sólo lotes: la fila vacía queda")
            << m << false << true << "UN" << 3.0 << "" << ""
            << "////" << "La suma de cantidades informadas es Menor" << "-" << "";
        *fila("sólo lotes con anteriores: la fila vacía antes de las posiciones")
            << m << false << true << "UN" << 3.0 << "|A01*3|" << "|L1|"
            << "//// A01//UN/3/3 C03//UN/4/ B07//UN/2/ DEPOSITO 1///1/0" << "" << "" << "";
    }
}

// The positions and lots over which a line's quantity is spread: balances
// of known positions in lot and entry order, in the line's unit, the
// deposit's stock without position last, the proposal and the packed texts.
void tst_DialogosLotes::posiciones()
{
    QFETCH(QString, motor);
    QFETCH(bool, posicion);
    QFETCH(bool, lote);
    QFETCH(QString, unidad);
    QFETCH(double, cantidad);
    QFETCH(QString, posAnt);
    QFETCH(QString, lotesAnt);
    QFETCH(QString, grilla);
    QFETCH(QString, aviso);
    QFETCH(QString, posiciones);
    QFETCH(QString, lotes);
    prueba::BaseDePrueba b(motor);
    REQUIERE_SESION_GLOBAL(b);
    const prueba::CierraSesionGlobal cierra;
    ClsBaseDatos &s = ModGlobal::BaseDatos();
    // One CAJA makes 12 UN. The case in boxes needs this row to convert the balances kept in
    // units.
    QVERIFY(s.Ejecutar(QStringLiteral("INSERT INTO S_TA_EQUIV (IDARTICULO, IDUNIDAD, IDUNIDAD_EQUIV, "
                                      "COEFICIENTE) VALUES (?, ?, ?, 12)"),
        { c("A", 25), c("CAJA", 4), c("UN", 4) }));
    QVERIFY(prueba::posicionesDeA(s));
    prueba::AvisosGuionados avisos;
    LoteyPosicion l;
    l.Cantidad1 = cantidad;
    // Any earlier position or lot makes the load restore that choice instead of proposing a new
    // one.
    l.EsConsultaDePosicionLote = !posAnt.isEmpty() || !lotesAnt.isEmpty();
    l.EsPosicion = posicion;
    l.EsLote = lote;
    l.IUNIDAD = unidad;
    l.Articulo = QStringLiteral("A");
    l.Deposito = QStringLiteral("1");
    l.PosicionesAnteriores = posAnt;
    l.LotesAnteriores = lotesAnt;
    l.CargaDatos(s);
    QCOMPARE(l.Caption, !posicion ? QStringLiteral("Números de Lote (Deposito: 1)")
            : lote                ? QStringLiteral("Posiciones y Lotes (Deposito: 1)")
                                  : QStringLiteral("Posiciones (Deposito: 1)"));
    // Loading leaves the current row on the last one.
    QCOMPARE(l.MSFlexGrid1.Row, l.MSFlexGrid1.Rows() - 1);
    QCOMPARE(filas(l), grilla);
    const bool acepta = posiciones != QLatin1String("-");
    QCOMPARE(l.Aceptar(), acepta);
    // The earlier texts have members of their own here, so a refusal leaves the result empty
    // instead of keeping the old choice.
    QCOMPARE(l.Posiciones, acepta ? posiciones : QString());
    QCOMPARE(l.Lotes, lotes);
    QCOMPARE(avisos.mostrados.isEmpty(), aviso.isEmpty());
    if (!aviso.isEmpty())
        QVERIFY(avisos.mostrados.first().texto.startsWith(aviso));
}

// A lot typed with the packed text's separator is refused at its cell and
// at OK, and so is a position holding the "*" that closes a position: what
// leaves a dialog is always read back item by item as it was given.
void tst_DialogosLotes::separadoresRehusados()
{
    QFETCH(QString, motor);
    prueba::AvisosGuionados avisos;
    ClsBaseDatos sinBase;
    CargaLotesySeries e;
    // Two units give two rows: row 1 tries the cell check, row 2 the check at OK.
    e.Cantidad = 2;
    e.EsLote = true;
    e.CargaDatos(sinBase);
    e.MSFlexGrid1.Row = 1;
    e.MSFlexGrid1.Col = 1;
    QVERIFY(!e.CampoValida(QStringLiteral("L|2")));
    QVERIFY(e.CeldaInvalida);
    QCOMPARE(avisos.mostrados.first().texto, QStringLiteral("Un lote o una serie no puede llevar «|»"));
    // Writing the cell directly skips CampoValida, so Aceptar has to catch the separator by
    // itself, and its message names row 2.
    e.MSFlexGrid1.setTextMatrix(2, 1, QStringLiteral("L") + FF + QStringLiteral("3"));
    QVERIFY(!e.Aceptar());
    QCOMPARE(avisos.mostrados.last().texto, "«L" + FF + "3» (fila 2) no puede llevar «" + FF + "»");
    // Nothing may be packed on refusal, not even the rows that are in order.
    QCOMPARE(e.Lotes, QString());

    prueba::BaseDePrueba b(motor);
    REQUIERE_SESION_GLOBAL(b);
    const prueba::CierraSesionGlobal cierra;
    ClsBaseDatos &s = ModGlobal::BaseDatos();
    QVERIFY(prueba::posicionesDeA(s));
    LoteyPosicion l;
    l.Cantidad1 = 3;
    l.EsPosicion = true;
    l.EsLote = true;
    l.EsPosicionYLote = true;
    l.IUNIDAD = QStringLiteral("UN");
    l.Articulo = QStringLiteral("A");
    l.Deposito = QStringLiteral("1");
    l.CargaDatos(s);
    // Row 1 takes the whole quantity, 3 of the 3 in A01, so the texts spoiled below belong to a
    // row that would be packed.
    QCOMPARE(l.MSFlexGrid1.TextMatrix(1, 4), QStringLiteral("3"));
    avisos.mostrados.clear();
    // "P*2" followed by its quantity would be packed as "P*2*3", where the end of the position is
    // no longer clear.
    l.MSFlexGrid1.setTextMatrix(1, 0, QStringLiteral("P*2"));
    QVERIFY(!l.Aceptar());
    QCOMPARE(avisos.mostrados.first().texto, QStringLiteral("«P*2» (fila 1) no puede llevar «*»"));
    QCOMPARE(l.Posiciones, QString());
    avisos.mostrados.clear();
    // The position is put right before the lot is spoiled, and the lot before the quantity, so
    // each refusal has one cause and its message can be checked exactly.
    l.MSFlexGrid1.setTextMatrix(1, 0, QStringLiteral("A01"));
    l.MSFlexGrid1.setTextMatrix(1, 1, QStringLiteral("L|1"));
    QVERIFY(!l.Aceptar());
    QCOMPARE(avisos.mostrados.first().texto, QStringLiteral("«L|1» (fila 1) no puede llevar «|»"));
    avisos.mostrados.clear();
    l.MSFlexGrid1.setTextMatrix(1, 1, QStringLiteral("L1"));
    l.MSFlexGrid1.setTextMatrix(1, 4, QStringLiteral("3x"));
    QVERIFY(!l.Aceptar());
    QCOMPARE(avisos.mostrados.first().texto, QStringLiteral("La cantidad de la fila 1 no es un número: «3x»"));
}

void tst_DialogosLotes::cantidadComoSeEscribe_data()
{
    QTest::addColumn<QString>("motor");
    QTest::addColumn<QString>("dialogo"); // "lotes" or "posiciones"
    QTest::addColumn<QString>("decimal"); // the workstation's decimal symbol
    QTest::addColumn<QString>("texto");
    // 0 stands for a refusal, so a typed quantity that really is zero cannot be a case here.
    QTest::addColumn<double>("valor"); // 0: no number
    for (const QString &m : prueba::motores()) {
        // Two dialogs, two symbols and four texts give 16 rows per engine.
        for (const char *dialogo : { "lotes", "posiciones" }) {
            for (const char *d : { ",", "." }) {
                // Adds the row itself and takes valor as a double, so a plain 0 in a call still
                // matches the type of the column.
                const auto fila = [&](const char *texto, double valor) {
                    QTest::newRow(qPrintable(QStringLiteral("%1: %2, «%3» con «%4»")
                                                 .arg(m, QLatin1String(dialogo), QLatin1String(texto), QLatin1String(d))))
                        << m << QString::fromLatin1(dialogo) << QString::fromLatin1(d) << QString::fromLatin1(texto)
                        << valor;
                };
                fila("0,125", 0.125);
                fila("1.250,5", 1250.5);
                fila("5a", 0);
                // "1,250" is 1.25 where the comma is the decimal symbol and is refused where the
                // point is, although "0,125" counts as 0.125 under both.
                fila("1,250", *d == ',' ? 1.25 : 0);
            }
        }
    }
}

// A quantity typed with the workstation's decimal symbol, or with both
// symbols, counts in each dialog as the number the stock update will store
// from what the dialog hands back; one that is no number there is refused
// by name at OK.
void tst_DialogosLotes::cantidadComoSeEscribe()
{
    QFETCH(QString, motor);
    QFETCH(QString, dialogo);
    QFETCH(QString, decimal);
    QFETCH(QString, texto);
    QFETCH(double, valor);
    prueba::BaseDePrueba b(motor);
    REQUIERE_SESION_GLOBAL(b);
    const prueba::CierraSesionGlobal cierra;
    ClsBaseDatos &s = ModGlobal::BaseDatos();
    // Replaces the point set by init, and must come before the dialog loads and reads any
    // quantity.
    ModGlobal::Regional().SimboloDecimal = decimal;
    prueba::AvisosGuionados avisos;
    // The line asks for exactly the value typed, so OK finds no difference in the sum and has
    // nothing to ask. A text that is no number still needs a quantity above zero to open the
    // dialog with, hence 1.
    const double pedido = valor == 0 ? 1 : valor;
    bool acepta = false;
    QString entregada; // the quantity as handed back
    if (dialogo == QLatin1String("lotes")) {
        // 2000 covers the largest value, 1250.5, so the stock check cannot be what refuses a row.
        QVERIFY(prueba::existencia(s, "L1", QVariant(), 2000));
        CargaLotesySeries l = abreConsulta(s, pedido, true, false);
        // Overwrites the proposal in all rows: the text under test in the first and 0 in the rest,
        // so the sum is that text alone.
        for (int f = 1; f < l.MSFlexGrid1.Rows(); ++f)
            l.MSFlexGrid1.setTextMatrix(f, 3, f == 1 ? texto : QStringLiteral("0"));
        acepta = l.Aceptar();
        // Series holds the quantities in a consultation, and its items are counted from 1, so this
        // is the quantity of the first row.
        entregada = ExtraeSerieLote(l.Series, 1);
    } else {
        QVERIFY(prueba::posicionesDeA(s));
        // Raises the balance of the first row from 3 for the same reason as the 2000 above.
        QVERIFY(s.Ejecutar(QStringLiteral("UPDATE AC_SALDOSLAYOUT SET SALDO = 2000 WHERE IDPOSICION = 'A01' "
                                          "AND NROLOTE = 'L1'")));
        LoteyPosicion l;
        l.Cantidad1 = pedido;
        l.EsPosicion = true;
        l.EsLote = true;
        l.IUNIDAD = QStringLiteral("UN");
        l.Articulo = QStringLiteral("A");
        l.Deposito = QStringLiteral("1");
        l.CargaDatos(s);
        // Makes sure that the raised position is still the row the text goes into.
        QCOMPARE(l.MSFlexGrid1.TextMatrix(1, 0), QStringLiteral("A01"));
        for (int f = 1; f < l.MSFlexGrid1.Rows(); ++f)
            l.MSFlexGrid1.setTextMatrix(f, 4, f == 1 ? texto : QStringLiteral("0"));
        acepta = l.Aceptar();
        // Takes the packed texts apart again; this list counts from 0, and value(0) gives an empty
        // text if nothing was packed.
        entregada = DescomponePosicionCantidadLote(l.Posiciones, l.Lotes).Cantidades.value(0);
    }
    QCOMPARE(acepta, valor != 0);
    if (acepta) {
        // value(0) yields a default item for an empty list, where first() would fail while the
        // failure text is being built.
        QVERIFY2(avisos.mostrados.isEmpty(), qPrintable(avisos.mostrados.value(0).texto));
        // The text is compared as a number, because the dialog may hand it back written otherwise
        // than it was typed.
        QCOMPARE(LeeCantidad(entregada), std::optional<double>(valor));
    } else {
        QCOMPARE(avisos.mostrados.first().texto,
            QStringLiteral("La cantidad de la fila 1 no es un número: «%1»").arg(texto));
    }
}

QTEST_MAIN(tst_DialogosLotes)
#include "tst_dialogoslotes.moc"
