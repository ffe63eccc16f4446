// A new user's day on the sample company, in the real main window: the task
// list with every date, one of two pending lines of an order finished from
// the list, its sibling edited and saved, a status changed, a task added,
// and a restart. Each step is checked against what is stored and saved as a
// picture to look at.

#include "mainwindow/frmMain.h"
#include "platform/database/ClsBaseDatos.h"
#include "session/ModGlobal.h"
#include "shared/FhOcx.h"
#include "support/AvisosGuionados.h"
#include "support/ProcesoDePrueba.h"
#include "support/VentanaModal.h"
#include "workorders/lifecycle/FrmStatusChange.h"
#include "tasks/editor/FrmCargaTareas.h"
#include "tasks/lists/ComandosListaTareas.h"
#include "tasks/lists/ListaTareas.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QToolBar>
#include <QTreeWidget>
#include <QtTest>

using namespace tarvisol::tareas;

namespace {

const QString OT4 = QStringLiteral("000100000004X");

void captura(QWidget &w, const QString &nombre)
{
    const QString dir = QStringLiteral(TARVISOL_CAPTURAS);
    QDir().mkpath(dir);
    w.grab().save(dir + QStringLiteral("/dia-") + nombre + QStringLiteral(".png"));
}

// The row of the order's line with that description, or null.
QTreeWidgetItem *fila(QTreeWidget *lista, const QString &orden, const QString &descripcion)
{
    for (int i = 0; i < lista->topLevelItemCount(); ++i) {
        QTreeWidgetItem *f = lista->topLevelItem(i);
        if (f->text(ColOrden).startsWith(orden) && f->text(ColDescripcion) == descripcion)
            return f;
    }
    return nullptr;
}

QSet<QString> ids(const QTreeWidget *lista)
{
    QSet<QString> r;
    for (int i = 0; i < lista->topLevelItemCount(); ++i)
        r.insert(lista->topLevelItem(i)->text(ColId));
    return r;
}

double numero(const QString &sql, const QVariantList &v = {})
{
    return ModGlobal::BaseDatos().AbrirRecordset(sql, v).Numero(QStringLiteral("N"));
}

// A button of the task toolbar, as a click on it.
void accion(frmMain &w, const char *nombre)
{
    auto *barra = w.findChild<QToolBar *>(QStringLiteral("TBarTareas"));
    QVERIFY(barra);
    for (QAction *a : barra->actions())
        if (a->objectName() == QLatin1String(nombre)) {
            a->trigger();
            return;
        }
    QFAIL(nombre);
}

} // namespace

class TstDiaEjemplo : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void cleanup() { ModGlobal::ReiniciaProceso(); }
    void unDiaDeTrabajo();
};

void TstDiaEjemplo::unDiaDeTrabajo()
{
    QTemporaryDir datos;
    prueba::ReiniciaProcesoVentana(datos.path());
    QProcess carga;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_DATA_HOME"), datos.path());
    carga.setProcessEnvironment(env);
    carga.setProcessChannelMode(QProcess::MergedChannels);
    carga.start(QStringLiteral(CARGA_EJEMPLO), { QStringLiteral(EMPRESA_EJEMPLO) });
    QVERIFY(carga.waitForFinished(120000));
    QVERIFY2(carga.exitCode() == 0, carga.readAll().constData());
    tarvisol::db::ClsBaseDatos::setCarpetaDatos(datos.filePath(QStringLiteral("tarvisol")));
    QString conexion;
    QVERIFY(ModGlobal::IniciaSesion(false, QString(), conexion, 3));
    prueba::AvisosGuionados avisos;
    avisos.respuestaPorDefecto = tarvisol::vb::vbYes;

    QSet<QString> antesDeCerrar;
    {
        frmMain w;
        w.resize(1500, 900);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QVERIFY(w.Cargado());
        w.SSTabInforme()->setCurrentIndex(frmMain::TabTareas);
        QTRY_VERIFY(!w.ListaPendiente()); // the list is read after the paint
        auto *lista = w.findChild<QTreeWidget *>(QStringLiteral("LvwDiario"));
        auto *rango = w.findChild<FhOcx *>(QStringLiteral("FhOcx1"));
        auto *panel = w.findChild<FrmCargaTareas *>();
        auto *comandos = w.findChild<ComandosListaTareas *>();
        QVERIFY(lista && rango && panel && comandos);
        // Every date, the pending tasks.
        const int todo = rango->CmbComboFH()->findText(QStringLiteral("Todo"));
        rango->CmbComboFH()->setCurrentIndex(todo);
        emit rango->CmbComboFH()->activated(todo);
        w.findChild<QRadioButton *>(QStringLiteral("OptTareas_0"))->click();
        QTRY_VERIFY(fila(lista, OT4, QStringLiteral("CAPACITACIÓN AL CLIENTE")));
        captura(w, QStringLiteral("1-pendientes"));

        // Finish the training line of order 4 from the list's pop-up.
        lista->setCurrentItem(fila(lista, OT4, QStringLiteral("CAPACITACIÓN AL CLIENTE")));
        avisos.textos.enqueue(QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")));
        QVERIFY(comandos->Ejecuta(QStringLiteral("FinalizarTarea")));
        QVERIFY(!fila(lista, OT4, QStringLiteral("CAPACITACIÓN AL CLIENTE")));
        QCOMPARE(numero("SELECT FINALIZADA AS N FROM V_MV_CPTE WHERE IDCOMPROBANTE = ?", { OT4 }),
            0.0);
        captura(w, QStringLiteral("2-finalizada-una"));

        // Its sibling shows its own status; an observation saved with F2
        // finishes nothing and records its status again, as every save does.
        QTreeWidgetItem *mantenimiento
            = fila(lista, OT4, QStringLiteral("MANTENIMIENTO PREVENTIVO"));
        QVERIFY(mantenimiento);
        QString id = mantenimiento->text(ColId);
        QVERIFY(mantenimiento->text(ColEstado).startsWith(QStringLiteral("2 ")));
        lista->setCurrentItem(mantenimiento);
        w.CargarTarea(id);
        QCOMPARE(panel->Caja(QStringLiteral("CodigoEstado"))->text().trimmed(), QStringLiteral("2"));
        panel->findChild<QTextEdit *>(QStringLiteral("rtxtFields"))
            ->setPlainText(QStringLiteral("Tablero revisado, falta cambiar dos térmicas."));
        const double movimientos = numero("SELECT COUNT(*) AS N FROM V_MV_STATUS");
        const int avisosAntes = avisos.mostrados.size();
        accion(w, "Guardar");
        QCOMPARE(avisos.mostrados.size(), avisosAntes);
        QCOMPARE(numero("SELECT COUNT(*) AS N FROM V_MV_STATUS"), movimientos + 1);
        QCOMPARE(numero("SELECT FINALIZADA AS N FROM V_MV_CPTE WHERE IDCOMPROBANTE = ?", { OT4 }),
            0.0);
        QCOMPARE(numero("SELECT COUNT(*) AS N FROM V_MV_CPTETAREAS WHERE ID = ? AND "
                        "FECHAREALFIN IS NULL",
                     { id.toLongLong() }),
            1.0);
        mantenimiento = fila(lista, OT4, QStringLiteral("MANTENIMIENTO PREVENTIVO"));
        QVERIFY(mantenimiento);
        QVERIFY(mantenimiento->text(ColAdicional).contains(QStringLiteral("térmicas")));
        QCOMPARE(mantenimiento->text(ColInicio).size(), 19);
        captura(w, QStringLiteral("3-guardada-hermana"));

        // A status change from the editor: the visit of order 5 starts.
        QTreeWidgetItem *visita
            = fila(lista, QStringLiteral("000100000005X"), QStringLiteral("VISITA TÉCNICA"));
        QVERIFY(visita);
        id = visita->text(ColId);
        lista->setCurrentItem(visita);
        w.CargarTarea(id);
        panel->Caja(QStringLiteral("CodigoEstado"))->setText(QStringLiteral("2"));
        accion(w, "Guardar");
        visita = fila(lista, QStringLiteral("000100000005X"), QStringLiteral("VISITA TÉCNICA"));
        QVERIFY(visita);
        QVERIFY(visita->text(ColEstado).startsWith(QStringLiteral("2 ")));
        QCOMPARE(numero("SELECT COUNT(*) AS N FROM V_MV_STATUS"), movimientos + 2);
        captura(w, QStringLiteral("4-estado"));

        // The same line from the status window of the list's pop-up: the
        // change made for the task shows on its line once the list reloads.
        lista->setCurrentItem(visita);
        prueba::alAparecer<tarvisol::ciclo::FrmStatusChange>([&](tarvisol::ciclo::FrmStatusChange *v) {
            v->findChild<QLineEdit *>(QStringLiteral("txtIdStatus"))->setText(QStringLiteral("1"));
            v->findChild<QPushButton *>(QStringLiteral("cmdGuardar"))->click();
            v->close();
        });
        QVERIFY(comandos->Ejecuta(QStringLiteral("CambiarEstado")));
        visita = fila(lista, QStringLiteral("000100000005X"), QStringLiteral("VISITA TÉCNICA"));
        QVERIFY(visita);
        QVERIFY2(visita->text(ColEstado).startsWith(QStringLiteral("1 ")),
            qPrintable(visita->text(ColEstado)));
        QCOMPARE(numero("SELECT COUNT(*) AS N FROM V_MV_STATUS"), movimientos + 3);

        // A new task on the generic order appears at once.
        accion(w, "Nuevo");
        QCOMPARE(panel->Caja(QStringLiteral("NUMERO"))->text(), QStringLiteral("00000000"));
        panel->Caja(QStringLiteral("IdTarea"))->setText(QStringLiteral("6"));
        panel->Caja(QStringLiteral("Descripcion"))->setText(QStringLiteral("LLAMADA A PROVEEDOR"));
        accion(w, "Guardar");
        QVERIFY2(fila(lista, QStringLiteral("999000000000X"), QStringLiteral("LLAMADA A PROVEEDOR")),
            qPrintable(avisos.mostrados.isEmpty() ? QString() : avisos.mostrados.last().texto));
        captura(w, QStringLiteral("5-nueva"));
        antesDeCerrar = ids(lista);
        w.close();
    }

    // The next start lists the same tasks.
    {
        frmMain w;
        w.resize(1500, 900);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        w.SSTabInforme()->setCurrentIndex(frmMain::TabTareas);
        QTRY_VERIFY(!w.ListaPendiente()); // the list is read after the paint
        auto *lista = w.findChild<QTreeWidget *>(QStringLiteral("LvwDiario"));
        QTRY_COMPARE(ids(lista), antesDeCerrar);
        captura(w, QStringLiteral("6-reinicio"));
        w.close();
    }
}

QTEST_MAIN(TstDiaEjemplo)
#include "tst_diaejemplo.moc"
