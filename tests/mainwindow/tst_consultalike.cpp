/*
 * Checks the lookup that turns a table name and a typed text into a SQL statement, shows the rows
 * and hands back the key picked. The tests climb in layers: row limit and column list first, then
 * the exact statement from ArmaConsultaLike, then that statement run on the database engines, then
 * SubConsultaLike with a scripted window in place of the dialog, and near the end the dialog
 * itself and the focused-field lookup. Tests that need a catalogue write it to one shared
 * temporary path and pass that path in a context or through ModGlobal::Consultas(). cleanup() runs
 * between data rows, so the scripted window and process state of one row do not reach the next.
 */
#include "platform/widgets/CatalogoConsultas.h"
#include "mainwindow/comandos/ComandosMain.h"
#include "shared/ConsultaLike.h"
#include "platform/database/ClsBaseDatos.h"
#include "platform/widgets/ClsConsultas.h"
#include "session/ModGlobal.h"
#include "session/ParametrosGenerales.h"
#include "support/AvisosGuionados.h"
#include "support/BaseDePrueba.h"
#include "support/FallaDeSentencia.h"
#include "support/LogDePrueba.h"
#include "support/ProcesoDePrueba.h"
#include "support/VentanaModal.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

using namespace tarvisol;
using namespace tarvisol::mainwindow;

namespace {

// The doubled backslash is C++ escaping, so the SQL text reads ESCAPE '\'. Expected statements
// append this after a "LIKE ?", which makes the backslash the escape character of the pattern.
const QString E = QStringLiteral(" ESCAPE '\\'");

// A catalogue file: the defaults (when asked) followed by "TABLE#COLUMNS#CONDITION" records.
QString escribeCatalogo(const QTemporaryDir &dir, bool predeterminado, const QStringList &extras)
{
    // The name is fixed, so a new call replaces the catalogue of the call before. Two catalogues
    // cannot be in use at once.
    const QString ruta = dir.filePath(QStringLiteral("consultas.jxw"));
    // The file is opened for appending below. Without this removal the records of earlier data
    // rows would pile up and could answer for the current one.
    QFile::remove(ruta);
    if (predeterminado)
        ModGlobal::GeneraCatalogoConsultas(ruta);
    // Append keeps the defaults written just above and creates the file when there are none. With
    // no defaults and no extras an empty file is left, which is not the same as a missing one.
    QFile f(ruta);
    f.open(QIODevice::Append);
    for (const QString &e : extras) {
        // "VT_PROVEEDORES#|X|#ZONA = 3" gives the table, the columns "|X|" and the condition "ZONA
        // = 3". A record without the last part, such as "OTRA#|A|", gets an empty condition,
        // because value() returns an empty string past the end. A "#" inside a condition would cut
        // it short.
        const QStringList p = e.split('#');
        f.write(ModGlobal::CodificaRegistroConsulta({ "X", p.value(0), p.value(1), p.value(2) }));
    }
    return ruta;
}

// The tables of the lookups, as a test fixture on the engine at hand.
bool creaTablas(db::ClsBaseDatos &s)
{
    // The {TEXTO(n)} and {BIT} marks go through AdaptarDDL so one text serves the engines under
    // test. The && chain stops at the first statement that fails, and the caller's QVERIFY reports
    // it. The rows come in telling groups: customers 2 and 3 separate a literal "%" from a
    // wildcard, 6 and 7 do so for "_", 1 and 5 differ by the apostrophe, and 4 is deregistered.
    // The two "Ruta" events differ only by the backslash. Changing a row changes the keys expected
    // in several tests.
    return s.Ejecutar(s.AdaptarDDL(
               "CREATE TABLE VT_CLIENTES (CODIGO {TEXTO(20)}, RAZON_SOCIAL {TEXTO(100)}, "
               "CONTACTO {TEXTO(100)}, NUMERO_DOCUMENTO {TEXTO(20)}, Dada_De_Baja {BIT})"))
        && s.Ejecutar(
            s.AdaptarDDL("CREATE TABLE V_MA_EMAIL (Evento {TEXTO(50)}, Descripcion {TEXTO(100)})"))
        && s.Ejecutar(
            "INSERT INTO VT_CLIENTES VALUES ('1', 'O''Brien Hnos', '', '20-111', 0), "
            "('2', 'Pintura 50% off', '', '30-222', 0), ('3', 'Pintura 500', '', '', 0), "
            "('4', 'O''Brien viejo', '', '', 1), ('5', 'OBrien sin apostrofe', '', '', 0), "
            "('6', 'Casa_Roja', '', '', 0), ('7', 'CasaXRoja', '', '', 0)")
        && s.Ejecutar("INSERT INTO V_MA_EMAIL VALUES ('Factura O''Brien', ''), "
                      "('Aviso 50%', ''), ('Aviso 500', ''), ('Ruta C:\\tmp', ''), "
                      "('Ruta C:tmp', '')");
}

} // namespace

// Qt Test pairs a slot with its _data() slot by name and runs it once per data row, so both must
// be renamed together.
class TstConsultaLike : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void filas_data();
    void filas();
    void columnas_data();
    void columnas();
    void sql_data();
    void sql();
    void buscaLoQueDice_data();
    void buscaLoQueDice();
    // The engine list comes from the shared test support and fills the "motor" column the slot
    // fetches, so the slot body runs once per engine.
    void expresionDelCatalogo_data() { prueba::motores_data(); }
    void expresionDelCatalogo();
    void resultadoDeLaVentana_data() { prueba::motores_data(); }
    void resultadoDeLaVentana();
    void avisos();
    void destinatario();
    void errorDeLaConsulta_data();
    void errorDeLaConsulta();
    void consultaDelCampoEnfocado();

private:
    // The directory lives as long as the test object and is deleted with it, catalogue included.
    QTemporaryDir m_dir;
};

void TstConsultaLike::initTestCase()
{
    // A failure in initTestCase() makes Qt Test skip the test slots, which would otherwise fail
    // one by one for want of a catalogue.
    QVERIFY(m_dir.isValid());
}

void TstConsultaLike::cleanup()
{
    // An empty function takes the scripted window out. The lambdas installed by the tests capture
    // locals by reference, so one left in place would point at dead variables. This also runs
    // after a row that failed half way.
    InstalaVentanaConsulta({});
    ModGlobal::ReiniciaProceso();
}

// "TopConsArt": its leading number, halves to even; 1000 when not above 0.
void TstConsultaLike::filas_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<int>("filas");
    QTest::newRow("250") << "250" << 250;
    QTest::newRow("0") << "0" << 1000;
    QTest::newRow("blanco") << " " << 1000;
    QTest::newRow("no número") << "muchas" << 1000;
    // This row and the next must stay together: truncation would give 12 and 13, rounding halves
    // up would give 13 and 14, and only halves to even gives 12 and 14.
    QTest::newRow("medio a par abajo") << "12.5" << 12;
    QTest::newRow("medio a par arriba") << "13.5" << 14;
    QTest::newRow("número y texto") << "300 filas" << 300;
    QTest::newRow("negativo") << "-5" << 1000;
}

void TstConsultaLike::filas()
{
    QFETCH(QString, texto);
    QFETCH(int, filas);
    QCOMPARE(FilasConsulta(texto), filas);
}

// The column list and searched column a table's catalogue record gives.
void TstConsultaLike::columnas_data()
{
    QTest::addColumn<bool>("predeterminado");
    QTest::addColumn<QStringList>("extras");
    QTest::addColumn<bool>("stock");
    QTest::addColumn<QString>("tabla");
    QTest::addColumn<QString>("lista");
    QTest::addColumn<QString>("primera");
    QTest::newRow("clientes") << true << QStringList() << false << "VT_CLIENTES"
                              << "RAZON_SOCIAL,CODIGO,CONTACTO"
                              << "RAZON_SOCIAL";
    // The table is given in lower case and still finds its record. The columns come out qualified
    // with the name in upper case, because article lookups may join a second table with columns of
    // the same name.
    QTest::newRow("artículos calificados") << true << QStringList() << false << "v_ma_articulos"
                                           << "V_MA_ARTICULOS.DESCRIPCION,V_MA_ARTICULOS.IDARTICULO"
                                           << "V_MA_ARTICULOS.DESCRIPCION";
    // Showing stock adds Stock and PuntoPedido to the list; the next row shows that Deposito stays
    // without it. These columns carry no table prefix, unlike the first two.
    QTest::newRow("stock con existencias")
        << true << QStringList() << true << "STK_MA_ARTICULOS"
        << "STK_MA_ARTICULOS.DESCRIPCION,STK_MA_ARTICULOS.IDARTICULO,Deposito,Stock,PuntoPedido"
        << "STK_MA_ARTICULOS.DESCRIPCION";
    QTest::newRow("stock sin existencias")
        << true << QStringList() << false << "STK_MA_ARTICULOS"
        << "STK_MA_ARTICULOS.DESCRIPCION,STK_MA_ARTICULOS.IDARTICULO,Deposito"
        << "STK_MA_ARTICULOS.DESCRIPCION";
    // Both article tables have a record and the one of the table asked for wins: DESCRIPCION, not
    // IDARTICULO. Although stock is asked for, this list gains no stock columns.
    QTest::newRow("registro propio de stock primero")
        << false << QStringList { "STK_MA_ARTICULOS#|DESCRIPCION|", "V_MA_ARTICULOS#|IDARTICULO|" }
        << true << "STK_MA_ARTICULOS"
        << "STK_MA_ARTICULOS.DESCRIPCION"
        << "STK_MA_ARTICULOS.DESCRIPCION";
    // A table without a record gives "*" and no column to search. The next row expects the same
    // answer when the catalogue file itself is missing.
    QTest::newRow("sin registro") << true << QStringList() << false << "V_MA_EMAIL"
                                  << "*"
                                  << "";
    QTest::newRow("sin archivo") << false << QStringList() << false << "VT_CLIENTES"
                                 << "*"
                                 << "";
    // With a single column the list and the searched column are the same text, with no stray
    // separator from the enclosing bars.
    QTest::newRow("una columna") << false << QStringList { "V_TA_COSA#|NOMBRE|" } << false
                                 << "V_TA_COSA"
                                 << "NOMBRE"
                                 << "NOMBRE";
    // The catalogue is the user's own: an expression is shown as written.
    QTest::newRow("expresiones del catálogo se muestran")
        << false << QStringList { "V_TA_COSA#|NOMBRE|UPPER(CODIGO) AS CLAVE|CODIGO|" } << false
        << "V_TA_COSA"
        << "NOMBRE,UPPER(CODIGO) AS CLAVE,CODIGO"
        << "NOMBRE";
}

void TstConsultaLike::columnas()
{
    QFETCH(bool, predeterminado);
    QFETCH(QStringList, extras);
    QFETCH(bool, stock);
    QFETCH(QString, tabla);
    QFETCH(QString, lista);
    QFETCH(QString, primera);
    ContextoConsultaLike ctx;
    ctx.mostrarStock = stock;
    ctx.rutaCatalogo = escribeCatalogo(m_dir, predeterminado, extras);
    // escribeCatalogo() leaves an empty file when asked for nothing, so the "sin archivo" row has
    // to delete it to test a missing file.
    if (!predeterminado && extras.isEmpty())
        QFile::remove(ctx.rutaCatalogo);
    const ColumnasConsulta c = ObtieneColumnas(tabla, ctx);
    QCOMPARE(c.columnas, lista);
    QCOMPARE(c.primera, primera);
}

// The statement of each kind of lookup; the search text is always bound.
void TstConsultaLike::sql_data()
{
    QTest::addColumn<QStringList>("extras"); // the catalogue; none: the defaults
    QTest::addColumn<QString>("opciones"); // "like", "exige", "titulo"
    QTest::addColumn<QString>("tabla");
    QTest::addColumn<QString>("busqueda");
    QTest::addColumn<int>("porCodigo");
    QTest::addColumn<QString>("condicion");
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QStringList>("valores");
    // The name the caller reads the key by. It may differ in case from the column in the
    // statement, as EVENTO does from Evento, and it is empty for a table with no key of its own.
    QTest::addColumn<QString>("clave");
    // ArmaConsultaLike may rewrite the caller's text, so this column holds what the caller finds
    // in it afterwards.
    QTest::addColumn<QString>("busquedaDespues");

    // Customers are searched by name or document number, so the one text is bound twice, even
    // though the document is not a column of the list. The parentheses around the OR matter: AND
    // binds tighter, and without them a deregistered customer whose name matches would come
    // through.
    QTest::newRow("clientes con búsqueda")
        << QStringList() << ""
        << "VT_CLIENTES"
        << "abc" << 0 << ""
        << "SELECT RAZON_SOCIAL,CODIGO,CONTACTO FROM VT_CLIENTES WHERE (RAZON_SOCIAL LIKE ?" + E
            + " OR NUMERO_DOCUMENTO LIKE ?" + E + ") AND (Dada_De_Baja = 0) LIMIT 1000"
        << QStringList { "%abc%", "%abc%" } << "CODIGO"
        << "abc";
    // The "vs" suffix stays in the FROM clause, yet the table is treated as customers, with the
    // same columns, condition and key. With an empty text there is no LIKE and nothing to bind.
    QTest::newRow("clientes sin búsqueda") << QStringList() << ""
                                           << "VT_CLIENTESvs"
                                           << "" << 0 << ""
                                           << "SELECT RAZON_SOCIAL,CODIGO,CONTACTO FROM "
                                              "VT_CLIENTESvs WHERE (Dada_De_Baja = 0) LIMIT 1000"
                                           << QStringList() << "CODIGO"
                                           << "";
    // The text equals the configured title "CLIENTES" whatever its case, so it is taken as no
    // search, and the caller's text is emptied too.
    QTest::newRow("título de clientes en otra caja es sin búsqueda")
        << QStringList() << "titulo"
        << "VT_CLIENTES"
        << "cLiEnTeS" << 0 << ""
        << "SELECT RAZON_SOCIAL,CODIGO,CONTACTO FROM VT_CLIENTES WHERE (Dada_De_Baja = 0) LIMIT "
           "1000"
        << QStringList() << "CODIGO"
        << "";
    // Blanks are not the same as an empty text: the LIKE stays and the trimmed text gives "%%".
    // That matches any value but not NULL, so a row with both searched columns NULL would drop
    // out. The caller's text keeps its three blanks.
    QTest::newRow("blancos buscan todo")
        << QStringList() << ""
        << "VT_CLIENTES"
        << "   " << 0 << ""
        << "SELECT RAZON_SOCIAL,CODIGO,CONTACTO FROM VT_CLIENTES WHERE (RAZON_SOCIAL LIKE ?" + E
            + " OR NUMERO_DOCUMENTO LIKE ?" + E + ") AND (Dada_De_Baja = 0) LIMIT 1000"
        << QStringList { "%%", "%%" } << "CODIGO"
        << "   ";
    QTest::newRow("comodines del usuario como comodines, la barra literal")
        << QStringList() << ""
        << "VT_PROVEEDORES"
        << "50%_a\\" << 0 << ""
        << "SELECT RAZON_SOCIAL,CODIGO FROM VT_PROVEEDORES WHERE RAZON_SOCIAL LIKE ?" + E
            + " AND (Dada_De_Baja = 0) LIMIT 1000"
        << QStringList { "%50%_a\\\\%" } << "CODIGO"
        << "50%_a\\";
    // The catalogue's condition comes first and the caller's is joined to it with "and" inside one
    // pair of parentheses. The key is CODIGO even though the record lists only X.
    QTest::newRow("proveedores con dos condiciones")
        << QStringList { "VT_PROVEEDORES#|X|#ZONA = 3" } << ""
        << "VT_PROVEEDORES"
        << "" << 0 << "ACTIVO = 1"
        << "SELECT X FROM VT_PROVEEDORES WHERE (ZONA = 3 and ACTIVO = 1) LIMIT 1000"
        << QStringList() << "CODIGO"
        << "";
    // A condition in the catalogue does not replace the one that keeps deregistered customers out;
    // the two are joined.
    QTest::newRow("condición del catálogo para clientes")
        << QStringList { "VT_CLIENTES#|RAZON_SOCIAL|CODIGO|#ZONA = 3" } << ""
        << "VT_CLIENTES"
        << "" << 0 << ""
        << "SELECT RAZON_SOCIAL,CODIGO FROM VT_CLIENTES WHERE (ZONA = 3 and Dada_De_Baja = 0) "
           "LIMIT 1000"
        << QStringList() << "CODIGO"
        << "";
    // ObtieneColumnas gives "*" for this table, and ArmaConsultaLike turns that into Evento. The
    // lower case name given comes out in upper case in the statement.
    QTest::newRow("correo sin registro")
        << QStringList() << ""
        << "v_ma_email"
        << "" << 0 << ""
        << "SELECT Evento FROM V_MA_EMAIL LIMIT 1000" << QStringList() << "EVENTO"
        << "";
    // The apostrophe travels inside the bound value, so it is neither doubled nor escaped.
    QTest::newRow("correo con búsqueda")
        << QStringList() << ""
        << "V_MA_EMAIL"
        << "O'Brien" << 0 << ""
        << "SELECT Evento FROM V_MA_EMAIL WHERE Evento LIKE ?" + E + " LIMIT 1000"
        << QStringList { "%O'Brien%" } << "EVENTO"
        << "O'Brien";
    // Articles are matched from the beginning of the description: the pattern has a "%" at the end
    // and none in front.
    QTest::newRow("artículos desde el comienzo")
        << QStringList() << ""
        << "V_MA_ARTICULOS"
        << "tornillo 10" << 0 << ""
        << "SELECT V_MA_ARTICULOS.DESCRIPCION,V_MA_ARTICULOS.IDARTICULO FROM V_MA_ARTICULOS "
           "WHERE V_MA_ARTICULOS.DESCRIPCION LIKE ?"
            + E + " LIMIT 1000"
        << QStringList { "tornillo 10%" } << "IDARTICULO"
        << "tornillo 10";
    // With usaConsultaLike the blank between words becomes "%" and the pattern is open at both
    // ends, so "tornillo 10" also finds "un tornillo de 10 mm", but not a description with "10"
    // before "tornillo". The caller's text changes as well, to "tornillo%10".
    QTest::newRow("artículos con palabras en orden")
        << QStringList() << "like"
        << "V_MA_ARTICULOS"
        << "tornillo 10" << 0 << ""
        << "SELECT V_MA_ARTICULOS.DESCRIPCION,V_MA_ARTICULOS.IDARTICULO FROM V_MA_ARTICULOS "
           "WHERE V_MA_ARTICULOS.DESCRIPCION LIKE ?"
            + E + " LIMIT 1000"
        << QStringList { "%tornillo%10%" } << "IDARTICULO"
        << "tornillo%10";
    QTest::newRow("artículos por código")
        << QStringList() << ""
        << "V_MA_ARTICULOS"
        << "A1" << 1 << "IDLISTA = 2"
        << "SELECT V_MA_ARTICULOS.DESCRIPCION,V_MA_ARTICULOS.IDARTICULO FROM V_MA_ARTICULOS"
           " LEFT OUTER JOIN V_MA_Precios ON V_MA_ARTICULOS.IdArticulo = V_MA_Precios.IdArticulo"
           " WHERE IdArticulo LIKE ?"
            + E + " AND (SUSPENDIDO = 0) LIMIT 1000"
        << QStringList { "A1%" } << "IDARTICULO"
        << "A1";
    // A condition on IdLista brings in the join with the price view. PRECIO is then qualified with
    // that view and DESCRIPCION with the article table.
    QTest::newRow("artículos con lista de precios")
        << QStringList { "STK_MA_ARTICULOS#|DESCRIPCION|PRECIO|" } << ""
        << "STK_MA_ARTICULOS"
        << "" << 0 << "IdLista = 2"
        << "SELECT STK_MA_ARTICULOS.DESCRIPCION,V_MA_PRECIOS.PRECIO FROM STK_MA_ARTICULOS"
           " LEFT OUTER JOIN V_MA_Precios ON STK_MA_ARTICULOS.IdArticulo = V_MA_Precios.IdArticulo"
           " WHERE (IdLista = 2) LIMIT 1000"
        << QStringList() << "IDARTICULO"
        << "";
    QTest::newRow("contactos")
        << QStringList() << ""
        << "MA_CONTACTOS"
        << "ana" << 0 << ""
        << "SELECT Nombre_y_Apellido,Domicilio,Localidad,Telefono FROM MA_CONTACTOS WHERE "
           "Nombre_y_Apellido LIKE ?"
            + E + " LIMIT 1000"
        << QStringList { "%ana%" } << "Nombre_Y_Apellido"
        << "ana";
    QTest::newRow("cuentas") << QStringList() << ""
                             << "MA_CUENTAS"
                             << "" << 0 << ""
                             << "SELECT DESCRIPCION,CODIGO FROM MA_CUENTAS LIMIT 1000"
                             << QStringList() << "CODIGO"
                             << "";
    // Streets, and the localities in the next row, have built-in columns to fall back on without a
    // record. Other tables in that position get a warning instead, as avisos() checks.
    QTest::newRow("calles sin registro")
        << QStringList() << ""
        << "VT_MAPINFO_CALLES"
        << "San" << 0 << ""
        << "SELECT STREET FROM VT_MAPINFO_CALLES WHERE STREET LIKE ?" + E + " LIMIT 1000"
        << QStringList { "%San%" } << "STREET"
        << "San";
    QTest::newRow("localidades sin registro")
        << QStringList() << ""
        << "MAPINFO_LOCALIDADES"
        << "" << 0 << ""
        << "SELECT LOCALIDAD,PARTIDO,Cod_postal FROM MAPINFO_LOCALIDADES LIMIT 1000"
        << QStringList() << "LOCALIDAD"
        << "";
    // The Id packs three fields at fixed widths, 4 + 16 + 6 = 26 characters: blanks are appended
    // and SUBSTR cuts the result, so a Cliente "12" fills four places as "12" and two blanks.
    // COALESCE is needed because joining a NULL with || would make the whole Id NULL.
    // destinatario() depends on the same widths.
    QTest::newRow("destinatarios sin límite")
        << QStringList() << ""
        << "MA_DESTINATARIOS"
        << "pe" << 0 << ""
        << "SELECT Nombre, Domicilio, SUBSTR(COALESCE(Cliente, '') || '    ', 1, 4) || "
           "SUBSTR(COALESCE(Codigo, '') || '                ', 1, 16) || "
           "SUBSTR(COALESCE(Sucursal, '') || '      ', 1, 6) AS Id FROM ma_destinatarios "
           "WHERE Nombre LIKE ?"
            + E
        << QStringList { "%pe%" } << "ID"
        << "pe";
    QTest::newRow("otra tabla del catálogo")
        << QStringList() << ""
        << "V_TA_TECNICOS"
        << "x" << 0 << ""
        << "SELECT NOMBRE,IDTECNICO FROM V_TA_TECNICOS WHERE NOMBRE LIKE ?" + E + " LIMIT 1000"
        << QStringList { "%x%" } << ""
        << "x";
}

void TstConsultaLike::sql()
{
    QFETCH(QStringList, extras);
    QFETCH(QString, opciones);
    QFETCH(QString, tabla);
    QFETCH(QString, busqueda);
    QFETCH(int, porCodigo);
    QFETCH(QString, condicion);
    QFETCH(QString, sql);
    QFETCH(QStringList, valores);
    QFETCH(QString, clave);
    QFETCH(QString, busquedaDespues);
    ContextoConsultaLike ctx;
    ctx.usaConsultaLike = opciones == "like";
    ctx.tituloClientes = opciones == "titulo" ? "CLIENTES" : "";
    // A row with extras gets a catalogue of those records alone; a row without them gets the
    // defaults.
    ctx.rutaCatalogo = escribeCatalogo(m_dir, extras.isEmpty(), extras);
    const ConsultaLike q = ArmaConsultaLike(tabla, busqueda, porCodigo, condicion, ctx);
    QVERIFY(q.aviso.isEmpty());
    QVERIFY(q.mostrar && q.tomarResultado);
    QCOMPARE(q.sql, sql);
    QStringList dados;
    for (const QVariant &v : q.valores)
        dados << v.toString();
    QCOMPARE(dados, valores);
    QCOMPARE(q.columnaClave, clave);
    // This has to come after the call, which receives the variable itself and may have changed it.
    QCOMPARE(busqueda, busquedaDespues);
}

// On both engines a search finds what it says: apostrophes, "%" and "_" are
// plain characters, letter case does not matter, deregistered customers stay out.
void TstConsultaLike::buscaLoQueDice_data()
{
    QTest::addColumn<QString>("motor");
    QTest::addColumn<QString>("tabla");
    QTest::addColumn<QString>("busqueda");
    QTest::addColumn<QStringList>("claves");
    for (const QString &m : prueba::motores()) {
        // Returns the new row with the engine already streamed in as its first column, so each use
        // below adds the table, the text and the keys. The pointer is there so that the
        // dereferenced row can go on taking values.
        auto fila = [&](const char *nombre) {
            return &(QTest::newRow(qPrintable(m + ": " + nombre)) << m);
        };
        *fila("cliente O'Brien") << "VT_CLIENTES"
                                 << "O'Brien" << QStringList { "1" };
        *fila("cliente en minúsculas") << "VT_CLIENTES"
                                       << "o'brien" << QStringList { "1" };
        // "%" and "_" typed are wildcards.
        *fila("cliente 50%") << "VT_CLIENTES"
                             << "50%" << QStringList { "2", "3" };
        *fila("cliente con guion bajo") << "VT_CLIENTES"
                                        << "Casa_Roja" << QStringList { "6", "7" };
        *fila("cliente por documento") << "VT_CLIENTES"
                                       << "20-111" << QStringList { "1" };
        *fila("clientes sin búsqueda") << "VT_CLIENTES"
                                       << "" << QStringList { "1", "2", "3", "5", "6", "7" };
        *fila("evento O'Brien") << "v_ma_email"
                                << "O'Brien" << QStringList { "Factura O'Brien" };
        *fila("evento 50%") << "V_MA_EMAIL"
                            << "50%" << QStringList { "Aviso 50%", "Aviso 500" };
        // A backslash is no escape on either engine.
        *fila("evento con barra") << "V_MA_EMAIL"
                                  << "C:\\tmp" << QStringList { "Ruta C:\\tmp" };
        *fila("eventos sin búsqueda") << "v_ma_email"
                                      << ""
                                      << QStringList { "Aviso 50%", "Aviso 500", "Factura O'Brien",
                                             "Ruta C:\\tmp", "Ruta C:tmp" };
    }
}

void TstConsultaLike::buscaLoQueDice()
{
    QFETCH(QString, motor);
    QFETCH(QString, tabla);
    QFETCH(QString, busqueda);
    QFETCH(QStringList, claves);
    prueba::BaseDePrueba b(motor);
    REQUIERE_BASE(b);
    QVERIFY(creaTablas(b.sesion()));
    ContextoConsultaLike ctx;
    ctx.rutaCatalogo = escribeCatalogo(m_dir, true, {});
    // The statement is run as built, with its own values, so this covers what sql() cannot: that
    // the engine accepts the text and reads the pattern as intended.
    const ConsultaLike q = ArmaConsultaLike(tabla, busqueda, 0, QString(), ctx);
    db::Recordset rs = b.sesion().AbrirRecordset(q.sql, q.valores);
    QVERIFY2(rs.Abierto(), qPrintable(q.sql));
    QStringList halladas;
    for (; !rs.Eof(); rs.MoveNext())
        halladas << rs.Texto(q.columnaClave);
    // The statements have no ORDER BY, so the order of the rows is up to the engine. Sorting here
    // means the expected lists must be written in QString order: "Aviso 50%" before "Aviso 500",
    // since "%" sorts before "0".
    halladas.sort();
    QCOMPARE(halladas, claves);
}

// An expression of the user's catalogue is a column of the list on both
// engines, beside the key.
void TstConsultaLike::expresionDelCatalogo()
{
    QFETCH(QString, motor);
    prueba::BaseDePrueba b(motor);
    REQUIERE_BASE(b);
    QVERIFY(creaTablas(b.sesion()));
    ContextoConsultaLike ctx;
    // No defaults here, so this is the one customers record in the file. Its third column is an
    // expression with an alias, and the alias is the name the row is read by.
    ctx.rutaCatalogo = escribeCatalogo(
        m_dir, false, { "VT_CLIENTES#|RAZON_SOCIAL|CODIGO|UPPER(RAZON_SOCIAL) AS MAYUSCULAS|" });
    // A named variable is needed because ArmaConsultaLike takes the text by a reference it can
    // write to.
    QString busqueda = QStringLiteral("brien");
    const ConsultaLike q = ArmaConsultaLike(QStringLiteral("VT_CLIENTES"), busqueda, 0, {}, ctx);
    db::Recordset rs = b.sesion().AbrirRecordset(q.sql, q.valores);
    QVERIFY2(rs.Abierto(), qPrintable(q.sql));
    QStringList halladas;
    for (; !rs.Eof(); rs.MoveNext())
        halladas << rs.Texto(q.columnaClave) + QLatin1Char(' ') + rs.Texto("MAYUSCULAS");
    halladas.sort();
    // "brien" is found in customers 1, 4 and 5 whatever the case; 4 is deregistered, which leaves
    // these two.
    QCOMPARE(halladas, (QStringList { "1 O'BRIEN HNOS", "5 OBRIEN SIN APOSTROFE" }));
}

// The key picked comes back trimmed; closing without a pick keeps the
// caller's value; the table name comes back as given.
void TstConsultaLike::resultadoDeLaVentana()
{
    QFETCH(QString, motor);
    prueba::BaseDePrueba b(motor);
    REQUIERE_BASE(b);
    QVERIFY(creaTablas(b.sesion()));
    // SubConsultaLike takes no context, so the catalogue path has to reach it through the process
    // settings.
    ModGlobal::Consultas().ArchivoConsultas = escribeCatalogo(m_dir, true, {});
    bool elige = true;
    // Stands in for the dialog: it runs the statement it is given and picks the first row. The
    // blanks put around the key prove that the trimming happens in SubConsultaLike.
    InstalaVentanaConsulta([&](const ConsultaLike &q, QString &valor, QString &) {
        db::Recordset rs = b.sesion().AbrirRecordset(q.sql, q.valores);
        // Cancelling returns before the value is touched. Testing elige first also keeps the
        // recordset from being read in the last case, whose table creaTablas() does not create.
        if (!elige || rs.Eof())
            return FinConsulta::Cancelado;
        valor = QStringLiteral("  ") + rs.Texto(q.columnaClave) + QStringLiteral(" ");
        return FinConsulta::Elegido;
    });
    QString tabla = "VT_CLIENTES", busqueda = "O'Brien", resultado = "previo", s, o, c;
    ModGlobal::SubConsultaLike(tabla, busqueda, resultado, 0, 0, QString(), s, o, c);
    // "O'Brien" matches customers 1 and 4, and 4 is deregistered, so the first row is 1; the
    // window's "  1 " arrives without its blanks.
    QCOMPARE(resultado, QStringLiteral("1"));
    QCOMPARE(tabla, QStringLiteral("VT_CLIENTES"));

    // The configured customers title, typed in any case, searches nothing.
    ModGlobal::TituloClientes = "Clientes";
    busqueda = "CLIENTES";
    ModGlobal::SubConsultaLike(tabla, busqueda, resultado, 0, 0, QString(), s, o, c);
    // Cleared before the checks, because a failed QVERIFY returns at once and would leave the
    // title set.
    ModGlobal::TituloClientes.clear();
    QVERIFY(busqueda.isEmpty());
    QCOMPARE(resultado, QStringLiteral("1"));

    tabla = "STK_MA_ARTICULOS";
    elige = false;
    resultado = "previo";
    busqueda = "x";
    ModGlobal::SubConsultaLike(tabla, busqueda, resultado, 0, 0, QString(), s, o, c);
    QCOMPARE(resultado, QStringLiteral("previo"));
    QCOMPARE(tabla, QStringLiteral("STK_MA_ARTICULOS"));
}

// Lookups without columns warn; customers then show the plain list and take nothing.
void TstConsultaLike::avisos()
{
    // The single record belongs to another table, so none of the cases below finds its own.
    ModGlobal::Consultas().ArchivoConsultas = escribeCatalogo(m_dir, false, { "OTRA#|A|" });
    QStringList mostradas;
    // This window picks "9" whenever it is shown. A result still at "previo" therefore means the
    // pick was dropped, not that nothing was picked.
    InstalaVentanaConsulta([&](const ConsultaLike &q, QString &valor, QString &) {
        mostradas << q.sql;
        valor = "9";
        return FinConsulta::Elegido;
    });
    struct Caso
    {
        QString tabla;
        QString aviso;
        // Whether the list is still shown after the warning, which among these cases happens for
        // customers alone.
        bool ventana;
    };
    const QList<Caso> casos = {
        { "VT_CLIENTES", "No hay seleccionados campos personalizados para la consulta de Clientes",
            true },
        { "VT_PROVEEDORES",
            "No hay seleccionados campos personalizados para la consulta de Proveedores", false },
        { "MA_CONTACTOS",
            "No hay seleccionados campos personalizados para la consulta de Contactos", false },
        { "MA_CUENTAS", "No hay seleccionados campos personalizados para la consulta de Cuentas",
            false },
        { "V_TA_COSAS", "No hay seleccionados campos personalizados para la consulta de V_TA_COSAS",
            false },
    };
    for (const Caso &caso : casos) {
        // Created inside the loop so that its list of shown messages starts empty for each case.
        prueba::AvisosGuionados avisos;
        mostradas.clear();
        QString tabla = caso.tabla, busqueda = "abc", resultado = "previo", s, o, c;
        ModGlobal::SubConsultaLike(tabla, busqueda, resultado, 0, 0, QString(), s, o, c);
        QCOMPARE(avisos.mostrados.size(), 1);
        QCOMPARE(avisos.mostrados.at(0).texto, caso.aviso);
        QCOMPARE(avisos.mostrados.at(0).botones, int(vb::vbCritical));
        QCOMPARE(avisos.mostrados.at(0).titulo, QStringLiteral("Aviso al Operador"));
        QCOMPARE(mostradas.size(), caso.ventana ? 1 : 0);
        QCOMPARE(resultado, QStringLiteral("previo"));
    }
    QCOMPARE(ContextoConsultaLike::Actual().filas, 1000);

    // Articles without a search text while a key is required: no window.
    ContextoConsultaLike ctx;
    ctx.exigeClaveArticulos = true;
    // A single blank counts as no search text here, unlike in the customers lookup, where blanks
    // search everything.
    QString vacia = " ";
    const ConsultaLike q = ArmaConsultaLike("V_MA_ARTICULOS", vacia, 0, QString(), ctx);
    QVERIFY(!q.mostrar);
    QVERIFY(q.aviso.startsWith("Atención, por la gran cantidad de Artículos"));
    QCOMPARE(q.botonesAviso, int(vb::vbQuestion));
}

// A recipient's key splits into customer, recipient code and branch.
void TstConsultaLike::destinatario()
{
    // The key has the layout of the packed Id: 4 characters of customer, 16 of recipient code and
    // 6 of branch. "CODIGO12" and "SUC1" carry blanks up to their widths, since the split goes by
    // position, and the parts are expected back trimmed.
    InstalaVentanaConsulta([&](const ConsultaLike &, QString &valor, QString &) {
        valor = QStringLiteral("0001") + QStringLiteral("CODIGO12        ")
            + QStringLiteral("SUC1  ");
        return FinConsulta::Elegido;
    });
    // otro starts as "x" to prove that the call empties it instead of leaving it alone.
    QString tabla = "MA_DESTINATARIOS", busqueda, resultado, suc, otro = "x", cli;
    ModGlobal::SubConsultaLike(tabla, busqueda, resultado, 0, 0, QString(), suc, otro, cli);
    QCOMPARE(cli, QStringLiteral("0001"));
    QCOMPARE(resultado, QStringLiteral("CODIGO12"));
    QCOMPARE(suc, QStringLiteral("SUC1"));
    QVERIFY(otro.isEmpty());
}

void TstConsultaLike::errorDeLaConsulta_data()
{
    QTest::addColumn<QString>("motor");
    QTest::addColumn<int>("respuesta");
    QTest::addColumn<QString>("resultado");
    // Each engine runs the three answers of the error dialog. "previo" is the value the caller
    // starts with, so it stands for nothing taken.
    for (const QString &m : prueba::motores()) {
        QTest::newRow(qPrintable(m + ": Retry reads again, the pick is taken"))
            << m << int(vb::vbRetry) << "Aviso 500";
        QTest::newRow(qPrintable(m + ": Ignore picks nothing"))
            << m << int(vb::vbIgnore) << "previo";
        QTest::newRow(qPrintable(m + ": Abort picks nothing"))
            << m << int(vb::vbAbort) << "previo";
    }
}

// The program's lookup window on rows the database refuses: the error
// dialog and the log name the lookup ("SubConsultaLike"), Retry reads the
// rows again and shows them, any other answer leaves the caller's value;
// the session keeps no error behind.
void TstConsultaLike::errorDeLaConsulta()
{
    QFETCH(QString, motor);
    QFETCH(int, respuesta);
    QFETCH(QString, resultado);
    prueba::LogDePrueba log;
    QTemporaryDir carpeta;
    prueba::ReiniciaProcesoEn(carpeta.path());
    prueba::BaseDePrueba b(motor);
    REQUIERE_BASE(b);
    // SubConsultaLike works on the process-wide session, so the session is started on the test
    // database instead of using the fixture's own.
    QVERIFY(prueba::IniciaSesion(b.parametroTexto()));
    db::ClsBaseDatos &s = ModGlobal::BaseDatos();
    // The table may already be there once the session has started. For the same reason the INSERT
    // below names its column and does not count on the table having just one.
    if (!s.ExisteTabla("V_MA_EMAIL"))
        QVERIFY(s.Ejecutar(s.AdaptarDDL("CREATE TABLE V_MA_EMAIL (Evento {TEXTO(50)})")));
    QVERIFY(s.Ejecutar("INSERT INTO V_MA_EMAIL (Evento) VALUES ('Aviso 50%'), ('Aviso 500')"));
    prueba::AvisosGuionados avisos;
    avisos.respuestas << respuesta;
    int ventanas = 0;
    // The dialog is modal, so SubConsultaLike does not return until something closes it. This
    // handler, set up beforehand, filters and accepts from inside the call, and counts the windows
    // shown.
    prueba::alAparecer<QDialog>([&](QDialog *d) {
        ++ventanas;
        // "Aviso 50%" is inserted first, so the filter is what makes "Aviso 500" the row accepted.
        d->findChild<QLineEdit *>(QStringLiteral("TxtFiltro"))->setText("Aviso 500");
        d->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
    });
    QString tabla = "v_ma_email", busqueda, valor = "previo", suc, otro, cli;
    {
        // The block limits the forced failure to this one call. The pattern ignores case, so it
        // does not depend on how the statement spells the table.
        prueba::FallaDeSentencia falla(
            QRegularExpression("FROM V_MA_EMAIL", QRegularExpression::CaseInsensitiveOption));
        ModGlobal::SubConsultaLike(tabla, busqueda, valor, 0, 0, QString(), suc, otro, cli);
        // Confirms that a statement was really refused; otherwise the Ignore and Abort rows could
        // pass for some other reason.
        QVERIFY(falla.Fin().fallo);
    }
    QCOMPARE(valor, resultado);
    // The window opens after the rows have been read, so it appears once with Retry and not at all
    // with the other answers.
    QCOMPARE(ventanas, respuesta == vb::vbRetry ? 1 : 0);
    QCOMPARE(avisos.mostrados.size(), 1);
    const auto &caja = avisos.mostrados.first();
    QCOMPARE(caja.botones, vb::vbAbortRetryIgnore | vb::vbCritical);
    QVERIFY2(caja.titulo.contains(" - SubConsultaLike "), qPrintable(caja.titulo));
    QVERIFY2(caja.texto.startsWith("Ha ocurrido el Siguiente Error ("), qPrintable(caja.texto));
    QVERIFY2(log.Lee().contains(" Rutina: - SubConsultaLike Mensaje "), qPrintable(log.Lee()));
    // An error left in the session's list could be taken by later code for one of its own.
    QVERIFY(s.Errors().isEmpty());
    QCOMPARE(tabla, QStringLiteral("v_ma_email"));
}

// F5 in a field whose Tag names a table looks its text up and puts the key in it.
void TstConsultaLike::consultaDelCampoEnfocado()
{
    ModGlobal::Consultas().ArchivoConsultas = escribeCatalogo(m_dir, true, {});
    QStringList busquedas;
    InstalaVentanaConsulta([&](const ConsultaLike &q, QString &valor, QString &) {
        // Customers bind the same text twice, so the first value is enough. value(0) gives an
        // invalid QVariant, not a crash, if nothing is bound.
        busquedas << q.valores.value(0).toString();
        valor = " 42 ";
        return FinConsulta::Elegido;
    });
    QLineEdit conTag, sinTag;
    conTag.setProperty("Tag", "VT_CLIENTES");
    conTag.setText("O'Br");
    sinTag.setText("nada");
    // The three calls cover a field with a Tag, one without and no field at all. The single entry
    // expected in busquedas shows that only the first reached the window, and its " 42 " is put in
    // the field trimmed.
    ConsultarCampoEnfocado(&conTag);
    ConsultarCampoEnfocado(&sinTag);
    ConsultarCampoEnfocado(nullptr);
    QCOMPARE(busquedas, QStringList { "%O'Br%" });
    QCOMPARE(conTag.text(), QStringLiteral("42"));
    QCOMPARE(sinTag.text(), QStringLiteral("nada"));
}

QTEST_MAIN(TstConsultaLike)
#include "tst_consultalike.moc"
