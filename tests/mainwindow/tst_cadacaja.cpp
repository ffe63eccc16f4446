#include "calendar/agenda/CalendarioAgenda.h"
#include "calendar/agenda/FrmCompartirAgenda.h"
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

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QCalendarWidget>
#include <QClipboard>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QHeaderView>
#include <QLineEdit>
#include <QPrinter>
#include <QPushButton>
#include <QTabWidget>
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
    const char *ventana;
    const char *caja;
    const char *lector;
    const char *veredicto;
};

const CajaInventariada Inventario[] = {
    { "CalendarPageSetup", "dtpDesde", "QDateEdit (Qt's own)",
        "keeps: the control holds only a date" },
    { "CalendarPageSetup", "dtpHasta", "QDateEdit (Qt's own)",
        "keeps: the control holds only a date" },
    { "Consulta", "TxtFiltro", "filter text, matched as typed",
        "keeps (text as typed, up to its length)" },
    { "FrmBuscar", "txtBuscar", "search text, matched as typed",
        "keeps (text as typed, up to its length)" },
    { "FrmBuscar", "txtResult", "none (read-only, the program's answer)",
        "keeps: the program writes it, nothing is typed" },
    { "FrmBuscarAg", "txtBuscar", "search text, matched as typed",
        "keeps (text as typed, up to its length)" },
    { "FrmCargaLotesySeries", "MSFlexGrid1", "LeeDecimalTecleado (quantities), text (lots, series)",
        "left as is: not walked here (a voucher's lots need a voucher's fixture)" },
    { "FrmConfig", "txtfields_287", "CodigoAncho4 (task code)",
        "keeps (text as typed, up to its length); a code no task has is refused" },
    { "FrmConfig", "txtfields_326", "CodigoAncho4 (status code)",
        "keeps (text as typed, up to its length); a code no status has is refused" },
    { "FrmConsComprobantes", "TxtNombre", "filter text, matched as typed",
        "keeps (text as typed, up to its length)" },
    { "FrmConsComprobantes", "TxtNumero", "filter text, matched as typed",
        "keeps (text as typed, up to its length)" },
    { "FrmEnviar", "TxtFields_0", "text as typed (sender, 150)",
        "keeps (text as typed, up to its length)" },
    { "FrmEnviar", "TxtFields_1", "text as typed (recipients, 150)",
        "keeps (text as typed, up to its length)" },
    { "FrmEnviar", "TxtFields_2", "text as typed (subject, 150)",
        "keeps (text as typed, up to its length)" },
    { "FrmEnviar", "txtAttach", "a path, as typed", "keeps (text as typed, up to its length)" },
    { "FrmEtiquetas", "wndReportControl", "label name as typed; colour by its picker",
        "keeps (text as typed, up to its length)" },
    { "FrmFechas", "Txtfields_0", "LeeFechaTexto (workstation's order)",
        "refuses in Spanish what is no date; holds TextoFechaCaja's four-digit year (10); "
        "walked on both workstations (tecleadoDialogosComa, tecleadoDialogosPunto)" },
    { "FrmFechas", "Txtfields_1", "H:mm time of day",
        "refuses in Spanish what is no time; holds ObtieneFormatoHora's hh:mm (5); "
        "walked on both workstations (tecleadoDialogosComa, tecleadoDialogosPunto)" },
    { "FrmLoteyPosicion", "MSFlexGrid1", "LeeDecimalTecleado (quantities), text (lot, position)",
        "left as is: not walked here (a voucher's lots need a voucher's fixture)" },
    { "FrmMemo_Aviso", "txtfields_0", "LeeFechaTexto, key filter of digits and '/'",
        "refuses in Spanish what is no date; letters never enter" },
    { "FrmMemo_Aviso", "txtfields_1", "LeeFechaTexto of date + time, key filter",
        "refuses in Spanish what is no time; letters never enter" },
    { "FrmNovedades", "Txtfields_Fecha", "LeeFechaNovedad (LeeFechaTexto, a day alone)",
        "refuses in Spanish what is no date; letters never enter" },
    { "FrmNovedades", "Txtfields_Hora", "LeeHoraNovedad (H[:mm[:ss]])",
        "refuses in Spanish what is no time; letters never enter" },
    { "FrmNovedades", "Txtfields_Numero", "text as typed (notice number, 15)",
        "keeps (text as typed, up to its length)" },
    { "FrmNovedades", "Txtfields_Cuenta", "account code, checked against the accounts",
        "keeps (text as typed, up to its length); an unknown account is refused" },
    { "FrmNovedades", "Txtfields_IdTarea", "CodigoAncho4 (task code)",
        "keeps (text as typed, up to its length); an unknown task is refused" },
    { "FrmNovedades", "Txtfields_CodigoEstado", "CodigoAncho4 (status code)",
        "keeps (text as typed, up to its length); an unknown status is refused" },
    { "FrmNovedades", "Txtfields_CodigoMant", "text as typed (plan code, 25)",
        "keeps (text as typed, up to its length)" },
    { "FrmNovedades", "Txtfields_HsActuales",
        "LeeNumeroTecleado(ColumnaEntera), key filter of digits",
        "keeps or refuses in Spanish (its own tests); left as is: not walked here" },
    { "FrmNovedades", "Txtfields_HsMantenimiento", "LeeNumeroTecleado(ColumnaReal), key filter",
        "keeps or refuses in Spanish (its own tests); left as is: not walked here" },
    { "FrmNovedades", "Txtfields_HsSemanales", "LeeNumeroTecleado(ColumnaReal), key filter",
        "keeps or refuses in Spanish (its own tests); left as is: not walked here" },
    { "FrmNovedades", "Txtfields_FhUltimoMantenimiento", "LeeFechaNovedad",
        "refuses in Spanish what is no date; letters never enter" },
    { "FrmNovedades", "Txtfields_FhProximoMantenimiento", "LeeFechaNovedad",
        "refuses in Spanish what is no date; letters never enter" },
    { "FrmNovedades", "Txtfields_HsMantenimientoEsp", "LeeNumeroTecleado(ColumnaReal), key filter",
        "keeps or refuses in Spanish (its own tests); left as is: not walked here" },
    { "FrmNovedades", "Txtfields_FhUltimoMantenimientoEsp", "LeeFechaNovedad",
        "refuses in Spanish what is no date; letters never enter" },
    { "FrmNovedades", "Txtfields_FhProximoMantenimientoEsp", "LeeFechaNovedad",
        "refuses in Spanish what is no date; letters never enter" },
    { "FrmNovedades", "Txtfields_ConceptoNuevo", "text as typed (150)",
        "keeps (text as typed, up to its length)" },
    { "FrmNovedades", "Txtfields_FechaNueva", "LeeFechaNovedad",
        "refuses in Spanish what is no date; letters never enter" },
    { "FrmNovedades", "Txtfields_HoraNueva", "LeeHoraNovedad",
        "refuses in Spanish what is no time; letters never enter" },
    { "FrmOTCronoAuto", "TxtEdit",
        "the schedule grid's cell box (EditorCeldas): the column's reader",
        "keeps or refuses in Spanish as FrmOTCronograma's cell box (the same EditorCeldas)" },
    { "FrmOTCronoAuto", "Txtfields_0", "LeeFecha (LeeFechaTexto)",
        "refuses in Spanish what is no date" },
    { "FrmOTCronograma", "TxtEdit",
        "EditorCeldas, LeeNumeroTecleado(ColumnaEntera) for the repetition",
        "keeps or refuses in Spanish, walked on both workstations (tecleadoDialogosComa, "
        "tecleadoDialogosPunto)" },
    { "FrmOTCronograma", "TxtFields_0", "LeeNumeroTecleado(ColumnaEntera), sign kept (interval)",
        "keeps or refuses in Spanish, walked on both workstations (tecleadoDialogosComa, "
        "tecleadoDialogosPunto)" },
    { "FrmOTCronograma", "TxtFields_1", "LeeNumeroTecleado(ColumnaEntera), from zero (repetitions)",
        "keeps or refuses in Spanish, walked on both workstations (tecleadoDialogosComa, "
        "tecleadoDialogosPunto)" },
    { "FrmOTOrigen", "txtFields_3", "account code, checked",
        "keeps (text as typed, up to its length); an unknown account is refused" },
    { "FrmOTOrigen", "txtFields_0", "branch, padded to 4 digits",
        "keeps; the order it names is checked" },
    { "FrmOTOrigen", "txtFields_1", "number, padded to 8 digits",
        "keeps; the order it names is checked" },
    { "FrmOTOrigen", "txtFields_2", "letter (1)", "keeps; the order it names is checked" },
    { "FrmStatusChange", "txtIdStatus", "CodigoAncho4 (status code)",
        "keeps; an unknown status is refused" },
    { "FrmStatusChange", "txtDesc", "none (read-only, the status' name)",
        "keeps: the program writes it" },
    { "FrmTareasFinalizadas", "txtFechas_0", "LeeFechaTexto",
        "refuses what is no date (its own tests); left as is: not walked here" },
    { "FrmTareasFinalizadas", "txtFechas_1", "LeeFechaTexto",
        "refuses what is no date (its own tests); left as is: not walked here" },
    { "FrmTareasFinalizadas", "Txtfields_0", "account code, checked",
        "keeps (text as typed, up to its length); an unknown account is refused" },
    { "Frm_LoginV", "txtContrasenia", "password, as typed",
        "keeps (text as typed, up to its length)" },
    { "frmCalendarDataChooser", "txtConnectionStr", "connection text, as typed",
        "keeps (text as typed, up to its length)" },
    { "frmCustomEventProperties", "editPropName_0", "property name, as typed",
        "keeps (text as typed, up to its length)" },
    { "frmCustomEventProperties", "editPropValue_0", "property value, as typed",
        "keeps (text as typed, up to its length)" },
    { "frmCustomEventProperties", "editPropName_1", "property name, as typed",
        "keeps (text as typed, up to its length)" },
    { "frmCustomEventProperties", "editPropValue_1", "property value, as typed",
        "keeps (text as typed, up to its length)" },
    { "frmCustomEventProperties", "editPropName_2", "property name, as typed",
        "keeps (text as typed, up to its length)" },
    { "frmCustomEventProperties", "editPropValue_2", "property value, as typed",
        "keeps (text as typed, up to its length)" },
    { "frmCustomEventProperties", "editPropName_3", "property name, as typed",
        "keeps (text as typed, up to its length)" },
    { "frmCustomEventProperties", "editPropValue_3", "property value, as typed",
        "keeps (text as typed, up to its length)" },
    { "frmCustomEventProperties", "editPropName_4", "property name, as typed",
        "keeps (text as typed, up to its length)" },
    { "frmCustomEventProperties", "editPropValue_4", "property value, as typed",
        "keeps (text as typed, up to its length)" },
    { "frmEditEvent", "txtSubject", "text as typed", "keeps (text as typed, up to its length)" },
    { "frmEditEvent", "txtLocation", "text as typed", "keeps (text as typed, up to its length)" },
    { "frmEditEvent", "cmbStartDate", "LeeFecha (LeeFechaTexto)",
        "refuses in Spanish what is no date (its own tests); left as is: not walked here" },
    { "frmEditEvent", "cmbStartTime", "LeeHora (time of day)",
        "refuses in Spanish what is no time (its own tests); left as is: not walked here" },
    { "frmEditEvent", "cmbEndDate", "LeeFecha (LeeFechaTexto)",
        "refuses in Spanish what is no date (its own tests); left as is: not walked here" },
    { "frmEditEvent", "cmbEndTime", "LeeHora (time of day)",
        "refuses in Spanish what is no time (its own tests); left as is: not walked here" },
    { "frmEditEvent", "cmbReminder", "the reminder list's reading (minutes, hours, days)",
        "refuses what it cannot read (its own tests); left as is: not walked here" },
    { "frmEditEvent", "TxtMant", "text as typed (plan code, 25)",
        "keeps: holds the longest plan code the calendar stores (longitudes)" },
    { "frmEditEvent", "TxtCli", "text as typed (account, 15)",
        "keeps (text as typed, up to its length)" },
    { "frmEditEvent", "TxtTC", "text as typed (voucher type, 4)",
        "keeps (text as typed, up to its length)" },
    { "frmEditEvent", "TxtIdComprobante", "text as typed (voucher id, 13)",
        "keeps (text as typed, up to its length)" },
    { "frmEditRecurrence", "cmbEventStartTime", "LeeHora (time of day)",
        "refuses in Spanish what is no time (its own tests); left as is: not walked here" },
    { "frmEditRecurrence", "cmbEventDuration", "the duration list's reading",
        "refuses what it cannot read (its own tests); left as is: not walked here" },
    { "frmEditRecurrence", "txtMonthlyEveryMonth", "LeeNumeroTecleado(ColumnaEntera)",
        "refuses in Spanish what is no whole count (its own tests); left as is: not walked here" },
    { "frmEditRecurrence", "txtMonthlyOfEveryTheMonths", "LeeNumeroTecleado(ColumnaEntera)",
        "refuses in Spanish what is no whole count (its own tests); left as is: not walked here" },
    { "frmEditRecurrence", "txtWeeklyNWeeks", "LeeNumeroTecleado(ColumnaEntera)",
        "refuses in Spanish what is no whole count (its own tests); left as is: not walked here" },
    { "frmEditRecurrence", "txtDailyEveryNdays", "LeeNumeroTecleado(ColumnaEntera)",
        "refuses in Spanish what is no whole count (its own tests); left as is: not walked here" },
    { "frmEditRecurrence", "ddPatternStartDate", "LeeFecha (LeeFechaTexto)",
        "refuses in Spanish what is no date (its own tests); left as is: not walked here" },
    { "frmEditRecurrence", "txtPatternEndAfter", "LeeNumeroTecleado(ColumnaEntera)",
        "refuses in Spanish what is no whole count (its own tests); left as is: not walked here" },
    { "frmEditRecurrence", "ddPatternEndDate", "LeeFecha (LeeFechaTexto)",
        "refuses in Spanish what is no date (its own tests); left as is: not walked here" },
    { "frmMain", "TxtFields_5", "ordenes::FechaDeFiltro (LeeFechaTexto)",
        "keeps or refuses in Spanish, walked on both workstations (tecleadoVentanaComa, "
        "tecleadoVentanaPunto)" },
    { "frmMain", "TxtFields_6", "ordenes::FechaDeFiltro (LeeFechaTexto)",
        "keeps or refuses in Spanish, walked on both workstations (tecleadoVentanaComa, "
        "tecleadoVentanaPunto)" },
    { "frmMain", "TxtFields_7", "account code, looked up",
        "keeps (text as typed, up to its length)" },
    { "frmMain", "TxtFields_8", "plate, as typed or chosen (50)",
        "keeps: holds the longest plate the order's column stores (longitudes)" },
    { "frmMain", "TxtFields_9", "text as typed (content, 15)",
        "keeps (text as typed, up to its length)" },
    { "frmMain", "TXTSTATUS", "CodigoAncho4 (status code)",
        "keeps (text as typed, up to its length)" },
    { "frmMain", "TxtFields_0", "ordenes::LeeTopDeFiltro (LeeNumeroTecleado, ColumnaEntera)",
        "keeps or refuses in Spanish, walked on both workstations (tecleadoVentanaComa, "
        "tecleadoVentanaPunto)" },
    { "frmMain", "TxtEdit", "the day grid's message, as typed",
        "keeps (text as typed, up to its length)" },
    { "frmMain", "TxtBuscar", "search text, matched as typed",
        "keeps (text as typed, up to its length)" },
    { "frmMain", "TxtFields_MatriculaSOT", "plate filter, as typed",
        "keeps (text as typed, up to its length)" },
    { "frmMain", "txtFechas_0", "FhOcx (LeeFechaTexto)",
        "keeps or refuses in Spanish, walked on both workstations (tecleadoVentanaComa, "
        "tecleadoVentanaPunto)" },
    { "frmMain", "txtFechas_1", "FhOcx (LeeFechaTexto)",
        "keeps or refuses in Spanish, walked on both workstations (tecleadoVentanaComa, "
        "tecleadoVentanaPunto)" },
    { "frmMain", "TxtFields_13", "account code, looked up",
        "keeps (text as typed, up to its length)" },
    { "frmMain", "TxtFields_41", "CodigoAncho4 (task code)",
        "keeps (text as typed, up to its length)" },
    { "frmMain", "TxtFields_42", "plate filter, as typed (1000)",
        "keeps (text as typed, up to its length)" },
    { "frmMain", "TxtFields_43", "LeeFechaTexto (task list's range)",
        "refuses what is no date (its own tests); left as is: not walked here" },
    { "frmMain", "TxtFields_44", "LeeFechaTexto (task list's range)",
        "refuses what is no date (its own tests); left as is: not walked here" },
    { "frmMain", "TxtFields_100", "branch, padded to 4 digits",
        "keeps; the order it names is checked" },
    { "frmMain", "TxtFields_101", "number, padded to 8 digits",
        "keeps; the order it names is checked" },
    { "frmMain", "TxtFields_102", "letter (1)", "keeps; the order it names is checked" },
    { "frmMain", "TxtFields_103", "LeeComplemento (LeeNumeroTecleado, ColumnaEntera)",
        "mended in this branch: held 1 character, so the picked order's complement 12 became 1; "
        "now 11, the longest whole number its column keeps (longitudes)" },
    { "frmMain", "TxtFields_104", "LeeFechaTexto; blank is today",
        "keeps or refuses in Spanish, walked on both workstations (tecleadoVentanaComa, "
        "tecleadoVentanaPunto)" },
    { "frmMain", "TxtFields_105", "account code, checked",
        "keeps (text as typed, up to its length)" },
    { "frmMain", "TxtFields_106", "plate, from the order (50)",
        "keeps: holds the longest plate the order's column stores (longitudes)" },
    { "frmMain", "TxtFields_107", "CodigoAncho4 (technician)",
        "keeps (text as typed, up to its length); an unknown technician is refused" },
    { "frmMain", "TxtFields_108", "CodigoAncho4 (task code)",
        "keeps (text as typed, up to its length); an unknown task is refused" },
    { "frmMain", "TxtFields_109", "text as typed (100)",
        "keeps (text as typed, up to its length)" },
    { "frmMain", "TxtFields_110", "LeeTiempoTarea (LeeMinutosTecleados)",
        "keeps or refuses in Spanish; holds LargoTiempo (17), the longest time the program "
        "writes; walked on both workstations, pasted (tecleadoVentanaComa, tecleadoVentanaPunto)" },
    { "frmMain", "TxtFields_114", "CodigoAncho4 (technician)",
        "keeps (text as typed, up to its length); an unknown technician is refused" },
    { "frmMain", "TxtFields_127", "LeeNumeroTecleado(ColumnaImporte)",
        "keeps or refuses in Spanish, walked on both workstations (tecleadoVentanaComa, "
        "tecleadoVentanaPunto)" },
    { "frmMain", "TxtFields_128", "H:mm after the date (LeeFechaTexto)",
        "keeps or refuses in Spanish, walked on both workstations (tecleadoVentanaComa, "
        "tecleadoVentanaPunto)" },
    { "frmMain", "TxtFields_119", "CodigoAncho4 (status code)",
        "keeps (text as typed, up to its length); an unknown status is refused" },
    { "frmMain", "TxtFields_118", "text as typed (100)",
        "keeps (text as typed, up to its length)" },
    { "frmMain", "TxtFields_115", "text as typed (100)",
        "keeps (text as typed, up to its length)" },
    { "frmMain", "TxtFields_116", "text as typed (100)",
        "keeps (text as typed, up to its length)" },
    { "frmMain", "TxtFields_117", "text as typed (100)",
        "keeps (text as typed, up to its length)" },
    { "frmMain", "TxtFields_124", "text as typed (100)",
        "keeps (text as typed, up to its length)" },
    { "frmMain", "txtFieldsNov_0", "LeeFechaNovedad (LeeFechaTexto); blank is today",
        "keeps or refuses in Spanish, walked on both workstations (tecleadoVentanaComa, "
        "tecleadoVentanaPunto)" },
    { "frmMain", "txtFieldsNov_1", "LeeFechaNovedad (LeeFechaTexto); blank is today",
        "keeps or refuses in Spanish, walked on both workstations (tecleadoVentanaComa, "
        "tecleadoVentanaPunto)" },
    { "frmMain", "txtFieldsNov_2", "account code, looked up",
        "keeps (text as typed, up to its length)" },
    { "frmMain", "txtFieldsNov_3", "CodigoAncho4 (task code)",
        "keeps (text as typed, up to its length)" },
    { "frmPlanillaDatos", "CboRegistros", "rows to show, from its list",
        "keeps: only the list's rows are taken" },
    { "frmPlanillaDatos", "txtBuscar", "search text, matched as typed",
        "keeps (text as typed, up to its length)" },
    { "frmPlanillaDatos", "txtEdit1", "JxDbGrid's cell reading (LeeDecimalTecleado for numbers)",
        "keeps or refuses in Spanish (the grid's own tests); left as is: not walked here" },
    { "frmReminders", "cmbSnooze", "the reminder list's reading",
        "refuses what it cannot read (its own tests); left as is: not walked here" },
    { "frmResourcesManager", "txtResourceName", "text as typed",
        "keeps (text as typed, up to its length)" },
    { "frmResourcesManager", "txtScheduleName", "text as typed",
        "keeps (text as typed, up to its length)" },
    { "frmSettings", "cmbStartTime", "leeHora (time of day)",
        "refuses in Spanish what is no time (its own tests); left as is: not walked here" },
    { "frmSettings", "cmbEndTime", "leeHora (time of day)",
        "refuses in Spanish what is no time (its own tests); left as is: not walked here" },
    { "frmSettings", "cmbToolTipsMode", "the list's item",
        "keeps: only the list's items are taken" },
    { "frmSettings", "txtOthAddNew", "text as typed", "keeps (text as typed, up to its length)" },
    { "frmTareaAdd", "txtFields_12", "LeeFechaTexto",
        "refuses in Spanish what is no date; left as is: not walked here" },
    { "frmTareaAdd", "txtFields_0", "branch, padded to 4 digits",
        "keeps; the order it names is checked" },
    { "frmTareaAdd", "txtFields_1", "number, padded to 8 digits",
        "keeps; the order it names is checked" },
    { "frmTareaAdd", "txtFields_2", "letter (1)", "keeps; the order it names is checked" },
    { "frmTareaAdd", "txtFields_3", "complement, whole count",
        "keeps; the order it names is checked" },
    { "frmTareaAdd", "txtFields_4", "LeeFechaTexto",
        "keeps or refuses in Spanish, walked on both workstations (tecleadoDialogosComa, "
        "tecleadoDialogosPunto)" },
    { "frmTareaAdd", "txtFields_5", "account code, checked",
        "keeps (text as typed, up to its length)" },
    { "frmTareaAdd", "txtFields_6", "plate, from the order",
        "keeps (text as typed, up to its length)" },
    { "frmTareaAdd", "txtFields_7", "CodigoAncho4 (technician)",
        "keeps (text as typed, up to its length); an unknown technician is refused" },
    { "frmTareaAdd", "txtFields_8", "CodigoAncho4 (task code)",
        "keeps (text as typed, up to its length); an unknown task is refused" },
    { "frmTareaAdd", "txtFields_9", "none (read-only, the task's description)",
        "keeps: the program writes it (100)" },
    { "frmTareaAdd", "txtFields_10", "LeeTiempoTarea (LeeMinutosTecleados)",
        "mended in this branch: held 5 characters, so 100:30 was cut to 100:3 (6003 minutes); "
        "now LargoTiempo, walked on both workstations (tecleadoDialogosComa, "
        "tecleadoDialogosPunto)" },
    { "frmTimeZone", "txtLabel", "text as typed", "keeps (text as typed, up to its length)" },
    { "frmTimeZone", "txtLabel2", "text as typed", "keeps (text as typed, up to its length)" },
    { "frmeMail", "TxtFields_0", "text as typed (event, 50)",
        "keeps (text as typed, up to its length)" },
    { "frmeMail", "TxtFields_1", "text as typed (150)", "keeps (text as typed, up to its length)" },
    { "frmeMail", "TxtFields_2", "text as typed (150)", "keeps (text as typed, up to its length)" },
    { "frmeMail", "TxtFields_3", "text as typed (150)", "keeps (text as typed, up to its length)" },
};

// A box found on a window: its name (object name, else its bound field, else
// its place under the nearest named parent) and its kind.
struct CajaHallada
{
    QString nombre;
    QString clase;
    QString detalle; // its bound field and length, where it has them
};

QString nombreDeCaja(QWidget *w)
{
    if (!w->objectName().isEmpty())
        return w->objectName();
    const QString campo = w->property("DataField").toString();
    if (!campo.isEmpty())
        return QStringLiteral("DataField=") + campo;
    QWidget *padre = w->parentWidget();
    QString ruta;
    while (padre && padre->objectName().isEmpty())
        padre = padre->parentWidget();
    int orden = 0;
    if (w->parentWidget()) {
        for (QObject *o : w->parentWidget()->children()) {
            if (o == w)
                break;
            if (o->metaObject() == w->metaObject())
                ++orden;
        }
    }
    return (padre ? padre->objectName() : QStringLiteral("?")) + QLatin1Char('/')
        + QString::fromLatin1(w->metaObject()->className()) + QLatin1Char('#')
        + QString::number(orden);
}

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
    if (v->editTriggers() == QAbstractItemView::NoEditTriggers || !v->model())
        return false;
    // A table of the program's own counts whatever rows it holds at the
    // moment it is looked at: its cells are edited through a box of its own.
    if (qobject_cast<QTableWidget *>(v))
        return true;
    QAbstractItemModel *m = v->model();
    for (int f = 0; f < m->rowCount(); ++f)
        for (int c = 0; c < m->columnCount(); ++c)
            if (m->flags(m->index(f, c)) & Qt::ItemIsEditable)
                return true;
    return false;
}

// The boxes of a window, its own windows apart (a dialog it owns is a
// window of its own): line edits, editable combo boxes, spin, date and time
// boxes, and the grids whose cells take typing. Boxes inside Qt's own
// composite controls (a combo box's or spin box's line, a month calendar's
// year) are the control's.
QList<CajaHallada> cajasDe(QWidget *raiz)
{
    QList<CajaHallada> r;
    const auto propia = [raiz](QWidget *w) {
        for (QWidget *p = w; p && p != raiz; p = p->parentWidget())
            if (p->isWindow())
                return false;
        return !dentroDe(
            w, raiz, [](QWidget *p) { return qobject_cast<QCalendarWidget *>(p) != nullptr; });
    };
    for (QWidget *w : raiz->findChildren<QWidget *>()) {
        if (!propia(w))
            continue;
        QString clase;
        if (auto *l = qobject_cast<QLineEdit *>(w)) {
            if (qobject_cast<QComboBox *>(l->parentWidget())
                || qobject_cast<QAbstractSpinBox *>(l->parentWidget()))
                continue;
            clase = l->isReadOnly() ? QStringLiteral("línea de solo lectura")
                                    : QStringLiteral("línea");
        } else if (auto *c = qobject_cast<QComboBox *>(w)) {
            if (!c->isEditable())
                continue;
            clase = QStringLiteral("lista editable");
        } else if (qobject_cast<QDateTimeEdit *>(w)) {
            clase = QStringLiteral("fecha u hora");
        } else if (qobject_cast<QAbstractSpinBox *>(w)) {
            clase = QStringLiteral("número");
        } else if (auto *v = qobject_cast<QAbstractItemView *>(w)) {
            if (qobject_cast<QHeaderView *>(v) || !tieneCeldasEditables(v))
                continue;
            clase = QStringLiteral("celdas");
        } else {
            continue;
        }
        QString detalle = w->property("DataField").toString();
        if (auto *l = qobject_cast<QLineEdit *>(w))
            detalle += QStringLiteral(" largo %1%2")
                           .arg(l->maxLength())
                           .arg(l->validator() ? QStringLiteral(" validador") : QString());
        r.append({ nombreDeCaja(w), clase, detalle });
    }
    return r;
}

// The texts typed into every box of a kind (the house's list): whole
// numbers of 11, 14, 15 and 18 digits, no number, an exponent, the two
// decimal symbols and thousands groupings, a negative, zero, a blank, a
// unit, a date in the workstation's order, in the box's own and the other
// way round, dates of two-digit years in either order, a time of day, one
// that is none and a duration past 100 hours. The running month's 13th
// tells day and month apart in any order.
struct TextoTecleado
{
    const char *nombre;
    const char *texto; // "{corta}", "{caja}" and "{otro}" stand for the date
};
const TextoTecleado Textos[] = {
    { "11 cifras", "99999999999" },
    { "14 cifras", "12345678901234" },
    { "15 cifras", "123456789012345" },
    { "18 cifras", "123456789012345678" },
    { "sin número", "abc" },
    { "exponente", "1e0" },
    { "1,5", "1,5" },
    { "1.5", "1.5" },
    { "1.000", "1.000" },
    { "1,000", "1,000" },
    { "12.500", "12.500" },
    { "negativo", "-3" },
    { "cero", "0" },
    { "vacío", "" },
    { "con unidad", "3 hs" },
    { "fecha en el orden del puesto", "{corta}" },
    { "fecha como la escribe la caja", "{caja}" },
    { "fecha al revés", "{otro}" },
    { "31/3/21", "31/3/21" },
    { "3/4/31", "3/4/31" },
    { "hora", "10:30" },
    { "hora que no es", "25:00" },
    { "100:30", "100:30" },
};
constexpr int CantidadTextos = int(sizeof(Textos) / sizeof(Textos[0]));

// What a kind of box makes of a text, on a workstation of decimal comma and
// day-first dates and on one of decimal point and month-first dates: "x"
// refused (in Spanish, the caret back in the box), "{fecha}" the running
// month's 13th, "{hoy}" today, "{31/3/21}", "{3/4/31}" and "{4/3/31}" that
// day, month and two-digit year, anything else the value taken in its
// reader's plain form (a number as TextoDecimal writes it, a date as
// yyyy-MM-dd, a time as HH:mm; "" a blank taken as none). A text a table
// does not name is refused on both.
struct Lectura
{
    const char *texto; // Textos' nombre
    const char *coma;
    const char *punto;
};
using TablaLectura = std::vector<Lectura>;

// A whole count of an INTEGER column, its sign kept (the schedule's
// interval); a blank is refused.
const TablaLectura Entero = { { "1.000", "x", "1" }, { "1,000", "1", "x" },
    { "negativo", "-3", "-3" }, { "cero", "0", "0" } };
// A count from zero up (the schedule's repetitions): a blank counts none.
const TablaLectura EnteroNoNegativo
    = { { "1.000", "x", "1" }, { "1,000", "1", "x" }, { "cero", "0", "0" }, { "vacío", "0", "0" } };
// A repetition's number in the schedule grid: a blank cell is refused.
const TablaLectura CeldaNoNegativa
    = { { "1.000", "x", "1" }, { "1,000", "1", "x" }, { "cero", "0", "0" } };
// The lists' row limit: a blank or 0 asks for none ("").
const TablaLectura Top
    = { { "1.000", "x", "1" }, { "1,000", "1", "x" }, { "cero", "", "" }, { "vacío", "", "" } };
// An amount of a NUMERIC(19,4) column.
const TablaLectura Importe = { { "11 cifras", "99999999999", "99999999999" },
    { "14 cifras", "12345678901234", "12345678901234" },
    { "15 cifras", "123456789012345", "123456789012345" }, { "1,5", "1.5", "1.5" },
    { "1.5", "1.5", "1.5" }, { "1.000", "x", "1" }, { "1,000", "1", "x" },
    { "12.500", "x", "12.5" }, { "negativo", "-3", "-3" }, { "cero", "0", "0" },
    { "vacío", "", "" } };
// A date a list is filtered by: a blank filters nothing.
const TablaLectura FechaFiltro
    = { { "vacío", "", "" }, { "fecha en el orden del puesto", "{fecha}", "{fecha}" },
          { "fecha como la escribe la caja", "{fecha}", "{fecha}" },
          { "31/3/21", "{31/3/21}", "x" }, { "3/4/31", "{3/4/31}", "{4/3/31}" } };
// A date that a blank box takes as today.
const TablaLectura FechaHoy
    = { { "vacío", "{hoy}", "{hoy}" }, { "fecha en el orden del puesto", "{fecha}", "{fecha}" },
          { "fecha como la escribe la caja", "{fecha}", "{fecha}" },
          { "31/3/21", "{31/3/21}", "x" }, { "3/4/31", "{3/4/31}", "{4/3/31}" } };
// A date that must be given.
const TablaLectura FechaRequerida = { { "fecha en el orden del puesto", "{fecha}", "{fecha}" },
    { "fecha como la escribe la caja", "{fecha}", "{fecha}" }, { "31/3/21", "{31/3/21}", "x" },
    { "3/4/31", "{3/4/31}", "{4/3/31}" } };
// A task's time in minutes (hours, or hours and minutes): a blank is none,
// a time below zero or past the most the column keeps is refused.
const TablaLectura Duracion = { { "11 cifras", "5999999999940", "5999999999940" },
    { "14 cifras", "740740734074040", "740740734074040" }, { "1,5", "90", "90" },
    { "1.5", "90", "90" }, { "1.000", "x", "60" }, { "1,000", "60", "x" }, { "12.500", "x", "750" },
    { "cero", "0", "0" }, { "vacío", "0", "0" }, { "hora", "630", "630" },
    { "hora que no es", "1500", "1500" }, { "100:30", "6030", "6030" } };
// A time of day that must be given.
const TablaLectura HoraRequerida = { { "hora", "10:30", "10:30" } };
// A time of day, "H:mm"; a blank is none.
const TablaLectura Hora = { { "vacío", "", "" }, { "hora", "10:30", "10:30" } };

// What `tabla` expects of the text `i` on the workstation named.
const char *LecturaDe(const TablaLectura &tabla, int i, bool coma)
{
    for (const Lectura &l : tabla)
        if (qstrcmp(l.texto, Textos[i].nombre) == 0)
            return coma ? l.coma : l.punto;
    return "x";
}

// A workstation: its decimal symbol and its short date.
struct Puesto
{
    const char *nombre;
    const char *decimal;
    const char *corta;
};
const Puesto Puestos[] = { { "coma", ",", "dd/MM/yyyy" }, { "punto", ".", "M/d/yy" } };

QDate FechaDePrueba()
{
    const QDate hoy = QDate::currentDate();
    return QDate(hoy.year(), hoy.month(), 13);
}

// The text typed for a row of Textos, on the workstation in force.
QString TextoDe(const TextoTecleado &t)
{
    const QDate d = FechaDePrueba();
    const QString texto = QString::fromUtf8(t.texto);
    if (texto == QLatin1String("{corta}"))
        return ModGlobal::FormateaFechaCorta(d, ModGlobal::Regional().FechaCorta);
    if (texto == QLatin1String("{caja}"))
        return ModGlobal::TextoFechaCaja(d);
    if (texto == QLatin1String("{otro}")) {
        // Day and month the other way round, the year in four digits.
        const bool diaPrimero = ModGlobal::OrdenFechaCorta() == ModGlobal::OrdenFecha::DiaMesAnio;
        return d.toString(diaPrimero ? QStringLiteral("MM/dd/yyyy") : QStringLiteral("dd/MM/yyyy"));
    }
    return texto;
}

QString EsperadoDe(const char *esperado)
{
    const QString e = QString::fromUtf8(esperado);
    if (e == QLatin1String("{fecha}"))
        return FechaDePrueba().toString(Qt::ISODate);
    if (e == QLatin1String("{hoy}"))
        return QDate::currentDate().toString(Qt::ISODate);
    // A two-digit year in the century the program puts it in.
    if (e == QLatin1String("{31/3/21}"))
        return QDate(ModGlobal::AnioCompleto(21), 3, 31).toString(Qt::ISODate);
    if (e == QLatin1String("{3/4/31}"))
        return QDate(ModGlobal::AnioCompleto(31), 4, 3).toString(Qt::ISODate);
    if (e == QLatin1String("{4/3/31}"))
        return QDate(ModGlobal::AnioCompleto(31), 3, 4).toString(Qt::ISODate);
    return e;
}

// What became of a typed text: refused (with the message shown and whether
// the caret came back to the box), or the value the program took.
struct Tomado
{
    bool rechazado = false;
    QString mensaje;
    bool foco = false;
    QString valor;
};

// Types a text into a box as the user does: the caret in it, what it holds
// selected and typed over key by key; a blank empties it.
void Teclea(QLineEdit *caja, const QString &texto)
{
    caja->setFocus(Qt::OtherFocusReason);
    (void)QTest::qWaitFor([caja] { return caja->hasFocus(); }, 500);
    caja->selectAll();
    QTest::keyClick(caja, Qt::Key_Delete);
    if (!texto.isEmpty())
        QTest::keyClicks(caja, texto);
}

// Pastes a text over what a box holds, as a time copied from a report or a
// mail is: the time boxes' completion of two typed digits stays out of the
// way. A blank empties the box.
void Pega(QLineEdit *caja, const QString &texto)
{
    caja->setFocus(Qt::OtherFocusReason);
    (void)QTest::qWaitFor([caja] { return caja->hasFocus(); }, 500);
    caja->selectAll();
    if (texto.isEmpty()) {
        QTest::keyClick(caja, Qt::Key_Delete);
        return;
    }
    QGuiApplication::clipboard()->setText(texto);
    QTest::keyClick(caja, Qt::Key_V, Qt::ControlModifier);
}

// A task's time as the task boxes read it, in minutes.
QString MinutosTomados(const QString &texto)
{
    const tarvisol::tareas::TiempoTarea t = tarvisol::tareas::LeeTiempoTarea(texto);
    return t.leido() ? QString::number(t.minutos) : QStringLiteral("(no es tiempo)");
}

QString DiaISO(const QDateTime &d)
{
    return d.isValid() ? d.date().toString(Qt::ISODate) : QStringLiteral("(no es fecha)");
}

QString NumeroTomado(const QString &texto, const ModGlobal::ColumnaNumerica &columna)
{
    if (texto.trimmed().isEmpty())
        return QString();
    const ModGlobal::NumeroTecleado n = ModGlobal::LeeNumeroTecleado(texto, columna);
    return n.esNumero() ? ModGlobal::TextoDecimal(n.valor) : QStringLiteral("(no es número)");
}

} // namespace

// Every box of every window, named with its reader: a window that gains a
// box the inventory does not name fails here.
class TstCadaCaja : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void init() { prueba::ReiniciaProcesoVentanaSinIni(m_datos.path()); }
    void cleanup()
    {
        tarvisol::FrmMenus::EstableceFuncionEmergente({});
        ModGlobal::ReiniciaProceso();
    }
    // The main window's boxes and the other windows', one workstation a
    // function, so that the program runs in shares.
    void tecleadoVentanaComa_data() { datosTecleado(0, true); }
    void tecleadoVentanaComa() { tecleado(); }
    void tecleadoVentanaPunto_data() { datosTecleado(1, true); }
    void tecleadoVentanaPunto() { tecleado(); }
    void tecleadoDialogosComa_data() { datosTecleado(0, false); }
    void tecleadoDialogosComa() { tecleado(); }
    void tecleadoDialogosPunto_data() { datosTecleado(1, false); }
    void tecleadoDialogosPunto() { tecleado(); }
    void inventario_data() { prueba::motores_data(); }
    void inventario();
    void longitudes_data();
    void longitudes();

private:
    static void datosTecleado(int puesto, bool principal);
    void tecleado();
    QTemporaryDir m_datos;
};

void TstCadaCaja::inventario()
{
    QFETCH(QString, motor);
    prueba::BaseDePrueba b(motor);
    REQUIERE_BASE(b);
    QVERIFY(prueba::IniciaSesion(b.parametroTexto()));
    ClsBaseDatos &s = ModGlobal::BaseDatos();
    QVERIFY(prueba::CreaTecnicosYCajas(s));
    QVERIFY(s.Ejecutar("INSERT INTO TA_USUARIOS (NOMBRE, SISTEMA, MUESTRAIMPORTEOT) "
                       "VALUES (?, 'RO286DA', 1)",
        { ModGlobal::UsuarioSesion }));
    QVERIFY(prueba::SiembraEstados(s));
    QTemporaryDir temporal;
    qputenv("TEMP", "x");
    qputenv("TMP", temporal.path().toUtf8());
    ModGlobal::CarpetaPrograma = temporal.path() + '/';
    prueba::AvisosGuionados avisos;

    QMap<QString, QList<CajaHallada>> halladas;
    const auto recorre
        = [&](const QString &ventana, QWidget *w) { halladas[ventana] += cajasDe(w); };

    frmMain w;
    w.resize(1200, 700);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QVERIFY(w.Cargado());
    for (int i = 0; i < w.SSTabInforme()->count(); ++i) {
        w.SSTabInforme()->setCurrentIndex(i);
        QTest::qWait(20);
    }
    recorre(QStringLiteral("frmMain"), &w);
    auto *control = w.findChild<tarvisol::calendar::CalendarControl *>("CalendarControl");
    QVERIFY(control);
    tarvisol::agenda::CalendarioAgenda *agenda = w.Calendario();

    // The dialogs, each as its own window.
    const auto dialogo = [&](const QString &nombre, QWidget *d) {
        std::unique_ptr<QWidget> dueno(d);
        recorre(nombre, d);
    };
    using namespace tarvisol;
    dialogo("FrmCompartirAgenda", new agenda::FrmCompartirAgenda({ "A", "B" }, { "A" }));
    dialogo("frmAdvancedOptions", new agenda::frmAdvancedOptions(control, agenda));
    dialogo("frmCustomEventProperties", new agenda::frmCustomEventProperties);
    dialogo("frmEditEvent", new agenda::frmEditEvent(control));
    dialogo("frmEditRecurrence", new agenda::frmEditRecurrence(control));
    dialogo("frmOccurrenceSeriesChooser", new agenda::frmOccurrenceSeriesChooser);
    dialogo("frmReminders", new agenda::frmReminders(control));
    calendar::CalendarResourcesManager recursos;
    dialogo("frmResourcesManager", new agenda::frmResourcesManager(&recursos));
    dialogo("frmSettings", new agenda::frmSettings(control, agenda));
    dialogo("frmTimeZone", new agenda::frmTimeZone(control));
    dialogo("FrmBuscarAg", new calendar::FrmBuscarAg);
    dialogo("FrmEtiquetas", new calendar::FrmEtiquetas(nullptr, control));
    dialogo("FrmMemo_Aviso", new calendar::FrmMemo_Aviso);
    dialogo("frmCalendarDataChooser", new calendar::frmCalendarDataChooser(0));
    QPrinter impresora;
    dialogo("CalendarPageSetup",
        new calendar::CalendarPageSetup(&impresora, QDate::currentDate(), QDate::currentDate()));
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
        recorre(QStringLiteral("Consulta"), d);
        d->reject();
    });
    ModGlobal::Consultas().Muestra(
        QStringLiteral("SELECT CODIGOESTADO, DESCRIPCION FROM V_TA_STATUS"));

    QStringList sinNombrar;
    QSet<QString> nombradas;
    for (const CajaInventariada &c : Inventario)
        if (*c.ventana)
            nombradas.insert(QString::fromUtf8(c.ventana) + '|' + QString::fromUtf8(c.caja));
    QSet<QString> vistas;
    for (auto it = halladas.cbegin(); it != halladas.cend(); ++it) {
        for (const CajaHallada &h : it.value()) {
            const QString clave = it.key() + '|' + h.nombre;
            vistas.insert(clave);
            if (!nombradas.contains(clave))
                sinNombrar << QStringLiteral("    { \"%1\", \"%2\", \"%3\", \"\" }, // %4")
                                  .arg(it.key(), h.nombre, h.clase, h.detalle);
        }
    }
    // The inventory for a closing note, one line a window, when asked for.
    if (const QString ruta = qEnvironmentVariable("TARVISOL_INVENTARIO_CAJAS"); !ruta.isEmpty()) {
        QFile f(ruta);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text));
        QTextStream out(&f);
        out << "# Every box of every window: its reader and what it does with a text\n\n";
        for (auto it = halladas.cbegin(); it != halladas.cend(); ++it) {
            QStringList cajas;
            for (const CajaHallada &h : it.value()) {
                for (const CajaInventariada &c : Inventario) {
                    if (it.key() == QString::fromUtf8(c.ventana)
                        && h.nombre == QString::fromUtf8(c.caja)) {
                        cajas << QStringLiteral("`%1` (%2%3): %4; %5")
                                     .arg(h.nombre, h.clase,
                                         h.detalle.trimmed().isEmpty()
                                             ? QString()
                                             : QStringLiteral(", ") + h.detalle.trimmed(),
                                         QString::fromUtf8(c.lector),
                                         QString::fromUtf8(c.veredicto));
                        break;
                    }
                }
            }
            out << "- **" << it.key() << "**: "
                << (cajas.isEmpty() ? QStringLiteral("no box that takes typing")
                                    : cajas.join(QStringLiteral(" | ")))
                << "\n";
        }
    }
    QStringList sinCaja;
    for (const QString &n : std::as_const(nombradas))
        if (!vistas.contains(n))
            sinCaja << n;
    sinCaja.sort();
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
void TstCadaCaja::datosTecleado(int puesto, bool principal)
{
    QTest::addColumn<QString>("motor");
    QTest::addColumn<QString>("caja");
    QTest::addColumn<int>("puesto");
    for (const QString &m : prueba::motores()) {
        for (const char *caja : { "frmMain|TOP", "frmMain|FechaDesdeot", "frmMain|FechaHastaot",
                 "frmMain|txtFieldsNov_0", "frmMain|txtFieldsNov_1", "frmMain|txtFechas_0",
                 "frmMain|txtFechas_1", "FrmCargaTareas|FECHA", "FrmCargaTareas|HoraInicio",
                 "FrmCargaTareas|VALORHORA_S_IVA", "FrmCargaTareas|TiempoEstimado",
                 "FrmOTCronograma|TxtFields_0", "FrmOTCronograma|TxtFields_1",
                 "FrmOTCronograma|TxtEdit", "frmTareaAdd|TiempoEstimado", "frmTareaAdd|FECHA",
                 "FrmFechas|Txtfields_0", "FrmFechas|Txtfields_1" }) {
            // The task editor is a panel of the main window.
            const QString c = QString::fromLatin1(caja);
            if (principal
                == (c.startsWith(QLatin1String("frmMain|"))
                    || c.startsWith(QLatin1String("FrmCargaTareas|"))))
                QTest::newRow(qPrintable(m + QLatin1Char(' ') + c)) << m << c << puesto;
        }
    }
}

// Each text of the house's list typed into the box on a workstation of
// decimal comma and day-first dates and on one of decimal point and
// month-first dates: it is kept exactly (the value the program takes, read
// back through the box's reader or from what was stored) or refused in
// Spanish with the caret back in the box; never another value.
void TstCadaCaja::tecleado()
{
    QFETCH(QString, motor);
    QFETCH(QString, caja);
    QFETCH(int, puesto);
    prueba::BaseDePrueba b(motor);
    REQUIERE_BASE(b);
    QVERIFY(prueba::IniciaSesion(b.parametroTexto()));
    // The workstation is set before the windows open, as a workstation's
    // settings are in force before the program starts.
    const Puesto &p = Puestos[puesto];
    const prueba::SimbolosDePrueba simbolos(QString::fromLatin1(p.decimal));
    const prueba::FechaCortaDePrueba corta(QString::fromLatin1(p.corta));
    ClsBaseDatos &s = ModGlobal::BaseDatos();
    QVERIFY(prueba::CreaTecnicosYCajas(s));
    QVERIFY(s.Ejecutar("INSERT INTO TA_USUARIOS (NOMBRE, SISTEMA, MUESTRAIMPORTEOT) "
                       "VALUES (?, 'RO286DA', 1)",
        { ModGlobal::UsuarioSesion }));
    QVERIFY(prueba::SiembraEstados(s));
    // Starts far ahead, so that no repetition of the schedule falls due.
    const QDateTime inicio(QDate(QDate::currentDate().year() + 30, 1, 31), QTime(8, 30));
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

    // How the box is found, how its text is taken and read back.
    QWidget *ventana = nullptr;
    QLineEdit *linea = nullptr;
    QWidget *foco = nullptr; // where the caret comes back to
    std::function<void(const QString &)> teclea;
    std::function<void()> confirma;
    std::function<QString()> valor;
    std::function<bool()> enFoco;
    const TablaLectura *tabla = nullptr;

    std::unique_ptr<frmMain> w;
    std::unique_ptr<tarvisol::ciclo::FrmOTCronograma> crono;
    std::unique_ptr<tarvisol::tareas::frmTareaAdd> alta;
    std::unique_ptr<tarvisol::ciclo::FrmFechas> fechas;
    const QString nombre = caja.section(QLatin1Char('|'), 1);
    if (caja.startsWith(QLatin1String("frmMain|")) || caja.startsWith(QLatin1String("FrmCarga"))) {
        w = std::make_unique<frmMain>();
        w->resize(1200, 700);
        w->show();
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        QVERIFY(w->Cargado());
        ventana = w.get();
        const auto porCampo = [&](QWidget *raiz, const char *campo) -> QLineEdit * {
            for (QLineEdit *c : raiz->findChildren<QLineEdit *>())
                if (c->property("DataField")
                        .toString()
                        .compare(QLatin1String(campo), Qt::CaseInsensitive)
                    == 0)
                    return c;
            return nullptr;
        };
        const auto refresca = [&] { w->findChild<QPushButton *>("CmdRefresh")->click(); };
        if (nombre == QLatin1String("TOP")) {
            linea = porCampo(w.get(), "TOP");
            confirma = refresca;
            valor = [&] {
                const tarvisol::ordenes::TopDeFiltro t
                    = tarvisol::ordenes::LeeTopDeFiltro(linea->text());
                return t.rechazado ? QStringLiteral("(rechazado)")
                    : linea->text().trimmed().isEmpty() || t.limite == 500
                    ? QString()
                    : QString::number(t.limite);
            };
            tabla = &Top;
        } else if (nombre.startsWith(QLatin1String("Fecha"))) {
            linea = porCampo(w.get(), qPrintable(nombre));
            confirma = refresca;
            valor = [&] {
                return linea->text().trimmed().isEmpty()
                    ? QString()
                    : DiaISO(tarvisol::ordenes::FechaDeFiltro(linea->text()).startOfDay());
            };
            tabla = &FechaFiltro;
        } else if (nombre.startsWith(QLatin1String("txtFieldsNov_"))) {
            w->SSTabInforme()->setCurrentIndex(frmMain::TabNovedades);
            linea = w->findChild<QLineEdit *>(nombre);
            confirma = [&] { w->findChild<QPushButton *>("cmdEjecutarNov")->click(); };
            valor = [&] {
                const QString t = linea->text().trimmed();
                return DiaISO(t.isEmpty() ? QDate::currentDate().startOfDay()
                                          : tarvisol::notas::LeeFechaNovedad(t).startOfDay());
            };
            tabla = &FechaHoy;
        } else if (nombre.startsWith(QLatin1String("txtFechas_"))) {
            w->SSTabInforme()->setCurrentIndex(frmMain::TabTareas);
            auto *rango = w->findChild<FhOcx *>("FhOcx1");
            QVERIFY(rango);
            linea = rango->findChild<QLineEdit *>(nombre);
            // The range's other end blank: only this box decides.
            rango
                ->findChild<QLineEdit *>(nombre.endsWith('0') ? QStringLiteral("txtFechas_1")
                                                              : QStringLiteral("txtFechas_0"))
                ->clear();
            confirma = [&] { QTest::keyClick(linea, Qt::Key_Return); };
            valor = [&] { return DiaISO(ModGlobal::LeeFechaTexto(linea->text())); };
            tabla = &FechaRequerida;
        } else {
            w->SSTabInforme()->setCurrentIndex(frmMain::TabTareas);
            tarvisol::tareas::FrmCargaTareas *panel = w->PanelTareas();
            QVERIFY(panel);
            linea = panel->Caja(nombre);
            confirma = [&] { QTest::keyClick(linea, Qt::Key_Return); };
            if (nombre == QLatin1String("FECHA")) {
                valor = [&] { return DiaISO(ModGlobal::LeeFechaTexto(linea->text())); };
                tabla = &FechaHoy;
            } else if (nombre == QLatin1String("TiempoEstimado")) {
                teclea = [&](const QString &texto) { Pega(linea, texto); };
                valor = [&] { return MinutosTomados(linea->text()); };
                tabla = &Duracion;
            } else if (nombre == QLatin1String("HoraInicio")) {
                valor = [&] {
                    const QString t = linea->text().trimmed();
                    if (t.isEmpty())
                        return QString();
                    const QDateTime d = ModGlobal::LeeFechaEnOrden(
                        QStringLiteral("01/01/2000 ") + t, ModGlobal::OrdenFecha::DiaMesAnio);
                    return d.isValid() ? d.time().toString(QStringLiteral("HH:mm"))
                                       : QStringLiteral("(no es hora)");
                };
                tabla = &Hora;
            } else {
                valor = [&] { return NumeroTomado(linea->text(), ModGlobal::ColumnaImporte); };
                tabla = &Importe;
            }
        }
    } else if (caja.startsWith(QLatin1String("frmTareaAdd|"))) {
        // The task entry window on the order, as the task list opens it.
        alta = std::make_unique<tarvisol::tareas::frmTareaAdd>();
        alta->show();
        alta->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(alta.get()));
        ventana = alta.get();
        alta->PonTexto(alta->IndiceCampo(QStringLiteral("SUCURSAL")), ot.left(4));
        alta->PonTexto(alta->IndiceCampo(QStringLiteral("NUMERO")), ot.mid(4, 8));
        alta->PonTexto(alta->IndiceCampo(QStringLiteral("LETRA")), ot.right(1));
        alta->PonTexto(alta->IndiceCampo(QStringLiteral("IDCOMPLEMENTO")), QStringLiteral("0"));
        alta->txtFields_KeyDown(2, 13, 0);
        QVERIFY(alta->EnEntrada());
        linea = qobject_cast<QLineEdit *>(alta->Campo(alta->IndiceCampo(nombre)));
        confirma = [&] { QTest::keyClick(linea, Qt::Key_Return); };
        if (nombre == QLatin1String("TiempoEstimado")) {
            teclea = [&](const QString &texto) { Pega(linea, texto); };
            valor = [&] { return MinutosTomados(linea->text()); };
            tabla = &Duracion;
        } else {
            valor = [&] { return DiaISO(ModGlobal::LeeFechaTexto(linea->text())); };
            tabla = &FechaRequerida;
        }
    } else if (caja.startsWith(QLatin1String("FrmFechas|"))) {
        // The order's date and time, as the work-order list asks for them:
        // the other box holds a good value, Accept takes both.
        fechas = std::make_unique<tarvisol::ciclo::FrmFechas>();
        const bool esFecha = nombre.endsWith('0');
        linea = fechas->Txtfields(esFecha ? 0 : 1);
        QLineEdit *otra = fechas->Txtfields(esFecha ? 1 : 0);
        teclea = [&, otra, esFecha](const QString &texto) {
            // Accepting closes the window: it opens again for the next text.
            if (!fechas->isVisible()) {
                fechas->show();
                fechas->activateWindow();
                (void)QTest::qWaitForWindowActive(fechas.get());
            }
            otra->setText(
                esFecha ? QStringLiteral("10:00") : ModGlobal::TextoFechaCaja(FechaDePrueba()));
            Teclea(linea, texto);
        };
        confirma = [&] { fechas->findChild<QPushButton *>(QStringLiteral("CmdAceptar"))->click(); };
        if (esFecha) {
            valor = [&] { return DiaISO(ModGlobal::LeeFechaTexto(fechas->FhFecha)); };
            tabla = &FechaRequerida;
        } else {
            valor = [&] {
                const QTime h = QTime::fromString(fechas->FhHora.trimmed(), QStringLiteral("H:mm"));
                return h.isValid() ? h.toString(QStringLiteral("HH:mm"))
                                   : QStringLiteral("(no es hora)");
            };
            tabla = &HoraRequerida;
        }
        ventana = fechas.get();
    } else {
        // The order's schedule: the principal row and three repetitions,
        // the first with its order (so that it outlives the rebuild).
        QVERIFY(s.Ejecutar(QStringLiteral("INSERT INTO V_MV_CRONOGRAMA (IdComprobante, Principal, "
                                          "Frecuencia, Cada, Repeticiones, Total_Repeticiones, "
                                          "Fecha_Inicio, Cuenta) VALUES (?, 1, 'M', 1, 3, 0, ?, "
                                          "'C0001')"),
            { ot, inicio }));
        for (int k = 1; k <= 3; ++k)
            QVERIFY(s.Ejecutar(
                QStringLiteral("INSERT INTO V_MV_CRONOGRAMA (IdComprobante, IdComprobanteOrigen, "
                               "Frecuencia, Cada, Repeticiones, Total_Repeticiones, "
                               "Fecha_Inicio, Cuenta) VALUES (?, ?, 'M', 1, 3, ?, ?, 'C0001')"),
                { k == 1 ? QStringLiteral("000100000009X") : QStringLiteral("0"), ot, k,
                    inicio.addMonths(k) }));
        crono = std::make_unique<tarvisol::ciclo::FrmOTCronograma>();
        crono->NroOT = ot;
        crono->show();
        QVERIFY(QTest::qWaitForWindowActive(crono.get()));
        ventana = crono.get();
        const auto cargar = [&] { crono->findChild<QPushButton *>("CmdCargar")->click(); };
        const auto leido = [&](const QString &sql, const QVariantList &v) {
            const tarvisol::db::Recordset rs = s.AbrirRecordset(sql, v);
            return rs.Eof() ? QStringLiteral("(sin fila)") : rs.Texto(0).trimmed();
        };
        if (nombre != QLatin1String("TxtEdit")) {
            linea = crono->findChild<QLineEdit *>(nombre);
            QLineEdit *otra = crono->TxtFields(nombre.endsWith('0') ? 1 : 0);
            otra->setText(nombre.endsWith('0') ? QStringLiteral("3") : QStringLiteral("1"));
            // Enter checks the box; what it lets through is stored.
            confirma = [&] {
                QTest::keyClick(linea, Qt::Key_Return);
                if (avisos.mostrados.isEmpty())
                    cargar();
            };
            const QString columna
                = nombre.endsWith('0') ? QStringLiteral("Cada") : QStringLiteral("Repeticiones");
            valor = [&, columna] {
                return leido(QStringLiteral("SELECT %1 FROM V_MV_CRONOGRAMA WHERE "
                                            "IdComprobante = ?")
                                 .arg(columna),
                    { ot });
            };
            tabla = nombre.endsWith('0') ? &Entero : &EnteroNoNegativo;
        } else {
            QTableWidget *g = crono->MSFlexGrid1();
            linea = crono->findChild<QLineEdit *>(QStringLiteral("TxtEdit"));
            foco = g;
            const QString id = g->item(0, 0)->text();
            teclea = [&, g](const QString &texto) {
                g->setFocus();
                g->setCurrentCell(0, 3);
                QTest::keyClick(g, Qt::Key_Return);
                Teclea(linea, texto);
                QTest::keyClick(linea, Qt::Key_Return);
            };
            confirma = cargar;
            enFoco
                = [g] { return g->hasFocus() && g->currentRow() == 0 && g->currentColumn() == 3; };
            valor = [&, id] {
                return leido(QStringLiteral("SELECT Total_Repeticiones FROM V_MV_CRONOGRAMA "
                                            "WHERE ID = ?"),
                    { id.toLongLong() });
            };
            tabla = &CeldaNoNegativa;
        }
    }
    QVERIFY2(linea, qPrintable(caja));
    QVERIFY(tabla);
    if (!foco)
        foco = linea;
    if (!teclea)
        teclea = [&](const QString &texto) { Teclea(linea, texto); };
    if (!enFoco)
        enFoco = [&] { return QTest::qWaitFor([&] { return foco->hasFocus(); }, 500); };

    // Every text a table names is one of the list.
    for (const Lectura &l : *tabla)
        QVERIFY2(std::any_of(std::begin(Textos), std::end(Textos),
                     [&](const TextoTecleado &t) { return qstrcmp(t.nombre, l.texto) == 0; }),
            l.texto);

    QStringList fallas;
    {
        for (int i = 0; i < CantidadTextos; ++i) {
            const QString texto = TextoDe(Textos[i]);
            const QString esperado = EsperadoDe(
                LecturaDe(*tabla, i, QLatin1String(p.nombre) == QLatin1String("coma")));
            // A box holds no more than its length: a text its reader keeps
            // must fit (else the keys past it are lost and another value is
            // kept); one it refuses need not.
            if (texto.size() > linea->maxLength()) {
                if (esperado != QLatin1String("x"))
                    fallas << QStringLiteral("%1, %2 «%3»: no cabe en la caja (%4 caracteres)")
                                  .arg(QLatin1String(p.nombre), QString::fromUtf8(Textos[i].nombre),
                                      texto)
                                  .arg(linea->maxLength());
                continue;
            }
            avisos.mostrados.clear();
            teclea(texto);
            QCoreApplication::processEvents();
            Tomado t;
            // A box that lets none of the keys through (a date box takes no
            // letters) refuses the text where it is typed: the user sees
            // nothing typed, with the caret still in the box.
            if (!texto.isEmpty() && linea->isVisible() && linea->text().isEmpty()) {
                t.rechazado = true;
                t.mensaje = QStringLiteral("(la caja no admite esas teclas)");
                t.foco = linea->hasFocus();
            } else {
                confirma();
                if (!avisos.mostrados.isEmpty()) {
                    t.rechazado = true;
                    t.mensaje = avisos.mostrados.first().texto;
                    t.foco = enFoco();
                } else {
                    t.valor = valor();
                }
            }
            const QString caso
                = QStringLiteral("%1, %2 «%3»: ")
                      .arg(QLatin1String(p.nombre), QString::fromUtf8(Textos[i].nombre), texto);
            if (esperado == QLatin1String("x")) {
                if (!t.rechazado)
                    fallas << caso
                            + QStringLiteral("se tomó «%1» en vez de rehusarlo").arg(t.valor);
                else if (!t.foco)
                    fallas << caso
                            + QStringLiteral("rehusado («%1») sin volver a la caja").arg(t.mensaje);
            } else if (t.rechazado) {
                fallas << caso
                        + QStringLiteral("rehusado («%1») en vez de tomar «%2»")
                              .arg(t.mensaje, esperado);
            } else if (t.valor != esperado) {
                fallas << caso
                        + QStringLiteral("se tomó «%1» en vez de «%2»").arg(t.valor, esperado);
            }
            // Nothing of this case stays for the next one.
            if (foco != linea && !linea->isHidden())
                QTest::keyClick(linea, Qt::Key_Escape);
        }
    }
    Q_UNUSED(ventana)
    QVERIFY2(fallas.isEmpty(), qPrintable(caja + QStringLiteral(":\n") + fallas.join('\n')));
}

// The boxes the program fills from a stored text that may be longer than
// the box as first laid out: the longest text the program writes there.
void TstCadaCaja::longitudes_data()
{
    QTest::addColumn<QString>("motor");
    QTest::addColumn<QString>("caja");
    QTest::addColumn<QString>("texto");
    // A plate as wide as the order's column; a plan code as wide as the
    // calendar stores it with an event.
    const QString matricula = QStringLiteral("PATENTE ") + QString(41, QLatin1Char('M')) + 'Z';
    const QString plan = QStringLiteral("PLAN-") + QString(19, QLatin1Char('9')) + 'Z';
    for (const QString &m : prueba::motores()) {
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
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    QVERIFY(w.Cargado());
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
        QVERIFY(s.Ejecutar(
            "UPDATE V_MV_CPTE SET MATRICULA = ? WHERE IDCOMPROBANTE = ?", { texto, ot }));
        linea = porCampo(&w, "MatriculaOT");
        QVERIFY(linea);
        linea->setFocus();
        QTRY_VERIFY(linea->hasFocus());
        // The plate's lookup lists the order's plate; its first row is taken.
        prueba::alAparecer<QDialog>([](QDialog *d) { d->accept(); });
        QTest::keyClick(linea, Qt::Key_F5);
        QTRY_COMPARE(porCampo(&w, "Clienteot")->text(), QStringLiteral("C0001"));
        // What it shows is what the list is filtered by: the order is found.
        w.findChild<QPushButton *>("CmdRefresh")->click();
        QCOMPARE(w.findChild<QTreeWidget *>("lvwDB")->topLevelItemCount(), 1);
    } else if (caja.startsWith(QLatin1String("FrmCargaTareas|IDCOMPLEMENTO"))) {
        w.SSTabInforme()->setCurrentIndex(frmMain::TabTareas);
        tarvisol::tareas::FrmCargaTareas *panel = w.PanelTareas();
        QVERIFY(panel);
        // The order picked in the editor's lookup brings its complement
        // (the lookup answers the order, as the order picker does).
        panel->ConsultaCampo = [&](const QString &, QString &valor, QString &complemento) {
            valor = ot;
            complemento = texto;
            return true;
        };
        QLineEdit *sucursal = panel->Caja(QStringLiteral("SUCURSAL"));
        sucursal->setFocus();
        QTRY_VERIFY(sucursal->hasFocus());
        QTest::keyClick(sucursal, Qt::Key_F5);
        linea = panel->Caja(QStringLiteral("IDCOMPLEMENTO"));
        QTRY_VERIFY(!linea->text().isEmpty());
        QCOMPARE(panel->Caja(QStringLiteral("NUMERO"))->text(), ot.mid(4, 8));
    } else if (caja.startsWith(QLatin1String("FrmCargaTareas|MATRICULA"))) {
        QVERIFY(s.Ejecutar(
            "UPDATE V_MV_CPTE SET MATRICULA = ? WHERE IDCOMPROBANTE = ?", { texto, ot }));
        w.SSTabInforme()->setCurrentIndex(frmMain::TabTareas);
        tarvisol::tareas::FrmCargaTareas *panel = w.PanelTareas();
        QVERIFY(panel);
        // The order typed into the editor brings its plate.
        for (const auto &[campo, valor] : { std::pair { "SUCURSAL", "0001" },
                 std::pair { "NUMERO", "00000001" }, std::pair { "LETRA", "X" } }) {
            QLineEdit *c = panel->Caja(QLatin1String(campo));
            Teclea(c, QLatin1String(valor));
            QTest::keyClick(c, Qt::Key_Return);
        }
        linea = panel->Caja(QStringLiteral("MATRICULA"));
        QTRY_VERIFY(!linea->text().isEmpty());
        QVERIFY2(avisos.mostrados.isEmpty(), qPrintable(avisos.mostrados.value(0).texto));
        // And the editor keeps it as shown, as it would store it.
        panel->Lee();
        QCOMPARE(panel->Editor().Texto(QStringLiteral("MATRICULA")), texto);
    } else {
        QString sql;
        QVERIFY(Rt_Agenda::InsertAgendaEvent(QStringLiteral("Visita"), QString(),
            QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral(" 10:00"),
            ModGlobal::UsuarioSesion, QStringLiteral("OT"), ot, texto, QStringLiteral("C0001"),
            false, sql));
        const tarvisol::db::Recordset rs
            = s.AbrirRecordset(QStringLiteral("SELECT MAX(EventID) FROM CalendarEvents"));
        QVERIFY(!rs.Eof());
        tarvisol::calendar::CalendarEvent evento;
        evento.EventID = int(rs.Texto(0).toLongLong());
        evento.StartDateTime = QDateTime(QDate::currentDate(), QTime(10, 0));
        evento.EndDateTime = evento.StartDateTime;
        auto *control = w.findChild<tarvisol::calendar::CalendarControl *>("CalendarControl");
        tarvisol::agenda::frmEditEvent editor(control, &w);
        editor.ModifyEvent(evento);
        linea = editor.findChild<QLineEdit *>(QStringLiteral("TxtMant"));
        QVERIFY(linea);
        QCOMPARE(linea->text(), texto);
        return;
    }
    QCOMPARE(linea->text(), texto);
    w.close();
}

TARVISOL_QTEST_MAIN_EN_PARTES(TstCadaCaja)
#include "tst_cadacaja.moc"
