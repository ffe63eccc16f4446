// The day agenda and contacts pages in the real main window, on both
// engines, and the additional description window over it: the day's slots
// with a stored message, the contacts of a letter tab and of the search box
// ("Buscar" or Enter), the export of a contact.
// Each screen is saved as a picture to look at.

#include "mainwindow/frmMain.h"
#include "platform/core/ClsUtilidades.h"
#include "platform/database/ClsBaseDatos.h"
#include "session/FormatoRegional.h"
#include "session/ModGlobal.h"
#include "support/AvisosGuionados.h"
#include "support/BaseDePrueba.h"
#include "support/ProcesoDePrueba.h"
#include "notes/Novedades.h"
#include "tasks/editor/frmDescAdicional.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QUrl>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabBar>
#include <QTableWidget>
#include <QTreeWidget>
#include <QLabel>
#include <QHeaderView>
#include <QtTest>

// Receives what the program hands to the desktop to open.
class Escritorio : public QObject
{
    Q_OBJECT
public:
    QStringList abiertos;
public slots:
    void abre(const QUrl &url) { abiertos << url.toLocalFile(); }
};

class TstNotasVentana : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void init() { prueba::ReiniciaProcesoVentana(m_datos.path()); }
    void cleanup()
    {
        ModGlobal::ReiniciaProceso();
        ModGlobal::FormatoFechaSistema.clear();
    }
    void agendaYContactos_data() { prueba::motores_data(); }
    void agendaYContactos();
    void convertirEnTarea_data();
    void convertirEnTarea();

private:
    QTemporaryDir m_datos;
};

namespace {

void captura(QWidget &w, const QString &nombre, const QString &motor)
{
    const QString dir = QStringLiteral(TARVISOL_CAPTURAS);
    QDir().mkpath(dir);
    w.grab().save(dir + QLatin1Char('/') + nombre + QLatin1Char('-') + motor + QStringLiteral(".png"));
}

QStringList columna(const QTableWidget *grid, int col)
{
    QStringList c;
    for (int i = 0; i < grid->rowCount(); ++i)
        if (grid->item(i, col))
            c << grid->item(i, col)->text();
    return c;
}

} // namespace

void TstNotasVentana::agendaYContactos()
{
    QFETCH(QString, motor);
    prueba::BaseDePrueba b(motor);
    REQUIERE_BASE(b);
    QVERIFY(prueba::IniciaSesion(b.parametroTexto()));
    tarvisol::db::ClsBaseDatos &s = ModGlobal::BaseDatos();
    QVERIFY(prueba::CreaTecnicosYCajas(s));
    // The account alerts, as the schema's upgrade makes them.
    QVERIFY(s.Ejecutar(s.AdaptarDDL(QStringLiteral(
        "CREATE TABLE IF NOT EXISTS MV_ALERTA (ID {ID}, CUENTA {TEXTO(15)} NOT NULL, "
        "ACTIVO {BIT} DEFAULT 1, Mensaje {MEMO}, FECHAHORA {FECHA}, USUARIO {TEXTO(50)})"))));
    QVERIFY(s.Ejecutar(QStringLiteral(
        "INSERT INTO MA_CUENTAS (Codigo, Descripcion, TipoVista, Domicilio, Localidad, Telefono, "
        "Contacto, DADA_DE_BAJA) VALUES "
        "('C1', 'Panadería La Espiga', 'C', 'Av. Colón 1234', 'Córdoba', '0351 555-1234', "
        "'Rosa Norte', 0), "
        "('C2', 'Bar O''Higgins', 'C', 'San Martín 10', 'Río Cuarto', '0358 1', '', 0), "
        "('P1', 'Aceros del Norte', 'P', 'Ruta 9 km 3', 'Villa María', '0353 2', 'Juan', 0)")));
    QVERIFY(s.Ejecutar(QStringLiteral(
        "INSERT INTO V_TA_TECNICOS (IDTECNICO, NOMBRE) VALUES ('   7', 'Beatriz Luna')")));
    prueba::AvisosGuionados avisos;

    frmMain w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    w.resize(1300, 760);
    QTabWidget *tabs = w.SSTabInforme();

    // The day agenda: the slots of the day, one of them with its message.
    auto *agenda = w.findChild<QTableWidget *>(QStringLiteral("MSFGAgenda"));
    QVERIFY(agenda->rowCount() > 40);
    const int diez = int(columna(agenda, 0).indexOf(QStringLiteral("10:00")));
    QVERIFY(diez >= 0);
    int cambiadas = 0;
    QVERIFY(s.Ejecutar(QStringLiteral("UPDATE MV_AGENDA SET MENSAJE = ? WHERE ID = ?"),
        { QStringLiteral("Llamar a O'Higgins por el presupuesto"), agenda->item(diez, 5)->text() },
        &cambiadas));
    QCOMPARE(cambiadas, 1);
    tabs->setTabVisible(frmMain::TabCheques, true);
    tabs->setCurrentIndex(frmMain::TabCheques);
    auto *buscar = w.findChild<QLineEdit *>(QStringLiteral("TxtBuscar"));
    buscar->setText(QStringLiteral("O'Higgins"));
    QMetaObject::invokeMethod(buscar, "returnPressed");
    QCOMPARE(columna(agenda, 2), QStringList { QStringLiteral("Llamar a O'Higgins por el presupuesto") });
    captura(w, QStringLiteral("agenda-dia-ventana"), motor);
    buscar->clear();
    // A message typed over the grid is stored with Enter.
    agenda->setFocus();
    agenda->setCurrentCell(0, 2);
    QTest::keyClicks(agenda, QStringLiteral("Pasar"));
    auto *txtEdit = w.findChild<QLineEdit *>(QStringLiteral("TxtEdit"));
    QVERIFY(txtEdit && txtEdit->isVisible());
    QTest::keyClicks(txtEdit, QStringLiteral(" por el banco"));
    captura(w, QStringLiteral("agenda-edicion"), motor);
    QTest::keyClick(txtEdit, Qt::Key_Return);
    QCOMPARE(s.AbrirRecordset(QStringLiteral("SELECT MENSAJE FROM MV_AGENDA WHERE ID = ?"),
                 { agenda->item(0, 5)->text() })
                 .Texto(QStringLiteral("MENSAJE")),
        QStringLiteral("Pasar por el banco"));

    // "Todos" greys the checklist (its caption, its list and its check box):
    // a note there would not know whose agenda it is in.
    auto *agendas = w.findChild<QComboBox *>(QStringLiteral("cboAgendas"));
    const QList<QWidget *> lista { w.findChild<QWidget *>(QStringLiteral("Label1")),
        w.findChild<QWidget *>(QStringLiteral("Lstv")),
        w.findChild<QWidget *>(QStringLiteral("Chkfinalizada")) };
    const int agendaPrevia = agendas->currentIndex();
    agendas->setCurrentIndex(2);
    QCOMPARE(ModGlobal::AgendaActual, QStringLiteral("Todos"));
    for (QWidget *c : lista)
        QVERIFY2(!c->isEnabled(), qPrintable(c->objectName()));
    agendas->setCurrentIndex(agendaPrevia);
    for (QWidget *c : lista)
        QVERIFY2(c->isEnabled(), qPrintable(c->objectName()));

    // The checklist's empty last line is no note: a tick on it stores
    // nothing and goes, as a refused tick does.
    auto *notas = w.findChild<QTreeWidget *>(QStringLiteral("Lstv"));
    QCOMPARE(notas->topLevelItemCount(), 1);
    QTreeWidgetItem *vacia = notas->topLevelItem(0);
    QCOMPARE(vacia->text(1), QStringLiteral("K0"));
    const auto filasAgenda = [&s] {
        return s.AbrirRecordset(QStringLiteral("SELECT COUNT(*) AS N FROM MV_AGENDA"))
            .Texto(QStringLiteral("N"));
    };
    const QString filasAntes = filasAgenda();
    vacia->setCheckState(0, Qt::Checked);
    QCoreApplication::processEvents();
    QCOMPARE(notas->topLevelItemCount(), 1);
    QCOMPARE(notas->topLevelItem(0)->checkState(0), Qt::Unchecked);
    QCOMPARE(filasAgenda(), filasAntes);
    QVERIFY(avisos.mostrados.isEmpty());

    // The contacts: a letter tab, then a search over every letter.
    tabs->setCurrentIndex(frmMain::TabContactos);
    auto *pestanas = w.findChild<QTabBar *>(QStringLiteral("SSTab1"));
    auto *contactos = w.findChild<QTableWidget *>(QStringLiteral("MSFGContactos"));
    pestanas->setCurrentIndex(0);
    QVERIFY(contactos->verticalHeader()->isHidden());
    QStringList nombres = columna(contactos, 1);
    nombres.sort();
    QCOMPARE(nombres,
        (QStringList { "Aceros del Norte", "Bar O'Higgins", "Beatriz Luna" }));
    // "Buscar" beside the box searches as Enter does.
    auto *cmdBuscar = w.findChild<QPushButton *>(QStringLiteral("CmdBuscar"));
    QVERIFY(cmdBuscar && cmdBuscar->isVisible());
    QCOMPARE(cmdBuscar->text(), QStringLiteral("Buscar"));
    buscar->setText(QStringLiteral("Espiga"));
    QTest::mouseClick(cmdBuscar, Qt::LeftButton);
    QCOMPARE(columna(contactos, 1), QStringList { QStringLiteral("Panadería La Espiga") });
    QCOMPARE(pestanas->currentIndex(), 13);
    captura(w, QStringLiteral("contactos-buscar"), motor);
    buscar->setText(QStringLiteral("norte"));
    QMetaObject::invokeMethod(buscar, "returnPressed");
    QCOMPARE(columna(contactos, 1), (QStringList { "Aceros del Norte", "Panadería La Espiga" }));

    // The chosen contact goes to the desktop's address book from the
    // process's private temporary folder.
    Escritorio escritorio;
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &escritorio, "abre");
    contactos->setCurrentCell(0, 1);
    QTest::mouseClick(w.findChild<QPushButton *>(QStringLiteral("CmdExportarOutlook")), Qt::LeftButton);
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    QCOMPARE(escritorio.abiertos.size(), 1);
    QCOMPARE(QFileInfo(escritorio.abiertos.at(0)).absolutePath(),
        QFileInfo(tarvisol::ClsInfoSistema::CarpetaTemporalPrivada()).absoluteFilePath());
    QVERIFY(escritorio.abiertos.at(0).endsWith(QLatin1String(".vcf")));
    QFile tarjeta(escritorio.abiertos.at(0));
    QVERIFY(tarjeta.open(QIODevice::ReadOnly));
    QVERIFY(QString::fromUtf8(tarjeta.readAll()).contains(QStringLiteral("FN:Aceros del Norte")));

    buscar->clear();
    pestanas->setCurrentIndex(0);
    captura(w, QStringLiteral("contactos"), motor);

    // The notices filter starts up to today in the workstation's short date,
    // with the year's four digits.
    ModGlobal::FormatoFechaSistema = QStringLiteral("d/M/yy");
    const QDate antes = QDate::currentDate();
    tabs->setCurrentIndex(frmMain::TabNovedades);
    const QString hasta = w.findChild<QLineEdit *>(QStringLiteral("txtFieldsNov_1"))->text();
    QVERIFY2(hasta == antes.toString(QStringLiteral("d/M/yyyy"))
            || hasta == QDate::currentDate().toString(QStringLiteral("d/M/yyyy")),
        qPrintable(hasta));
    // No open notice: "Desde" is today too, written the same way.
    QCOMPARE(w.findChild<QLineEdit *>(QStringLiteral("txtFieldsNov_0"))->text(), hasta);
    // Entering a box selects all of its text, the blanks after a code too.
    auto *cuenta = w.findChild<QLineEdit *>(QStringLiteral("txtFieldsNov_2"));
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    w.findChild<QLineEdit *>(QStringLiteral("txtFieldsNov_1"))->setFocus();
    cuenta->setText(QStringLiteral("C1  "));
    QTest::mouseClick(cuenta, Qt::LeftButton, {}, QPoint(3, cuenta->height() / 2));
    QVERIFY(cuenta->hasFocus());
    QCoreApplication::processEvents();
    QCOMPARE(cuenta->selectedText(), QStringLiteral("C1  "));
    // The account's name beside its code after Enter.
    cuenta->setText(QStringLiteral("C1"));
    QTest::keyClick(cuenta, Qt::Key_Return);
    QCOMPARE(w.findChild<QLabel *>(QStringLiteral("lblCuenta"))->text(),
        QStringLiteral("Panadería La Espiga"));
    captura(w, QStringLiteral("filtro-novedades"), motor);
    QVERIFY(avisos.mostrados.isEmpty());

    // A contacts list that cannot be read goes to the error dialog: Abort
    // keeps the rows on show, Retry reads again, Ignore goes on with none.
    tabs->setCurrentIndex(frmMain::TabContactos);
    const QStringList previos = columna(contactos, 1);
    QVERIFY(!previos.isEmpty());
    QVERIFY(s.Ejecutar(QStringLiteral("DROP VIEW VT_PROVEEDORES")));
    auto *tecnicos = w.findChild<QCheckBox *>(QStringLiteral("ChkOpciones_2"));
    avisos.respuestas << tarvisol::vb::vbAbort;
    tecnicos->click();
    QCOMPARE(avisos.mostrados.size(), 1);
    QCOMPARE(avisos.mostrados.at(0).botones, 18);
    QCOMPARE(columna(contactos, 1), previos);
    avisos.respuestas << tarvisol::vb::vbRetry << tarvisol::vb::vbIgnore;
    tecnicos->click();
    QCOMPARE(avisos.mostrados.size(), 3);
    QCOMPARE(contactos->rowCount(), 0);
    avisos.mostrados.clear();

    // So does a notices query that cannot be read: Retry reads again,
    // Ignore leaves the list empty.
    tabs->setCurrentIndex(frmMain::TabNovedades);
    QVERIFY(s.Ejecutar(QStringLiteral("DROP TABLE MV_AGENDANOVEDADES")));
    avisos.respuestas << tarvisol::vb::vbRetry << tarvisol::vb::vbIgnore;
    QTest::mouseClick(w.findChild<QPushButton *>(QStringLiteral("cmdEjecutarNov")), Qt::LeftButton);
    QCOMPARE(avisos.mostrados.size(), 2);
    QCOMPARE(avisos.mostrados.at(1).botones, 18);
    QCOMPARE(w.findChild<QTreeWidget *>(QStringLiteral("LvwNovedad"))->topLevelItemCount(), 0);
    avisos.mostrados.clear();
    // And a day agenda that cannot be read: Retry loads it again, Abort
    // leaves the grid with two empty rows, as a load without rows does. The
    // checklist, loaded after the day from the same table, tells its own
    // failed read.
    QVERIFY(s.Ejecutar(QStringLiteral("DROP TABLE MV_AGENDA")));
    avisos.respuestas << tarvisol::vb::vbRetry << tarvisol::vb::vbAbort << tarvisol::vb::vbAbort;
    w.findChild<QCheckBox *>(QStringLiteral("ChkResumido"))->click();
    QCOMPARE(avisos.mostrados.size(), 3);
    for (const auto &a : avisos.mostrados) {
        QCOMPARE(a.botones, 18);
        QVERIFY2(a.texto.contains(QStringLiteral("MV_AGENDA"), Qt::CaseInsensitive),
            qPrintable(a.texto));
    }
    QCOMPARE(agenda->rowCount(), 2);
    for (int f = 0; f < 2; ++f) {
        for (int c = 0; c < agenda->columnCount(); ++c)
            QVERIFY(!agenda->item(f, c) || agenda->item(f, c)->text().isEmpty());
    }
    avisos.mostrados.clear();

    // The additional description window as the task list opens it.
    tarvisol::tareas::frmDescAdicional adic(&w);
    adic.Tabla = QStringLiteral("V_MV_CpteTareas");
    adic.id = QStringLiteral("1");
    adic.txtAdic->setPlainText(QStringLiteral(
        "Cambiar el filtro del equipo de O'Higgins.\nRevisar la presión y dejar constancia."));
    adic.show();
    QVERIFY(QTest::qWaitForWindowExposed(&adic));
    captura(adic, QStringLiteral("descripcion-adicional"), motor);
}

void TstNotasVentana::convertirEnTarea_data()
{
    QTest::addColumn<QString>("motor");
    QTest::addColumn<bool>("conCuenta"); // "CuentaConsunmidorFinal" is set
    QTest::addColumn<QString>("cliente");
    QTest::addColumn<QString>("mensaje"); // "" when the task is stored
    QTest::addColumn<QString>("tiempo"); // the notice's time: minutes, or its stopwatch
    QTest::addColumn<int>("minutos"); // the task's stored time
    for (const QString &m : prueba::motores()) {
        QTest::newRow(qPrintable(m + " sin la cuenta de consumidor final")) << m << false << "C1"
            << "Debe informar la Cuenta de Consumidor Final" << "60" << 0;
        QTest::newRow(qPrintable(m + " cliente inexistente")) << m << true << "ZZ"
            << "El cliente informado es inexistente!!!" << "60" << 0;
        // The final consumer's own task stays on the generic order.
        QTest::newRow(qPrintable(m + " guardada")) << m << true << "CF" << "" << "60" << 60;
        // The stopwatch's hours, however many, reach the task whole.
        QTest::newRow(qPrintable(m + " cronómetro de más de cien horas"))
            << m << true << "CF" << "" << "100:30:15" << 6030;
    }
}

// "Convertir en Tarea" stores the notice as a task only when the generic
// order can be had and the task passes the editor's checks; otherwise the
// one message says why and nothing is stored.
void TstNotasVentana::convertirEnTarea()
{
    QFETCH(QString, motor);
    QFETCH(bool, conCuenta);
    QFETCH(QString, cliente);
    QFETCH(QString, mensaje);
    QFETCH(QString, tiempo);
    QFETCH(int, minutos);
    prueba::BaseDePrueba b(motor);
    REQUIERE_BASE(b);
    QVERIFY(prueba::IniciaSesion(b.parametroTexto()));
    tarvisol::db::ClsBaseDatos &s = ModGlobal::BaseDatos();
    QVERIFY(prueba::CreaTecnicosYCajas(s));
    QVERIFY(s.Ejecutar(QStringLiteral("INSERT INTO MA_CUENTAS (Codigo, Descripcion, TipoVista) "
                                      "VALUES ('C1', 'Panadería La Espiga', 'CL'), "
                                      "('CF', 'Consumidor Final', 'CL')")));
    QVERIFY(s.Ejecutar(QStringLiteral(
        "INSERT INTO V_TA_TECNICOS (IDTECNICO, NOMBRE) VALUES ('   7', 'Beatriz Luna')")));
    QVERIFY(s.Ejecutar(QStringLiteral("INSERT INTO V_TA_TAREAS (IDTAREA, DESCRIPCION, "
                                      "HorasEstimadas, ValorHora) VALUES ('   5', 'Visita', 60, 10)")));
    if (conCuenta)
        QVERIFY(s.Ejecutar(QStringLiteral("INSERT INTO TA_CONFIGURACION (CLAVE, VALOR) VALUES "
                                          "('CUENTACONSUNMIDORFINAL', 'CF')")));
    prueba::AvisosGuionados avisos;

    frmMain w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    auto *comandos = w.findChild<tarvisol::notas::ComandosNovedades *>();
    QVERIFY(comandos && comandos->GrabaComoTarea);
    tarvisol::notas::TareaDeNovedad t;
    t.fecha = QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"));
    t.horaInicio = QStringLiteral("10:00");
    t.cuenta = cliente;
    t.idTarea = QStringLiteral("5");
    t.descripcion = QStringLiteral("Visita");
    t.idTecnico = QStringLiteral("7");
    t.detalle = QStringLiteral("Llamó por el horno.");
    t.tiempo = tiempo;
    avisos.mostrados.clear();
    const bool guardada = comandos->GrabaComoTarea(t);

    QCOMPARE(guardada, mensaje.isEmpty());
    auto cuenta = [&](const char *sql) {
        return s.AbrirRecordset(QLatin1String(sql)).Numero(QStringLiteral("N"));
    };
    QCOMPARE(cuenta("SELECT COUNT(*) AS N FROM V_MV_CPTETAREAS"), mensaje.isEmpty() ? 1.0 : 0.0);
    if (mensaje.isEmpty()) {
        QVERIFY(avisos.mostrados.isEmpty());
        QCOMPARE(cuenta("SELECT HORAS AS N FROM V_MV_CPTETAREAS"), double(minutos));
    } else {
        QCOMPARE(avisos.mostrados.size(), 1);
        QVERIFY2(avisos.mostrados.first().texto.contains(mensaje),
            qPrintable(avisos.mostrados.first().texto));
        QVERIFY(!avisos.mostrados.first().texto.contains(QStringLiteral("NOT NULL")));
    }
    if (!conCuenta)
        QCOMPARE(cuenta("SELECT COUNT(*) AS N FROM V_MV_CPTE"), 0.0);
}

QTEST_MAIN(TstNotasVentana)
#include "tst_notasventana.moc"
