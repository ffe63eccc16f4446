// The printouts with each of their statements failed in turn: whatever
// fails is told (a box or the error log), and the print data hold only what
// the answer allows.

#include "printing/Comprobantes.h"
#include "printing/ImpresionOrdenes.h"

#include "platform/database/ClsBaseDatos.h"
#include "platform/reports/ClsReportes.h"
#include "session/ModGlobal.h"
#include "session/SesionGlobal.h"
#include "support/AbridorDePrueba.h"
#include "support/BaseDePrueba.h"
#include "support/LogDePrueba.h"
#include "support/ProgramaPorDefecto.h"
#include "support/RecorridoDeFallas.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QtTest>

using namespace tarvisol;

// Runs six printing flows on each test database engine while a RecorridoDeFallas makes statements
// fail, and passes when the walk reports no defects. The data method crosses engines, flows and
// failure classes; the test method seeds a fresh database, prepares the program folder and hands
// the flow to the walk as a lambda. The flows work through ModGlobal's session, folder and
// reports, so these must be set before the walk starts. That state and the installed report engine
// are process-wide and outlive a row, hence the reset after each one.
class TstFallasImpresion : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this after each data row, also when a failed QVERIFY has left flujos early, so
    // the reset does not depend on the test reaching its end.
    void cleanup()
    {
        ClsReportes::InstalaMotor({});
        ModGlobal::BaseDatos().Desconectar();
    }
    void flujos_data();
    void flujos();
};

namespace {

// The voucher of every flow: an invoice, its work order with one task, an
// accounting voucher of the same number, and the customer's contacts.
const char *const Siembra[] = {
    "INSERT INTO TA_CONFIGURACION (CLAVE, VALOR) VALUES ('NOMBRE', 'ACME SA'), "
    "('CALLE', 'Mitre'), ('NUMERO', '100'), ('LOCALIDAD', 'Rosario'), ('CPOSTAL', '2000'), "
    "('TELEFONO', '4444'), ('CONDIVA', 'RI'), ('CUIT', '30-1')",
    "INSERT INTO TA_CONDIVA (Codigo, DESCRIPCION) VALUES ('RI', 'Responsable Inscripto')",
    "INSERT INTO V_TA_CPTE (CODIGO, TALONARIO, SISTEMA) VALUES ('AS', 1, 'CONTABLE'), "
    "('FC', 1, 'VENTAS'), ('OT', 1, 'VENTAS')",
    "INSERT INTO TA_CONFIG_IMP_CPTE (TC, LETRA, USUARIO, Impresora, CantCopias, DestinoDefault) "
    "VALUES ('FC', 'X', NULL, 'HP Laser|LPT1', 2, 'Impresora'), "
    "('OT', 'X', NULL, '', 1, 'Pantalla')",
    "INSERT INTO TA_REPORTES (NOMBRE, Archivo, Archivo2, Archivo3, Archivo4) VALUES "
    "('FC-X', 'FC', 'FC2', '', '')",
    "INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, IDCOMPLEMENTO, SUCURSAL, NUMERO, LETRA, NOMBRE, "
    "IMPORTE) VALUES ('OT', '000200000055X', 0, '0002', '00000055', 'X', 'Cliente', 1500)",
    "INSERT INTO V_MV_CPTETAREAS (TC, IDCOMPROBANTE, IDCOMPLEMENTO, IDTAREA, DESCRIPCION, HORAS, "
    "VALORHORA, TOTAL, VALORHORA_S_IVA) VALUES ('OT', '000200000055X', 0, '   7', 'Revisión', 90, "
    "1000, 1500, 826.45)",
    "INSERT INTO MV_ASIENTOS (TC, SUCURSAL, NUMERO, LETRA, FECHA, Mes_Operativo, "
    "\"numero asiento\") VALUES ('AS', '0002', '00000055', 'X', '2026-03-02 00:00:00', 3, 17)",
    "INSERT INTO MA_CONTACTOS (CuentaRel, eMail, MAILPGCB, MAILOT, MAILOC) VALUES "
    "('C3', '  ', 1, 1, 1)",
    "INSERT INTO MA_CUENTASADIC (CODIGO, mail) VALUES ('C3', 'c3@x.com')",
};

// Created as empty files in the program folder. FC and FC2 are the Archivo and Archivo2 values
// seeded for the report FC-X.
const char *const Formularios[]
    = { "FC.RPT", "FC2.RPT", "OT.RPT", "Asientos.rpt", "VUZIZU-R.eda" };

} // namespace

void TstFallasImpresion::flujos_data()
{
    QTest::addColumn<QString>("motor");
    QTest::addColumn<QString>("flujo");
    // The failure class travels as an int and is cast back in flujos, so the enum needs no
    // registration as a Qt metatype.
    QTest::addColumn<int>("clase");
    // Each printout reads; the work order of a task writes its print data.
    const QList<QPair<const char *, bool>> flujos {
        { "factura a la impresora", false },
        { "comprobante contable", false },
        { "destinatarios de correo", false },
        { "orden de trabajo del cliente", false },
        { "carta de porte", false },
        { "orden de una tarea", true },
    };
    // Each engine gets seven rows: six with a missing table and one more, with a lost connection,
    // for the flow that writes.
    for (const QString &m : prueba::motores()) {
        for (const auto &[flujo, escribe] : flujos) {
            QTest::addRow("%s, sin tabla, %s", qPrintable(m), flujo)
                << m << QString::fromUtf8(flujo) << int(db::ClaseDeFalla::SinTabla);
            if (escribe)
                QTest::addRow("%s, conexión perdida, %s", qPrintable(m), flujo)
                    << m << QString::fromUtf8(flujo) << int(db::ClaseDeFalla::ConexionPerdida);
        }
    }
}

void TstFallasImpresion::flujos()
{
    QFETCH(QString, motor);
    QFETCH(QString, flujo);
    QFETCH(int, clase);
    prueba::BaseDePrueba b(motor);
    REQUIERE_SESION_GLOBAL(b);
    prueba::LogDePrueba log;
    db::ClsBaseDatos &s = ModGlobal::BaseDatos();
    // Seeding comes before the walker is built, so these inserts are not among the statements it
    // fails.
    for (const char *q : Siembra)
        QVERIFY2(s.Ejecutar(QString::fromUtf8(q)), q);
    const QString programa = b.carpeta + QStringLiteral("/programa");
    // mkpath creates the parent folder too, which the form files below need.
    QVERIFY(QDir().mkpath(programa + QStringLiteral("/rpts_personalizados")));
    for (const char *f : Formularios) {
        QFile a(programa + QLatin1Char('/') + QLatin1String(f));
        QVERIFY(a.open(QIODevice::WriteOnly));
    }
    ModGlobal::CarpetaPrograma = programa + QLatin1Char('/');
    ModGlobal::ClaveMaquina = QStringLiteral("PUESTO|ANA");
    // Assigned before Carpeta is set, since a fresh object would discard the folder; it also drops
    // what an earlier row left in the reports.
    ModGlobal::Reportes() = ClsReportes();
    ModGlobal::Reportes().Carpeta = ModGlobal::CarpetaPrograma;
    // The stub gives the same answer to any request and opens no form, so empty form files are
    // enough.
    ClsReportes::InstalaMotor([](const PeticionReporte &) { return ResultadoReporte { true, 0, {} }; });
    // Without a program for this type the carta de porte shows a notice even when nothing has
    // failed.
    const prueba::ProgramaPorDefecto escritorio({ QStringLiteral("application/vnd.ms-excel") });
    prueba::Abridor abridor;
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &abridor, "abre");
    // Declared after abridor and so destroyed before it: the handler is removed on every exit,
    // early returns included, while its object still exists.
    struct SinAbridor
    {
        ~SinAbridor() { QDesktopServices::unsetUrlHandler(QStringLiteral("file")); }
    } sinAbridor;
    // The database assigns the ID, so it is read back; the seed holds a single task, so no filter
    // is needed.
    const QString tarea = s.AbrirRecordset(QStringLiteral("SELECT ID FROM V_MV_CPTETAREAS"))
                              .Valor(0)
                              .toString();

    auto otra = b.otraConexion();
    QVERIFY(otra && otra->Conectado());
    prueba::RecorridoDeFallas r(s, *otra);
    r.nombre = QString::fromLatin1(QTest::currentDataTag());
    r.clase = db::ClaseDeFalla(clase);
    // A printout only reads: its configuration keys (each read taking the
    // error dialog in one place, walked by the configuration's tests) are
    // left out, the print data's are walked.
    if (flujo != QLatin1String("orden de una tarea"))
        r.patron = QRegularExpression(QStringLiteral("^(?!.*\\bTA_CONFIGURACION\\b)"),
            QRegularExpression::CaseInsensitiveOption);
    // A work order of a task is two operations: its print data are written
    // (and stay, as the table of the workstation's last printout), then
    // printed.
    r.unaOperacion = flujo != QLatin1String("orden de una tarea");
    // The variables live inside the lambda so that each run starts from the same values, whatever
    // an earlier call wrote into them.
    const QStringList defectos = r.Recorre([&] {
        QStringList orden { QString() };
        QString formula;
        QStringList otros { QString() };
        int destino = -1;
        bool no = false;
        bool contable = false;
        bool mail = false;
        QString fecha = QStringLiteral("02/03/2026");
        QString formulario;
        if (flujo == QLatin1String("factura a la impresora")) {
            // The key joins branch, number and letter: 0002, 00000055 and X give 000200000055X.
            ModGlobal::ImprimirComprobante(QStringLiteral("FC"), QStringLiteral("000200000055X"),
                QStringLiteral("0"), QString(), orden, formula, otros, destino, no, fecha,
                formulario, contable, mail);
        } else if (flujo == QLatin1String("comprobante contable")) {
            ModGlobal::ImprimirComprobante(QStringLiteral("AS"), QStringLiteral("000200000055X"),
                QStringLiteral("0"), QString(), orden, formula, otros, destino, no, fecha,
                formulario, contable, mail);
        } else if (flujo == QLatin1String("destinatarios de correo")) {
            // What the sending is given; a failed read is no address.
            ModGlobal::ObtieneEmailDestinatarios(QStringLiteral("FC"), QStringLiteral("C3"));
        } else if (flujo == QLatin1String("orden de trabajo del cliente")) {
            impresion::Imprime(impresion::ImpresionOT(
                QStringLiteral("000200000055X"), true, QStringLiteral("ORDEN"), programa));
        } else if (flujo == QLatin1String("carta de porte")) {
            // The workbook goes into the rpts_personalizados folder created above.
            impresion::ImprimePorteServicio({ tarea }, programa);
        } else {
            // The type is padded to four characters before the voucher key, and the complement 0
            // follows a blank. The task is passed trimmed, "7", although it is stored as "   7".
            impresion::ImprimeOrdenDeTarea(QStringLiteral("OT  000200000055X 0"), QStringLiteral("7"));
        }
    });
    // A flow that sent no statements would have had nothing to fail, and its empty defect list
    // would pass without proving anything.
    QVERIFY2(r.Sentencias() > 0, "el flujo no envió sentencias");
    QVERIFY2(defectos.isEmpty(), qPrintable(defectos.join(QLatin1Char('\n'))));
}

QTEST_MAIN(TstFallasImpresion)
#include "tst_fallasimpresion.moc"
