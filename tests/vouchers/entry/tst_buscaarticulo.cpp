/*
 * Checks how a typed or scanned text is resolved to an article, and how a variable-measure label
 * is split into code, quantity and amount. Data tables feed BuscaArticulo with codes, quantity
 * prefixes, lot prefixes and labels against a seeded database, once per engine; LeeEtiquetaPesable
 * is called directly and needs no database. The search also depends on the ModGlobal settings, so
 * init sets them back before each data row and the test bodies change what their case needs after
 * opening the database. Arguments passed by reference start with marker values, which shows
 * whether a search wrote to them or left them alone.
 */
#include "vouchers/entry/BuscaArticulo.h"

#include "platform/core/ClsUtilidades.h"
#include "session/ParametrosGenerales.h"
#include "support/AvisosGuionados.h"
#include "support/BaseDePrueba.h"
#include "vouchers/entry/FixtureMotor.h"

#include <QtTest>

#include <memory>

using namespace tarvisol;
using namespace tarvisol::comprobantes;
using ModGlobal::RolPrograma;

namespace {

QString art(const QString &codigo)
{
    // Gives a code the blank-padded form in which it is stored and returned. The tables hold
    // trimmed codes, and the tests pass them through here before an exact comparison.
    return ClsUtilidades::FormatoCodigo(codigo, 25);
}

// Articles with every kind of code. 123 has its barcode, four packings (the
// second without a unit of its own) and a DUN code, and is known to
// supplier 12 as "PROV-9"; 345 belongs to another business unit and is
// "X-77" in purchase list 1; "7A99" is a code that looks like a lot prefix.
bool siembra(db::ClsBaseDatos &s)
{
    // The order of columns here is the order of values in each row below, 17 of each. The supplier
    // code and account are seeded without padding, while article codes, barcodes and the code in
    // the price list go through art().
    const QString sql = QStringLiteral(
        "INSERT INTO V_MA_ARTICULOS (IDARTICULO, DESCRIPCION, IDUNIDAD, codigobarra, "
        "CODIGOBARRA1, UMCB1, CODIGOBARRA2, UMCB2, CODIGOBARRA3, UMCB3, CODIGOBARRA4, UMCB4, "
        "CODIGOBARRADUN, UD_TTE, CodigoArtProveedor, CuentaProveedor, IdTipo) "
        "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    // An invalid QVariant is bound as NULL, so these articles really lack the code or unit instead
    // of having an empty one.
    const QVariant n;
    const QList<QVariantList> filas = {
        { art("123"), "Tornillo", "UN", art("7790001000011"), art("7790001000028"), "CJ",
            art("7790001000035"), n, art("7790001000042"), "PAL", art("7790001000059"), "BL",
            art("17790001000018"), "CAM", "PROV-9", "12", "   1" },
        { art("345"), "Arandela", "KG", n, n, n, n, n, n, n, n, n, n, n, n, n, "   2" },
        { art("7A99"), "Codigo con A", "UN", n, n, n, n, n, n, n, n, n, n, n, n, n, n },
        { art("12345"), "Queso", "KG", n, n, n, n, n, n, n, n, n, n, n, n, n, n },
        { art("1234"), "Jamon", "KG", n, n, n, n, n, n, n, n, n, n, n, n, n, n },
        { art("O'Brien"), "Del irlandes", "UN", n, n, n, n, n, n, n, n, n, n, n, n, n, n },
    };
    for (const QVariantList &f : filas) {
        if (!s.Ejecutar(sql, f))
            return false;
    }
    // The unit in this price row is CJ while article 345 is kept in KG. A search through the list
    // expects KG, so the list supplies the article but not the unit.
    return s.Ejecutar(QStringLiteral("INSERT INTO V_MA_PRECIOS (IDLISTA, TIPOLISTA, IDARTICULO, "
                                     "IDARTICULOPROVEEDOR, idunidad) VALUES (?, ?, ?, ?, ?)"),
        { "   1", "C", art("345"), art("X-77"), "CJ" });
}

} // namespace

class tst_BuscaArticulo : public QObject
{
    Q_OBJECT

private slots:
    // The database is a member and outlives the single data rows, so it is closed once, after the
    // last test.
    void cleanupTestCase()
    {
        m_base.cierra();
    }
    // Puts the settings in their plain state: an entry program with no automatic lot, no business
    // unit control and no label template. Qt calls it before each data row, so a case can't
    // inherit the settings of the one before.
    void init()
    {
        ModGlobal::Rol = RolPrograma::EntradaComprobantes;
        ModGlobal::AsignacionAutomaticaLote = false;
        ModGlobal::RazonSocialPorUnidad = false;
        ModGlobal::FormatoEtiquetaPesable.clear();
        ModGlobal::DecimalesEtiquetaPesable.clear();
    }
    void cleanup()
    {
        // Reuses init to undo what the case changed, then leaves the role at Otro so that no entry
        // role stays set between cases.
        init();
        ModGlobal::Rol = RolPrograma::Otro;
    }
    void busca_data();
    void busca();
    void unidadDeNegocio_data();
    void unidadDeNegocio();
    void etiqueta_data();
    void etiqueta();

private:
    bool abre(const QString &motor) { return m_base.abre(motor); }
    // Keeps the function that seeds it. The tests only search, so rows that share this database
    // don't disturb each other.
    prueba::BaseSembrada m_base { siembra };
};

// In the table, `unidad` is the unit of the code that matched and `unidadBase` the article's own:
// the DUN code gives CAM over UN, and packing 2, which has no unit, falls back to UN. A supplier's
// code is found only when a supplier is passed, and a price list without the code still leaves the
// article's own supplier code to be tried.
void tst_BuscaArticulo::busca_data()
{
    QTest::addColumn<QString>("motor");
    QTest::addColumn<QString>("texto");
    QTest::addColumn<bool>("porBarra");
    QTest::addColumn<QString>("proveedor");
    QTest::addColumn<QString>("lista");
    QTest::addColumn<bool>("loteAuto");
    QTest::addColumn<int>("rol");
    // The label cases read "2012345012507" with 0CCCCCPPPPP as 2, 0, code 12345, weight 01250 and
    // a last digit that is not used, which makes 1.25. Without a template the same text is
    // searched as a plain code and not found.
    QTest::addColumn<QString>("plantilla"); // label template, 3 decimals
    QTest::addColumn<bool>("hallado");
    QTest::addColumn<QString>("codigo"); // trimmed
    QTest::addColumn<QString>("unidad"); // IDUNIDAD of the row found
    QTest::addColumn<QString>("unidadBase");
    // "3*123" gives 3 and searches 123. When the part before the asterisk is 0 or no number, the
    // whole text is searched and the quantity comes back as 0, not 7. In an article master the
    // asterisk has no meaning and the 7 stays.
    QTest::addColumn<double>("cantidad"); // 7 when left as passed
    // With automatic lots "12A345" splits into lot 12 and article 345, and "a345" gives an empty
    // lot, which differs from "=", the untouched value. Both sides of the letter must be numeric
    // when present, so "12A34B" and "XA123" are not split. The whole text is tried first: "7A99"
    // is an article, not lot 7 of article 99.
    QTest::addColumn<QString>("prefijo"); // "=" when left as passed
    const int entrada = int(RolPrograma::EntradaComprobantes);
    // The same texts are repeated with this role to show that quantity and lot prefixes are left
    // unread in an article master.
    const int maestro = int(RolPrograma::MaestroArticulos);
    for (const QString &m : prueba::motores()) {
        const auto fila = [&m](const char *caso) {
            return &QTest::newRow(qPrintable(m + QStringLiteral(": ") + QLatin1String(caso)));
        };
        // Stands for an empty argument and for an empty expected result. Being a QString, it
        // streams into the text columns with the right type.
        const QString no;
        *fila("código") << m << "123" << false << no << no << false << entrada << no << true
                        << "123" << "UN" << "UN" << 7.0 << "=";
        *fila("código con blancos, buscado como barra")
            << m << " 123 " << true << no << no << false << entrada << no << true << "123"
            << "UN" << "UN" << 7.0 << "=";
        *fila("código de barras") << m << "7790001000011" << true << no << no << false << entrada
                                  << no << true << "123" << "UN" << "UN" << 7.0 << "=";
        *fila("código de barras sin pedirlo")
            << m << "7790001000011" << false << no << no << false << entrada << no << true
            << "123" << "UN" << "UN" << 7.0 << "=";
        *fila("DUN") << m << "17790001000018" << false << no << no << false << entrada << no
                     << true << "123" << "CAM" << "UN" << 7.0 << "=";
        *fila("envase 1") << m << "7790001000028" << true << no << no << false << entrada << no
                          << true << "123" << "CJ" << "UN" << 7.0 << "=";
        *fila("envase 2 sin unidad propia")
            << m << "7790001000035" << true << no << no << false << entrada << no << true
            << "123" << "UN" << "UN" << 7.0 << "=";
        *fila("envase 3") << m << "7790001000042" << true << no << no << false << entrada << no
                          << true << "123" << "PAL" << "UN" << 7.0 << "=";
        *fila("envase 4") << m << "7790001000059" << true << no << no << false << entrada << no
                          << true << "123" << "BL" << "UN" << 7.0 << "=";
        *fila("desconocido sin proveedor")
            << m << "PROV-9" << false << no << no << false << entrada << no << false << "PROV-9"
            << no << no << 7.0 << "=";
        *fila("código del proveedor por el maestro")
            << m << "PROV-9" << false << " 12 " << no << false << entrada << no << true << "123"
            << "UN" << "UN" << 7.0 << "=";
        *fila("código del proveedor de otra cuenta")
            << m << "PROV-9" << false << "13" << no << false << entrada << no << false
            << "PROV-9" << no << no << 7.0 << "=";
        *fila("código del proveedor por lista de precios")
            << m << "X-77" << false << "12" << "1" << false << entrada << no << true << "345"
            << "KG" << "KG" << 7.0 << "=";
        *fila("lista sin el código: se busca en el maestro")
            << m << "PROV-9" << false << "12" << "1" << false << entrada << no << true << "123"
            << "UN" << "UN" << 7.0 << "=";
        *fila("cantidad y código") << m << "3*123" << false << no << no << false << entrada
                                   << no << true << "123" << "UN" << "UN" << 3.0 << "=";
        *fila("cantidad decimal y barra")
            << m << "1,5 * 7790001000028" << true << no << no << false << entrada << no << true
            << "123" << "CJ" << "UN" << 1.5 << "=";
        *fila("cantidad 0: el texto entero")
            << m << "0*123" << false << no << no << false << entrada << no << false << "0*123"
            << no << no << 0.0 << "=";
        *fila("cantidad que no es un número: el texto entero")
            << m << "1.2.3*123" << false << no << no << false << entrada << no << false
            << "1.2.3*123" << no << no << 0.0 << "=";
        *fila("cantidad en un maestro de artículos")
            << m << "3*123" << false << no << no << false << maestro << no << false << "3*123"
            << no << no << 7.0 << "=";
        *fila("lote automático") << m << "12A345" << false << no << no << true << entrada << no
                                 << true << "345" << "KG" << "KG" << 7.0 << "12";
        *fila("lote automático apagado")
            << m << "12A345" << false << no << no << false << entrada << no << false << "12A345"
            << no << no << 7.0 << "=";
        *fila("lote automático sin número") << m << "a345" << false << no << no << true
                                            << entrada << no << true << "345" << "KG" << "KG"
                                            << 7.0 << "";
        *fila("lote automático: el código entero primero")
            << m << "7A99" << false << no << no << true << entrada << no << true << "7A99"
            << "UN" << "UN" << 7.0 << "=";
        *fila("lote automático con letra detrás")
            << m << "12A34B" << false << no << no << true << entrada << no << false << "12A34B"
            << no << no << 7.0 << "=";
        *fila("lote automático con letra delante")
            << m << "XA123" << false << no << no << true << entrada << no << false << "XA123"
            << no << no << 7.0 << "=";
        *fila("cantidad y lote automático")
            << m << "2*12A345" << false << no << no << true << entrada << no << true << "345"
            << "KG" << "KG" << 2.0 << "12";
        *fila("lote automático en un maestro de artículos")
            << m << "12A345" << false << no << no << true << maestro << no << false << "12A345"
            << no << no << 7.0 << "=";
        *fila("etiqueta de peso") << m << "2012345012507" << true << no << no << false
                                  << entrada << "0CCCCCPPPPP" << true << "12345" << "KG" << "KG"
                                  << 1.25 << "=";
        *fila("etiqueta negativa") << m << "-2012345012507" << true << no << no << false
                                   << entrada << "0CCCCCPPPPP" << true << "12345" << "KG"
                                   << "KG" << -1.25 << "=";
        *fila("etiqueta de cantidad, código sin ceros")
            << m << "2001234000059" << true << no << no << false << entrada << "CCCCCCQQQQQ"
            << true << "1234" << "KG" << "KG" << 0.005 << "=";
        *fila("etiqueta sin plantilla: se busca entera")
            << m << "2012345012507" << true << no << no << false << entrada << no << false
            << "2012345012507" << no << no << 7.0 << "=";
        *fila("apóstrofo") << m << "O'Brien" << false << no << no << false << entrada << no
                           << true << "O'Brien" << "UN" << "UN" << 7.0 << "=";
        *fila("apóstrofo que no es código")
            << m << "x' OR '1'='1" << true << "1' OR '1'='1" << "1' OR '1'='1" << false
            << entrada << no << false << "x' OR '1'='1" << no << no << 7.0 << "=";
    }
}

// Each kind of code finds its article through the lookups in order, with the
// unit of the packing that matched and whatever the text carried besides.
void tst_BuscaArticulo::busca()
{
    QFETCH(QString, motor);
    QFETCH(QString, texto);
    QFETCH(bool, porBarra);
    QFETCH(QString, proveedor);
    QFETCH(QString, lista);
    QFETCH(bool, loteAuto);
    QFETCH(int, rol);
    QFETCH(QString, plantilla);
    QFETCH(bool, hallado);
    QFETCH(QString, codigo);
    QFETCH(QString, unidad);
    QFETCH(QString, unidadBase);
    QFETCH(double, cantidad);
    QFETCH(QString, prefijo);
    REQUIERE_SEMBRADA(abre(motor), m_base);
    // The globals are set after the database is opened and before the search, which takes no
    // settings as arguments.
    ModGlobal::Rol = RolPrograma(rol);
    ModGlobal::AsignacionAutomaticaLote = loteAuto;
    ModGlobal::FormatoEtiquetaPesable = plantilla;
    // Fixed for the whole table, so the quantity label ending in 00005 plus a last digit reads as
    // 0.005. The etiqueta test varies the decimals.
    ModGlobal::DecimalesEtiquetaPesable = QStringLiteral("3");

    QString c = texto;
    db::Recordset rs;
    // "=", 7 and 9 are markers that no case produces by itself. If one is still there after the
    // call, the search did not write to that argument.
    QString descripcion = QStringLiteral("=");
    QString ub = QStringLiteral("=");
    double cant = 7;
    double importe = 9;
    QString pre = QStringLiteral("=");
    qint16 modo = 0;
    const bool r = BuscaArticulo(c, rs, true, porBarra, descripcion, proveedor, ub, lista, cant,
        importe, pre, QStringLiteral("FC"), modo);
    // A failed query could pass for an article that was not found, so the engine's errors are
    // checked before the result. The cases with apostrophes depend on this: the quotes must reach
    // the engine as part of the value.
    QVERIFY2(ModGlobal::BaseDatos().Errors().Count() == 0,
        prueba::PrimerError(ModGlobal::BaseDatos()).constData());
    QCOMPARE(r, hallado);
    // On failure the text must come back whole, with its prefix: "0*123" stays "0*123" and
    // "12A345" is not left as 345.
    QCOMPARE(c.trimmed(), codigo);
    QCOMPARE(rs.Eof(), !hallado);
    if (hallado) {
        QCOMPARE(c, art(codigo)); // as stored
        QCOMPARE(rs.Texto(QStringLiteral("IDUNIDAD")), unidad);
        QCOMPARE(rs.Texto(QStringLiteral("UDBASE")), unidadBase);
        QVERIFY(descripcion != QLatin1String("="));
        QCOMPARE(descripcion, rs.Texto(QStringLiteral("Descripcion")));
    } else {
        // A failed search leaves the description alone but clears the base unit, which is why `ub`
        // is compared in both outcomes.
        QCOMPARE(descripcion, QStringLiteral("="));
    }
    QCOMPARE(ub, unidadBase);
    QCOMPARE(cant, cantidad);
    // No template in this table carries a total, so the amount stays as passed even when a label
    // is read.
    QCOMPARE(importe, 9.0);
    QCOMPARE(pre, prefijo);
    // The business unit control is off in this test, so the mode must not change.
    QCOMPARE(modo, qint16(0));
}

// The mode goes in as the caller's choice and comes out as the result: 0 refuses an article of
// another unit, 1 accepts it and comes back as 2, and 2 accepts it again without a change. Where
// no control applies the mode stays 0: same unit, article without a unit, voucher type "np" even
// in lower case, or a program other than sales.
void tst_BuscaArticulo::unidadDeNegocio_data()
{
    QTest::addColumn<QString>("motor");
    QTest::addColumn<int>("rol");
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("tc");
    QTest::addColumn<int>("modo");
    QTest::addColumn<bool>("hallado");
    QTest::addColumn<int>("modoFinal");
    QTest::addColumn<bool>("aviso");
    const int ventas = int(RolPrograma::Ventas);
    const int entrada = int(RolPrograma::EntradaComprobantes);
    for (const QString &m : prueba::motores()) {
        const auto fila = [&m](const char *caso) {
            return &QTest::newRow(qPrintable(m + QStringLiteral(": ") + QLatin1String(caso)));
        };
        *fila("otra unidad: rechazado") << m << ventas << "345" << "FC" << 0 << false << 0 << true;
        *fila("otra unidad, aceptada") << m << ventas << "345" << "FC" << 1 << true << 2 << false;
        *fila("otra unidad ya aceptada") << m << ventas << "345" << "FC" << 2 << true << 2 << false;
        *fila("la misma unidad") << m << ventas << "123" << "FC" << 0 << true << 0 << false;
        *fila("sin unidad") << m << ventas << "12345" << "FC" << 0 << true << 0 << false;
        *fila("pedido sin control") << m << ventas << "345" << "np" << 0 << true << 0 << false;
        *fila("fuera de ventas") << m << entrada << "345" << "FC" << 0 << true << 0 << false;
    }
}

// In a sales program an article of another business unit is refused after
// telling the user, or accepted and marked, as the caller asks.
void tst_BuscaArticulo::unidadDeNegocio()
{
    QFETCH(QString, motor);
    QFETCH(int, rol);
    QFETCH(QString, texto);
    QFETCH(QString, tc);
    QFETCH(int, modo);
    QFETCH(bool, hallado);
    QFETCH(int, modoFinal);
    QFETCH(bool, aviso);
    REQUIERE_SEMBRADA(abre(motor), m_base);
    ModGlobal::Rol = RolPrograma(rol);
    // The control needs this switch and the sales role together; the last data row keeps the
    // switch on and changes only the role.
    ModGlobal::RazonSocialPorUnidad = true;
    // Padded like the seeded IdTipo values. Article 123 belongs to this unit and 345 to "   2".
    ModGlobal::UnidadNegocio = QStringLiteral("   1");
    prueba::AvisosGuionados avisos;
    QString c = texto;
    db::Recordset rs;
    QString descripcion;
    QString ub;
    double cant = 0;
    double importe = 0;
    QString pre;
    qint16 m = qint16(modo);
    bool porBarra = false;
    const bool r = BuscaArticulo(c, rs, true, porBarra, descripcion, QString(), ub, QString(),
        cant, importe, pre, tc, m);
    QCOMPARE(r, hallado);
    QCOMPARE(int(m), modoFinal);
    // Accepting an article of another unit is silent; only the refusal shows a notice, and just
    // one.
    QCOMPARE(avisos.mostrados.size(), aviso ? 1 : 0);
    if (aviso) {
        QCOMPARE(avisos.mostrados.first().texto,
            QStringLiteral("Este articulo pertenece a una unidad de negocio distinta a la "
                           "seleccionada"));
    }
    // A refusal differs from a code that isn't found: the search did succeed, so the padded code
    // and the description are filled in although the result is false.
    QCOMPARE(c, art(texto)); // the refused article is still described
    QVERIFY(!descripcion.isEmpty());
}

// These cases don't touch the database, so there is no engine column and each runs once. The
// template is matched against the digits before the last one, which belongs to no field. The sign
// in front of a label goes to the quantity.
void tst_BuscaArticulo::etiqueta_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("plantilla");
    QTest::addColumn<QString>("decimales");
    QTest::addColumn<bool>("leida");
    QTest::addColumn<QString>("codigo");
    QTest::addColumn<double>("cantidad");
    // The amount stays positive even when the label is negative, so -1 can't be confused with a
    // real one.
    QTest::addColumn<double>("importe"); // -1: none
    const QString peso = QStringLiteral("0CCCCCPPPPP");
    QTest::newRow("peso") << "2012345012507" << peso << "3" << true << "12345" << 1.25 << -1.0;
    QTest::newRow("peso negativo")
        << "-2012345012507" << peso << "3" << true << "12345" << -1.25 << -1.0;
    QTest::newRow("plantilla en minúsculas")
        << "2012345012507" << "0cccccppppp" << "3" << true << "12345" << 1.25 << -1.0;
    // A template of ten letters starts after two digits: 21, code 12345, total 01999, last digit
    // 4. With two decimals that is 19.99, and the quantity is taken as 1 because the label carries
    // none.
    QTest::newRow("total de 5 cifras")
        << "2112345019994" << "CCCCCTTTTT" << "2" << true << "12345" << 1.0 << 19.99;
    QTest::newRow("total de 5 cifras, negativo")
        << "-2112345019994" << "CCCCCTTTTT" << "2" << true << "12345" << -1.0 << 19.99;
    // Nine letters start after three digits: 299, code 1234, total 01999, last digit 4.
    QTest::newRow("total con código de 4")
        << "2991234019994" << "CCCCTTTTT" << "2" << true << "1234" << 1.0 << 19.99;
    // The 0 in the template takes up a digit that belongs to neither field: 2, 12345, 0, 01250, 3.
    QTest::newRow("código de 5 y peso tras un 0")
        << "2123450012503" << "CCCCC0PPPPP" << "3" << true << "12345" << 1.25 << -1.0;
    QTest::newRow("código de 5 y cantidad tras un 0")
        << "2123450000053" << "CCCCC0QQQQQ" << "0" << true << "12345" << 5.0 << -1.0;
    // With a weight the six-digit code keeps its leading zero, "012345". The quantity template
    // with six digits drops them, so 001234 becomes "1234" in the next case.
    QTest::newRow("código de 6 y peso")
        << "2012345012507" << "CCCCCCPPPPP" << "3" << true << "012345" << 1.25 << -1.0;
    QTest::newRow("cantidad sin decimales, código sin ceros")
        << "2001234000059" << "CCCCCCQQQQQ" << "0" << true << "1234" << 5.0 << -1.0;
    // Empty decimals count as none, so 00005 is 5, and the sign makes it -5.
    QTest::newRow("cantidad negativa")
        << "-2001234000059" << "CCCCCCQQQQQ" << "" << true << "1234" << -5.0 << -1.0;
    QTest::newRow("00 y código de 4")
        << "2001234012507" << "00CCCCPPPPP" << "3" << true << "1234" << 1.25 << -1.0;
    // One decimal turns 00020 into 2.0; four decimals turn the same digits into 0.002 in the case
    // after it.
    QTest::newRow("00, código de 4 y cantidad")
        << "2001234000207" << "00CCCCQQQQQ" << "1" << true << "1234" << 2.0 << -1.0;
    QTest::newRow("0 y cantidad") << "2012345000207" << "0CCCCCQQQQQ" << "4" << true << "12345"
                                  << 0.002 << -1.0;
    // Six digits of total: 2, 1234, 0, 123456, 3 gives 1234.56. Without the 0, in the next case,
    // the code has five digits and the total begins right after it.
    QTest::newRow("total de 6 cifras con código de 4")
        << "2123401234563" << "CCCC0TTTTTT" << "2" << true << "1234" << 1.0 << 1234.56;
    QTest::newRow("total de 6 cifras con código de 5")
        << "2123451234563" << "CCCCCTTTTTT" << "2" << true << "12345" << 1.0 << 1234.56;
    QTest::newRow("sin plantilla") << "2012345012507" << "" << "3" << false << "" << 0.0 << -1.0;
    // This template has eleven letters and would fit the label, yet it is refused: fitting the
    // length is not enough for a template to be accepted.
    QTest::newRow("plantilla desconocida")
        << "2012345012507" << "CCCCCPPPPPP" << "3" << false << "" << 0.0 << -1.0;
    // Four decimals are accepted above and five are not; the label is then not read at all instead
    // of being scaled in some other way.
    QTest::newRow("decimales fuera de rango")
        << "2012345012507" << peso << "5" << false << "" << 0.0 << -1.0;
    QTest::newRow("no empieza por 2") << "3012345012507" << peso << "3" << false << "" << 0.0
                                      << -1.0;
    QTest::newRow("12 cifras") << "201234501250" << peso << "3" << false << "" << 0.0 << -1.0;
    QTest::newRow("con letras") << "20123450125X7" << peso << "3" << false << "" << 0.0 << -1.0;
}

// A variable-measure label gives its code and, by its template, the quantity
// or the amount it carries.
void tst_BuscaArticulo::etiqueta()
{
    QFETCH(QString, texto);
    QFETCH(QString, plantilla);
    QFETCH(QString, decimales);
    QFETCH(bool, leida);
    QFETCH(QString, codigo);
    QFETCH(double, cantidad);
    QFETCH(double, importe);
    const EtiquetaPesable e = LeeEtiquetaPesable(texto, plantilla, decimales);
    QCOMPARE(e.leida, leida);
    // The other fields of a label that was not read are not checked, so the values in those rows
    // are only placeholders.
    if (!leida)
        return;
    QCOMPARE(e.codigo, codigo);
    // A quantity is present in each label that is read, also in those that carry a total.
    QVERIFY(e.conCantidad);
    QCOMPARE(e.cantidad, cantidad);
    QCOMPARE(e.conImporte, importe >= 0);
    if (e.conImporte)
        QCOMPARE(e.importe, importe);
}

// Starts the tests without a GUI application, so notices have to be captured by AvisosGuionados
// and can't open a window. The moc output included after it is needed because the class with
// Q_OBJECT lives in this source file.
QTEST_GUILESS_MAIN(tst_BuscaArticulo)
#include "tst_buscaarticulo.moc"
