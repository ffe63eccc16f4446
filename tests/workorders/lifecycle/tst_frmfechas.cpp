/*
 * Drives the FrmFechas window through its own fields and buttons and checks what it hands back. A
 * test puts a date and a time in FhFecha and FhHora before showing the window, edits the two
 * fields, accepts or cancels, and then reads Aceptar and the same two members. Where a message
 * matters, an AvisosGuionados object collects the notices so the test can compare them. The
 * session user, the workstation's short date and the date picker live outside the window, so they
 * have to be set before the window uses them.
 */
#include "session/Ayudantes.h"
#include "session/ModGlobal.h"
#include "support/AvisosGuionados.h"
#include "support/FechaCortaDePrueba.h"
#include "workorders/lifecycle/EntradaCampos.h"
#include "workorders/lifecycle/FrmFechas.h"

#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QtTest>

using tarvisol::ciclo::FrmFechas;

// Every case builds its own window on the stack, so what could carry over between cases is the
// process state that init() and cleanup() deal with.
class TstFrmFechas : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs init() and cleanup() around each data row, not just once per test function.
    void init();
    void cleanup();

    // Qt Test calls a slot ending in _data first to fill the table, then runs the slot of the same
    // name once per row; the two names must stay in step.
    void aceptar_data();
    void aceptar();
    void leeEnLaFormaDelPuesto_data();
    void leeEnLaFormaDelPuesto();
    void horaVaciaTomaLaDelServidor();
    void cancelarNoCambiaNada_data();
    void cancelarNoCambiaNada();
    void teclasPorCampo();
    void selectorReemplazaLaFecha();
    void captura();

private:
    // Kept out of the private slots, because Qt Test takes those as tests and this one needs an
    // argument.
    void muestra(FrmFechas &v);
};

void TstFrmFechas::init()
{
    ModGlobal::ReiniciaProceso();
    // Set after the reset; aceptar() expects this name as the window's title.
    ModGlobal::UsuarioSesion = QStringLiteral("ana");
}

void TstFrmFechas::cleanup()
{
    // An empty function replaces the picker left by selectorReemplazaLaFecha(). That one captures
    // the test's locals by reference, so it must not stay installed once the test has returned,
    // which also happens early when a check fails.
    tarvisol::ciclo::InstalaSelectorFecha({});
}

void TstFrmFechas::muestra(FrmFechas &v)
{
    v.show();
    // Focus and key checks need an active window. A failed QVERIFY here returns from this helper,
    // not from the test that called it.
    QVERIFY(QTest::qWaitForWindowActive(&v));
}

// Accepting hands back the fields' texts; a text that is no date or time
// is refused with its message and the window stays open.
void TstFrmFechas::aceptar_data()
{
    QTest::addColumn<QString>("fecha");
    QTest::addColumn<QString>("hora");
    QTest::addColumn<bool>("conF2");
    QTest::addColumn<QString>("mensaje"); // "" accepted
    QTest::newRow("sin tocar nada") << "05/03/26"
                                    << "08:30" << false << "";
    // The accepted text must come back as typed: 05/03/2026 and 8:30 are not rewritten as 05/03/26
    // and 08:30, since aceptar() compares FhFecha and FhHora with the row's own strings.
    QTest::newRow("F2 desde un campo") << "05/03/2026"
                                       << "8:30" << true << "";
    QTest::newRow("día que no existe") << "31/02/26"
                                       << "08:30" << false << "La fecha ingresada no es válida.";
    QTest::newRow("fecha vacía") << ""
                                 << "08:30" << false << "La fecha ingresada no es válida.";
    QTest::newRow("hora que no existe") << "05/03/26"
                                        << "25:00" << true << "La hora ingresada no es válida.";
    // An hour with nothing after the colon counts as no time at all; it is not completed to 08:00.
    QTest::newRow("hora a medias") << "05/03/26"
                                   << "08:" << false << "La hora ingresada no es válida.";
}

void TstFrmFechas::aceptar()
{
    QFETCH(QString, fecha);
    QFETCH(QString, hora);
    QFETCH(bool, conF2);
    QFETCH(QString, mensaje);
    prueba::AvisosGuionados avisos;
    FrmFechas v;
    // These starting values differ from those in every row, so an accepted row shows that FhFecha
    // and FhHora changed, and a refused one shows that FhFecha did not.
    v.FhFecha = QStringLiteral("01/01/26");
    v.FhHora = QStringLiteral("10:00");
    muestra(v);
    QCOMPARE(v.windowTitle(), QStringLiteral("ana"));
    QCOMPARE(v.Txtfields(0)->text(), QStringLiteral("01/01/26"));
    QCOMPARE(v.Txtfields(1)->text(), QStringLiteral("10:00"));
    // setText sends no key events, so the row's text goes in whole, whatever the fields' key
    // filter would do with it.
    v.Txtfields(0)->setText(fecha);
    v.Txtfields(1)->setText(hora);
    if (conF2) {
        // F2 is sent to the time field rather than the window, so the shortcut has to work while a
        // field has the focus.
        v.Txtfields(1)->setFocus();
        QTest::keyClick(v.Txtfields(1), Qt::Key_F2);
    } else {
        QTest::mouseClick(v.findChild<QPushButton *>(QStringLiteral("CmdAceptar")), Qt::LeftButton);
    }
    if (mensaje.isEmpty()) {
        QVERIFY(avisos.mostrados.isEmpty());
        QVERIFY(v.Aceptar);
        QVERIFY(!v.isVisible());
        QCOMPARE(v.FhFecha, fecha);
        QCOMPARE(v.FhHora, hora);
    } else {
        QCOMPARE(avisos.mostrados.size(), 1);
        QCOMPARE(avisos.mostrados.first().texto, mensaje);
        QCOMPARE(avisos.mostrados.first().titulo, QStringLiteral("Aviso al Operador"));
        QVERIFY(!v.Aceptar);
        QVERIFY(v.isVisible());
        // A refused accept leaves the proposed date in place, even when the date typed was good
        // and the time was at fault.
        QCOMPARE(v.FhFecha, QStringLiteral("01/01/26"));
    }
}

void TstFrmFechas::leeEnLaFormaDelPuesto_data()
{
    QTest::addColumn<QString>("corta"); // the workstation's short date
    QTest::addColumn<QString>("fecha"); // typed
    QTest::addColumn<bool>("aceptada");
    // Month 3, day 21, year 31. Read day first, the same text would have month 21 and be refused.
    QTest::newRow("M/d/yy: mes primero, día 21") << "M/d/yy" << "3/21/31" << true;
    // In M/d/yy the first number is the month, and there is no month 15.
    QTest::newRow("M/d/yy: el día primero no es su forma") << "M/d/yy" << "15/03/2026" << false;
    // Year 30, month 12, day 21.
    QTest::newRow("yy/M/d: año primero, día 21") << "yy/M/d" << "30/12/21" << true;
}

// The date field is read in the workstation's short date, the form it
// shows the date in: a date typed in another order is refused, not stored
// with its day and month or year swapped.
void TstFrmFechas::leeEnLaFormaDelPuesto()
{
    QFETCH(QString, corta);
    QFETCH(QString, fecha);
    QFETCH(bool, aceptada);
    // Declared before the window, so the row's short date is in place when the window opens, and
    // destroyed after it.
    const prueba::FechaCortaDePrueba cortaDelCaso(corta);
    prueba::AvisosGuionados avisos;
    FrmFechas v;
    // A valid time, so that the date alone decides whether the window accepts.
    v.FhHora = QStringLiteral("10:00");
    muestra(v);
    v.Txtfields(0)->setText(fecha);
    QTest::mouseClick(v.findChild<QPushButton *>(QStringLiteral("CmdAceptar")), Qt::LeftButton);
    QCOMPARE(v.Aceptar, aceptada);
    QCOMPARE(avisos.mostrados.size(), aceptada ? 0 : 1);
    if (!aceptada)
        QCOMPARE(
            avisos.mostrados.first().texto, QStringLiteral("La fecha ingresada no es válida."));
}

// An empty time shows the server's time as soon as its field gets the
// focus, and that time goes back on accept.
void TstFrmFechas::horaVaciaTomaLaDelServidor()
{
    FrmFechas v;
    v.FhFecha = QStringLiteral("05/03/26");
    muestra(v);
    // Showing the window does not fill the time; that waits until the field is entered.
    QVERIFY(v.Txtfields(1)->text().isEmpty());
    v.Txtfields(0)->setFocus();
    // The server's clock is read before and after the Tab because the minute may turn in between:
    // with 08:59 before and 09:00 after, either text is right.
    const QString antes = ModGlobal::ObtieneFechaServidor().toString(QStringLiteral("HH:mm"));
    QTest::keyClick(v.Txtfields(0), Qt::Key_Tab);
    const QString despues = ModGlobal::ObtieneFechaServidor().toString(QStringLiteral("HH:mm"));
    QVERIFY(v.Txtfields(1)->hasFocus());
    QVERIFY(v.Txtfields(1)->text() == antes || v.Txtfields(1)->text() == despues);
    // The time it takes is not selected: the caret waits at its start.
    QCoreApplication::processEvents();
    QVERIFY(!v.Txtfields(1)->hasSelectedText());
    QCOMPARE(v.Txtfields(1)->cursorPosition(), 0);
    // The field entered shows the focus colour and leaves it on going.
    QCOMPARE(v.Txtfields(1)->palette().color(QPalette::Base), QColor(ModGlobal::ColorFondoCampo));
    const QString hora = v.Txtfields(1)->text();
    QTest::keyClick(v.Txtfields(1), Qt::Key_F2);
    QVERIFY(v.Aceptar);
    QCOMPARE(v.FhHora, hora);
}

void TstFrmFechas::cancelarNoCambiaNada_data()
{
    QTest::addColumn<bool>("conEsc");
    QTest::newRow("el botón") << false;
    QTest::newRow("Esc") << true;
}

void TstFrmFechas::cancelarNoCambiaNada()
{
    QFETCH(bool, conEsc);
    FrmFechas v;
    v.FhFecha = QStringLiteral("05/03/26");
    v.FhHora = QStringLiteral("08:30");
    muestra(v);
    // An edit that must be dropped: after cancelling, FhFecha still has to read 05/03/26, not
    // 06/03/26.
    v.Txtfields(0)->setText(QStringLiteral("06/03/26"));
    if (conEsc) {
        v.Txtfields(0)->setFocus();
        QTest::keyClick(v.Txtfields(0), Qt::Key_Escape);
    } else {
        QTest::mouseClick(
            v.findChild<QPushButton *>(QStringLiteral("CmdCancelar")), Qt::LeftButton);
    }
    QVERIFY(!v.isVisible());
    QVERIFY(!v.Aceptar);
    QCOMPARE(v.FhFecha, QStringLiteral("05/03/26"));
    QCOMPARE(v.FhHora, QStringLiteral("08:30"));
}

// The date takes digits and "/", the time digits and ":"; Enter moves on.
void TstFrmFechas::teclasPorCampo()
{
    FrmFechas v;
    // The time must not be empty here: an empty time field takes the server's time when Enter
    // moves the focus to it.
    v.FhFecha = QStringLiteral("x");
    v.FhHora = QStringLiteral("x");
    muestra(v);
    v.Txtfields(0)->clear();
    v.Txtfields(0)->setFocus();
    // The letters and the colon are dropped one by one as they are typed, which leaves 05/03/2026.
    QTest::keyClicks(v.Txtfields(0), QStringLiteral("0a5/0:3/2026xx"));
    QCOMPARE(v.Txtfields(0)->text(), QStringLiteral("05/03/2026"));
    QTest::keyClick(v.Txtfields(0), Qt::Key_Return);
    QVERIFY(v.Txtfields(1)->hasFocus());
    QCOMPARE(v.Txtfields(0)->palette().color(QPalette::Base), QColor(Qt::white));
    // Cleared while it already has the focus, so the server's time does not come in and the keys
    // start from an empty field.
    v.Txtfields(1)->clear();
    // Here the slash and the h are dropped, leaving 17:45.
    QTest::keyClicks(v.Txtfields(1), QStringLiteral("1/7:4h5"));
    QCOMPARE(v.Txtfields(1)->text(), QStringLiteral("17:45"));
}

// The picker opens on the date the field holds, proposed or typed, and
// replaces the whole date, also with nothing; the day chosen is shown in
// the field's form, the workstation's short date with the four-digit year.
void TstFrmFechas::selectorReemplazaLaFecha()
{
    const prueba::FechaCortaDePrueba corta(QStringLiteral("M/d/yy"));
    // The picker's answer is day first whatever the short date is: 20/04/2026 has to appear as
    // 4/20/2026 under M/d/yy.
    QString respuesta = QStringLiteral("20/04/2026");
    QString inicial;
    // Both locals are captured by reference: inicial records what the window passes in, and
    // changing respuesta later changes the answer to the next click.
    tarvisol::ciclo::InstalaSelectorFecha([&](const QString &texto) {
        inicial = texto;
        return respuesta;
    });
    FrmFechas v;
    v.FhFecha = QStringLiteral("3/5/2026");
    muestra(v);
    auto *boton = v.findChild<QToolButton *>(QStringLiteral("ImgConsulta"));
    QCOMPARE(boton->toolTip(), QStringLiteral("Consultar Fecha"));
    QTest::mouseClick(boton, Qt::LeftButton);
    QCOMPARE(inicial, QStringLiteral("3/5/2026"));
    QCOMPARE(v.Txtfields(0)->text(), QStringLiteral("4/20/2026"));
    v.Txtfields(0)->clear();
    QTest::keyClicks(v.Txtfields(0), QStringLiteral("7/9/2026"));
    // The 9th of July again, now day first. The field must still read 7/9/2026; a swapped day and
    // month would give 9/7/2026.
    respuesta = QStringLiteral("09/07/2026");
    QTest::mouseClick(boton, Qt::LeftButton);
    QCOMPARE(inicial, QStringLiteral("7/9/2026"));
    QCOMPARE(v.Txtfields(0)->text(), QStringLiteral("7/9/2026"));
    respuesta.clear();
    QTest::mouseClick(boton, Qt::LeftButton);
    QCOMPARE(v.Txtfields(0)->text(), QString());
}

void TstFrmFechas::captura()
{
    FrmFechas v;
    v.FhFecha = QStringLiteral("05/03/26");
    v.FhHora = QStringLiteral("08:30");
    muestra(v);
    const QString dir = QStringLiteral(TARVISOL_CAPTURAS);
    // mkpath also succeeds when the directory is already there, so repeated runs pass.
    QVERIFY(QDir().mkpath(dir));
    QVERIFY(v.grab().save(dir + QStringLiteral("/FrmFechas.png")));
}

// Supplies main(). The .moc include after it is needed because the Q_OBJECT class is declared in a
// .cpp.
QTEST_MAIN(TstFrmFechas)
#include "tst_frmfechas.moc"
