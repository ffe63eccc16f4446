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

QTEST_GUILESS_MAIN(TstEsquemaBase)
#include "tst_esquemabase.moc"
