#include "SesionGlobal.h"
#include "session/ModGlobal.h"
#include "session/esquema/EsquemaBase.h"
#include "platform/database/CopiaBase.h"
#include "platform/database/FuncionesSQLite.h"
#include "platform/database/OrdenTexto.h"
#include "support/BaseDePrueba.h"
#include "workorders/lifecycle/ABM_Varios.h"
#include "workorders/lifecycle/clsVerHistorialEstados.h"

#include <QtTest>

#include <sqlite3.h>

using namespace tarvisol;

class TstEsquemaBase : public QObject
{
    Q_OBJECT

private slots:
    void nuevaBaseRecibeTodo_data() { prueba::motores_data(); }
    void nuevaBaseRecibeTodo();
    void pasoFaltanteSeAplica_data() { prueba::motores_data(); }
    void pasoFaltanteSeAplica();
    void horasDeAvisosViejosPasanATexto_data() { prueba::motores_data(); }
    void horasDeAvisosViejosPasanATexto();
    void columnaPresenteNoSeAgrega_data() { prueba::motores_data(); }
    void columnaPresenteNoSeAgrega();
    void movimientosDeOtroSistema_data();
    void movimientosDeOtroSistema();
    void indicesEnElOrdenNuevo();
};

// A new database gets every step once; running again changes nothing.
void TstEsquemaBase::nuevaBaseRecibeTodo()
{
    QFETCH(QString, motor);
    prueba::BaseDePrueba b(motor);
    REQUIERE_BASE(b);
    db::ClsBaseDatos &s = b.sesion();
    const QList<esquema::Paso> pasos = esquema::Pasos();
    QVERIFY(!pasos.isEmpty());
    QString error;
    QVERIFY2(esquema::ActualizaEsquema(s, &error), qPrintable(error));
    QList<int> numeros;
    for (const auto &p : pasos)
        numeros << p.numero;
    QCOMPARE(esquema::PasosAplicados(s), numeros);
    QVERIFY(s.ExisteTabla("TA_CONFIGURACION"));
    QVERIFY(esquema::ActualizaEsquema(s, &error));
    QCOMPARE(esquema::PasosAplicados(s), numeros);
}

// A step merged after the database was made still runs, and only that step.
void TstEsquemaBase::pasoFaltanteSeAplica()
{
    QFETCH(QString, motor);
    prueba::BaseDePrueba b(motor);
    REQUIERE_BASE(b);
    db::ClsBaseDatos &s = b.sesion();
    QVERIFY(esquema::ActualizaEsquema(s));
    const esquema::Paso primero = esquema::Pasos().first();
    QVERIFY(s.Ejecutar("DELETE FROM TARVISOL_ESQUEMA WHERE PASO = ?", { primero.numero }));
    // The step's objects still exist, so running it again fails and is rolled back.
    QString error;
    QVERIFY(!esquema::ActualizaEsquema(s, &error));
    QVERIFY(error.contains(primero.nombre));
    QVERIFY(!esquema::PasosAplicados(s).contains(primero.numero));
    QVERIFY(!s.EnTransaccion());
}

// The step that turns the notices' start and elapsed time into "hh:mm:ss"
// text converts the rows already there, each engine with its own functions.
void TstEsquemaBase::horasDeAvisosViejosPasanATexto()
{
    QFETCH(QString, motor);
    prueba::BaseDePrueba b(motor);
    REQUIERE_BASE(b);
    db::ClsBaseDatos &s = b.sesion();
    QVERIFY(esquema::ActualizaEsquema(s));
    // Put the tables back as they were before the step.
    for (const char *columna : { "INICIO", "TIEMPO", "FIN" })
        QVERIFY(s.Ejecutar(QStringLiteral("ALTER TABLE MV_AGENDANOVEDADES DROP COLUMN %1")
                               .arg(QLatin1String(columna))));
    QVERIFY(s.Ejecutar(s.AdaptarDDL("ALTER TABLE MV_AGENDANOVEDADES ADD COLUMN INICIO {FECHA}")));
    QVERIFY(s.Ejecutar(s.AdaptarDDL("ALTER TABLE MV_AGENDANOVEDADES ADD COLUMN TIEMPO {ENTERO}")));
    for (const char *columna : { "MATRICULA", "SERIE", "MODELO", "HsMantenimiento", "HsSemanales",
                                 "HsMantenimientoEsp", "FhUltimoMantenimientoEsp",
                                 "FhProximoMantenimientoEsp" })
        QVERIFY(s.Ejecutar(QStringLiteral("ALTER TABLE V_MA_MANTENIMIENTOS DROP COLUMN %1")
                               .arg(QLatin1String(columna))));
    QVERIFY(s.Ejecutar("INSERT INTO MV_AGENDANOVEDADES (ID, INICIO, TIEMPO) VALUES (?, ?, ?)",
                       { 1, QDateTime(QDate(2026, 3, 2), QTime(9, 30, 5)), 75 }));
    QVERIFY(s.Ejecutar("INSERT INTO MV_AGENDANOVEDADES (ID, INICIO, TIEMPO) VALUES (?, ?, ?)",
                       { 2, QVariant(), QVariant() }));
    QVERIFY(s.Ejecutar("DELETE FROM TARVISOL_ESQUEMA WHERE PASO = 322"));

    QString error;
    QVERIFY2(esquema::ActualizaEsquema(s, &error), qPrintable(error));
    const QVector<QVariantList> filas =
        s.AbrirRecordset("SELECT INICIO, TIEMPO FROM MV_AGENDANOVEDADES ORDER BY ID").Filas();
    QCOMPARE(filas.size(), 2);
    QCOMPARE(filas[0][0].toString(), QStringLiteral("09:30:05"));
    QCOMPARE(filas[0][1].toString(), QStringLiteral("01:15:00"));
    QVERIFY(filas[1][0].toString().isEmpty());
    QCOMPARE(filas[1][1].toString(), QStringLiteral("00:00:00"));
}

// A step adding a column that the database already has (the start-up
// upgrade adds some to older databases) goes on with the rest of the step.
// The tests' own step v9990 adds IDREPARTO, which an earlier step added.
void TstEsquemaBase::columnaPresenteNoSeAgrega()
{
    QFETCH(QString, motor);
    prueba::BaseDePrueba b(motor);
    REQUIERE_BASE(b);
    db::ClsBaseDatos &s = b.sesion();
    QString error;
    QVERIFY2(esquema::ActualizaEsquema(s, &error), qPrintable(error));
    QVERIFY(esquema::PasosAplicados(s).contains(9990));
    QVERIFY(s.ExisteCampo("V_MV_CPTE", "IDREPARTO"));
    QVERIFY(s.Ejecutar("INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE) VALUES ('NP', '000100000001X')"));
    QCOMPARE(s.AbrirRecordset("SELECT ColumnaDePrueba FROM V_MV_CPTE").Entero("ColumnaDePrueba"),
             7LL);

    // A database that lacks only the step, one of its columns already there.
    QVERIFY(s.Ejecutar("DELETE FROM TARVISOL_ESQUEMA WHERE PASO = 9990"));
    QVERIFY(s.Ejecutar("ALTER TABLE V_MV_CPTE DROP COLUMN ColumnaDePrueba"));
    QVERIFY2(esquema::ActualizaEsquema(s, &error), qPrintable(error));
    QVERIFY(s.ExisteCampo("V_MV_CPTE", "ColumnaDePrueba"));
}

// A movements table that another system made before the program's first
// start, or shaped after the last release had laid out every step it had, in
// each shape of its ID column. After the start every movement has an ID that
// the database gave (the other system's rows without one numbered past the
// largest, in the order of their moment and number), and the movements
// stored then are numbered past the other system's rows, so that of two
// movements of one minute, by units 1 and 2, the later one is the current
// status and heads the history. A column that cannot become such a number
// stops the start with the reason, in Spanish.
void TstEsquemaBase::movimientosDeOtroSistema_data()
{
    QTest::addColumn<QString>("motor");
    QTest::addColumn<QString>("columnaId"); // "" none
    QTest::addColumn<bool>("conFilas"); // the other system's movements of order "otra"
    QTest::addColumn<bool>("arranca");
    QTest::addColumn<qlonglong>("idPrimero"); // the ID the other system gave its first row
    QTest::addColumn<bool>("aMano"); // and the next ones to the other rows
    QTest::addColumn<bool>("trasLosPasos"); // shaped once the last release's steps are on record
    const struct
    {
        const char *motor, *nombre, *columnaId;
        bool conFilas, arranca;
        qlonglong idPrimero = 5;
        bool aMano = false, trasLosPasos = false;
    } casos[] = {
        { "postgresql", "sin ID", "", true, true },
        { "postgresql", "ID simple con filas", "ID INTEGER", true, true },
        // Ten more movements would pass the type's 32,767.
        { "postgresql", "ID SMALLINT cerca de su tope", "ID SMALLINT", true, true, 32760 },
        { "postgresql", "ID con valor por defecto", "ID SERIAL", false, true },
        // The next numbers of the identity or of the sequence are the rows' own.
        { "postgresql", "identidad con filas numeradas a mano",
          "ID INTEGER GENERATED BY DEFAULT AS IDENTITY", true, true, 5, true },
        { "postgresql", "SMALLSERIAL cerca de su tope", "ID SMALLSERIAL", true, true, 32760, true },
        { "postgresql", "ID de texto", "ID VARCHAR(10)", false, false },
        // What step 450 of the last release did not look at: a table shaped
        // after it ran, or the small identity it left.
        { "postgresql", "ID SMALLINT tras los pasos publicados", "ID SMALLINT", true, true, 32760,
          false, true },
        { "postgresql", "identidad SMALLINT tras los pasos publicados",
          "ID SMALLINT GENERATED BY DEFAULT AS IDENTITY", true, true, 32760, true, true },
        { "sqlite", "sin ID", "", false, false },
        { "sqlite", "ID simple con filas", "ID INTEGER", true, false },
        { "sqlite", "ID numero de fila con filas", "ID INTEGER PRIMARY KEY", true, true },
        // A descending key is no row number: nothing would fill it.
        { "sqlite", "ID clave descendente", "ID INTEGER PRIMARY KEY DESC", true, false },
        { "sqlite", "ID clave descendente tras los pasos publicados",
          "ID INTEGER PRIMARY KEY DESC", true, false, 5, false, true },
    };
    for (const QString &m : prueba::motores()) {
        for (const auto &c : casos) {
            if (m != QLatin1String(c.motor))
                continue;
            QTest::newRow(qPrintable(m + QLatin1Char(' ') + QLatin1String(c.nombre)))
                << m << QString::fromLatin1(c.columnaId) << c.conFilas << c.arranca
                << c.idPrimero << c.aMano << c.trasLosPasos;
        }
    }
}

void TstEsquemaBase::movimientosDeOtroSistema()
{
    QFETCH(QString, motor);
    QFETCH(QString, columnaId);
    QFETCH(bool, conFilas);
    QFETCH(bool, arranca);
    QFETCH(qlonglong, idPrimero);
    QFETCH(bool, aMano);
    QFETCH(bool, trasLosPasos);
    prueba::BaseDePrueba b(motor);
    REQUIERE_BASE(b);
    struct Cierra
    {
        ~Cierra() { ModGlobal::ReiniciaProceso(); }
    } cierra;
    db::ClsBaseDatos &otro = b.sesion();
    // The step that came after the last release; every one before it (step
    // 450 among them) ran on the program's own table.
    const int pasoNuevo = 460;
    if (trasLosPasos) {
        QString error;
        QVERIFY2(esquema::ActualizaEsquema(otro, &error), qPrintable(error));
        QVERIFY(otro.Ejecutar("DELETE FROM TARVISOL_ESQUEMA WHERE PASO = ?", { pasoNuevo }));
        QVERIFY(esquema::PasosAplicados(otro).contains(450));
        QVERIFY(otro.Ejecutar("DROP TABLE V_MV_STATUS"));
    }
    QVERIFY(otro.Ejecutar(
        QStringLiteral("CREATE TABLE V_MV_STATUS (%1NROMOV INTEGER NOT NULL, "
                       "UNEGOCIO VARCHAR(4) NOT NULL, TC VARCHAR(4), IDCOMPROBANTE VARCHAR(13), "
                       "IDTAREA VARCHAR(4), IDESTADO VARCHAR(4), FECHAHORA TIMESTAMP, "
                       "USUARIO VARCHAR(50), CUENTA VARCHAR(15), OBSERVACIONES TEXT, "
                       "SECUENCIA INTEGER DEFAULT 0, IdTecnico VARCHAR(4), "
                       "UNIQUE (NROMOV, UNEGOCIO))")
            .arg(columnaId.isEmpty() ? QString() : columnaId + QStringLiteral(", "))));
    const QDateTime nueve(QDate(2026, 1, 2), QTime(9, 0));
    if (conFilas) {
        // Three of one minute, the first (or, by hand, each) with an ID the
        // other system gave.
        const char *estados[] = { "   1", "   2", "   4" };
        for (int n = 1; n <= 3; ++n) {
            const bool conId = (n == 1 || aMano) && !columnaId.isEmpty();
            QVERIFY(otro.Ejecutar(QStringLiteral("INSERT INTO V_MV_STATUS (%1NROMOV, UNEGOCIO, "
                                                 "TC, IDCOMPROBANTE, IDTAREA, IDESTADO, "
                                                 "FECHAHORA) VALUES (%2?, '   1', 'OT', "
                                                 "'otra', '', ?, ?)")
                                      .arg(conId ? QStringLiteral("ID, ") : QString(),
                                          conId ? QString::number(idPrimero + n - 1)
                                                    + QStringLiteral(", ")
                                                : QString()),
                { n, QLatin1String(estados[n - 1]), nueve }));
        }
    }

    // The start.
    db::ClsBaseDatos &s = ModGlobal::BaseDatos();
    if (!arranca) {
        QVERIFY(!prueba::AbreSesionGlobal(b));
        const QString razon = s.Errors().PrimeraDescripcion();
        QVERIFY2(razon.contains(QLatin1String("V_MV_STATUS"))
                && razon.contains(QLatin1String("vuelva a iniciar el programa")),
            qPrintable(razon));
        // The step's reason reads in whole sentences, not broken where the
        // lines of its file end.
        const QString motivo = razon.section(QStringLiteral("Motivo: "), 1);
        QVERIFY2(!motivo.contains(QLatin1Char('\n')), qPrintable(razon));
        QVERIFY(!esquema::PasosAplicados(s).contains(trasLosPasos ? pasoNuevo : 450));
        return;
    }
    QVERIFY2(prueba::AbreSesionGlobal(b), qPrintable(s.Errors().PrimeraDescripcion()));
    QVERIFY(s.Ejecutar(QStringLiteral("INSERT INTO V_TA_STATUS (CODIGOESTADO, DESCRIPCION) "
                                      "VALUES ('   1', 'PENDIENTE'), ('   2', 'INICIADO'), "
                                      "('   4', 'ANULADO')")));
    if (conFilas) {
        // The other system's rows kept their ID or got one in their order.
        QList<qlonglong> ids;
        db::Recordset rs = s.AbrirRecordset(
            QStringLiteral("SELECT ID FROM V_MV_STATUS WHERE IDCOMPROBANTE = 'otra' "
                           "ORDER BY NROMOV"));
        for (; !rs.Eof(); rs.MoveNext())
            ids << rs.Entero(QStringLiteral("ID"));
        QCOMPARE(ids, columnaId.isEmpty()
                ? QList<qlonglong>({ 1, 2, 3 })
                : QList<qlonglong>({ idPrimero, idPrimero + 1, idPrimero + 2 }));
        QCOMPARE(ABM_Varios::ObtenerEstadoActual(
                     QStringLiteral("OT"), QStringLiteral("otra"), QString(), 0),
            QStringLiteral("   4"));
    }

    ModGlobal::UsuarioSesion = QStringLiteral("ana");
    const QString ot = QStringLiteral("000100000001X");
    // Eight movements of another order before the two: ten are stored.
    ModGlobal::UnidadNegocio = QStringLiteral("   1");
    for (int n = 0; n < 8; ++n) {
        double nro = 0;
        QString obs;
        QString fecha;
        QCOMPARE(ABM_Varios::RegistrarEstado(nro, QStringLiteral("000100000002X"), QString(),
                     QLatin1String(n % 2 ? "2" : "1"), QStringLiteral("C0001"), obs,
                     QStringLiteral("OT"), 0,
                     fecha, nullptr, false),
            ABM_Varios::Registro::Registrado);
    }
    for (const char *cambio : { "1:1", "2:2" }) {
        ModGlobal::UnidadNegocio = QStringLiteral("   ") + QLatin1Char(cambio[0]);
        double nro = 0;
        QString obs;
        QString fecha;
        QCOMPARE(ABM_Varios::RegistrarEstado(nro, ot, QString(), QLatin1String(cambio + 2),
                     QStringLiteral("C0001"), obs, QStringLiteral("OT"), 0, fecha, nullptr, false),
            ABM_Varios::Registro::Registrado);
    }
    // Both in one minute, as two workstations record them a moment apart.
    QVERIFY(s.Ejecutar(QStringLiteral("UPDATE V_MV_STATUS SET FECHAHORA = ? WHERE "
                                      "IDCOMPROBANTE = ?"),
        { QDateTime(QDate(2026, 2, 3), QTime(10, 15)), ot }));
    QCOMPARE(s.AbrirRecordset(QStringLiteral("SELECT COUNT(*) AS SIN FROM V_MV_STATUS WHERE "
                                             "ID IS NULL"))
                 .Entero(QStringLiteral("SIN")),
        0LL);
    if (conFilas) {
        QCOMPARE(s.AbrirRecordset(QStringLiteral("SELECT COUNT(*) AS DEBAJO FROM V_MV_STATUS "
                                                 "WHERE IDCOMPROBANTE <> 'otra' AND ID <= (SELECT "
                                                 "MAX(ID) FROM V_MV_STATUS WHERE IDCOMPROBANTE = "
                                                 "'otra')"))
                     .Entero(QStringLiteral("DEBAJO")),
            0LL);
    }
    QCOMPARE(ABM_Varios::ObtenerEstadoActual(QStringLiteral("OT"), ot, QString(), 0),
        QStringLiteral("   2"));
    QStringList filas;
    for (const QString &linea : tarvisol::ciclo::clsVerHistorialEstados::LineasHTML(
             QStringLiteral("t"), QStringLiteral("OT"), ot, QString())) {
        if (linea.startsWith(QLatin1String("<TD CLASS=TableRow")))
            filas << linea.section(QStringLiteral("</TD>"), 1, 1).section(QLatin1Char('>'), 1);
    }
    QCOMPARE(filas, QStringList({ QStringLiteral("   2 - INICIADO"),
                        QStringLiteral("   1 - PENDIENTE") }));
}

// An embedded database whose CI indexes were written in the collation's
// former order (each character case-folded, compared by its code: "Álvarez"
// after "alza") fails SQLite's own check under the present one until the
// step that rebuilds them has run; then its index reads in the Spanish order.
void TstEsquemaBase::indicesEnElOrdenNuevo()
{
    prueba::BaseDePrueba b(QStringLiteral("sqlite"));
    REQUIERE_BASE(b);
    db::ClsBaseDatos &s = b.sesion();
    QString error;
    QVERIFY2(esquema::ActualizaEsquema(s, &error), qPrintable(error));
    QVERIFY(esquema::PasosAplicados(s).contains(db::kPasoIndicesOrdenTexto));
    QVERIFY(s.Ejecutar("DELETE FROM TARVISOL_ESQUEMA WHERE PASO = ?",
        { db::kPasoIndicesOrdenTexto }));
    {
        // Another connection, as the program before this order wrote.
        sqlite3 *h = nullptr;
        QCOMPARE(sqlite3_open(b.base.toUtf8().constData(), &h), SQLITE_OK);
        auto cierra = qScopeGuard([&] { sqlite3_close(h); });
        const auto antes = [](void *, int n1, const void *a, int n2, const void *b) {
            const QString s1 = QString::fromUtf8(static_cast<const char *>(a), n1);
            const QString s2 = QString::fromUtf8(static_cast<const char *>(b), n2);
            const int r = s1.compare(s2, Qt::CaseInsensitive);
            return r < 0 ? -1 : (r > 0 ? 1 : 0);
        };
        QCOMPARE(sqlite3_create_collation(h, "CI", SQLITE_UTF8, nullptr, antes), SQLITE_OK);
        QCOMPARE(sqlite3_exec(h,
                     "CREATE TABLE ORDEN_ANTERIOR (V TEXT COLLATE CI);"
                     "CREATE INDEX IX_ORDEN_ANTERIOR ON ORDEN_ANTERIOR (V);"
                     "INSERT INTO ORDEN_ANTERIOR VALUES ('oso'), ('\xc3\x91" "and\xc3\xba'), "
                     "('nube'), ('alza'), ('\xc3\x81lvarez'), ('alvarez'), ('Zapata'), "
                     "('b'), ('\xc3\xa1" "baco'), ('ab');",
                     nullptr, nullptr, nullptr),
            SQLITE_OK);
    }
    auto revisa = [&] {
        const db::Recordset rs = s.AbrirRecordset(QStringLiteral("PRAGMA integrity_check"));
        return rs.Eof() ? QString() : rs.Texto(0);
    };
    QVERIFY(revisa() != QLatin1String("ok"));
    // A copy made now is sound: its check rebuilds the indexes first, as
    // the program's first start with the copy does.
    const QString copia = b.carpeta + QStringLiteral("/anterior.bak");
    const db::ResultadoCopia hecha = db::CopiaBaseDatos(s, copia, 60);
    QVERIFY2(hecha.ok, qPrintable(hecha.motivo));
    const db::ResultadoCopia revisada = db::VerificaCopia(s, copia, hecha, 60);
    QVERIFY2(revisada.ok, qPrintable(revisada.motivo));
    QVERIFY2(esquema::ActualizaEsquema(s, &error), qPrintable(error));
    QCOMPARE(revisa(), QStringLiteral("ok"));
    QStringList orden;
    db::Recordset rs = s.AbrirRecordset(
        QStringLiteral("SELECT V FROM ORDEN_ANTERIOR INDEXED BY IX_ORDEN_ANTERIOR ORDER BY V"));
    QVERIFY(rs.Abierto());
    for (; !rs.Eof(); rs.MoveNext())
        orden << rs.Texto(QStringLiteral("V"));
    QCOMPARE(orden, (QStringList { "ab", QStringLiteral("ábaco"), "alvarez",
                        QStringLiteral("Álvarez"), "alza", "b", "nube", QStringLiteral("Ñandú"),
                        "oso", "Zapata" }));
}

QTEST_GUILESS_MAIN(TstEsquemaBase)
#include "tst_esquemabase.moc"
