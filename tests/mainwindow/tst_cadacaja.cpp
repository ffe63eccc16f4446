/*
 * Two views of the program's text boxes are held against each other: the hand-written table
 * Inventario and the boxes found on the real windows. inventario() builds the windows, lists their
 * boxes through cajasDe() and fails on a box without a row or a row without a box. recorre() then
 * takes one group of windows on one workstation, has cadacaja type into their boxes, and requires
 * the boxes walked to be the ones the table gives that group. longitudes() checks from the other
 * side that a long value written by the program is shown whole. All of them need a started session
 * and its seeded tables before a window opens.
 */
#include "calendar/agenda/CalendarioAgenda.h"
#include "calendar/agenda/FrmCompartirAgenda.h"
#include "calendar/agenda/ImpresionCalendario.h"
#include "calendar/agenda/frmAdvancedOptions.h"
#include "calendar/agenda/frmCustomEventProperties.h"
#include "calendar/agenda/frmEditEvent.h"
#include "calendar/agenda/frmEditRecurrence.h"
#include "calendar/agenda/frmOccurrenceSeriesChooser.h"
#include "calendar/agenda/frmReminders.h"
#include "calendar/agenda/frmResourcesManager.h"
#include "calendar/agenda/frmSettings.h"
#include "calendar/agenda/frmTimeZone.h"
#include "calendar/storage/FrmBuscarAg.h"
#include "calendar/storage/FrmEtiquetas.h"
#include "calendar/storage/FrmMemo_Aviso.h"
#include "calendar/storage/Rt_Agenda.h"
#include "calendar/storage/frmCalendarDataChooser.h"
#include "controls/dbgrid/FrmCampos.h"
#include "controls/dbgrid/FrmPlanillaDatos.h"
#include "controls/dbgrid/JxDbGrid.h"
#include "mail/FrmEnviar.h"
#include "mail/frmeMail.h"
#include "mainwindow/frmMain.h"
#include "monitor/FrmInfo2.h"
#include "monitor/FrmLiqMn.h"
#include "monitor/FrmLiqMnAbout.h"
#include "monitor/Notificacion.h"
#include "notes/AvisoMemo.h"
#include "notes/DetalleMemo.h"
#include "notes/EditorNovedades.h"
#include "notes/FrmNovedades.h"
#include "platform/calendar/CalendarControl.h"
#include "platform/calendar/CalendarPageSetup.h"
#include "platform/calendar/CalendarResources.h"
#include "platform/database/ClsBaseDatos.h"
#include "platform/widgets/ClsConsultas.h"
#include "session/Ayudantes.h"
#include "session/FormatoRegional.h"
#include "session/ModGlobal.h"
#include "shared/Controles.h"
#include "shared/FhOcx.h"
#include "shared/FrmBuscar.h"
#include "shared/FrmMenus.h"
#include "shared/Frm_LoginV.h"
#include "shared/Tooltip.h"
#include "stock/lots/dialogs/FrmCargaLotesySeries.h"
#include "stock/lots/dialogs/FrmLoteyPosicion.h"
#include "support/AvisosGuionados.h"
#include "support/BaseDePrueba.h"
#include "support/FechaCortaDePrueba.h"
#include "support/PartesDePrueba.h"
#include "support/ProcesoDePrueba.h"
#include "support/SimbolosDePrueba.h"
#include "support/VentanaModal.h"
#include "tasks/analysis/FrmTareasFinalizadas.h"
#include "tasks/editor/Duraciones.h"
#include "tasks/editor/FrmCargaTareas.h"
#include "tasks/editor/frmDescAdicional.h"
#include "tasks/editor/frmTareaAdd.h"
#include "vouchers/numbering/FrmConsComprobantes.h"
#include "vouchers/numbering/FrmCuentas.h"
#include "workorders/lifecycle/FixtureCiclo.h"
#include "workorders/lifecycle/FrmConfig.h"
#include "workorders/lifecycle/FrmFechas.h"
#include "workorders/lifecycle/FrmOTCronoAuto.h"
#include "workorders/lifecycle/FrmOTCronograma.h"
#include "workorders/lifecycle/FrmOTOrigen.h"
#include "workorders/lifecycle/FrmStatusChange.h"
#include "workorders/lifecycle/FrmVerHistorialEstados.h"
#include "workorders/lists/ListaOrdenes.h"

#include "platform/widgets/Avisos.h"

#include "cadacaja/Cajas.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QCalendarWidget>
#include <QClipboard>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QHeaderView>
#include <QInputDialog>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QPushButton>
#include <QTabWidget>
#include <QTextEdit>
#include <QTableWidget>
#include <QTreeWidget>
#include <QtTest>

#include <algorithm>
#include <array>
#include <functional>
#include <memory>

using tarvisol::db::ClsBaseDatos;

namespace {

// Every box of every window the program makes, by window and box: what
// reads the text typed in it and what comes of a text (kept exactly, or
// refused in Spanish with the caret back in the box). A window that gains a
// box fails the inventory until the box is named here.
struct CajaInventariada
{
    // First half of the key "ventana|caja". It must equal, letter case included, the name
    // inventario() files the window under and the name the walk gives it. That is mostly the class
    // name, but "Consulta" and "InputBox" are labels chosen by inventario() for windows met only
    // as a dialog on the screen.
    const char *ventana;
    // Second half of the key, as nombreDeCaja() returns it, so usually the widget's object name.
    // The comparison minds letter case: "TxtFields_0" and "txtFields_0" are different boxes. For
    // "InputBox" it is instead what the prompt asks, since one and the same line serves three
    // questions.
    const char *caja;
    // Text for the reader of the note that inventario() can write. No check compares it with the
    // code that reads the box, so it has to be changed by hand when that reader changes.
    const char *lector;
    // What becomes of a text, again only for the note. What is really enforced for a walked box is
    // decided by cadacaja::Recorre(), not by these words.
    const char *veredicto;
    // The walk group that types into it (tecleado<grupo>Coma, ...Punto);
    // "" for a box nobody types in, the verdict saying why.
    const char *grupo = "";
};

// The order of the rows has no effect: both tests look them up by key or by group. A row may leave
// out its group, which then is "", and the box must still exist on its window but no walk has to
// reach it. A group that is given has to be spelled as in cadacaja::Grupos(), because recorre()
// picks its rows by an exact comparison.
const CajaInventariada Inventario[] = {
    { "CalendarPageSetup", "dtpDesde", "LeeFechaTexto (the agenda's FechasDeCajas)",
        "keeps a date; Enter or Aceptar refuses in Spanish a blank, what is no date or an end "
        "before the start, the caret back", "Calendario" },
    { "CalendarPageSetup", "dtpHasta", "LeeFechaTexto (the agenda's FechasDeCajas)",
        "keeps a date; Enter or Aceptar refuses in Spanish a blank, what is no date or an end "
        "before the start, the caret back", "Calendario" },
    { "Consulta", "TxtFiltro", "filter text, matched as typed",
        "keeps (text as typed, up to its length)", "Compartidos" },
    { "FrmBuscar", "txtBuscar", "search text, matched as typed",
        "keeps (text as typed, up to its length)", "Compartidos" },
    { "FrmBuscar", "txtResult", "none (read-only, the program's answer)",
        "keeps: the program writes it, nothing is typed" },
    { "FrmBuscarAg", "txtBuscar", "search text, matched as typed",
        "keeps (text as typed, up to its length)", "Calendario" },
    { "FrmCargaLotesySeries", "MSFlexGrid1", "LeeCantidad (quantities), text (lots, series)",
        "the cell box takes every key; Enter refuses in Spanish, whole, a quantity that is "
        "no number or a lot with a separator, OK names the row (tst_frmlotes::teclasRehusadas "
        "key by key; tst_dialogoslotes)" },
    { "FrmConfig", "txtfields_287", "CodigoAncho4 (task code)",
        "keeps (text as typed, up to its length); a code no task has is refused", "Ciclo" },
    { "FrmConfig", "txtfields_326", "CodigoAncho4 (status code)",
        "keeps (text as typed, up to its length); a code no status has is refused", "Ciclo" },
    { "FrmConsComprobantes", "TxtNombre", "filter text, matched as typed",
        "keeps (text as typed, up to its length)", "Compartidos" },
    { "FrmConsComprobantes", "TxtNumero", "filter text, matched as typed",
        "keeps (text as typed, up to its length)", "Compartidos" },
    { "FrmEnviar", "TxtFields_0", "text as typed (sender, 150)",
        "keeps (text as typed, up to its length)", "Compartidos" },
    { "FrmEnviar", "TxtFields_1", "text as typed (recipients, 150)",
        "keeps (text as typed, up to its length)", "Compartidos" },
    { "FrmEnviar", "TxtFields_2", "text as typed (subject, 150)",
        "keeps (text as typed, up to its length)", "Compartidos" },
    { "FrmEnviar", "txtAttach", "a path, as typed",
        "keeps (text as typed, up to its length)", "Compartidos" },
    { "FrmEtiquetas", "wndReportControl", "label name as typed; colour by its picker",
        "keeps (text as typed); a blank adds no label", "Calendario" },
    { "FrmFechas", "Txtfields_0", "LeeFechaTexto (workstation's order)",
        "refuses in Spanish what is no date; holds the longest date the program or the desktop "
        "writes (LargoCajaFecha)", "Ciclo" },
    { "FrmFechas", "Txtfields_1", "H:mm time of day",
        "refuses in Spanish what is no time; holds ObtieneFormatoHora's hh:mm (5)", "Ciclo" },
    { "FrmLoteyPosicion", "MSFlexGrid1", "LeeCantidad (quantities), text (lot, position)",
        "the cell box takes every key; Enter refuses in Spanish, whole, a quantity that is "
        "no number or a lot with a separator, OK names the row (tst_frmlotes::teclasRehusadas "
        "key by key; tst_dialogoslotes)" },
    { "FrmMemo_Aviso", "txtfields_0", "LeeFechaTexto, key filter of digits and '/'",
        "keeps a date, refuses in Spanish what is no date; letters typed never enter, a paste "
        "enters whole and is read whole", "Compartidos" },
    { "FrmMemo_Aviso", "txtfields_1", "LeeFechaTexto of date + time, key filter",
        "keeps a time, refuses in Spanish what is no time and a date without its time; letters "
        "typed never enter, a paste enters whole and is read whole", "Compartidos" },
    { "FrmNovedades", "Txtfields_Fecha", "LeeFechaNovedad (LeeFechaTexto, a day alone)",
        "refuses in Spanish what is no date; letters never enter", "Notas" },
    { "FrmNovedades", "Txtfields_Hora", "LeeHoraNovedad (H[:mm[:ss]])",
        "refuses in Spanish what is no time; letters never enter", "Notas" },
    { "FrmNovedades", "Txtfields_Numero", "text as typed (notice number, 15)",
        "nobody types in it: never enabled, the program numbers the notice" },
    { "FrmNovedades", "Txtfields_Cuenta", "account code, checked against the accounts",
        "keeps (text as typed, up to its length); an unknown account is refused", "Notas" },
    { "FrmNovedades", "Txtfields_IdTarea", "CodigoAncho4 (task code)",
        "keeps (text as typed, up to its length); an unknown task is refused", "Notas" },
    { "FrmNovedades", "Txtfields_CodigoEstado", "CodigoAncho4 (status code)",
        "keeps (text as typed, up to its length); an unknown status is refused", "Notas" },
    { "FrmNovedades", "Txtfields_CodigoMant", "text as typed (plan code, 25)",
        "keeps (text as typed, up to its length)", "Notas" },
    { "FrmNovedades", "Txtfields_HsActuales", "LeeNumeroTecleado(ColumnaEntera), key filter of digits",
        "keeps a whole count of hours, refuses in Spanish anything else", "Notas" },
    { "FrmNovedades", "Txtfields_HsMantenimiento", "LeeNumeroTecleado(ColumnaReal), key filter",
        "keeps a number of hours as typed, refuses in Spanish what is no number", "Notas" },
    { "FrmNovedades", "Txtfields_HsSemanales", "LeeNumeroTecleado(ColumnaReal), key filter",
        "keeps a number of hours as typed, refuses in Spanish what is no number", "Notas" },
    { "FrmNovedades", "Txtfields_FhUltimoMantenimiento", "LeeFechaNovedad",
        "refuses in Spanish what is no date; letters never enter", "Notas" },
    { "FrmNovedades", "Txtfields_FhProximoMantenimiento", "LeeFechaNovedad",
        "refuses in Spanish what is no date; letters never enter", "Notas" },
    { "FrmNovedades", "Txtfields_HsMantenimientoEsp", "LeeNumeroTecleado(ColumnaReal), key filter",
        "keeps a number of hours as typed, refuses in Spanish what is no number", "Notas" },
    { "FrmNovedades", "Txtfields_FhUltimoMantenimientoEsp", "LeeFechaNovedad",
        "refuses in Spanish what is no date; letters never enter", "Notas" },
    { "FrmNovedades", "Txtfields_FhProximoMantenimientoEsp", "LeeFechaNovedad",
        "refuses in Spanish what is no date; letters never enter", "Notas" },
    { "FrmNovedades", "Txtfields_ConceptoNuevo", "text as typed (150)",
        "keeps (text as typed, up to its length)", "Notas" },
    { "FrmNovedades", "Txtfields_FechaNueva", "LeeFechaNovedad",
        "refuses in Spanish what is no date; letters never enter", "Notas" },
    { "FrmNovedades", "Txtfields_HoraNueva", "LeeHoraNovedad",
        "refuses in Spanish what is no time; letters never enter", "Notas" },
    { "FrmOTCronoAuto", "TxtEdit", "the schedule grid's cell box (EditorCeldas): the column's reader",
        "keeps or refuses in Spanish as FrmOTCronograma's cell box (the same "
        "EditorCeldas)", "Ciclo" },
    { "FrmOTCronoAuto", "Txtfields_0", "LeeFecha (LeeFechaTexto)",
        "refuses in Spanish what is no date", "Ciclo" },
    { "FrmOTCronograma", "TxtEdit", "EditorCeldas, LeeNumeroTecleado(ColumnaEntera) for the repetition",
        "keeps or refuses in Spanish", "Ciclo" },
    { "FrmOTCronograma", "TxtFields_0", "LeeNumeroTecleado(ColumnaEntera), sign kept (interval)",
        "keeps or refuses in Spanish", "Ciclo" },
    { "FrmOTCronograma", "TxtFields_1", "LeeNumeroTecleado(ColumnaEntera), from zero (repetitions)",
        "keeps or refuses in Spanish", "Ciclo" },
    { "FrmOTOrigen", "txtFields_3", "account code, checked",
        "keeps (text as typed, up to its length); an unknown account is refused", "Ciclo" },
    { "FrmOTOrigen", "txtFields_0", "branch, padded to 4 digits",
        "keeps; the order it names is checked", "Ciclo" },
    { "FrmOTOrigen", "txtFields_1", "number, padded to 8 digits",
        "keeps; the order it names is checked", "Ciclo" },
    { "FrmOTOrigen", "txtFields_2", "letter (1)",
        "keeps; the order it names is checked", "Ciclo" },
    { "FrmStatusChange", "txtIdStatus", "CodigoAncho4 (status code)",
        "keeps; an unknown status is refused", "Ciclo" },
    { "FrmStatusChange", "txtDesc", "none (read-only, the status' name)",
        "keeps: the program writes it" },
    { "FrmTareasFinalizadas", "txtFechas_0", "LeeFechaTexto",
        "keeps a date, a blank is no bound; \"Buscar\" with a text that is no date "
        "refuses it in Spanish and lists nothing, as Enter does", "DialogosTareas" },
    { "FrmTareasFinalizadas", "txtFechas_1", "LeeFechaTexto",
        "keeps a date, a blank is no bound; \"Buscar\" with a text that is no date "
        "refuses it in Spanish and lists nothing, as Enter does", "DialogosTareas" },
    { "FrmTareasFinalizadas", "Txtfields_0", "account code, checked",
        "keeps (text as typed, up to its length); an unknown account is refused", "DialogosTareas" },
    { "Frm_LoginV", "txtContrasenia", "password, as typed",
        "keeps (text as typed, up to its length)", "Compartidos" },
    { "frmCalendarDataChooser", "txtConnectionStr", "connection text, as typed",
        "keeps (text as typed, up to its length)", "Calendario" },
    { "frmCustomEventProperties", "editPropName_0", "property name, as typed",
        "keeps (text as typed, up to its length)", "Calendario" },
    { "frmCustomEventProperties", "editPropValue_0", "property value, as typed",
        "keeps (text as typed, up to its length)", "Calendario" },
    { "frmCustomEventProperties", "editPropName_1", "property name, as typed",
        "keeps (text as typed, up to its length)", "Calendario" },
    { "frmCustomEventProperties", "editPropValue_1", "property value, as typed",
        "keeps (text as typed, up to its length)", "Calendario" },
    { "frmCustomEventProperties", "editPropName_2", "property name, as typed",
        "keeps (text as typed, up to its length)", "Calendario" },
    { "frmCustomEventProperties", "editPropValue_2", "property value, as typed",
        "keeps (text as typed, up to its length)", "Calendario" },
    { "frmCustomEventProperties", "editPropName_3", "property name, as typed",
        "keeps (text as typed, up to its length)", "Calendario" },
    { "frmCustomEventProperties", "editPropValue_3", "property value, as typed",
        "keeps (text as typed, up to its length)", "Calendario" },
    { "frmCustomEventProperties", "editPropName_4", "property name, as typed",
        "keeps (text as typed, up to its length)", "Calendario" },
    { "frmCustomEventProperties", "editPropValue_4", "property value, as typed",
        "keeps (text as typed, up to its length)", "Calendario" },
    { "frmEditEvent", "txtSubject", "text as typed",
        "keeps (text as typed, up to its length)", "Calendario" },
    { "frmEditEvent", "txtLocation", "text as typed",
        "keeps (text as typed, up to its length)", "Calendario" },
    { "frmEditEvent", "cmbStartDate", "LeeFecha (LeeFechaTexto)",
        "keeps a date; OK refuses in Spanish what is no date, the caret back, nothing "
        "stored", "Calendario" },
    { "frmEditEvent", "cmbStartTime", "LeeHora (time of day)",
        "keeps a time of day as typed (no completion); OK refuses in Spanish anything "
        "else (a date, a duration, a decimal), the caret back, nothing stored", "Calendario" },
    { "frmEditEvent", "cmbEndDate", "LeeFecha (LeeFechaTexto)",
        "keeps a date; OK refuses in Spanish what is no date, the caret back, nothing "
        "stored", "Calendario" },
    { "frmEditEvent", "cmbEndTime", "LeeHora (time of day)",
        "keeps a time of day as typed (no completion); OK refuses in Spanish anything "
        "else (a date, a duration, a decimal), the caret back, nothing stored", "Calendario" },
    { "frmEditEvent", "cmbReminder", "the reminder list's reading (minutes, hours, days)",
        "keeps a whole lead time in minutes, hours, days or weeks; OK refuses in Spanish "
        "what it cannot read whole (\"1e5\", \"5 xyz\", a blank while ticked), the caret "
        "back, nothing stored", "Calendario" },
    { "frmEditEvent", "TxtMant", "text as typed (plan code, 25)",
        "keeps: holds the longest plan code the calendar stores (longitudes)", "Calendario" },
    { "frmEditEvent", "TxtCli", "text as typed (account, 15)",
        "keeps (text as typed, up to its length)", "Calendario" },
    { "frmEditEvent", "TxtTC", "text as typed (voucher type, 4)",
        "keeps (text as typed, up to its length)", "Calendario" },
    { "frmEditEvent", "TxtIdComprobante", "text as typed (voucher id, 13)",
        "keeps (text as typed, up to its length)", "Calendario" },
    { "frmEditRecurrence", "cmbEventStartTime", "LeeHora (time of day)",
        "keeps a time of day as typed (no completion); OK refuses in Spanish anything "
        "else, a bare number too, the caret back", "Calendario" },
    { "frmEditRecurrence", "cmbEventDuration", "the duration list's reading",
        "keeps a whole duration in minutes, hours, days or weeks; OK refuses in Spanish "
        "what it cannot read whole, the caret back", "Calendario" },
    { "frmEditRecurrence", "txtMonthlyEveryMonth", "LeeNumeroTecleado(ColumnaEntera)",
        "keeps a whole count of 1 or more; OK refuses in Spanish anything else, the caret "
        "back", "Calendario" },
    { "frmEditRecurrence", "txtMonthlyOfEveryTheMonths", "LeeNumeroTecleado(ColumnaEntera)",
        "keeps a whole count of 1 or more; OK refuses in Spanish anything else, the caret "
        "back", "Calendario" },
    { "frmEditRecurrence", "txtWeeklyNWeeks", "LeeNumeroTecleado(ColumnaEntera)",
        "keeps a whole count of 1 or more; OK refuses in Spanish anything else, the caret "
        "back", "Calendario" },
    { "frmEditRecurrence", "txtDailyEveryNdays", "LeeNumeroTecleado(ColumnaEntera)",
        "keeps a whole count of 1 or more; OK refuses in Spanish anything else, the caret "
        "back", "Calendario" },
    { "frmEditRecurrence", "ddPatternStartDate", "LeeFecha (LeeFechaTexto)",
        "keeps a date; OK refuses in Spanish what is no date, the caret back", "Calendario" },
    { "frmEditRecurrence", "txtPatternEndAfter", "LeeNumeroTecleado(ColumnaEntera)",
        "keeps a whole count of 1 or more; OK refuses in Spanish anything else, the caret "
        "back", "Calendario" },
    { "frmEditRecurrence", "ddPatternEndDate", "LeeFecha (LeeFechaTexto)",
        "keeps a date; OK refuses in Spanish what is no date, the caret back", "Calendario" },
    { "frmMain", "TxtFields_5", "ordenes::FechaDeFiltro (LeeFechaTexto)",
        "keeps or refuses in Spanish", "Principal" },
    { "frmMain", "TxtFields_6", "ordenes::FechaDeFiltro (LeeFechaTexto)",
        "keeps or refuses in Spanish", "Principal" },
    { "frmMain", "TxtFields_7", "account code, looked up",
        "keeps (text as typed, up to its length)", "Principal" },
    { "frmMain", "TxtFields_8", "plate, as typed or chosen (50)",
        "keeps: holds the longest plate the order's column stores (longitudes)", "Principal" },
    { "frmMain", "TxtFields_9", "text as typed (content, 15)",
        "keeps (text as typed, up to its length)", "Principal" },
    { "frmMain", "TXTSTATUS", "CodigoAncho4 (status code)",
        "keeps (text as typed, up to its length)", "Principal" },
    { "frmMain", "TxtFields_0", "ordenes::LeeTopDeFiltro (LeeNumeroTecleado, ColumnaEntera)",
        "keeps or refuses in Spanish", "Principal" },
    { "frmMain", "TxtEdit", "the day grid's message, as typed",
        "keeps (text as typed, up to its length)", "Principal" },
    { "frmMain", "TxtBuscar", "search text, matched as typed",
        "keeps (text as typed, up to its length)", "Principal" },
    { "frmMain", "TxtFields_MatriculaSOT", "plate filter, as typed",
        "keeps (text as typed, up to its length)", "Principal" },
    { "frmMain", "txtFechas_0", "FhOcx (LeeFechaTexto)",
        "keeps a date; \"Buscar\" or the list's reload with a text that is no date "
        "refuses it in Spanish and lists nothing, as Enter does", "PrincipalTareas" },
    { "frmMain", "txtFechas_1", "FhOcx (LeeFechaTexto)",
        "keeps a date; \"Buscar\" or the list's reload with a text that is no date "
        "refuses it in Spanish and lists nothing, as Enter does", "PrincipalTareas" },
    { "frmMain", "TxtFields_13", "account code, looked up",
        "keeps (text as typed, up to its length)", "PrincipalTareas" },
    { "frmMain", "TxtFields_41", "CodigoAncho4 (task code)",
        "keeps (text as typed, up to its length)", "PrincipalTareas" },
    { "frmMain", "TxtFields_42", "plate filter, as typed (1000)",
        "keeps (text as typed, up to its length)", "PrincipalTareas" },
    { "frmMain", "TxtFields_43", "LeeFechaTexto (task list's range)",
        "nobody types in it: hidden (the task list's range is typed in txtFechas_0/1)" },
    { "frmMain", "TxtFields_44", "LeeFechaTexto (task list's range)",
        "nobody types in it: hidden (the task list's range is typed in txtFechas_0/1)" },
    { "frmMain", "TxtFields_100", "branch, padded to 4 digits",
        "keeps; the order it names is checked", "PrincipalTareas" },
    { "frmMain", "TxtFields_101", "number, padded to 8 digits",
        "keeps; the order it names is checked", "PrincipalTareas" },
    { "frmMain", "TxtFields_102", "letter (1)",
        "keeps; the order it names is checked", "PrincipalTareas" },
    { "frmMain", "TxtFields_103", "LeeComplemento (LeeNumeroTecleado, ColumnaEntera)",
        "held 1 character, so the picked order's complement 12 became 1; now 11, the "
        "longest whole number its column keeps (longitudes)", "PrincipalTareas" },
    { "frmMain", "TxtFields_104", "LeeFechaTexto; blank is today",
        "keeps or refuses in Spanish", "PrincipalTareas" },
    { "frmMain", "TxtFields_105", "account code, checked",
        "keeps (text as typed, up to its length)", "PrincipalTareas" },
    { "frmMain", "TxtFields_106", "plate, from the order (50)",
        "keeps: holds the longest plate the order's column stores (longitudes)", "PrincipalTareas" },
    { "frmMain", "TxtFields_107", "CodigoAncho4 (technician)",
        "keeps (text as typed, up to its length); an unknown technician is refused", "PrincipalTareas" },
    { "frmMain", "TxtFields_108", "CodigoAncho4 (task code)",
        "keeps (text as typed, up to its length); an unknown task is refused", "PrincipalTareas" },
    { "frmMain", "TxtFields_109", "text as typed (100)",
        "keeps (text as typed, up to its length)", "PrincipalTareas" },
    { "frmMain", "TxtFields_110", "LeeTiempoTarea (LeeMinutosTecleados)",
        "keeps or refuses in Spanish; the completion applies only to two digits typed "
        "alone; holds LargoTiempo (17), the longest time the program writes", "PrincipalTareas" },
    { "frmMain", "TxtFields_114", "CodigoAncho4 (technician)",
        "keeps (text as typed, up to its length); an unknown technician is refused", "PrincipalTareas" },
    { "frmMain", "TxtFields_127", "LeeNumeroTecleado(ColumnaImporte)",
        "keeps or refuses in Spanish", "PrincipalTareas" },
    { "frmMain", "TxtFields_128", "H:mm after the date (LeeFechaTexto)",
        "keeps or refuses in Spanish", "PrincipalTareas" },
    { "frmMain", "TxtFields_119", "CodigoAncho4 (status code)",
        "keeps (text as typed, up to its length); an unknown status is refused", "PrincipalTareas" },
    { "frmMain", "TxtFields_118", "text as typed (100)",
        "keeps (text as typed, up to its length)", "PrincipalTareas" },
    { "frmMain", "TxtFields_115", "text as typed (100)",
        "keeps (text as typed, up to its length)", "PrincipalTareas" },
    { "frmMain", "TxtFields_116", "text as typed (100)",
        "keeps (text as typed, up to its length)", "PrincipalTareas" },
    { "frmMain", "TxtFields_117", "text as typed (100)",
        "keeps (text as typed, up to its length)", "PrincipalTareas" },
    { "frmMain", "TxtFields_124", "text as typed (100)",
        "keeps (text as typed, up to its length)", "PrincipalTareas" },
    { "frmMain", "txtFieldsNov_0", "LeeFechaNovedad (LeeFechaTexto); blank is today",
        "keeps or refuses in Spanish", "Principal" },
    { "frmMain", "txtFieldsNov_1", "LeeFechaNovedad (LeeFechaTexto); blank is today",
        "keeps or refuses in Spanish", "Principal" },
    { "frmMain", "txtFieldsNov_2", "account code, looked up",
        "keeps (text as typed, up to its length)", "Principal" },
    { "frmMain", "txtFieldsNov_3", "CodigoAncho4 (task code)",
        "keeps (text as typed, up to its length)", "Principal" },
    { "frmMain", "rtxtFields", "the task's observations, as typed",
        "keeps (text as typed)", "PrincipalTareas" },
    { "FrmStatusChange", "txtDetalle", "the movement's observation, as typed",
        "keeps (text as typed)", "Ciclo" },
    { "frmTareaAdd", "txtFields_11", "the task's observations, as typed",
        "keeps (text as typed)", "DialogosTareas" },
    { "frmDescAdicional", "txtAdic", "the additional text, stored as typed",
        "keeps (text as typed, stored by Aceptar)", "DialogosTareas" },
    { "FrmNovedades", "Txtfields_Detalle", "the notice's text, as typed; it must be given",
        "keeps (text as typed); a blank is refused", "Notas" },
    { "frmEditEvent", "txtBody", "the event's text, as typed",
        "keeps (text as typed)", "Calendario" },
    { "frmEditEvent", "txtMarkupText", "the event's markup text, trimmed as stored",
        "keeps (text as typed)", "Calendario" },
    { "FrmDetalleMemo", "wbExplorer", "none (read-only, the memo's page)",
        "keeps: the program writes it, nothing is typed" },
    { "FrmEnviar", "WebBrowser1", "none (read-only, the message's page)",
        "keeps: the program writes it, nothing is typed" },
    { "FrmVerHistorialEstados", "wbExplorer", "none (read-only, the history's page)",
        "keeps: the program writes it, nothing is typed" },
    { "FrmEnviar", "TxtFields_3", "the message's text, as typed", "keeps (text as typed)",
        "Compartidos" },
    { "FrmEnviar", "TxtComen", "the message's comment, as typed", "keeps (text as typed)",
        "Compartidos" },
    { "frmeMail", "TxtFields_4", "the mail's text, as typed", "keeps (text as typed)",
        "Compartidos" },
    { "FrmMemo_Aviso", "TxtAvisos", "the alarm's text, as typed", "keeps (text as typed)",
        "Compartidos" },
    { "InputBox", "Finalizar Tarea", "LeeFechaTexto (the task's finish date)",
        "keeps a date; refuses in Spanish what is no date, after the prompt closes, and the "
        "task stays pending", "Preguntas" },
    { "InputBox", "Buscar", "the data sheet's search value, matched as typed",
        "keeps (text as typed)", "Preguntas" },
    { "InputBox", "Clave", "the access key, compared as typed",
        "refuses in Spanish every key that is not the access key; nothing is run", "Preguntas" },
    { "frmPlanillaDatos", "CboRegistros", "rows to show, from its list",
        "keeps a whole number of rows from 1 to 2000 as typed (no entry completes it: \"3\" "
        "is 3), below or above the nearest with a message that says so; refuses in Spanish "
        "what is no whole number (\"25,5\", \"1.000\" on a point workstation), the caret "
        "back, the page kept", "Compartidos" },
    { "frmPlanillaDatos", "txtBuscar", "search text, matched as typed",
        "keeps (text as typed, up to its length)", "Compartidos" },
    { "frmPlanillaDatos", "txtEdit1", "JxDbGrid's cell reading (LeeDecimalTecleado for numbers)",
        "nobody types in it: the data sheet opens no cell box "
        "(tst_jxdbgrid::planillaDeDatos)" },
    { "frmReminders", "cmbSnooze", "the reminder list's reading",
        "\"Posponer\" keeps a whole snooze of a minute or more in minutes, hours, days or "
        "weeks; refuses in Spanish what it cannot read whole, the caret back, nothing "
        "postponed", "Calendario" },
    { "frmResourcesManager", "txtResourceName", "text as typed",
        "keeps (text as typed, up to its length)", "Calendario" },
    { "frmResourcesManager", "txtScheduleName", "text as typed",
        "keeps (text as typed, up to its length)", "Calendario" },
    { "frmSettings", "cmbStartTime", "leeHora (time of day)",
        "keeps a time of day; OK refuses in Spanish what is no time (\"7,30\", \"abc\", a "
        "blank), the caret back, the hour in force kept", "Calendario" },
    { "frmSettings", "cmbEndTime", "leeHora (time of day)",
        "keeps a time of day; OK refuses in Spanish what is no time (\"7,30\", \"abc\", a "
        "blank), the caret back, the hour in force kept", "Calendario" },
    { "frmSettings", "cmbToolTipsMode", "the list's item, read whole (no entry completes it)",
        "keeps a mode of the list; OK refuses in Spanish any other text (\"Cust\" is none), "
        "the caret back, the mode kept; a blank keeps the mode", "Calendario" },
    { "frmSettings", "txtOthAddNew", "text as typed",
        "keeps (text as typed, up to its length)", "Calendario" },
    { "frmTareaAdd", "txtFields_12", "LeeFechaTexto",
        "nobody types in it: hidden with its \"Tarea Finalizada\" check" },
    { "frmTareaAdd", "txtFields_0", "branch, padded to 4 digits",
        "nobody types in it: never enabled, the order comes from the main window" },
    { "frmTareaAdd", "txtFields_1", "number, padded to 8 digits",
        "nobody types in it: never enabled, the order comes from the main window" },
    { "frmTareaAdd", "txtFields_2", "letter (1)",
        "nobody types in it: never enabled, the order comes from the main window" },
    { "frmTareaAdd", "txtFields_3", "complement, whole count",
        "nobody types in it: never enabled, the complement comes with the order" },
    { "frmTareaAdd", "txtFields_4", "LeeFechaTexto",
        "keeps or refuses in Spanish", "DialogosTareas" },
    { "frmTareaAdd", "txtFields_5", "account code, checked",
        "nobody types in it: never enabled, the account comes with the order" },
    { "frmTareaAdd", "txtFields_6", "plate, from the order",
        "nobody types in it: never enabled, the plate comes with the order" },
    { "frmTareaAdd", "txtFields_7", "CodigoAncho4 (technician)",
        "keeps (text as typed, up to its length); an unknown technician is refused", "DialogosTareas" },
    { "frmTareaAdd", "txtFields_8", "CodigoAncho4 (task code)",
        "keeps (text as typed, up to its length); an unknown task is refused", "DialogosTareas" },
    { "frmTareaAdd", "txtFields_9", "none (read-only, the task's description)",
        "keeps: the program writes it (100)" },
    { "frmTareaAdd", "txtFields_10", "LeeTiempoTarea (LeeMinutosTecleados)",
        "keeps or refuses in Spanish; the completion applies only to two digits typed "
        "alone; holds LargoTiempo", "DialogosTareas" },
    { "frmTimeZone", "txtLabel", "text as typed",
        "keeps (text as typed, up to its length)", "Calendario" },
    { "frmTimeZone", "txtLabel2", "text as typed",
        "keeps (text as typed, up to its length)", "Calendario" },
    { "frmeMail", "TxtFields_0", "text as typed (event, 50)",
        "keeps (text as typed, up to its length)", "Compartidos" },
    { "frmeMail", "TxtFields_1", "text as typed (150)",
        "keeps (text as typed, up to its length)", "Compartidos" },
    { "frmeMail", "TxtFields_2", "text as typed (150)",
        "keeps (text as typed, up to its length)", "Compartidos" },
    { "frmeMail", "TxtFields_3", "text as typed (150)",
        "keeps (text as typed, up to its length)", "Compartidos" },
};

// A box found on a window: its name (object name, else its bound field, else
// its place under the nearest named parent) and its kind.
struct CajaHallada
{
    // Compared with the caja column of Inventario, so a renamed widget shows up twice in the
    // results: once as a box without a row and once as a row without a box.
    QString nombre;
    // The kind in Spanish, as cajasDe() words it. It is more than a label: inventario() recognises
    // a list that completes what is typed by the ending "que completa" of this text.
    QString clase;
    QString detalle; // its bound field and length, where it has them
    // A line that takes a date, by its Tag ("fecha", as the windows mark
    // their date boxes) or its bound field (Fecha..., Fh...); and whether it
    // holds what a date box holds (controles::PreparaCajaFecha).
    bool deFecha = false;
    bool cajaFecha = false;
};

// Gives a box the name the inventory knows it by, trying the steadiest source first. A box with
// neither object name nor bound field is named by position: the third unnamed QLineEdit placed
// directly in the widget "Panel" becomes "Panel/QLineEdit#2". Such a name shifts when a box of the
// same class is put before it, so a new box is better given an object name.
QString nombreDeCaja(QWidget *w)
{
    if (!w->objectName().isEmpty())
        return w->objectName();
    // A widget without this property returns an invalid QVariant, whose text is empty, so it falls
    // through to the name by position.
    const QString campo = w->property("DataField").toString();
    if (!campo.isEmpty())
        return QStringLiteral("DataField=") + campo;
    QWidget *padre = w->parentWidget();
    QString ruta;
    // Climbs past unnamed containers, such as bare layout widgets, to the first one with a name.
    // When none has a name the pointer ends null and the path starts with "?".
    while (padre && padre->objectName().isEmpty())
        padre = padre->parentWidget();
    // Counts from zero the siblings of the same class that come before the box. They are taken
    // from its direct parent, even when the name in front belongs to a container further up.
    int orden = 0;
    if (w->parentWidget()) {
        for (QObject *o : w->parentWidget()->children()) {
            if (o == w)
                break;
            // Comparing meta-objects asks for exactly the same class: a QLineEdit subclass that
            // has its own Q_OBJECT does not raise the number of a plain QLineEdit.
            if (o->metaObject() == w->metaObject())
                ++orden;
        }
    }
    return (padre ? padre->objectName() : QStringLiteral("?")) + QLatin1Char('/')
        + QString::fromLatin1(w->metaObject()->className()) + QLatin1Char('#')
        + QString::number(orden);
}

// Asks the predicate about the widgets strictly between w and raiz; neither of these two is asked.
// A widget that is itself a month calendar is therefore not inside one. The climb also ends at a
// null parent, so a w that is not under raiz gives an answer instead of running on.
bool dentroDe(QWidget *w, QWidget *raiz, const std::function<bool(QWidget *)> &es)
{
    for (QWidget *p = w->parentWidget(); p && p != raiz; p = p->parentWidget())
        if (es(p))
            return true;
    return false;
}

// Whether an item view lets a cell be typed into: it opens an editor on some
// trigger and some cell of its model is editable, or it is a table of the
// program's own (QTableWidget).
bool tieneCeldasEditables(QAbstractItemView *v)
{
    // The model is tested here because the loops below use it without another check; a view that
    // has not been given a model yet has no cells to type into.
    if (v->editTriggers() == QAbstractItemView::NoEditTriggers || !v->model())
        return false;
    // A table of the program's own counts whatever rows it holds at the
    // moment it is looked at: its cells are edited through a box of its own.
    if (qobject_cast<QTableWidget *>(v))
        return true;
    // For the other views the model decides through its flags, and one editable cell is enough.
    // The cells asked are those of the top level. With no rows the answer is false, so a grid that
    // is filled later is judged by what it holds at this moment.
    QAbstractItemModel *m = v->model();
    for (int f = 0; f < m->rowCount(); ++f)
        for (int c = 0; c < m->columnCount(); ++c)
            if (m->flags(m->index(f, c)) & Qt::ItemIsEditable)
                return true;
    return false;
}

// The boxes of a window, its own windows apart (a dialog it owns is a
// window of its own): line edits, multi-line boxes, editable combo boxes, spin, date and time
// boxes, and the grids whose cells take typing. Boxes inside Qt's own
// composite controls (a combo box's or spin box's line, a month calendar's
// year) are the control's.
QList<CajaHallada> cajasDe(QWidget *raiz)
{
    // Boxes are returned in the order findChildren() meets them, and raiz itself is not among
    // them. Read-only boxes are returned as well, with a kind of their own, which is why boxes
    // such as FrmBuscar's txtResult need a row in the inventory.
    QList<CajaHallada> r;
    // Tells whether a widget belongs to raiz's own surface. The climb starts at the widget itself,
    // so a child dialog is left out together with all it contains, and it stops before raiz, which
    // may be a window without ruling out its own boxes. What lies inside a month calendar is
    // dropped too, such as the spin box for its year.
    const auto propia = [raiz](QWidget *w) {
        for (QWidget *p = w; p && p != raiz; p = p->parentWidget())
            if (p->isWindow())
                return false;
        return !dentroDe(
            w, raiz, [](QWidget *p) { return qobject_cast<QCalendarWidget *>(p) != nullptr; });
    };
    // The search is recursive and also returns labels, frames and the inner parts of composite
    // controls. The chain of casts below sorts these out, and its order matters where one class
    // derives from another.
    for (QWidget *w : raiz->findChildren<QWidget *>()) {
        if (!propia(w))
            continue;
        QString clase;
        if (auto *l = qobject_cast<QLineEdit *>(w)) {
            // The line inside an editable combo box or a spin box is skipped because the control
            // around it is reported on its own turn; without this the same place to type would be
            // listed twice. A line without a parent passes, as qobject_cast gives null for null.
            if (qobject_cast<QComboBox *>(l->parentWidget())
                || qobject_cast<QAbstractSpinBox *>(l->parentWidget()))
                continue;
            clase = l->isReadOnly() ? QStringLiteral("línea de solo lectura")
                                    : QStringLiteral("línea");
        } else if (auto *c = qobject_cast<QComboBox *>(w)) {
            // A combo box that only offers its entries takes no text and is no box for the
            // inventory.
            if (!c->isEditable())
                continue;
            // Qt gives an editable combo box a completer of its own, so this wording comes out
            // unless the window removed it with setCompleter(nullptr). inventario() looks for the
            // ending "que completa", so the two texts must be changed together.
            clase = c->completer() ? QStringLiteral("lista editable que completa")
                                   : QStringLiteral("lista editable");
        } else if (auto *t = qobject_cast<QPlainTextEdit *>(w)) {
            clase = t->isReadOnly() ? QStringLiteral("texto de solo lectura")
                                    : QStringLiteral("texto de varias líneas");
        } else if (auto *t = qobject_cast<QTextEdit *>(w)) {
            clase = t->isReadOnly() ? QStringLiteral("texto de solo lectura")
                                    : QStringLiteral("texto de varias líneas");
        } else if (qobject_cast<QDateTimeEdit *>(w)) {
            // Has to come before the test for QAbstractSpinBox: QDateTimeEdit derives from it, and
            // in the other order a date box would be reported as a number.
            clase = QStringLiteral("fecha u hora");
        } else if (qobject_cast<QAbstractSpinBox *>(w)) {
            clase = QStringLiteral("número");
        } else if (auto *v = qobject_cast<QAbstractItemView *>(w)) {
            // A header is an item view as well, but nobody types in it. Grids count only while
            // their cells can be edited, so a plain list of results stays out of the inventory.
            if (qobject_cast<QHeaderView *>(v) || !tieneCeldasEditables(v))
                continue;
            clase = QStringLiteral("celdas");
        } else {
            // Everything else, such as labels, buttons and frames, takes no text.
            continue;
        }
        const QString campo = w->property("DataField").toString();
        QString detalle = campo;
        bool deFecha = false;
        bool cajaFecha = false;
        if (auto *l = qobject_cast<QLineEdit *>(w)) {
            cajaFecha = tarvisol::controles::EsCajaFecha(l);
            // For a plain line the detail ends in its maximum length, with " validador" added when
            // it has one: a line bound to FechaAlta with room for 10 characters gives "FechaAlta
            // largo 10". Without a bound field the text begins with a space, which is trimmed when
            // the note is written. A line that already follows the date rule gets words instead of
            // a number.
            detalle += cajaFecha ? QStringLiteral(" largo de una fecha")
                                 : QStringLiteral(" largo %1%2")
                                       .arg(l->maxLength())
                                       .arg(l->validator() ? QStringLiteral(" validador")
                                                           : QString());
            // Whether the line is meant for a date is told apart from whether it is prepared for
            // one, so that inventario() can find lines with the first and not the second. The Tag
            // has to be the whole word, in any letter case and with blanks around it ignored; for
            // the bound field the beginning is enough, so "FhInicio" and "FECHA_FIN" both count.
            deFecha = w->property("Tag").toString().trimmed().compare(
                          QLatin1String("fecha"), Qt::CaseInsensitive)
                    == 0
                || campo.startsWith(QLatin1String("fecha"), Qt::CaseInsensitive)
                || campo.startsWith(QLatin1String("fh"), Qt::CaseInsensitive);
        }
        r.append({ nombreDeCaja(w), clase, detalle, deFecha, cajaFecha });
    }
    return r;
}

} // namespace

// Every box of every window, named with its reader: a window that gains a
// box the inventory does not name fails here; and every box the user can
// type in walked with the house's texts, typed key by key and pasted.
class TstCadaCaja : public QObject
{
    Q_OBJECT

private slots:
    // Sends QStandardPaths to its test locations before any window asks for a path, so that the
    // settings of whoever runs the tests are neither read nor written.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    // Runs before each data row, not just once a function, so every engine starts with the process
    // state reset. The folder is the same for all rows, as m_datos lives as long as the test
    // object.
    void init() { prueba::ReiniciaProcesoVentanaSinIni(m_datos.path()); }
    void cleanup()
    {
        // This function is held in static state, which outlives any window. Clearing it here,
        // where Qt comes even after a failed check has left the test early, keeps one that a walk
        // installed from being called in the next row.
        tarvisol::FrmMenus::EstableceFuncionEmergente({});
        ModGlobal::ReiniciaProceso();
    }
    // The windows walked, a group and a workstation a function, so that
    // the program runs in shares of about the same length.
    void tecleadoPrincipalComa_data() { prueba::motores_data(); }
    // The group goes three ways by its spelling: to cadacaja::Grupos() for the opener, to
    // Inventario for the expected boxes, and into these slot names, which the inventory's note
    // puts together as tecleado%1Coma and tecleado%1Punto. The number is the index into
    // cadacaja::Puestos. A new group needs both slots, each with its _data function, because Qt
    // pairs the two by name.
    void tecleadoPrincipalComa() { recorre("Principal", 0); }
    void tecleadoPrincipalPunto_data() { prueba::motores_data(); }
    void tecleadoPrincipalPunto() { recorre("Principal", 1); }
    void tecleadoPrincipalTareasComa_data() { prueba::motores_data(); }
    void tecleadoPrincipalTareasComa() { recorre("PrincipalTareas", 0); }
    void tecleadoPrincipalTareasPunto_data() { prueba::motores_data(); }
    void tecleadoPrincipalTareasPunto() { recorre("PrincipalTareas", 1); }
    void tecleadoCicloComa_data() { prueba::motores_data(); }
    void tecleadoCicloComa() { recorre("Ciclo", 0); }
    void tecleadoCicloPunto_data() { prueba::motores_data(); }
    void tecleadoCicloPunto() { recorre("Ciclo", 1); }
    void tecleadoDialogosTareasComa_data() { prueba::motores_data(); }
    void tecleadoDialogosTareasComa() { recorre("DialogosTareas", 0); }
    void tecleadoDialogosTareasPunto_data() { prueba::motores_data(); }
    void tecleadoDialogosTareasPunto() { recorre("DialogosTareas", 1); }
    void tecleadoNotasComa_data() { prueba::motores_data(); }
    void tecleadoNotasComa() { recorre("Notas", 0); }
    void tecleadoNotasPunto_data() { prueba::motores_data(); }
    void tecleadoNotasPunto() { recorre("Notas", 1); }
    void tecleadoCalendarioComa_data() { prueba::motores_data(); }
    void tecleadoCalendarioComa() { recorre("Calendario", 0); }
    void tecleadoCalendarioPunto_data() { prueba::motores_data(); }
    void tecleadoCalendarioPunto() { recorre("Calendario", 1); }
    void tecleadoCompartidosComa_data() { prueba::motores_data(); }
    void tecleadoCompartidosComa() { recorre("Compartidos", 0); }
    void tecleadoCompartidosPunto_data() { prueba::motores_data(); }
    void tecleadoCompartidosPunto() { recorre("Compartidos", 1); }
    void tecleadoPreguntasComa_data() { prueba::motores_data(); }
    void tecleadoPreguntasComa() { recorre("Preguntas", 0); }
    void tecleadoPreguntasPunto_data() { prueba::motores_data(); }
    void tecleadoPreguntasPunto() { recorre("Preguntas", 1); }
    void inventario_data() { prueba::motores_data(); }
    // Needs no workstation settings, since it types nothing; it only looks at which boxes exist
    // and how they are set up.
    void inventario();
    void longitudes_data();
    void longitudes();

private:
    // Does the work for all the tecleado slots. It fetches "motor" itself, so it can be called
    // only from a slot whose _data function supplies that column. The index is used as given,
    // without a range check.
    void recorre(const char *grupo, int puesto);
    QTemporaryDir m_datos;
};

// Collects first and judges at the end: every window is looked at before any box is compared, so
// one run reports all the differences of a kind together. The note is written before the checks,
// and so it exists even when they fail.
void TstCadaCaja::inventario()
{
    QFETCH(QString, motor);
    prueba::BaseDePrueba b(motor);
    REQUIERE_BASE(b);
    // The session comes before everything that follows, because the seeding goes through
    // ModGlobal::BaseDatos() and the user's row is stored under ModGlobal::UsuarioSesion.
    QVERIFY(prueba::IniciaSesion(b.parametroTexto()));
    ClsBaseDatos &s = ModGlobal::BaseDatos();
    QVERIFY(prueba::CreaTecnicosYCajas(s));
    QVERIFY(s.Ejecutar("INSERT INTO TA_USUARIOS (NOMBRE, SISTEMA, MUESTRAIMPORTEOT) "
                       "VALUES (?, 'RO286DA', 1)",
        { ModGlobal::UsuarioSesion }));
    QVERIFY(prueba::SiembraEstados(s));
    QTemporaryDir temporal;
    // These variables belong to the process and are not put back at the end, so each test here
    // that opens windows sets them again. TMP names a folder that exists only as long as this
    // function's temporal.
    qputenv("TEMP", "x");
    qputenv("TMP", temporal.path().toUtf8());
    // The slash is added because QTemporaryDir::path() returns the folder without one at the end.
    ModGlobal::CarpetaPrograma = temporal.path() + '/';
    // Takes the place of the messages on the screen: it records what would be shown and answers
    // from its script, so no window stops the test waiting for a person. It is made before the
    // first window, since opening one may already show a message.
    prueba::AvisosGuionados avisos;

    // A QMap keeps the windows sorted by name, which makes the note and the lists of failures come
    // out in the same order on every run.
    QMap<QString, QList<CajaHallada>> halladas;
    // Inside this function the name hides the member recorre(). It adds to what the window already
    // has, and it makes an entry even for a window without boxes, so such a window still gets its
    // line in the note.
    const auto recorre
        = [&](const QString &ventana, QWidget *w) { halladas[ventana] += cajasDe(w); };

    frmMain w;
    w.resize(1200, 700);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QVERIFY(w.Cargado());
    // Brings each tab to the front and lets events run for a moment, so that what a page sets up
    // when it is first shown is in place before the boxes are counted.
    for (int i = 0; i < w.SSTabInforme()->count(); ++i) {
        w.SSTabInforme()->setCurrentIndex(i);
        QTest::qWait(20);
    }
    recorre(QStringLiteral("frmMain"), &w);
    // The calendar dialogs below are built on this control and on the main window's calendar, so w
    // has to stay alive until the last of them is gone.
    auto *control = w.findChild<tarvisol::calendar::CalendarControl *>("CalendarControl");
    QVERIFY(control);
    tarvisol::agenda::CalendarioAgenda *agenda = w.Calendario();

    // The dialogs, each as its own window.
    const auto dialogo = [&](const QString &nombre, QWidget *d) {
        // Takes ownership, so the dialog is destroyed as soon as its boxes are listed and must
        // come from new. It is not shown here: the boxes are seen as the constructor leaves them,
        // and one that a dialog makes only when it is shown would not be listed.
        std::unique_ptr<QWidget> dueno(d);
        recorre(nombre, d);
    };
    using namespace tarvisol;
    // Windows that have no row in Inventario are built all the same. As long as they have no box
    // they pass unnoticed, and the day one gains a box the test fails until it is named.
    dialogo("FrmCompartirAgenda", new agenda::FrmCompartirAgenda({ "A", "B" }, { "A" }));
    dialogo("frmAdvancedOptions", new agenda::frmAdvancedOptions(control, agenda));
    dialogo("frmCustomEventProperties", new agenda::frmCustomEventProperties);
    dialogo("frmEditEvent", new agenda::frmEditEvent(control));
    dialogo("frmEditRecurrence", new agenda::frmEditRecurrence(control));
    dialogo("frmOccurrenceSeriesChooser", new agenda::frmOccurrenceSeriesChooser);
    dialogo("frmReminders", new agenda::frmReminders(control));
    // Declared here and not inside the call, because the dialog receives its address and must find
    // it alive until its own destruction.
    calendar::CalendarResourcesManager recursos;
    dialogo("frmResourcesManager", new agenda::frmResourcesManager(&recursos));
    dialogo("frmSettings", new agenda::frmSettings(control, agenda));
    dialogo("frmTimeZone", new agenda::frmTimeZone(control));
    dialogo("FrmBuscarAg", new calendar::FrmBuscarAg);
    dialogo("FrmEtiquetas", new calendar::FrmEtiquetas(nullptr, control));
    dialogo("FrmMemo_Aviso", new calendar::FrmMemo_Aviso);
    dialogo("frmCalendarDataChooser", new calendar::frmCalendarDataChooser(0));
    // Like the resources above, the printer is handed over by address and has to outlive the page
    // setup dialog built on it.
    QPrinter impresora;
    dialogo("CalendarPageSetup",
        new calendar::CalendarPageSetup(&impresora, QDate::currentDate(), QDate::currentDate(),
            nullptr, agenda::FechasDeCajas()));
    dialogo("FrmCampos", new FrmCampos);
    dialogo("frmPlanillaDatos", new frmPlanillaDatos);
    dialogo("FrmEnviar", new correo::FrmEnviar);
    dialogo("frmeMail", new correo::frmeMail);
    dialogo("FrmInfo2", new FrmInfo2);
    dialogo("FrmLiqMn", new FrmLiqMn);
    dialogo("FrmLiqMnAbout", new FrmLiqMnAbout);
    dialogo("FrmSplashBCK", new FrmSplashBCK);
    dialogo("FrmAvisoMemo", new notas::FrmAvisoMemo);
    dialogo("FrmDetalleMemo", new notas::FrmDetalleMemo);
    dialogo("FrmNovedades", new notas::FrmNovedades);
    dialogo("FrmBuscar", new FrmBuscar);
    // The menus are a single shared object, so its address goes to recorre() directly. Through
    // dialogo() it would end in a unique_ptr and be deleted while the program still uses it.
    recorre(QStringLiteral("FrmMenus"), &FrmMenus::Instancia());
    dialogo("Frm_LoginV", new Frm_LoginV);
    dialogo("frmToolTip", new frmToolTip);
    dialogo("FrmCargaLotesySeries", new stock::FrmCargaLotesySeries);
    dialogo("FrmLoteyPosicion", new stock::FrmLoteyPosicion);
    dialogo("FrmTareasFinalizadas", new tareas::FrmTareasFinalizadas);
    dialogo("frmDescAdicional", new tareas::frmDescAdicional);
    dialogo("frmTareaAdd", new tareas::frmTareaAdd);
    dialogo("FrmConsComprobantes", new FrmConsComprobantes);
    dialogo("FrmDetalleSaldoAnterior", new FrmDetalleSaldoAnterior);
    dialogo("FrmConsultaChequesEnCartera", new FrmConsultaChequesEnCartera);
    dialogo("FrmConfig", new ciclo::FrmConfig);
    dialogo("FrmFechas", new ciclo::FrmFechas);
    dialogo("FrmOTCronoAuto", new ciclo::FrmOTCronoAuto);
    dialogo("FrmOTCronograma", new ciclo::FrmOTCronograma);
    dialogo("FrmOTOrigen", new ciclo::FrmOTOrigen);
    dialogo("FrmStatusChange", new ciclo::FrmStatusChange);
    dialogo("FrmVerHistorialEstados", new ciclo::FrmVerHistorialEstados);

    // The lookup window, made where it is asked for.
    prueba::alAparecer<QDialog>([&](QDialog *d) {
        // The handler is set before the lookup is asked for, because a modal window does not
        // return to this function until it is closed. Rejecting it is what lets Muestra() come
        // back; what it answers is of no interest here.
        recorre(QStringLiteral("Consulta"), d);
        d->reject();
    });
    // The query only has to be one the lookup can open on the seeded tables; any other list would
    // show the same filter box.
    ModGlobal::Consultas().Muestra(
        QStringLiteral("SELECT CODIGOESTADO, DESCRIPCION FROM V_TA_STATUS"));

    // The program's input prompt: its one line, named by what the program
    // asks in it.
    prueba::alAparecer<QInputDialog>([&](QInputDialog *d) {
        // Each box is taken by value because its name is overwritten: the single line found is
        // filed three times, as "Finalizar Tarea", "Buscar" and "Clave". A second box on the
        // prompt would be filed under these same names and so not be noticed as a new one. A new
        // question of the program needs its title in this list and a row in Inventario.
        for (CajaHallada h : cajasDe(d)) {
            for (const char *pide : { "Finalizar Tarea", "Buscar", "Clave" }) {
                h.nombre = QLatin1String(pide);
                halladas[QStringLiteral("InputBox")] += h;
            }
        }
        d->reject();
    });
    // InputBox wants somewhere to report acceptance, but neither this nor the text returned is
    // read: the prompt is opened for its boxes alone.
    bool aceptado = false;
    (void)tarvisol::AvisosEnPantalla().InputBox(QStringLiteral("Valor"), QStringLiteral("Tarvisol"), QString(),
        &aceptado);

    // The comparison runs both ways: here go the boxes without a row, and further down the rows
    // without a box. Both use the same key, for example "FrmBuscar|txtBuscar".
    QStringList sinNombrar;
    QSet<QString> nombradas;
    // A set forgives a row written twice. Rows with an empty window name are passed over.
    for (const CajaInventariada &c : Inventario)
        if (*c.ventana)
            nombradas.insert(QString::fromUtf8(c.ventana) + '|' + QString::fromUtf8(c.caja));
    QSet<QString> vistas;
    for (auto it = halladas.cbegin(); it != halladas.cend(); ++it) {
        for (const CajaHallada &h : it.value()) {
            const QString clave = it.key() + '|' + h.nombre;
            vistas.insert(clave);
            // Builds the missing row ready to paste into Inventario, with the kind standing where
            // the reader goes, the verdict empty, and the bound field and length in a comment
            // behind. The reader, the verdict and the group still have to be filled in by hand.
            if (!nombradas.contains(clave))
                sinNombrar << QStringLiteral("    { \"%1\", \"%2\", \"%3\", \"\" }, // %4")
                                  .arg(it.key(), h.nombre, h.clase, h.detalle);
        }
    }
    // The inventory for a closing note, one line a window, when asked for.
    if (const QString ruta = qEnvironmentVariable("TARVISOL_INVENTARIO_CAJAS"); !ruta.isEmpty()) {
        QFile f(ruta);
        // A path that cannot be opened fails the test, so a note that was asked for is not
        // silently left out. An older one is replaced.
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text));
        QTextStream out(&f);
        out << "# Every box of every window: its reader and what it does with a text\n\n";
        for (auto it = halladas.cbegin(); it != halladas.cend(); ++it) {
            QStringList cajas;
            for (const CajaHallada &h : it.value()) {
                // The first matching row is used. A box without one is left out of the note
                // without a word here, as the check on sinNombrar reports it afterwards.
                for (const CajaInventariada &c : Inventario) {
                    if (it.key() == QString::fromUtf8(c.ventana)
                        && h.nombre == QString::fromUtf8(c.caja)) {
                        const QString grupo = QString::fromUtf8(c.grupo);
                        // The function names are made from the group and not looked up, so they
                        // are right only while the slots keep the pattern tecleado<grupo>Coma and
                        // tecleado<grupo>Punto.
                        const QString recorrido = grupo.isEmpty()
                            ? QStringLiteral("not walked")
                            : QStringLiteral("walked key by key and pasted, comma and point "
                                             "(tecleado%1Coma, tecleado%1Punto)")
                                  .arg(grupo);
                        cajas << QStringLiteral("`%1` (%2%3): %4; %5; %6")
                                     .arg(h.nombre, h.clase,
                                         h.detalle.trimmed().isEmpty()
                                             ? QString()
                                             : QStringLiteral(", ") + h.detalle.trimmed(),
                                         QString::fromUtf8(c.lector),
                                         QString::fromUtf8(c.veredicto), recorrido);
                        break;
                    }
                }
            }
            // Windows without boxes keep a line too, so that a reader can tell a window that was
            // looked at from one that was forgotten.
            out << "- **" << it.key() << "**: "
                << (cajas.isEmpty() ? QStringLiteral("no box that takes typing")
                                    : cajas.join(QStringLiteral(" | ")))
                << "\n";
        }
    }
    // Every box that takes a date holds what a date box holds, by the one
    // rule: the longest date the program or the desktop writes, a longer
    // text never cut into another date.
    QStringList fechasSinRegla;
    // A line tagged "fecha" but left with an ordinary maximum length, say 10, is listed here with
    // its field and length; one prepared as a date box passes whatever its Tag says.
    for (auto it = halladas.cbegin(); it != halladas.cend(); ++it)
        for (const CajaHallada &h : it.value())
            if (h.deFecha && !h.cajaFecha)
                fechasSinRegla << it.key() + QLatin1Char('|') + h.nombre + QStringLiteral(" (")
                        + h.detalle + QLatin1Char(')');
    QVERIFY2(fechasSinRegla.isEmpty(),
        qPrintable(QStringLiteral("Cajas de fecha sin el largo de una fecha: ")
            + fechasSinRegla.join(", ")));
    // No list box completes what is typed: a prefix of an entry stays what
    // was typed (Qt's inline completion turned "3" into "30").
    QStringList completan;
    // Matches the wording given in cajasDe(). A new editable list appears here until its window
    // takes away the completer Qt put on it.
    for (auto it = halladas.cbegin(); it != halladas.cend(); ++it)
        for (const CajaHallada &h : it.value())
            if (h.clase.endsWith(QLatin1String("que completa")))
                completan << it.key() + QLatin1Char('|') + h.nombre;
    QVERIFY2(completan.isEmpty(),
        qPrintable(QStringLiteral("Listas que completan lo tecleado: ") + completan.join(", ")));
    // Finds the rows whose box no longer exists or was renamed, which would otherwise stay in the
    // table and promise a reading nobody does.
    QStringList sinCaja;
    for (const QString &n : std::as_const(nombradas))
        if (!vistas.contains(n))
            sinCaja << n;
    // The order of a QSet changes between runs; sorting makes the message the same each time.
    sinCaja.sort();
    // Printed without quoting, so the quotation marks of the rows come out as they are and the
    // lines can be copied. They go out one by one before the check, whose own message repeats them
    // in a single text.
    for (const QString &l : std::as_const(sinNombrar))
        qInfo().noquote() << l;
    QVERIFY2(sinNombrar.isEmpty(),
        qPrintable(QStringLiteral("Cajas sin lector en el inventario:\n") + sinNombrar.join('\n')));
    QVERIFY2(sinCaja.isEmpty(),
        qPrintable(QStringLiteral("Cajas del inventario que ninguna ventana tiene:\n")
            + sinCaja.join('\n')));
    w.close();
}

// The boxes whose text is read as a number, a date or a time, each driven
// on its real window the way that window takes it.

// Each text of the house's list typed key by key and pasted into every box
// of the group's windows on a workstation of decimal comma and day-first
// dates or on one of decimal point and month-first dates: it is kept
// exactly (the value the program takes, read back through the box's
// reader or from what was stored) or refused in Spanish with the caret
// back in the box and nothing stored; never another value, never a refusal
// without a word.
void TstCadaCaja::recorre(const char *grupo, int puesto)
{
    QFETCH(QString, motor);
    prueba::BaseDePrueba b(motor);
    REQUIERE_BASE(b);
    QVERIFY(prueba::IniciaSesion(b.parametroTexto()));
    // The workstation is set before the windows open, as a workstation's
    // settings are in force before the program starts.
    const cadacaja::Puesto &p = cadacaja::Puestos[puesto];
    // Both are named objects on purpose: they have to live until the function returns, with the
    // whole walk in between. Written as temporaries they would be gone at the end of their own
    // line, before the first window opens.
    const prueba::SimbolosDePrueba simbolos(QString::fromLatin1(p.decimal));
    const prueba::FechaCortaDePrueba corta(QString::fromLatin1(p.corta));
    ClsBaseDatos &s = ModGlobal::BaseDatos();
    QVERIFY(prueba::CreaTecnicosYCajas(s));
    QVERIFY(s.Ejecutar("INSERT INTO TA_USUARIOS (NOMBRE, SISTEMA, MUESTRAIMPORTEOT) "
                       "VALUES (?, 'RO286DA', 1)",
        { ModGlobal::UsuarioSesion }));
    QVERIFY(prueba::SiembraEstados(s));
    // Starts far ahead, so that no repetition of a schedule falls due.
    const QDateTime inicio(QDate(QDate::currentDate().year() + 30, 1, 31), QTime(8, 30));
    // An order number is 4 digits of branch, 8 of number and a letter, here 0001, 00000001 and X.
    // longitudes() uses the same number and takes it apart in this way.
    const QString ot = QStringLiteral("000100000001X");
    prueba::Orden o;
    o.numero = ot;
    o.inicio = inicio;
    QVERIFY(prueba::CreaOrden(s, o));
    QTemporaryDir temporal;
    qputenv("TEMP", "x");
    qputenv("TMP", temporal.path().toUtf8());
    ModGlobal::CarpetaPrograma = temporal.path() + '/';
    prueba::AvisosGuionados avisos;
    // What the openers and the walk share: the database to seed and read back, the messages to
    // check a refusal by, the workstation, and the one order that exists with its start. The
    // values are given by position, so they follow the order of the members.
    cadacaja::Contexto x { s, avisos, p, ot, inicio };

    const auto &grupos = cadacaja::Grupos();
    // Looks the group up by its exact name; a slot with a misspelled group fails on the next line
    // instead of walking nothing.
    const auto g = std::find_if(grupos.begin(), grupos.end(),
        [grupo](const cadacaja::Grupo &g) { return qstrcmp(g.nombre, grupo) == 0; });
    QVERIFY(g != grupos.end());
    QStringList fallas;
    QSet<QString> recorridas;
    cadacaja::Cuenta cuenta;
    bool caminado = false;
    // The opener builds its windows and calls this for what it has ready to be typed into,
    // possibly several times. Failures are gathered across the calls instead of stopping at the
    // first, and cuenta keeps adding up, so one run shows all the texts that went wrong.
    g->abre(x, [&](cadacaja::Recorrido &r) {
        caminado = true;
        fallas << cadacaja::Recorre(r, x, cuenta);
        // Boxes are noted by the window name the walk reports, in the same "ventana|caja" form as
        // the inventory, for the comparison at the end.
        for (const cadacaja::Caja &c : r.cajas)
            recorridas.insert(r.ventana + QLatin1Char('|') + c.nombre);
    });
    // A failed QVERIFY inside an opener leaves only the opener, not this function. Without this
    // test the walk would go on to judge a half-opened group and bury the first failure under
    // others.
    if (QTest::currentTestFailed())
        return;
    // An opener that never reached its walk would leave no failures behind, and an empty list must
    // not be taken for success.
    QVERIFY2(caminado, grupo);
    // The count is noted before the failures are judged, so a run with wrong texts leaves its
    // figures as well.
    cadacaja::AnotaCuenta(QStringLiteral("%1 %2 %3").arg(motor, QLatin1String(grupo),
                              QLatin1String(p.nombre)),
        cuenta);
    // Each failure gets its own line in the log, and the check below gives only the total, for
    // example 3 of 240 texts.
    for (const QString &f : std::as_const(fallas))
        qWarning().noquote() << f;
    QVERIFY2(fallas.isEmpty(),
        qPrintable(QStringLiteral("%1 de %2 textos terminaron de otro modo que el que dice su "
                                  "caja (arriba)")
                       .arg(fallas.size())
                       .arg(cuenta.tecleados)));
    // The group walks every box the inventory says it walks, and no other.
    QStringList sinRecorrer;
    // Holds the rows of this group so that both directions can be compared: a box the table
    // assigns to the group but the walk missed, and one the walk typed into although its row names
    // another group or none. Moving a box to another group therefore means changing its row and
    // its walk together.
    QSet<QString> inventariadas;
    for (const CajaInventariada &c : Inventario) {
        if (qstrcmp(c.grupo, grupo) != 0)
            continue;
        const QString clave = QString::fromUtf8(c.ventana) + '|' + QString::fromUtf8(c.caja);
        inventariadas.insert(clave);
        if (!recorridas.contains(clave))
            sinRecorrer << clave;
    }
    for (const QString &c : std::as_const(recorridas))
        if (!inventariadas.contains(c))
            sinRecorrer << c + QStringLiteral(" (no dice el inventario que este grupo la recorra)");
    QVERIFY2(sinRecorrer.isEmpty(), qPrintable(sinRecorrer.join('\n')));

}

// The texts in "caja" are selectors, not inventory keys: longitudes() looks only at how they
// begin, and what follows the comma just explains the row. A selector that none of its branches
// knows would end in the last one, the calendar event, so a new case needs its branch there.
void TstCadaCaja::longitudes_data()
{
    QTest::addColumn<QString>("motor");
    QTest::addColumn<QString>("caja");
    QTest::addColumn<QString>("texto");
    // A plate as wide as the order's column; a plan code as wide as the
    // calendar stores it with an event.
    const QString matricula = QStringLiteral("PATENTE ") + QString(41, QLatin1Char('M')) + 'Z';
    // The lengths add up to the limits: the plate is 8 + 41 + 1 = 50 characters and the plan code
    // 5 + 19 + 1 = 25. The Z at the end is the character a box one place too short would lose, so
    // even the smallest cut makes the comparison fail.
    const QString plan = QStringLiteral("PLAN-") + QString(19, QLatin1Char('9')) + 'Z';
    for (const QString &m : prueba::motores()) {
        // Adds the engine and the selector and returns the row itself, so that each call below
        // only appends its text as the third column. The engine is part of the row's name, which
        // keeps the names apart.
        const auto fila = [&](const char *caja) -> QTestData & {
            return QTest::newRow(qPrintable(m + QLatin1Char(' ') + QLatin1String(caja)))
                << m << QString::fromLatin1(caja);
        };
        fila("frmMain|MatriculaOT, elegida en su consulta") << matricula;
        fila("FrmCargaTareas|MATRICULA, de la orden") << matricula;
        // A complement past 9, as the order's INTEGER column keeps it.
        fila("FrmCargaTareas|IDCOMPLEMENTO, de la orden elegida") << QStringLiteral("12");
        fila("frmEditEvent|TxtMant, del evento de una orden") << plan;
    }
}

// Each box shows the whole text after the program wrote it there from its
// row, so that what is shown is what is stored again and found again.
void TstCadaCaja::longitudes()
{
    QFETCH(QString, motor);
    QFETCH(QString, caja);
    QFETCH(QString, texto);
    prueba::BaseDePrueba b(motor);
    REQUIERE_BASE(b);
    QVERIFY(prueba::IniciaSesion(b.parametroTexto()));
    ClsBaseDatos &s = ModGlobal::BaseDatos();
    QVERIFY(prueba::CreaTecnicosYCajas(s));
    QVERIFY(s.Ejecutar("INSERT INTO TA_USUARIOS (NOMBRE, SISTEMA, MUESTRAIMPORTEOT) "
                       "VALUES (?, 'RO286DA', 1)",
        { ModGlobal::UsuarioSesion }));
    QVERIFY(prueba::SiembraEstados(s));
    const QString ot = QStringLiteral("000100000001X");
    prueba::Orden o;
    o.numero = ot;
    o.inicio = QDateTime(QDate::currentDate(), QTime(9, 0));
    // The complement has to be in the order before it is created, and only for this case; in the
    // others the order keeps the default one.
    if (caja.startsWith(QLatin1String("FrmCargaTareas|IDCOMPLEMENTO")))
        o.complemento = texto.toInt();
    QVERIFY(prueba::CreaOrden(s, o));
    QTemporaryDir temporal;
    qputenv("TEMP", "x");
    qputenv("TMP", temporal.path().toUtf8());
    ModGlobal::CarpetaPrograma = temporal.path() + '/';
    prueba::AvisosGuionados avisos;

    frmMain w;
    w.resize(1200, 700);
    w.show();
    // The branches below wait for a box to have the keyboard focus, which a widget gets only in
    // the active window; being visible is not enough.
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    QVERIFY(w.Cargado());
    // Finds a line by the field it is bound to, in any letter case, and returns the first match or
    // null. The main window's filters are reached this way because their object names are numbered
    // and say nothing of the field.
    const auto porCampo = [&](QWidget *raiz, const char *campo) -> QLineEdit * {
        for (QLineEdit *c : raiz->findChildren<QLineEdit *>())
            if (c->property("DataField")
                    .toString()
                    .compare(QLatin1String(campo), Qt::CaseInsensitive)
                == 0)
                return c;
        return nullptr;
    };
    QLineEdit *linea = nullptr;
    if (caja.startsWith(QLatin1String("frmMain|MatriculaOT"))) {
        // The plate is written after the window has loaded and before its lookup opens, so the
        // text can reach the box only through the lookup's own query.
        QVERIFY(s.Ejecutar(
            "UPDATE V_MV_CPTE SET MATRICULA = ? WHERE IDCOMPROBANTE = ?", { texto, ot }));
        linea = porCampo(&w, "MatriculaOT");
        QVERIFY(linea);
        linea->setFocus();
        // F5 is answered by the box that has the focus, so the key is sent only once the focus has
        // really arrived.
        QTRY_VERIFY(linea->hasFocus());
        // The plate's lookup lists the order's plate; its first row is taken.
        prueba::alAparecer<QDialog>([](QDialog *d) { d->accept(); });
        QTest::keyClick(linea, Qt::Key_F5);
        // The account arrives together with the plate. Waiting for it makes sure the lookup's
        // answer has been taken over before the list is refreshed with it.
        QTRY_COMPARE(porCampo(&w, "Clienteot")->text(), QStringLiteral("C0001"));
        // What it shows is what the list is filtered by: the order is found.
        w.findChild<QPushButton *>("CmdRefresh")->click();
        // With a plate cut by even one character the filter would be another one and the list
        // would not hold the order.
        QCOMPARE(w.findChild<QTreeWidget *>("lvwDB")->topLevelItemCount(), 1);
    } else if (caja.startsWith(QLatin1String("FrmCargaTareas|IDCOMPLEMENTO"))) {
        w.SSTabInforme()->setCurrentIndex(frmMain::TabTareas);
        tarvisol::tareas::FrmCargaTareas *panel = w.PanelTareas();
        QVERIFY(panel);
        // The order picked in the editor's lookup brings its complement
        // (the lookup answers the order, as the order picker does).
        panel->ConsultaCampo = [&](const QString &, QString &valor, QString &complemento) {
            // Answers in place of the lookup window, so no dialog opens: it hands back the order
            // and its complement, and true stands for a choice made. It refers to ot and texto,
            // which were declared before the window and so outlive the panel that keeps this
            // function.
            valor = ot;
            complemento = texto;
            return true;
        };
        QLineEdit *sucursal = panel->Caja(QStringLiteral("SUCURSAL"));
        sucursal->setFocus();
        QTRY_VERIFY(sucursal->hasFocus());
        QTest::keyClick(sucursal, Qt::Key_F5);
        linea = panel->Caja(QStringLiteral("IDCOMPLEMENTO"));
        // Waits only for some text to arrive. Whether it is all there is decided by the comparison
        // at the end, so that a cut "1" fails with both values shown instead of as a timeout.
        QTRY_VERIFY(!linea->text().isEmpty());
        // Characters 5 to 12 of the order, "00000001": the number came from the same choice as the
        // complement.
        QCOMPARE(panel->Caja(QStringLiteral("NUMERO"))->text(), ot.mid(4, 8));
    } else if (caja.startsWith(QLatin1String("FrmCargaTareas|MATRICULA"))) {
        // The plate is stored before the order is typed, since the editor fetches it when the
        // order is complete.
        QVERIFY(s.Ejecutar(
            "UPDATE V_MV_CPTE SET MATRICULA = ? WHERE IDCOMPROBANTE = ?", { texto, ot }));
        w.SSTabInforme()->setCurrentIndex(frmMain::TabTareas);
        tarvisol::tareas::FrmCargaTareas *panel = w.PanelTareas();
        QVERIFY(panel);
        // The order typed into the editor brings its plate.
        for (const auto &[campo, valor] : { std::pair { "SUCURSAL", "0001" },
                 std::pair { "NUMERO", "00000001" }, std::pair { "LETRA", "X" } }) {
            // Branch, number and letter are typed in this order, each closed with Return as a
            // person would do, because the editor takes a box over when it is left. The order is
            // known only after the third.
            QLineEdit *c = panel->Caja(QLatin1String(campo));
            prueba::Escribe(c, QLatin1String(valor), prueba::Tecleo::Teclas);
            QTest::keyClick(c, Qt::Key_Return);
        }
        linea = panel->Caja(QStringLiteral("MATRICULA"));
        QTRY_VERIFY(!linea->text().isEmpty());
        // A message here would mean the editor refused the order, and then the text in the box
        // would say nothing about its length.
        QVERIFY2(avisos.mostrados.isEmpty(), qPrintable(avisos.mostrados.value(0).texto));
        // And the editor keeps it as shown, as it would store it.
        panel->Lee();
        // The second half of the round trip: Lee() takes the boxes back into the editor's record,
        // which must hold all 50 characters and not only show them.
        QCOMPARE(panel->Editor().Texto(QStringLiteral("MATRICULA")), texto);
    } else {
        QString sql;
        // Stores the event with its plan code the way the calendar does for an order. The date
        // goes in as day-first text with the hour behind it; sql is filled by the call and not
        // needed afterwards.
        QVERIFY(Rt_Agenda::InsertAgendaEvent(QStringLiteral("Visita"), QString(),
            QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral(" 10:00"),
            ModGlobal::UsuarioSesion, QStringLiteral("OT"), ot, texto, QStringLiteral("C0001"),
            false, sql));
        // The database belongs to this row alone, so the highest number is that of the event just
        // stored.
        const tarvisol::db::Recordset rs
            = s.AbrirRecordset(QStringLiteral("SELECT MAX(EventID) FROM CalendarEvents"));
        QVERIFY(!rs.Eof());
        tarvisol::calendar::CalendarEvent evento;
        // Only the number and the times are set, and no plan code. Whatever TxtMant shows after
        // ModifyEvent() must therefore have been read from the stored event.
        evento.EventID = int(rs.Texto(0).toLongLong());
        evento.StartDateTime = QDateTime(QDate::currentDate(), QTime(10, 0));
        evento.EndDateTime = evento.StartDateTime;
        auto *control = w.findChild<tarvisol::calendar::CalendarControl *>("CalendarControl");
        // Lives on the stack although w is its parent. It is declared after w and so destroyed
        // first, which takes it off the parent's list before w deletes its children.
        tarvisol::agenda::frmEditEvent editor(control, &w);
        editor.ModifyEvent(evento);
        linea = editor.findChild<QLineEdit *>(QStringLiteral("TxtMant"));
        QVERIFY(linea);
        QCOMPARE(linea->text(), texto);
        // Leaves here because linea belongs to the editor, which ends with this block; the
        // comparison below would read a box already destroyed.
        return;
    }
    // The common check of the other branches: the box holds the text to its last character.
    QCOMPARE(linea->text(), texto);
    w.close();
}

TARVISOL_QTEST_MAIN_EN_PARTES(TstCadaCaja)
#include "tst_cadacaja.moc"
