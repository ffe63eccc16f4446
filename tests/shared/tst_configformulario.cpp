#include "platform/core/ClsArchivoIni.h"
#include "platform/database/ClsBaseDatos.h"
#include "session/ModGlobal.h"
#include "shared/ConfigFormulario.h"
#include "shared/FhOcx.h"
#include "support/AvisosGuionados.h"
#include "support/BaseDePrueba.h"
#include "support/FallaDeSentencia.h"
#include "support/ProcesoDePrueba.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QRadioButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QtTest>

using tarvisol::db::ClsBaseDatos;

// A paged data grid as the store sees one: its class name and two properties.
class JxDbGrid : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(int PageSize MEMBER PageSize)
    Q_PROPERTY(QString CamposSel MEMBER CamposSel)
public:
    using QWidget::QWidget;
    int PageSize = 100;
    QString CamposSel;
};

namespace {

// A window with a text box and a list.
struct VentanaConLista
{
    QWidget f;
    QLineEdit *caja;
    QTreeWidget *lista;
    VentanaConLista()
    {
        f.setObjectName("frmPrueba");
        auto *lay = new QVBoxLayout(&f);
        caja = new QLineEdit(&f);
        caja->setObjectName("TxtNota");
        lay->addWidget(caja);
        lista = new QTreeWidget(&f);
        lista->setObjectName("LvwLista");
        lay->addWidget(lista);
    }
};

int Contar(ClsBaseDatos &s, const QString &sql, const QVariantList &v = {})
{
    auto rs = s.AbrirRecordset(sql, v);
    return rs.Eof() ? -1 : int(rs.Numero(QStringLiteral("N")));
}

// A window with one control of every kind the store keeps.
struct Ventana
{
    QWidget f;
    QList<QLineEdit *> cajas; // Txtfields_0, _5, _6 and _7
    QCheckBox *casilla;
    QList<QRadioButton *> opciones;
    QComboBox *combo;
    QComboBox *plantilla;
    QTreeWidget *lista;
    JxDbGrid *grilla;

    // `doble`: two text boxes that share their name, and so their key.
    explicit Ventana(const QString &nombre, bool doble = false)
    {
        f.setObjectName(nombre);
        auto *lay = new QVBoxLayout(&f);
        auto caja = [&](int indice, const char *campo) {
            auto *e = new QLineEdit(&f);
            e->setObjectName(QStringLiteral("Txtfields_%1").arg(indice));
            e->setProperty("Index", indice);
            e->setProperty("DataField", QLatin1String(campo));
            lay->addWidget(e);
            cajas << e;
        };
        caja(0, "IDTecnico");
        caja(5, "IDTecnico");
        caja(6, "");
        caja(7, "");
        casilla = new QCheckBox(&f);
        casilla->setObjectName("ChkVer");
        casilla->setTristate(true);
        lay->addWidget(casilla);
        for (int i = 0; i < 2; ++i) {
            auto *o = new QRadioButton(&f);
            o->setObjectName(QStringLiteral("OptTipo_%1").arg(i));
            o->setProperty("Index", i);
            lay->addWidget(o);
            opciones << o;
        }
        combo = new QComboBox(&f);
        combo->setObjectName("CboEstado");
        combo->addItems({ "a", "b", "c" });
        lay->addWidget(combo);
        plantilla = new QComboBox(&f);
        plantilla->setObjectName("CboPlantilla");
        plantilla->addItems({ "a", "b", "c" });
        lay->addWidget(plantilla);
        lista = new QTreeWidget(&f);
        lista->setObjectName("LvwLista");
        lista->setHeaderLabels({ "Uno", "Dos" });
        lay->addWidget(lista);
        grilla = new JxDbGrid(&f);
        grilla->setObjectName("GrdDatos");
        // Its inner controls are its own.
        (new QLineEdit(grilla))->setObjectName("TxtInterno");
        lay->addWidget(grilla);
        for (int i = 0; doble && i < 2; ++i)
            (new QLineEdit(&f))->setObjectName("TxtDoble");
        auto *fh = new FhOcx(&f);
        fh->setObjectName("FhOcx1");
        lay->addWidget(fh);
    }

    // What a user leaves in it, marked by `m`.
    void Llena(const QString &m)
    {
        cajas[0]->setText(m + "-clave");
        cajas[1]->setText(" " + m + "-cinco ");
        cajas[2]->setText(m + "-seis O'Brien");
        cajas[3]->setText(m + "-siete");
        casilla->setCheckState(Qt::PartiallyChecked);
        opciones[1]->setChecked(true);
        combo->setCurrentIndex(2);
        plantilla->setCurrentIndex(2);
        grilla->PageSize = 25;
        grilla->CamposSel = m + "|NOMBRE|";
    }

    QStringList Lee() const
    {
        return { cajas[0]->text(), cajas[1]->text(), cajas[2]->text(), cajas[3]->text(),
            QString::number(casilla->checkState()), QString::number(opciones[1]->isChecked()),
            QString::number(combo->currentIndex()), QString::number(plantilla->currentIndex()),
            QString::number(grilla->PageSize), grilla->CamposSel };
    }
};

QStringList Esperado(const QString &m)
{
    return { "", m + "-cinco", m + "-seis O'Brien", m + "-siete",
        QString::number(Qt::PartiallyChecked), "1", "2", "0", "25", m + "|NOMBRE|" };
}

const QStringList kVacia { "", "", "", "", "0", "0", "0", "0", "100", "" };

} // namespace

// The per-user store of window controls and list layouts, on each engine.
class tst_ConfigFormulario : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_datos;

    void abre(prueba::BaseDePrueba &b) { QVERIFY(prueba::IniciaSesion(b.parametroTexto())); }

private slots:
    void init() { prueba::ReiniciaProcesoEn(m_datos.path()); }
    void cleanup() { ModGlobal::ReiniciaProceso(); }

    void porUsuarioYVentana_data() { prueba::motores_data(); }
    // Each user and each window gets back what was left in it; every member
    // of a control array has a key of its own; the first "Txtfields" box
    // bound to a key and the template choice never come back; a suffix with
    // "@" keeps values for every user.
    void porUsuarioYVentana()
    {
        QFETCH(QString, motor);
        prueba::BaseDePrueba b(motor);
        REQUIERE_BASE(b);
        abre(b);
        if (QTest::currentTestFailed())
            return;
        ClsBaseDatos &s = ModGlobal::BaseDatos();
        const struct
        {
            const char *usuario, *ventana, *marca;
        } guardados[]
            = { { "ANA", "frmUno", "A" }, { "BETO", "frmUno", "B" }, { "ANA", "frmDos", "C" } };
        for (const auto &g : guardados) {
            ModGlobal::UsuarioSesion = QLatin1String(g.usuario);
            Ventana v(QLatin1String(g.ventana));
            v.Llena(QLatin1String(g.marca));
            ModGlobal::GrabaConfigFormulario(&v.f);
        }
        QCOMPARE(Contar(s,
                     "SELECT COUNT(*) AS N FROM TA_CONFIG_FORM WHERE NOMBRE = 'TxtInterno' "
                     "OR NOMBRE LIKE 'txtFechas%'"),
            0);
        for (const auto &g : guardados) {
            ModGlobal::UsuarioSesion = QString::fromLatin1(g.usuario).toLower();
            Ventana v(QLatin1String(g.ventana));
            // The whole window's values come in one statement.
            const quint64 antes = s.SentenciasEjecutadas();
            ModGlobal::CargaConfigFormulario(&v.f);
            QCOMPARE(s.SentenciasEjecutadas() - antes, quint64(1));
            QCOMPARE(v.Lee(), Esperado(QLatin1String(g.marca)));
        }
        ModGlobal::UsuarioSesion = QStringLiteral("CARLOS");
        {
            Ventana v("frmUno");
            ModGlobal::CargaConfigFormulario(&v.f);
            QCOMPARE(v.Lee(), kVacia);
            // A window stored as it opened: a grid without a column choice
            // leaves an empty text, not Null.
            ModGlobal::GrabaConfigFormulario(&v.f);
            QCOMPARE(Contar(s,
                         "SELECT COUNT(*) AS N FROM TA_CONFIG_FORM WHERE USUARIO = 'CARLOS' "
                         "AND PROPIEDAD = 'CamposSel' AND VALOR = ''"),
                1);
            v.Llena("todos");
            ModGlobal::GrabaConfigFormulario(&v.f, "@comun");
        }
        ModGlobal::UsuarioSesion = QStringLiteral("ANA");
        Ventana v("frmUno");
        ModGlobal::CargaConfigFormulario(&v.f, "@comun");
        QCOMPARE(v.Lee(), Esperado("todos"));
        QCOMPARE(Contar(s,
                     "SELECT COUNT(*) AS N FROM TA_CONFIG_FORM WHERE FORMULARIO = "
                     "'frmUno@comun' AND USUARIO = ''"),
            Contar(s,
                "SELECT COUNT(*) AS N FROM TA_CONFIG_FORM WHERE FORMULARIO = 'frmUno' "
                "AND USUARIO = 'ANA'"));
    }

    void fallaAMitad_data() { prueba::motores_data(); }
    // A store that cannot write one of its rows leaves the earlier layout whole.
    void fallaAMitad()
    {
        QFETCH(QString, motor);
        prueba::BaseDePrueba b(motor);
        REQUIERE_BASE(b);
        abre(b);
        if (QTest::currentTestFailed())
            return;
        ClsBaseDatos &s = ModGlobal::BaseDatos();
        ModGlobal::UsuarioSesion = QStringLiteral("ANA");
        {
            Ventana v("frmUno");
            v.Llena("A");
            ModGlobal::GrabaConfigFormulario(&v.f);
        }
        const int filas = Contar(s, "SELECT COUNT(*) AS N FROM TA_CONFIG_FORM");
        QVERIFY(filas > 10);
        // A second row with the same keys is refused by the database.
        QVERIFY(s.Ejecutar("CREATE UNIQUE INDEX UX_PRUEBA ON TA_CONFIG_FORM (FORMULARIO, "
                           "USUARIO, TIPOOBJETO, NOMBRE, PROPIEDAD, DATAFIELD)"));
        {
            Ventana v("frmUno", true);
            v.Llena("B");
            ModGlobal::GrabaConfigFormulario(&v.f);
        }
        QVERIFY(!s.EnTransaccion());
        QCOMPARE(Contar(s, "SELECT COUNT(*) AS N FROM TA_CONFIG_FORM"), filas);
        Ventana v("frmUno");
        ModGlobal::CargaConfigFormulario(&v.f);
        QCOMPARE(v.Lee(), Esperado("A"));
    }

    void ocupada_data() { prueba::motores_data(); }
    // A store while another workstation holds the database waits once (at
    // its transaction's start on the embedded database, at its first write
    // on a server), writes nothing after it and tells the user once the
    // transaction is closed; the layout stored before stays.
    void ocupada()
    {
        QFETCH(QString, motor);
        prueba::BaseDePrueba b(motor);
        REQUIERE_BASE(b);
        abre(b);
        if (QTest::currentTestFailed())
            return;
        ClsBaseDatos &s = ModGlobal::BaseDatos();
        ModGlobal::UsuarioSesion = QStringLiteral("ANA");
        Ventana v("frmUno");
        v.Llena("A");
        QVERIFY(ModGlobal::GrabaConfigFormulario(&v.f));
        auto otra = b.otraConexion();
        QVERIFY(otra && otra->Conectado());
        if (motor == QLatin1String("sqlite")) {
            QVERIFY(otra->IniciarTransaccionEscritura());
        } else {
            QVERIFY(otra->IniciarTransaccion());
            QVERIFY(otra->Ejecutar("LOCK TABLE TA_CONFIG_FORM IN EXCLUSIVE MODE"));
        }
        s.Conexion().setLockTimeout(1);
        prueba::AvisosGuionados avisos;
        bool cajaEnTransaccion = false;
        avisos.alMostrar = [&](const prueba::AvisosGuionados::Mostrado &) {
            cajaEnTransaccion = cajaEnTransaccion || s.EnTransaccion();
        };
        v.Llena("B");
        QStringList vistas;
        {
            prueba::FallaDeSentencia cuenta(QRegularExpression(), 0);
            QVERIFY(!ModGlobal::GrabaConfigFormulario(&v.f));
            vistas = cuenta.Fin().vistas;
        }
        otra->DeshacerTransaccion();
        for (const QString &t : vistas)
            QVERIFY2(!t.contains("INSERT INTO TA_CONFIG_FORM"), qPrintable(t));
        QCOMPARE(avisos.mostrados.size(), 1);
        const QString texto = avisos.mostrados.first().texto;
        QVERIFY2(texto.startsWith(QStringLiteral("No se pudo guardar la disposición de la ventana"))
                && texto.contains(QStringLiteral("ocupada por otro puesto")),
            qPrintable(texto));
        QVERIFY(!cajaEnTransaccion);
        QVERIFY(!s.EnTransaccion());
        Ventana w("frmUno");
        ModGlobal::CargaConfigFormulario(&w.f);
        QCOMPARE(w.Lee(), Esperado("A"));
    }

    void columnasSinLeer_data() { prueba::motores_data(); }
    // A list whose stored columns could not be read keeps its stored rows
    // through the window's stores, its own included, while the rest of the
    // window is stored; a later set-up that reads them lets them be stored.
    void columnasSinLeer()
    {
        QFETCH(QString, motor);
        prueba::BaseDePrueba b(motor);
        REQUIERE_BASE(b);
        abre(b);
        if (QTest::currentTestFailed())
            return;
        ClsBaseDatos &s = ModGlobal::BaseDatos();
        ModGlobal::UsuarioSesion = QStringLiteral("ANA");
        VentanaConLista v;
        QWidget &f = v.f;
        QLineEdit *caja = v.caja;
        QTreeWidget *lista = v.lista;
        const QList<ModGlobal::ColumnaLista> columnas { { "Uno", 1500 }, { "Dos", 600 } };
        ModGlobal::ConfiguraColumnas(&f, lista, columnas);
        lista->setColumnWidth(0, 120);
        QVERIFY(ModGlobal::GrabaConfigFormulario(&f));
        const char *ancho = "SELECT VALOR AS N FROM TA_CONFIG_FORM WHERE DATAFIELD = 'Uno' AND "
                            "PROPIEDAD = 'ColWidth'";
        QCOMPARE(Contar(s, ancho), 1800);
        {
            prueba::FallaDeSentencia falla(QRegularExpression("FROM TA_CONFIG_FORM"));
            ModGlobal::ConfiguraColumnas(&f, lista, columnas);
            QVERIFY(falla.Fin().fallo);
        }
        QCOMPARE(lista->columnWidth(0), 100);
        caja->setText("nueva");
        QVERIFY(ModGlobal::GrabaConfigFormulario(&f, QString(), "LvwLista"));
        QVERIFY(ModGlobal::GrabaConfigFormulario(&f));
        QCOMPARE(Contar(s, ancho), 1800);
        QCOMPARE(Contar(s, "SELECT COUNT(*) AS N FROM TA_CONFIG_FORM WHERE VALOR = 'nueva'"), 1);
        QCOMPARE(
            Contar(s, "SELECT COUNT(*) AS N FROM TA_CONFIG_FORM WHERE NOMBRE = 'LvwLista'"), 4);
        ModGlobal::ConfiguraColumnas(&f, lista, columnas);
        QCOMPARE(lista->columnWidth(0), 120);
        lista->setColumnWidth(0, 90);
        QVERIFY(ModGlobal::GrabaConfigFormulario(&f, QString(), "LvwLista"));
        QCOMPARE(Contar(s, ancho), 1350);
    }

    void columnas_data() { prueba::motores_data(); }
    // List layouts: widths and positions per column caption, a width wider
    // than a shown list held to a third of it, and a list's own store
    // leaving the rest of the window's rows alone.
    void columnas()
    {
        QFETCH(QString, motor);
        prueba::BaseDePrueba b(motor);
        REQUIERE_BASE(b);
        abre(b);
        if (QTest::currentTestFailed())
            return;
        ClsBaseDatos &s = ModGlobal::BaseDatos();
        ModGlobal::UsuarioSesion = QStringLiteral("ANA");
        VentanaConLista v;
        QWidget &f = v.f;
        QLineEdit *caja = v.caja;
        QTreeWidget *lista = v.lista;
        const QList<ModGlobal::ColumnaLista> columnas { { "Uno", 1500 }, { "Dos", 600 },
            { "Tres", 900 }, { "Cero", 0, false } };
        ModGlobal::ConfiguraColumnas(&f, lista, columnas);
        QCOMPARE(lista->columnWidth(0), 100);
        lista->setColumnWidth(0, 120);
        lista->setColumnWidth(1, 400);
        lista->header()->moveSection(2, 0);
        caja->setText("antes");
        ModGlobal::GrabaConfigFormulario(&f);
        caja->setText("despues");
        lista->setColumnWidth(2, 30);
        ModGlobal::GrabaConfigFormulario(&f, QString(), "lvwlista");
        QCOMPARE(Contar(s, "SELECT COUNT(*) AS N FROM TA_CONFIG_FORM WHERE VALOR = 'antes'"), 1);

        // Not laid out yet: the stored widths come back as they were.
        QVERIFY(!lista->isVisible());
        lista->resize(99, 50);
        const quint64 antes = s.SentenciasEjecutadas();
        ModGlobal::ConfiguraColumnas(&f, lista, columnas);
        QCOMPARE(s.SentenciasEjecutadas() - antes, quint64(1)); // one read per list
        QCOMPARE(lista->columnWidth(0), 120);
        QCOMPARE(lista->columnWidth(1), 400);
        QCOMPARE(lista->columnWidth(2), 30);
        QVERIFY(lista->header()->isSectionHidden(3));
        QCOMPARE(lista->header()->logicalIndex(0), 2);
        QCOMPARE(ModGlobal::ObtienePosicionColumna(&f, "LVWLISTA", "Tres", 9), 1);
        QCOMPARE(ModGlobal::ObtienePosicionColumna(&f, "LvwLista", "Otra", 9), 9);
        QCOMPARE(ModGlobal::ObtieneAnchoColumna(&f, "Ninguna", "Uno", 7), 7);

        // Shown 300 pixels (4500 twips) wide: 400 pixels is too wide.
        lista->setFixedWidth(300);
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        QCOMPARE(ModGlobal::ObtieneAnchoColumna(&f, "lvwlista", "Uno", 7), 1800);
        QCOMPARE(ModGlobal::ObtieneAnchoColumna(&f, "LvwLista", "Dos", 7), 1500);
        QCOMPARE(ModGlobal::ObtieneAnchoColumna(&f, "LvwLista", "Cuatro", 7), 7);
        QVERIFY(s.Ejecutar("UPDATE TA_CONFIG_FORM SET VALOR = '0' WHERE DATAFIELD = 'Uno' AND "
                           "PROPIEDAD = 'ColWidth'"));
        QCOMPARE(ModGlobal::ObtieneAnchoColumna(&f, "LvwLista", "Uno", 7), 0);
    }
};

QTEST_MAIN(tst_ConfigFormulario)
#include "tst_configformulario.moc"
