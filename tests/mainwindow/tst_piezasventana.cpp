#include "shared/Frm_LoginV.h"
#include "platform/widgets/CatalogoConsultas.h"
#include "shared/ConfigFormulario.h"
#include "shared/FhOcx.h"
#include "shared/Tecnicos.h"
#include "mainwindow/frmMain.h"
#include "notes/AgendaDiaria.h"
#include "platform/core/ClsArchivoIni.h"
#include "platform/core/ClsUtilidades.h"
#include "platform/database/ClsBaseDatos.h"
#include "session/Configuracion.h"
#include "session/FormatoRegional.h"
#include "session/ModGlobal.h"
#include "support/AvisosGuionados.h"
#include "support/BaseDePrueba.h"
#include "workorders/lists/ListaOrdenes.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QTreeWidget>
#include <QVBoxLayout>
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

// The pieces of the main window that hold rules of their own: technician
// lists, the stored control values, the date-range periods, the day slots and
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
        QVERIFY(s.Ejecutar(s.AdaptarDDL("CREATE TABLE V_TA_CTRL_CHEQUERAS (CuentaBancoDiferido "
                                        "{TEXTO(20)})")));
        QCOMPARE(tarvisol::tecnicos::Obtienebancospropios(), QString());
        QVERIFY(s.Ejecutar("INSERT INTO V_TA_CTRL_CHEQUERAS VALUES ('111'), ('222'), ('111')"));
        // Grouped without an order: either order is right.
        const QString r = tarvisol::tecnicos::Obtienebancospropios();
        QVERIFY2(
            r == QLatin1String("'111','222'") || r == QLatin1String("'222','111'"), qPrintable(r));
    }

    void valoresDeControles_data() { prueba::motores_data(); }
    // Stored values come back trimmed, keys excluded or kept as the rules say,
    // and a column wider than its list comes back as a third of the list.
    void valoresDeControles()
    {
        QFETCH(QString, motor);
        prueba::BaseDePrueba b(motor);
        REQUIERE_BASE(b);
        QVERIFY(abre(b));
        ClsBaseDatos &s = ModGlobal::BaseDatos();

        auto arma = [](QWidget &f) {
            f.setObjectName("frmPrueba");
            auto *lay = new QVBoxLayout(&f);
            auto caja = [&](const char *nombre, int indice, const char *campo) {
                auto *e = new QLineEdit(&f);
                e->setObjectName(QLatin1String(nombre));
                e->setProperty("Index", indice);
                e->setProperty("DataField", QLatin1String(campo));
                lay->addWidget(e);
                return e;
            };
            caja("Txtfields_0", 0, "IDTecnico");
            caja("Txtfields_5", 5, "IDTecnico");
            caja("Txtfields_6", 6, "Cliente");
            auto *plantilla = new QComboBox(&f);
            plantilla->setObjectName("CboPlantilla");
            plantilla->addItems({ "a", "b", "c" });
            lay->addWidget(plantilla);
            auto *lista = new QTreeWidget(&f);
            lista->setObjectName("LvwLista");
            lista->setFixedWidth(300);
            lay->addWidget(lista);
            auto *fh = new FhOcx(&f);
            fh->setObjectName("FhOcx1");
            lay->addWidget(fh);
        };
        {
            QWidget f;
            arma(f);
            f.findChild<QLineEdit *>("Txtfields_0")->setText("  1");
            f.findChild<QLineEdit *>("Txtfields_5")->setText("  12");
            f.findChild<QLineEdit *>("Txtfields_6")->setText(" O'Brien ");
            f.findChild<QComboBox *>("CboPlantilla")->setCurrentIndex(2);
            auto *lista = f.findChild<QTreeWidget *>("LvwLista");
            lista->setHeaderLabels({ "Uno", "Dos" });
            lista->setColumnWidth(0, 1000);
            lista->setColumnWidth(1, 40);
            ModGlobal::GrabaConfigFormulario(&f);
        }
        QCOMPARE(
            Contar(s, "SELECT COUNT(*) AS N FROM TA_CONFIG_FORM WHERE NOMBRE = 'Txtfields'"), 2);
        QCOMPARE(
            Contar(s, "SELECT COUNT(*) AS N FROM TA_CONFIG_FORM WHERE NOMBRE LIKE 'txtFechas%'"),
            0);

        QWidget f;
        arma(f);
        ModGlobal::CargaConfigFormulario(&f);
        QCOMPARE(f.findChild<QLineEdit *>("Txtfields_0")->text(), QString());
        QCOMPARE(f.findChild<QLineEdit *>("Txtfields_5")->text(), QStringLiteral("12"));
        QCOMPARE(f.findChild<QLineEdit *>("Txtfields_6")->text(), QStringLiteral("O'Brien"));
        QCOMPARE(f.findChild<QComboBox *>("CboPlantilla")->currentIndex(), 0);
        QCOMPARE(ModGlobal::ObtieneAnchoColumna(&f, "lvwlista", "Uno", 7), 1500);
        QCOMPARE(ModGlobal::ObtieneAnchoColumna(&f, "LvwLista", "Dos", 7), 600);
        QCOMPARE(ModGlobal::ObtieneAnchoColumna(&f, "LvwLista", "Tres", 7), 7);
        QCOMPARE(ModGlobal::ObtienePosicionColumna(&f, "LvwLista", "Dos", 9), 2);
        QCOMPARE(ModGlobal::ObtienePosicionColumna(&f, "Ninguna", "Dos", 9), 9);
    }

    void periodos_data()
    {
        QTest::addColumn<QString>("periodo");
        QTest::addColumn<QDate>("hoy");
        QTest::addColumn<QString>("desde");
        QTest::addColumn<QString>("hasta");
        const QDate domingo(2026, 12, 13), sabado(2026, 12, 19);
        QTest::newRow("semana actual en domingo") << "Semana Actual" << domingo << "13/12/2026"
                                                  << "19/12/2026";
        QTest::newRow("semana pasada en domingo") << "Semana Pasada" << domingo << "06/12/2026"
                                                  << "12/12/2026";
        QTest::newRow("semana proxima en domingo") << "Semana Proxima" << domingo << "20/12/2026"
                                                   << "26/12/2026";
        QTest::newRow("semana actual en sabado") << "semana actual" << sabado << "13/12/2026"
                                                 << "19/12/2026";
        QTest::newRow("mes actual bisiesto") << "Mes Actual" << QDate(2024, 2, 10) << "01/02/2024"
                                             << "29/02/2024";
        QTest::newRow("mes pasado en enero") << "Mes Pasado" << QDate(2026, 1, 15) << "01/12/2025"
                                             << "31/12/2025";
        QTest::newRow("mes pasado un 31 de marzo")
            << "Mes Pasado" << QDate(2026, 3, 31) << "01/02/2026"
            << "28/02/2026";
        QTest::newRow("anio pasado") << "A\u00f1o pasado" << QDate(2026, 5, 5) << "01/01/2025"
                                     << "31/12/2025";
        QTest::newRow("todo") << "Todo" << QDate(2030, 1, 1) << "01/01/1980"
                              << "01/01/2020";
    }
    // Periods run from today; weeks from Sunday to Saturday.
    void periodos()
    {
        QFETCH(QString, periodo);
        QFETCH(QDate, hoy);
        QFETCH(QString, desde);
        QFETCH(QString, hasta);
        ModGlobal::Regional().FechaCorta = QStringLiteral("dd/MM/yyyy");
        QString d, h;
        QVERIFY(FhOcx::CalculaPeriodo(periodo, hoy, &d, &h));
        QCOMPARE(d, desde);
        QCOMPARE(h, hasta);
    }

    // Loading a period takes the dates that are dates and ignores the others.
    void cargarPeriodo()
    {
        FhOcx fh;
        QCOMPARE(fh.PeriodoSeleccionado, QStringLiteral("Fecha"));
        QVERIFY(fh.Fh_Desde.isEmpty());
        fh.CargarPeriodo(" ", "no es fecha", "05/03/2026");
        QCOMPARE(fh.PeriodoSeleccionado, QStringLiteral("Fecha"));
        QCOMPARE(fh.txtFechas(0)->text(), QString());
        QCOMPARE(fh.txtFechas(1)->text(), QStringLiteral("05/03/2026"));
        fh.CargarPeriodo("todo", "", "");
        QCOMPARE(fh.PeriodoSeleccionado, QStringLiteral("Todo"));
        QCOMPARE(fh.Fh_Hasta, QStringLiteral("01/01/2020"));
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

    void cambioDeUsuario_data()
    {
        QTest::addColumn<QString>("tecleada");
        QTest::addColumn<bool>("sinClave");
        QTest::addColumn<bool>("acepta");
        QTest::newRow("otra caja de letras") << "SeCreTo" << false << true;
        QTest::newRow("blanco de mas") << "secreto " << false << false;
        QTest::newRow("sin pedir clave") << "cualquiera" << true << true;
    }
    // Only users of this program are listed; the password is compared without
    // regard to case; success makes the user and the cash box the session's.
    void cambioDeUsuario()
    {
        QFETCH(QString, tecleada);
        QFETCH(bool, sinClave);
        QFETCH(bool, acepta);
        prueba::BaseDePrueba b(QStringLiteral("sqlite"));
        REQUIERE_BASE(b);
        QVERIFY(abre(b));
        ClsBaseDatos &s = ModGlobal::BaseDatos();
        const QString clave = tarvisol::ClsUtilidades::EncriptaTexto("secreto");
        QVERIFY(s.Ejecutar("INSERT INTO TA_USUARIOS (NOMBRE, SISTEMA, ESGRUPO, PASSWORD, IDCAJA) "
                           "VALUES ('PEDRO', 'RO286DA', 0, ?, '3'), "
                           "('GRUPO', 'RO286DA', 1, ?, '1'), ('OTRO', 'XX', 0, ?, '1')",
            { clave, clave, clave }));
        const QString antes = ModGlobal::UsuarioSesion;
        prueba::AvisosGuionados avisos;
        Frm_LoginV f;
        f.NoPideContra = sinClave;
        f.Cargar();
        auto *lista = f.findChild<QListWidget *>("LstUsuarios");
        QCOMPARE(lista->count(), 1);
        f.findChild<QLineEdit *>("txtContrasenia")->setText(tecleada);
        f.Aceptar();
        QCOMPARE(f.OK, acepta);
        QCOMPARE(f.Usuario, QStringLiteral("PEDRO"));
        QCOMPARE(ModGlobal::UsuarioSesion, acepta ? QStringLiteral("PEDRO") : antes);
        if (acepta) {
            QCOMPARE(ModGlobal::Caja, QStringLiteral("   3"));
            QCOMPARE(f.Clave, sinClave ? QStringLiteral("secreto") : tecleada.trimmed());
            QVERIFY(avisos.mostrados.isEmpty());
        } else {
            QCOMPARE(avisos.mostrados.size(), 1);
            QCOMPARE(avisos.mostrados.first().texto, QStringLiteral("Clave Incorrecta"));
        }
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
        lista.setColumnCount(23);
        tarvisol::ordenes::FiltroOrdenes f;
        QCOMPARE(tarvisol::ordenes::CargaOrdenes(&lista, f), 2);
        lista.clear();
        f.tecnicos = QStringList { "   1" };
        f.ocultaCliente = true;
        QCOMPARE(tarvisol::ordenes::CargaOrdenes(&lista, f), 1);
        QCOMPARE(lista.topLevelItem(0)->text(0), QStringLiteral("000100000001X 0"));
        QCOMPARE(lista.topLevelItem(0)->text(2), QStringLiteral("..."));
        QCOMPARE(lista.topLevelItem(0)->data(0, Qt::UserRole).toString(),
            QStringLiteral("OT  000100000001X0"));
        lista.clear();
        f.estado = 2;
        f.tecnicos.clear();
        f.top = 2;
        QCOMPARE(tarvisol::ordenes::CargaOrdenes(&lista, f), 2);
        QCOMPARE(lista.topLevelItem(0)->text(0), QStringLiteral("000100000003X 0"));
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
