#include "mainwindow/comandos/AcopleGuardado.h"
#include "platform/database/ClsBaseDatos.h"
#include "session/ModGlobal.h"
#include "session/esquema/EsquemaBase.h"
#include "support/BaseDePrueba.h"

#include <QtTest>

using tarvisol::db::ClsBaseDatos;
using tarvisol::mainwindow::AcopleGuardado;

namespace {

bool preparaBase(ClsBaseDatos &s)
{
    return tarvisol::esquema::ActualizaEsquema(s)
        && s.ExisteTabla(QStringLiteral("TA_CONFIG_FORM"));
}

struct Fila
{
    int cuantas = 0;
    QString valor;
    qlonglong id = 0;
};

Fila filaDe(ClsBaseDatos &s, const QString &clave)
{
    auto rs = s.AbrirRecordset(
        QStringLiteral(
            "SELECT ID, VALOR FROM TA_CONFIG_FORM WHERE USUARIO = ? AND FORMULARIO = 'FrmMain' "
            "AND TIPOOBJETO = 'ToolBarChecks' AND NOMBRE = 'TbarTareas' AND PROPIEDAD = 'Acoplar'"),
        { clave });
    Fila f;
    f.cuantas = rs.RecordCount();
    if (!rs.Eof()) {
        f.valor = rs.Texto("VALOR");
        f.id = rs.Entero("ID");
    }
    return f;
}

} // namespace

class TstAcopleGuardado : public QObject
{
    Q_OBJECT

private slots:
    void init() { ModGlobal::UsuarioSesion = QStringLiteral("O'Brien"); }
    void cleanup() { ModGlobal::ReiniciaProceso(); }
    void ladoPorUsuario_data() { prueba::motores_data(); }
    void ladoPorUsuario();
    void ladoEnOtraCajaSeConserva_data() { prueba::motores_data(); }
    void ladoEnOtraCajaSeConserva();
};

// No row docks below; a move is stored once; a restart finds the side again;
// another program user has a side of his own.
void TstAcopleGuardado::ladoPorUsuario()
{
    QFETCH(QString, motor);
    prueba::BaseDePrueba b(motor);
    REQUIERE_BASE(b);
    ClsBaseDatos &s = b.sesion();
    QVERIFY(preparaBase(s));
    const QString clave = AcopleGuardado::ClaveAcople();
    QVERIFY(clave.endsWith("|O'Brien"));

    AcopleGuardado acople(s);
    QCOMPARE(acople.Lado(), QStringLiteral("Abajo"));
    QCOMPARE(filaDe(s, clave).cuantas, 0);
    // The first docking writes the side it used.
    QVERIFY(acople.Graba(acople.Lado()));
    const Fila primera = filaDe(s, clave);
    QCOMPARE(primera.cuantas, 1);
    QCOMPARE(primera.valor, QStringLiteral("Abajo"));
    // Resizing again with the same side writes nothing.
    QVERIFY(acople.Graba(acople.Lado()));
    QCOMPARE(filaDe(s, clave).id, primera.id);

    // Moving the panel stores the new side once.
    QVERIFY(acople.Graba(QStringLiteral("Izquierda")));
    const Fila movida = filaDe(s, clave);
    QCOMPARE(movida.cuantas, 1);
    QCOMPARE(movida.valor, QStringLiteral("Izquierda"));
    QCOMPARE(acople.Lado(), QStringLiteral("Izquierda"));
    QVERIFY(acople.Graba(QStringLiteral("Izquierda")));
    QCOMPARE(filaDe(s, clave).id, movida.id);

    // The side is read once: a later resize does not go back to the table.
    QVERIFY(s.Ejecutar("UPDATE TA_CONFIG_FORM SET VALOR = 'Arriba'"));
    QCOMPARE(acople.Lado(), QStringLiteral("Izquierda"));
    QVERIFY(s.Ejecutar("UPDATE TA_CONFIG_FORM SET VALOR = 'Izquierda'"));

    // Reopening the window (another workstation session) restores it.
    auto otra = b.otraConexion();
    AcopleGuardado reabierto(*otra);
    QCOMPARE(reabierto.Lado(), QStringLiteral("Izquierda"));

    // After a change of program user the side is that user's.
    ModGlobal::UsuarioSesion = QStringLiteral("ana");
    QCOMPARE(acople.Lado(), QStringLiteral("Abajo"));
    QVERIFY(acople.Graba(QStringLiteral("Derecha")));
    QCOMPARE(filaDe(s, AcopleGuardado::ClaveAcople()).valor, QStringLiteral("Derecha"));
    QCOMPARE(filaDe(s, clave).valor, QStringLiteral("Izquierda"));
}

// A side stored in other letters of case comes back as it was written.
void TstAcopleGuardado::ladoEnOtraCajaSeConserva()
{
    QFETCH(QString, motor);
    prueba::BaseDePrueba b(motor);
    REQUIERE_BASE(b);
    ClsBaseDatos &s = b.sesion();
    QVERIFY(preparaBase(s));
    const QString clave = AcopleGuardado::ClaveAcople();
    QVERIFY(s.Ejecutar("INSERT INTO TA_CONFIG_FORM (FORMULARIO, USUARIO, TIPOOBJETO, NOMBRE, "
                       "PROPIEDAD, VALOR) VALUES ('FrmMain', ?, 'ToolBarChecks', 'TbarTareas', "
                       "'Acoplar', 'DERECHA')",
        { clave }));
    const qlonglong id = filaDe(s, clave).id;
    AcopleGuardado acople(s);
    QCOMPARE(acople.Lado(), QStringLiteral("DERECHA"));
    QVERIFY(acople.Graba(acople.Lado()));
    QCOMPARE(filaDe(s, clave).id, id);
}

QTEST_GUILESS_MAIN(TstAcopleGuardado)
#include "tst_acopleguardado.moc"
