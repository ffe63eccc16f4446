/*
 * Drives the additional-description window the way a user would and checks what ends up in the
 * database, on screen and on paper. Apart from the line-splitting test, the tests run once per
 * database engine: they bring the schema up to date, insert rows with filas, fetch the row's key
 * with idDe, and hand the table and key to the window. They then fill txtAdic, click a button
 * found by its object name, and read the result back with leido or from the captured pages.
 */
#include "printing/ImpresoraTwips.h"
#include "session/ModGlobal.h"
#include "session/esquema/EsquemaBase.h"
#include "support/AvisosGuionados.h"
#include "support/BaseDePrueba.h"
#include "tasks/editor/frmDescAdicional.h"

#include <QDir>
#include <QPdfWriter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest>

using namespace tarvisol;
using tarvisol::tareas::frmDescAdicional;

namespace {

// The query has no WHERE, so this relies on the table holding just the row that filas inserted.
// The alias T lets one read serve whichever column is asked for.
QString leido(db::ClsBaseDatos &s, const QString &tabla, const QString &columna)
{
    db::Recordset rs = s.AbrirRecordset(
        QStringLiteral("SELECT ") + columna + QStringLiteral(" AS T FROM ") + tabla);
    return rs.Texto(QStringLiteral("T"));
}

// Must return void, because QVERIFY leaves the function with a bare return. Codes are padded to
// four characters ('   7'), and the technician row has to carry the same padded code as the task
// for the printed heading to find the name.
void filas(db::ClsBaseDatos &s)
{
    QVERIFY(s.Ejecutar(QStringLiteral(
        "INSERT INTO V_MV_CPTETAREAS (TC, IDCOMPROBANTE, IDCOMPLEMENTO, IDTAREA, DESCRIPCION, "
        "IDTECNICO) VALUES ('OT', '000100000012X', 0, '   1', 'Visita técnica', '   7')")));
    QVERIFY(s.Ejecutar(QStringLiteral(
        "INSERT INTO V_MV_DIARIOS (TC, IdComprobante, IdComplemento, IDTAREA, Descripcion, "
        "IdTecnico) VALUES ('OT', '000100000013X', 0, '   1', 'Parte diario', '   7')")));
    QVERIFY(s.Ejecutar(QStringLiteral(
        "INSERT INTO V_TA_TECNICOS (IDTECNICO, NOMBRE) VALUES ('   7', 'Luis Pérez')")));
}

// The key column differs by table, so its name comes from ClaveDescAdicional, the function the
// window's module exports. Like leido, it expects a single row.
QString idDe(db::ClsBaseDatos &s, const QString &tabla)
{
    db::Recordset rs = s.AbrirRecordset(QStringLiteral("SELECT ")
        + tareas::ClaveDescAdicional(tabla) + QStringLiteral(" AS N FROM ") + tabla);
    return rs.Texto(QStringLiteral("N")).trimmed();
}

} // namespace

class TstDescAdicional : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Argentina)); }
    void aceptarYCancelar_data();
    void aceptarYCancelar();
    void falloQuedaAbierta_data() { prueba::motores_data(); }
    void falloQuedaAbierta();
    void lineas_data();
    void lineas();
    void impresion_data() { prueba::motores_data(); }
    void impresion();
};

// The table names the column; the text is stored as typed, apostrophes too,
// its line breaks as CR LF.
void TstDescAdicional::aceptarYCancelar_data()
{
    QTest::addColumn<QString>("motor");
    QTest::addColumn<QString>("tabla");
    QTest::addColumn<QString>("columna");
    for (const QString &motor : prueba::motores()) {
        // The engine prefix keeps row names distinct, as in "sqlite: diarios" and "sqlite:
        // tareas".
        const QByteArray m = motor.toUtf8() + ": ";
        QTest::newRow(m + "diarios") << motor << "V_MV_Diarios" << "Observaciones";
        QTest::newRow(m + "tareas") << motor << "V_MV_CpteTareas" << "DESCRIPCIONADICIONAL";
    }
}

void TstDescAdicional::aceptarYCancelar()
{
    QFETCH(QString, motor);
    QFETCH(QString, tabla);
    QFETCH(QString, columna);
    prueba::BaseDePrueba b(motor);
    REQUIERE_BASE(b);
    auto &s = b.sesion();
    QVERIFY(esquema::ActualizaEsquema(s));
    filas(s);
    {
        frmDescAdicional v(nullptr, &s);
        v.Tabla = tabla;
        v.id = idDe(s, tabla);
        v.txtAdic->setPlainText(QStringLiteral("Cambiar el filtro de O'Brien\nurgente"));
        v.findChild<QPushButton *>(QStringLiteral("cmdAceptar"))->click();
        QVERIFY(!v.Cancelado);
        QVERIFY(!v.isVisible());
    }
    QCOMPARE(leido(s, tabla, columna), QStringLiteral("Cambiar el filtro de O'Brien\r\nurgente"));
    // A second window on the same row: cancelling must leave the text stored by the first one, so
    // this part depends on the accept above.
    frmDescAdicional v(nullptr, &s);
    v.Tabla = tabla;
    v.id = idDe(s, tabla);
    v.txtAdic->setPlainText(QStringLiteral("otra cosa"));
    v.findChild<QPushButton *>(QStringLiteral("cmdCancelar"))->click();
    QVERIFY(v.Cancelado);
    QCOMPARE(leido(s, tabla, columna), QStringLiteral("Cambiar el filtro de O'Brien\r\nurgente"));
}

// A failed update says so and leaves the window open with the text.
void TstDescAdicional::falloQuedaAbierta()
{
    QFETCH(QString, motor);
    prueba::BaseDePrueba b(motor);
    REQUIERE_BASE(b);
    auto &s = b.sesion();
    QVERIFY(esquema::ActualizaEsquema(s));
    filas(s);
    frmDescAdicional v(nullptr, &s);
    v.Tabla = QStringLiteral("V_MV_CPTETAREAS");
    v.id = idDe(s, v.Tabla);
    // Shown for real, since the later isVisible check would be false for a window that was never
    // opened.
    v.show();
    QVERIFY(QTest::qWaitForWindowExposed(&v));
    // Dropped only after idDe has read the key; from here on the window's update has no table to
    // write to.
    QVERIFY(s.Ejecutar(QStringLiteral("DROP TABLE V_MV_CPTETAREAS")));
    prueba::AvisosGuionados avisos;
    v.txtAdic->setPlainText(QStringLiteral("no se pierde"));
    v.findChild<QPushButton *>(QStringLiteral("cmdAceptar"))->click();
    QCOMPARE(avisos.mostrados.size(), 1);
    QVERIFY(avisos.mostrados.at(0).texto.startsWith(QStringLiteral("No se pudo grabar")));
    QVERIFY(v.isVisible());
    // A failed save does not count as a cancel.
    QVERIFY(!v.Cancelado);
    QCOMPARE(v.txtAdic->toPlainText(), QStringLiteral("no se pierde"));
}

void TstDescAdicional::lineas_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QList<int>>("largos");
    // Empty text still gives one line, of length 0, not an empty list.
    QTest::newRow("vacío") << QString() << QList<int> { 0 };
    QTest::newRow("300 seguidos") << QString(300, QLatin1Char('x')) << QList<int> { 120, 120, 60 };
    // CR LF counts as one break, otherwise a 0 would appear between 10 and 118. The count also
    // restarts after it: 10 + 118 would exceed 120.
    QTest::newRow("10, CR LF, 118")
        << QString(10, QLatin1Char('a')) + QStringLiteral("\r\n") + QString(118, QLatin1Char('b'))
        << QList<int> { 10, 118 };
    // Two breaks in a row keep the blank line between them (0), and the 130 characters split into
    // 120 and 10.
    QTest::newRow("saltos del cuadro de texto")
        << QStringLiteral("uno\n\n") + QString(130, QLatin1Char('c')) << QList<int> { 3, 0, 120, 10 };
}

// The body's lines: at most 120 characters, a line break of any kind ends one.
void TstDescAdicional::lineas()
{
    QFETCH(QString, texto);
    QFETCH(QList<int>, largos);
    QList<int> obtenidos;
    for (const QString &l : tareas::LineasCuerpo(texto)) {
        QVERIFY(!l.contains(QLatin1Char('\r')) && !l.contains(QLatin1Char('\n')));
        obtenidos << int(l.size());
    }
    QCOMPARE(obtenidos, largos);
}

// The printout: the heading from the stored row, the text as it stands in
// the box, rules around it, long texts on further pages.
void TstDescAdicional::impresion()
{
    QFETCH(QString, motor);
    prueba::BaseDePrueba b(motor);
    REQUIERE_BASE(b);
    auto &s = b.sesion();
    QVERIFY(esquema::ActualizaEsquema(s));
    filas(s);
    frmDescAdicional v(nullptr, &s);
    v.Tabla = QStringLiteral("V_MV_CpteTareas");
    v.id = idDe(s, v.Tabla);
    QStringList cuerpo;
    // Each line is far below 120 characters, so it prints as one line, and 90 of them overflow the
    // first page.
    for (int i = 1; i <= 90; ++i)
        cuerpo << QStringLiteral("Renglón %1 de lo hecho en la visita").arg(i);
    v.txtAdic->setPlainText(cuerpo.join(QLatin1Char('\n')));
    const QString pdf = QDir(b.carpeta).filePath(QStringLiteral("descripcion.pdf"));
    QList<QStringList> paginas;
    // Stands in for the printer: the window passes its drawing routine and this runs it on a PDF.
    // The pages are copied out before papel goes away. If papel is not active the lambda returns
    // early, paginas stays empty and the page count below fails.
    v.Impresora = [&](const std::function<void(ImpresoraTwips &)> &imprime) {
        QPdfWriter escritor(pdf);
        escritor.setResolution(600);
        ImpresoraTwips papel(escritor);
        QVERIFY(papel.Activa());
        imprime(papel);
        paginas = papel.Paginas();
    };
    v.findChild<QPushButton *>(QStringLiteral("CmdImprimir"))->click();
    QVERIFY(paginas.size() >= 2);
    QCOMPARE(paginas.at(0).at(0), QStringLiteral("Orden de Trabajo Nro. 000100000012X"));
    // Labels are dotted out to 13 characters, then come a space and the padded code, hence four
    // spaces before the 7.
    QCOMPARE(paginas.at(0).at(1), QStringLiteral("Responsable..    7 - Luis Pérez"));
    QCOMPARE(paginas.at(0).at(2), QStringLiteral("Tarea........    1 - Visita técnica"));
    QCOMPARE(paginas.at(0).at(3), QString(108, QLatin1Char('_')));
    QCOMPARE(paginas.at(0).at(5), QStringLiteral("Renglón 1 de lo hecho en la visita"));
    QCOMPARE(paginas.last().last(), QString(108, QLatin1Char('_')));
    // The last text line sits directly above the closing rule.
    QCOMPARE(paginas.last().at(paginas.last().size() - 2),
        QStringLiteral("Renglón 90 de lo hecho en la visita"));
    QVERIFY(QFileInfo(pdf).size() > 1000);
    if (motor == QLatin1String("sqlite")) {
        QVERIFY(QDir().mkpath(QStringLiteral(TARVISOL_CAPTURAS)));
        // QFile::copy does not overwrite, so an earlier capture is removed first; the result is
        // ignored because there may be none.
        QFile::remove(QStringLiteral(TARVISOL_CAPTURAS "/descripcion.pdf"));
        QVERIFY(QFile::copy(pdf, QStringLiteral(TARVISOL_CAPTURAS "/descripcion.pdf")));
    }
}

// The window is a widget, so the test needs the full application object that QTEST_MAIN creates.
QTEST_MAIN(TstDescAdicional)
#include "tst_descadicional.moc"
