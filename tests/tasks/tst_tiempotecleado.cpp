// The estimated-time boxes typed key by key, as a user types them, on the
// task panel and on the task entry window ("Insertar Tareas"), on a
// workstation of decimal comma and on one of decimal point: a time is stored
// as the minutes typed, or refused in Spanish with the caret back in its box
// and nothing stored. A pasted time is read whole; a caret moved after the
// completion keeps its ":", and Ctrl+Z takes the completion back.
#include "tasks/FixtureTareas.h"
#include "support/SimbolosDePrueba.h"
#include "support/TecleoDePrueba.h"

#include "platform/database/ClsBaseDatos.h"
#include "session/ModGlobal.h"
#include "tasks/editor/EditorTareas.h"
#include "tasks/editor/FrmCargaTareas.h"
#include "tasks/editor/frmTareaAdd.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QTest>

using tarvisol::tareas::EditorTarea;
using tarvisol::tareas::FrmCargaTareas;
using tarvisol::tareas::frmTareaAdd;

namespace {

const QString Real = QStringLiteral("000100000001X");

qlonglong entero(const QString &sql)
{
    return prueba::LeeEntero(ModGlobal::BaseDatos(), sql);
}

// Empties the box as the user does (its text selected and deleted), then
// types the keys one by one (prueba::Teclea: "{End}", "{Clic}" and
// "{Deshacer}" among them), or pastes them whole.
void escribe(QLineEdit *caja, const QString &teclas, bool pega)
{
    caja->setFocus();
    QTRY_VERIFY(caja->hasFocus());
    caja->selectAll();
    QTest::keyClick(caja, Qt::Key_Delete);
    if (pega) {
        QGuiApplication::clipboard()->setText(teclas);
        QTest::keyClick(caja, Qt::Key_V, Qt::ControlModifier);
    } else {
        prueba::Teclea(caja, teclas);
    }
}

} // namespace

class TstTiempoTecleado : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup() { ModGlobal::BaseDatos().Desconectar(); }
    void tecleado_data();
    void tecleado();
};

void TstTiempoTecleado::init()
{
    ModGlobal::ReiniciaProceso();
    ModGlobal::Regional().FechaCorta = QStringLiteral("dd/MM/yyyy");
    ModGlobal::FormatoFechaSistema.clear();
    ModGlobal::UsuarioSesion = QStringLiteral("ana");
    ModGlobal::UnidadNegocio = QStringLiteral("   1");
}

void TstTiempoTecleado::tecleado_data()
{
    QTest::addColumn<QString>("motor");
    QTest::addColumn<QString>("decimal"); // the workstation's decimal symbol
    QTest::addColumn<QString>("teclas");
    QTest::addColumn<bool>("pega"); // pasted whole, else typed key by key
    QTest::addColumn<QString>("queda"); // what the box shows
    QTest::addColumn<int>("minutos"); // stored; -1 refused
    for (const QString &m : prueba::motores()) {
        const auto fila = [&](const QString &decimal, const char *nombre) -> QTestData & {
            return QTest::addRow("%s, decimal %s, %s", qPrintable(m), qPrintable(decimal), nombre)
                << m << decimal;
        };
        for (const QString d : { QStringLiteral(","), QStringLiteral(".") }) {
            // Two digits become hours; the two typed next, their minutes.
            fila(d, "12 y 30") << "1230" << false << "12:30" << 750;
            // Typed with their separator, hours and minutes stand as typed
            // (they were 13:0, 780 minutes, and 10:0:30, 600).
            fila(d, "1:30") << "1:30" << false << "1:30" << 90;
            fila(d, "100:30") << "100:30" << false << "100:30" << 6030;
            // A decimal sign is the user's too (1,:5 was 65 minutes).
            fila(d, "1,5") << "1,5" << false << "1,5" << 90;
            fila(d, "1.5") << "1.5" << false << "1.5" << 90;
            fila(d, "12,5") << "12,5" << false << "12,5" << 750;
            fila(d, "7") << "7" << false << "7" << 420;
            // Past two minutes' digits, the hours go on as typed.
            fila(d, "12300") << "12300" << false << "12300" << 738000;
            // Three parts are no hours and minutes: refused, never read as
            // seconds and dropped.
            fila(d, "1:0:30") << "1:0:30" << false << "1:0:30" << -1;
            // A caret moved after the completion ends it: what is typed
            // there stands, with the completion's ":" (it went, and "12",
            // End, "45" was 120045 hours).
            fila(d, "12, End, 45") << "12{End}45" << false << "12:0045" << 765;
            fila(d, "12, End, 3") << "12{End}3" << false << "12:003" << 723;
            fila(d, "12, clic al final, 45") << "12{Clic}45" << false << "12:0045" << 765;
            // Ctrl+Z takes the completion back; the digit typed next goes on
            // from the two typed.
            fila(d, "12, Ctrl+Z, 3") << "12{Deshacer}3" << false << "123" << 7380;
        }
        // A thousand or one: a number only where the other sign is the
        // workstation's decimal one (it was 60 minutes everywhere).
        fila(QStringLiteral(","), "1.000") << "1.000" << false << "1.000" << -1;
        fila(QStringLiteral(","), "1,000") << "1,000" << false << "1,000" << 60;
        fila(QStringLiteral("."), "1.000") << "1.000" << false << "1.000" << 60;
        fila(QStringLiteral("."), "1,000") << "1,000" << false << "1,000" << -1;
        // What is pasted is read whole: no completion.
        fila(QStringLiteral(","), "pegado 100:30") << "100:30" << true << "100:30" << 6030;
        fila(QStringLiteral(","), "pegado 12") << "12" << true << "12" << 720;
        fila(QStringLiteral(","), "pegado 01:30:00") << "01:30:00" << true << "01:30:00" << -1;
    }
}

void TstTiempoTecleado::tecleado()
{
    QFETCH(QString, motor);
    QFETCH(QString, decimal);
    QFETCH(QString, teclas);
    QFETCH(bool, pega);
    QFETCH(QString, queda);
    QFETCH(int, minutos);
    prueba::BaseDePrueba b(motor);
    REQUIERE_BASE(b);
    QVERIFY(prueba::AbreSesionGlobal(b));
    QVERIFY(prueba::SiembraTareasYOrdenes(ModGlobal::BaseDatos()));
    const prueba::SimbolosDePrueba simbolos(decimal);
    prueba::AvisosGuionados avisos;
    const bool guarda = minutos >= 0;

    // The task panel: task 5 on the order, its time typed over, saved from
    // another box.
    {
        FrmCargaTareas panel;
        panel.show();
        panel.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&panel));
        EditorTarea &e = panel.Editor();
        e.TecnicoUsuario = QStringLiteral("   7");
        e.PonTexto("SUCURSAL", Real.left(4));
        e.PonTexto("NUMERO", Real.mid(4, 8));
        e.PonTexto("LETRA", Real.right(1));
        e.PonTexto("IDCOMPLEMENTO", "0");
        e.Campo_Valida("LETRA");
        e.PonTexto("IdTarea", "5");
        e.Campo_Valida("IdTarea");
        e.PonTexto("FECHA", "15/01/26");
        e.PonTexto("CodigoEstado", "1");
        panel.Muestra();
        QLineEdit *caja = panel.Caja(QStringLiteral("TiempoEstimado"));
        escribe(caja, teclas, pega);
        QCOMPARE(caja->text(), queda);
        panel.Caja(QStringLiteral("Descripcion"))->setFocus();
        QVERIFY(avisos.mostrados.isEmpty());
        QVERIFY(panel.Comando(QStringLiteral("Guardar")));
        if (guarda) {
            QVERIFY2(avisos.mostrados.isEmpty(), qPrintable(avisos.mostrados.value(0).texto));
            QCOMPARE(entero("SELECT COUNT(*) FROM V_MV_CPTETAREAS"), 1);
            QCOMPARE(entero("SELECT HORAS FROM V_MV_CPTETAREAS"), minutos);
        } else {
            QCOMPARE(avisos.mostrados.size(), 1);
            QCOMPARE(avisos.mostrados.first().texto,
                QStringLiteral("El tiempo estimado informado es incorrecto!!!"));
            QVERIFY(caja->hasFocus());
            QCOMPARE(caja->text(), queda);
            QCOMPARE(entero("SELECT COUNT(*) FROM V_MV_CPTETAREAS"), 0);
        }
    }

    // "Insertar Tareas" on the same order: technician 9, task 5, the time
    // typed, F2 from the observations.
    avisos.mostrados.clear();
    frmTareaAdd v;
    v.show();
    v.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&v));
    v.PonTexto(v.IndiceCampo("SUCURSAL"), Real.left(4));
    v.PonTexto(v.IndiceCampo("NUMERO"), Real.mid(4, 8));
    v.PonTexto(v.IndiceCampo("LETRA"), Real.right(1));
    v.PonTexto(v.IndiceCampo("IDCOMPLEMENTO"), "0");
    v.txtFields_KeyDown(v.IndiceCampo("LETRA"), 13, 0);
    QVERIFY(v.EnEntrada());
    v.PonTexto(v.IndiceCampo("IDTecnico"), "9");
    v.txtFields_KeyDown(v.IndiceCampo("IDTecnico"), 13, 0);
    v.PonTexto(v.IndiceCampo("IdTarea"), "5");
    v.txtFields_KeyDown(v.IndiceCampo("IdTarea"), 13, 0);
    QVERIFY(avisos.mostrados.isEmpty());
    auto *caja = qobject_cast<QLineEdit *>(v.Campo(v.IndiceCampo("TiempoEstimado")));
    QVERIFY(caja);
    escribe(caja, teclas, pega);
    QCOMPARE(caja->text(), queda);
    QWidget *observaciones = v.Campo(v.IndiceCampo("Observaciones"));
    observaciones->setFocus();
    QTRY_VERIFY(observaciones->hasFocus());
    QTest::keyClick(observaciones, Qt::Key_F2);
    const QString otra = QStringLiteral("SELECT %1 FROM V_MV_CPTETAREAS WHERE IDTECNICO = '   9'");
    if (guarda) {
        QVERIFY2(avisos.mostrados.isEmpty(), qPrintable(avisos.mostrados.value(0).texto));
        QVERIFY(!v.isVisible());
        QCOMPARE(entero(otra.arg("COUNT(*)")), 1);
        QCOMPARE(entero(otra.arg("HORAS")), minutos);
    } else {
        QCOMPARE(avisos.mostrados.size(), 1);
        QCOMPARE(
            avisos.mostrados.first().texto, QStringLiteral("El tiempo informado no es válido!"));
        QVERIFY(v.isVisible());
        QVERIFY(caja->hasFocus());
        QCOMPARE(caja->text(), queda);
        QCOMPARE(entero(otra.arg("COUNT(*)")), 0);
    }
}

QTEST_MAIN(TstTiempoTecleado)
#include "tst_tiempotecleado.moc"
