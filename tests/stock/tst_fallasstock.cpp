// The stock flows with each of their statements failed in turn: a voucher's
// stock movements (its lots, a composite's supplies, a production, an
// automatic lot, a purchase received from its order) and the lots dialogs'
// loads. Whatever fails is told, and the movements hold only what the
// answer allows.

#include "stock/lots/dialogs/CargaLotesySeries.h"
#include "stock/lots/dialogs/LoteyPosicion.h"
#include "stock/movements/ActualizaStock.h"

#include "platform/core/ClsUtilidades.h"
#include "session/ModGlobal.h"
#include "session/SesionGlobal.h"
#include "stock/FixtureLotes.h"
#include "stock/MaestrosStock.h"
#include "support/BaseDePrueba.h"
#include "support/LogDePrueba.h"
#include "support/PartesDePrueba.h"
#include "support/RecorridoDeFallas.h"
#include "vouchers/entry/FixtureMotor.h"
#include "vouchers/numbering/FixtureNumeracion.h"

#include <QtTest>

using namespace tarvisol;
using namespace tarvisol::comprobantes;
using db::ClsBaseDatos;
using prueba::grilla;

namespace {

// Number of the voucher in the movement cases. The order received in the purchase case has its
// own, 000100000009X, so the two never coincide.
const QString Numero = QStringLiteral("000100000042X");

// Types, the supplies book, articles (a composite of two supplies), lots of
// A and C2, positions of A, and a purchase order to receive.
bool siembra(ClsBaseDatos &s)
{
    // Only the first element spells out its tuple type; the braced ones after it are converted to
    // that type, so it has to stay first or the list no longer compiles.
    for (const auto &[tc, sistema, signo] :
        { std::tuple<const char *, const char *, const char *> { "RM", "STOCK", "S" },
            { "IR", "STOCK", "E" }, { "OP", "STOCK", "" }, { "FCC", "COMPRAS", "E" } }) {
        if (!prueba::InsertaTipo(
                s, QLatin1String(tc), QLatin1String(sistema), QLatin1String(signo)))
            return false;
    }
    // The lot quantities leave room for the cases: the exit by lots takes 4 from L1, which has 10,
    // and the 6 of L2 with serial S9, which is all of it.
    if (!prueba::maestrosDeStock(s,
            { { "A", "Tornillo", 2, "P1" }, { "COMP", "Armado", 20, "P2" }, { "C1", "Chapa", 3, "P3" },
                { "C2", "Pintura", 4, "" }, { "P", "Producto", 9, "" } },
            { { "A", "L1", "", 10 }, { "A", "L2", "S9", 6 }, { "C2", "LC1", "", 1 } }))
        return false;
    // A header alone, with no lines. Its type and number must equal TcOrigen and ComprobanteOrigen
    // in the purchase case.
    if (!s.Ejecutar(QStringLiteral("INSERT INTO C_MV_CPTE (TC, IDCOMPROBANTE, IDCOMPLEMENTO) "
                                   "VALUES ('OC', '000100000009X', 0)")))
        return false;
    // Process globals, not rows: init and cleanup reset them, so every test row has to seed them
    // again.
    ModGlobal::UnidadNegocio = QStringLiteral("   1");
    ModGlobal::Caja = QStringLiteral("1");
    return prueba::posicionesDeA(s);
}

// Pairs common to the lines of the cases. It ends in a semicolon so that a line's own pairs can be
// appended directly.
const QString Plana = QStringLiteral("19=0;20=0;46=0;61=0;");

// One voucher flow. recorre finds it by nombre, so names must be unique, and none may equal a
// dialog flow's name or that dialog would never be loaded.
struct Movimiento
{
    const char *nombre;
    const char *tc;
    QStringList lineas;
    // May be null. Called after the type, number and date are set, so it can add to them or
    // replace them.
    std::function<void(ArgumentosStock &)> argumentos;
    QStringList claves; // configuration keys the case sets
};

// The order matters: the _data slots take rows by index (0 and 1, 2 and 3, then 4). A case added
// at the end is not run until one of those ranges covers it.
const QList<Movimiento> &casosDeMovimiento()
{
    static const QList<Movimiento> lista = {
        { "salida de lotes y series", "RM",
            { Plana + "0=A;7=1;6=1", "61=0;0=A;7=10;6=1;21=|L1(FF)|L2(FF)S9|;22=|4|6|" },
            nullptr, {} },
        { "compuesto con sus insumos", "RM", { Plana + "0=COMP;7=3;6=1" }, nullptr, {} },
        { "producción", "OP", { Plana + "0=P;7=1;28=-1", Plana + "0=C1;7=2" },
            [](ArgumentosStock &a) { a.IdDeposito = QStringLiteral("1"); }, {} },
        { "entrada con lote automático", "IR", { Plana + "0=A;7=4;6=1" }, nullptr,
            { QStringLiteral("AsignacionAutomaticaDeLoteING=SI") } },
        { "compra recibida de su orden", "FCC", { Plana + "0=A;7=2;6=1" },
            [](ArgumentosStock &a) {
                a.TcOrigen = QStringLiteral("OC");
                a.ComprobanteOrigen = QStringLiteral("000100000009X");
                a.Cuenta = QStringLiteral("PorDefault");
            },
            {} },
    };
    return lista;
}

} // namespace

// Every test slot runs the same recorre; what changes is the rows, which Qt takes from the slot
// with the same name plus _data. A new share needs both slots.
class TstFallasStock : public QObject
{
    Q_OBJECT

private slots:
    void init() { ModGlobal::ReiniciaProceso(); }
    // Qt calls this even when a check in recorre has failed, so a broken connection or a changed
    // global does not reach the next row. The locals of recorre are already destroyed by then.
    void cleanup()
    {
        ModGlobal::BaseDatos().Desconectar();
        ModGlobal::ReiniciaProceso();
    }
    // The movements (three shares: they write) and the dialogs' loads.
    void movimientos_data() { filas(0, 2); }
    void movimientos() { recorre(); }
    void movimientosOtros_data() { filas(2, 4); }
    void movimientosOtros() { recorre(); }
    void compra_data() { filas(4, 5); }
    void compra() { recorre(); }
    void dialogos_data();
    void dialogos() { recorre(); }

private:
    static void filas(int desde, int hasta);
    void recorre();
};

// Adds the rows for cases desde up to, but not including, hasta: engines by cases by two failure
// classes. filas(0, 2) gives four rows per engine. The columns must keep the names and types that
// recorre fetches; the class travels as an int and is cast back there.
void TstFallasStock::filas(int desde, int hasta)
{
    QTest::addColumn<QString>("motor");
    QTest::addColumn<QString>("flujo");
    QTest::addColumn<int>("clase");
    for (const QString &m : prueba::motores()) {
        for (int i = desde; i < hasta; ++i) {
            for (const auto &[c, nombre] :
                { std::pair { db::ClaseDeFalla::SinTabla, "sin tabla" },
                    std::pair { db::ClaseDeFalla::ConexionPerdida, "conexión perdida" } })
                QTest::addRow("%s, %s, %s", qPrintable(m), nombre, casosDeMovimiento().at(i).nombre)
                    << m << QString::fromUtf8(casosDeMovimiento().at(i).nombre) << int(c);
        }
    }
}

// Same three columns as filas, because recorre serves both, but with the missing table as the only
// failure class.
void TstFallasStock::dialogos_data()
{
    QTest::addColumn<QString>("motor");
    QTest::addColumn<QString>("flujo");
    QTest::addColumn<int>("clase");
    for (const QString &m : prueba::motores()) {
        for (const char *flujo : { "lotes de un artículo", "posiciones y lotes" })
            QTest::addRow("%s, sin tabla, %s", qPrintable(m), flujo)
                << m << QString::fromUtf8(flujo) << int(db::ClaseDeFalla::SinTabla);
    }
}

// Seeds and configures first, and only then builds the walker, so the preparation is not part of
// the statements being failed. The flow itself goes in the lambda.
void TstFallasStock::recorre()
{
    QFETCH(QString, motor);
    QFETCH(QString, flujo);
    QFETCH(int, clase);
    prueba::BaseDePrueba b(motor);
    REQUIERE_SESION_GLOBAL(b);
    prueba::LogDePrueba log;
    ClsBaseDatos &s = ModGlobal::BaseDatos();
    QVERIFY2(siembra(s), prueba::PrimerError(s).constData());
    // Stays null for a dialog flow. Otherwise it points into the static list, which outlives the
    // walk.
    const Movimiento *mov = nullptr;
    for (const Movimiento &m : casosDeMovimiento())
        if (flujo == QString::fromUtf8(m.nombre))
            mov = &m;
    if (mov)
        prueba::PoneClaves(mov->claves);

    auto otra = b.otraConexion();
    QVERIFY(otra && otra->Conectado());
    prueba::RecorridoDeFallas r(s, *otra);
    r.nombre = QString::fromLatin1(QTest::currentDataTag());
    r.clase = db::ClaseDeFalla(clase);
    // A voucher's stock is one operation; the dialogs only read.
    r.unaOperacion = true;
    // What the configuration reads is walked by its own tests.
    r.patron = QRegularExpression(QStringLiteral("^(?!.*\\bTA_CONFIGURACION\\b)"),
        QRegularExpression::CaseInsensitiveOption);
    // The grid and the arguments are built inside the lambda, so each run starts from the case's
    // own data and not from what a previous run left in them.
    const QStringList defectos = r.Recorre([&] {
        if (mov) {
            ModeloGrilla g = grilla(mov->lineas);
            ArgumentosStock a;
            a.TC = QLatin1String(mov->tc);
            a.SucNroLetra = Numero;
            a.Fecha = QDateTime(QDate(2026, 3, 10), QTime(0, 0));
            if (mov->argumentos)
                mov->argumentos(a);
            ClsCmnCptes cmn;
            tarvisol::stock::ActualizaStock(cmn, g, a);
            return;
        }
        // The else takes any other name, so a third dialog flow needs a branch of its own here.
        if (flujo == QStringLiteral("lotes de un artículo")) {
            stock::CargaLotesySeries l;
            l.EsConsultaDeSerieLote = true;
            l.Cantidad = 5;
            l.Articulo = QStringLiteral("A");
            l.EsLote = true;
            l.EsSerie = true;
            l.Deposito = ClsUtilidades::FormatoCodigo(QStringLiteral("1"), 4);
            l.CargaDatos(s);
        } else {
            stock::LoteyPosicion l;
            l.Cantidad1 = 3;
            l.EsPosicion = true;
            l.EsLote = true;
            l.IUNIDAD = QStringLiteral("UN");
            l.Articulo = QStringLiteral("A");
            l.Deposito = QStringLiteral("1");
            l.CargaDatos(s);
        }
    });
    // Without this, a flow that sent nothing would have no defects to report and would pass.
    QVERIFY2(r.Sentencias() > 0, "el flujo no envió sentencias");
    QVERIFY2(defectos.isEmpty(), qPrintable(defectos.join(QLatin1Char('\n'))));
}

TARVISOL_QTEST_MAIN_EN_PARTES(TstFallasStock)
#include "tst_fallasstock.moc"
