// The calendar's boxes: the event editor on a stored event, the recurrence
// editor on an event, the reminders' "Posponer", the settings, the page
// set-up, the label editor and the calendar's small dialogs.

#include "Cajas.h"
#include "Ventanas.h"

#include "calendar/agenda/CalendarioAgenda.h"
#include "calendar/agenda/ImpresionCalendario.h"
#include "calendar/agenda/frmCustomEventProperties.h"
#include "calendar/agenda/frmEditEvent.h"
#include "calendar/agenda/frmEditRecurrence.h"
#include "calendar/agenda/frmReminders.h"
#include "calendar/agenda/frmResourcesManager.h"
#include "calendar/agenda/frmSettings.h"
#include "calendar/agenda/frmTimeZone.h"
#include "calendar/storage/FixtureCalendario.h"
#include "calendar/storage/FrmBuscarAg.h"
#include "calendar/storage/FrmEtiquetas.h"
#include "calendar/storage/FrmMemo_Aviso.h"
#include "calendar/storage/frmCalendarDataChooser.h"
#include "platform/calendar/CalendarControl.h"
#include "platform/calendar/CalendarPageSetup.h"
#include "platform/calendar/CalendarReminders.h"
#include "platform/calendar/CalendarResources.h"
#include "platform/calendar/ProveedorFalso.h"
#include "session/FormatoRegional.h"
#include "session/ModGlobal.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QPushButton>
#include <QTableWidget>
#include <QtTest>

using namespace tarvisol::calendar;

namespace cadacaja {

namespace {

QString HoraDe(const QDateTime &d)
{
    return d.isValid() ? d.time().toString(QStringLiteral("HH:mm")) : QStringLiteral("(sin hora)");
}

// A time of day that must be given: a bare hour is that hour.
const TablaLectura HoraDelDia = { { "cero", "00:00", "00:00" }, { "hora", "10:30", "10:30" },
    { "comienzo de 30", "03:00", "03:00" } };
// A duration typed in minutes, hours, days or weeks (the calendar's lists):
// a whole number of minutes, not below zero.
const TablaLectura Lapso = { { "1.000", "x", "1" }, { "1,000", "1", "x" }, { "cero", "0", "0" },
    { "con unidad", "180", "180" },
    { "comienzo de 30", "3", "3" }, { "12, End y 45", "1245", "1245" } };
// A time of day that must be given, written as one: a bare number is none.
const TablaLectura HoraEscrita = { { "hora", "10:30", "10:30" } };
// A ticked reminder's lead time: the same, and it must be given.
const TablaLectura Aviso = { { "1.000", "x", "1" }, { "1,000", "1", "x" }, { "cero", "0", "0" },
    { "con unidad", "180", "180" },
    { "comienzo de 30", "3", "3" }, { "12, End y 45", "1245", "1245" } };
// A snooze: a minute or more.
const TablaLectura Pospuesto = { { "1.000", "x", "1" }, { "1,000", "1", "x" },
    { "con unidad", "180", "180" },
    { "comienzo de 30", "3", "3" }, { "12, End y 45", "1245", "1245" } };
// A series' interval or count: a whole number of 1 or more.
const TablaLectura Intervalo = { { "1.000", "x", "1" }, { "1,000", "1", "x" },
    { "comienzo de 30", "3", "3" }, { "12, End y 45", "1245", "1245" } };

// An event of the walk's own: from the start of 2000 to the end of 2099,
// so that any day typed for its start or end keeps the other in order.
CalendarEvent EventoDePrueba()
{
    CalendarEvent e;
    e.Subject = QStringLiteral("Visita");
    e.Location = QStringLiteral("Taller");
    e.Body = QStringLiteral("Revisar");
    e.StartDateTime = QDateTime(QDate(2000, 1, 3), QTime(9, 0));
    e.EndDateTime = QDateTime(QDate(2099, 12, 30), QTime(10, 0));
    e.IsReminder = true;
    e.ReminderMinutesBeforeStart = 15;
    return e;
}

// The box `nombre` of `v`, whose texts the window takes with "cmdOk";
// `abre` brings the window up again where a text closed it. Its widget is
// null where `v` has no such box.
Caja CajaConOk(QWidget &v, const char *nombre, const TablaLectura &tabla,
    std::function<QString()> valor, std::function<void()> abre)
{
    QWidget *w = v.findChild<QWidget *>(QLatin1String(nombre));
    Caja c;
    c.nombre = QLatin1String(nombre);
    c.widget = w;
    c.tabla = &tabla;
    c.escribe = [abre = std::move(abre), w](const QString &texto, prueba::Tecleo modo) {
        abre();
        prueba::Escribe(w, texto, modo);
    };
    c.confirma = [&v] { v.findChild<QPushButton *>(QStringLiteral("cmdOk"))->click(); };
    c.valor = std::move(valor);
    return c;
}

// The event editor on a stored event: each text typed, OK, the event read
// back from the store; the event stored again as it was for the next text.
void AbreEvento(Contexto &x, const Camina &camina)
{
    prueba::CalendarioDePrueba cal(x.s, DayView, QDate::currentDate());
    QVERIFY(cal.ok);
    CalendarEvent e = EventoDePrueba();
    int id = 0;
    QVERIFY(cal.proveedor.CreateEvent(e, id));
    e.EventID = id;
    const CalendarEvent guardado = *cal.proveedor.ReadEvent(id);
    tarvisol::agenda::frmEditEvent v(&cal.control, nullptr, &x.s);
    const auto abre = [&] {
        if (v.isVisible())
            return;
        v.ModifyEvent(*cal.proveedor.ReadEvent(id));
        (void)MuestraVentana(&v);
    };
    const auto leido = [&cal, id] { return cal.proveedor.ReadEvent(id).value_or(CalendarEvent()); };
    Recorrido r;
    r.ventana = QStringLiteral("frmEditEvent");
    const auto caja
        = [&](const char *nombre, const TablaLectura &tabla, std::function<QString()> valor) {
              Caja c = CajaConOk(v, nombre, tabla, std::move(valor), abre);
              QVERIFY2(c.widget, nombre);
              c.guardado = [leido] {
                  const CalendarEvent g = leido();
                  return QStringList { g.Subject, g.Location, g.Body,
                      g.StartDateTime.toString(Qt::ISODate), g.EndDateTime.toString(Qt::ISODate),
                      QString::number(g.IsReminder), QString::number(g.ReminderMinutesBeforeStart),
                      g.Cuenta, g.Mantenimiento, g.TC, g.IdComprobante }
                      .join(QLatin1Char('|'));
              };
              // The next text on the event as it was, the window opened anew.
              c.repone = [&cal, &v, guardado] {
                  if (v.isVisible())
                      v.reject();
                  (void)cal.proveedor.UpdateEvent(guardado);
              };
              r.cajas.push_back(c);
          };
    caja("txtSubject", Texto, [leido] { return leido().Subject; });
    caja("txtLocation", Texto, [leido] { return leido().Location; });
    caja("cmbStartDate", FechaRequerida, [leido] { return DiaISO(leido().StartDateTime); });
    caja("cmbStartTime", HoraDelDia, [leido] { return HoraDe(leido().StartDateTime); });
    caja("cmbEndDate", FechaRequerida, [leido] { return DiaISO(leido().EndDateTime); });
    caja("cmbEndTime", HoraDelDia, [leido] { return HoraDe(leido().EndDateTime); });
    caja("cmbReminder", Aviso, [leido] {
        const CalendarEvent g = leido();
        return g.IsReminder ? QString::number(g.ReminderMinutesBeforeStart)
                            : QStringLiteral("(sin aviso)");
    });
    caja("TxtMant", Codigo, [leido] { return leido().Mantenimiento.trimmed(); });
    caja("TxtCli", Codigo, [leido] { return leido().Cuenta.trimmed(); });
    caja("TxtTC", Codigo, [leido] { return leido().TC.trimmed(); });
    caja("TxtIdComprobante", Codigo, [leido] { return leido().IdComprobante.trimmed(); });
    caja("txtBody", Texto, [leido] { return leido().Body; });
    caja("txtMarkupText", Texto, [leido] {
        return leido().CustomProperties.value(QStringLiteral("ztoMarkupText")).toString();
    });
    camina(r);
}

// The recurrence editor on an event of the start of 2000: each text typed
// on its page, OK, the pattern it gives back read.
void AbreRecurrencia(Contexto &, const Camina &camina)
{
    tarvisol::agenda::frmEditRecurrence v(nullptr);
    const auto abre = [&v] {
        if (v.isVisible())
            return;
        CalendarEvent e;
        e.StartDateTime = QDateTime(QDate(2000, 1, 3), QTime(9, 0));
        e.EndDateTime = QDateTime(QDate(2000, 1, 3), QTime(10, 0));
        v.Hoy = QDate(2000, 1, 1);
        v.m_pMasterEvent = e;
        v.m_pPattern.reset();
        v.Load();
        (void)MuestraVentana(&v);
    };
    // A click on an option's circle.
    const auto marca = [&v](const char *nombre) {
        auto *o = v.findChild<QAbstractButton *>(QLatin1String(nombre));
        QTest::mouseClick(o, Qt::LeftButton, {}, QPoint(8, o->height() / 2));
    };
    const auto patron = [&v] { return v.m_pPattern ? *v.m_pPattern : CalendarRecurrencePattern(); };
    Recorrido r;
    r.ventana = QStringLiteral("frmEditRecurrence");
    const auto caja = [&](const char *nombre, std::vector<const char *> opciones,
                          const TablaLectura &tabla, std::function<QString()> valor) {
        auto *w = v.findChild<QWidget *>(QLatin1String(nombre));
        QVERIFY2(w, nombre);
        Caja c;
        c.nombre = QLatin1String(nombre);
        c.widget = w;
        c.tabla = &tabla;
        c.escribe = [abre, marca, opciones, w](const QString &texto, prueba::Tecleo modo) {
            abre();
            for (const char *o : opciones)
                marca(o);
            prueba::Escribe(w, texto, modo);
        };
        c.confirma = [&v] { v.findChild<QPushButton *>(QStringLiteral("btnOK"))->click(); };
        c.valor = [&v, valor] { return v.m_pPattern ? valor() : QStringLiteral("(sin patrón)"); };
        c.repone = [&v] {
            if (v.isVisible())
                v.reject();
        };
        r.cajas.push_back(c);
    };
    caja("cmbEventStartTime", {}, HoraEscrita,
        [patron] { return patron().EventStartTime.toString(QStringLiteral("HH:mm")); });
    caja("cmbEventDuration", {}, Lapso,
        [patron] { return QString::number(patron().EventDuration); });
    caja("txtDailyEveryNdays", { "optRecDaily", "optDailyEveryNdays" }, Intervalo,
        [patron] { return QString::number(patron().Options.daily.DayInterval); });
    caja("txtWeeklyNWeeks", { "optRecWeekly" }, Intervalo,
        [patron] { return QString::number(patron().Options.weekly.WeekInterval); });
    caja("txtMonthlyEveryMonth", { "optRecMonthly", "optMonthlyDay" }, Intervalo,
        [patron] { return QString::number(patron().Options.monthlyDay.MonthInterval); });
    caja("txtMonthlyOfEveryTheMonths", { "optRecMonthly", "optMonthlyThe" }, Intervalo,
        [patron] { return QString::number(patron().Options.monthlyNth.MonthInterval); });
    caja("ddPatternStartDate", { "optPatternNoEnd" }, FechaRequerida,
        [patron] { return DiaISO(patron().PatternStartDate.startOfDay()); });
    caja("txtPatternEndAfter", { "optPatternEndAfter" }, Intervalo,
        [patron] { return QString::number(patron().PatternEndAfterOccurrences); });
    caja("ddPatternEndDate", { "optPatternEndByDate" }, FechaRequerida,
        [patron] { return DiaISO(patron().PatternEndDate.startOfDay()); });
    camina(r);
}

// "Posponer": a reminder due, with another one so that the window stays
// up; the time typed is found back as the minute the reminder falls due
// again, from which the next text is typed.
void AbrePosponer(Contexto &, const Camina &camina)
{
    QWidget duenio;
    prueba::ProveedorFalso proveedor;
    auto *control = new CalendarControl(&duenio);
    const QDateTime ahora(QDate(2026, 12, 16), QTime(10, 0));
    control->SetToday(ahora);
    control->SetDataProvider(&proveedor);
    for (const char *asunto : { "a", "b" }) {
        CalendarEvent e;
        e.Subject = QLatin1String(asunto);
        e.StartDateTime = ahora.addSecs(120);
        e.EndDateTime = ahora.addSecs(1800);
        e.IsReminder = true;
        e.ReminderMinutesBeforeStart = 15;
        proveedor.agrega(e);
    }
    control->EnableReminders(true);
    auto *v = new tarvisol::agenda::frmReminders(control, &duenio);
    QObject::connect(control, &CalendarControl::RemindersNotify, v,
        &tarvisol::agenda::frmReminders::OnReminders);
    v->OnReminders(RemindersFire, nullptr);
    QVERIFY(MuestraVentana(v));
    auto *combo = v->findChild<QComboBox *>(QStringLiteral("cmbSnooze"));
    QVERIFY(combo);
    QDateTime base;
    Recorrido r;
    r.ventana = QStringLiteral("frmReminders");
    Caja c;
    c.nombre = QStringLiteral("cmbSnooze");
    c.widget = combo;
    c.tabla = &Pospuesto;
    c.confirma = [&] {
        base = control->Now();
        v->findChild<QPushButton *>(QStringLiteral("btnSnooze"))->click();
    };
    // The minute it is due again: the first at which the control finds two
    // reminders again.
    c.valor = [&] {
        if (control->Reminders()->Count() == 2)
            return QStringLiteral("(no se pospuso)");
        qint64 bajo = 0;
        qint64 alto = qint64(1) << 31;
        while (alto - bajo > 1) {
            const qint64 medio = (bajo + alto) / 2;
            control->SetToday(base.addSecs(medio * 60));
            control->Reminders()->Check();
            (control->Reminders()->Count() == 2 ? alto : bajo) = medio;
        }
        // Left at that minute, with both due again for the next text (an
        // empty list would close the window).
        control->SetToday(base.addSecs(alto * 60));
        control->Reminders()->Check();
        return QString::number(alto);
    };
    r.cajas.push_back(c);
    camina(r);
}

// The calendar's settings: the working day's hours and the tool tips' mode
// applied with OK.
void AbreAjustes(Contexto &, const Camina &camina)
{
    QWidget duenio;
    prueba::ProveedorFalso proveedor;
    auto *control = new CalendarControl(&duenio);
    control->SetDataProvider(&proveedor);
    CalendarViewOptions o = control->ViewOptions();
    o.WorkDayStartTime = QTime(8, 0);
    o.WorkDayEndTime = QTime(23, 0);
    control->SetViewOptions(o);
    const CalendarViewOptions inicial = control->ViewOptions();
    tarvisol::agenda::CalendarioAgenda agenda;
    agenda.setControl(control);
    tarvisol::agenda::frmSettings v(control, &agenda, nullptr);
    QVERIFY(MuestraVentana(&v));
    Recorrido r;
    r.ventana = QStringLiteral("frmSettings");
    const auto abre = [&v] {
        if (!v.isVisible())
            (void)MuestraVentana(&v);
    };
    const auto caja
        = [&](const char *nombre, const TablaLectura &tabla, std::function<QString()> valor) {
              Caja c = CajaConOk(v, nombre, tabla, std::move(valor), abre);
              QVERIFY2(c.widget, nombre);
              c.guardado = [control, &agenda] {
                  const CalendarViewOptions &g = control->ViewOptions();
                  return g.WorkDayStartTime.toString() + g.WorkDayEndTime.toString() + g.AddNewText
                      + QString::number(agenda.ToolTips_Mode());
              };
              c.repone = [control, inicial, &agenda] {
                  control->SetViewOptions(inicial);
                  agenda.setToolTips_Mode(0);
              };
              r.cajas.push_back(c);
          };
    caja("cmbStartTime", HoraDelDia, [control] {
        return control->ViewOptions().WorkDayStartTime.toString(QStringLiteral("HH:mm"));
    });
    caja("cmbEndTime", HoraDelDia, [control] {
        return control->ViewOptions().WorkDayEndTime.toString(QStringLiteral("HH:mm"));
    });
    caja("txtOthAddNew", Texto, [control] { return control->ViewOptions().AddNewText; });
    // No text of the list is a mode ("Cust" is not "Custom"); a blank box
    // leaves the mode ("Standard") as it is.
    static const TablaLectura Modo = { { "vacío", "0", "0" } };
    caja("cmbToolTipsMode", Modo, [&agenda] { return QString::number(agenda.ToolTips_Mode()); });
    camina(r);
}

// The calendar's page set-up: its days read as every date box of the
// program (the agenda's rules), the other day far enough for any day typed
// to keep the range in order; Aceptar takes them.
void AbrePagina(Contexto &, const Camina &camina)
{
    QPrinter impresora;
    const QDate primero(2000, 1, 1);
    const QDate ultimo(2099, 12, 31);
    CalendarPageSetup v(&impresora, primero, ultimo, nullptr, tarvisol::agenda::FechasDeCajas());
    QVERIFY(MuestraVentana(&v));
    Recorrido r;
    r.ventana = QStringLiteral("CalendarPageSetup");
    for (QLineEdit *l : { v.editorDesde(), v.editorHasta() }) {
        const bool desde = l == v.editorDesde();
        QLineEdit *otra = desde ? v.editorHasta() : v.editorDesde();
        const QString otroDia = ModGlobal::TextoFechaCaja(desde ? ultimo : primero);
        Caja c;
        c.nombre = l->objectName();
        c.widget = l;
        c.tabla = &FechaRequerida;
        c.escribe = [&v, l, otra, otroDia](const QString &texto, prueba::Tecleo modo) {
            if (!v.isVisible()) {
                v.setResult(QDialog::Rejected);
                (void)MuestraVentana(&v);
            }
            otra->setText(otroDia);
            prueba::Escribe(l, texto, modo);
        };
        c.confirma = [&v] {
            for (QPushButton *b : v.findChildren<QPushButton *>())
                if (b->text() == QLatin1String("Aceptar"))
                    b->click();
        };
        c.valor = [&v, desde] {
            if (v.result() != QDialog::Accepted)
                return QStringLiteral("(no aceptó)");
            return DiaISO((desde ? v.Desde() : v.Hasta()).startOfDay());
        };
        r.cajas.push_back(c);
    }
    camina(r);
}

// The label editor's cell: a name typed on its add row and Enter adds a
// label of that name (nothing for a blank).
void AbreEtiquetas(Contexto &, const Camina &camina)
{
    QWidget duenio;
    auto *control = new CalendarControl(&duenio);
    FrmEtiquetas v(nullptr, control);
    QVERIFY(MuestraVentana(&v));
    QTableWidget *g = v.wndReportControl();
    const auto editor = [g]() -> QLineEdit * {
        auto *e = qobject_cast<QLineEdit *>(QApplication::focusWidget());
        return e && g->isAncestorOf(e) ? e : nullptr;
    };
    int antes = 0;
    Recorrido r;
    r.ventana = QStringLiteral("FrmEtiquetas");
    Caja c;
    c.nombre = g->objectName();
    c.widget = g;
    c.escribe = [&v, &antes, g, editor](const QString &texto, prueba::Tecleo modo) {
        antes = v.CantidadEtiquetas();
        g->setCurrentCell(0, 0);
        g->editItem(g->item(0, 0));
        if (QLineEdit *e = editor())
            prueba::Escribe(e, texto, modo);
    };
    c.muestra = [editor] { return editor() ? editor()->text() : QString(); };
    c.confirma = [editor] {
        if (QLineEdit *e = editor())
            QTest::keyClick(e, Qt::Key_Return);
        QCoreApplication::processEvents(); // the grid ends the edit after the key
    };
    // The new label, last of the list.
    c.valor = [&v, &antes, g] {
        return v.CantidadEtiquetas() > antes ? g->item(g->rowCount() - 1, 0)->text() : QString();
    };
    r.cajas.push_back(c);
    camina(r);
}

// The calendar's dialogs whose boxes take any text: the text shows as
// typed (what the dialog takes from them).
void AbreDialogosCalendario(Contexto &, const Camina &camina)
{
    // `antes`: what the user does first for the boxes to take typing.
    const auto walk = [&](const QString &ventana, QWidget *d, const QStringList &nombres,
                          const QStringList &antes = {}) {
        std::unique_ptr<QWidget> dueno(d);
        Libres(ventana, d, nombres, camina, [d, antes] {
            for (const QString &a : antes)
                if (auto *b = d->findChild<QAbstractButton *>(a))
                    b->click();
        });
    };
    QWidget duenio;
    auto *control = new CalendarControl(&duenio);
    walk(QStringLiteral("frmTimeZone"), new tarvisol::agenda::frmTimeZone(control),
        { QStringLiteral("txtLabel"), QStringLiteral("txtLabel2") },
        { QStringLiteral("chkShowAdditionalTimeZone") });
    CalendarResourcesManager recursos;
    walk(QStringLiteral("frmResourcesManager"),
        new tarvisol::agenda::frmResourcesManager(&recursos),
        { QStringLiteral("txtResourceName"), QStringLiteral("txtScheduleName") },
        { QStringLiteral("btnResAdd") });
    QStringList propiedades;
    for (int i = 0; i < 5; ++i)
        propiedades << QStringLiteral("editPropName_%1").arg(i)
                    << QStringLiteral("editPropValue_%1").arg(i);
    walk(QStringLiteral("frmCustomEventProperties"), new tarvisol::agenda::frmCustomEventProperties,
        propiedades);
    walk(QStringLiteral("frmCalendarDataChooser"), new frmCalendarDataChooser(0),
        { QStringLiteral("txtConnectionStr") }, { QStringLiteral("rdDP_SQLServer") });
    walk(QStringLiteral("FrmBuscarAg"), new FrmBuscarAg, { QStringLiteral("txtBuscar") });
}

} // namespace

void AbreCalendario(Contexto &x, const Camina &camina)
{
    AbreEnOrden(x, camina,
        { AbreEvento, AbreRecurrencia, AbrePosponer, AbreAjustes, AbrePagina, AbreEtiquetas,
            AbreDialogosCalendario });
}

} // namespace cadacaja
