#include "calendar/agenda/EditorEvento.h"
#include "platform/database/ClsBaseDatos.h"
#include "session/Ayudantes.h"
#include "session/Configuracion.h"
#include "session/ModGlobal.h"
#include "support/AvisosGuionados.h"
#include "support/EmpresaEjemplo.h"
#include "tasks/editor/EditorTareas.h"
#include "workorders/lifecycle/ABM_Varios.h"
#include "workorders/lifecycle/EstadosOT.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace tarvisol;

// The sample company a newcomer starts with fits the program's lookups.
class TstEmpresaEjemplo : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { ModGlobal::ReiniciaProceso(); }
    // The event editor's F5 lookup of accounts lists the sample customers.
    void cuentasEnLaConsulta()
    {
        QTemporaryDir datos;
        const QString falta = prueba::AbreEmpresaEjemplo(datos.path());
        QVERIFY2(falta.isEmpty(), qPrintable(falta));
        auto rs = ModGlobal::BaseDatos().AbrirRecordset(agenda::Relacionado::SqlCuentas);
        QStringList cuentas;
        for (; !rs.Eof(); rs.MoveNext())
            cuentas << rs.Texto(QStringLiteral("codigo")).trimmed();
        QCOMPARE(cuentas.size(), 7);
        QVERIFY(cuentas.contains(QStringLiteral("C0001")));

        // The settings the daily work reads are there: a new user adds a
        // task on the generic order without editing tables, and the
        // printouts find the company's name, address and tax numbers.
        for (const char *clave : { "CuentaConsunmidorFinal", "NOMBRE", "CALLE", "NUMERO",
                 "LOCALIDAD", "CPOSTAL", "PROVINCIA", "TELEFONO", "CUIT", "CONDIVA",
                 "NROINGRESOSBRUTOS", "INICIOACTIVIDADES" })
            QVERIFY2(!ModGlobal::Cfg(QLatin1String(clave)).trimmed().isEmpty(), clave);
        QVERIFY(!ModGlobal::ObtieneEstadoFinal().trimmed().isEmpty());
        prueba::AvisosGuionados avisos;
        tareas::EditorTarea editor;
        QVERIFY(editor.NuevaTarea());
        QVERIFY(avisos.mostrados.isEmpty());
        QCOMPARE(editor.Texto(QStringLiteral("CUENTA")), QStringLiteral("C0000"));
        QCOMPARE(editor.lblCliente, QStringLiteral("CONSUMIDOR FINAL"));

        // Its status history has happened already, whatever the day of the
        // month: a change made now is the order's current status.
        db::ClsBaseDatos &s = ModGlobal::BaseDatos();
        const QDateTime ahora = ModGlobal::ObtieneFechaServidor();
        for (auto m = s.AbrirRecordset(QStringLiteral("SELECT FECHAHORA FROM V_MV_STATUS"));
             !m.Eof(); m.MoveNext())
            QVERIFY(m.Fecha(QStringLiteral("FECHAHORA")) <= ahora);
        const QString ot6 = QStringLiteral("000100000006X");
        QVERIFY(ciclo::GrabarEstado(ot6, QString(), QString(), QStringLiteral("2"), QString()));
        QCOMPARE(ABM_Varios::ObtenerEstadoActual(QStringLiteral("OT"), ot6, QString(), 0),
            QStringLiteral("   2"));
        QVERIFY(avisos.mostrados.isEmpty());
    }
};

QTEST_MAIN(TstEmpresaEjemplo)
#include "tst_empresaejemplo.moc"
