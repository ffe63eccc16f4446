/*
 * Runs the real FrmOTOrigen window through Qt Test on the database engines that prueba supplies.
 * Each test opens a BaseDePrueba, seeds it through Siembra, shows the window, sends it keys or
 * clicks, and then checks the fields, the Aceptar flag, the notices caught by AvisosGuionados and
 * the stored schedule rows. The session in ModGlobal and the installed lookup window belong to the
 * process, so init and cleanup reset them between rows.
 */
#include "FixtureCiclo.h"

#include "platform/database/ClsBaseDatos.h"
#include "platform/widgets/CatalogoConsultas.h"
#include "platform/widgets/ClsConsultas.h"
#include "session/ModGlobal.h"
#include "session/SesionGlobal.h"
#include "shared/ConsultaLike.h"
#include "support/AvisosGuionados.h"
#include "workorders/lifecycle/FrmOTOrigen.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

using tarvisol::ciclo::FrmOTOrigen;
using tarvisol::db::ClsBaseDatos;

namespace {

// Accounts C0001 and C0002; orders of C0001: 25 (schedule row that is a
// repetition of 30), 27 (no schedule), 28 (already an origin); 26 of C0002.
bool Siembra(ClsBaseDatos &s)
{
    if (!s.Ejecutar(QStringLiteral("INSERT INTO MA_CUENTAS (Codigo, Descripcion) VALUES "
                                   "('C0001', 'Cliente Uno'), ('C0002', 'Cliente Dos')")))
        return false;
    // Order numbers have 13 characters: branch (4), number (8) and letter (1), so 000100000025A is
    // 0001, 00000025 and A. aceptar() splits them the same way.
    const struct
    {
        const char *numero;
        const char *cuenta;
    } ordenes[] = { { "000100000025A", "C0001" }, { "000100000026A", "C0002" },
        { "000100000027A", "C0001" }, { "000100000028A", "C0001" } };
    for (const auto &o : ordenes) {
        prueba::Orden orden;
        orden.numero = QLatin1String(o.numero);
        orden.cuenta = QLatin1String(o.cuenta);
        if (!prueba::CreaOrden(s, orden))
            return false;
    }
    // 27 gets no row on purpose, which gives the "sin cronograma" case. 26 does get one, so its
    // refusal under C0001 can only come from the account. 30 exists only as the origin named by
    // 25.
    return s.Ejecutar(QStringLiteral("INSERT INTO V_MV_CRONOGRAMA (IdComprobante, "
                                     "IdComprobanteOrigen, Principal, Total_Repeticiones) VALUES "
                                     "('000100000025A', '000100000030A', 0, 2), "
                                     "('000100000026A', NULL, 0, 0), "
                                     "('000100000028A', NULL, 1, 0)"));
}

// Reads the flag from the table, not from the window, so the tests see what was really stored.
qlonglong Principal(ClsBaseDatos &s, const QString &numero)
{
    return prueba::LeeEntero(s,
        QStringLiteral("SELECT Principal FROM V_MV_CRONOGRAMA WHERE "
                       "IdComprobante = ?"),
        { numero });
}

} // namespace

class TstFrmOTOrigen : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void aceptar_data();
    void aceptar();
    void camposSeValidanAlSalir_data() { prueba::motores_data(); }
    void camposSeValidanAlSalir();
    void consultas_data() { prueba::motores_data(); }
    void consultas();
    void captura_data() { prueba::motores_data(); }
    void captura();

private:
    void muestra(FrmOTOrigen &v);
    // Lives as long as the test object, so consultas() writes its catalogue to the same path on
    // each engine.
    QTemporaryDir m_dir;
};

void TstFrmOTOrigen::init()
{
    ModGlobal::ReiniciaProceso();
}

void TstFrmOTOrigen::cleanup()
{
    // The function that consultas() installs would otherwise stay in place for later tests. Qt
    // Test runs cleanup even when a QVERIFY has ended the test early.
    tarvisol::mainwindow::InstalaVentanaConsulta({});
    ModGlobal::ReiniciaProceso();
}

void TstFrmOTOrigen::muestra(FrmOTOrigen &v)
{
    // hasFocus() is true only in the active window, so the focus checks need this wait.
    v.show();
    QVERIFY(QTest::qWaitForWindowActive(&v));
}

// Accepting checks the order, its account and its schedule row, and makes
// that row the principal; a refusal or a failed update keeps the window open
// and not accepted.
void TstFrmOTOrigen::aceptar_data()
{
    QTest::addColumn<QString>("motor");
    QTest::addColumn<QString>("cuenta");
    QTest::addColumn<QString>("numero");
    QTest::addColumn<bool>("fallaLaBase");
    // Matched with contains(), so a database error that wraps the injected text still counts.
    QTest::addColumn<QString>("mensaje"); // "" accepted
    for (const QString &m : prueba::Motores()) {
        // Returns a pointer because newRow gives a reference to a QTestData, which cannot be
        // copied, and a plain auto return would try to. The engine name in front keeps the row
        // names distinct across engines.
        auto fila = [&](const char *nombre) {
            return &QTest::newRow(qPrintable(m + QLatin1Char(' ') + QLatin1String(nombre)));
        };
        *fila("repetición de otro cronograma") << m << "C0001"
                                               << "000100000025A" << false << "";
        *fila("letra en minúscula") << m << " c0001 "
                                    << "000100000025a" << false << "";
        *fila("ya es origen") << m << "C0001"
                              << "000100000028A" << false << "";
        *fila("otra cuenta") << m << "C0001"
                             << "000100000026A" << false
                             << "LA CUENTA NO CORRESPONDE AL COMPROBANTE INFORMADO!";
        *fila("inexistente") << m << "C0001"
                             << "000100000099A" << false
                             << "EL COMPROBANTE INFORMADO ES INEXISTENTE!";
        *fila("sin cronograma") << m << "C0001"
                                << "000100000027A" << false
                                << "EL COMPROBANTE INFORMADO NO TIENE CRONOGRAMA";
        *fila("la base rechaza el cambio") << m << "C0001"
                                           << "000100000025A" << true << "falla inyectada";
    }
}

void TstFrmOTOrigen::aceptar()
{
    QFETCH(QString, motor);
    QFETCH(QString, cuenta);
    QFETCH(QString, numero);
    QFETCH(bool, fallaLaBase);
    QFETCH(QString, mensaje);
    prueba::BaseDePrueba b(motor);
    REQUIERE_SESION_GLOBAL(b);
    ClsBaseDatos &s = ModGlobal::BaseDatos();
    QVERIFY(Siembra(s));
    // Makes the update itself fail while the order, account and schedule checks still pass, so
    // this row reaches the last step of accepting.
    if (fallaLaBase) {
        if (s.motor() == tarvisol::db::Motor::SQLite) {
            QVERIFY(prueba::EjecutaCrudo(s,
                QStringLiteral("CREATE TRIGGER falla_crono BEFORE UPDATE ON V_MV_CRONOGRAMA "
                               "BEGIN SELECT RAISE(ABORT, 'falla inyectada'); END")));
        } else {
            // PostgreSQL triggers call a function, so it has to exist before the trigger does. The
            // doubled quotes are there because the body is itself a quoted string.
            QVERIFY(prueba::EjecutaCrudo(s,
                QStringLiteral(
                    "CREATE FUNCTION falla_crono() RETURNS trigger AS "
                    "'BEGIN RAISE EXCEPTION ''falla inyectada''; END' LANGUAGE plpgsql")));
            QVERIFY(prueba::EjecutaCrudo(s,
                QStringLiteral("CREATE TRIGGER falla_crono BEFORE UPDATE ON V_MV_CRONOGRAMA "
                               "FOR EACH ROW EXECUTE FUNCTION falla_crono()")));
        }
    }
    // Declared before the window, so it is destroyed after it.
    prueba::AvisosGuionados avisos;
    FrmOTOrigen v;
    v.txtFields(3)->setText(cuenta);
    // For 000100000025A this gives 0001, 00000025 and A.
    v.txtFields(0)->setText(numero.left(4));
    v.txtFields(1)->setText(numero.mid(4, 8));
    v.txtFields(2)->setText(numero.right(1));
    muestra(v);
    QTest::mouseClick(v.findChild<QPushButton *>(QStringLiteral("cmdAceptar")), Qt::LeftButton);
    if (mensaje.isEmpty()) {
        QVERIFY(avisos.mostrados.isEmpty());
        QVERIFY(v.Aceptar);
        QVERIFY(!v.isVisible());
        // In the lower-case row the query looks for 000100000025a while the table holds
        // 000100000025A, so the two must match there too.
        QCOMPARE(Principal(s, numero), 1);
        // The row keeps its own origin.
        if (numero == QLatin1String("000100000025A")) {
            QCOMPARE(s.BuscaValor(QStringLiteral("V_MV_CRONOGRAMA"), numero,
                         QStringLiteral("IdComprobanteOrigen"), QStringLiteral("IdComprobante")),
                QStringLiteral("000100000030A"));
        }
    } else {
        QCOMPARE(avisos.mostrados.size(), 1);
        QVERIFY2(avisos.mostrados.first().texto.contains(mensaje),
            qPrintable(avisos.mostrados.first().texto));
        // The title is fixed only for the window's own refusals; a database failure may carry
        // another.
        if (!fallaLaBase)
            QCOMPARE(avisos.mostrados.first().titulo, QStringLiteral("ATENCION"));
        QVERIFY(!v.Aceptar);
        QVERIFY(v.isVisible());
        // Looks at 25 whatever number was entered: it starts at 0, so a refusal must not have
        // touched it and a failed update must have left nothing behind.
        QCOMPARE(Principal(s, QStringLiteral("000100000025A")), 0);
    }
}

// Ending a field with Enter: branch and number padded with zeros, the
// letter as typed, the account required and known (its name shown).
void TstFrmOTOrigen::camposSeValidanAlSalir()
{
    QFETCH(QString, motor);
    prueba::BaseDePrueba b(motor);
    REQUIERE_SESION_GLOBAL(b);
    QVERIFY(Siembra(ModGlobal::BaseDatos()));
    prueba::AvisosGuionados avisos;
    FrmOTOrigen v;
    muestra(v);
    QCOMPARE(v.lbldesc()->text(), QString());

    QLineEdit *cuenta = v.txtFields(3);
    cuenta->setFocus();
    QTest::keyClick(cuenta, Qt::Key_Return);
    QCOMPARE(avisos.mostrados.size(), 1);
    QCOMPARE(
        avisos.mostrados.last().texto, QStringLiteral("Codigo de CUENTA: Se requiere un valor"));
    QCOMPARE(avisos.mostrados.last().titulo, QStringLiteral("Aviso al Operador"));
    QVERIFY(cuenta->hasFocus());
    // The refused empty value kept the focus here, so the typing goes into an empty field.
    QTest::keyClicks(cuenta, QStringLiteral("C0009"));
    QTest::keyClick(cuenta, Qt::Key_Return);
    QCOMPARE(avisos.mostrados.last().texto, QStringLiteral("Codigo de CUENTA Inexistente!!1"));
    QVERIFY(cuenta->hasFocus());
    // Replaces the rejected C0009, where more typing could have been added to it.
    cuenta->setText(QStringLiteral("C0001"));
    QTest::keyClick(cuenta, Qt::Key_Return);
    QCOMPARE(v.lbldesc()->text(), QStringLiteral("Cliente Uno"));
    QVERIFY(v.txtFields(0)->hasFocus());
    QCOMPARE(cuenta->palette().color(QPalette::Base), QColor(Qt::white));

    QTest::keyClicks(v.txtFields(0), QStringLiteral("1"));
    QTest::keyClick(v.txtFields(0), Qt::Key_Return);
    QTest::keyClicks(v.txtFields(1), QStringLiteral("25"));
    // The keypad's Enter ends a field as well.
    QTest::keyClick(v.txtFields(1), Qt::Key_Enter, Qt::KeypadModifier);
    QVERIFY(v.txtFields(2)->hasFocus());
    // Only the first character stays, and it keeps its case: "ab" becomes "a".
    QTest::keyClicks(v.txtFields(2), QStringLiteral("ab"));
    QTest::keyClick(v.txtFields(2), Qt::Key_Return);
    QCOMPARE(v.txtFields(0)->text(), QStringLiteral("0001"));
    QCOMPARE(v.txtFields(1)->text(), QStringLiteral("00000025"));
    QCOMPARE(v.txtFields(2)->text(), QStringLiteral("a"));
    // The two are the empty account and C0009; the valid account and the padded fields raise none.
    QCOMPARE(avisos.mostrados.size(), 2);

    // F2 accepts like the button. The fields now make 000100000025a, and the row stored with a
    // capital A becomes the principal.
    QTest::keyClick(v.txtFields(2), Qt::Key_F2);
    QVERIFY(v.Aceptar);
    QCOMPARE(Principal(ModGlobal::BaseDatos(), QStringLiteral("000100000025A")), 1);
}

// Esc (and F5) look up the field last entered: the account's scheduled
// orders fill branch, number and letter; the customers fill the account and
// move on. Esc never closes the window.
void TstFrmOTOrigen::consultas()
{
    QFETCH(QString, motor);
    prueba::BaseDePrueba b(motor);
    REQUIERE_SESION_GLOBAL(b);
    ClsBaseDatos &s = ModGlobal::BaseDatos();
    QVERIFY(Siembra(s));
    const QString catalogo = m_dir.filePath(QStringLiteral("consultas.jxw"));
    // The catalogue is written first, then the lookups are pointed at it.
    ModGlobal::GeneraCatalogoConsultas(catalogo);
    ModGlobal::Consultas().ArchivoConsultas = catalogo;
    // Answers in place of the lookup window. The spaces around the code check that the field
    // receives it trimmed.
    tarvisol::mainwindow::InstalaVentanaConsulta(
        [](const tarvisol::mainwindow::ConsultaLike &, QString &valor, QString &) {
            valor = QStringLiteral(" C0001 ");
            return tarvisol::mainwindow::FinConsulta::Elegido;
        });

    prueba::AvisosGuionados avisos;
    FrmOTOrigen v;
    QStringList elegidas;
    QString respuesta = QStringLiteral("000100000028A");
    // Takes the place of the order picker but runs the window's own SQL on the seeded data, so the
    // list can be checked. respuesta is captured by reference, so changing it later changes the
    // next answer.
    v.ConsultaComprobantes = [&](const QString &sql, const QVariantList &valores) {
        // The account travels bound; the lookup lists its scheduled orders.
        const tarvisol::db::Recordset rs = s.AbrirRecordset(sql, valores);
        // Walks a copy, because rs is const and MoveNext moves the cursor.
        for (tarvisol::db::Recordset r = rs; !r.Eof(); r.MoveNext())
            elegidas << r.Texto(QStringLiteral("IDCOMPROBANTE"));
        return respuesta;
    };
    muestra(v);
    QLineEdit *cuenta = v.txtFields(3);
    cuenta->setFocus();
    // A partial name, not a code: Esc must look it up and replace it whole, without the
    // "Inexistente" notice that Enter would give.
    QTest::keyClicks(cuenta, QStringLiteral("Uno"));
    QTest::keyClick(cuenta, Qt::Key_Escape);
    QCOMPARE(cuenta->text(), QStringLiteral("C0001"));
    QCOMPARE(v.lbldesc()->text(), QStringLiteral("Cliente Uno"));
    QVERIFY(v.txtFields(0)->hasFocus());
    QVERIFY(v.isVisible());

    QTest::keyClick(v.txtFields(0), Qt::Key_Escape);
    // Of the orders of C0001, 27 has no schedule row and 25 is a repetition with Principal 0, so
    // only 28 is listed. Checked before the second lookup, which adds to the same list.
    QCOMPARE(elegidas, QStringList { QStringLiteral("000100000028A") });
    QCOMPARE(v.txtFields(0)->text(), QStringLiteral("0001"));
    QCOMPARE(v.txtFields(1)->text(), QStringLiteral("00000028"));
    QCOMPARE(v.txtFields(2)->text(), QStringLiteral("A"));
    // Nothing chosen empties the three.
    respuesta.clear();
    QTest::keyClick(v.txtFields(0), Qt::Key_F5);
    // The joined text is empty only if all three fields are.
    QCOMPARE(v.txtFields(0)->text() + v.txtFields(1)->text() + v.txtFields(2)->text(), QString());
    QVERIFY(v.isVisible());
    QVERIFY(avisos.mostrados.isEmpty());
}

void TstFrmOTOrigen::captura()
{
    QFETCH(QString, motor);
    // Leaves before opening a database, so one engine writes the picture.
    if (motor != QLatin1String("sqlite"))
        QSKIP("una captura basta");
    prueba::BaseDePrueba b(motor);
    REQUIERE_SESION_GLOBAL(b);
    QVERIFY(Siembra(ModGlobal::BaseDatos()));
    FrmOTOrigen v;
    v.txtFields(3)->setText(QStringLiteral("C0001"));
    // The name is set by hand, so the picture does not depend on the account being validated.
    v.lbldesc()->setText(QStringLiteral("Cliente Uno"));
    v.txtFields(0)->setText(QStringLiteral("0001"));
    v.txtFields(1)->setText(QStringLiteral("00000025"));
    v.txtFields(2)->setText(QStringLiteral("A"));
    muestra(v);
    const QString dir = QStringLiteral(TARVISOL_CAPTURAS);
    // mkpath also succeeds when the directory already exists, so repeated runs work.
    QVERIFY(QDir().mkpath(dir));
    QVERIFY(v.grab().save(dir + QStringLiteral("/FrmOTOrigen.png")));
}

// The Q_OBJECT class is defined in this .cpp, so its moc output has to be included here, after the
// class.
QTEST_MAIN(TstFrmOTOrigen)
#include "tst_frmotorigen.moc"
