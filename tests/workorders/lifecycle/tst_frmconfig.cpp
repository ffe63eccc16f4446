/*
 * Drives the FrmConfig window through its real controls and checks that it loads and stores the
 * work order options. The options live in two places: rows of TA_CONFIGURACION, read back with
 * valor(), and one INI entry kept for the workstation. carga() seeds both and looks at the
 * controls; graba() fills in the controls, presses a button and looks at both again. The stored
 * keys and the INI entry must change together or not at all.
 */
#include "workorders/lifecycle/FixtureCiclo.h"

#include "platform/core/ClsArchivoIni.h"
#include "platform/database/ClsBaseDatos.h"
#include "session/ModGlobal.h"
#include "session/SesionGlobal.h"
#include "support/AvisosGuionados.h"
#include "support/ControlesDePrueba.h"
#include "workorders/lifecycle/FrmConfig.h"

#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QtTest>

using prueba::hijo;
using tarvisol::db::ClsBaseDatos;
using namespace tarvisol::ciclo;

namespace {

const QString Ini = QString::fromLatin1(ModGlobal::ArchivoIniPrograma);
const QString Opcion = QStringLiteral("MostrarOrdenesDeTrabajoUsuario");

// A missing key gives "<ninguna>", so it differs from a key with an empty value. The tests ask in
// mixed case for keys inserted in upper case, so the lookup has to ignore case.
QString valor(ClsBaseDatos &s, const QString &clave)
{
    const auto rs = s.AbrirRecordset(
        "SELECT VALOR FROM TA_CONFIGURACION WHERE CLAVE = ?", { clave });
    return rs.Eof() ? QStringLiteral("<ninguna>") : rs.Texto("VALOR");
}

} // namespace

class TstFrmConfig : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        ModGlobal::ReiniciaProceso();
        // Names the INI section of the option, so it has to be set before the tests write that
        // entry and open the window.
        ModGlobal::ClaveMaquina = QStringLiteral("PUESTO|ana");
    }
    void cleanup() { ModGlobal::ReiniciaProceso(); }

    void carga_data() { prueba::motores_data(); }
    void carga();
    void graba_data();
    void graba();
};

// Each control shows its key: a missing key as empty or unchecked, "si" in
// any case as checked, the INI option of this workstation.
void TstFrmConfig::carga()
{
    QFETCH(QString, motor);
    prueba::BaseDePrueba b(motor);
    REQUIERE_SESION_GLOBAL(b);
    ClsBaseDatos &s = ModGlobal::BaseDatos();
    // The keys are removed first so that the inserts below do not meet existing rows, and so that
    // CodigoTareaDefault is really missing.
    QVERIFY(s.Ejecutar("DELETE FROM TA_CONFIGURACION WHERE CLAVE IN ('CodigoTareaDefault', "
                       "'CodigoEstadoDefault', 'OTNoFinalizarConTarea')"));
    QVERIFY(s.Ejecutar("INSERT INTO TA_CONFIGURACION (CLAVE, VALOR) VALUES "
                       "('OTNOFINALIZARCONTAREA', 'si'), ('CODIGOESTADODEFAULT', '   1')"));
    QVERIFY(ModGlobal::ArchivoIni().GrabaValor(Ini, ModGlobal::ClaveMaquina, Opcion, "1"));

    // Created after the seeding, because it has to show the values stored by then. The status is
    // stored as "   1" and expected in the box as "1", without its padding.
    FrmConfig v;
    v.show();
    QVERIFY(QTest::qWaitForWindowExposed(&v));
    QCOMPARE(v.windowTitle(), QStringLiteral("Configuracion Ordenes de Trabajo"));
    QCOMPARE(hijo<QLineEdit>(v, "txtfields_287")->text(), QString());
    QCOMPARE(hijo<QLineEdit>(v, "txtfields_326")->text(), QStringLiteral("1"));
    QVERIFY(hijo<QCheckBox>(v, "ChkFields_186")->isChecked());
    QVERIFY(!hijo<QCheckBox>(v, "ChkFields_9")->isChecked());
    QVERIFY(hijo<QCheckBox>(v, "Check3_0")->isChecked());
    // Keeps an image of the window with the engine in its name, so that one engine does not
    // overwrite that of another. A failed save fails the test.
    const QString dir = QStringLiteral(TARVISOL_CAPTURAS);
    QDir().mkpath(dir);
    QVERIFY(v.grab().save(dir + "/FrmConfig-" + motor + ".png"));
}

// "OK" stores every key or none: a code missing from its catalogue, or a
// write the database refuses, leaves the keys and the INI file as they were
// and the window open; "Cancelar" stores nothing.
void TstFrmConfig::graba_data()
{
    QTest::addColumn<QString>("motor");
    QTest::addColumn<QString>("tarea");
    QTest::addColumn<QString>("estado");
    QTest::addColumn<bool>("fallaBase");
    QTest::addColumn<bool>("cancelar");
    QTest::addColumn<bool>("grabado");
    QTest::addColumn<QString>("aviso");
    for (const QString &m : prueba::motores()) {
        // The return type is written out because a deduced one would try to copy the QTestData.
        // The engine is already filled in as the first column.
        auto fila = [&](const char *nombre) -> QTestData & {
            return QTest::addRow("%s %s", qPrintable(m), nombre) << m;
        };
        // The code is typed with blanks and in lower case: " r5 " has to be found in the catalogue
        // as R5 and stored that way.
        fila("todo valido") << " r5 " << "2" << false << false << true << QString();
        fila("estado inexistente") << "r5" << "9" << false << false << false
                                   << "El estado informado es inexistente!!!";
        fila("tarea inexistente") << "x" << "2" << false << false << false
                                  << "La tarea informada es inexistente!!!";
        // The empty aviso means that the text is not compared; graba() still requires exactly one
        // notice.
        fila("la base rechaza una clave") << "r5" << "2" << true << false << false << QString();
        fila("cancelar") << "r5" << "2" << false << true << false << QString();
    }
}

void TstFrmConfig::graba()
{
    QFETCH(QString, motor);
    QFETCH(QString, tarea);
    QFETCH(QString, estado);
    QFETCH(bool, fallaBase);
    QFETCH(bool, cancelar);
    QFETCH(bool, grabado);
    QFETCH(QString, aviso);
    prueba::BaseDePrueba b(motor);
    REQUIERE_SESION_GLOBAL(b);
    ClsBaseDatos &s = ModGlobal::BaseDatos();
    // Status 2 has to exist after this and 9 must not, as the data rows rely on both.
    QVERIFY(prueba::SiembraEstados(s));
    QVERIFY(s.Ejecutar("INSERT INTO V_TA_TAREAS (IDTAREA, DESCRIPCION) VALUES ('R5', 'Revisar')"));
    QVERIFY(s.Ejecutar("DELETE FROM TA_CONFIGURACION WHERE CLAVE IN ('CodigoTareaDefault', "
                       "'CodigoEstadoDefault', 'OTNoFinalizarConTarea', 'NoMostrarImportesEnOT', "
                       "'DatosAdicionalesTareasOT', 'AcotaLargoOCenOT')"));
    QVERIFY(s.Ejecutar("INSERT INTO TA_CONFIGURACION (CLAVE, VALOR) VALUES "
                       "('OTNOFINALIZARCONTAREA', 'si'), ('CODIGOESTADODEFAULT', '   1')"));
    QVERIFY(ModGlobal::ArchivoIni().GrabaValor(Ini, ModGlobal::ClaveMaquina, Opcion, "1"));
    // With the task key already present, storing it is an update that succeeds, and the refusal
    // comes later at a key that has to be inserted. The old "viejo" must then come back, which
    // proves that the earlier updates were undone.
    if (fallaBase) {
        // The first keys are updated before the refused one is added.
        QVERIFY(s.Ejecutar("INSERT INTO TA_CONFIGURACION (CLAVE, VALOR) "
                           "VALUES ('CODIGOTAREADEFAULT', 'viejo')"));
        // Set after the seeding, which would otherwise be refused as well.
        QVERIFY(prueba::HaceFallar(s, "INSERT", "TA_CONFIGURACION", "falla_cfg"));
    }

    prueba::AvisosGuionados avisos;
    // The window is on the heap and watched by a QPointer because a successful OK destroys it; the
    // pointer then becomes null, which the test checks.
    QPointer<FrmConfig> v = new FrmConfig;
    v->show();
    QVERIFY(QTest::qWaitForWindowExposed(v));
    hijo<QLineEdit>(*v, "txtfields_287")->setText(tarea);
    hijo<QLineEdit>(*v, "txtfields_326")->setText(estado);
    // The three boxes get the opposite of what is stored or missing, so a key left unwritten would
    // be noticed.
    hijo<QCheckBox>(*v, "ChkFields_186")->setChecked(false);
    hijo<QCheckBox>(*v, "ChkFields_9")->setChecked(true);
    hijo<QCheckBox>(*v, "Check3_0")->setChecked(false);
    hijo<QPushButton>(*v, cancelar ? "btnCancel" : "btnOK")->click();
    // A deleteLater() is normally carried out by an event loop, and none runs here after the
    // click, so the pending deletions are delivered by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    const QString opcion = ModGlobal::ArchivoIni().LeeValor(Ini, ModGlobal::ClaveMaquina, Opcion);
    if (grabado) {
        QVERIFY(avisos.mostrados.isEmpty());
        QVERIFY(v.isNull());
        // A new text key is stored in upper case with its description.
        QCOMPARE(valor(s, "CodigoTareaDefault"), QStringLiteral("R5"));
        QCOMPARE(s.BuscaValor("TA_CONFIGURACION", "CODIGOTAREADEFAULT", "DESCRIPCION", "CLAVE"),
            QStringLiteral("."));
        QCOMPARE(valor(s, "CodigoEstadoDefault"), QStringLiteral("2"));
        QCOMPARE(valor(s, "OTNoFinalizarConTarea"), QStringLiteral("NO"));
        QCOMPARE(valor(s, "NoMostrarImportesEnOT"), QStringLiteral("SI"));
        // This box was not touched and its key was missing, yet OK stores it as "NO".
        QCOMPARE(valor(s, "AcotaLargoOCenOT"), QStringLiteral("NO"));
        QCOMPARE(s.BuscaValor("TA_CONFIGURACION", "ACOTALARGOOCENOT", "GRUPO", "CLAVE"),
            QStringLiteral("DATOS"));
        QCOMPARE(opcion, QStringLiteral("0"));
        return;
    }
    // On failure or cancel the task key is back to its seeded state: "viejo" when it was inserted
    // for the fault case, missing in the others.
    QCOMPARE(valor(s, "CodigoTareaDefault"), fallaBase ? QStringLiteral("viejo") : "<ninguna>");
    QCOMPARE(valor(s, "CodigoEstadoDefault"), QStringLiteral("   1"));
    QCOMPARE(valor(s, "OTNoFinalizarConTarea"), QStringLiteral("si"));
    QCOMPARE(valor(s, "NoMostrarImportesEnOT"), QStringLiteral("<ninguna>"));
    QCOMPARE(opcion, QStringLiteral("1"));
    // Cancelling may destroy the window or just hide it; either is accepted.
    if (cancelar) {
        QVERIFY(v.isNull() || !v->isVisible());
        QVERIFY(avisos.mostrados.isEmpty());
        return;
    }
    QVERIFY(!v.isNull() && v->isVisible());
    QCOMPARE(avisos.mostrados.size(), 1);
    if (!aviso.isEmpty())
        QCOMPARE(avisos.mostrados.first().texto, aviso);
    // The window is still open in these cases and nothing else would destroy it.
    delete v;
}

// Creates a full QApplication, which the widgets need.
QTEST_MAIN(TstFrmConfig)
#include "tst_frmconfig.moc"
