// The work-order list, the task list and the calendar over a table whose
// rows stop being readable part-way (a damaged page of the SQLite file; on
// PostgreSQL a row the server cannot compute): the read fails with its
// reason, in the error dialog and the log, and no screen lists the rows
// before the fault as if they were all.

#include "calendar/storage/providerSQLServer.h"
#include "platform/database/ClsBaseDatos.h"
#include "session/ModGlobal.h"
#include "session/SesionGlobal.h"
#include "support/AvisosGuionados.h"
#include "support/BaseDePrueba.h"
#include "support/LogDePrueba.h"
#include "tasks/lists/ListaTareas.h"
#include "workorders/lists/ListaOrdenes.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QtTest>

using namespace tarvisol;
using db::ClsBaseDatos;

namespace {

// Rows each seeding adds. With some 300 characters apiece they take over 60,000 bytes, about 15
// pages or more at 4096 bytes a page, which gives dana the leaves it asks for.
constexpr int Filas = 200;

QString relleno(int i)
{
    return QStringLiteral("%1 ").arg(i) + QString(300, QLatin1Char('x'));
}

// Adds one order per row and stops at the first insert that fails. The number is padded with
// zeros, so 7 becomes 000100000007X and the order of the text is that of the numbers.
bool siembraOrdenes(ClsBaseDatos &s)
{
    for (int i = 1; i <= Filas; ++i) {
        if (!s.Ejecutar(QStringLiteral("INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, IDCOMPLEMENTO, "
                                       "CUENTA, NOMBRE, COMENTARIOS, ANULADA, FINALIZADA, "
                                       "IDTECNICO, FECHA, FECHAESTINICIO) VALUES ('OT', ?, 0, "
                                       "'C1', 'Casa', ?, 0, 0, '   1', '2026-03-10 08:00:00', "
                                       "'2026-03-10 08:00:00')"),
                { QStringLiteral("0001%1X").arg(i, 8, 10, QLatin1Char('0')), relleno(i) }))
            return false;
    }
    return true;
}

// Hangs all the tasks on a single order, so the fault falls among the tasks and the order stays
// readable. Task 7 gets the key '   7', padded to four characters.
bool siembraTareas(ClsBaseDatos &s)
{
    tareas::PreparaColumnasTareas(s);
    if (!s.Ejecutar(QStringLiteral("INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, IDCOMPLEMENTO, "
                                   "CUENTA, NOMBRE, COMENTARIOS, ANULADA, FINALIZADA) VALUES "
                                   "('OT', '000100000001X', 0, 'C1', 'ACME', '', 0, 0)")))
        return false;
    for (int i = 1; i <= Filas; ++i) {
        if (!s.Ejecutar(QStringLiteral("INSERT INTO V_MV_CPTETAREAS (TC, IDCOMPROBANTE, "
                                       "IDCOMPLEMENTO, IDTAREA, DESCRIPCION, "
                                       "DESCRIPCIONADICIONAL, PRIORIDAD, FECHAESTINICIO, "
                                       "IDTECNICO, SECUENCIA) VALUES ('OT', '000100000001X', 0, "
                                       "?, ?, ?, 1, '2026-03-10 08:00:00', '   1', 0)"),
                { QStringLiteral("%1").arg(i, 4), QStringLiteral("t%1").arg(i), relleno(i) }))
            return false;
    }
    return true;
}

// Puts all events on 5 March under USR1, the agenda init selects, so both the March window and the
// single day cover them. EventID is left for the database to assign.
bool siembraAgenda(ClsBaseDatos &s)
{
    for (int i = 1; i <= Filas; ++i) {
        if (!s.Ejecutar(QStringLiteral("INSERT INTO CalendarEvents (Subject, Body, StartDateTime, "
                                       "EndDateTime, NombreAgenda) VALUES (?, ?, "
                                       "'2026-03-05 09:00:00', '2026-03-05 10:00:00', 'USR1')"),
                { QStringLiteral("visita %1").arg(i), relleno(i) }))
            return false;
    }
    return true;
}

// Makes the rows of `tabla` unreadable from the middle on. SQLite: a page
// of its rows in the middle of the table overwritten, as a failing disk
// leaves it. PostgreSQL: the table behind a view whose row in the middle the
// server cannot compute (a division by zero), so that the read stops there.
void dana(prueba::BaseDePrueba &b, ClsBaseDatos &s, const QString &tabla, const QString &clave)
{
    if (b.motor == QLatin1String("sqlite")) {
        // dbstat compares names exactly, so the table's name is first read as the schema spells
        // it.
        const QString nombre = s.AbrirRecordset(QStringLiteral("SELECT name FROM sqlite_master "
                                                               "WHERE type = 'table' AND name = ? "
                                                               "COLLATE NOCASE"),
                                    { tabla })
                                   .Texto(0);
        const db::Recordset hojas = s.AbrirRecordset(
            QStringLiteral("SELECT pageno FROM dbstat WHERE name = ? AND pagetype = 'leaf' "
                           "ORDER BY pageno"),
            { nombre });
        // More than ten leaves leave readable rows around the damaged page. With 16 leaves, index
        // 8 picks the ninth in page order.
        QVERIFY2(hojas.RecordCount() > 10, qPrintable(QString::number(hojas.RecordCount())));
        const qint64 pagina = hojas.Filas().at(hojas.RecordCount() / 2).first().toLongLong();
        const qint64 tamano = s.AbrirRecordset(QStringLiteral("PRAGMA page_size")).Valor(0).toLongLong();
        // Moves what is still in the write-ahead log into the main file and empties the log;
        // otherwise SQLite could read a good copy of the page from there and miss the damage.
        QVERIFY(s.Ejecutar(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)")));
        // Both connections are closed before the file is touched, so no cached page hides the
        // damage; the Conectar below reads the file afresh.
        s.Desconectar();
        b.sesion().Desconectar();
        QFile archivo(b.base);
        QVERIFY(archivo.open(QIODevice::ReadWrite));
        // SQLite numbers its pages from 1: with 4096 bytes a page, page 9 begins at byte 32768.
        QVERIFY(archivo.seek((pagina - 1) * tamano));
        // The page's header is overwritten along with its rows, so SQLite finds the page itself
        // invalid and does not return altered text as data.
        QCOMPARE(archivo.write(QByteArray(int(tamano), '\x5a')), tamano);
        archivo.close();
        QVERIFY(s.Conectar(false));
        return;
    }
    // Skips half the rows in key order: OFFSET 100 of 200 gives the key of the 101st.
    const QString medio = s.AbrirRecordset(QStringLiteral("SELECT %1 FROM %2 ORDER BY %1 "
                                                          "OFFSET %3 LIMIT 1")
                                               .arg(clave, tabla)
                                               .arg(Filas / 2))
                              .Texto(0);
    QVERIFY(!medio.isEmpty());
    // The view takes over the table's name, so the program's own queries meet the fault unchanged.
    // The chosen row makes the server compute 1 / 0; any other gives 1 / 1 = 1 and passes the
    // filter.
    QVERIFY(s.Ejecutar(QStringLiteral("ALTER TABLE %1 RENAME TO %1_DATOS").arg(tabla)));
    QVERIFY(s.Ejecutar(QStringLiteral("CREATE VIEW %1 AS SELECT * FROM %1_DATOS WHERE 1 / (CASE "
                                      "WHEN %2 = %3 THEN 0 ELSE 1 END) = 1")
                           .arg(tabla, clave, s.ValorSQL(medio))));
}

} // namespace

// Reads each screen's data twice on each engine, whole and then damaged. The first read must give
// every row, so an empty result afterwards can only come from the fault.
class TstLecturasDanadas : public QObject
{
    Q_OBJECT

private slots:
    // The agenda and the user are set after the reset, which would undo them, and USR1 has to
    // match the agenda siembraAgenda writes.
    void init()
    {
        ModGlobal::ReiniciaProceso();
        ModGlobal::AgendaActual = QStringLiteral("USR1");
        ModGlobal::UsuarioSesion = QStringLiteral("USR1");
        m_log = std::make_unique<prueba::LogDePrueba>();
    }
    void cleanup()
    {
        ModGlobal::ReiniciaProceso();
        m_log.reset();
    }
    void lecturaFallidaNuncaCorta_data();
    void lecturaFallidaNuncaCorta();

private:
    std::unique_ptr<prueba::LogDePrueba> m_log;
};

void TstLecturasDanadas::lecturaFallidaNuncaCorta_data()
{
    QTest::addColumn<QString>("motor");
    QTest::addColumn<QString>("pantalla");
    for (const QString &motor : prueba::motores())
        for (const char *pantalla : { "ordenes", "tareas", "agenda" })
            QTest::addRow("%s: %s", qPrintable(motor), pantalla) << motor << pantalla;
}

void TstLecturasDanadas::lecturaFallidaNuncaCorta()
{
    QFETCH(QString, motor);
    QFETCH(QString, pantalla);
    prueba::BaseDePrueba b(motor);
    REQUIERE_SESION_GLOBAL(b);
    ClsBaseDatos &s = ModGlobal::BaseDatos();
    const bool lite = motor == QLatin1String("sqlite");
    // The reason the user reads, and the engine's words the log keeps: the
    // server's own for the fault (a division by zero), in its language.
    QString motivo = QStringLiteral("La base de datos está dañada (archivo ");
    QString motivoDelMotor = QStringLiteral("malformed");
    if (!lite) {
        // Provokes the fault once on its own to learn the server's wording, which then serves as
        // the reason expected both on screen and in the log.
        QVERIFY(!s.AbrirRecordset(QStringLiteral("SELECT 1 / (CASE WHEN 1 = 1 THEN 0 ELSE 1 END)"))
                     .Abierto());
        QCOMPARE(s.Errors().PrimerNumero(), long(db::NativeError::DivisionPorCero));
        motivo = motivoDelMotor = s.Errors().PrimeraDescripcion();
        // Keeps this trial's error from being taken for one left by the reads under test.
        s.Errors().Clear();
    }
    auto leeAgenda = [&](calendar::providerSQLServer &p) {
        return p.RetrieveWindow(QDate(2026, 3, 1), QDate(2026, 3, 31)).Events.size();
    };

    if (pantalla == QLatin1String("ordenes")) {
        QVERIFY(siembraOrdenes(s));
        ordenes::FiltroOrdenes f;
        QCOMPARE(ordenes::LeeOrdenes(f).ordenes, Filas);
        dana(b, s, QStringLiteral("V_MV_CPTE"), QStringLiteral("IDCOMPROBANTE"));
        // A check that fails inside dana returns from dana alone, so the table might still be
        // whole here.
        if (QTest::currentTestFailed())
            return;
        const ordenes::ResultadoOrdenes r = ordenes::LeeOrdenes(f);
        QVERIFY(r.error);
        QVERIFY(r.filas.isEmpty());
        // The list's load: the error dialog, and an empty list after "Ignorar".
        QTreeWidget lista;
        ordenes::InicializaListV(nullptr, &lista, true);
        QLabel total;
        // Set up after the direct read, so the one box counted below belongs to CargaOrdenes.
        prueba::AvisosGuionados avisos;
        avisos.respuestas << vb::vbIgnore;
        QCOMPARE(ordenes::CargaOrdenes(&lista, f, &total), 0);
        QCOMPARE(lista.topLevelItemCount(), 0);
        QCOMPARE(avisos.mostrados.size(), 1);
        QVERIFY2(avisos.mostrados.first().texto.contains(motivo),
            qPrintable(avisos.mostrados.first().texto));
    } else if (pantalla == QLatin1String("tareas")) {
        QVERIFY(siembraTareas(s));
        // A fixed moment, so the result does not depend on the day the test runs.
        const QDateTime ahora(QDate(2026, 3, 20), QTime(12, 0));
        QCOMPARE(tareas::LeeTareas(tareas::FiltroTareas(), ahora).filas.size(), Filas);
        dana(b, s, QStringLiteral("V_MV_CPTETAREAS"), QStringLiteral("IDTAREA"));
        if (QTest::currentTestFailed())
            return;
        // Emptied so that the last error found below was left by this read.
        s.Errors().Clear();
        const tareas::ResultadoTareas r = tareas::LeeTareas(tareas::FiltroTareas(), ahora);
        QVERIFY(r.error);
        QVERIFY(r.filas.isEmpty());
        // What the list's window shows in its error dialog: the read's reason.
        QVERIFY(s.Errors().Count() > 0);
        const db::ErrorConexion &e = s.Errors().Item(s.Errors().Count() - 1);
        QVERIFY2(e.Description.contains(motivo), qPrintable(e.Description));
        prueba::AvisosGuionados avisos;
        // No task window is built here, so the test passes the error on to the dialog itself.
        ModGlobal::MuestraError({ e.NativeError, e.Description, QString(), e.TextoMotor },
            vb::vbOKOnly);
        QCOMPARE(avisos.mostrados.size(), 1);
    } else {
        QVERIFY(siembraAgenda(s));
        {
            // This provider ends with its block, before dana closes and reopens the session it
            // works on.
            calendar::providerSQLServer p(&s);
            QVERIFY(p.OpenDB(QStringLiteral("Provider=Custom;DSN=tarvisol")));
            QCOMPARE(leeAgenda(p), Filas);
        }
        dana(b, s, QStringLiteral("CalendarEvents"), QStringLiteral("EventID"));
        if (QTest::currentTestFailed())
            return;
        calendar::providerSQLServer p(&s);
        QVERIFY(p.OpenDB(QStringLiteral("Provider=Custom;DSN=tarvisol")));
        prueba::AvisosGuionados avisos;
        QCOMPARE(leeAgenda(p), 0);
        QVERIFY(p.RetrieveDayEvents(QDate(2026, 3, 5)).isEmpty());
        // Two reads fail but one box appears: the fault is told once, and the second read still
        // comes back empty.
        QCOMPARE(avisos.mostrados.size(), 1);
        QVERIFY2(avisos.mostrados.first().texto.contains(motivo),
            qPrintable(avisos.mostrados.first().texto));
    }
    // Runs of spaces and line breaks are folded into one space on both sides, so a message the log
    // splits over lines still matches.
    const QString log = m_log->Lee().simplified();
    QVERIFY2(log.contains(motivo.simplified()), qPrintable(log));
    // On SQLite this is the engine's word "malformed", apart from the Spanish reason; on
    // PostgreSQL both checks look for the same text.
    QVERIFY2(log.contains(motivoDelMotor.simplified()), qPrintable(log));
}

QTEST_MAIN(TstLecturasDanadas)
#include "tst_lecturasdanadas.moc"
