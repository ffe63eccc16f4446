#include "calendar/agenda/CalendarioAgenda.h"
#include "calendar/agenda/ComandosCalendario.h"
#include "mainwindow/frmMain.h"
#include "platform/calendar/CalendarControl.h"
#include "platform/database/ClsBaseDatos.h"
#include "session/ModGlobal.h"
#include "support/AvisosGuionados.h"
#include "support/BaseDePrueba.h"
#include "support/ProcesoDePrueba.h"

#include <QLabel>
#include <QMenuBar>
#include <QSettings>
#include <QToolBar>
#include <QtTest>

using tarvisol::agenda::CalendarioAgenda;
using tarvisol::calendar::CalendarControl;
using tarvisol::db::ClsBaseDatos;

// The calendar commands in the real main window: the "Calendario" menu, the
// calendar toolbar, the reminders switch across a restart and the import of
// work orders from the "Operaciones" menu.
class tst_CalendarioVentana : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_datos.path());
    }
    void init() { prueba::ReiniciaProcesoVentana(m_datos.path()); }
    void cleanup() { ModGlobal::ReiniciaProceso(); }

    void menuBarraEInterruptor_data() { prueba::motores_data(); }
    void menuBarraEInterruptor();

private:
    QTemporaryDir m_datos;
};

void tst_CalendarioVentana::menuBarraEInterruptor()
{
    QFETCH(QString, motor);
    prueba::BaseDePrueba b(motor);
    REQUIERE_BASE(b);
    QString conexion;
    QVERIFY(ModGlobal::IniciaSesion(false, b.parametroTexto(), conexion, 3));
    ClsBaseDatos &s = ModGlobal::BaseDatos();
    for (const char *d : { "CREATE TABLE V_TA_TECNICOS (IDTECNICO {TEXTO(4)}, NOMBRE {TEXTO(50)}, "
                           "USUARIOASOCIADO {TEXTO(50)}, OCULTARCLIENTE {BIT})",
             "CREATE TABLE V_TA_CAJAS (IDCAJAS {TEXTO(4)}, DESCRIPCION {TEXTO(50)})" }) {
        const QString tabla = QString::fromLatin1(d).section(QLatin1Char(' '), 2, 2);
        if (!s.ExisteTabla(tabla))
            QVERIFY(s.Ejecutar(s.AdaptarDDL(QLatin1String(d))));
    }
    prueba::AvisosGuionados avisos;
    avisos.respuestaPorDefecto = tarvisol::vb::vbYes;
    CalendarioAgenda::GrabaRecordatoriosHabilitados(false);
    // A work order for tomorrow without a time of day.
    const QDate manana = QDate::currentDate().addDays(1);
    QVERIFY(s.Ejecutar("INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, IDCOMPLEMENTO, FECHAESTINICIO, "
                       "NOMBRE, SUCURSALCUENTA, COMENTARIOS) "
                       "VALUES ('OT', '000100000009X', 0, ?, 'Gómez', '0', 'revisar')",
        { QDateTime(manana, QTime(0, 0)) }));

    {
        frmMain w;
        w.show();
        QVERIFY(w.Cargado());
        auto *calendario = w.findChild<CalendarControl *>("CalendarControl");
        QVERIFY(calendario);
        // The switch as it was written at the last close.
        QVERIFY(!calendario->RemindersActive());

        QMenu *menu = nullptr;
        for (QAction *a : w.menuBar()->actions()) {
            if (a->menu() && a->menu()->objectName() == QLatin1String("mnuCalendar"))
                menu = a->menu();
        }
        QVERIFY(menu);
        QCOMPARE(menu->title(), QStringLiteral("Calendario"));
        QCOMPARE(w.findChild<QToolBar *>("Toolbar4")->actions().size(), 20);
        QVERIFY(!w.findChild<QLabel *>("lblDate")->text().isEmpty());

        // "Insertar Ordenes de Trabajo (Desde Fecha Actual)" puts the order in
        // the calendar and shows it.
        calendario->ShowDay(manana);
        QAction *incluir = nullptr;
        for (QAction *a : w.menuBar()->actions()) {
            if (a->menu()) {
                for (QAction *i : a->menu()->actions())
                    if (i->objectName() == QLatin1String("MnuIncOT"))
                        incluir = i;
            }
        }
        QVERIFY(incluir);
        ModGlobal::AgendaActual = s.Usuario;
        incluir->trigger();
        QStringList vistos;
        for (const auto &e : calendario->Events())
            vistos << e.Subject + e.StartDateTime.toString(QStringLiteral(" HH:mm"));
        QVERIFY2(vistos.contains(QStringLiteral("Gómez (revisar) 10:00")),
            qPrintable(vistos.join(QLatin1Char(','))));

        calendario->EnableReminders(true);
        w.close();
    }
    // The next start reads what the close wrote.
    QVERIFY(CalendarioAgenda::LeeRecordatoriosHabilitados());
}

QTEST_MAIN(tst_CalendarioVentana)
#include "tst_calendarioventana.moc"
