/*
 * Checks how a typed password is compared with the stored one, and how the window for changing
 * user refuses, cancels or accepts a login. The session's user, cash box and database are global
 * in ModGlobal, so init and cleanup reset the process around each test. A database test creates a
 * BaseDePrueba, starts a session on it, writes its users and only then opens the window, because
 * the list is filled when the window loads, through Cargar or on being shown. AvisosGuionados
 * collects the notices in mostrados, where the tests count and read them.
 */
#include "platform/core/ClsArchivoIni.h"
#include "platform/core/ClsUtilidades.h"
#include "platform/database/ClsBaseDatos.h"
#include "session/ModGlobal.h"
#include "shared/ClaveUsuario.h"
#include "shared/Frm_LoginV.h"
#include "shared/TraduccionesQt.h"
#include "support/AvisosGuionados.h"
#include "support/BaseDePrueba.h"
#include "support/ProcesoDePrueba.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QLabel>
#include <QtTest>

using tarvisol::db::ClsBaseDatos;
namespace claves = tarvisol::claves;

// The change of user and the users' passwords.
class tst_FrmLoginV : public QObject
{
    Q_OBJECT

private:
    // One directory serves the whole run and is removed with the test object.
    QTemporaryDir m_datos;

private slots:
    void initTestCase() { tarvisol::CargaTraduccionesQt(QCoreApplication::instance()); }
    void init() { prueba::ReiniciaProcesoEn(m_datos.path()); }
    void cleanup() { ModGlobal::ReiniciaProceso(); }

    void claves_data()
    {
        QTest::addColumn<QString>("guardada"); // "hash:x" a hash of x, "viejo:x" the old form
        QTest::addColumn<QString>("tecleada");
        QTest::addColumn<bool>("correcta");
        // The inner blank and the accented letter must both survive hashing.
        QTest::newRow("hash, igual") << "hash:Se cret\u00f1"
                                     << "Se cret\u00f1" << true;
        QTest::newRow("hash, otras mayusculas") << "hash:Secreto"
                                                << "secreto" << false;
        QTest::newRow("hash, blanco de mas") << "hash:Secreto"
                                             << "Secreto " << false;
        QTest::newRow("hash de vacia") << "hash:"
                                       << "" << true;
        QTest::newRow("viejo, igual") << "viejo:Secreto"
                                      << "Secreto" << true;
        QTest::newRow("viejo, otras mayusculas") << "viejo:Secreto"
                                                 << "SECRETO" << false;
        QTest::newRow("viejo vacio") << "viejo:"
                                     << "" << true;
        QTest::newRow("viejo vacio, algo tecleado") << "viejo:"
                                                    << "x" << false;
        // With neither prefix this text reaches ClaveCorrecta as it stands. It has the look of a
        // hash, and the answer must be a plain refusal.
        QTest::newRow("hash roto") << "pbkdf2-sha256$1000$AAAA$BBBB"
                                   << "x" << false;
    }
    // Passwords compare exactly, letter case and blanks included, in either
    // stored form; a hash carries its salt, so two hashes of one password differ.
    void claves()
    {
        QFETCH(QString, guardada);
        QFETCH(QString, tecleada);
        QFETCH(bool, correcta);
        // The prefix is cut off, 5 characters for "hash:" and 6 for "viejo:", and the rest is
        // turned into the stored form. Both forms are made at run time, since a salted hash could
        // not be written into the table as a fixed expected text.
        if (guardada.startsWith("hash:"))
            guardada = claves::HashClave(guardada.mid(5), 1000);
        else if (guardada.startsWith("viejo:"))
            guardada = tarvisol::ClsUtilidades::EncriptaTexto(guardada.mid(6));
        QCOMPARE(claves::ClaveCorrecta(tecleada, guardada), correcta);
        const QString otra = claves::HashClave(tecleada, 1000);
        QVERIFY(claves::EsHash(otra));
        QVERIFY(otra != claves::HashClave(tecleada, 1000));
        // The bound is on the stored form, which is longer than the password typed.
        QVERIFY(otra.size() <= 255);
    }

    // The shared helper supplies the "motor" column, so the test runs once for each engine it
    // lists.
    void cambioDeUsuario_data() { prueba::motores_data(); }
    // Only the users of this program are offered. A wrong password, or the
    // right one in other letters, is refused and changes nothing; "Cancelar"
    // changes nothing; the right one makes the user and the cash box the
    // session's and turns an old scrambled password into a hash.
    void cambioDeUsuario()
    {
        QFETCH(QString, motor);
        prueba::BaseDePrueba b(motor);
        REQUIERE_BASE(b);
        QVERIFY(prueba::IniciaSesion(b.parametroTexto()));
        ClsBaseDatos &s = ModGlobal::BaseDatos();
        const QString vieja = tarvisol::ClsUtilidades::EncriptaTexto("Secreto");
        // GRUPO is marked as a group and OTRO belongs to another SISTEMA, so the window should
        // offer just PEDRO and O'NEIL. PEDRO has the old scrambled form and O'NEIL a hash, which
        // lets both be tried. The doubled apostrophe is SQL quoting for a single one.
        QVERIFY(s.Ejecutar("INSERT INTO TA_USUARIOS (NOMBRE, SISTEMA, ESGRUPO, PASSWORD, IDCAJA) "
                           "VALUES ('PEDRO', 'RO286DA', 0, ?, '3'), "
                           "('GRUPO', 'RO286DA', 1, ?, '1'), ('OTRO', 'XX', 0, ?, '1'), "
                           "('O''NEIL', 'RO286DA', 0, ?, '12')",
            { vieja, vieja, vieja, claves::HashClave("clave", 1000) }));
        // Taken before the first try, to show later that refusals and "Cancelar" left the session
        // alone.
        const QString usuario = ModGlobal::UsuarioSesion;
        const QString caja = ModGlobal::Caja;
        // Reads the database again on each call, so a conversion made by the window is seen at
        // once.
        auto guardada = [&](const QString &nombre) {
            return s.BuscaValor("TA_USUARIOS", nombre, "PASSWORD", "NOMBRE");
        };
        prueba::AvisosGuionados avisos;

        // Tries a different password, other letter case and a leading blank against the scrambled
        // form, then other letter case against the hash.
        const struct
        {
            const char *nombre, *clave;
        } rechazos[] = { { "PEDRO", "otra" }, { "PEDRO", "secreto" }, { "PEDRO", " Secreto" },
            { "O'NEIL", "CLAVE" } };
        for (const auto &r : rechazos) {
            Frm_LoginV f;
            // On show, as the user meets it: Enter is one try, not two.
            f.show();
            QVERIFY(QTest::qWaitForWindowExposed(&f));
            auto *lista = f.findChild<QListWidget *>("LstUsuarios");
            QCOMPARE(lista->count(), 2);
            // value(0) gives null when the name is not listed, which would leave no current user
            // instead of reading past the end of the result.
            lista->setCurrentItem(
                lista->findItems(QLatin1String(r.nombre), Qt::MatchExactly).value(0));
            // Inside this loop caja is the password box and hides the session's cash box of the
            // same name.
            auto *caja = f.findChild<QLineEdit *>("txtContrasenia");
            caja->setText(QLatin1String(r.clave));
            // Emptied here so that the count of one below belongs to this window alone.
            avisos.mostrados.clear();
            // Enter in the list of users tries nothing.
            QTest::keyClick(lista, Qt::Key_Return);
            QVERIFY(avisos.mostrados.isEmpty());
            QVERIFY(f.isVisible());
            // Esc does not leave: only "Cancelar" does.
            QTest::keyClick(caja, Qt::Key_Escape);
            QVERIFY(f.isVisible());
            QTest::keyClick(caja, Qt::Key_Return);
            QVERIFY(!f.OK);
            // A second notice would mean that one Enter was handled twice, for example by the box
            // and again by a default button.
            QCOMPARE(avisos.mostrados.size(), 1);
            QCOMPARE(avisos.mostrados.first().texto, QStringLiteral("Clave Incorrecta"));
            QCOMPARE(avisos.mostrados.first().titulo, QStringLiteral("Atenci\u00f3n"));
            // The typed text does not stay in the box.
            QVERIFY(caja->text().isEmpty());
            // Emptying the box is not enough: undo must not bring the password back either.
            QVERIFY(!caja->isUndoAvailable());
        }
        QCOMPARE(ModGlobal::UsuarioSesion, usuario);
        QCOMPARE(ModGlobal::Caja, caja);
        // A refused try must not convert the stored password either; PEDRO still has the old form
        // after three of them.
        QCOMPARE(guardada("PEDRO"), vieja);

        {
            Frm_LoginV f;
            // Loads the users without showing the window, which is enough where no key or focus is
            // involved.
            f.Cargar();
            // A filled password box must make no difference once "Cancelar" is pressed.
            f.findChild<QLineEdit *>("txtContrasenia")->setText("Secreto");
            f.findChild<QPushButton *>("CmdCancelar")->click();
            QVERIFY(f.Cancelar);
            QVERIFY(!f.OK);
            QCOMPARE(ModGlobal::UsuarioSesion, usuario);
        }

        // The same login is done twice because the stored form changes in between: the first turn
        // meets the scrambled text, the second the hash that replaced it.
        for (int vez = 0; vez < 2; ++vez) {
            Frm_LoginV f;
            f.Cargar();
            auto *lista = f.findChild<QListWidget *>("LstUsuarios");
            lista->setCurrentItem(lista->findItems("PEDRO", Qt::MatchExactly).value(0));
            f.findChild<QLineEdit *>("txtContrasenia")->setText("Secreto");
            avisos.mostrados.clear();
            f.findChild<QPushButton *>("CmdAceptar")->click();
            QVERIFY(f.OK);
            QVERIFY(!f.Cancelar);
            QVERIFY(avisos.mostrados.isEmpty());
            QCOMPARE(f.Usuario, QStringLiteral("PEDRO"));
            QCOMPARE(ModGlobal::UsuarioSesion, QStringLiteral("PEDRO"));
            // The cash box is padded with blanks on the left to four characters: "3" becomes three
            // blanks and a 3.
            QCOMPARE(ModGlobal::Caja, QStringLiteral("   3"));
            // The first login left a hash; the second one is checked against it.
            QVERIFY(claves::EsHash(guardada("PEDRO")));
            QVERIFY(claves::ClaveCorrecta("Secreto", guardada("PEDRO")));
        }
        // GRUPO had the very same scrambled text as PEDRO, so this shows that the conversion
        // touched only the user who logged in.
        QCOMPARE(guardada("GRUPO"), vieja);

        // A name with an apostrophe is found as listed.
        Frm_LoginV f;
        f.Cargar();
        auto *lista = f.findChild<QListWidget *>("LstUsuarios");
        // In the window the name has a single apostrophe, so the lookup behind Aceptar has to cope
        // with one inside a value.
        lista->setCurrentItem(lista->findItems("O'NEIL", Qt::MatchExactly).value(0));
        f.findChild<QLineEdit *>("txtContrasenia")->setText("clave");
        f.Aceptar();
        QVERIFY(f.OK);
        // Two digits get two blanks, again four characters.
        QCOMPARE(ModGlobal::Caja, QStringLiteral("  12"));
    }

    void sinUsuarios_data() { prueba::motores_data(); }
    // With nobody to choose, accepting says so; without a password check any
    // text passes and nothing is converted.
    void sinUsuarios()
    {
        QFETCH(QString, motor);
        prueba::BaseDePrueba b(motor);
        REQUIERE_BASE(b);
        QVERIFY(prueba::IniciaSesion(b.parametroTexto()));
        ClsBaseDatos &s = ModGlobal::BaseDatos();
        // Removes whatever users the test database came with, so the list is really empty.
        QVERIFY(s.Ejecutar("DELETE FROM TA_USUARIOS"));
        prueba::AvisosGuionados avisos;
        {
            Frm_LoginV f;
            f.Cargar();
            f.Aceptar();
            QCOMPARE(avisos.mostrados.size(), 1);
            QCOMPARE(
                avisos.mostrados.first().texto, QStringLiteral("No ha seleccionado un Usuario"));
            // The title differs from the "Atención" of a wrong password, so the two notices can be
            // told apart.
            QCOMPARE(avisos.mostrados.first().titulo, QStringLiteral("Contrase\u00f1as"));
        }
        const QString vieja = tarvisol::ClsUtilidades::EncriptaTexto("Secreto");
        QVERIFY(s.Ejecutar("INSERT INTO TA_USUARIOS (NOMBRE, SISTEMA, ESGRUPO, PASSWORD, IDCAJA) "
                           "VALUES ('PEDRO', 'RO286DA', 0, ?, '3')",
            { vieja }));
        // The test selects no user itself. For the login to pass, the loaded window must already
        // have PEDRO, the only one, as its current user.
        Frm_LoginV f;
        f.NoPideContra = true;
        f.Cargar();
        // This is not PEDRO's password and would be refused if it were checked.
        f.findChild<QLineEdit *>("txtContrasenia")->setText("cualquiera");
        f.Aceptar();
        QVERIFY(f.OK);
        QCOMPARE(ModGlobal::UsuarioSesion, QStringLiteral("PEDRO"));
        // The text was not verified, so storing a hash of it would replace the real password with
        // whatever was typed.
        QCOMPARE(s.BuscaValor("TA_USUARIOS", "PEDRO", "PASSWORD", "NOMBRE"), vieja);
    }

    // What the user sees: the users and the password box, in Spanish.
    void captura()
    {
        // There is no data table here, so the engine is named directly and the test runs once.
        prueba::BaseDePrueba b(QStringLiteral("sqlite"));
        REQUIERE_BASE(b);
        QVERIFY(prueba::IniciaSesion(b.parametroTexto()));
        // PASSWORD and IDCAJA are left out because nobody logs in during this test.
        QVERIFY(ModGlobal::BaseDatos().Ejecutar(
            "INSERT INTO TA_USUARIOS (NOMBRE, SISTEMA, ESGRUPO) VALUES "
            "('ana', 'RO286DA', 0), ('carlos', 'RO286DA', 0), ('supervisor', 'RO286DA', 0)"));
        Frm_LoginV f;
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        f.findChild<QLineEdit *>("txtContrasenia")->setText("secreta");
        QVERIFY(QDir().mkpath(TARVISOL_CAPTURAS));
        QVERIFY(f.grab().save(QDir(TARVISOL_CAPTURAS).filePath("login.png")));
        QCOMPARE(f.findChild<QListWidget *>("LstUsuarios")->count(), 3);
        const QLabel *imagen = f.findChild<QLabel *>("ImgUsuarios");
        // The pointer is tested first, so a missing label fails the check instead of being
        // dereferenced. isVisible also needs the window itself to be on screen.
        QVERIFY(imagen && imagen->isVisible());
        QVERIFY(!imagen->pixmap().isNull());
        f.findChild<QPushButton *>("CmdCancelar")->click();
    }
};

QTEST_MAIN(tst_FrmLoginV)
#include "tst_frmloginv.moc"
