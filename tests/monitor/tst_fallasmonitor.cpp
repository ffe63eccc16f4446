// The monitor's unattended runs with each of their statements failed in
// turn: the failure reaches the monitor's notice or the error log (or the
// error dialog of a configuration read), and nothing is stored as if the run
// had been done.

#include "monitor/Conciliacion.h"
#include "monitor/FrmInfo2.h"
#include "monitor/KovoCloud.h"
#include "monitor/ModBackup.h"
#include "monitor/TmrLqdcn.h"
#include "platform/core/ClsArchivoIni.h"
#include "platform/core/ClsUtilidades.h"
#include "platform/database/ClsBaseDatos.h"
#include "session/Ayudantes.h"
#include "session/Configuracion.h"
#include "session/FormatoRegional.h"
#include "session/ModGlobal.h"
#include "session/ParametrosGenerales.h"
#include "session/SesionGlobal.h"
#include "support/AvisosGuionados.h"
#include "support/BaseDePrueba.h"
#include "support/LogDePrueba.h"
#include "support/PartesDePrueba.h"
#include "support/RecorridoDeFallas.h"
#include "vouchers/numbering/FixtureNumeracion.h"

#include <QScopeGuard>
#include <QTemporaryDir>
#include <QtTest>

using namespace tarvisol;
using db::ClsBaseDatos;

namespace {

// The books of the tick (the approval finds nothing to approve: its notice
// of success goes to the log too): an accounting entry of yesterday, and
// two signed cheques already due (one after a day's clearing over a
// calendar of working days), with the conciliation's voucher type, book,
// sub-journal and chequebook.
bool preparaTick(ClsBaseDatos &s)
{
    const QDate hoy = ModGlobal::ObtieneFechaServidor().date();
    for (int d = -12; d <= 3; ++d) {
        if (!s.Ejecutar(
                QStringLiteral("INSERT INTO MA_CALENDARIO (FECHA, NOLABORABLE) VALUES (?, 0)"),
                { ModGlobal::InicioDia(hoy.addDays(d)) }))
            return false;
    }
    prueba::Libro libro;
    libro.codigo = QStringLiteral("CBC");
    libro.sistema = QStringLiteral("CONTABLE");
    libro.ultimo = 20;
    ModGlobal::GrabaDfg(QStringLiteral("EQU_CYB_CreditoCaja"), QStringLiteral("CBC"));
    ModGlobal::GrabaDfg(QStringLiteral("ConciliacionAutomatica"), QStringLiteral("SI"));
    ModGlobal::GrabaDfg(QStringLiteral("IntervaloLiquidacion"), QStringLiteral("2"));
    // Today's backup hour has passed, and the last backup's key says today
    // (which decides nothing): the step reads, and runs the stand-in copy.
    ModGlobal::GrabaDfg(QStringLiteral("YO_") + TmrLqdcn::SufijoDia(hoy), QStringLiteral("00:01"));
    ModGlobal::GrabaDfg(QStringLiteral("ULTIMO_BCK"),
        ModGlobal::ObtieneFechaServidor().toString(
            QLatin1String(ModGlobal::FormatoFechaHoraLarga)));
    const auto cheque = [&](int n, const char *nro, int dias, int clearing, double importe) {
        return s.Ejecutar(
            QStringLiteral("INSERT INTO MV_ASIENTOS (TC, SUCURSAL, NUMERO, LETRA, SECUENCIA, "
                           "CUENTA, \"DEBE-HABER\", Importe, CHPROPIO, NROCOMPROBANTEBANCARIO, "
                           "IDBANCO, VENCIMIENTO, CLEARING, FECHA) VALUES ('OP', '0001', ?, 'X', "
                           "2, '2.1.05', 'H', ?, 1, ?, '7', ?, ?, ?)"),
            { QStringLiteral("%1").arg(n, 8, 10, QLatin1Char('0')), importe,
                QLatin1String(nro), ModGlobal::InicioDia(hoy.addDays(dias)), clearing,
                ModGlobal::InicioDia(hoy.addDays(-1)) });
    };
    return prueba::InsertaLibro(s, libro)
        && s.Ejecutar(QStringLiteral("INSERT INTO MA_SUBDIARIOS (CODIGO) VALUES ('BCO')"))
        && s.Ejecutar(QStringLiteral("INSERT INTO MA_SUBDIARIOSCOMPROBANTES (TC, Subdiario) "
                                     "VALUES ('CBC', 'BCO')"))
        && s.Ejecutar(QStringLiteral("INSERT INTO V_TA_CTRL_CHEQUERAS (idbanco, SERIE, "
                                     "numero_desde, numero_hasta, CuentaBanco, "
                                     "CuentaBancoDiferido) VALUES ('   7', 'A', 1000, 2000, "
                                     "'1.1.02', '2.1.05')"))
        && s.Ejecutar(QStringLiteral("INSERT INTO MV_EJERCICIOS (\"FECHA DESDE\", "
                                     "\"FECHA HASTA\", Periodo) VALUES (?, ?, ?)"),
            { ModGlobal::InicioDia(QDate(hoy.year(), 1, 1)),
                ModGlobal::InicioDia(QDate(hoy.year(), 12, 31)), hoy.year() })
        && cheque(1, "A-1200", -5, 0, 100.5) && cheque(2, "A-1300", -10, 24, 30);
}

} // namespace

class TstFallasMonitor : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        static int contador = 0;
        ModGlobal::ReiniciaProceso();
        ClsBaseDatos::setCarpetaDatos(m_dir.path());
        ClsArchivoIni::setCarpeta(m_dir.path());
        m_estadistica = QStringLiteral("tst_fallasmon_%1_%2")
                            .arg(QCoreApplication::applicationPid())
                            .arg(++contador);
        qputenv("TARVISOL_BASE_ESTADISTICA", m_estadistica.toUtf8());
        TmrLqdcn::Estado() = TmrLqdcn::EstadoMonitor();
        ModGlobal::ServidorRemoto.clear();
        ModGlobal::BaseDatosRemota.clear();
        ModGlobal::UsuarioRemoto.clear();
    }
    void cleanup()
    {
        ModGlobal::ReiniciaProceso();
        ModBackup::InformeBackup() = ModBackup::Informe();
        qunsetenv("TARVISOL_CLAVE_REMOTA");
        qunsetenv("TARVISOL_BASE_ESTADISTICA");
        if (m_limpieza && m_limpieza->Conectado())
            m_limpieza->Ejecutar(
                QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(m_estadistica));
        m_limpieza.reset();
    }
    void tick_data();
    void tick();
    void backup_data() { clase_data(db::ClaseDeFalla::SinTabla); }
    void backup() { recorreBackup(); }
    void backupConexionPerdida_data() { clase_data(db::ClaseDeFalla::ConexionPerdida); }
    void backupConexionPerdida() { recorreBackup(); }
    void filaDeControl_data();
    void filaDeControl();
    void informacion_data() { prueba::motores_data(); }
    void informacion();

private:
    static void clase_data(db::ClaseDeFalla clase)
    {
        QTest::addColumn<QString>("motor");
        QTest::addColumn<int>("clase");
        for (const QString &m : prueba::motores())
            QTest::newRow(qPrintable(m)) << m << int(clase);
    }
    void recorreBackup();
    // Opens the program's sessions (the statistics database too) as the
    // monitor does at start.
    bool abre(prueba::BaseDePrueba &b)
    {
        if (b.motor == QLatin1String("postgresql") && !m_limpieza)
            m_limpieza = b.otraConexion();
        prueba::AvisosGuionados avisos;
        QString conexion;
        return ModGlobal::IniciaSesion(false, b.parametroTexto(), conexion, 3);
    }
    QTemporaryDir m_dir;
    QString m_estadistica;
    std::unique_ptr<ClsBaseDatos> m_limpieza;
};

namespace {
void clases_data()
{
    QTest::addColumn<QString>("motor");
    QTest::addColumn<int>("clase");
    for (const QString &m : prueba::motores()) {
        QTest::addRow("%s, sin tabla", qPrintable(m)) << m << int(db::ClaseDeFalla::SinTabla);
        QTest::addRow("%s, conexión perdida", qPrintable(m))
            << m << int(db::ClaseDeFalla::ConexionPerdida);
    }
}
} // namespace

void TstFallasMonitor::tick_data() { clases_data(); }

// The monitor's start and two ticks of its timer as the monitor window
// installs them: the approval, the backup step's reads, the operation date
// and the cheque conciliation (the offers control and the backup itself are
// walked on their own).
void TstFallasMonitor::tick()
{
    QFETCH(QString, motor);
    QFETCH(int, clase);
    prueba::LogDePrueba log;
    prueba::BaseDePrueba b(motor);
    REQUIERE_SESION_GLOBAL(b);
    const prueba::CierraSesionGlobal cierra;
    ClsBaseDatos &s = ModGlobal::BaseDatos();
    QVERIFY(preparaTick(s));
    const bool fechaDia = ModGlobal::UtilizarFechaDia;
    const auto restaura = qScopeGuard([&] { ModGlobal::UtilizarFechaDia = fechaDia; });
    ModGlobal::UtilizarFechaDia = true;
    QStringList avisos;
    auto otra = b.otraConexion();
    QVERIFY(otra && otra->Conectado());
    prueba::RecorridoDeFallas r(s, *otra);
    r.nombre = QStringLiteral("monitor: arranque y chequeo, ") + motor;
    r.clase = db::ClaseDeFalla(clase);
    r.otrosAvisos = [&] { return avisos; };
    // The monitor marks itself active with its machine at every start.
    r.ignoraColumna(QStringLiteral("TA_CONFIGURACION"), QStringLiteral("FECHAMODIFICACION"));
    const QStringList defectos = r.Recorre([&] {
        TmrLqdcn::Estado() = TmrLqdcn::EstadoMonitor();
        TmrLqdcn::Monitor m;
        QObject::connect(&m, &TmrLqdcn::Monitor::aviso,
            [&](const QString &, const QString &texto, bool) { avisos << texto; });
        m.NombreMaquina = [] { return QStringLiteral("yo"); };
        m.ObtenerServidorSQL = [] { return QStringLiteral("yo"); };
        m.RealizarBackup = [] { return true; };
        m.ControlOfertas = [] {};
        m.ConciliarCheques = [] { TmrLqdcn::ConciliacionAutomatica(); };
        m.Inicia();
        m.ChequeoMonitor();
        m.ChequeoMonitor();
    });
    QVERIFY2(defectos.isEmpty(), qPrintable(defectos.join(QLatin1Char('\n'))));
    QVERIFY(r.Sentencias() > 10);
}

// The backup's bookkeeping: the state keys and the server's data around the
// copy (the copy itself is the engine's and is tested with the backup).
void TstFallasMonitor::recorreBackup()
{
    QFETCH(QString, motor);
    QFETCH(int, clase);
    prueba::LogDePrueba log;
    prueba::BaseDePrueba b(motor);
    REQUIERE_BASE(b);
    const prueba::CierraSesionGlobal cierra;
    QVERIFY(abre(b));
    ClsBaseDatos &s = ModGlobal::BaseDatos();
    const QString destino = b.carpeta + QStringLiteral("/copias");
    ModGlobal::GrabaDfg(QStringLiteral("ULTIMO_BCK"), QStringLiteral("01/01/2020 10:00:00"));
    ModGlobal::GrabaDfg(QStringLiteral("ULTIMO_BCK_ESTADO"), QStringLiteral("OK"));
    QStringList avisos;
    ModBackup::InformeBackup().aviso = [&](const QString &t, bool) { avisos << t; };
    auto otra = b.otraConexion();
    QVERIFY(otra && otra->Conectado());
    prueba::RecorridoDeFallas r(s, *otra);
    r.nombre = QStringLiteral("monitor: backup, ") + motor;
    r.clase = db::ClaseDeFalla(clase);
    // Its writes of the state keys and its reads of the server.
    r.patron = QRegularExpression(QStringLiteral(
        "(?i)^\\s*(INSERT|UPDATE)\\b.*\\bTA_CONFIGURACION\\b|sqlite_version|server_version"));
    r.otrosAvisos = [&] { return avisos; };
    QStringList defectos = r.Recorre([&] { ModBackup::RealizarBackup(destino, false); });
    // A backup records in its state key that it started ("INICIADO") and
    // then how it ended ("ERROR" and the reason, in place of "OK"); a run
    // that fails, or whose "OK" cannot be written, leaves the state it
    // reached: the outcome, not a value made up. Its stamp "ULTIMO_BCK" is
    // still checked.
    defectos.removeIf([](const QString &d) {
        return d.contains(QLatin1String("clave=ULTIMO_BCK_ESTADO; valor=ERROR;"))
            || d.contains(QLatin1String("clave=ULTIMO_BCK_ESTADO; valor=INICIADO;"))
            || (d.contains(QLatin1String("falta una fila"))
                && d.contains(QLatin1String("clave=ULTIMO_BCK_ESTADO; valor=OK;")));
    });
    QVERIFY2(defectos.isEmpty(), qPrintable(defectos.join(QLatin1Char('\n'))));
    QVERIFY(r.Sentencias() > 3);
}

void TstFallasMonitor::filaDeControl_data() { clases_data(); }

// The statistics row the backup sends to the remote database, the first of
// the process (its settings read from the statistics database).
void TstFallasMonitor::filaDeControl()
{
    QFETCH(QString, motor);
    QFETCH(int, clase);
    prueba::LogDePrueba log;
    prueba::BaseDePrueba b(motor);
    REQUIERE_BASE(b);
    const prueba::CierraSesionGlobal cierra;
    QVERIFY(abre(b));
    prueba::BaseDePrueba remota(motor);
    REQUIERE_BASE(remota);
    const bool sqlite = remota.motor == QLatin1String("sqlite");
    ModGlobal::GrabaCfgJX(QStringLiteral("grServer"),
        sqlite ? QStringLiteral("sqlite")
               : remota.servidor + QLatin1Char(':') + QString::number(remota.puerto));
    ModGlobal::GrabaCfgJX(QStringLiteral("grdbname"), remota.base);
    ModGlobal::GrabaCfgJX(QStringLiteral("gruser"), remota.usuario);
    // The company's code every row carries: a row must not go without it.
    ModGlobal::GrabaCfgJX(QStringLiteral("FTP_CODIGOCTA"), QStringLiteral("C0042"));
    qputenv("TARVISOL_CLAVE_REMOTA",
        remota.clave.isEmpty() ? QByteArray("-") : remota.clave.toUtf8());
    // The table is there, as after the first backup.
    {
        int id = 0;
        QVERIFY(KovoCloud::InsertarControl(id, QStringLiteral("A"), QStringLiteral("primera")));
    }
    auto otra = remota.otraConexion();
    QVERIFY(otra && otra->Conectado());
    prueba::RecorridoDeFallas r(ModGlobal::BaseRemota(), *otra);
    r.nombre = QStringLiteral("monitor: fila de control de estadísticas, ") + motor;
    r.clase = db::ClaseDeFalla(clase);
    r.ignoraColumna(QStringLiteral("MV_CONTROL"), QStringLiteral("FECHAHORA"));
    // The end row names its start row's id; when the start row could not
    // be written (its failure told) it names none.
    r.ignoraColumna(QStringLiteral("MV_CONTROL"), QStringLiteral("IDCONTROL"));
    const QStringList defectos = r.Recorre([&] {
        ModGlobal::ServidorRemoto.clear();
        ModGlobal::BaseDatosRemota.clear();
        ModGlobal::UsuarioRemoto.clear();
        int id = 0;
        KovoCloud::InsertarControl(id, QStringLiteral("A"), QStringLiteral("Inicia Backup"));
        KovoCloud::InsertarControl(id, QStringLiteral("F"), QStringLiteral("CORRECTO"));
    });
    QVERIFY2(defectos.isEmpty(), qPrintable(defectos.join(QLatin1Char('\n'))));
}

// The information window's server lines: its size and the engine's version.
void TstFallasMonitor::informacion()
{
    QFETCH(QString, motor);
    prueba::LogDePrueba log;
    prueba::BaseDePrueba b(motor);
    REQUIERE_SESION_GLOBAL(b);
    const prueba::CierraSesionGlobal cierra;
    auto otra = b.otraConexion();
    QVERIFY(otra && otra->Conectado());
    prueba::RecorridoDeFallas r(ModGlobal::BaseDatos(), *otra);
    r.nombre = QStringLiteral("monitor: ventana de información, ") + motor;
    const QStringList defectos = r.Recorre([] { FrmInfo2::TextoInformacion(); });
    QVERIFY2(defectos.isEmpty(), qPrintable(defectos.join(QLatin1Char('\n'))));
    QCOMPARE(r.Sentencias(), 2);
}

TARVISOL_QTEST_MAIN_EN_PARTES(TstFallasMonitor)
#include "tst_fallasmonitor.moc"
