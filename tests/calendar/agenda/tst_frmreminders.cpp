#include "calendar/agenda/ComandosCalendario.h"
#include "calendar/agenda/EditorEvento.h"
#include "calendar/agenda/frmReminders.h"
#include "platform/calendar/CalendarControl.h"
#include "platform/calendar/CalendarReminders.h"
#include "platform/calendar/ProveedorFalso.h"
#include "session/FormatoRegional.h"
#include "support/AvisosGuionados.h"
#include "support/FechasDePrueba.h"
#include "support/IdiomaDePrueba.h"
#include "support/ProcesoDePrueba.h"
#include "support/SimbolosDePrueba.h"
#include "support/TecleoDePrueba.h"

#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QtTest>

using namespace tarvisol::agenda;
using namespace tarvisol::calendar;

namespace {

using prueba::dt;

CalendarEvent evento(const QString &subject, const QDateTime &start, int minutosAntes)
{
    CalendarEvent e;
    e.Subject = subject;
    e.StartDateTime = start;
    e.EndDateTime = start.addSecs(1800);
    e.IsReminder = true;
    e.ReminderMinutesBeforeStart = minutosAntes;
    return e;
}

template <typename T> T *control(const QWidget *w, const char *nombre)
{
    T *c = w->findChild<T *>(QLatin1String(nombre));
    Q_ASSERT(c);
    return c;
}
#define CTRL(w, tipo, nombre) control<tipo>(w, #nombre)

QStringList filas(const frmReminders &w)
{
    QStringList r;
    QTreeWidget *lista = CTRL(&w, QTreeWidget, ctrlReminders);
    for (int i = 0; i < lista->topLevelItemCount(); ++i)
        r << lista->topLevelItem(i)->text(0) + QLatin1Char('|') + lista->topLevelItem(i)->text(1);
    return r;
}

// A calendar at 10:00 of 16 December 2026 with its reminders on, and the
// window fed by the control's notifications.
struct Escena
{
    QWidget duenio;
    prueba::ProveedorFalso proveedor;
    CalendarControl *control = nullptr;
    QPointer<frmReminders> ventana;
    QList<CalendarEvent> abiertos;

    Escena()
    {
        control = new CalendarControl(&duenio);
        control->SetToday(dt("2026-12-16 10:00"));
        control->SetDataProvider(&proveedor);
    }
    void abre()
    {
        control->EnableReminders(true);
        ventana = new frmReminders(control, &duenio);
        ventana->AbrirEvento = [this](const CalendarEvent &e, QWidget *) { abiertos << e; };
        QObject::connect(
            control, &CalendarControl::RemindersNotify, ventana.data(), &frmReminders::OnReminders);
        ventana->OnReminders(RemindersFire, nullptr);
    }
};

} // namespace

class TstFrmReminders : public QObject
{
    Q_OBJECT

private slots:
    void filasConElTiempoQueFalta();
    void posponerSugerido_data();
    void posponerSugerido();
    void sinSeleccion();
    void posponerYDescartar();
    void posponerConEnter();
    void posponerTecleado_data();
    void posponerTecleado();
    void abrirCita();
    void esperaAlDialogoModal();
    void menuSinRecordatorios();
    void captura();
};

// Each row gives the subject and the time to the start (the largest unit,
// rounded) or since it, with " overdue"; the caption counts the rows.
void TstFrmReminders::filasConElTiempoQueFalta()
{
    Escena e;
    const QDateTime ahora = dt("2026-12-16 10:00");
    e.proveedor.agrega(evento(QStringLiteral("noventa"), ahora.addSecs(90 * 60), 120));
    e.proveedor.agrega(evento(QStringLiteral("treinta"), ahora.addSecs(30 * 60), 60));
    e.proveedor.agrega(evento(QStringLiteral("treinta y uno"), ahora.addSecs(31 * 60), 60));
    e.proveedor.agrega(evento(QStringLiteral("empezada"), ahora.addSecs(-3 * 60), 15));
    e.proveedor.agrega(evento(QStringLiteral("ahora"), ahora, 0));
    e.abre();
    QStringList r = filas(*e.ventana);
    r.sort();
    QCOMPARE(r,
        (QStringList { "ahora|0 minute overdue", "empezada|3 minutes overdue", "noventa|2 hours",
            "treinta y uno|1 hour", "treinta|30 minutes" }));
    QCOMPARE(e.ventana->windowTitle(), QStringLiteral("5 Recuerde s"));
    QCOMPARE(CTRL(e.ventana.data(), QTreeWidget, ctrlReminders)->columnCount(), 2);
}

// The snooze box offers the reminder's own lead time, exactly, and at least
// five minutes.
// The start reads in the general date form of the workstation: its short
// date and, unless it is midnight, its time as the event editor writes it.
void TstFrmReminders::posponerSugerido_data()
{
    QTest::addColumn<int>("antes");
    QTest::addColumn<QString>("sugerido");
    QTest::addColumn<QString>("inicio");
    QTest::addColumn<QString>("fechaCorta");
    QTest::addColumn<QString>("formatoHora");
    QTest::addColumn<QString>("etiqueta");
    const QString comienzo = QStringLiteral("2026-12-16 10:02");
    const QString dia = QStringLiteral("dd/MM/yyyy");
    const QString hora = QStringLiteral("HH:mm:ss");
    const QString mostrado = QStringLiteral("Start time:  16/12/2026 10:02:00");
    QTest::newRow("15") << 15 << "15 minutes" << comienzo << dia << hora << mostrado;
    QTest::newRow("4") << 4 << "5 minutes" << comienzo << dia << hora << mostrado;
    QTest::newRow("120") << 120 << "2 hours" << comienzo << dia << hora << mostrado;
    QTest::newRow("90") << 90 << "90 minutes" << comienzo << dia << hora << mostrado;
    QTest::newRow("1440") << 1440 << "1 day" << comienzo << dia << hora << mostrado;
    QTest::newRow("1440, start at midnight")
        << 1440 << "1 day" << QStringLiteral("2026-12-17 00:00") << dia << hora
        << QStringLiteral("Start time:  17/12/2026");
    QTest::newRow("15, short date d/M/yy") << 15 << "15 minutes" << comienzo << "d/M/yy" << hora
                                           << QStringLiteral("Start time:  16/12/26 10:02:00");
    QTest::newRow("15, dotted date and time")
        << 15 << "15 minutes" << comienzo << "dd.MM.yyyy"
        << "HH.mm.ss" << QStringLiteral("Start time:  16.12.2026 10.02.00");
    QTest::newRow("15, month first, 12 hours")
        << 15 << "15 minutes" << comienzo << "M/d/yyyy" << "h:mm:ss AP"
        << QStringLiteral("Start time:  12/16/2026 10:02:00 AM");
}

void TstFrmReminders::posponerSugerido()
{
    QFETCH(int, antes);
    QFETCH(QString, sugerido);
    QFETCH(QString, inicio);
    QFETCH(QString, fechaCorta);
    QFETCH(QString, formatoHora);
    QFETCH(QString, etiqueta);
    const prueba::IdiomaDePrueba escritorio(QLocale::c());
    ModGlobal::Regional().FechaCorta = fechaCorta;
    ModGlobal::Regional().FormatoHora = formatoHora;
    Escena e;
    e.proveedor.agrega(evento(QStringLiteral("visita"), dt(qPrintable(inicio)), antes));
    e.abre();
    const QString mostrado = CTRL(e.ventana.data(), QLabel, txtDescription2)->text();
    QCOMPARE(e.ventana->windowTitle(), QStringLiteral("1 Recuerde "));
    QCOMPARE(CTRL(e.ventana.data(), QLabel, txtDescription1)->text(), QStringLiteral("visita"));
    QCOMPARE(mostrado, etiqueta);
    // The time reads as the event editor's start time box shows it.
    const QTime comienza = dt(qPrintable(inicio)).time();
    if (comienza != QTime(0, 0))
        QVERIFY(mostrado.endsWith(QLatin1Char(' ') + TextoHora(comienza)));
    QCOMPARE(CTRL(e.ventana.data(), QComboBox, cmbSnooze)->currentText(), sugerido);
    // The list of snooze times leaves the short ones out.
    QCOMPARE(
        CTRL(e.ventana.data(), QComboBox, cmbSnooze)->itemText(0), QStringLiteral("5 minutos"));
    QCOMPARE(CTRL(e.ventana.data(), QComboBox, cmbSnooze)->count(), 15);
}

// With rows and none selected the window says so and every button waits.
void TstFrmReminders::sinSeleccion()
{
    Escena e;
    e.proveedor.agrega(evento(QStringLiteral("a"), dt("2026-12-16 10:02"), 15));
    e.proveedor.agrega(evento(QStringLiteral("b"), dt("2026-12-16 10:03"), 15));
    e.abre();
    CTRL(e.ventana.data(), QTreeWidget, ctrlReminders)->clearSelection();
    QCOMPARE(CTRL(e.ventana.data(), QLabel, txtDescription2)->text(),
        QStringLiteral("0 recordatorios se seleccionados"));
    QVERIFY(CTRL(e.ventana.data(), QLabel, txtDescription1)->text().isEmpty());
    for (QWidget *w :
        std::initializer_list<QWidget *> { CTRL(e.ventana.data(), QPushButton, btnDismiss),
            CTRL(e.ventana.data(), QPushButton, btnDismissAll),
            CTRL(e.ventana.data(), QPushButton, btnOpenItem),
            CTRL(e.ventana.data(), QPushButton, btnSnooze),
            CTRL(e.ventana.data(), QComboBox, cmbSnooze) })
        QVERIFY(!w->isEnabled());
    QTest::mouseClick(
        CTRL(e.ventana.data(), QPushButton, btnDismiss), Qt::LeftButton); // disabled: nothing
    QCOMPARE(e.control->Reminders()->Count(), 2);
}

// Snoozing by "2 Semanas" postpones 20160 minutes; dismissing the last row
// makes the window go once the control says the list is empty.
void TstFrmReminders::posponerYDescartar()
{
    Escena e;
    e.proveedor.agrega(evento(QStringLiteral("a"), dt("2026-12-16 10:02"), 15));
    e.proveedor.agrega(evento(QStringLiteral("b"), dt("2026-12-16 10:03"), 15));
    e.abre();
    e.ventana->show();
    CTRL(e.ventana.data(), QComboBox, cmbSnooze)->setEditText(QStringLiteral("2 Semanas"));
    QTest::mouseClick(CTRL(e.ventana.data(), QPushButton, btnSnooze), Qt::LeftButton);
    QCOMPARE(filas(*e.ventana), QStringList { "b|3 minutes" });
    e.control->SetToday(dt("2026-12-30 10:00"));
    e.control->Reminders()->Check();
    QCOMPARE(e.control->Reminders()->Count(), 2); // "a" again, two weeks later
    e.control->SetToday(dt("2026-12-16 10:01"));
    e.control->Reminders()->DismissAll();
    QVERIFY(e.ventana->Descargado());
    QVERIFY(!e.ventana->isVisible());
    QTRY_VERIFY(!e.ventana);
}

// A time typed in the snooze box and Enter postpone by that time (the
// default button); the typed text does not join the list of times.
void TstFrmReminders::posponerConEnter()
{
    Escena e;
    e.proveedor.agrega(evento(QStringLiteral("a"), dt("2026-12-16 10:02"), 15));
    e.proveedor.agrega(evento(QStringLiteral("b"), dt("2026-12-16 10:03"), 15));
    e.abre();
    e.ventana->show();
    QVERIFY(QTest::qWaitForWindowExposed(e.ventana.data()));
    QComboBox *pospone = CTRL(e.ventana.data(), QComboBox, cmbSnooze);
    pospone->setFocus();
    pospone->lineEdit()->selectAll();
    QTest::keyClicks(pospone->lineEdit(), QStringLiteral("20 minutos"));
    QTest::keyClick(pospone->lineEdit(), Qt::Key_Return);
    QCOMPARE(filas(*e.ventana), QStringList { "b|3 minutes" });
    QCOMPARE(pospone->count(), 15);
    QCOMPARE(pospone->findText(QStringLiteral("20 minutos")), -1);
}

void TstFrmReminders::posponerTecleado_data()
{
    QTest::addColumn<QString>("decimal"); // the workstation's decimal symbol
    QTest::addColumn<int>("forma"); // prueba::Tecleo: typed key by key or pasted
    QTest::addColumn<QString>("texto");
    QTest::addColumn<int>("minutos"); // 0: refused
    QTest::addColumn<QString>("mensaje");
    const QString invalido = QStringLiteral("El tiempo para posponer no es válido: %1.");
    const QString poco
        = QStringLiteral("El tiempo para posponer debe ser de un minuto o más, no «%1».");
    const QString unidad = QStringLiteral(
        "«%1» no es un tiempo: después del número va minutos, horas, días o semanas");
    for (const prueba::Tecleo forma : { prueba::Tecleo::Teclas, prueba::Tecleo::Pegado }) {
        for (const char *d : { ",", "." }) {
            const auto fila = [d, forma](const char *nombre) -> QTestData & {
                return QTest::addRow("%s, decimal «%s», %s", nombre, d, prueba::NombreTecleo(forma))
                    << QString::fromLatin1(d) << int(forma);
            };
            fila("hora y media con coma") << "1,5 h" << 90 << "";
            fila("medio día de la lista") << "0.5 Dia" << 720 << "";
            // The list's "10 minutos" begins with it: a typed 1 stays 1.
            fila("un minuto") << "1" << 1 << "";
            fila("dos, no dos horas") << "2" << 2 << "";
            fila("sin número") << "abc" << 0 << invalido.arg("«abc» no es un tiempo");
            fila("horas y minutos") << "2:30" << 0 << invalido.arg("«2:30» no es un tiempo");
            fila("fracción de minuto")
                << "1,5 minutos" << 0
                << invalido.arg("«1,5 minutos» no es un número entero de minutos");
            fila("negativo") << "-5 h" << 0 << poco.arg("-5 h");
            fila("cero") << "0 minutos" << 0 << poco.arg("0 minutos");
            // Neither a minute nor five: the text goes on past its unit.
            fila("exponente") << "1e5" << 0 << invalido.arg(unidad.arg("1e5"));
            fila("unidad desconocida") << "5 xyz" << 0 << invalido.arg(unidad.arg("5 xyz"));
        }
        // A point before three digits groups thousands on a workstation of
        // decimal comma: the text could be a thousand minutes as well as one.
        QTest::addRow("1.000 minutos, decimal «,», %s", prueba::NombreTecleo(forma))
            << "," << int(forma) << "1.000 minutos" << 0 << invalido.arg("«1.000» no es un número");
        QTest::addRow("1.000 minutos, decimal «.», %s", prueba::NombreTecleo(forma))
            << "." << int(forma) << "1.000 minutos" << 1 << "";
    }
}

// "Posponer" with a time typed: the reminder comes back that many minutes
// later; a text that is no time, or no time ahead, is told, the window
// stays open with the caret in the box and the reminder is not postponed.
void TstFrmReminders::posponerTecleado()
{
    QFETCH(QString, decimal);
    QFETCH(int, forma);
    QFETCH(QString, texto);
    QFETCH(int, minutos);
    QFETCH(QString, mensaje);
    prueba::SimbolosDePrueba simbolos(decimal);
    prueba::AvisosGuionados avisos;
    Escena e;
    e.proveedor.agrega(evento(QStringLiteral("a"), dt("2026-12-16 10:02"), 15));
    e.proveedor.agrega(evento(QStringLiteral("b"), dt("2026-12-16 10:03"), 15));
    e.abre();
    e.ventana->show();
    e.ventana->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(e.ventana.data()));
    QComboBox *pospone = CTRL(e.ventana.data(), QComboBox, cmbSnooze);
    prueba::Escribe(pospone, texto, prueba::Tecleo(forma));
    QCOMPARE(pospone->currentText(), texto);
    QTest::mouseClick(CTRL(e.ventana.data(), QPushButton, btnSnooze), Qt::LeftButton);
    if (!mensaje.isEmpty()) {
        QCOMPARE(avisos.mostrados.size(), 1);
        QCOMPARE(avisos.mostrados.first().texto, mensaje);
        QVERIFY(e.ventana->isVisible());
        QCOMPARE(e.control->Reminders()->Count(), 2);
        QCOMPARE(filas(*e.ventana), (QStringList { "a|2 minutes", "b|3 minutes" }));
        QVERIFY(pospone->lineEdit()->hasFocus());
        QCOMPARE(pospone->currentText(), texto);
        return;
    }
    QVERIFY(avisos.mostrados.isEmpty());
    QCOMPARE(filas(*e.ventana), QStringList { "b|3 minutes" });
    // Back on the minute the time typed ends, not before.
    e.control->SetToday(dt("2026-12-16 10:00").addSecs(qint64(minutos - 1) * 60));
    e.control->Reminders()->Check();
    QCOMPARE(e.control->Reminders()->Count(), 1);
    e.control->SetToday(dt("2026-12-16 10:00").addSecs(qint64(minutos) * 60));
    e.control->Reminders()->Check();
    QCOMPARE(e.control->Reminders()->Count(), 2);
}

// "Abrir Cita" opens the selected reminder's event as the reminder holds it.
void TstFrmReminders::abrirCita()
{
    Escena e;
    e.proveedor.agrega(evento(QStringLiteral("a"), dt("2026-12-16 10:02"), 15));
    e.abre();
    QTest::mouseClick(CTRL(e.ventana.data(), QPushButton, btnOpenItem), Qt::LeftButton);
    QCOMPARE(e.abiertos.size(), 1);
    QCOMPARE(e.abiertos.first().Subject, QStringLiteral("a"));
}

// Reminders falling due while a modal dialog is open wait for it: the window
// shows at the first tick of the timer after the dialog closed.
void TstFrmReminders::esperaAlDialogoModal()
{
    Escena e;
    ComandosCalendario comandos(&e.duenio, e.control, nullptr, {});
    e.duenio.show();
    e.control->EnableReminders(true);
    e.proveedor.agrega(evento(QStringLiteral("a"), dt("2026-12-16 10:02"), 15));
    QDialog modal(&e.duenio);
    bool visibleConModal = true;
    bool esperando = false;
    QTimer::singleShot(0, &modal, [&] {
        e.control->Reminders()->Check(); // falls due now
        visibleConModal = comandos.Recordatorios() && comandos.Recordatorios()->isVisible();
        esperando = comandos.timerRMDForm()->isActive();
        QTimer::singleShot(50, &modal, &QDialog::accept);
    });
    modal.exec();
    QVERIFY(!visibleConModal);
    QVERIFY(esperando);
    QTRY_VERIFY_WITH_TIMEOUT(
        comandos.Recordatorios() && comandos.Recordatorios()->isVisible(), 2500);
    QVERIFY(!comandos.timerRMDForm()->isActive());
    QCOMPARE(comandos.Recordatorios()->windowTitle(), QStringLiteral("1 Recuerde "));
}

// The menu item with nothing pending shows the window as designed, empty.
void TstFrmReminders::menuSinRecordatorios()
{
    Escena e;
    ComandosCalendario comandos(&e.duenio, e.control, nullptr, {});
    e.duenio.show();
    e.control->EnableReminders(true);
    comandos.mnuCalendar_Click();
    QVERIFY(comandos.Item(QStringLiteral("mnuReminders"))->isEnabled());
    comandos.Item(QStringLiteral("mnuReminders"))->trigger();
    frmReminders *w = comandos.Recordatorios();
    QVERIFY(w);
    QVERIFY(w->isVisible());
    QCOMPARE(w->windowTitle(), QStringLiteral("Recordatorio"));
    QCOMPARE(CTRL(w, QLabel, txtDescription1)->text(), QStringLiteral(".."));
    QCOMPARE(CTRL(w, QLabel, txtDescription2)->text(), QStringLiteral(".."));
    QCOMPARE(CTRL(w, QTreeWidget, ctrlReminders)->topLevelItemCount(), 0);
    QVERIFY(CTRL(w, QPushButton, btnSnooze)->isEnabled());
}

// What the user sees, kept for looking at.
void TstFrmReminders::captura()
{
    QTemporaryDir datos;
    prueba::ReiniciaProcesoVentana(datos.path()); // the program's regional formats
    Escena e;
    e.proveedor.agrega(evento(
        QStringLiteral("Visita a Gómez e Hijos (revisar caldera)"), dt("2026-12-16 11:30"), 120));
    e.proveedor.agrega(evento(QStringLiteral("Llamar al proveedor"), dt("2026-12-16 09:57"), 15));
    e.abre();
    e.ventana->show();
    QVERIFY(QTest::qWaitForWindowExposed(e.ventana));
    const QImage imagen = e.ventana->grab().toImage();
    QVERIFY(!imagen.isNull());
    const QString carpeta = QStringLiteral(TARVISOL_CAPTURAS);
    QVERIFY(QDir().mkpath(carpeta));
    QVERIFY(imagen.save(carpeta + QStringLiteral("/recordatorios.png")));
}

QTEST_MAIN(TstFrmReminders)
#include "tst_frmreminders.moc"
