/*
 * Checks on each database engine how voucher numbers are proposed and then registered. A
 * PedidoNumero goes to Obtener_Nro_Comprobante, its NumeroComprobante becomes a PedidoRegistro
 * through De, and RegistraNumeroComprobante moves the book at once or returns statements for the
 * caller's batch. Both steps need an open TransaccionNumeracion on the same connection, and
 * leaving its scope without Confirmar undoes the work. Failures come back in `ok` and `mensaje`,
 * and `avisar` decides whether the operator also sees a box. The tests prepare rows in the tables
 * directly and read the book again afterwards.
 */
#include "vouchers/numbering/Numeracion.h"

#include "platform/database/ClsBaseDatos.h"
#include "session/Lotes.h"
#include "session/ModGlobal.h"
#include "session/SesionGlobal.h"
#include "support/AvisosGuionados.h"
#include "support/BaseDePrueba.h"
#include "vouchers/numbering/FixtureNumeracion.h"

#include <QtTest>

using namespace tarvisol;
using namespace tarvisol::numeracion;
using db::ClsBaseDatos;
using prueba::Libro;

namespace {

// `ultimo` is the number the book hands out next, not the last one used: a book made with 3
// proposes 00000003. `hasta` is its upper limit, 1000 unless a test needs another.
Libro libro(const char *codigo, qlonglong ultimo, qlonglong hasta = 1000, int sucursal = 1)
{
    Libro l;
    l.codigo = QLatin1String(codigo);
    l.ultimo = ultimo;
    l.hasta = hasta;
    l.sucursal = sucursal;
    return l;
}

// Stores the value as given, blanks included, which the alias cases need.
bool configura(ClsBaseDatos &s, const QString &clave, const QString &valor)
{
    return s.Ejecutar(QStringLiteral("INSERT INTO TA_CONFIGURACION (CLAVE, VALOR) VALUES (?, ?)"),
        { clave, valor });
}

// Adds an accounting entry for branch 0001 and letter X. The last column has a space in its name,
// so it is quoted; the values follow the order of the columns, with the account before month and
// entry number.
bool asiento(ClsBaseDatos &s, const char *tc, const char *numero, int mes = 1, int nro = 1,
    const char *cuenta = "")
{
    return s.Ejecutar(QStringLiteral("INSERT INTO MV_ASIENTOS (TC, SUCURSAL, NUMERO, LETRA, "
                                     "CUENTA, Mes_Operativo, \"numero asiento\") "
                                     "VALUES (?, '0001', ?, 'X', ?, ?, ?)"),
        { QLatin1String(tc), QLatin1String(numero), QLatin1String(cuenta), mes, nro });
}

// Adds a purchase order with the full number beside its parts: "00000005" is stored as
// 000100000005X.
bool compra(ClsBaseDatos &s, const char *numero)
{
    return s.Ejecutar(QStringLiteral("INSERT INTO C_MV_CPTE (TC, IDCOMPROBANTE, SUCURSAL, NUMERO, "
                                     "LETRA) VALUES ('OC', ?, '0001', ?, 'X')"),
        { QStringLiteral("0001") + QLatin1String(numero) + QStringLiteral("X"),
            QLatin1String(numero) });
}

// Adds the control row that marks a number as registered, always for branch 0001 and letter X.
bool control(ClsBaseDatos &s, const char *tc, const char *numero)
{
    return s.Ejecutar(QStringLiteral("INSERT INTO V_MV_CTROL_CPTE (TC, SUCURSAL, NUMERO, LETRA) "
                                     "VALUES (?, '0001', ?, 'X')"),
        { QLatin1String(tc), QLatin1String(numero) });
}

// Cuts the full number into its columns: 000100000042X gives branch 0001, number 00000042 and
// letter X. The id must have that 4 + 8 + 1 layout.
bool comprobante(ClsBaseDatos &s, const QString &tc, const QString &id)
{
    return s.Ejecutar(QStringLiteral("INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, SUCURSAL, NUMERO, "
                                     "LETRA) VALUES (?, ?, ?, ?, ?)"),
        { tc, id, id.left(4), id.mid(4, 8), id.mid(12) });
}

// Counts control rows of all types, so a test must expect every row it added itself.
qlonglong controles(ClsBaseDatos &s)
{
    return prueba::Cuenta(s, QStringLiteral("SELECT COUNT(*) FROM V_MV_CTROL_CPTE"));
}

// One situation for Obtener_Nro_Comprobante: the rows to prepare, the request, and what must come
// out.
struct CasoNumero
{
    const char *nombre;
    // A plain function pointer, so the lambdas in the table cannot capture anything.
    bool (*prepara)(ClsBaseDatos &);
    const char *tc;
    bool validar;
    bool ok;
    const char *numero; // or the start of the message when not ok
    // Control rows left after the number was obtained, which shows whether asking for it deleted
    // any.
    qlonglong controlesQuedan;
};

const QList<CasoNumero> &casosNumero()
{
    // Built once and kept, because the data function passes only an index and the test looks the
    // case up again in this same list.
    static const QList<CasoNumero> casos = {
        { "el alias NUM_ elige los libros de otro tipo",
            [](ClsBaseDatos &s) {
                // The alias value is trimmed, so the NP book is used and 7 comes out, not the 3 of
                // FC; the result still carries the type FC.
                return configura(s, QStringLiteral("NUM_FC"), QStringLiteral(" NP "))
                    && prueba::InsertaLibro(s, libro("NP", 7))
                    && prueba::InsertaLibro(s, libro("FC", 3));
            },
            "FC", true, true, "00000007", 0 },
        { "un alias en blanco deja los libros propios",
            [](ClsBaseDatos &s) {
                // A value of blanks alone counts as no alias, so FC keeps its own book and gives
                // 3.
                return configura(s, QStringLiteral("NUM_FC"), QStringLiteral("   "))
                    && prueba::InsertaLibro(s, libro("NP", 7))
                    && prueba::InsertaLibro(s, libro("FC", 3));
            },
            "FC", true, true, "00000003", 0 },
        { "viaje ya usado: el mayor de la sucursal y letra más uno",
            [](ClsBaseDatos &s) {
                // Number 5 is taken, so the highest in use counts. For branch 0001 and letter X
                // that is 9, which gives 10; the 20 belongs to branch 0002 and the 30 to letter A.
                return prueba::InsertaLibro(s, libro("VJ", 5))
                    && prueba::InsertaComprobante(s, "MV_VIAJES", "VJ", "000100000005X")
                    && prueba::InsertaComprobante(s, "MV_VIAJES", "VJ", "000100000009X")
                    && prueba::InsertaComprobante(s, "MV_VIAJES", "VJ", "000200000020X")
                    && prueba::InsertaComprobante(s, "MV_VIAJES", "VJ", "000100000030A");
            },
            "VJ", true, true, "00000010", 0 },
        { "viaje libre: queda el del libro",
            [](ClsBaseDatos &s) {
                // The number is moved only when it is taken itself: 9 exists, but 5 is free and
                // stays.
                return prueba::InsertaLibro(s, libro("VJ", 5))
                    && prueba::InsertaComprobante(s, "MV_VIAJES", "VJ", "000100000009X");
            },
            "VJ", true, true, "00000005", 0 },
        { "ajuste de stock ya usado",
            [](ClsBaseDatos &s) {
                // The same rule with the stock table: 5 is taken and 12 is the highest, so 13
                // comes out.
                return prueba::InsertaLibro(s, libro("AJP", 5))
                    && prueba::InsertaComprobante(s, "V_MV_STOCK", "AJP", "000100000005X")
                    && prueba::InsertaComprobante(s, "V_MV_STOCK", "AJP", "000100000012X");
            },
            "AJP", true, true, "00000013", 0 },
        { "SI no es de stock: no se prueba en la tabla de stock",
            [](ClsBaseDatos &s) {
                // The row would block number 5 if this type were looked up in the stock table, and
                // 5 still comes out.
                return prueba::InsertaLibro(s, libro("SI", 5))
                    && prueba::InsertaComprobante(s, "V_MV_STOCK", "SI", "000100000005X");
            },
            "SI", true, true, "00000005", 0 },
        { "con asiento: el mayor asiento más uno",
            [](ClsBaseDatos &s) {
                // Here an accounting entry is what makes the number used: 100 has one and 120 is
                // the highest, so the result is 121.
                return prueba::InsertaLibro(s, libro("CMV", 100)) && asiento(s, "CMV", "00000100")
                    && asiento(s, "CMV", "00000120");
            },
            "CMV", true, true, "00000121", 0 },
        { "CBFP con asiento: también pasa sus comprobantes",
            [](ClsBaseDatos &s) {
                // Two checks in a row: the entry for 41 moves the number to 42, and the voucher
                // that already has 42 moves it on to 43.
                return prueba::InsertaLibro(s, libro("CBFP", 41)) && asiento(s, "CBFP", "00000041")
                    && comprobante(s, QStringLiteral("CBFP"), QStringLiteral("000100000042X"));
            },
            "CBFP", true, true, "00000043", 0 },
        { "orden de compra ya usada: la mayor debajo de 99999999 más uno",
            [](ClsBaseDatos &s) {
                // The order numbered 99999999 is left out of the maximum, so 30 counts and gives
                // 31; with it, the next number would need nine digits.
                return prueba::InsertaLibro(s, libro("OC", 5)) && compra(s, "00000005")
                    && compra(s, "00000030") && compra(s, "99999999");
            },
            "OC", true, true, "00000031", 0 },
        { "una orden de compra nunca tiene asiento",
            [](ClsBaseDatos &s) {
                // The entry for number 5 does not count against a purchase order, so the book's 5
                // stays.
                return prueba::InsertaLibro(s, libro("OC", 5)) && asiento(s, "OC", "00000005");
            },
            "OC", true, true, "00000005", 0 },
        { "OT: la fila de control del número se borra",
            [](ClsBaseDatos &s) {
                // Of the two control rows only the one for the proposed 5 is removed; the one for
                // 6 remains and makes the expected count of 1.
                return prueba::InsertaLibro(s, libro("OT", 5)) && control(s, "OT", "00000005")
                    && control(s, "OT", "00000006");
            },
            "OT", true, true, "00000005", 1 },
        { "sin validar: nada se prueba ni se borra",
            [](ClsBaseDatos &s) {
                // Number 5 is in use and has a control row, yet with validation off it is returned
                // as it is and the row survives.
                return prueba::InsertaLibro(s, libro("VJ", 5)) && control(s, "VJ", "00000005")
                    && prueba::InsertaComprobante(s, "MV_VIAJES", "VJ", "000100000005X");
            },
            "VJ", false, true, "00000005", 1 },
        { "tipo sin libros: error", [](ClsBaseDatos &) { return true; }, "OT", true, false,
            "No hay talonarios configurados para el comprobante OT", 0 },
        { "número de nueve dígitos: error",
            [](ClsBaseDatos &s) {
                // Unlike purchase orders, trips count 99999999 in the maximum, so one more would
                // be 100000000 and the request fails.
                return prueba::InsertaLibro(s, libro("VJ", 5))
                    && prueba::InsertaComprobante(s, "MV_VIAJES", "VJ", "000100000005X")
                    && prueba::InsertaComprobante(s, "MV_VIAJES", "VJ", "000199999999X");
            },
            "VJ", true, false, "La numeración del comprobante VJ supera los ocho dígitos", 0 },
        { "libro con número de nueve dígitos: error",
            [](ClsBaseDatos &s) {
                // The limit of 200000000 keeps the book within its own range, so the failure comes
                // from the eight digits alone.
                return prueba::InsertaLibro(s, libro("OT", 100000000, 200000000));
            },
            "OT", true, false, "La numeración del comprobante OT supera los ocho dígitos", 0 },
        { "tipo vacío: error", [](ClsBaseDatos &) { return true; }, "", true, false,
            "No se indicó el tipo de comprobante", 0 },
    };
    return casos;
}

} // namespace

// The slots cover the proposal, the refusals, and the registration in its two modes; each starts
// from a fresh process state.
class tst_Numeracion : public QObject
{
    Q_OBJECT

private slots:
    void init() { ModGlobal::ReiniciaProceso(); }
    void cleanup() { ModGlobal::ReiniciaProceso(); }

    void siguienteNumero_data();
    void siguienteNumero();
    void fueraDeTransaccion_data() { prueba::motores_data(); }
    void fueraDeTransaccion();
    void avisosAlOperador_data() { prueba::motores_data(); }
    void avisosAlOperador();
    void varianteCliente_data();
    void varianteCliente();
    void sinTipoRechazado_data();
    void sinTipoRechazado();
    void asientoYAlias_data() { prueba::motores_data(); }
    void asientoYAlias();
    void registroEnSentencias_data() { prueba::motores_data(); }
    void registroEnSentencias();
    void registroInmediato_data();
    void registroInmediato();
    void registroDeTalonariosPorSistema_data() { prueba::motores_data(); }
    void registroDeTalonariosPorSistema();
    void transaccionFallidaDejaElLibro_data();
    void transaccionFallidaDejaElLibro();
};

void tst_Numeracion::siguienteNumero_data()
{
    QTest::addColumn<QString>("motor");
    QTest::addColumn<int>("caso");
    for (const QString &m : prueba::motores()) {
        // Each engine runs all the cases. The row holds the index, since a function pointer is no
        // practical column type.
        for (int i = 0; i < casosNumero().size(); ++i)
            QTest::newRow(qPrintable(
                m + QStringLiteral(": ") + QString::fromUtf8(casosNumero().at(i).nombre)))
                << m << i;
    }
}

// The next number of each family: the book's proposal, moved past a number
// in use, or an error the caller must stop on.
void tst_Numeracion::siguienteNumero()
{
    QFETCH(QString, motor);
    QFETCH(int, caso);
    const CasoNumero &c = casosNumero().at(caso);
    prueba::BaseDePrueba b(motor);
    REQUIERE_SESION_GLOBAL(b);
    const prueba::CierraSesionGlobal cierra;
    ClsBaseDatos &g = ModGlobal::BaseDatos();
    // The rows are prepared before the transaction opens; on failure the message shows the
    // database's first error, since a broken preparation would look like a wrong number.
    QVERIFY2(c.prepara(g), prueba::PrimerError(g).constData());

    TransaccionNumeracion t(g);
    QVERIFY(t.Abierta());
    PedidoNumero p;
    p.TC = QLatin1String(c.tc);
    p.ValidarSiExiste = c.validar;
    // With `avisar` off the message is returned but no box opens, so the failing cases do not wait
    // for an answer.
    p.avisar = false;
    const NumeroComprobante n = Obtener_Nro_Comprobante(g, p);
    QCOMPARE(n.ok, c.ok);
    // The type comes back as requested in all the cases, refused ones and those numbered by
    // another type's books included.
    QCOMPARE(n.TC, QLatin1String(c.tc));
    if (c.ok) {
        QCOMPARE(n.Numero, QLatin1String(c.numero));
        QCOMPARE(n.Sucursal, QStringLiteral("0001"));
        QCOMPARE(n.Letra, QStringLiteral("X"));
        QCOMPARE(n.IdComprobante(), QStringLiteral("0001") + QLatin1String(c.numero) + "X");
        // A number taken from a book names that book, which the registration needs later.
        QVERIFY(n.Talonario > 0);
    } else {
        // Only the start is compared, so `numero` may hold less than the whole message.
        QVERIFY2(n.mensaje.startsWith(QString::fromUtf8(c.numero)), qPrintable(n.mensaje));
    }
    // Counted inside the transaction, since the deletion of a control row belongs to it.
    QCOMPARE(controles(g), c.controlesQuedan);
    QVERIFY(t.Confirmar());
}

// Numbers are handed out only inside a transaction that holds the books.
void tst_Numeracion::fueraDeTransaccion()
{
    QFETCH(QString, motor);
    prueba::BaseDePrueba b(motor);
    REQUIERE_SESION_GLOBAL(b);
    const prueba::CierraSesionGlobal cierra;
    ClsBaseDatos &g = ModGlobal::BaseDatos();
    QVERIFY(prueba::InsertaLibro(g, libro("OT", 5)));
    PedidoNumero p;
    p.TC = QStringLiteral("OT");
    p.avisar = false;
    // No TransaccionNumeracion exists here, so both calls have to refuse.
    const NumeroComprobante n = Obtener_Nro_Comprobante(g, p);
    QVERIFY(!n.ok);
    // `n` failed and has no usable number, so branch and number are filled in by hand; the refusal
    // is then due to the lack of a transaction.
    PedidoRegistro r = PedidoRegistro::De(n, QStringLiteral("PRODUCCIÓN"));
    r.Sucursal = QStringLiteral("0001");
    r.Numero = QStringLiteral("6");
    r.avisar = false;
    QVERIFY(!RegistraNumeroComprobante(g, r).ok);
    QCOMPARE(prueba::Ultimo(g, QStringLiteral("OT"), 1), 5);
}

// The operator hears of every failure once, in the program's own words.
void tst_Numeracion::avisosAlOperador()
{
    QFETCH(QString, motor);
    prueba::BaseDePrueba b(motor);
    REQUIERE_SESION_GLOBAL(b);
    const prueba::CierraSesionGlobal cierra;
    ClsBaseDatos &g = ModGlobal::BaseDatos();
    // A book whose next number equals its limit already counts as used up: with 10 and 10, nothing
    // is handed out.
    QVERIFY(prueba::InsertaLibro(g, libro("OT", 10, 10)));
    QVERIFY(prueba::InsertaLibro(g, libro("RM", 5, 100)));
    // Installed before any call that may open a box; `avisar` keeps its default in both requests,
    // and that default is to tell the operator.
    prueba::AvisosGuionados avisos;
    TransaccionNumeracion t(g);

    PedidoNumero p;
    p.TC = QStringLiteral("OT");
    QVERIFY(!Obtener_Nro_Comprobante(g, p).ok);
    QCOMPARE(avisos.mostrados.size(), 1);
    QCOMPARE(avisos.mostrados.at(0).texto,
        QStringLiteral("Todos los talonarios del comprobante OT se encuentran utilizados, debe "
                       "dar de alta un nuevo talonario para el comprobante OT"));
    QCOMPARE(avisos.mostrados.at(0).botones, int(vb::vbOKOnly));

    PedidoRegistro r;
    r.TC = QStringLiteral("RM");
    r.Sucursal = QStringLiteral("0001");
    // The RM book ends at 100, so 500 is refused; the box shows the same text as the result, and
    // the book stays at 5.
    r.Numero = QStringLiteral("500");
    r.Letra = QStringLiteral("X");
    r.Talonario = 1;
    const RegistroNumero hecho = RegistraNumeroComprobante(g, r);
    QVERIFY(!hecho.ok);
    QCOMPARE(avisos.mostrados.size(), 2);
    QCOMPARE(avisos.mostrados.at(1).texto, hecho.mensaje);
    QVERIFY(hecho.mensaje.contains(QLatin1String("no respeta el parametro NRO HASTA")));
    QCOMPARE(prueba::Ultimo(g, QStringLiteral("RM"), 1), 5);
}

void tst_Numeracion::varianteCliente_data()
{
    QTest::addColumn<QString>("motor");
    QTest::addColumn<QString>("sucursal");
    QTest::addColumn<QString>("numero");
    QTest::addColumn<QString>("esperado");
    for (const QString &m : prueba::motores()) {
        // Starts a row with the engine already in it and returns it, so that each case appends the
        // other three columns in their declared order.
        const auto fila = [&](const char *nombre) -> QTestData & {
            return QTest::newRow(qPrintable(m + QStringLiteral(": ") + QString::fromUtf8(nombre)))
                << m;
        };
        // clang-format off
        fila("sucursal sin órdenes") << "0003" << "" << "00000001";
        // The branch has X orders up to 41, so 42 comes next.
        fila("la mayor orden de la sucursal y letra más uno") << "0002" << "" << "00000042";
        fila("sin sucursal ni número") << "" << "" << "00000001";
        // Without a branch there are no orders to look through: the given 7 is only padded to
        // eight digits, and without a number the count starts at 1.
        fila("sin sucursal: el número pedido") << "" << "7" << "00000007";
        // clang-format on
    }
}

// Work orders from a work request: numbered from the highest work order of
// the branch, no book.
void tst_Numeracion::varianteCliente()
{
    QFETCH(QString, motor);
    QFETCH(QString, sucursal);
    QFETCH(QString, numero);
    QFETCH(QString, esperado);
    prueba::BaseDePrueba b(motor);
    REQUIERE_SESION_GLOBAL(b);
    const prueba::CierraSesionGlobal cierra;
    ClsBaseDatos &g = ModGlobal::BaseDatos();
    QVERIFY(comprobante(g, QStringLiteral("OT"), QStringLiteral("000200000041X")));
    // Order 90 has letter B and voucher 95 is of type NP, so neither raises the maximum of branch
    // 0002; the book at 500 must not be used either.
    QVERIFY(comprobante(g, QStringLiteral("OT"), QStringLiteral("000200000090B")));
    QVERIFY(comprobante(g, QStringLiteral("NP"), QStringLiteral("000200000095X")));
    QVERIFY(prueba::InsertaLibro(g, libro("OT", 500)));

    TransaccionNumeracion t(g);
    PedidoNumero p;
    p.TC = QStringLiteral("OT");
    p.Sucursal = sucursal;
    p.Letra = QStringLiteral("X");
    p.Numero = numero;
    p.avisar = false;
    const NumeroComprobante n = Obtener_Nro_ComprobanteTanu(g, p);
    QVERIFY2(n.ok, qPrintable(n.mensaje));
    QCOMPARE(n.Numero, esperado);
    // The branch is returned as it was given, even empty, and talonario 0 says that no book took
    // part.
    QCOMPARE(n.Sucursal, sucursal);
    QCOMPARE(n.Letra, QStringLiteral("X"));
    QCOMPARE(n.Talonario, 0);
}

void tst_Numeracion::sinTipoRechazado_data()
{
    QTest::addColumn<QString>("motor");
    QTest::addColumn<bool>("variante"); // the customer variant, not the book's numbering
    QTest::addColumn<QString>("tc");
    for (const QString &m : prueba::motores()) {
        // Both numberings get the same two requests, one with an empty type and one with blanks,
        // which must count as empty.
        for (const bool variante : { false, true }) {
            const QString cual = variante ? QStringLiteral(": variante del cliente, ")
                                          : QStringLiteral(": talonario, ");
            QTest::newRow(qPrintable(m + cual + QStringLiteral("tipo vacío")))
                << m << variante << QString();
            QTest::newRow(qPrintable(m + cual + QStringLiteral("tipo en blanco")))
                << m << variante << QStringLiteral("    ");
        }
    }
}

// A request without a voucher type is refused by both numberings, in the
// result and without a box even when the operator is to be told: no number,
// the caller's branch and letter not handed back as a number.
void tst_Numeracion::sinTipoRechazado()
{
    QFETCH(QString, motor);
    QFETCH(bool, variante);
    QFETCH(QString, tc);
    prueba::BaseDePrueba b(motor);
    REQUIERE_SESION_GLOBAL(b);
    const prueba::CierraSesionGlobal cierra;
    ClsBaseDatos &g = ModGlobal::BaseDatos();
    // A usable book exists, so the refusal cannot come from a lack of books.
    QVERIFY(prueba::InsertaLibro(g, libro("OT", 500)));
    prueba::AvisosGuionados avisos;

    TransaccionNumeracion t(g);
    QVERIFY(t.Abierta());
    PedidoNumero p;
    p.TC = tc;
    p.Sucursal = QStringLiteral("0002");
    p.Letra = QStringLiteral("X");
    // The request carries a number, so the empty `n.Numero` below shows that it was not passed
    // through.
    p.Numero = QStringLiteral("7");
    p.avisar = true;
    const NumeroComprobante n
        = variante ? Obtener_Nro_ComprobanteTanu(g, p) : Obtener_Nro_Comprobante(g, p);
    QVERIFY(!n.ok);
    QCOMPARE(n.mensaje, QStringLiteral("No se indicó el tipo de comprobante"));
    QVERIFY(n.Numero.isEmpty());
    QVERIFY(avisos.mostrados.isEmpty());
    QCOMPARE(controles(g), 0LL);
    QVERIFY(t.Confirmar());
}

// The accounting entry's text and the numbering alias.
void tst_Numeracion::asientoYAlias()
{
    QFETCH(QString, motor);
    prueba::BaseDePrueba b(motor);
    REQUIERE_SESION_GLOBAL(b);
    const prueba::CierraSesionGlobal cierra;
    ClsBaseDatos &g = ModGlobal::BaseDatos();
    // An entry of month 3 with number 125 must read "03 - 000125", two digits and six; the lookup
    // finds it although the type is given in small letters.
    QVERIFY(asiento(g, "FC", "00000007", 3, 125, "C001"));
    QVERIFY(asiento(g, "OC", "00000007", 3, 126));
    QString texto = QStringLiteral("sin tocar");
    QVERIFY(ExisteAsientoComprobante(g, QStringLiteral("fc"), QStringLiteral("0001"),
        QStringLiteral("00000007"), QStringLiteral("X"), &texto));
    QCOMPARE(texto, QStringLiteral("03 - 000125"));
    // The text is optional and may be null. With an account given, the entry must also be on it:
    // C001 matches and C002 does not.
    QVERIFY(ExisteAsientoComprobante(g, QStringLiteral("FC"), QStringLiteral("0001"),
        QStringLiteral("00000007"), QStringLiteral("X"), nullptr, QStringLiteral("C001")));
    QVERIFY(!ExisteAsientoComprobante(g, QStringLiteral("FC"), QStringLiteral("0001"),
        QStringLiteral("00000007"), QStringLiteral("X"), nullptr, QStringLiteral("C002")));
    texto = QStringLiteral("sin tocar");
    // The entry of the purchase order exists in the table but is never reported, and a text passed
    // in keeps its value when the answer is no.
    QVERIFY(!ExisteAsientoComprobante(g, QStringLiteral("oc"), QStringLiteral("0001"),
        QStringLiteral("00000007"), QStringLiteral("X"), &texto));
    QCOMPARE(texto, QStringLiteral("sin tocar"));

    QVERIFY(configura(g, QStringLiteral("NUM_FC"), QStringLiteral(" NP ")));
    // With an alias both the type and the value are trimmed and NP comes out; without one the type
    // is returned exactly as passed, blanks included.
    QCOMPARE(ObtieneTCNumeracion(g, QStringLiteral(" FC ")), QStringLiteral("NP"));
    QCOMPARE(ObtieneTCNumeracion(g, QStringLiteral(" RM ")), QStringLiteral(" RM "));
}

// Statement mode: the book statement and the control row, for the caller's
// batch; the control rows' unique index refuses a number registered twice.
void tst_Numeracion::registroEnSentencias()
{
    QFETCH(QString, motor);
    prueba::BaseDePrueba b(motor);
    REQUIERE_SESION_GLOBAL(b);
    const prueba::CierraSesionGlobal cierra;
    ClsBaseDatos &g = ModGlobal::BaseDatos();
    QVERIFY(prueba::InsertaLibro(g, libro("OC", 5)));

    TransaccionNumeracion t(g);
    PedidoNumero p;
    p.TC = QStringLiteral("OC");
    p.avisar = false;
    const NumeroComprobante n = Obtener_Nro_Comprobante(g, p);
    QVERIFY(n.ok);
    QCOMPARE(n.Numero, QStringLiteral("00000005"));
    // De turns the number obtained into the book's next one. In a PedidoRegistro, `Numero` is thus
    // one above the voucher: 5 was handed out, the book goes to 6, and the control row records 5.
    PedidoRegistro r = PedidoRegistro::De(n, QStringLiteral("COMPRAS"));
    r.GeneraSentencia = true;
    r.avisar = false;
    const RegistroNumero hecho = RegistraNumeroComprobante(g, r);
    QVERIFY2(hecho.ok, qPrintable(hecho.mensaje));
    // The joined text is for callers that run one string, `Sentencias` for those that run them one
    // by one; both hold the book's update before the control row.
    QCOMPARE(hecho.SentenciaSQL,
        QStringLiteral(" UPDATE V_TA_CPTE SET X_ULTIMO_NRO = 6 WHERE CODIGO = 'OC' AND "
                       "TALONARIO = 1;\r\n INSERT INTO V_MV_CTROL_CPTE (TC,SUCURSAL,NUMERO,LETRA) "
                       "VALUES ('OC','0001','00000005','X');\r\n"));
    QCOMPARE(hecho.Sentencias.size(), 2);
    QCOMPARE(prueba::Ultimo(g, QStringLiteral("OC"), 1), 5); // nothing written yet
    QVERIFY(g.Ejecutar(hecho.SentenciaSQL));
    QCOMPARE(prueba::Ultimo(g, QStringLiteral("OC"), 1), 6);
    QCOMPARE(controles(g), 1);

    // The same number again: the book does not move back, the control row is refused.
    r.SentenciaSQL = QStringLiteral("previa");
    const RegistroNumero otra = RegistraNumeroComprobante(g, r);
    QVERIFY(otra.ok);
    QVERIFY(otra.SentenciaSQL.startsWith(QLatin1String("previa\r\n INSERT INTO V_MV_CTROL_CPTE")));
    // The book is already at 6, so no update is produced; the registration itself succeeds and it
    // is the unique index that refuses the repeated row when the statement runs.
    QCOMPARE(otra.Sentencias.size(), 1);
    QVERIFY(!g.Ejecutar(otra.Sentencias.at(0)));
    QCOMPARE(g.Errors().Item(0).NativeError, db::NativeError::ClaveDuplicada);
    // Undoes the batch that was run, so the book is back at 5 and its control row is gone; it must
    // end before `t2` opens on the same connection.
    t.Deshacer();

    // A book that may not be moved and ForzarControl.
    g.Errors().Clear();
    TransaccionNumeracion t2(g);
    r.SentenciaSQL.clear();
    r.TC = QStringLiteral("OC");
    // The blank is trimmed and the voucher is one below, so the control row holds 00000008. The 9
    // would move the book from 5, but NoActualizaTalonario leaves the update out.
    r.Numero = QStringLiteral(" 9");
    r.NoActualizaTalonario = true;
    const RegistroNumero sinLibro = RegistraNumeroComprobante(g, r);
    QVERIFY(sinLibro.ok);
    QCOMPARE(sinLibro.Sentencias,
        QStringList { QStringLiteral("INSERT INTO V_MV_CTROL_CPTE (TC,SUCURSAL,NUMERO,LETRA) "
                                     "VALUES ('OC','0001','00000008','X');") });
}

void tst_Numeracion::registroInmediato_data()
{
    QTest::addColumn<QString>("motor");
    QTest::addColumn<QString>("sucursal");
    QTest::addColumn<QString>("numero");
    // A QVariant, because the stored number may also be null, which a plain integer could not say.
    QTest::addColumn<QVariant>("guardado");
    QTest::addColumn<QString>("sistema");
    QTest::addColumn<bool>("ok");
    // Qt Test wants each value in its column's exact type, hence the LL in the rows.
    QTest::addColumn<qlonglong>("queda");
    QTest::addColumn<QString>("mensaje");
    for (const QString &m : prueba::motores()) {
        const auto fila = [&](const char *nombre) -> QTestData & {
            return QTest::newRow(qPrintable(m + QStringLiteral(": ") + QString::fromUtf8(nombre)))
                << m;
        };
        // clang-format off
        fila("avanza") << "0001" << "6" << QVariant(5) << "PRODUCCIÓN" << true << 6LL << "";
        // The book is already at 10, so registering 6 succeeds without changing it; the branch
        // written as "1" is accepted for branch 0001.
        fila("no retrocede") << "1" << "6" << QVariant(10) << "PRODUCCIÓN" << true << 10LL << "";
        // A null next number counts as lower than any, so 6 is written.
        fila("guardado nulo") << "0001" << "6" << QVariant() << "PRODUCCIÓN" << true << 6LL << "";
        // The book's system is not the one in the request, and the book still moves to 6.
        fila("libro contable: sin fila de control")
            << "0001" << "6" << QVariant(5) << "Contable" << true << 6LL << "";
        // The book belongs to branch 1, so it stays at 5.
        fila("otra sucursal: error") << "0002" << "6" << QVariant(5) << "PRODUCCIÓN" << false
            << 5LL << "La sucursal 0002 no es la del talonario 1";
        // The book's limit is the default 1000, so 2000 is refused; the expected message really
        // begins with a carriage return.
        fila("fuera del rango: error") << "0001" << "2000" << QVariant(5) << "PRODUCCIÓN"
            << false << 5LL << "\rEl Número de comprobante (2000)";
        // clang-format on
    }
}

// Immediate mode: the book's next number is written at once, forward only,
// and a refused registration writes nothing.
void tst_Numeracion::registroInmediato()
{
    QFETCH(QString, motor);
    QFETCH(QString, sucursal);
    QFETCH(QString, numero);
    QFETCH(QVariant, guardado);
    QFETCH(QString, sistema);
    QFETCH(bool, ok);
    QFETCH(qlonglong, queda);
    QFETCH(QString, mensaje);
    prueba::BaseDePrueba b(motor);
    REQUIERE_SESION_GLOBAL(b);
    const prueba::CierraSesionGlobal cierra;
    ClsBaseDatos &g = ModGlobal::BaseDatos();
    Libro l = libro("OT", 0);
    // Replaces the 0 given to the helper, whose parameter cannot be null.
    l.ultimo = guardado;
    l.sistema = sistema;
    QVERIFY(prueba::InsertaLibro(g, l));

    TransaccionNumeracion t(g);
    PedidoRegistro r;
    r.TC = QStringLiteral("OT");
    r.Sistema = QStringLiteral("PRODUCCIÓN");
    r.Sucursal = sucursal;
    r.Numero = numero;
    r.Talonario = 1;
    r.avisar = false;
    const RegistroNumero hecho = RegistraNumeroComprobante(g, r);
    QCOMPARE(hecho.ok, ok);
    // An accepted registration must have no message at all; for a refused one the start is enough.
    QVERIFY2(mensaje.isEmpty() ? hecho.mensaje.isEmpty() : hecho.mensaje.startsWith(mensaje),
        qPrintable(hecho.mensaje));
    // In this mode the change goes straight to the database, so there is nothing for the caller to
    // run.
    QVERIFY(hecho.Sentencias.isEmpty());
    QVERIFY(t.Confirmar());
    QCOMPARE(prueba::Ultimo(g, QStringLiteral("OT"), 1), queda);
    QCOMPARE(controles(g), 0);
    const auto rs
        = g.AbrirRecordset(QStringLiteral("SELECT fechahora_modificacion FROM V_TA_CPTE"));
    // The modification time is set only when the book really moved, so a registration that leaves
    // the number as it was leaves the time empty as well.
    QCOMPARE(rs.Fecha(QStringLiteral("fechahora_modificacion")).isValid(), hecho.Movido);
}

// Books of TA_Comprobantes (external types): the statement updates that book,
// not the table that has none; without one nothing is registered.
void tst_Numeracion::registroDeTalonariosPorSistema()
{
    QFETCH(QString, motor);
    prueba::BaseDePrueba b(motor);
    REQUIERE_SESION_GLOBAL(b);
    const prueba::CierraSesionGlobal cierra;
    ClsBaseDatos &g = ModGlobal::BaseDatos();
    // The EXT book exists twice: here, marked as external, at 5, and in TA_Comprobantes for the
    // system STOCK at 40. Only the second may move.
    Libro externo = libro("EXT", 5);
    externo.externo = 1;
    QVERIFY(prueba::InsertaLibro(g, externo));
    QVERIFY(g.Ejecutar(QStringLiteral("INSERT INTO TA_Comprobantes (CODIGO, SISTEMA, TALONARIO, "
                                      "X_SUC_DEFAULT, X_ULTIMO_NRO) VALUES ('EXT', 'STOCK', 2, 1, "
                                      "40)")));
    TransaccionNumeracion t(g);
    PedidoRegistro r;
    r.TC = QStringLiteral("EXT");
    // The blanks are dropped before the book is looked up and before the name goes into the
    // statement.
    r.Sistema = QStringLiteral(" STOCK ");
    r.Sucursal = QStringLiteral("0001");
    r.Numero = QStringLiteral("41");
    r.Talonario = 2;
    r.GeneraSentencia = true;
    r.avisar = false;
    RegistroNumero hecho = RegistraNumeroComprobante(g, r);
    QVERIFY2(hecho.ok, qPrintable(hecho.mensaje));
    // One statement only: this kind of book gets no control row. The key includes the system,
    // since one type may have books in several.
    QCOMPARE(hecho.Sentencias,
        QStringList { QStringLiteral("UPDATE TA_Comprobantes SET X_ULTIMO_NRO = 41 WHERE CODIGO "
                                     "= 'EXT' AND SISTEMA = 'STOCK' AND TALONARIO = 2;") });
    QVERIFY(g.Ejecutar(hecho.SentenciaSQL));
    QCOMPARE(prueba::Cuenta(g, QStringLiteral("SELECT X_ULTIMO_NRO FROM TA_Comprobantes")), 41);

    r.GeneraSentencia = false;
    r.Numero = QStringLiteral("42");
    // The same book in immediate mode: 42 is stored with no statement to run.
    QVERIFY(RegistraNumeroComprobante(g, r).ok);
    QCOMPARE(prueba::Cuenta(g, QStringLiteral("SELECT X_ULTIMO_NRO FROM TA_Comprobantes")), 42);

    r.GeneraSentencia = true;
    // No EXT book belongs to this system. The call still reports success, but the returned text is
    // empty and even the earlier "previa" is gone, so callers must not read `ok` as proof that a
    // book moved.
    r.Sistema = QStringLiteral("OTRO");
    r.SentenciaSQL = QStringLiteral("previa");
    hecho = RegistraNumeroComprobante(g, r);
    QVERIFY(hecho.ok);
    QCOMPARE(hecho.SentenciaSQL, QString());
    QCOMPARE(prueba::Ultimo(g, QStringLiteral("EXT"), 1), 5);
}

void tst_Numeracion::transaccionFallidaDejaElLibro_data()
{
    QTest::addColumn<QString>("motor");
    QTest::addColumn<bool>("enSentencias");
    // The book may be moved by the call itself or by the batch; either way the change has to go
    // back with the transaction.
    for (const QString &m : prueba::motores()) {
        QTest::newRow(qPrintable(m + QStringLiteral(": inmediato"))) << m << false;
        QTest::newRow(qPrintable(m + QStringLiteral(": en el lote del llamador"))) << m << true;
    }
}

// A caller's transaction that fails after the registration leaves the book
// as it was, and the number is handed out again.
void tst_Numeracion::transaccionFallidaDejaElLibro()
{
    QFETCH(QString, motor);
    QFETCH(bool, enSentencias);
    prueba::BaseDePrueba b(motor);
    REQUIERE_SESION_GLOBAL(b);
    const prueba::CierraSesionGlobal cierra;
    ClsBaseDatos &g = ModGlobal::BaseDatos();
    QVERIFY(prueba::InsertaLibro(g, libro("OT", 5)));
    // This voucher makes the last insert of the batch fail; number 5 itself stays free.
    QVERIFY(comprobante(g, QStringLiteral("OT"), QStringLiteral("000100000099X")));

    {
        // The inner block sets the transaction's life: leaving it without Confirmar is what rolls
        // everything back.
        TransaccionNumeracion t(g);
        PedidoNumero p;
        p.TC = QStringLiteral("OT");
        p.avisar = false;
        const NumeroComprobante n = Obtener_Nro_Comprobante(g, p);
        QVERIFY(n.ok);
        PedidoRegistro r = PedidoRegistro::De(n, QStringLiteral("PRODUCCIÓN"));
        r.GeneraSentencia = enSentencias;
        r.avisar = false;
        const RegistroNumero hecho = RegistraNumeroComprobante(g, r);
        QVERIFY(hecho.ok);
        // The caller's batch: its voucher, the registration, then a voucher
        // that already exists.
        QStringList lote = { QStringLiteral("INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE) VALUES "
                                            "('OT', '")
            + n.IdComprobante() + QStringLiteral("')") };
        // In immediate mode this adds nothing, because the book has already moved to 6 inside the
        // same transaction.
        lote << hecho.Sentencias;
        lote << QStringLiteral("INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE) VALUES ('OT', "
                               "'000100000099X')");
        bool hayError = false;
        long numeroError = 0;
        QString texto;
        QString errores;
        // hayError and numeroError are filled by the call; the duplicate key must be the error
        // reported, which shows that the voucher and the registration before it went through.
        ModGlobal::GActualizarDatoScript(
            lote, hayError, numeroError, false, false, texto, errores, false);
        QVERIFY(hayError);
        QCOMPARE(numeroError, db::NativeError::ClaveDuplicada);
        // The caller gives up: its transaction goes back.
    }
    // The book is at 5 again and only voucher 99 is left, so the new voucher 5 went back too.
    QVERIFY(!g.EnTransaccion());
    QCOMPARE(prueba::Ultimo(g, QStringLiteral("OT"), 1), 5);
    QCOMPARE(prueba::Cuenta(g, QStringLiteral("SELECT COUNT(*) FROM V_MV_CPTE")), 1);

    TransaccionNumeracion t(g);
    PedidoNumero p;
    p.TC = QStringLiteral("OT");
    p.avisar = false;
    // The number that was lost with the transaction is proposed again, so a failed save leaves no
    // gap.
    QCOMPARE(Obtener_Nro_Comprobante(g, p).Numero, QStringLiteral("00000005"));
}

QTEST_MAIN(tst_Numeracion)
#include "tst_numeracion.moc"
