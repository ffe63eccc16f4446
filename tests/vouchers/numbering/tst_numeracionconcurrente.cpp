#include "vouchers/numbering/Numeracion.h"

#include "platform/database/ClsBaseDatos.h"
#include "session/ModGlobal.h"
#include "session/SesionGlobal.h"
#include "support/BaseDePrueba.h"
#include "vouchers/numbering/FixtureNumeracion.h"

#include <QSet>
#include <QtTest>

#include <thread>
#include <vector>

using namespace tarvisol;
using namespace tarvisol::numeracion;
using db::ClsBaseDatos;

namespace {

struct Hilo
{
    QStringList numeros;
    QStringList errores;
};

QString error(ClsBaseDatos &s, const QString &paso)
{
    return paso + QStringLiteral(": ") + QString::fromUtf8(prueba::PrimerError(s));
}

// One workstation: its own connection; each number is taken (from the book,
// or with `cliente` from the vouchers already stored, as for the work orders
// of a work request), its voucher stored and the number registered in one
// transaction.
void puesto(const prueba::BaseDePrueba &b, bool cliente, int vueltas, Hilo &h)
{
    ClsBaseDatos s;
    b.configura(s);
    if (!s.Conectar(false)) {
        h.errores << error(s, QStringLiteral("conexión"));
        return;
    }
    for (int i = 0; i < vueltas; ++i) {
        TransaccionNumeracion t(s);
        if (!t.Abierta()) {
            h.errores << error(s, QStringLiteral("transacción"));
            continue;
        }
        PedidoNumero p;
        p.TC = QStringLiteral("OT");
        p.avisar = false;
        if (cliente) {
            p.Sucursal = QStringLiteral("0001");
            p.Letra = QStringLiteral("X");
        }
        const NumeroComprobante n
            = cliente ? Obtener_Nro_ComprobanteTanu(s, p) : Obtener_Nro_Comprobante(s, p);
        if (!n.ok) {
            h.errores << n.mensaje;
            continue;
        }
        if (!s.Ejecutar(QStringLiteral("INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, SUCURSAL, "
                                       "NUMERO, LETRA) VALUES (?, ?, ?, ?, ?)"),
                { n.TC, n.IdComprobante(), n.Sucursal, n.Numero, n.Letra })) {
            h.errores << error(s, QStringLiteral("comprobante"));
            continue;
        }
        PedidoRegistro r = PedidoRegistro::De(n, QStringLiteral("PRODUCCIÓN"));
        r.avisar = false;
        const RegistroNumero hecho = RegistraNumeroComprobante(s, r);
        if (!hecho.ok) {
            h.errores << hecho.mensaje;
            continue;
        }
        if (!t.Confirmar()) {
            h.errores << error(s, QStringLiteral("confirmación"));
            continue;
        }
        h.numeros << n.IdComprobante();
    }
}

} // namespace

class tst_NumeracionConcurrente : public QObject
{
    Q_OBJECT

private slots:
    void init() { ModGlobal::ReiniciaProceso(); }
    void cleanup() { ModGlobal::ReiniciaProceso(); }
    void puestosALaVez_data();
    void puestosALaVez();
};

void tst_NumeracionConcurrente::puestosALaVez_data()
{
    QTest::addColumn<QString>("motor");
    QTest::addColumn<bool>("cliente");
    QTest::addColumn<int>("primero"); // the first number handed out
    for (const QString &m : prueba::motores()) {
        QTest::newRow(qPrintable(m + QStringLiteral(": talonario"))) << m << false << 100;
        QTest::newRow(qPrintable(m + QStringLiteral(": variante del cliente"))) << m << true << 1;
    }
}

// Eight workstations number vouchers of one type at once: every number is
// handed out once, none is lost and none fails, whether the numbers come from
// the book or from the vouchers already stored. (The full figure, 8 x 500,
// is measured by bench/numeracion.)
void tst_NumeracionConcurrente::puestosALaVez()
{
    QFETCH(QString, motor);
    QFETCH(bool, cliente);
    QFETCH(int, primero);
    constexpr int Puestos = 8;
    constexpr int Vueltas = 40;
    prueba::BaseDePrueba b(motor);
    REQUIERE_SESION_GLOBAL(b);
    const prueba::CierraSesionGlobal cierra;
    ClsBaseDatos &g = ModGlobal::BaseDatos();
    prueba::Libro libro;
    libro.ultimo = 100;
    libro.hasta = 99999;
    QVERIFY(prueba::InsertaLibro(g, libro));
    ObtieneTCNumeracion(g, QStringLiteral("OT")); // settles the configuration table's name

    std::vector<Hilo> hilos(Puestos);
    std::vector<std::thread> corriendo;
    for (int i = 0; i < Puestos; ++i)
        corriendo.emplace_back(puesto, std::cref(b), cliente, Vueltas, std::ref(hilos[i]));
    for (std::thread &t : corriendo)
        t.join();

    QSet<QString> distintos;
    QStringList errores;
    int total = 0;
    for (const Hilo &h : hilos) {
        errores << h.errores;
        total += h.numeros.size();
        for (const QString &n : h.numeros)
            distintos.insert(n);
    }
    QVERIFY2(errores.isEmpty(), qPrintable(errores.mid(0, 5).join(QLatin1Char('\n'))));
    QCOMPARE(total, Puestos * Vueltas);
    QCOMPARE(distintos.size(), Puestos * Vueltas);
    QCOMPARE(prueba::Cuenta(g, QStringLiteral("SELECT COUNT(*) FROM V_MV_CPTE")),
        qlonglong(Puestos * Vueltas));
    // The book ends on the next free number: numbers run on without a gap.
    QCOMPARE(prueba::Ultimo(g, QStringLiteral("OT"), 1), primero + Puestos * Vueltas);
    QVERIFY(distintos.contains(QStringLiteral("0001%1X").arg(primero, 8, 10, QLatin1Char('0'))));
    QVERIFY(distintos.contains(
        QStringLiteral("0001%1X").arg(primero + Puestos * Vueltas - 1, 8, 10, QLatin1Char('0'))));
}

QTEST_MAIN(tst_NumeracionConcurrente)
#include "tst_numeracionconcurrente.moc"
