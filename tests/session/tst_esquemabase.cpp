#include "session/esquema/EsquemaBase.h"
#include "support/BaseDePrueba.h"

#include <QtTest>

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

QTEST_GUILESS_MAIN(TstEsquemaBase)
#include "tst_esquemabase.moc"
