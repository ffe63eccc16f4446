#pragma once

// Workstations that store stock updates at once, each a process of its own
// (the running program started again with "--puesto"), with its own main
// session on a test database, as the program runs: the concurrency test and
// the stock benchmark share them.

#include "stock/movements/ActualizaStock.h"

#include "platform/core/ClsUtilidades.h"
#include "platform/widgets/Avisos.h"
#include "session/ModGlobal.h"
#include "support/BaseDePrueba.h"
#include "vouchers/entry/FixtureMotor.h"
#include "vouchers/numbering/FixtureNumeracion.h"

#include <QCoreApplication>
#include <QProcess>

#include <cstdio>

namespace prueba::stock {

using namespace tarvisol;
using namespace tarvisol::comprobantes;
using db::ClsBaseDatos;


inline const QString FF = QString(QChar(0xFF));

// What a workstation process ends with.
enum Salida { Bien = 0, Fallo = 1, Rechazo = 2 };

// The messages of a workstation go to its error output.
class AvisosAlError : public Avisos
{
public:
    int MsgBox(const QString &texto, int, const QString &titulo) override
    {
        fprintf(stderr, "%s: %s\n", qPrintable(titulo), qPrintable(texto));
        return vb::vbOK;
    }
    QString InputBox(const QString &, const QString &, const QString &, bool *aceptado) override
    {
        if (aceptado)
            *aceptado = false;
        return QString();
    }
};

inline ModeloGrilla lineaUnica(const QString &articulo, const QString &cantidad, const QString &lotes = {},
    const QString &cantidades = {})
{
    ModeloGrilla g(QStringLiteral("MSFlexGrid2"));
    g.setCols(97);
    g.setRows(2);
    for (const auto &[c, t] : { std::pair<int, QString> { 0, articulo }, { 7, cantidad },
             { 6, QStringLiteral("1") }, { 19, QStringLiteral("0") }, { 20, QStringLiteral("0") },
             { 46, QStringLiteral("0") }, { 61, QStringLiteral("0") }, { 21, lotes },
             { 22, cantidades } })
        g.setTextMatrix(1, c, t);
    return g;
}

// One voucher's stock update on the main session; Rechazo when refused. A
// workstation that finds the database busy with another's write, past its
// wait, tries again, as its operator would.
inline Salida actualiza(const QString &tc, const QString &numero, const ModeloGrilla &g)
{
    for (int intento = 0; intento < 20; ++intento) {
        ClsCmnCptes cmn;
        ModeloGrilla grilla = g;
        ArgumentosStock a;
        a.TC = tc;
        a.SucNroLetra = numero;
        a.Fecha = QDateTime(QDate(2026, 3, 10), QTime(0, 0));
        tarvisol::stock::ActualizaStock(cmn, grilla, a);
        if (!a.HayError)
            return Bien;
        if (a.Mensaje.contains(QLatin1String("No hay stock suficiente")))
            return Rechazo;
        if (!a.Mensaje.contains(QLatin1String("ocupada por otro puesto"))
            && !a.Mensaje.contains(QLatin1String("deadlock")))
            return Fallo;
    }
    return Fallo;
}

// A workstation: "ultimos" takes the last 5 of lot L1; "movimientos" stores
// `vueltas` vouchers: incoming ones with an automatic lot, and deliveries of
// a composite article whose component goes under a supplies voucher.
inline int puesto(const QStringList &args)
{
    const QString modo = args.value(2);
    const int n = args.value(3).toInt();
    const int vueltas = args.value(4).toInt();
    AvisosAlError avisos;
    instalarAvisos(&avisos);
    ClsBaseDatos &s = ModGlobal::BaseDatos();
    s.Servidor = qEnvironmentVariable("PUESTO_SERVIDOR");
    s.Puerto = qEnvironmentVariableIntValue("PUESTO_PUERTO");
    s.BaseDeDatos = qEnvironmentVariable("PUESTO_BASE");
    s.Usuario = qEnvironmentVariable("PUESTO_USUARIO");
    s.Clave = qEnvironmentVariable("PUESTO_CLAVE");
    if (!s.Conectar(false)) {
        fprintf(stderr, "sin conexión: %s\n", qPrintable(s.Errors().PrimeraDescripcion()));
        return Fallo;
    }
    ModGlobal::UnidadNegocio = QStringLiteral("   1");
    int r = Bien;
    if (modo == QLatin1String("ultimos")) {
        r = actualiza(QStringLiteral("RM"), QStringLiteral("0001%1X").arg(n, 8, 10, QLatin1Char('0')),
            lineaUnica(QStringLiteral("A"), QStringLiteral("5"), QLatin1Char('|') + QStringLiteral("L1")
                    + FF + QLatin1Char('|'),
                QStringLiteral("|5|")));
    } else {
        for (int k = 0; k < vueltas && r == Bien; ++k) {
            const QString numero = QStringLiteral("%1%2X").arg(n + 1, 4, 10, QLatin1Char('0')).arg(k, 8, 10, QLatin1Char('0'));
            r = k % 2 == 0
                ? actualiza(QStringLiteral("IR"), numero, lineaUnica(QStringLiteral("X"), QString::number(k % 7 + 1)))
                : actualiza(QStringLiteral("RM"), numero, lineaUnica(QStringLiteral("COMP"), QStringLiteral("1")));
        }
    }
    ModGlobal::BaseDatos().Desconectar();
    return r;
}

// The workstations' processes, started together; their exit codes.
inline QList<int> correPuestos(const prueba::BaseDePrueba &b, const QString &modo, int puestos, int vueltas)
{
    QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
    entorno.insert(QStringLiteral("PUESTO_SERVIDOR"), b.servidor);
    entorno.insert(QStringLiteral("PUESTO_PUERTO"), QString::number(b.puerto));
    entorno.insert(QStringLiteral("PUESTO_BASE"), b.base);
    entorno.insert(QStringLiteral("PUESTO_USUARIO"), b.usuario);
    entorno.insert(QStringLiteral("PUESTO_CLAVE"), b.clave);
    QList<QProcess *> procesos;
    for (int i = 0; i < puestos; ++i) {
        auto *p = new QProcess;
        p->setProcessEnvironment(entorno);
        p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p->start(QCoreApplication::applicationFilePath(),
            { QStringLiteral("--puesto"), modo, QString::number(i), QString::number(vueltas) });
        procesos << p;
    }
    QList<int> salidas;
    for (QProcess *p : procesos) {
        const bool termino = p->waitForFinished(240000);
        salidas << (termino && p->exitStatus() == QProcess::NormalExit ? p->exitCode() : -1);
        delete p;
    }
    return salidas;
}

inline bool preparaFixture(ClsBaseDatos &s)
{
    for (const auto &t : { std::pair<const char *, const char *> { "RM", "S" }, { "IR", "E" } }) {
        if (!prueba::InsertaTipo(s, QLatin1String(t.first), QStringLiteral("STOCK"),
                QLatin1String(t.second)))
            return false;
    }
    prueba::Libro pe;
    pe.codigo = QStringLiteral("PE");
    pe.sistema = QStringLiteral("STOCK");
    pe.hasta = 99999999;
    if (!prueba::InsertaLibro(s, pe))
        return false;
    return s.Ejecutar(QStringLiteral("INSERT INTO V_MA_INSUMOS (IDARTICULO, IDARTICULOINSUMO, "
                                     "CANTIDAD) VALUES ('COMP', 'C1', 2)"))
        && s.Ejecutar(QStringLiteral("INSERT INTO V_MV_STOCK (TC, IDCOMPROBANTE, SECUENCIA, "
                                     "IDDEPOSITO, IDARTICULO, NROLOTE, CANTIDAD) VALUES ('SI', "
                                     "'000100000001X', 1, '   1', 'A', 'L1', 5)"));
}

} // namespace prueba::stock
