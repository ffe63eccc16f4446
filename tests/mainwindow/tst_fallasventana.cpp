// The main window's load and close, and the change of user, with each of
// their statements failed in turn: the failure is told (a box or the error
// log), and what is stored afterwards is what the answer given allows.
// Only the window's own statements are walked (its status bar, settings,
// user, technicians, stored layouts and dock side): the lists, the calendar,
// the day agenda and the task editor it loads are walked with their tabs.

#include "mainwindow/comandos/AcopleGuardado.h"
#include "mainwindow/frmMain.h"
#include "platform/core/ClsUtilidades.h"
#include "platform/database/ClsBaseDatos.h"
#include "session/Configuracion.h"
#include "session/ModGlobal.h"
#include "support/BaseDePrueba.h"
#include "support/LogDePrueba.h"
#include "support/PartesDePrueba.h"
#include "support/ProcesoDePrueba.h"
#include "support/RecorridoDeFallas.h"
#include "support/VentanaModal.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTreeWidget>
#include <QtTest>

using tarvisol::db::ClaseDeFalla;
using tarvisol::db::ClsBaseDatos;

namespace {

QString Entrada(const QString &nombre, const QString &codigo)
{
    return nombre + QString(50, QLatin1Char(' ')) + codigo;
}

// The statements of the window's own load and close. The layout's store
// sends one insert per control, each failing the one way its delete does
// (the store's transaction undone, the log told): the delete and the
// commit stand for them.
const QRegularExpression PatronVentana(
    QStringLiteral("^(?!\\s*INSERT INTO TA_CONFIG_FORM\\b)(?:\\s*(BEGIN|COMMIT)"
                   "|.*\\b(TA_CONFIG_FORM|V_TA_CAJAS|TA_USUARIOS|V_TA_TECNICOS|MV_EJERCICIOS"
                   "|ta_configuracion|MV_AGENDA)\\b)"),
    QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);

int otraConexionCuenta(prueba::BaseDePrueba &b, const char *sql)
{
    auto otra = b.otraConexion();
    return otra ? int(otra->AbrirRecordset(QLatin1String(sql)).Valor(0).toLongLong()) : -1;
}

} // namespace

class TstFallasVentana : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void init() { prueba::ReiniciaProcesoVentanaSinIni(m_datos.path()); }
    void cleanup() { ModGlobal::ReiniciaProceso(); }

    // One function per engine and kind of failure, so that each runs as a
    // share of its own.
    void sinTablaSQLite() { cargaYCierre(QStringLiteral("sqlite"), ClaseDeFalla::SinTabla); }
    void sinTablaPostgreSQL()
    {
        cargaYCierre(QStringLiteral("postgresql"), ClaseDeFalla::SinTabla);
    }
    void perdidaSQLite()
    {
        cargaYCierre(QStringLiteral("sqlite"), ClaseDeFalla::ConexionPerdida);
    }
    void perdidaPostgreSQL()
    {
        cargaYCierre(QStringLiteral("postgresql"), ClaseDeFalla::ConexionPerdida);
    }
    void ladoDelPanel_data();
    void ladoDelPanel();

private:
    // The session on `b` with the masters the window reads: technicians
    // (the user's own among them), the user's row, a cash box, settings the
    // user keeps and a layout stored by an earlier close.
    bool preparaBase(prueba::BaseDePrueba &b);
    void cargaYCierre(const QString &motor, ClaseDeFalla clase);
    QTemporaryDir m_datos;
};

bool TstFallasVentana::preparaBase(prueba::BaseDePrueba &b)
{
    if (!prueba::IniciaSesion(b.parametroTexto()))
        return false;
    ClsBaseDatos &s = ModGlobal::BaseDatos();
    const QString usuario = ModGlobal::UsuarioSesion;
    const bool ok = prueba::CreaTecnicosYCajas(s)
        && s.Ejecutar("INSERT INTO V_TA_TECNICOS (IDTECNICO, NOMBRE, USUARIOASOCIADO, "
                      "OCULTARCLIENTE) VALUES ('   1', 'ANA', NULL, 0), ('  12', 'BETO', ?, 1)",
            { usuario })
        && s.Ejecutar("INSERT INTO TA_USUARIOS (NOMBRE, SISTEMA, MUESTRAIMPORTEOT) "
                      "VALUES (?, 'RO286DA', 1)",
            { usuario })
        && s.Ejecutar("INSERT INTO V_TA_CAJAS (IDCAJAS, DESCRIPCION) VALUES ('   1', 'CAJA 1')");
    ModGlobal::GrabaDfg("HorarioAtencionDesde", "8:00");
    ModGlobal::GrabaDfg("HorarioAtencionHasta", "20:00");
    ModGlobal::GrabaDfg("Alias_Matricula", "Patente");
    // What the user keeps: a typed task range (no period), a theme.
    ModGlobal::GrabaDfg("FILTROFECHA_" + usuario, "01/02/2026@28/02/2026");
    ModGlobal::GrabaDfg("THEMEMENU_AGENDA_" + usuario, "2003");
    ModGlobal::ArchivoIni().GrabaValor(QLatin1String(ModGlobal::ArchivoIniPrograma),
        ModGlobal::ClaveMaquina, Entrada("BETO", "  12"), "True");
    return ok;
}

// The window opens, the user leaves a mark and a range, and it closes:
// what the close stores is the layout the user left, or nothing of it.
void TstFallasVentana::cargaYCierre(const QString &motor, ClaseDeFalla clase)
{
    prueba::LogDePrueba log;
    prueba::BaseDePrueba b(motor);
    REQUIERE_BASE(b);
    QVERIFY(preparaBase(b));
    {
        // A layout stored by an earlier close, for the load to restore: an
        // option and list widths other than the defaults, which a close
        // after a failed read would store over them.
        frmMain w;
        w.show();
        QVERIFY(w.Cargado());
        w.findChild<QCheckBox *>("ChkMostrar")->setChecked(true);
        for (const char *lista : { "LvwDiario", "lvwDB" }) {
            auto *l = w.findChild<QTreeWidget *>(lista);
            QVERIFY(l);
            l->setColumnWidth(1, l->columnWidth(1) == 151 ? 152 : 151);
        }
        w.close();
    }
    // Stored values the walk must leave as they are: widths other than the
    // defaults, the range, the theme.
    QVERIFY(otraConexionCuenta(b,
                "SELECT COUNT(*) FROM TA_CONFIG_FORM WHERE PROPIEDAD = 'ColWidth' AND "
                "VALOR IN ('2265', '2280')")
        >= 2);

    auto otra = b.otraConexion();
    QVERIFY(otra && otra->Conectado());
    prueba::RecorridoDeFallas r(ModGlobal::BaseDatos(), *otra);
    r.nombre = QString::fromLatin1(QTest::currentTestFunction());
    r.clase = clase;
    r.patron = PatronVentana;
    r.ignoraTabla(QStringLiteral("AUX_ERR"));
    const QStringList defectos = r.Recorre([&] {
        frmMain w;
        w.show();
        w.Cargado();
        w.findChild<QLineEdit *>("TxtFields_0")->setText("250");
        w.close();
    });
    QVERIFY2(r.Sentencias() > 0, "el flujo no envió sentencias");
    for (const QString &d : defectos)
        qWarning().noquote() << d;
    QVERIFY2(defectos.isEmpty(), qPrintable(defectos.join(QLatin1Char('\n'))));
}

void TstFallasVentana::ladoDelPanel_data()
{
    QTest::addColumn<QString>("motor");
    QTest::addColumn<int>("clase");
    for (const QString &m : prueba::motores())
        for (const auto &[nombre, clase] :
            { std::pair { "sin tabla", ClaseDeFalla::SinTabla },
                std::pair { "conexión perdida", ClaseDeFalla::ConexionPerdida } })
            QTest::addRow("%s, %s", qPrintable(m), nombre) << m << int(clase);
}

// The task panel docked on another side: the stored side is read, and
// replaced by the new one, or kept as it was.
void TstFallasVentana::ladoDelPanel()
{
    QFETCH(QString, motor);
    QFETCH(int, clase);
    prueba::LogDePrueba log;
    prueba::BaseDePrueba b(motor);
    REQUIERE_BASE(b);
    QVERIFY(prueba::IniciaSesion(b.parametroTexto()));
    ClsBaseDatos &s = ModGlobal::BaseDatos();
    {
        tarvisol::mainwindow::AcopleGuardado antes(s);
        QVERIFY(antes.Graba(QStringLiteral("Abajo")));
    }
    auto otra = b.otraConexion();
    QVERIFY(otra && otra->Conectado());
    prueba::RecorridoDeFallas r(s, *otra);
    r.nombre = QString::fromLatin1(QTest::currentTestFunction()) + QStringLiteral(", ")
        + QString::fromLatin1(QTest::currentDataTag());
    r.clase = ClaseDeFalla(clase);
    r.unaOperacion = true;
    const QStringList defectos = r.Recorre([&] {
        tarvisol::mainwindow::AcopleGuardado acople(s);
        acople.Graba(QStringLiteral("Izquierda"));
    });
    QVERIFY2(r.Sentencias() > 0, "el flujo no envió sentencias");
    for (const QString &d : defectos)
        qWarning().noquote() << d;
    QVERIFY2(defectos.isEmpty(), qPrintable(defectos.join(QLatin1Char('\n'))));
}

TARVISOL_QTEST_MAIN_EN_PARTES(TstFallasVentana)
#include "tst_fallasventana.moc"
