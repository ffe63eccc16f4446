/*
 * Drives the window that records a status movement for a work order or one of its tasks, and the
 * page that lists those movements, with the rows repeated for each database engine. A test body
 * opens a fresh BaseDePrueba, then the global session on it, seeds through siembra and movimiento,
 * and only then builds a window and works its child widgets, found by object name. Results are
 * read back from the tables, from the widgets and from the messages AvisosGuionados collects. The
 * session lives in ModGlobal, which is process-wide state, so init and cleanup reset it around
 * each row.
 */
#include "workorders/lifecycle/FixtureCiclo.h"

#include "platform/database/ClsBaseDatos.h"
#include "session/FormatoRegional.h"
#include "session/ModGlobal.h"
#include "session/SesionGlobal.h"
#include "support/FechaCortaDePrueba.h"
#include "support/AvisosGuionados.h"
#include "support/ControlesDePrueba.h"
#include "workorders/lifecycle/EstadosOT.h"
#include "workorders/lifecycle/FrmStatusChange.h"
#include "workorders/lifecycle/FrmVerHistorialEstados.h"
#include "workorders/lifecycle/clsVerHistorialEstados.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTextBrowser>
#include <QtTest>

using prueba::hijo;
using tarvisol::db::ClsBaseDatos;
using namespace tarvisol::ciclo;
namespace vb = tarvisol::vb;

namespace {

// Thirteen characters: four of branch, eight of number and the letter, here 0001, 00000001 and X.
const QString A = QStringLiteral("000100000001X");
const QString Exito = QStringLiteral("Estado grabado con éxito!!!");

// Seeds the status catalogue, one order with a single task, and that task's description. The chain
// stops at the first statement that fails, so false means the seed is incomplete and the caller
// must not go on.
bool siembra(ClsBaseDatos &s, bool anulada = false)
{
    prueba::Orden o;
    o.numero = A;
    o.anulada = anulada;
    // The colour update must follow SiembraEstados, which creates the row it changes. 255 sets
    // only the lowest byte, and grilla expects it to paint pure red, so the red component is the
    // low one. CreaTarea returns the new row's id, with 0 meaning failure.
    return prueba::SiembraEstados(s)
        && s.Ejecutar("UPDATE V_TA_STATUS SET COLOR = '255' WHERE CODIGOESTADO = '   2'")
        && prueba::CreaOrden(s, o) && prueba::CreaTarea(s, A, "   1") != 0
        && s.Ejecutar("INSERT INTO V_TA_TAREAS (IDTAREA, DESCRIPCION) VALUES ('   1', 'Revisar')");
}

// Inserts a movement directly, past the window's rules, so a test can begin from a chosen history.
// The number doubles as the day of March 2026: movement 2 falls on 2 March at 09:00. It must
// therefore stay between 1 and 31, and a higher number is also a later movement.
bool movimiento(ClsBaseDatos &s, int numero, const QString &tarea, const QString &estado,
    const QString &observaciones, const QString &tecnico)
{
    // A null task is turned into empty text, so a movement of the order itself has an empty
    // IDTAREA and not a null string.
    return s.Ejecutar("INSERT INTO V_MV_STATUS (NROMOV, UNEGOCIO, TC, IDCOMPROBANTE, IDTAREA, "
                      "IDESTADO, FECHAHORA, USUARIO, OBSERVACIONES, IDTECNICO) "
                      "VALUES (?, '   1', 'OT', ?, ?, ?, ?, 'ana', ?, ?)",
        { numero, A, tarea.isNull() ? QStringLiteral("") : tarea, estado,
            QDateTime(QDate(2026, 3, numero), QTime(9, 0)), observaciones, tecnico });
}

} // namespace

// Qt Test finds the private slots by name: a slot with a _data partner runs once per row of that
// table, with init before and cleanup after each run. A new test needs its slot declared here, and
// its table under the same name plus _data.
class TstFrmStatusChange : public QObject
{
    Q_OBJECT

private slots:
    void init();
    // Runs after the body has returned, also when a failed QVERIFY left it early, so a failing row
    // hands no session values to the next one.
    void cleanup() { ModGlobal::ReiniciaProceso(); }

    void guardar_data();
    void guardar();
    void grilla_data() { prueba::motores_data(); }
    void grilla();
    void historial_data() { prueba::motores_data(); }
    void historial();
    void fechasDelHistorial_data();
    void fechasDelHistorial();
    void historialIlegible_data();
    void historialIlegible();
};

// The unit has the same padded form that movimiento writes in UNEGOCIO, so seeded movements and
// those the window records belong to one business unit.
void TstFrmStatusChange::init()
{
    ModGlobal::ReiniciaProceso();
    ModGlobal::UsuarioSesion = QStringLiteral("ana");
    ModGlobal::UnidadNegocio = QStringLiteral("   1");
}

// "Guardar" records the code typed under the allowed-previous-status rule,
// with the order's own account; a finishing status finishes the whole order
// (asking first when the window is for a task), and when the order cannot
// be finished the movement is not kept either. Success is told only when a
// movement was written.
void TstFrmStatusChange::guardar_data()
{
    QTest::addColumn<QString>("motor");
    QTest::addColumn<QString>("previo"); // "" no movement before
    QTest::addColumn<QString>("tarea"); // "" the order's own status
    QTest::addColumn<bool>("anulada");
    QTest::addColumn<int>("respuesta"); // to the question before finishing
    QTest::addColumn<QString>("codigo");
    QTest::addColumn<bool>("grabado");
    QTest::addColumn<int>("finalizada"); // the order is finished
    QTest::addColumn<QString>("aviso"); // the first message shown
    const QString pregunta = QStringLiteral("El estado elegido finaliza la Orden de Trabajo "
                                            "completa, con todas sus tareas.\r\n¿Desea continuar?");
    const QString imposible = QStringLiteral("Imposible finalizar!!!\r\nLa Orden de Trabajo "
                                             "informada fue anulada previamente!!!");
    // Held as int because QTestData checks the type of each streamed value against its column, and
    // "respuesta" is declared as int.
    const int si = vb::vbYes;
    const int no = vb::vbNo;
    for (const QString &motor : prueba::Motores()) {
        // Opens a row with the engine already streamed, leaving eight values for the caller in
        // column order. The reference return type has to be spelled out: plain deduction would
        // drop the reference, and QTestData cannot be copied.
        auto fila = [&](const char *nombre) -> QTestData & {
            return QTest::addRow("%s %s", qPrintable(motor), nombre) << motor;
        };
        fila("primer movimiento libre") << QString() << QString() << false << si << "2" << true
                                        << 0 << Exito;
        fila("estado que finaliza") << "   2" << QString() << false << si << "3" << true << 1
                                    << Exito;
        // The same code 3 that is accepted after status 2 is refused after status 1, so the
        // difference comes from the previous status alone. The empty message means the text is not
        // compared; guardar checks the title instead.
        fila("previo no admitido") << "   1" << QString() << false << si << "3" << false << 0
                                   << QString();
        // Two movements are expected from a count of zero: the task's own and the order's final
        // one. The question comes first, so it is the first message, and the success text follows
        // it.
        fila("finaliza desde una tarea, confirmado")
            << QString() << "   1" << false << si << "3" << true << 1 << pregunta;
        fila("finaliza desde una tarea, no confirmado")
            << QString() << "   1" << false << no << "3" << false << 0 << pregunta;
        // The previous status is 2, which the rule admits before 3, so the refusal can only come
        // from finishing the annulled order. That is the case where a movement already accepted
        // must not remain.
        fila("orden que no puede finalizar")
            << "   2" << QString() << true << si << "3" << false << 0 << imposible;
        fila("codigo en blanco") << QString() << QString() << false << si << " " << false << 0
                                 << QString();
    }
}

// Runs one row: seed, fill in the window, press the button, then compare the movements, the
// messages, the typed entries and the order's finished marks with what the row expects.
void TstFrmStatusChange::guardar()
{
    QFETCH(QString, motor);
    QFETCH(QString, previo);
    QFETCH(QString, tarea);
    QFETCH(bool, anulada);
    QFETCH(int, respuesta);
    QFETCH(QString, codigo);
    QFETCH(bool, grabado);
    QFETCH(int, finalizada);
    QFETCH(QString, aviso);
    prueba::BaseDePrueba b(motor);
    REQUIERE_SESION_GLOBAL(b);
    ClsBaseDatos &s = ModGlobal::BaseDatos();
    QVERIFY(siembra(s, anulada));
    if (!previo.isEmpty())
        QVERIFY(movimiento(s, 1, QString(), previo, "antes", QString()));
    // Counted after seeding, so the later difference holds only what the window wrote and not the
    // earlier movement.
    const qlonglong antes = prueba::LeeEntero(s, "SELECT COUNT(*) FROM V_MV_STATUS");

    // Stands in for the person answering the message boxes, which would otherwise hold up the run.
    // It is declared before the window and so outlives it.
    prueba::AvisosGuionados avisos;
    avisos.respuestas.enqueue(respuesta);
    FrmStatusChange v;
    v.pOT = A;
    v.pTarea = tarea;
    // An account that is not the order's. The recorded movement must still carry C0001, which
    // shows that the account is not simply taken from this field.
    v.pCuenta = QStringLiteral("OTRA");
    v.show();
    QVERIFY(QTest::qWaitForWindowExposed(&v));
    // Without a task the title keeps its separators around an empty code and description. The
    // title with a task is checked in grilla.
    if (tarea.isEmpty())
        QCOMPARE(hijo<QLabel>(v, "lblTitulo")->text(), "OT: " + A + "\r\nTarea:  - \r\nC0001");
    // setText and click() do not move the focus, so the check made on leaving the code field plays
    // no part here and the button has to judge the code by itself.
    hijo<QLineEdit>(v, "txtIdStatus")->setText(codigo);
    hijo<QPlainTextEdit>(v, "txtDetalle")->setPlainText("visto en planta");
    hijo<QPushButton>(v, "cmdGuardar")->click();

    // Finishing adds the order's own final movement when the status was
    // chosen for a task; chosen for the order, that status is its final one.
    QCOMPARE(prueba::LeeEntero(s, "SELECT COUNT(*) FROM V_MV_STATUS"),
        antes + (grabado ? 1 : 0) + (finalizada && !tarea.isEmpty() ? 1 : 0));
    QStringList textos;
    for (const auto &m : avisos.mostrados)
        textos << m.texto;
    // Compared in both directions: the success text must appear when a movement was kept and must
    // be absent otherwise. It is searched for in the whole list because the finishing question may
    // come before it.
    QCOMPARE(textos.contains(Exito), grabado);
    if (!aviso.isEmpty()) {
        QVERIFY(!textos.isEmpty());
        QCOMPARE(textos.first(), aviso);
    }
    // The typed observation identifies the movement. Exactly one row may carry it even when
    // finishing from a task wrote two, so the order's final movement must not copy the text. The
    // code typed as "3" is stored padded to four characters, "   3".
    if (grabado) {
        const auto rs = s.AbrirRecordset("SELECT IDESTADO, CUENTA, IDTAREA FROM V_MV_STATUS "
                                         "WHERE OBSERVACIONES = 'visto en planta'");
        QCOMPARE(rs.RecordCount(), 1);
        QCOMPARE(rs.Texto("IDESTADO"), "   " + codigo);
        QCOMPARE(rs.Texto("CUENTA"), QStringLiteral("C0001"));
        QCOMPARE(rs.Texto("IDTAREA"), tarea);
    } else {
        // Among the rows that record nothing, only "previo no admitido" has a previous movement
        // and an order that is not annulled, so this condition picks out that row.
        if (!previo.isEmpty() && !anulada) {
            // The rule's refusal.
            QCOMPARE(avisos.mostrados.size(), 1);
            QCOMPARE(avisos.mostrados.first().titulo, QStringLiteral("Atención"));
        }
        // The entries stay for another try.
        QCOMPARE(hijo<QLineEdit>(v, "txtIdStatus")->text(), codigo);
    }
    QCOMPARE(
        prueba::LeeEntero(s, "SELECT FINALIZADA FROM V_MV_CPTE WHERE IDCOMPROBANTE = ?", { A }),
        qlonglong(finalizada));
    // siembra creates one task, so the number of tasks with an end date equals the order's
    // finished flag: 1 when finishing closed it, otherwise 0.
    QCOMPARE(prueba::LeeEntero(s, "SELECT COUNT(*) FROM V_MV_CPTETAREAS "
                                  "WHERE FECHAREALFIN IS NOT NULL"),
        qlonglong(finalizada));
    QVERIFY(v.isVisible());
}

// The grid shows the catalogue by description in the statuses' colours;
// a row picked fills the code and description, a code typed that the
// catalogue lacks is told and clears the description.
void TstFrmStatusChange::grilla()
{
    QFETCH(QString, motor);
    prueba::BaseDePrueba b(motor);
    REQUIERE_SESION_GLOBAL(b);
    ClsBaseDatos &s = ModGlobal::BaseDatos();
    QVERIFY(siembra(s));

    prueba::AvisosGuionados avisos;
    FrmStatusChange v;
    v.pOT = A;
    v.pTarea = QStringLiteral("   1");
    v.show();
    QVERIFY(QTest::qWaitForWindowExposed(&v));
    // The task is given as "   1" but shown as 1, with its description taken from the seeded
    // V_TA_TAREAS row.
    QCOMPARE(hijo<QLabel>(v, "lblTitulo")->text(), "OT: " + A + "\r\nTarea: 1 - Revisar\r\nC0001");
    auto *grilla = hijo<QTableWidget>(v, "MSFlexGrid1");
    // In this catalogue the description order is the reverse of the code order, so a grid sorted
    // by ascending code cannot pass.
    QStringList filas;
    for (int i = 0; i < grilla->rowCount(); ++i)
        filas << grilla->item(i, 0)->text();
    QCOMPARE(filas,
        (QStringList {
            "   4 - ANULADO", "   3 - FINALIZADO", "   2 - INICIADO", "   1 - PENDIENTE" }));
    // Row 2 is INICIADO, the status whose colour siembra set to 255.
    QCOMPARE(grilla->item(2, 0)->background().color(), QColor(255, 0, 0));
    // The engine is part of the file name, so the picture of one engine does not overwrite that of
    // another.
    const QString dir = QStringLiteral(TARVISOL_CAPTURAS);
    QDir().mkpath(dir);
    QVERIFY(v.grab().save(dir + "/FrmStatusChange-" + motor + ".png"));

    auto *codigo = hijo<QLineEdit>(v, "txtIdStatus");
    auto *descripcion = hijo<QLineEdit>(v, "txtDesc");
    // The click goes to the viewport because visualItemRect gives coordinates relative to it. Row
    // 3 is "   1 - PENDIENTE", and its code must reach the field without the padding.
    QTest::mouseClick(grilla->viewport(), Qt::LeftButton, {},
        grilla->visualItemRect(grilla->item(3, 0)).center());
    QCOMPARE(codigo->text(), QStringLiteral("1"));
    QCOMPARE(descripcion->text(), QStringLiteral("PENDIENTE"));
    QVERIFY(avisos.mostrados.isEmpty());

    // Code 9 is not in the catalogue. From here the number of messages is cumulative: 1 after
    // Return, 2 after Tab, 3 after the click on the detail box.
    codigo->setFocus();
    codigo->setText(QStringLiteral("9"));
    QTest::keyClick(codigo, Qt::Key_Return);
    QVERIFY(descripcion->text().isEmpty());
    QCOMPARE(avisos.mostrados.size(), 1);
    QCOMPARE(
        avisos.mostrados.first().texto, QStringLiteral("El estado informado es inexistente!!!"));
    QCOMPARE(codigo->text(), QStringLiteral("9"));
    // Left again without a change, with Tab or a click elsewhere, the code
    // is checked again each time.
    codigo->setFocus();
    QTest::keyClick(codigo, Qt::Key_Tab);
    QCOMPARE(avisos.mostrados.size(), 2);
    codigo->setFocus();
    QTest::mouseClick(hijo<QPlainTextEdit>(v, "txtDetalle")->viewport(), Qt::LeftButton);
    QCOMPARE(avisos.mostrados.size(), 3);
    // A code the grid put there, left untouched, gets its description.
    QTest::mouseClick(grilla->viewport(), Qt::LeftButton, {},
        grilla->visualItemRect(grilla->item(2, 0)).center());
    // With the description emptied by hand, only a new look-up on leaving the field can bring
    // INICIADO back. The count staying at 3 shows that a code which is found raises no message.
    descripcion->clear();
    codigo->setFocus();
    QTest::keyClick(codigo, Qt::Key_Tab);
    QCOMPARE(descripcion->text(), QStringLiteral("INICIADO"));
    QCOMPARE(avisos.mostrados.size(), 3);

    // An empty catalogue leaves the grid without rows; a click on it empties
    // the code and the description.
    QVERIFY(s.Ejecutar("DELETE FROM V_TA_STATUS"));
    // A second window is needed because the catalogue was emptied after the first one had filled
    // its grid.
    FrmStatusChange vacia;
    vacia.pOT = A;
    vacia.show();
    QVERIFY(QTest::qWaitForWindowExposed(&vacia));
    auto *grillaVacia = hijo<QTableWidget>(vacia, "MSFlexGrid1");
    QCOMPARE(grillaVacia->rowCount(), 0);
    // Both fields are filled first, so finding them empty afterwards proves that the click cleared
    // them. With no rows there is no cell rectangle to aim at, hence the fixed point.
    hijo<QLineEdit>(vacia, "txtIdStatus")->setText(QStringLiteral("2"));
    hijo<QLineEdit>(vacia, "txtDesc")->setText(QStringLiteral("INICIADO"));
    QTest::mouseClick(grillaVacia->viewport(), Qt::LeftButton, {}, QPoint(10, 10));
    QVERIFY(hijo<QLineEdit>(vacia, "txtIdStatus")->text().isEmpty());
    QVERIFY(hijo<QLineEdit>(vacia, "txtDesc")->text().isEmpty());
}

// The history is a page with its style sheet in a folder of the window's
// own, newest movement first, the order's or one task's, every value from
// the database escaped; the folder goes with the window.
void TstFrmStatusChange::historial()
{
    QFETCH(QString, motor);
    prueba::BaseDePrueba b(motor);
    REQUIERE_SESION_GLOBAL(b);
    ClsBaseDatos &s = ModGlobal::BaseDatos();
    QVERIFY(siembra(s));
    QVERIFY(s.Ejecutar("INSERT INTO V_TA_TECNICOS (IDTECNICO, NOMBRE) VALUES ('   7', 'Rita')"));
    QVERIFY(movimiento(s, 1, QString(), "   1", "alta", QString()));
    // The observation holds the characters HTML treats specially, plus a euro sign, which the page
    // must write as a numeric reference.
    QVERIFY(movimiento(s, 2, QString(), "   2", "<b>ya</b> & \"listo\" 'hoy' €", "   7"));
    // The newest movement, but it belongs to a task, so the order's own history must leave it out.
    QVERIFY(movimiento(s, 3, "   1", "   3", "de la tarea", QString()));

    // Dates as an Argentine desktop shows them.
    const prueba::FechaCortaDePrueba corta(prueba::FechaCortaArgentina());
    // Declared outside the block so that the path is still known once the window has been
    // destroyed.
    QString carpeta;
    {
        FrmVerHistorialEstados v;
        v.pOT = A;
        v.show();
        QVERIFY(QTest::qWaitForWindowExposed(&v));
        const QString archivo = v.ArchivoPagina();
        QVERIFY(!archivo.isEmpty());
        const QFileInfo info(archivo);
        QCOMPARE(info.fileName(), QStringLiteral("HistorialEstados.htm"));
        carpeta = info.absolutePath();
        // Masks out the group and other bits and expects none: the page holds database content, so
        // only the user running the program may read or write the folder.
        QCOMPARE(QFileInfo(carpeta).permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther
                     | QFileDevice::WriteGroup | QFileDevice::WriteOther),
            QFileDevice::Permissions());
        // Both QFile objects are declared after the window, so they close before its destructor
        // removes the folder. On Windows an open file would block that removal.
        QFile css(carpeta + "/Style_CtrlDIFF.css");
        QVERIFY(css.open(QIODevice::ReadOnly));
        const QByteArray estilo = css.readAll();
        // Checks completeness and line endings together, since a sheet written with bare line
        // feeds would count zero.
        QCOMPARE(estilo.count("\r\n"), 31);
        QVERIFY(estilo.contains(".TableRow2{ background: #EEEEEE;"));

        QFile f(archivo);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray pagina = f.readAll();
        QVERIFY(pagina.startsWith("<HTML><HEAD><META NAME="));
        QVERIFY(pagina.contains("HREF=\"Style_CtrlDIFF.css\""));
        QVERIFY2(pagina.contains("<TD CLASS=TableRow2>&lt;b&gt;ya&lt;/b&gt; &amp; &quot;listo&quot; "
                                 "&#39;hoy&#39; &#8364;</TD>"),
            pagina.constData());
        QVERIFY(!pagina.contains("<b>ya"));
        QVERIFY(pagina.endsWith("</TABLE>\r\n"));

        // The browser's plain text is the rendered page, so the escaped observation must read here
        // exactly as it was stored.
        const QString texto = hijo<QTextBrowser>(v, "wbExplorer")->toPlainText();
        // indexOf gives -1 for absent text, so requiring the newer position above 0 and the older
        // beyond it proves both presence and order.
        const int nuevo = texto.indexOf("2 - INICIADO");
        const int viejo = texto.indexOf("1 - PENDIENTE");
        QVERIFY2(nuevo > 0 && viejo > nuevo, qPrintable(texto));
        QVERIFY(texto.contains("<b>ya</b> & \"listo\" 'hoy' €"));
        QVERIFY(texto.contains("7-Rita"));
        QVERIFY(!texto.contains("de la tarea"));
        QVERIFY2(texto.contains("2/3/2026 09:00"), qPrintable(texto));
        const QString dir = QStringLiteral(TARVISOL_CAPTURAS);
        QDir().mkpath(dir);
        v.resize(700, 300);
        QVERIFY(v.grab().save(dir + "/FrmVerHistorialEstados-" + motor + ".png"));

        // The task is given without padding although it is stored as "   1", so the lookup must
        // pad it. MostrarHistorial then rebuilds the page in the same open window.
        v.pTarea = QStringLiteral("1");
        v.MostrarHistorial();
        const QString tarea = hijo<QTextBrowser>(v, "wbExplorer")->toPlainText();
        QVERIFY(tarea.contains("de la tarea"));
        QVERIFY(tarea.contains("Tarea: 1 - Revisar"));
        QVERIFY(!tarea.contains("alta"));

        // A task without movements: the caption row and no closing table.
        v.pTarea = QStringLiteral("2");
        v.MostrarHistorial();
        // The file is reopened under the same path so that reading starts at the beginning of the
        // rewritten page.
        f.close();
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray vacia = f.readAll();
        QVERIFY(vacia.contains("<TD CLASS=TableCaption> Tecnico </TD>"));
        QVERIFY(!vacia.contains("</TABLE>\r\n"));
    }
    QVERIFY(!QFileInfo::exists(carpeta));
}

// Each movement's moment as the lists show a stored date: the workstation's
// short date, then its time unless it is midnight.
void TstFrmStatusChange::fechasDelHistorial_data()
{
    QTest::addColumn<QString>("motor");
    QTest::addColumn<QString>("formato"); // the short date the regional check settled
    QTest::addColumn<QStringList>("celdas"); // newest first
    for (const QString &m : prueba::motores()) {
        QTest::addRow("%s dd/MM/yyyy", qPrintable(m))
            << m << QStringLiteral("dd/MM/yyyy")
            << QStringList { "<TD CLASS=TableRow2>03/03/2026</TD>",
                   "<TD CLASS=TableRow2>02/03/2026 09:00:00</TD>" };
        // The year comes out with four digits even under a yy format; the format decides only the
        // order and the padding of day and month.
        QTest::addRow("%s d/M/yy", qPrintable(m))
            << m << QStringLiteral("d/M/yy")
            << QStringList { "<TD CLASS=TableRow2>3/3/2026</TD>",
                   "<TD CLASS=TableRow2>2/3/2026 09:00:00</TD>" };
    }
}

// Calls LineasHTML without a window, so the raw cells are compared before any browser renders
// them. Movement 3 is moved to midnight after being inserted, because movimiento writes 09:00.
void TstFrmStatusChange::fechasDelHistorial()
{
    QFETCH(QString, motor);
    QFETCH(QString, formato);
    QFETCH(QStringList, celdas);
    prueba::BaseDePrueba b(motor);
    REQUIERE_SESION_GLOBAL(b);
    ClsBaseDatos &s = ModGlobal::BaseDatos();
    QVERIFY(siembra(s));
    QVERIFY(movimiento(s, 2, QString(), "   1", "alta", QString()));
    QVERIFY(movimiento(s, 3, QString(), "   2", "a medianoche", QString()));
    QVERIFY(s.Ejecutar("UPDATE V_MV_STATUS SET FECHAHORA = ? WHERE NROMOV = 3",
        { QDateTime(QDate(2026, 3, 3), QTime(0, 0)) }));

    // The format is a process-wide value. It is restored right after the call, before the QCOMPARE
    // that could leave the function early.
    const QString antes = ModGlobal::FormatoFechaSistema;
    ModGlobal::FormatoFechaSistema = formato;
    const QStringList lineas = clsVerHistorialEstados::LineasHTML(
        QStringLiteral("t"), QStringLiteral("OT"), A, QString());
    ModGlobal::FormatoFechaSistema = antes;
    QStringList fechas;
    for (const QString &l : lineas) {
        // Keeps the first cell of each data line, the date; the 5 is the length of the closing
        // tag. Caption lines do not start this way and are skipped.
        if (l.startsWith(QLatin1String("<TD CLASS=TableRow2>")))
            fechas << l.left(l.indexOf(QLatin1String("</TD>")) + 5);
    }
    QCOMPARE(fechas, celdas);
}

// A history the database will not read is not passed off as an order
// without movements: the error dialog ("Generar") asks, Retry reads again,
// and the error does not stay on the session for the next reader.
void TstFrmStatusChange::historialIlegible_data()
{
    QTest::addColumn<QString>("motor");
    QTest::addColumn<int>("respuesta");
    QTest::addColumn<bool>("movimientos"); // the page lists them
    for (const QString &m : prueba::motores()) {
        QTest::addRow("%s Retry", qPrintable(m)) << m << int(vb::vbRetry) << true;
        QTest::addRow("%s Ignore", qPrintable(m)) << m << int(vb::vbIgnore) << false;
        QTest::addRow("%s Abort", qPrintable(m)) << m << int(vb::vbAbort) << false;
    }
}

void TstFrmStatusChange::historialIlegible()
{
    QFETCH(QString, motor);
    QFETCH(int, respuesta);
    QFETCH(bool, movimientos);
    prueba::BaseDePrueba b(motor);
    REQUIERE_SESION_GLOBAL(b);
    ClsBaseDatos &s = ModGlobal::BaseDatos();
    QVERIFY(siembra(s));
    QVERIFY(movimiento(s, 1, QString(), "   1", "alta", QString()));
    // Renaming the table makes the read fail while keeping the movement, so a later read can still
    // find it.
    QVERIFY(s.Ejecutar("ALTER TABLE V_MV_STATUS RENAME TO V_MV_STATUS_APARTE"));

    prueba::AvisosGuionados avisos;
    avisos.respuestas << respuesta;
    // Runs while the dialog is being shown. Only in the Retry row is the table put back, so the
    // repeated read succeeds. A QVERIFY inside the lambda leaves just the lambda and not the test.
    avisos.alMostrar = [&](const prueba::AvisosGuionados::Mostrado &) {
        if (respuesta == vb::vbRetry)
            QVERIFY(s.Ejecutar("ALTER TABLE V_MV_STATUS_APARTE RENAME TO V_MV_STATUS"));
    };
    FrmVerHistorialEstados v;
    v.pOT = A;
    v.show();
    QVERIFY(QTest::qWaitForWindowExposed(&v));
    // One dialog in the three cases: Retry reads well the second time, while Ignore and Abort do
    // not ask again.
    QCOMPARE(avisos.mostrados.size(), 1);
    QVERIFY(avisos.mostrados.first().texto.startsWith("Ha ocurrido el Siguiente Error ("));
    QVERIFY(avisos.mostrados.first().titulo.contains("Generar"));
    QCOMPARE(avisos.mostrados.first().botones, 18);
    QVERIFY(s.Errors().isEmpty());
    const QString texto = hijo<QTextBrowser>(v, "wbExplorer")->toPlainText();
    // The caption row is drawn even when nothing could be read; only the movement lines depend on
    // the answer.
    QVERIFY(texto.contains("Tecnico"));
    QCOMPARE(texto.contains("1 - PENDIENTE"), movimientos);
}

// Creates a QApplication, which widgets need. The moc file is included below because the Q_OBJECT
// class is defined in this source and not in a header.
QTEST_MAIN(TstFrmStatusChange)
#include "tst_frmstatuschange.moc"
