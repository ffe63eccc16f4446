#include "platform/widgets/CatalogoConsultas.h"
#include "shared/Tecnicos.h"
#include "mainwindow/frmMain.h"
#include "notes/AgendaDiaria.h"
#include "platform/core/ClsArchivoIni.h"
#include "platform/database/ClsBaseDatos.h"
#include "session/Configuracion.h"
#include "session/ModGlobal.h"
#include "support/BaseDePrueba.h"
#include "workorders/lists/ListaOrdenes.h"

#include <QListWidget>
#include <QTreeWidget>
#include <QtTest>

using tarvisol::db::ClsBaseDatos;

namespace {

QString Entrada(const QString &nombre, const QString &codigo)
{
    return nombre + QString(50, QLatin1Char(' ')) + codigo;
}

int Contar(ClsBaseDatos &s, const QString &sql, const QVariantList &v = {})
{
    auto rs = s.AbrirRecordset(sql, v);
    return rs.Eof() ? -1 : int(rs.Numero(QStringLiteral("N")));
}

} // namespace

// The pieces of the main window that hold rules of their own: the lookup
// catalogue at start, technician lists, the day slots, the work-order list and
// the priority column upkeep.
class tst_PiezasVentana : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_datos;

    bool abre(prueba::BaseDePrueba &b)
    {
        QString conexion;
        return ModGlobal::IniciaSesion(false, b.parametroTexto(), conexion, 3);
    }

private slots:
    void init()
    {
        ModGlobal::ReiniciaProceso();
        ClsBaseDatos::setCarpetaDatos(m_datos.path());
        tarvisol::ClsArchivoIni::setCarpeta(m_datos.path());
        QFile::remove(
            tarvisol::ClsArchivoIni::RutaDe(QLatin1String(ModGlobal::ArchivoIniPrograma)));
    }
    void cleanup() { ModGlobal::ReiniciaProceso(); }

    // The start-up writes the lookup catalogue only where none exists; an
    // existing one, even empty, is left as it is.
    void catalogoAlIniciar()
    {
        const QString ruta = ModGlobal::RutaCatalogoConsultas();
        QFile::remove(ruta);
        {
            QFile vacio(ruta);
            QVERIFY(vacio.open(QIODevice::WriteOnly));
        }
        prueba::BaseDePrueba b(QStringLiteral("sqlite"));
        REQUIERE_BASE(b);
        QVERIFY(abre(b));
        QCOMPARE(QFileInfo(ruta).size(), 0);
        ModGlobal::ReiniciaProceso();
        QFile::remove(ruta);
        QVERIFY(abre(b));
        QCOMPARE(QFileInfo(ruta).size(), 13222);
    }

    void catalogoEnCarpetaNueva_data() { prueba::motores_data(); }
    // On a new machine the data folder does not exist yet when the database
    // lives elsewhere (an absolute file, a server): the start-up makes it.
    void catalogoEnCarpetaNueva()
    {
        QFETCH(QString, motor);
        const QString carpeta = QDir(m_datos.path()).filePath(motor + "/nueva");
        ClsBaseDatos::setCarpetaDatos(carpeta);
        prueba::BaseDePrueba b(motor);
        REQUIERE_BASE(b);
        QVERIFY(!QFileInfo::exists(carpeta));
        QVERIFY(abre(b));
        QCOMPARE(ModGlobal::RutaCatalogoConsultas(), QDir(carpeta).filePath("consultas.jxw"));
        QCOMPARE(QFileInfo(ModGlobal::RutaCatalogoConsultas()).size(), 13222);
    }

    void seleccionRecordada_data()
    {
        QTest::addColumn<QString>("guardado"); // "<none>": no key
        QTest::addColumn<bool>("marcado");
        QTest::newRow("sin clave") << "<none>" << false;
        QTest::newRow("VERDADERO") << "VERDADERO" << true;
        QTest::newRow("true en minusculas") << "true" << true;
        QTest::newRow("falso en minusculas") << "falso" << false;
        QTest::newRow("0") << "0" << false;
        QTest::newRow("n") << "n" << false;
        QTest::newRow("otro texto") << "quizas" << true;
    }
    // An entry is selected unless its stored text says no; a missing key leaves it clear.
    void seleccionRecordada()
    {
        QFETCH(QString, guardado);
        QFETCH(bool, marcado);
        prueba::BaseDePrueba b(QStringLiteral("sqlite"));
        REQUIERE_BASE(b);
        QVERIFY(abre(b));
        ClsBaseDatos &s = ModGlobal::BaseDatos();
        // A table without a key, so that two equal entries can be listed.
        QVERIFY(s.Ejecutar("DROP TABLE IF EXISTS V_TA_TECNICOS"));
        QVERIFY(s.Ejecutar(s.AdaptarDDL("CREATE TABLE V_TA_TECNICOS (IDTECNICO {TEXTO(4)}, "
                                        "NOMBRE {TEXTO(50)})")));
        QVERIFY(s.Ejecutar("INSERT INTO V_TA_TECNICOS VALUES ('   1', 'ANA'), ('   1', 'ANA'), "
                           "('  12', 'BETO')"));
        if (guardado != QLatin1String("<none>"))
            ModGlobal::ArchivoIni().GrabaValor(QLatin1String(ModGlobal::ArchivoIniPrograma),
                ModGlobal::ClaveMaquina, Entrada("ANA", "   1"), guardado);
        QListWidget lst;
        tarvisol::tecnicos::CargarTecnicos(&lst);
        QCOMPARE(lst.count(), 3);
        // Two equal entries share one key and so one selection.
        QCOMPARE(lst.item(0)->checkState() == Qt::Checked, marcado);
        QCOMPARE(lst.item(1)->checkState() == Qt::Checked, marcado);
        QCOMPARE(lst.item(2)->checkState(), Qt::Unchecked);
    }

    void codigosElegidos_data()
    {
        QTest::addColumn<QList<int>>("marcados");
        QTest::addColumn<QString>("esperado");
        QTest::newRow("ninguno") << QList<int> {} << "";
        QTest::newRow("uno, sin coma") << QList<int> { 1 } << "'  12'";
        QTest::newRow("dos, el ultimo primero") << QList<int> { 0, 1 } << "'  12','   1'";
    }
    // The selected codes come as a quoted list, the last entry first.
    void codigosElegidos()
    {
        QFETCH(QList<int>, marcados);
        QFETCH(QString, esperado);
        QListWidget lst;
        for (const QString &t : { Entrada("ANA", "   1"), Entrada("BETO", "  12") }) {
            auto *i = new QListWidgetItem(t, &lst);
            i->setCheckState(Qt::Unchecked);
        }
        for (int m : marcados)
            lst.item(m)->setCheckState(Qt::Checked);
        QCOMPARE(tarvisol::tecnicos::FnTecnicos(&lst), esperado);
    }

    void bancosPropios_data() { prueba::motores_data(); }
    // The deferred bank accounts as a quoted list; none gives an empty text.
    void bancosPropios()
    {
        QFETCH(QString, motor);
        prueba::BaseDePrueba b(motor);
        REQUIERE_BASE(b);
        QVERIFY(abre(b));
        ClsBaseDatos &s = ModGlobal::BaseDatos();
        QCOMPARE(tarvisol::tecnicos::Obtienebancospropios(), QString());
        QVERIFY(s.Ejecutar("INSERT INTO V_TA_CTRL_CHEQUERAS (idbanco, CuentaBancoDiferido) VALUES "
                           "('1', '111'), ('2', '222'), ('3', '111')"));
        // Grouped without an order: either order is right.
        const QString r = tarvisol::tecnicos::Obtienebancospropios();
        QVERIFY2(
            r == QLatin1String("'111','222'") || r == QLatin1String("'222','111'"), qPrintable(r));
    }

    void franjasDelDia_data()
    {
        QTest::addColumn<QString>("minutos"); // "<none>": no key
        QTest::addColumn<int>("franjas");
        QTest::newRow("sin clave") << "<none>" << 48;
        QTest::newRow("cero") << "0" << 48;
        QTest::newRow("no numero") << "media hora" << 48;
        QTest::newRow("quince") << "15" << 96;
    }
    // A day's slots are laid once per agenda, spaced by the configured minutes.
    void franjasDelDia()
    {
        QFETCH(QString, minutos);
        QFETCH(int, franjas);
        prueba::BaseDePrueba b(QStringLiteral("sqlite"));
        REQUIERE_BASE(b);
        QVERIFY(abre(b));
        ClsBaseDatos &s = ModGlobal::BaseDatos();
        if (minutos != QLatin1String("<none>"))
            ModGlobal::GrabaDfg("MinutosAgenda", minutos);
        const QDate dia(2026, 5, 3);
        const int m = tarvisol::notas::MinutosAgenda();
        QCOMPARE(tarvisol::notas::JX_CREARAGENDA(s, dia, m), franjas);
        QCOMPARE(tarvisol::notas::JX_CREARAGENDA(s, dia, m), 0);
        QCOMPARE(tarvisol::notas::JX_CREARAGENDA(s, dia, m, "ANA"), franjas);
        QCOMPARE(Contar(s, "SELECT COUNT(*) AS N FROM MV_AGENDA"), 2 * franjas);
    }

    void listaDeOrdenes_data() { prueba::motores_data(); }
    // The work-order list keeps to the state and the chosen technicians, and
    // hides the customer for a technician who may not see it.
    void listaDeOrdenes()
    {
        QFETCH(QString, motor);
        prueba::BaseDePrueba b(motor);
        REQUIERE_BASE(b);
        QVERIFY(abre(b));
        ClsBaseDatos &s = ModGlobal::BaseDatos();
        QVERIFY(s.Ejecutar("INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, IDCOMPLEMENTO, NOMBRE, "
                           "IDTECNICO, FINALIZADA, FECHA) VALUES "
                           "('OT', '000100000001X', 0, 'ACME', '   1', 0, ?), "
                           "('OT', '000100000002X', 0, 'ACME', '  12', 0, ?), "
                           "('OT', '000100000003X', 0, 'ACME', '   1', 1, ?), "
                           "('NP', '000100000004X', 0, 'ACME', '   1', 0, ?)",
            { QDateTime(QDate(2026, 1, 1), QTime()), QDateTime(QDate(2026, 1, 2), QTime()),
                QDateTime(QDate(2026, 1, 3), QTime()), QDateTime(QDate(2026, 1, 4), QTime()) }));
        QTreeWidget lista;
        tarvisol::ordenes::InicializaListV(nullptr, &lista, true);
        tarvisol::ordenes::FiltroOrdenes f;
        QCOMPARE(tarvisol::ordenes::CargaOrdenes(&lista, f), 2);
        f.tecnicos = QStringList { "   1" };
        f.ocultaCliente = true;
        QCOMPARE(tarvisol::ordenes::CargaOrdenes(&lista, f), 1);
        QCOMPARE(lista.topLevelItem(0)->text(0), QStringLiteral("000100000001X 0"));
        QCOMPARE(lista.topLevelItem(0)->text(2), QStringLiteral("..."));
        QCOMPARE(lista.topLevelItem(0)->data(0, Qt::UserRole).toString(),
            QStringLiteral("  OT000100000001X 0"));
        f.estado = 2;
        f.tecnicos.clear();
        f.top = QStringLiteral("2");
        QCOMPARE(tarvisol::ordenes::CargaOrdenes(&lista, f), 2);
    }

    void prioridad_data() { prueba::motores_data(); }
    // The priority column is added to both tables only while the day records lack it.
    void prioridad()
    {
        QFETCH(QString, motor);
        prueba::BaseDePrueba b(motor);
        REQUIERE_BASE(b);
        QVERIFY(abre(b));
        ClsBaseDatos &s = ModGlobal::BaseDatos();
        // Day records as an older database holds them.
        QVERIFY(s.Ejecutar("DROP TABLE IF EXISTS V_MV_DIARIOS"));
        QVERIFY(
            s.Ejecutar(s.AdaptarDDL("CREATE TABLE V_MV_DIARIOS (ID {ID}, DETALLE {TEXTO(20)})")));
        QVERIFY(s.Ejecutar("INSERT INTO V_MV_DIARIOS (DETALLE) VALUES ('x')"));
        frmMain::MantienePrioridad(s);
        QVERIFY(s.ExisteCampo("V_MV_Diarios", "Prioridad"));
        QCOMPARE(Contar(s, "SELECT COUNT(*) AS N FROM V_MV_DIARIOS WHERE PRIORIDAD = 2"), 1);

        // With the day records upgraded, nothing else is looked at.
        QVERIFY(s.Ejecutar("UPDATE V_MV_DIARIOS SET PRIORIDAD = NULL"));
        frmMain::MantienePrioridad(s);
        QCOMPARE(Contar(s, "SELECT COUNT(*) AS N FROM V_MV_DIARIOS WHERE PRIORIDAD IS NULL"), 1);
    }
};

QTEST_MAIN(tst_PiezasVentana)
#include "tst_piezasventana.moc"
