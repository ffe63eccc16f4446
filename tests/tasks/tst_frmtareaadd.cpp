// The task entry window: opened on a work order, its checks, its save and a
// save the database refuses.
#include "tasks/FixtureTareas.h"
#include "support/FechaCortaDePrueba.h"
#include "support/VentanaModal.h"

#include "session/Ayudantes.h"
#include "session/FormatoRegional.h"
#include "tasks/editor/frmTareaAdd.h"
#include "tasks/lists/ListaTareas.h"

#include <QAction>
#include <QCalendarWidget>
#include <QDialog>
#include <QDir>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScopeGuard>
#include <QTest>
#include <QToolBar>

using tarvisol::db::ClsBaseDatos;
using tarvisol::tareas::frmTareaAdd;

namespace {

const QString Real = QStringLiteral("000100000001X");

bool boton(frmTareaAdd &v, const char *clave)
{
    for (QAction *a : v.Ferobar1()->actions())
        if (a->objectName() == QLatin1String(clave))
            return a->isEnabled();
    return false;
}

// The opener's steps: the order into the fields, its letter validated.
void abreEn(frmTareaAdd &v, const QString &numero)
{
    v.PonTexto(v.IndiceCampo("Sucursal"), numero.left(4));
    v.PonTexto(v.IndiceCampo("NUMERO"), numero.mid(4, 8));
    v.PonTexto(v.IndiceCampo("LETRA"), numero.right(1));
    v.PonTexto(v.IndiceCampo("IDCOMPLEMENTO"), "0");
    v.txtFields_KeyDown(2, 13, 0);
}

} // namespace

class TstFrmTareaAdd : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup() { ModGlobal::BaseDatos().Desconectar(); }
    void ordenes_data();
    void ordenes();
    void complemento_data();
    void complemento();
    void grabar_data();
    void grabar();
    void fechaElegida_data();
    void fechaElegida();
    void validacionIlegible_data();
    void validacionIlegible();

private:
    bool abre(prueba::BaseDePrueba &b);
};

void TstFrmTareaAdd::init()
{
    ModGlobal::ReiniciaProceso();
    ModGlobal::Regional().FechaCorta = QStringLiteral("dd/MM/yyyy");
    ModGlobal::FormatoFechaSistema.clear();
    ModGlobal::UsuarioSesion = QStringLiteral("ana");
}

bool TstFrmTareaAdd::abre(prueba::BaseDePrueba &b)
{
    if (!prueba::AbreSesionGlobal(b))
        return false;
    return prueba::SiembraTareasYOrdenes(ModGlobal::BaseDatos(), true);
}

// Only a known, open order switches the window to entry mode.
void TstFrmTareaAdd::ordenes_data()
{
    QTest::addColumn<QString>("motor");
    QTest::addColumn<QString>("orden");
    QTest::addColumn<QString>("mensaje");
    QTest::addColumn<QString>("corta"); // the workstation's short date, "" the default
    for (const QString &m : prueba::motores()) {
        QTest::newRow(qPrintable(m + " abierta")) << m << Real << "" << QString();
        QTest::newRow(qPrintable(m + " abierta, fecha corta d/M/yy"))
            << m << Real << "" << QStringLiteral("d/M/yy");
        QTest::newRow(qPrintable(m + " inexistente"))
            << m << "000100000099X" << "La Orden de Trabajo informada no existe!!!" << QString();
        QTest::newRow(qPrintable(m + " anulada y finalizada"))
            << m << "000100000002X" << "La Orden de Trabajo informada fue anulada previamente!!!"
            << QString();
        QTest::newRow(qPrintable(m + " finalizada"))
            << m << "000100000003X"
            << "La Orden de Trabajo informada fue finalizada, no se pueden cargar datos"
            << QString();
    }
}

void TstFrmTareaAdd::ordenes()
{
    QFETCH(QString, motor);
    QFETCH(QString, orden);
    QFETCH(QString, mensaje);
    QFETCH(QString, corta);
    prueba::BaseDePrueba b(motor);
    REQUIERE_BASE(b);
    QVERIFY(abre(b));
    prueba::AvisosGuionados avisos;
    ModGlobal::FormatoFechaSistema = corta;

    const QDate antes = QDate::currentDate();
    frmTareaAdd v;
    // The window opens on today's date in the workstation's short date, the
    // year in four digits.
    const QString formato
        = corta.isEmpty() ? QStringLiteral("dd/MM/yyyy") : QString(corta).replace("yy", "yyyy");
    const QString fecha = v.Texto(v.IndiceCampo("FECHA"));
    QVERIFY2(fecha == antes.toString(formato) || fecha == QDate::currentDate().toString(formato),
        qPrintable(fecha));
    QVERIFY(!v.EnEntrada());
    // The toolbar takes the suite's style when the window loads.
    QVERIFY(v.Ferobar1()->property("StyleBar").isValid());
    QVERIFY(boton(v, "CERRAR"));
    QVERIFY(!boton(v, "GRABAR"));
    abreEn(v, orden);
    QCOMPARE(v.EnEntrada(), mensaje.isEmpty());
    QCOMPARE(boton(v, "GRABAR"), mensaje.isEmpty());
    QCOMPARE(avisos.mostrados.size(), mensaje.isEmpty() ? 0 : 1);
    if (!mensaje.isEmpty()) {
        QCOMPARE(avisos.mostrados.first().texto, mensaje);
        return;
    }
    QCOMPARE(v.Texto(v.IndiceCampo("CUENTA")), QStringLiteral("C0001"));
    QCOMPARE(v.Texto(v.IndiceCampo("MATRICULA")), QStringLiteral("AB 123"));
    QCOMPARE(v.Descripcion(1), QStringLiteral("Cliente de C0001"));
    QVERIFY(!v.Campo(v.IndiceCampo("CUENTA"))->isEnabled());
    QVERIFY(v.Campo(v.IndiceCampo("IdTarea"))->isEnabled());
}

void TstFrmTareaAdd::complemento_data()
{
    QTest::addColumn<QString>("motor");
    QTest::addColumn<QString>("complemento"); // as the opener or the picker writes it
    QTest::addColumn<bool>("entra");
    for (const QString &m : prueba::motores()) {
        QTest::newRow(qPrintable(m + " 1")) << m << "1" << true;
        QTest::newRow(qPrintable(m + " 1.5")) << m << "1.5" << false;
        QTest::newRow(qPrintable(m + " 1,5")) << m << "1,5" << false;
        QTest::newRow(qPrintable(m + " 1e0")) << m << "1e0" << false;
        QTest::newRow(qPrintable(m + " abc")) << m << "abc" << false;
    }
}

// The order's complement is read as the task editor reads it: a text that
// is no whole number is refused in its words, never taken for the order of
// complement 1 (or 0).
void TstFrmTareaAdd::complemento()
{
    QFETCH(QString, motor);
    QFETCH(QString, complemento);
    QFETCH(bool, entra);
    prueba::BaseDePrueba b(motor);
    REQUIERE_BASE(b);
    QVERIFY(abre(b));
    prueba::Orden otra;
    otra.complemento = 1;
    QVERIFY(prueba::CreaOrden(ModGlobal::BaseDatos(), otra));
    prueba::AvisosGuionados avisos;
    frmTareaAdd v;
    v.PonTexto(v.IndiceCampo("Sucursal"), Real.left(4));
    v.PonTexto(v.IndiceCampo("NUMERO"), Real.mid(4, 8));
    v.PonTexto(v.IndiceCampo("LETRA"), Real.right(1));
    v.PonTexto(v.IndiceCampo("IDCOMPLEMENTO"), complemento);
    v.txtFields_KeyDown(2, 13, 0);
    QCOMPARE(v.EnEntrada(), entra);
    QStringList mostrados;
    for (const auto &a : avisos.mostrados)
        mostrados << a.texto;
    QCOMPARE(mostrados,
        entra ? QStringList() : QStringList { "El complemento informado es incorrecto!!!" });
}

// GRABAR adds the task line as typed; a refused insert keeps the entries.
void TstFrmTareaAdd::grabar_data()
{
    QTest::addColumn<QString>("motor");
    QTest::addColumn<bool>("falla");
    QTest::addColumn<QString>("tiempo"); // the typed estimated time
    for (const QString &m : prueba::motores()) {
        QTest::newRow(qPrintable(m + " graba")) << m << false << "1,5";
        QTest::newRow(qPrintable(m + " la base la rechaza")) << m << true << "1,5";
        // A time that is no number is refused, not stored as 0 minutes.
        QTest::newRow(qPrintable(m + " el tiempo no es un número")) << m << false << "1:3x";
    }
}

void TstFrmTareaAdd::grabar()
{
    QFETCH(QString, motor);
    QFETCH(bool, falla);
    QFETCH(QString, tiempo);
    prueba::BaseDePrueba b(motor);
    REQUIERE_BASE(b);
    QVERIFY(abre(b));
    prueba::AvisosGuionados avisos;
    ClsBaseDatos &s = ModGlobal::BaseDatos();

    frmTareaAdd v;
    v.show();
    QVERIFY(QTest::qWaitForWindowExposed(&v));
    v.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&v));
    abreEn(v, Real);
    QVERIFY(v.EnEntrada());

    // A technician without his blanks; a task code fills description and
    // observations but leaves the typed time.
    v.PonTexto(v.IndiceCampo("IDTecnico"), "7");
    v.txtFields_KeyDown(v.IndiceCampo("IDTecnico"), 13, 0);
    QCOMPARE(v.Descripcion(0), QStringLiteral("Juan"));
    // A task chosen in the lookup goes in as the lookup answers it and is
    // validated as Enter would: its description comes in.
    v.ConsultaCampo = [](const QString &tag, QString &valor, QString &) {
        valor = tag.compare("v_ta_tareas", Qt::CaseInsensitive) == 0 ? QStringLiteral("   6")
                                                                     : QString();
        return !valor.isEmpty();
    };
    v.Campo(v.IndiceCampo("IdTarea"))->setFocus();
    QTRY_VERIFY(v.Campo(v.IndiceCampo("IdTarea"))->hasFocus());
    QTest::keyClick(v.Campo(v.IndiceCampo("IdTarea")), Qt::Key_F5);
    QCOMPARE(v.Texto(v.IndiceCampo("IdTarea")), QStringLiteral("   6"));
    QCOMPARE(v.Texto(v.IndiceCampo("Descripcion")), QStringLiteral("Cambio de aceite"));
    v.PonTexto(v.IndiceCampo("TiempoEstimado"), tiempo);
    v.PonTexto(v.IndiceCampo("IdTarea"), "5");
    v.txtFields_KeyDown(v.IndiceCampo("IdTarea"), 13, 0);
    QCOMPARE(v.Texto(v.IndiceCampo("Descripcion")), QStringLiteral("Revisión general"));
    QCOMPARE(v.Texto(v.IndiceCampo("TiempoEstimado")), tiempo);
    v.PonTexto(v.IndiceCampo("Observaciones"), "null");
    v.PonTexto(v.IndiceCampo("Descripcion"), "Visita a O'Brien");
#ifdef TARVISOL_CAPTURAS
    QDir().mkpath(TARVISOL_CAPTURAS);
    v.grab().save(QStringLiteral(TARVISOL_CAPTURAS "/frmTareaAdd.png"));
#endif
    QVERIFY(avisos.mostrados.isEmpty());

    if (falla)
        QVERIFY(prueba::HaceFallar(s, "INSERT", "V_MV_CPTETAREAS", "falla_tarea"));
    QTest::keyClick(v.Campo(v.IndiceCampo("Observaciones")), Qt::Key_F2);

    if (tiempo != QLatin1String("1,5")) {
        QCOMPARE(avisos.mostrados.size(), 1);
        QCOMPARE(
            avisos.mostrados.first().texto, QStringLiteral("El tiempo informado no es válido!"));
        QVERIFY(v.isVisible());
        QCOMPARE(v.Texto(v.IndiceCampo("TiempoEstimado")), tiempo);
        QCOMPARE(prueba::LeeEntero(s, "SELECT COUNT(*) FROM V_MV_CPTETAREAS"), 0);
        return;
    }
    if (falla) {
        QCOMPARE(avisos.mostrados.size(), 1);
        QCOMPARE(avisos.mostrados.first().titulo, QStringLiteral("Aviso al Operador!"));
        QVERIFY(v.isVisible());
        QVERIFY(v.EnEntrada());
        QCOMPARE(v.Texto(v.IndiceCampo("Descripcion")), QStringLiteral("Visita a O'Brien"));
        QCOMPARE(v.Texto(v.IndiceCampo("IDTecnico")), QStringLiteral("7"));
        QCOMPARE(prueba::LeeEntero(s, "SELECT COUNT(*) FROM V_MV_CPTETAREAS"), 0);
        return;
    }
    QVERIFY(!v.isVisible());
    QCOMPARE(v.result(), int(QDialog::Accepted));
    QVERIFY(!v.EnEntrada());
    const auto rs = s.AbrirRecordset("SELECT * FROM V_MV_CPTETAREAS");
    QVERIFY(!rs.Eof());
    QCOMPARE(rs.Texto("TC"), QStringLiteral("OT"));
    QCOMPARE(rs.Texto("IDCOMPROBANTE"), Real);
    QCOMPARE(rs.Entero("IDCOMPLEMENTO"), 0);
    QCOMPARE(rs.Texto("IDTAREA"), QStringLiteral("   5"));
    QCOMPARE(rs.Texto("IDTECNICO"), QStringLiteral("   7"));
    QCOMPARE(rs.Entero("HORAS"), 90);
    QCOMPARE(rs.Texto("DESCRIPCION"), QStringLiteral("Visita a O'Brien"));
    QCOMPARE(rs.Texto("DESCRIPCIONADICIONAL"), QStringLiteral("null"));
    QCOMPARE(rs.Texto("USUARIO"), QStringLiteral("ana"));
    // Listed as the task editor's lines are: by its start on the window's
    // date, with the order's next sequence and the usual priority.
    QCOMPARE(rs.Fecha("FECHAESTINICIO").date(), QDate::currentDate());
    QCOMPARE(rs.Entero("SECUENCIA"), 1);
    QCOMPARE(rs.Entero("PRIORIDAD"), 2);
    const QDate hoy = QDate::currentDate();
    tarvisol::tareas::PreparaColumnasTareas(s); // as the main window does when it opens
    tarvisol::tareas::FiltroTareas f;
    f.fechaDesde = hoy.toString(QStringLiteral("dd/MM/yyyy"));
    f.fechaHasta = f.fechaDesde;
    const tarvisol::tareas::ResultadoTareas r
        = tarvisol::tareas::LeeTareas(f, QDateTime(hoy, QTime(23, 0)));
    QVERIFY(!r.error);
    QCOMPARE(r.filas.size(), 1);
    QCOMPARE(r.filas.first().textos.at(tarvisol::tareas::ColDescripcion),
        QStringLiteral("Visita a O'Brien"));
}

void TstFrmTareaAdd::fechaElegida_data()
{
    QTest::addColumn<QString>("motor");
    QTest::addColumn<QString>("corta"); // the workstation's short date
    QTest::addColumn<QDate>("elegida");
    QTest::addColumn<QString>("queda");
    for (const QString &m : prueba::motores()) {
        QTest::newRow(qPrintable(m + ", día primero"))
            << m << "dd/MM/yyyy" << QDate(2026, 3, 5) << "05/03/2026";
        QTest::newRow(qPrintable(m + ", mes primero"))
            << m << "M/d/yy" << QDate(2026, 3, 5) << "3/5/2026";
        QTest::newRow(qPrintable(m + ", 2 de enero de 2030"))
            << m << "dd/MM/yy" << QDate(2030, 1, 2) << "02/01/2030";
        QTest::newRow(qPrintable(m + ", 2031, mes primero"))
            << m << "M/d/yy" << QDate(2031, 12, 13) << "12/13/2031";
        QTest::newRow(qPrintable(m + ", 2031, año primero"))
            << m << "yy/M/d" << QDate(2031, 1, 13) << "2031/1/13";
    }
}

// The date picker (the real one) hands the day chosen over; the box takes
// it as its dates are written and read back: the short date's order, the
// year in four digits. The task saved starts on that day, in any year.
void TstFrmTareaAdd::fechaElegida()
{
    QFETCH(QString, motor);
    QFETCH(QString, corta);
    QFETCH(QDate, elegida);
    QFETCH(QString, queda);
    prueba::BaseDePrueba b(motor);
    REQUIERE_BASE(b);
    QVERIFY(abre(b));
    prueba::AvisosGuionados avisos;
    const prueba::FechaCortaDePrueba cortaDelCaso(corta);
    frmTareaAdd v;
    v.show();
    QVERIFY(QTest::qWaitForWindowExposed(&v));
    v.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&v));
    abreEn(v, Real);
    QVERIFY(v.EnEntrada());
    auto *fecha = qobject_cast<QLineEdit *>(v.Campo(v.IndiceCampo("FECHA")));
    QVERIFY(fecha);
    fecha->setFocus();
    QTRY_VERIFY(fecha->hasFocus());
    bool elegido = false;
    prueba::alAparecer<QDialog>([&](QDialog *d) {
        if (auto *calendario = d->findChild<QCalendarWidget *>()) {
            calendario->setSelectedDate(elegida);
            elegido = true;
        }
        d->accept();
    });
    QTest::keyClick(fecha, Qt::Key_F5);
    QVERIFY(elegido);
    QCOMPARE(fecha->text(), queda);

    v.PonTexto(v.IndiceCampo("IDTecnico"), "7");
    v.PonTexto(v.IndiceCampo("IdTarea"), "5");
    v.txtFields_KeyDown(v.IndiceCampo("IdTarea"), 13, 0);
    QTest::keyClick(v.Campo(v.IndiceCampo("Observaciones")), Qt::Key_F2);
    QVERIFY(avisos.mostrados.isEmpty());
    const auto rs = ModGlobal::BaseDatos().AbrirRecordset("SELECT * FROM V_MV_CPTETAREAS");
    QVERIFY(!rs.Eof());
    QCOMPARE(rs.Fecha("FECHAESTINICIO").date(), elegida);
}

// A check the database will not read tells the database's reason and
// refuses the field: never "no existe" for a code it could not look up, never
// a field let through unchecked.
void TstFrmTareaAdd::validacionIlegible_data()
{
    QTest::addColumn<QString>("motor");
    QTest::addColumn<QString>("campo");
    QTest::addColumn<QString>("valor");
    QTest::addColumn<QString>("tabla"); // the one that cannot be read
    for (const QString &m : prueba::motores()) {
        QTest::newRow(qPrintable(m + " orden")) << m << "LETRA" << "X" << "V_MV_CPTE";
        QTest::newRow(qPrintable(m + " técnico")) << m << "IDTecnico" << "7" << "V_TA_TECNICOS";
        QTest::newRow(qPrintable(m + " tarea")) << m << "IdTarea" << "5" << "V_TA_TAREAS";
    }
}

void TstFrmTareaAdd::validacionIlegible()
{
    QFETCH(QString, motor);
    QFETCH(QString, campo);
    QFETCH(QString, valor);
    QFETCH(QString, tabla);
    prueba::BaseDePrueba b(motor);
    REQUIERE_BASE(b);
    QVERIFY(abre(b));
    tarvisol::db::ClsBaseDatos &s = ModGlobal::BaseDatos();
    prueba::AvisosGuionados avisos;
    frmTareaAdd v;
    if (campo != QLatin1String("LETRA")) {
        abreEn(v, Real);
        QVERIFY(v.EnEntrada());
    }
    const int antes = avisos.mostrados.size();
    QVERIFY(s.Ejecutar(QStringLiteral("ALTER TABLE %1 RENAME TO TABLA_APARTE").arg(tabla)));
    if (campo == QLatin1String("LETRA")) {
        abreEn(v, Real);
        QVERIFY(!v.EnEntrada());
    } else {
        v.PonTexto(v.IndiceCampo(campo), valor);
        v.CampoValida(v.IndiceCampo(campo));
    }
    QVERIFY(s.Ejecutar(QStringLiteral("ALTER TABLE TABLA_APARTE RENAME TO %1").arg(tabla)));
    QVERIFY(v.HayError());
    QCOMPARE(avisos.mostrados.size(), antes + 1);
    const QString texto = avisos.mostrados.last().texto;
    QVERIFY2(!texto.isEmpty() && !texto.contains(QLatin1String("informada no existe"))
            && !texto.contains(QLatin1String("no es correcto"))
            && !texto.contains(QLatin1String("no es válido"))
            && !texto.contains(QLatin1String("Codigo Inexistente")),
        qPrintable(texto));
    QVERIFY(s.Errors().isEmpty());
}

QTEST_MAIN(TstFrmTareaAdd)
#include "tst_frmtareaadd.moc"
