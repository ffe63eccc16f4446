/*
 * Checks the list of requests: how it is filtered, sorted and shown, how a failed load ends, and
 * how a selection is read back. The database tests share one path: open a test database for the
 * row's engine, take the connection from ModGlobal, store requests, fill a QTreeWidget through
 * CargarNP with a FiltroSolicitudes, then compare the item texts. CargarNP's return value is
 * checked too: the number of requests listed, or -1 after an abort. The tests of the state
 * decision and of the selection need no database. ModGlobal's state is shared by the whole
 * process, so it is reset before and after each data row.
 */
#include "FixtureSolicitudes.h"

#include "platform/database/ClsBaseDatos.h"
#include "session/FormatoRegional.h"
#include "session/ModGlobal.h"
#include "session/SesionGlobal.h"
#include "workorders/requests/ListaSolicitudes.h"
#include "platform/widgets/Avisos.h"
#include "support/FechaCortaDePrueba.h"
#include "support/AvisosGuionados.h"
#include "support/NombresEnOrden.h"

#include <QDir>
#include <QHeaderView>
#include <QListWidget>
#include <QTreeWidget>
#include <QtTest>

using tarvisol::db::ClsBaseDatos;
using namespace tarvisol::solicitudes;

namespace {

// The requests of the fixture: number -> (finished, cancelled, salesperson, plate).
struct Fila
{
    // Four digits, eight digits and a letter. The list shows it followed by a blank and the
    // complement, so "000100000001X" is expected as "000100000001X 0".
    const char *numero;
    int finalizada;
    // A QVariant rather than an int, so that a row can store NULL: an invalid QVariant stands for
    // the empty flag, which keeps a request out of the list just as 1 does.
    QVariant anulada;
    // Padded with blanks on the left to four characters. It must match IdVendedor in the
    // salespeople that siembra inserts, or the list could not show the name.
    const char *vendedor;
    const char *matricula;
    QDateTime inicio;
};

// The expected lists in filtros_data and filas are worked out from these rows, so a change here
// moves them as well. By start and then number, the four that can be listed come as ...2X (10
// March), ...3X (11 March), ...0X and ...1X (both 12 March at 8:00); ...4X and ...5X start
// earliest but stay out.
const QList<Fila> Filas = {
    { "000100000001X", 0, 0, "   1", "AB 123", QDateTime(QDate(2026, 3, 12), QTime(8, 0)) },
    { "000100000002X", 1, 0, "   2", "CD 456", QDateTime(QDate(2026, 3, 10), QTime(8, 0)) },
    // Invoiced twice, and finished: listed once, as invoiced by its first voucher.
    { "000100000003X", 1, 0, "   1", "EF 789", QDateTime(QDate(2026, 3, 11), QTime(8, 0)) },
    { "000100000004X", 0, 1, "   1", "AB 123", QDateTime(QDate(2026, 3, 9), QTime(8, 0)) },
    { "000100000005X", 0, QVariant(), "   2", "AB 123", QDateTime(QDate(2026, 3, 9), QTime(8, 0)) },
    // Same start as the first: the number breaks the tie.
    { "000100000000X", 0, 0, "   2", "O'NEIL", QDateTime(QDate(2026, 3, 12), QTime(8, 0)) },
};

// Stores the requests, then the salespeople and the vouchers applied to ...3X. It stops at the
// first statement that fails and returns false, so callers wrap it in QVERIFY.
bool siembra(ClsBaseDatos &s)
{
    for (const Fila &f : Filas) {
        prueba::Solicitud n;
        n.numero = QLatin1String(f.numero);
        n.finalizada = f.finalizada;
        n.anulada = f.anulada;
        n.vendedor = QLatin1String(f.vendedor);
        n.matricula = QLatin1String(f.matricula);
        n.inicio = f.inicio;
        if (!prueba::CreaSolicitud(s, n))
            return false;
    }
    // Two vouchers point at the same origin, so a plain join with MV_APLICACION would yield ...3X
    // twice. The tests expect it once, with the lower voucher number, 000200000011A.
    return s.Ejecutar("INSERT INTO V_TA_VENDEDORES (IdVendedor, NOMBRE) VALUES ('   1', 'Rosa'), "
                      "('   2', 'Bruno')")
        && s.Ejecutar("INSERT INTO MV_APLICACION (TC, IDComprobante, TCO_ORIGEN, "
                      "IDComprobante_Origen) VALUES ('FA', '000200000011A', 'NP', "
                      "'000100000003X'), ('FA', '000200000012A', 'NP', '000100000003X')");
}

// Reads the top-level items from top to bottom, so the result shows the order as well as the
// contents. Sorting the tree changes what it returns.
QStringList textos(const QTreeWidget &l, int columna)
{
    QStringList r;
    for (int i = 0; i < l.topLevelItemCount(); ++i)
        r << l.topLevelItem(i)->text(columna);
    return r;
}

} // namespace

// Qt Test pairs each slot with the slot of the same name ending in _data, and runs it once for
// each row that one adds. The names must therefore change together.
class TstListaSolicitudes : public QObject
{
    Q_OBJECT

private slots:
    // Runs before each data row, not once for the class. The user is set after the reset, so that
    // the reset cannot undo it.
    void init() { ModGlobal::ReiniciaProceso(); ModGlobal::UsuarioSesion = QStringLiteral("ana"); }
    // Qt Test calls this after a failed row too, so settings changed by a test that returned early
    // do not reach the next one.
    void cleanup() { ModGlobal::ReiniciaProceso(); }

    void filtros_data();
    void filtros();
    void filas_data() { prueba::motores_data(); }
    void filas();
    void fechas_data();
    void fechas();
    void cargaFallida_data();
    void cargaFallida();
    void estado_data();
    void estado();
    void seleccion();
    void ordenDeNombres_data() { prueba::MotoresYEscritoriosDeOrden_data(); }
    void ordenDeNombres();
};

// Which requests each state option, salespeople choice and plate lists; a
// cancelled request (or one whose flag is empty) never.
void TstListaSolicitudes::filtros_data()
{
    QTest::addColumn<QString>("motor");
    QTest::addColumn<int>("estado");
    QTest::addColumn<QStringList>("vendedores");
    QTest::addColumn<QString>("matricula");
    QTest::addColumn<QString>("orden");
    QTest::addColumn<QStringList>("esperadas");
    for (const QString &m : prueba::motores()) {
        // Starts a row named "engine:case" and fills its first column with the engine. The values
        // streamed after the call must follow the order of the columns added above: state,
        // salespeople, plate, order, expected texts.
        auto fila = [&](const char *nombre) -> QTestData & {
            return QTest::newRow(qPrintable(m + QLatin1Char(':') + QLatin1String(nombre))) << m;
        };
        const QString inicio = QStringLiteral("V_MV_CPTE.FECHAESTINICIO");
        // The filter's state is 0 for pending, 1 for finished, 2 for invoiced and 3 for all of
        // them. These are not the numbers DecideEstado returns, where pending is 1, invoiced 2 and
        // finished 3.
        fila("pendientes") << 0 << QStringList() << "" << inicio
                           << QStringList { "000100000000X 0", "000100000001X 0" };
        // ...3X is finished as well, but being invoiced takes it out of this option, which leaves
        // ...2X.
        fila("procesadas") << 1 << QStringList() << "" << inicio
                           << QStringList { "000100000002X 0" };
        fila("facturadas") << 2 << QStringList() << "" << inicio
                           << QStringList { "000100000003X 0" };
        fila("todas por inicio y numero") << 3 << QStringList() << "" << inicio
            << QStringList { "000100000002X 0", "000100000003X 0", "000100000000X 0",
                   "000100000001X 0" };
        // ...4X belongs to the same salesperson and is missing because it is cancelled.
        fila("un vendedor") << 3 << QStringList { "   1" } << "" << inicio
                            << QStringList { "000100000003X 0", "000100000001X 0" };
        // The blanks around the plate must not count, while the one inside it does. Three requests
        // carry "AB 123", but ...4X is cancelled and ...5X has an empty flag, so one remains.
        fila("patente con blancos") << 3 << QStringList() << "  AB 123 " << inicio
                                    << QStringList { "000100000001X 0" };
        // The apostrophe would end a quoted SQL literal early if the plate were pasted into the
        // statement as it is.
        fila("patente con apostrofo") << 0 << QStringList() << "O'NEIL" << inicio
                                      << QStringList { "000100000000X 0" };
        // Sorting by customer moves ...0X and ...1X ahead of ...2X and ...3X, the reverse of their
        // places by start date, so an ignored sort column would show.
        fila("la lista ordena por una columna") << 3 << QStringList() << "" << "Cliente"
            << QStringList { "000100000000X 0", "000100000001X 0", "000100000002X 0",
                   "000100000003X 0" };
    }
}

void TstListaSolicitudes::filtros()
{
    QFETCH(QString, motor);
    QFETCH(int, estado);
    QFETCH(QStringList, vendedores);
    QFETCH(QString, matricula);
    QFETCH(QString, orden);
    QFETCH(QStringList, esperadas);
    prueba::BaseDePrueba b(motor);
    REQUIERE_SESION_GLOBAL(b);
    ClsBaseDatos &s = ModGlobal::BaseDatos();
    QVERIFY(siembra(s));
    // Distinct customers, so that sorting by "Cliente" gives the numbers' order.
    QVERIFY(s.Ejecutar("UPDATE V_MV_CPTE SET NOMBRE = IDCOMPROBANTE"));

    QWidget formulario;
    formulario.setObjectName(QStringLiteral("frmMain"));
    // Declared after its parent, so it is destroyed first and leaves the parent's children. In the
    // opposite order the form would try to delete a widget that lives on the stack.
    QTreeWidget lista(&formulario);
    lista.setObjectName(QStringLiteral("LvwNP"));
    FiltroSolicitudes f;
    f.estado = estado;
    f.vendedores = vendedores;
    f.matricula = matricula;
    f.ordenColumna = orden;
    // The count is compared before the texts: a wrong number of rows stops the test here, as
    // QCOMPARE returns from the function on failure.
    QCOMPARE(CargarNP(&formulario, &lista, f, s), esperadas.size());
    QCOMPARE(textos(lista, 0), esperadas);
}

// What each column of an item shows, its key, its tick and the columns'
// captions at their default order.
void TstListaSolicitudes::filas()
{
    QFETCH(QString, motor);
    prueba::BaseDePrueba b(motor);
    REQUIERE_SESION_GLOBAL(b);
    ClsBaseDatos &s = ModGlobal::BaseDatos();
    QVERIFY(siembra(s));

    QWidget formulario;
    formulario.setObjectName(QStringLiteral("frmMain"));
    QTreeWidget lista(&formulario);
    lista.setObjectName(QStringLiteral("LvwNP"));
    FiltroSolicitudes f;
    // Dates as an Argentine desktop shows them.
    const prueba::FechaCortaDePrueba corta(prueba::FechaCortaArgentina());
    f.estado = 3;
    // Written in lower case here and in upper case in filtros_data; the order must be the same.
    // The checks below rely on it: item 0 is ...2X, item 1 is ...3X and item 3 is ...1X.
    f.ordenColumna = QStringLiteral("v_mv_cpte.fechaestinicio");
    QCOMPARE(CargarNP(&formulario, &lista, f, s), 4);

    QStringList titulos;
    for (int c = 0; c < lista.columnCount(); ++c)
        titulos << lista.headerItem()->text(c);
    QCOMPARE(titulos,
        QStringList({ "Nota de Pedido", "Asunto", "Cliente", "Fh.Carga", "Fh.Inicio", "Fh. Fin",
            "Responsable", "Estado", "Matricula" }));

    const QTreeWidgetItem *facturada = lista.topLevelItem(1);
    QCOMPARE(facturada->text(0), QStringLiteral("000100000003X 0"));
    // The hidden key puts the voucher type, padded to four characters, before the text shown: "
    // NP" and "000100000003X 0".
    QCOMPARE(facturada->data(0, Qt::UserRole).toString(), QStringLiteral("  NP000100000003X 0"));
    QCOMPARE(facturada->text(7), QStringLiteral("Facturada en FA 000200000011A"));
    // The tick goes with an invoiced request here, while the pending one further down has none.
    QCOMPARE(facturada->checkState(0), Qt::Checked);
    QCOMPARE(facturada->text(6), QStringLiteral("Rosa"));
    QCOMPARE(facturada->text(1), QStringLiteral("Cambio de filtros"));
    QCOMPARE(facturada->text(2), QStringLiteral("Talleres Sur"));
    QCOMPARE(facturada->text(4), QStringLiteral("11/3/2026 08:00:00"));
    QCOMPARE(facturada->text(8), QStringLiteral("EF 789"));
    QCOMPARE(lista.topLevelItem(0)->text(7), QStringLiteral("Finalizada"));
    QCOMPARE(lista.topLevelItem(3)->text(7), QStringLiteral("Pendiente"));
    QCOMPARE(lista.topLevelItem(3)->checkState(0), Qt::Unchecked);
    QCOMPARE(lista.topLevelItem(3)->text(6), QStringLiteral("Rosa"));

    // A picture of the list, to look at.
    formulario.resize(1100, 260);
    lista.resize(1100, 260);
    formulario.show();
    // Waits until the window system has exposed the form, so that the picture is taken of a window
    // already on screen.
    QVERIFY(QTest::qWaitForWindowExposed(&formulario));
    const QString dir = QStringLiteral(TARVISOL_CAPTURAS);
    QDir().mkpath(dir);
    // The engine is part of the file name, so the picture from one engine does not replace that of
    // another. A picture that cannot be written fails the test.
    QVERIFY(formulario.grab().save(dir + QStringLiteral("/LvwNP-") + motor + QStringLiteral(".png")));
}

// The three date columns show a stored date as the work-order and task lists
// do: the workstation's short date, with the time when it is not midnight.
void TstListaSolicitudes::fechas_data()
{
    QTest::addColumn<QString>("motor");
    QTest::addColumn<QString>("formato"); // the short date the regional check settled
    QTest::addColumn<QStringList>("esperadas"); // "Fh.Carga", "Fh.Inicio", "Fh. Fin"
    for (const QString &m : prueba::motores()) {
        QTest::addRow("%s dd/MM/yyyy", qPrintable(m))
            << m << QStringLiteral("dd/MM/yyyy")
            << QStringList { "09/03/2026", "12/03/2026 08:05:30", "" };
        // The year is expected with four digits although the format asks for two: 9 March 2026
        // shows as "9/3/2026". What the format does change is the padding of day and month.
        QTest::addRow("%s d/M/yy", qPrintable(m))
            << m << QStringLiteral("d/M/yy") << QStringList { "9/3/2026", "12/3/2026 08:05:30", "" };
    }
}

void TstListaSolicitudes::fechas()
{
    QFETCH(QString, motor);
    QFETCH(QString, formato);
    QFETCH(QStringList, esperadas);
    prueba::BaseDePrueba b(motor);
    REQUIERE_SESION_GLOBAL(b);
    ClsBaseDatos &s = ModGlobal::BaseDatos();
    prueba::Solicitud n;
    n.numero = QStringLiteral("000100000001X");
    // The seconds are not zero, so a time cut to the minute would show as a difference from
    // "08:05:30".
    n.inicio = QDateTime(QDate(2026, 3, 12), QTime(8, 5, 30));
    QVERIFY(prueba::CreaSolicitud(s, n));
    // Loaded at midnight, no end.
    QVERIFY(s.Ejecutar("UPDATE V_MV_CPTE SET FECHA = ?, FECHAESTFIN = NULL",
        { QDateTime(QDate(2026, 3, 9), QTime(0, 0)) }));

    const QString antes = ModGlobal::FormatoFechaSistema;
    ModGlobal::FormatoFechaSistema = formato;
    QWidget formulario;
    formulario.setObjectName(QStringLiteral("frmMain"));
    QTreeWidget lista(&formulario);
    FiltroSolicitudes f;
    f.estado = 3;
    const int n1 = CargarNP(&formulario, &lista, f, s);
    // Put back before the first comparison, because a failed QCOMPARE leaves the function at once
    // and would skip a later restore.
    ModGlobal::FormatoFechaSistema = antes;
    QCOMPARE(n1, 1);
    const QTreeWidgetItem *item = lista.topLevelItem(0);
    QCOMPARE((QStringList { item->text(3), item->text(4), item->text(5) }), esperadas);
}

// The state of a request: invoiced wins over finished.
void TstListaSolicitudes::estado_data()
{
    QTest::addColumn<bool>("finalizada");
    QTest::addColumn<QString>("aplicacion");
    QTest::addColumn<int>("numero");
    QTest::addColumn<QString>("texto");
    QTest::newRow("pendiente") << false << "" << 1 << "Pendiente";
    QTest::newRow("finalizada") << true << "" << 3 << "Finalizada";
    QTest::newRow("facturada") << false << "FA 000200000011A" << 2 << "Facturada en FA 000200000011A";
    // Finished and invoiced together give 2, not 3, and the text is "Facturada en " followed by
    // the voucher as received.
    QTest::newRow("finalizada y facturada") << true << "RE 1" << 2 << "Facturada en RE 1";
}

void TstListaSolicitudes::estado()
{
    QFETCH(bool, finalizada);
    QFETCH(QString, aplicacion);
    QFETCH(int, numero);
    QFETCH(QString, texto);
    const EstadoSolicitud e = DecideEstado(finalizada, aplicacion);
    QCOMPARE(e.numero, numero);
    QCOMPARE(e.texto, texto);
}

// The request of the current item, read back from its text, and the
// salespeople filter text.
void TstListaSolicitudes::seleccion()
{
    QTreeWidget lista;
    // With no current item the answer is a request that is not valid, which callers can test
    // before using its numbers.
    QVERIFY(!SolicitudSeleccionada(&lista).valida());
    auto *item = new QTreeWidgetItem(&lista, QStringList { "000100000003X 12" });
    // Adding an item does not make it the current one, and the current item is what
    // SolicitudSeleccionada reads. Its text is split at the blank: "000100000003X 12" gives the
    // number and complement "12".
    lista.setCurrentItem(item);
    const SolicitudElegida e = SolicitudSeleccionada(&lista);
    QCOMPARE(e.idComprobante, QStringLiteral("000100000003X"));
    QCOMPARE(e.idComplemento, QStringLiteral("12"));

    QListWidget vendedores;
    for (const char *t : { "Rosa", "Bruno", "Ana" }) {
        // The code sits at the end of the text, behind the name and fifty blanks, and is four
        // characters long: for "Rosa" it is "  1R".
        auto *v = new QListWidgetItem(QLatin1String(t) + QString(50, ' ') + "  1" + t[0], &vendedores);
        v->setCheckState(Qt::Unchecked);
    }
    QCOMPARE(FnVendedores(&vendedores), QString());
    vendedores.item(0)->setCheckState(Qt::Checked);
    vendedores.item(2)->setCheckState(Qt::Checked);
    // Rosa is item 0 and Ana item 2, yet Ana's code comes first, so the codes are not given in the
    // order of the list. Bruno is left unticked and does not appear; with nothing ticked the text
    // is empty.
    QCOMPARE(FnVendedores(&vendedores), QStringLiteral("'  1A','  1R'"));
}

void TstListaSolicitudes::cargaFallida_data()
{
    QTest::addColumn<QString>("motor");
    QTest::addColumn<int>("respuesta");
    for (const QString &m : prueba::motores()) {
        QTest::addRow("%s reintentar", qPrintable(m)) << m << int(tarvisol::vb::vbRetry);
        QTest::addRow("%s ignorar", qPrintable(m)) << m << int(tarvisol::vb::vbIgnore);
        QTest::addRow("%s abortar", qPrintable(m)) << m << int(tarvisol::vb::vbAbort);
    }
}

// A load that fails shows the error once and empties the list, as the
// work-order list does: a retry reads again, ignore goes on with none and
// abort stops.
void TstListaSolicitudes::cargaFallida()
{
    QFETCH(QString, motor);
    QFETCH(int, respuesta);
    prueba::BaseDePrueba b(motor);
    REQUIERE_SESION_GLOBAL(b);
    ClsBaseDatos &s = ModGlobal::BaseDatos();
    QVERIFY(siembra(s));
    QWidget formulario;
    QTreeWidget lista(&formulario);
    FiltroSolicitudes f;
    f.estado = 3;
    // A good load first, so that the list holds four items when the next one fails. Without them,
    // the later check that the list was emptied would prove nothing.
    QCOMPARE(CargarNP(&formulario, &lista, f, s), 4);

    // With the table under another name, the next read of the requests fails in the engine itself.
    QVERIFY(s.Ejecutar("ALTER TABLE V_MV_CPTE RENAME TO V_MV_CPTE_FUERA"));
    class Operador : public prueba::AvisosGuionados
    {
    public:
        ClsBaseDatos *base = nullptr;
        int MsgBox(const QString &texto, int botones, const QString &titulo) override
        {
            // The base class records the message and gives the scripted answer. The table is
            // brought back here, before returning, because CargarNP reads again as soon as it
            // receives the retry; after the call it would be too late.
            const int r = AvisosGuionados::MsgBox(texto, botones, titulo);
            if (r == tarvisol::vb::vbRetry)
                base->Ejecutar("ALTER TABLE V_MV_CPTE_FUERA RENAME TO V_MV_CPTE");
            return r;
        }
    } operador;
    operador.base = &s;
    operador.respuestas << respuesta;
    // A retry finds the table again and lists 4, ignore gives 0 and abort gives -1. The list
    // itself cannot hold -1 items, hence the qMax in the check of its size.
    const int esperadas = respuesta == tarvisol::vb::vbRetry ? 4
        : respuesta == tarvisol::vb::vbIgnore             ? 0
                                                          : -1;
    QCOMPARE(CargarNP(&formulario, &lista, f, s), esperadas);
    QCOMPARE(operador.mostrados.size(), 1);
    QVERIFY(operador.mostrados.first().texto.startsWith("Ha ocurrido el Siguiente Error ("));
    QCOMPARE(operador.mostrados.first().botones,
        tarvisol::vb::vbAbortRetryIgnore | tarvisol::vb::vbCritical);
    QCOMPARE(lista.topLevelItemCount(), qMax(esperadas, 0));
    // The retry has already brought the table back from inside MsgBox; for the other two answers
    // it is done here.
    if (respuesta != tarvisol::vb::vbRetry)
        QVERIFY(s.Ejecutar("ALTER TABLE V_MV_CPTE_FUERA RENAME TO V_MV_CPTE"));
}

// A header click sorts the customers' names in the Spanish order, on every
// desktop, and the start dates by their text, as written; a load sorting by
// "Cliente" sorts the names as the click does.
void TstListaSolicitudes::ordenDeNombres()
{
    QFETCH(QString, motor);
    QFETCH(QString, idioma);
    prueba::BaseDePrueba b(motor);
    REQUIERE_SESION_GLOBAL(b);
    ClsBaseDatos &s = ModGlobal::BaseDatos();
    const QStringList nombres = prueba::NombresCargados();
    // Loaded in start order, which is that of the names' list: the days of
    // one month after those of the one before, day first ("12/2" > "1/3").
    const QList<QDate> inicios = { QDate(2026, 2, 1), QDate(2026, 2, 12), QDate(2026, 2, 20),
        QDate(2026, 3, 1), QDate(2026, 3, 9), QDate(2026, 3, 10), QDate(2026, 10, 2),
        QDate(2026, 11, 1), QDate(2027, 1, 5), QDate(2027, 1, 30) };
    for (int i = 0; i < nombres.size(); ++i) {
        prueba::Solicitud n;
        // Pads the counter to eight digits, so i = 0 gives "000100000001X". The numbers rise along
        // with the start dates.
        n.numero = QStringLiteral("0001%1X").arg(i + 1, 8, 10, QLatin1Char('0'));
        n.nombre = nombres[i];
        // Midnight, so that the column shows the date without a time, as the texts expected below
        // require.
        n.inicio = inicios[i].startOfDay();
        QVERIFY(prueba::CreaSolicitud(s, n));
    }

    // This object and the next are named so that they last until the function ends. As unnamed
    // temporaries they would be gone before the list is loaded.
    const prueba::FechaCortaDePrueba corta(prueba::FechaCortaArgentina());
    const prueba::EscritorioDePrueba escritorio(idioma);
    QWidget formulario;
    formulario.setObjectName(QStringLiteral("frmMain"));
    QTreeWidget lista(&formulario);
    lista.setObjectName(QStringLiteral("LvwNP"));
    FiltroSolicitudes f;
    f.estado = 3;
    f.ordenColumna = QStringLiteral("V_MV_CPTE.FECHAESTINICIO");
    QCOMPARE(CargarNP(&formulario, &lista, f, s), nombres.size());
    QCOMPARE(textos(lista, 2), nombres);

    OrdenaPorColumna(&lista, 2);
    QCOMPARE(textos(lista, 2), prueba::NombresOrdenados());
    OrdenaPorColumna(&lista, 4);
    // Compared as text, not as dates: "1/11/2026" comes before "1/2/2026" because '1' sorts before
    // '2', and "1/3/2026" before "10/3/2026" because '/' sorts before '0'.
    QCOMPARE(textos(lista, 4),
        QStringList({ "1/11/2026", "1/2/2026", "1/3/2026", "10/3/2026", "12/2/2026",
            "2/10/2026", "20/2/2026", "30/1/2027", "5/1/2027", "9/3/2026" }));

    // The database gives equal names in an order of its own.
    const auto plegados = [](QStringList l) {
        for (QString &t : l)
            t = t.toCaseFolded();
        return l;
    };
    f.ordenColumna = QStringLiteral("Cliente");
    QCOMPARE(CargarNP(&formulario, &lista, f, s), nombres.size());
    // Both sides are case-folded, so names that differ only in case may change places without
    // failing the test, while any other difference in order still does.
    QCOMPARE(plegados(textos(lista, 2)), plegados(prueba::NombresOrdenados()));
}

// Provides main with a QApplication, which the widgets need. The moc include that follows is
// required because the class with Q_OBJECT is defined in this source file rather than in a header.
QTEST_MAIN(TstListaSolicitudes)
#include "tst_listasolicitudes.moc"
