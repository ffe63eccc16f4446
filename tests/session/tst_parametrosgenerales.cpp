/*
 * Checks how CargaParametrosGenerales turns the rows of the configuration table, and the session
 * user's row in TA_USUARIOS, into process-wide globals. Each test opens a temporary database as
 * the global session, plants values in the globals as if left by an earlier run, stores the rows
 * its case needs, runs the load once and compares the result. The globals are shared by all the
 * tests in the process, so they are reset around every data row. Within a test the order matters:
 * session first, then rows and planted values, then the load.
 */
#include "platform/database/ClsBaseDatos.h"
#include "session/Configuracion.h"
#include "session/ModGlobal.h"
#include "session/ParametrosGenerales.h"
#include "SesionGlobal.h"

#include <QColor>
#include <QtTest>

using tarvisol::db::ClsBaseDatos;

class TstParametrosGenerales : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this before each data row, not once per class, so no row starts from the
    // globals that the one before it loaded.
    void init();
    void cleanup();
    void tablaVaciaDaLosValoresPorDefecto_data() { prueba::motores_data(); }
    void tablaVaciaDaLosValoresPorDefecto();
    void reglas_data();
    void reglas();
    void unidadDeNegocio_data();
    void unidadDeNegocio();

private:
    static QString global(const QString &nombre);
};

void TstParametrosGenerales::init()
{
    ModGlobal::ReiniciaProceso();
    // The table name starts empty, so the "ta_configuracion" expected of an empty table has to be
    // set during the test itself.
    ModGlobal::TablaConfiguracion.clear();
}

// Also runs after a row that failed or was skipped. The test function has returned by then, so its
// local BaseDePrueba is already destroyed when the globals are reset.
void TstParametrosGenerales::cleanup()
{
    ModGlobal::ReiniciaProceso();
}

// A global by its name, as text, so that one table of cases covers them all.
QString TstParametrosGenerales::global(const QString &nombre)
{
    auto si = [](bool b) { return b ? QStringLiteral("true") : QStringLiteral("false"); };
    // Built anew on each call, so it shows the globals as they are at that moment. Texts go in
    // untouched, blanks included, and the colour becomes "#rrggbb", which leaves out any alpha.
    const QMap<QString, QString> g{
        { "TablaConfiguracion", ModGlobal::TablaConfiguracion },
        { "MostrarStockEnConsultas", si(ModGlobal::MostrarStockEnConsultas) },
        { "TituloClientes", ModGlobal::TituloClientes },
        { "TituloProveedores", ModGlobal::TituloProveedores },
        { "ExigeClaveConsultaArticulos", si(ModGlobal::ExigeClaveConsultaArticulos) },
        { "CantidadDecimales", ModGlobal::CantidadDecimales },
        { "UsaStockUnidadKg", si(ModGlobal::UsaStockUnidadKg) },
        { "UnidadNegocio", ModGlobal::UnidadNegocio },
        { "UnidadMedidaM3", ModGlobal::UnidadMedidaM3 },
        { "UnidadMedidaBL", ModGlobal::UnidadMedidaBL },
        { "UnidadMedidaKG", ModGlobal::UnidadMedidaKG },
        { "Periodo", QString::number(ModGlobal::Periodo) },
        { "RazonSocialPorUnidad", si(ModGlobal::RazonSocialPorUnidad) },
        { "ColorFondoCampo", QColor(ModGlobal::ColorFondoCampo).name() },
        { "ModuloOrdenDeTrabajo", si(ModGlobal::ModuloOrdenDeTrabajo) },
        { "Maderera", si(ModGlobal::Maderera) },
        { "MadTiras", ModGlobal::MadTiras },
        { "UtilizarFechaDia", si(ModGlobal::UtilizarFechaDia) },
        { "AsignacionAutomaticaLote", si(ModGlobal::AsignacionAutomaticaLote) },
    };
    // An unknown name gives a text that no case expects. An empty string here would let a
    // misspelled name pass wherever the expected value is "".
    return g.value(nombre, QStringLiteral("<sin global>"));
}

// An empty configuration table gives every global its value for a missing key.
void TstParametrosGenerales::tablaVaciaDaLosValoresPorDefecto()
{
    QFETCH(QString, motor);
    prueba::BaseDePrueba b(motor);
    REQUIERE_SESION_GLOBAL(b);
    // Values of an earlier run, all of which the load replaces.
    ModGlobal::MostrarStockEnConsultas = true;
    ModGlobal::TituloClientes = "x";
    ModGlobal::CantidadDecimales = "4";
    ModGlobal::Periodo = 9;
    // The planted values differ from the expected ones, or the check would prove nothing. This one
    // is false because a missing key leaves the module switched on, unlike the other flags.
    ModGlobal::ModuloOrdenDeTrabajo = false;
    ModGlobal::Maderera = true;
    ModGlobal::UtilizarFechaDia = true;
    ModGlobal::ColorFondoCampo = 0xFFFFFF;
    // The test adds no row for this user, so the business unit has to come out as the default "
    // 1".
    ModGlobal::UsuarioSesion = "NADIE";
    ModGlobal::CargaParametrosGenerales(ModGlobal::CarpetaPrograma);

    // Blanks count in these values: the decimals default to a single blank, not to an empty text,
    // and the unit is padded to four characters.
    const QList<QPair<QString, QString>> esperados{
        { "TablaConfiguracion", "ta_configuracion" }, { "MostrarStockEnConsultas", "false" },
        { "TituloClientes", "" }, { "TituloProveedores", "" },
        { "ExigeClaveConsultaArticulos", "false" }, { "CantidadDecimales", " " },
        { "UsaStockUnidadKg", "false" }, { "UnidadNegocio", "   1" }, { "UnidadMedidaM3", "" },
        { "UnidadMedidaBL", "" }, { "UnidadMedidaKG", "" }, { "Periodo", "0" },
        { "RazonSocialPorUnidad", "false" }, { "ColorFondoCampo", "#00ffff" },
        { "ModuloOrdenDeTrabajo", "true" }, { "Maderera", "false" }, { "MadTiras", "" },
        { "UtilizarFechaDia", "false" }, { "AsignacionAutomaticaLote", "false" },
    };
    // The first mismatch ends the test, and its message shows the two values but not which global
    // they belong to.
    for (const auto &e : esperados)
        QCOMPARE(global(e.first), e.second);
    // Absent keys are a normal case: the load must not leave an error in the session's list for
    // them.
    QCOMPARE(ModGlobal::BaseDatos().Errors().Count(), 0);
}

// Each row gives a key, the text stored under it, the global it feeds and that global's value as
// written by global(). Rows for similar keys differ on purpose, since trimming and letter case are
// settled key by key.
void TstParametrosGenerales::reglas_data()
{
    QTest::addColumn<QString>("clave");
    QTest::addColumn<QString>("valor");
    QTest::addColumn<QString>("nombre");
    QTest::addColumn<QString>("esperado");
    QTest::newRow("stock: si") << "MostrarStockenConsultas" << "si" << "MostrarStockEnConsultas" << "true";
    // This key is compared without trimming, so "SI " is not a yes, while " SI " under
    // RazonSocialPorUneg below is one.
    QTest::newRow("stock: SI con blanco") << "MostrarStockenConsultas" << "SI " << "MostrarStockEnConsultas" << "false";
    QTest::newRow("título recortado") << "TituloClientes" << "  Clientes  " << "TituloClientes" << "Clientes";
    QTest::newRow("proveedores") << "TituloProveedores" << "Prov." << "TituloProveedores" << "Prov.";
    QTest::newRow("clave LIKE") << "EXIGECLAVECONSULTALIKEARTICULOS" << "SI" << "ExigeClaveConsultaArticulos" << "true";
    QTest::newRow("decimales tal como se leen") << "CantidadDecimales" << " 3 " << "CantidadDecimales" << " 3 ";
    QTest::newRow("stock en kg") << "USA_STK_STOCK_UDKG" << "Si" << "UsaStockUnidadKg" << "true";
    QTest::newRow("m3") << "UNIDADDEMEDIDA_M3" << " M3 " << "UnidadMedidaM3" << "M3";
    QTest::newRow("bl") << "UNIDADDEMEDIDA_BL" << "BL" << "UnidadMedidaBL" << "BL";
    QTest::newRow("kg") << "UNIDADDEMEDIDA_KG" << "KG" << "UnidadMedidaKG" << "KG";
    // Digits at the start are enough: "2026x" is read as 2026 and the rest is dropped.
    QTest::newRow("período con texto detrás") << "PERIODO" << "2026x" << "Periodo" << "2026";
    // A half goes to the even neighbour, so 12.5 gives 12 and not 13.
    QTest::newRow("período redondeado a par") << "PERIODO" << "12.5" << "Periodo" << "12";
    // A number out of range leaves the global as it was; the 7 is the value that reglas() plants
    // before the load.
    QTest::newRow("período que no cabe queda") << "PERIODO" << "99999" << "Periodo" << "7";
    QTest::newRow("razón social recortada") << "RazonSocialPorUneg" << " SI " << "RazonSocialPorUnidad" << "true";
    // Zero counts as no colour and gives the default cyan, so black cannot be chosen with this
    // key.
    QTest::newRow("fondo 0 es cian") << "CFondo" << "0" << "ColorFondoCampo" << "#00ffff";
    QTest::newRow("fondo no numérico es cian") << "CFondo" << "azul" << "ColorFondoCampo" << "#00ffff";
    // Windows colours keep red in the low byte: 255 is 0x0000FF and gives "#ff0000", while
    // 16711680 is 0xFF0000 and gives blue. Reading them as RGB would swap the two.
    QTest::newRow("fondo rojo de Windows") << "CFondo" << "255" << "ColorFondoCampo" << "#ff0000";
    QTest::newRow("fondo azul de Windows") << "CFondo" << "16711680" << "ColorFondoCampo" << "#0000ff";
    QTest::newRow("módulo OT: no") << "ModuloOrdenDeTrabajo" << " no " << "ModuloOrdenDeTrabajo" << "false";
    QTest::newRow("módulo OT: otro") << "ModuloOrdenDeTrabajo" << "x" << "ModuloOrdenDeTrabajo" << "true";
    // For this key "NO" in either case and a text of blanks mean false, and other text means true.
    // The comparison does not trim, so " NO" with its leading blank ends up true.
    QTest::newRow("maderera: NO") << "MADERERA" << "NO" << "Maderera" << "false";
    QTest::newRow("maderera: no") << "MADERERA" << "no" << "Maderera" << "false";
    QTest::newRow("maderera: blancos") << "MADERERA" << "   " << "Maderera" << "false";
    QTest::newRow("maderera: otro texto") << "MADERERA" << "x" << "Maderera" << "true";
    QTest::newRow("maderera: NO con blanco") << "MADERERA" << " NO" << "Maderera" << "true";
    QTest::newRow("tiras") << "MAD_TIRAS" << " TI " << "MadTiras" << "TI";
    QTest::newRow("fecha del día") << "UTILIZARFECHADIA" << "SI" << "UtilizarFechaDia" << "true";
    QTest::newRow("lotes automáticos") << "AsignacionAutomaticaDeLoteING" << "si" << "AsignacionAutomaticaLote" << "true";
}

// Each key's rule turns the text as stored into its global.
void TstParametrosGenerales::reglas()
{
    QFETCH(QString, clave);
    QFETCH(QString, valor);
    QFETCH(QString, nombre);
    QFETCH(QString, esperado);
    // The rules are tried on SQLite alone; the other two tests take their engine from the "motor"
    // column.
    prueba::BaseDePrueba b("sqlite");
    REQUIERE_SESION_GLOBAL(b);
    ModGlobal::GrabaDfg(clave, valor, QString(), false, "DATOS", false);
    // Planted after the session is open and before the load, so that the row with a period out of
    // range can show that 7 survives.
    ModGlobal::Periodo = 7;
    ModGlobal::CargaParametrosGenerales(QString());
    QCOMPARE(global(nombre), esperado);
}

// Repeats the same six cases for each engine, with the engine's name in front of the row's name to
// tell them apart in the results.
void TstParametrosGenerales::unidadDeNegocio_data()
{
    QTest::addColumn<QString>("motor");
    QTest::addColumn<QString>("usuario");
    QTest::addColumn<QString>("unidadPrevia");
    QTest::addColumn<QString>("esperada");
    for (const QString &m : prueba::motores()) {
        // Returns a pointer because a lambda with a deduced return type would try to copy the
        // QTestData behind newRow's reference, which cannot be copied.
        auto fila = [&](const char *n) { return &QTest::newRow(qPrintable(m + ": " + n)); };
        *fila("usuario con unidad") << m << "ANA" << "" << "   2";
        *fila("usuario con apóstrofo") << m << "O'Brien" << "" << "   3";
        *fila("en otra caja de letras") << m << "ana" << "" << "   2";
        *fila("usuario con la unidad vacía") << m << "LUIS" << "   5" << "   1";
        *fila("usuario sin fila") << m << "NADIE" << "" << "   1";
        *fila("sin fila queda la de antes") << m << "NADIE" << "   5" << "   5";
    }
}

// The session user's business unit, "   1" when the user has none.
void TstParametrosGenerales::unidadDeNegocio()
{
    QFETCH(QString, motor);
    QFETCH(QString, usuario);
    QFETCH(QString, unidadPrevia);
    QFETCH(QString, esperada);
    prueba::BaseDePrueba b(motor);
    REQUIERE_SESION_GLOBAL(b);
    ClsBaseDatos &s = ModGlobal::BaseDatos();
    QVERIFY(s.Ejecutar("INSERT INTO TA_USUARIOS (NOMBRE, UNegocio) VALUES ('ANA', '   2')"));
    // The doubled quote is SQL's escape, so the stored name is O'Brien, the same text the session
    // user carries.
    QVERIFY(s.Ejecutar("INSERT INTO TA_USUARIOS (NOMBRE, UNegocio) VALUES ('O''Brien', '   3')"));
    QVERIFY(s.Ejecutar("INSERT INTO TA_USUARIOS (NOMBRE) VALUES ('LUIS')"));
    ModGlobal::UsuarioSesion = usuario;
    // Must be set before the load, which falls back on it when the user has no row.
    ModGlobal::UnidadNegocio = unidadPrevia;
    ModGlobal::CargaParametrosGenerales(QString());
    QCOMPARE(ModGlobal::UnidadNegocio, esperada);
}

QTEST_GUILESS_MAIN(TstParametrosGenerales)
#include "tst_parametrosgenerales.moc"
