// The shared dialogs' statements, each failed in turn (as the engine fails
// them): the change of user and a customer's alert. The failure is told
// (a box or the error log), never passed off as something else, and what
// is stored afterwards is what the answer given allows.

#include "platform/database/ClsBaseDatos.h"
#include "platform/widgets/Avisos.h"
#include "session/ModGlobal.h"
#include "shared/ClaveUsuario.h"
#include "shared/Frm_LoginV.h"
#include "shared/Tooltip.h"
#include "support/BaseDePrueba.h"
#include "support/LogDePrueba.h"
#include "support/ProcesoDePrueba.h"
#include "support/RecorridoDeFallas.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QtTest>

using tarvisol::db::ClaseDeFalla;
using tarvisol::db::ClsBaseDatos;

namespace {

void FilasMotorYClase(const QList<std::pair<const char *, ClaseDeFalla>> &clases)
{
    QTest::addColumn<QString>("motor");
    QTest::addColumn<int>("clase");
    for (const QString &m : prueba::motores())
        for (const auto &[nombre, clase] : clases)
            QTest::addRow("%s, %s", qPrintable(m), nombre) << m << int(clase);
}

const std::pair<const char *, ClaseDeFalla> SinTabla { "sin tabla", ClaseDeFalla::SinTabla };
const std::pair<const char *, ClaseDeFalla> Perdida { "conexión perdida",
    ClaseDeFalla::ConexionPerdida };

} // namespace

class TstFallasCompartidos : public QObject
{
    Q_OBJECT

private slots:
    void init() { prueba::ReiniciaProcesoEn(m_datos.path()); }
    void cleanup() { ModGlobal::ReiniciaProceso(); }

    void cambioDeUsuario_data() { FilasMotorYClase({ SinTabla, Perdida }); }
    void cambioDeUsuario();
    void alertaDeCuenta_data() { FilasMotorYClase({ SinTabla }); }
    void alertaDeCuenta();

private:
    QTemporaryDir m_datos;
};

// Another user chosen in the login window, with his password. A failure
// that keeps the change from being made is told as what it is: not as a
// wrong password, nor as no user chosen.
void TstFallasCompartidos::cambioDeUsuario()
{
    QFETCH(QString, motor);
    QFETCH(int, clase);
    prueba::LogDePrueba log;
    prueba::BaseDePrueba b(motor);
    REQUIERE_BASE(b);
    QVERIFY(prueba::IniciaSesion(b.parametroTexto()));
    ClsBaseDatos &s = ModGlobal::BaseDatos();
    QVERIFY(s.Ejecutar("INSERT INTO TA_USUARIOS (NOMBRE, SISTEMA, ESGRUPO, PASSWORD, IDCAJA) "
                       "VALUES ('ANA', 'RO286DA', 0, ?, '2'), ('USR2', 'RO286DA', 0, ?, '3')",
        { tarvisol::claves::HashClave("otra", 1000), tarvisol::claves::HashClave("Clave2", 1000) }));
    const QString usuario = ModGlobal::UsuarioSesion;
    const QString caja = ModGlobal::Caja;

    auto otra = b.otraConexion();
    QVERIFY(otra && otra->Conectado());
    prueba::RecorridoDeFallas r(s, *otra);
    r.nombre = QString::fromLatin1(QTest::currentTestFunction()) + QStringLiteral(", ")
        + QString::fromLatin1(QTest::currentDataTag());
    r.clase = ClaseDeFalla(clase);
    // The window's own statements; the failed tries its runs leave on the
    // server are put back before each run, outside the walk.
    r.patron = QRegularExpression(
        QStringLiteral("\\bTA_USUARIOS\\b|tarvisol_(reto|entrega|juzga)_clave"),
        QRegularExpression::CaseInsensitiveOption);
    // A challenge given counts as a failed try until the password is
    // proved, on purpose: a try cut short after it stays counted.
    r.ignoraTabla(QStringLiteral("tarvisol_fallos_clave"));
    QStringList engaños;
    r.responde = [&](const QString &texto, int) {
        if (texto == QLatin1String("Clave Incorrecta")
            || texto == QLatin1String("No ha seleccionado un Usuario"))
            engaños << texto;
        return int(tarvisol::vb::vbOK);
    };
    const QStringList defectos = r.Recorre([&] {
        if (motor == QLatin1String("postgresql"))
            otra->Ejecutar("DELETE FROM tarvisol_fallos_clave");
        ModGlobal::UsuarioSesion = usuario;
        ModGlobal::Caja = caja;
        Frm_LoginV f;
        f.show();
        auto *lista = f.findChild<QListWidget *>("LstUsuarios");
        // A list that could not be read offers nobody to choose: the user
        // leaves.
        if (QListWidgetItem *usr2 = lista->findItems("USR2", Qt::MatchExactly).value(0)) {
            lista->setCurrentItem(usr2);
            f.findChild<QLineEdit *>("txtContrasenia")->setText("Clave2");
            f.findChild<QPushButton *>("CmdAceptar")->click();
        }
        if (f.isVisible())
            f.findChild<QPushButton *>("CmdCancelar")->click();
    });
    QVERIFY2(r.Sentencias() > 0, "el flujo no envió sentencias");
    for (const QString &d : defectos)
        qWarning().noquote() << d;
    QVERIFY2(defectos.isEmpty(), qPrintable(defectos.join(QLatin1Char('\n'))));
    QVERIFY2(engaños.isEmpty(),
        qPrintable(QStringLiteral("una falla dicha como: ") + engaños.join(QStringLiteral(", "))));
}

// A customer's active alert, shown as his account is validated.
void TstFallasCompartidos::alertaDeCuenta()
{
    QFETCH(QString, motor);
    QFETCH(int, clase);
    prueba::LogDePrueba log;
    prueba::BaseDePrueba b(motor);
    REQUIERE_BASE(b);
    QVERIFY(prueba::IniciaSesion(b.parametroTexto()));
    ClsBaseDatos &s = ModGlobal::BaseDatos();
    if (!s.ExisteTabla("MV_ALERTA"))
        QVERIFY(s.Ejecutar(s.AdaptarDDL("CREATE TABLE MV_ALERTA (ID {ID}, CUENTA {TEXTO(15)}, "
                                        "ACTIVO {BIT} DEFAULT 1, Mensaje {MEMO})")));
    QVERIFY(s.Ejecutar("INSERT INTO MV_ALERTA (CUENTA, ACTIVO, MENSAJE) "
                       "VALUES ('C1', 1, 'Saldo vencido')"));
    auto otra = b.otraConexion();
    QVERIFY(otra && otra->Conectado());
    prueba::RecorridoDeFallas r(s, *otra);
    r.nombre = QString::fromLatin1(QTest::currentTestFunction()) + QStringLiteral(", ")
        + QString::fromLatin1(QTest::currentDataTag());
    r.clase = ClaseDeFalla(clase);
    const QStringList defectos = r.Recorre([&] {
        delete Tooltip::VentanaTip();
        Tooltip::MuestraAlertaCuenta(QStringLiteral("C1"));
    });
    delete Tooltip::VentanaTip();
    QVERIFY2(r.Sentencias() > 0, "el flujo no envió sentencias");
    for (const QString &d : defectos)
        qWarning().noquote() << d;
    QVERIFY2(defectos.isEmpty(), qPrintable(defectos.join(QLatin1Char('\n'))));
}

QTEST_MAIN(TstFallasCompartidos)
#include "tst_fallascompartidos.moc"
