/*
 * Checks the offer pricing at two levels. The formula, the amount type, the cost, the offer dates
 * and the decimals are called directly with fixed values, the dated ones judged as of 5 March
 * 2026. The offers control runs against a test database on each engine, with article periods
 * counted from the server's date. Those database tests go through the shared session in ModGlobal,
 * so the settings must be stored before the control is called. The regional formats they change
 * are put back by scope guards.
 */
#include "monitor/Ofertas.h"
#include "platform/database/ClsBaseDatos.h"
#include "platform/database/Recordset.h"
#include "session/Ayudantes.h"
#include "session/Configuracion.h"
#include "session/FormatoRegional.h"
#include "session/ModGlobal.h"
#include "session/SesionGlobal.h"
#include "platform/database/ObservadorSentencias.h"
#include "platform/widgets/Avisos.h"
#include "support/AvisosGuionados.h"
#include "support/BaseDePrueba.h"
#include "support/FallaDeSentencia.h"
#include "support/LogDePrueba.h"
#include "support/RecorridoDeFallas.h"

#include <QScopeGuard>
#include <QTest>

using namespace tarvisol;
using TmrLqdcn::Importe;

namespace {
// The text must be a valid amount: the optional is dereferenced without a check, so this helper
// cannot be used for the refusal cases.
Importe imp(const char *t) { return *Importe::DeTexto(QLatin1String(t)); }

// One article row as the articles master gives it.
db::Recordset articulo(const QVariantMap &valores)
{
    // Default article. The empty dates count as an offer in force, and Precio3 at 0 keeps class 3
    // out unless a row sets it.
    QVariantMap v = { { "IdArticulo", "A1" }, { "FhDtoDesde", "" }, { "FhDtoHasta", "" },
        { "Precio1", 100 }, { "Precio2", 3 }, { "Precio3", 0 }, { "Dto1", 10 }, { "Dto4", 5 },
        { "Rec1", 2 }, { "PorcSeguro", 1 }, { "Impuestos", 4 } };
    // Inserting under an existing key replaces the default, so a row lists only the fields it
    // changes.
    for (auto it = valores.cbegin(); it != valores.cend(); ++it)
        v.insert(it.key(), it.value());
    QStringList campos;
    QVariantList fila;
    // Names and values are appended in the same pass, so each value stays under its own column
    // whatever order the map gives.
    for (auto it = v.cbegin(); it != v.cend(); ++it) {
        campos << it.key();
        fila << it.value();
    }
    return db::Recordset(campos, { fila });
}
} // namespace

// The price formula on four-decimal fixed point, an article's cost entering
// and leaving its offer, and the offers control on both engines.
class TstOfertas : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls a slot once for each row of the slot with the same name plus "_data"; importe
    // has no table and runs once.
    void formula_data();
    void formula();
    void importe();
    void costo_data();
    void costo();
    void vigencia_data();
    void vigencia();
    void decimalesCosto_data();
    void decimalesCosto();
    void controlOfertas_data();
    void controlOfertas();
    void lecturaQueFalla_data();
    void lecturaQueFalla();
};

// Left to right, no precedence; a zero start gives zero; a zero last
// operand drops its operation.
void TstOfertas::formula_data()
{
    QTest::addColumn<QString>("formula");
    QTest::addColumn<QString>("resultado"); // empty: an error
    // Each percentage applies to the running result: 200 less 10 % is 180, and 180 less 5 % is
    // 171. Taking 15 % at once would give 170.
    QTest::newRow("descuentos sucesivos") << "<CLASE1>%-10%-5" << "171";
    QTest::newRow("con blancos") << " <CLASE1> %- 10 %- 5 " << "171";
    // 5 + 10 is 15, and 15 * 2 is 30; with the usual precedence it would be 25.
    QTest::newRow("sin precedencia") << "<CLASE2>+10*2" << "30";
    QTest::newRow("minúsculas") << "<clase2>+10" << "15";
    QTest::newRow("inicio cero") << "<CLASE4>+5" << "0";
    // Class 1 is worth 200 here, so the 0 shows that a token without its closing bracket is not
    // read. It counts as a zero start, not as an error.
    QTest::newRow("sin cierre") << "<CLASE1+5" << "0";
    QTest::newRow("token desconocido") << "<CLASE9>+5" << "0";
    // What stands before the first token is dropped: the result is 200, not 300.
    QTest::newRow("texto delante") << "100+<CLASE1>" << "200";
    // The zero is dropped only in last place, so 200 stays. In the next row it is applied, giving
    // 0, and then 1 is added.
    QTest::newRow("último operando cero") << "<CLASE1>*0" << "200";
    QTest::newRow("cero en medio") << "<CLASE1>*0+1" << "1";
    QTest::newRow("solo el token") << "<CLASE1>" << "200";
    // Division is the exception to the dropped zero: it is an error in last place as well as in
    // the middle.
    QTest::newRow("división por cero") << "<CLASE1>/0" << "";
    QTest::newRow("división por cero en medio") << "<CLASE1>/0+1" << "";
    // Integer division rounds its operands to whole numbers first, so 0,4 becomes 0 and the
    // division fails.
    QTest::newRow("división entera por 0,4") << "<CLASE1>\\0,4" << "";
    QTest::newRow("división entera redondea al par") << "<CLASE3>\\2" << "4";
    QTest::newRow("token operando") << "<CLASE5>+<CLASE5>" << "25";
    QTest::newRow("dos tokens") << "<CLASE1>+<CLASE2>" << "205";
    QTest::newRow("costo") << "<COSTO>%+21" << "60,5";
    QTest::newRow("división redondeada") << "<CLASE1>/3" << "66,6667";
    // The product is near 2 * 10^16, while a 64-bit count of ten-thousandths ends near 9,22 *
    // 10^14.
    QTest::newRow("desborde") << "<CLASE1>*99999999999999" << "";
    QTest::newRow("operando inválido") << "<CLASE1>+x" << "";
}

void TstOfertas::formula()
{
    QFETCH(QString, formula);
    QFETCH(QString, resultado);
    // The last three classes are left at zero. CLASE4 is zero on purpose, for the zero start row.
    Importe clases[8] = { imp("200"), imp("5"), imp("7,5"), Importe(), imp("12,5") };
    QString error;
    const std::optional<Importe> r = TmrLqdcn::EvaluarFormulaPrecio(formula, imp("50"), clases, &error);
    if (resultado.isEmpty()) {
        QVERIFY(!r);
        // A failure must also explain itself: no value and an empty message would not pass.
        QVERIFY(!error.isEmpty());
    } else {
        // Stops here when there is no value, so the dereference below is always valid.
        QVERIFY2(r, qPrintable(error));
        QCOMPARE(r->Texto(), resultado);
    }
}

void TstOfertas::importe()
{
    QCOMPARE(imp("87,21").Diezmilesimos(), 872100);
    QCOMPARE(imp("1.00005").Diezmilesimos(), 10000); // halves to even
    QCOMPARE(imp("1.00015").Diezmilesimos(), 10002);
    QCOMPARE(imp("-3,5").Texto(), QStringLiteral("-3,5"));
    QCOMPARE(imp("95,2149").Redondeado(2).Texto(), QStringLiteral("95,21"));
    // An exact half goes to the even digit: 0,125 gives 0,12, where rounding halves up would give
    // 0,13.
    QCOMPARE(imp("0,125").Redondeado(2).Texto(), QStringLiteral("0,12"));
    // Comma and point are each accepted as the decimal sign, so a text with both is refused rather
    // than read as thousands.
    QVERIFY(!Importe::DeTexto(QStringLiteral("1.000,5")));
    // In ten-thousandths this is 9223372036854780000, just over the 64-bit maximum of
    // 9223372036854775807.
    QVERIFY(!Importe::DeTexto(QStringLiteral("922337203685478")));
}

// The worked article: list class 1 at 100, Dto1 10, offer Dto4 5, Rec1 2,
// class 2 at 3, insurance 1 %, taxes 4, two decimals.
void TstOfertas::costo_data()
{
    QTest::addColumn<QVariantMap>("cambios");
    QTest::addColumn<bool>("entra");
    QTest::addColumn<QString>("clase");
    QTest::addColumn<QString>("costo");
    QTest::addColumn<QString>("lista");
    const QVariantMap vigente = { { "FhDtoDesde", "2026-03-01 00:00:00" },
        { "FhDtoHasta", "2026-03-31 00:00:00" } };
    // 100 less 10 % is 90, less 5 % is 85,5, plus 2 % is 87,21. Class 2 adds 3, insurance 1 (1 %
    // of the list price) and taxes 4: 95,21.
    QTest::newRow("entra en su período: 95,21") << vigente << true << "1" << "95,21" << "100";
    QVariantMap futura = { { "FhDtoDesde", "2026-03-10 00:00:00" }, { "FhDtoHasta", "2026-03-31 00:00:00" } };
    // Without Dto4 the chain is 90 plus 2 %, 91,8; the same 8 of additions gives 99,8.
    QTest::newRow("período aún no empezado: 99,8") << futura << true << "1" << "99,8" << "100";
    QTest::newRow("sale con el período vigente: sin descuento de oferta") << vigente << false << "1"
                                                                          << "99,8" << "100";
    QTest::newRow("sin fechas cuenta la oferta") << QVariantMap() << true << "1" << "95,21" << "100";
    QVariantMap invertida = { { "FhDtoDesde", "2026-03-31 00:00:00" }, { "FhDtoHasta", "2026-03-01 00:00:00" } };
    QTest::newRow("hasta antes que desde") << invertida << true << "1" << "99,8" << "100";
    QVariantMap sinSeguro = vigente;
    sinSeguro.insert("PorcSeguro", 0);
    sinSeguro.insert("Precio3", 50);
    // Only the insurance of 1 is missing from 95,21; the 50 in Precio3 leaves no trace in the
    // cost.
    QTest::newRow("sin seguro, la clase 3 no cuenta") << sinSeguro << true << "1" << "94,21" << "100";
    QVariantMap clase3 = vigente;
    clase3.insert("Precio3", 200);
    // With 200 as the list price the chain gives 174,42. Class 2 adds 3, taxes 4 and insurance 2,
    // now 1 % of 200: 183,42.
    QTest::newRow("clase 3 de lista conserva su precio") << clase3 << true << "3" << "183,42" << "200";
}

void TstOfertas::costo()
{
    QFETCH(QVariantMap, cambios);
    QFETCH(bool, entra);
    QFETCH(QString, clase);
    QFETCH(QString, costo);
    QFETCH(QString, lista);
    QString error;
    // The date is passed in, so the rows do not depend on the day the test runs.
    const auto c = TmrLqdcn::CalculaCosto(articulo(cambios), entra, clase, 2, QDate(2026, 3, 5), &error);
    QVERIFY2(c, qPrintable(error));
    QCOMPARE(c->costo.Texto(), costo);
    QCOMPARE(c->precioLista.Texto(), lista);
}

// When an offer holds, by date.
void TstOfertas::vigencia_data()
{
    QTest::addColumn<QString>("desde");
    QTest::addColumn<QString>("hasta");
    QTest::addColumn<bool>("vigente");
    QTest::newRow("dentro") << "01/03/2026" << "31/03/2026" << true;
    // Both ends are inclusive: with 5 March as the day asked about, a period that starts or ends
    // that day holds.
    QTest::newRow("primer día") << "05/03/2026" << "31/03/2026" << true;
    QTest::newRow("último día con hora") << "01/03/2026" << "05/03/2026 00:00:00" << true;
    QTest::newRow("ya terminó") << "01/03/2026" << "04/03/2026" << false;
    QTest::newRow("aún no empieza") << "06/03/2026" << "31/03/2026" << false;
    // Two empty dates mean no limit, but a single empty one makes the period invalid, not
    // open-ended.
    QTest::newRow("ambas vacías") << "" << "" << true;
    QTest::newRow("una vacía") << "01/03/2026" << "" << false;
}

void TstOfertas::vigencia()
{
    QFETCH(QString, desde);
    QFETCH(QString, hasta);
    QFETCH(bool, vigente);
    QCOMPARE(TmrLqdcn::OfertaVigente(desde, hasta, QDate(2026, 3, 5)), vigente);
}

// The configured decimals of the cost are read as the amount formatter
// reads a count; the workstation here keeps 3 currency digits.
void TstOfertas::decimalesCosto_data()
{
    QTest::addColumn<QString>("configurados");
    QTest::addColumn<int>("decimales");
    QTest::newRow("dos") << "2" << 2;
    QTest::newRow("cero: los de la moneda") << "0" << 3;
    QTest::newRow("sin clave: los de la moneda") << " " << 3;
    // A negative count gives no decimals, unlike zero, which takes the 3 currency digits set
    // below.
    QTest::newRow("-2: ninguno") << "-2" << 0;
    // Capped at four, the decimals an amount can hold.
    QTest::newRow("más de cuatro") << "6" << 4;
}

void TstOfertas::decimalesCosto()
{
    QFETCH(QString, configurados);
    QFETCH(int, decimales);
    const ModGlobal::ConfiguracionRegional antes = ModGlobal::Regional();
    // A failed check returns from the function at once; the guard restores the shared settings in
    // that case too.
    const auto restaura = qScopeGuard([&] { ModGlobal::Regional() = antes; });
    ModGlobal::Regional().DigitosMoneda = 3;
    QCOMPARE(TmrLqdcn::DecimalesCosto(configurados), decimales);
}

void TstOfertas::controlOfertas_data()
{
    QTest::addColumn<QString>("motor");
    QTest::addColumn<QString>("fechaCorta"); // the workstation's short date
    for (const QString &m : prueba::motores()) {
        // The same cases run with a four-digit and a two-digit year, since the history note must
        // come out with four digits for both.
        QTest::addRow("%s dd/MM/yyyy", qPrintable(m)) << m << "dd/MM/yyyy";
        QTest::addRow("%s d/M/yy", qPrintable(m)) << m << "d/M/yy";
    }
}

// Articles enter their offer within their period by date and leave after
// their last day, suspended or not; each change writes the article and its
// history row together, whose note gives the period in the workstation's
// short date; the stamp follows.
void TstOfertas::controlOfertas()
{
    QFETCH(QString, motor);
    QFETCH(QString, fechaCorta);
    const QString formatoAntes = ModGlobal::FormatoFechaSistema;
    const auto restaura = qScopeGuard([&] { ModGlobal::FormatoFechaSistema = formatoAntes; });
    ModGlobal::FormatoFechaSistema = fechaCorta;
    prueba::BaseDePrueba b(motor);
    REQUIERE_SESION_GLOBAL(b);
    db::ClsBaseDatos &s = ModGlobal::BaseDatos();
    // List class 1 and two decimals are what make the costs below match the worked article.
    ModGlobal::GrabaDfg(QStringLiteral("ClasePrecioListaProv"), QStringLiteral("1"));
    ModGlobal::GrabaDfg(QStringLiteral("CantidadDecimalesArticulos"), QStringLiteral("2"));
    const QDate hoy = ModGlobal::ObtieneFechaServidor().date();
    // desde and hasta are days from today; luego is the ENOFERTA expected after the control has
    // run.
    struct Caso { const char *id; int desde; int hasta; int enOferta; int suspendido; int luego; };
    const Caso casos[] = {
        { "DENTRO", -3, 10, 0, 0, 1 },
        { "HOY", 0, 0, 0, 0, 1 },
        { "FUTURA", 2, 10, 0, 0, 0 },
        { "TERMINADA", -10, -1, 1, 0, 0 },
        { "TERMINADA_SUSP", -10, -1, 1, 1, 0 },
        { "VIGENTE", -10, 3, 1, 0, 1 },
        { "SIN_FECHA", 0, 0, 0, 0, 0 },
    };
    for (const Caso &c : casos) {
        // The zeros in this case are not used as days: both dates are stored as nulls, and the
        // article must stay out of the offer.
        const bool sinFecha = QByteArray(c.id) == "SIN_FECHA";
        QVERIFY(s.Ejecutar(QStringLiteral("INSERT INTO V_MA_ARTICULOS (IDARTICULO, FhDtoDesde, "
                                          "FhDtoHasta, ENOFERTA, SUSPENDIDO, Precio1, Precio2, "
                                          "Dto1, Dto4, Rec1, PorcSeguro, Impuestos, IdUnidad) "
                                          "VALUES (?, ?, ?, ?, ?, 100, 3, 10, 5, 2, 1, 4, 'UN')"),
            { QLatin1String(c.id),
                sinFecha ? QVariant(QMetaType(QMetaType::QDateTime)) : QVariant(QDateTime(hoy.addDays(c.desde), QTime(0, 0))),
                sinFecha ? QVariant(QMetaType(QMetaType::QDateTime)) : QVariant(QDateTime(hoy.addDays(c.hasta), QTime(0, 0))),
                c.enOferta, c.suspendido }));
    }
    // DENTRO and HOY enter, TERMINADA and TERMINADA_SUSP leave. VIGENTE is already in, and FUTURA
    // and SIN_FECHA stay out, so they are not counted.
    QCOMPARE(TmrLqdcn::ControlOfertas(), 4);
    for (const Caso &c : casos) {
        const QString id = QLatin1String(c.id);
        QCOMPARE(s.BuscaValor("V_MA_ARTICULOS", id, "ENOFERTA", "IDARTICULO").toInt(), c.luego);
    }
    const auto costo = [&](const char *id) {
        return Importe::DeTexto(s.BuscaValor("V_MA_ARTICULOS", QLatin1String(id), "COSTO", "IDARTICULO"))
            .value_or(Importe()).Texto();
    };
    // Entering applies Dto4 and gives 95,21; leaving computes the cost again without it, 99,8.
    QCOMPARE(costo("DENTRO"), QStringLiteral("95,21"));
    QCOMPARE(costo("TERMINADA"), QStringLiteral("99,8"));
    QCOMPARE(costo("TERMINADA_SUSP"), QStringLiteral("99,8"));
    db::Recordset h = s.AbrirRecordset(QStringLiteral(
        "SELECT IDARTICULO, COSTO, PRECIO1, USUARIO, OBSERVACIONES FROM V_MV_PRECIOSHIS ORDER BY IDARTICULO"));
    // One history row for each change and none for the articles left alone. Sorted by article,
    // DENTRO comes first.
    QCOMPARE(h.RecordCount(), 4);
    QCOMPARE(h.Texto("IDARTICULO"), QStringLiteral("DENTRO"));
    QCOMPARE(h.Texto("USUARIO"), QStringLiteral("Monitor Sistema"));
    // The short date with the year's four digits.
    const QString completa = QString(fechaCorta).replace("yyyy", "yy").replace("yy", "yyyy");
    // d/M/yy becomes d/M/yyyy. dd/MM/yyyy is shortened first, so its year is not doubled to eight
    // letters.
    QCOMPARE(h.Texto("OBSERVACIONES"),
        QStringLiteral("Costo Entra en Oferta ") + hoy.addDays(-3).toString(completa)
            + QLatin1Char(' ') + hoy.addDays(10).toString(completa));
    QVERIFY(!ModGlobal::Cfg(QStringLiteral("FH_Control_Oferta")).trimmed().isEmpty());

    // A history row that cannot be written leaves the article as it was.
    QVERIFY(s.Ejecutar(QStringLiteral("DROP TABLE V_MV_PRECIOSHIS")));
    // Only DENTRO is due to change again. Its cost of 1 is a marker: a new cost saved without its
    // history row would show as 95,21.
    QVERIFY(s.Ejecutar(QStringLiteral("UPDATE V_MA_ARTICULOS SET ENOFERTA = 0, COSTO = 1 WHERE IDARTICULO = 'DENTRO'")));
    // The undone change is not counted either.
    QCOMPARE(TmrLqdcn::ControlOfertas(), 0);
    QCOMPARE(s.BuscaValor("V_MA_ARTICULOS", "DENTRO", "ENOFERTA", "IDARTICULO").toInt(), 0);
    QCOMPARE(costo("DENTRO"), QStringLiteral("1"));
}

void TstOfertas::lecturaQueFalla_data()
{
    QTest::addColumn<QString>("motor");
    QTest::addColumn<int>("pasada");
    QTest::addColumn<int>("respuesta");
    QTest::addColumn<QStringList>("enOferta");
    for (const QString &m : prueba::motores()) {
        for (int pasada : { 1, 2 }) {
            const QStringList sinTocar{ "TERMINADA" };
            // The first pass enters articles, the second takes them out. Aborting the first leaves
            // both as they were; aborting the second keeps DENTRO's entry, and TERMINADA stays in.
            QTest::addRow("%s, pasada %d, Abortar", qPrintable(m), pasada)
                << m << pasada << int(vb::vbAbort)
                << (pasada == 1 ? sinTocar : QStringList{ "DENTRO", "TERMINADA" });
            // A retried read succeeds, so either pass ends as a normal run: DENTRO in, TERMINADA
            // out.
            QTest::addRow("%s, pasada %d, Reintentar", qPrintable(m), pasada)
                << m << pasada << int(vb::vbRetry) << QStringList{ "DENTRO" };
            // Ignore goes on with the next pass.
            QTest::addRow("%s, pasada %d, Ignorar", qPrintable(m), pasada)
                << m << pasada << int(vb::vbIgnore)
                << (pasada == 1 ? QStringList{} : QStringList{ "DENTRO", "TERMINADA" });
        }
    }
}

// A pass whose read of the articles fails takes the error dialog, and the
// stamp that says the control ran is written only when both passes read
// their articles; whichever statement fails, someone is told.
void TstOfertas::lecturaQueFalla()
{
    QFETCH(QString, motor);
    QFETCH(int, pasada);
    QFETCH(int, respuesta);
    QFETCH(QStringList, enOferta);
    prueba::BaseDePrueba b(motor);
    REQUIERE_SESION_GLOBAL(b);
    prueba::LogDePrueba log;
    db::ClsBaseDatos &s = ModGlobal::BaseDatos();
    ModGlobal::GrabaDfg(QStringLiteral("ClasePrecioListaProv"), QStringLiteral("1"));
    const QDate hoy = ModGlobal::ObtieneFechaServidor().date();
    // One article for each pass: DENTRO is due to enter and TERMINADA to leave, so the final list
    // shows which passes did their work.
    for (const auto &[id, desde, hasta, oferta] :
         { std::tuple{ "DENTRO", -3, 10, 0 }, std::tuple{ "TERMINADA", -10, -1, 1 } }) {
        QVERIFY(s.Ejecutar(QStringLiteral("INSERT INTO V_MA_ARTICULOS (IDARTICULO, FhDtoDesde, "
                                          "FhDtoHasta, ENOFERTA, Precio1, IdUnidad) VALUES "
                                          "(?, ?, ?, ?, 100, 'UN')"),
            { QLatin1String(id), QDateTime(hoy.addDays(desde), QTime(0, 0)),
                QDateTime(hoy.addDays(hasta), QTime(0, 0)), oferta }));
    }
    const auto enOfertaAhora = [&] {
        QStringList r;
        const db::Recordset rs = s.AbrirRecordset(QStringLiteral(
            "SELECT IDARTICULO FROM V_MA_ARTICULOS WHERE ENOFERTA = 1 ORDER BY IDARTICULO"));
        for (const QVariantList &f : rs.Filas())
            r << f.value(0).toString();
        return r;
    };
    // Does not depend on the pass or the answer, so it runs in one row for each engine. It must
    // leave the articles and the stamp as they were, because the checks below expect them
    // untouched.
    if (pasada == 1 && respuesta == vb::vbAbort) {
        auto otra = b.otraConexion();
        QVERIFY(otra && otra->Conectado());
        prueba::RecorridoDeFallas r(s, *otra);
        r.nombre = QStringLiteral("control de ofertas, ") + motor;
        const QStringList defectos = r.Recorre([] { TmrLqdcn::ControlOfertas(); });
        QVERIFY2(defectos.isEmpty(), qPrintable(defectos.join(QLatin1Char('\n'))));
    }

    prueba::AvisosGuionados avisos;
    // The answer is queued before the control runs, since the dialog opens inside that call.
    avisos.respuestas << respuesta;
    // Counts only the reads that select whole article rows, so the number of the pass picks the
    // read that fails. The query in enOfertaAhora names its column and does not match.
    prueba::FallaDeSentencia falla(
        QRegularExpression(QStringLiteral("^SELECT \\* FROM V_MA_ARTICULOS")), uint(pasada));
    TmrLqdcn::ControlOfertas();
    // Makes sure the failure really took place; otherwise the checks below could pass for the
    // wrong reason.
    QVERIFY(falla.Fin().fallo);
    QCOMPARE(avisos.mostrados.size(), 1);
    QCOMPARE(enOfertaAhora(), enOferta);
    // Only Retry ends with both reads done, so only then is there a stamp. Ignore finishes the run
    // but leaves it empty, as Abort does.
    QCOMPARE(ModGlobal::Cfg(QStringLiteral("FH_Control_Oferta")).trimmed().isEmpty(),
        respuesta != vb::vbRetry);
}

QTEST_MAIN(TstOfertas)
#include "tst_ofertas.moc"
