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

// One workstation: its own connection; each number is taken, its voucher
// stored and the number registered in one transaction.
void puesto(const prueba::BaseDePrueba &b, int vueltas, Hilo &h)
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
        const NumeroComprobante n = Obtener_Nro_Comprobante(s, p);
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
    void puestosALaVez_data() { prueba::motores_data(); }
    void puestosALaVez();
};

// Eight workstations number vouchers of one book at once: every number is
// handed out once, none is lost and none fails. (The full figure, 8 x 500,
// is measured by bench/numeracion.)
void tst_NumeracionConcurrente::puestosALaVez()
{
    QFETCH(QString, motor);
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
        corriendo.emplace_back(puesto, std::cref(b), Vueltas, std::ref(hilos[i]));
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
    QCOMPARE(prueba::Ultimo(g, QStringLiteral("OT"), 1), 100 + Puestos * Vueltas);
    QVERIFY(distintos.contains(QStringLiteral("000100000100X")));
    QVERIFY(distintos.contains(
        QStringLiteral("0001%1X").arg(99 + Puestos * Vueltas, 8, 10, QLatin1Char('0'))));
}

QTEST_MAIN(tst_NumeracionConcurrente)
#include "tst_numeracionconcurrente.moc"
