/*
 * Checks which keys confirm a field and what the keystroke filter leaves of a typed character. The
 * filter changes its int argument in place, so a row passes when that variable ends as the
 * expected code, with 0 for a cancelled key.
 */
#include "platform/widgets/ClsConsultas.h"

#include <QIntValidator>
#include <QLineEdit>
#include <QtTest>

using namespace tarvisol;

class tst_NavegaCampos : public QObject
{
    Q_OBJECT

private slots:
    void confirma();
    void filtra_data();
    void filtra();
};

void tst_NavegaCampos::confirma()
{
    QVERIFY(ClsNavegaCampos::TeclaConfirma(Qt::Key_Return));
    QVERIFY(ClsNavegaCampos::TeclaConfirma(Qt::Key_Enter));
    QVERIFY(!ClsNavegaCampos::TeclaConfirma(Qt::Key_Tab));
}

void tst_NavegaCampos::filtra_data()
{
    QTest::addColumn<bool>("numerico"); // the field takes whole numbers up to 999
    QTest::addColumn<QString>("texto");
    QTest::addColumn<int>("caracter");
    QTest::addColumn<int>("queda");
    // The casts matter: a value streamed into a row must have the type its column was declared
    // with.
    QTest::newRow("letra en un campo libre") << false << "ab" << int('c') << int('c');
    QTest::newRow("retroceso") << true << "12" << 8 << 8;
    QTest::newRow("Enter se cancela") << false << "ab" << 13 << 0;
    QTest::newRow("Escape se cancela") << false << "ab" << 27 << 0;
    QTest::newRow("dígito en un campo numérico") << true << "12" << int('3') << int('3');
    QTest::newRow("letra en un campo numérico") << true << "12" << int('x') << 0;
    // 999 followed by 9 would read 9999, over the limit, while 12 followed by 3 gives 123 and
    // stays.
    QTest::newRow("pasado el máximo") << true << "999" << int('9') << 0;
}

// The keystroke filter cancels control characters (backspace aside) and
// what the field's validator refuses.
void tst_NavegaCampos::filtra()
{
    QFETCH(bool, numerico);
    QFETCH(QString, texto);
    QFETCH(int, caracter);
    QFETCH(int, queda);
    QLineEdit campo;
    QIntValidator validador(0, 999);
    // Without a validator only the control character rule can cancel.
    if (numerico)
        campo.setValidator(&validador);
    campo.setText(texto);
    ClsNavegaCampos::FiltraTecla(campo, caracter);
    QCOMPARE(caracter, queda);
}

QTEST_MAIN(tst_NavegaCampos)
#include "tst_navegacampos.moc"
