/*
 * Keeps one calendar storage open at a time, a calendar file or one of two databases, and binds it
 * to the control that shows it. OpenProvider detaches the control, closes what was open, builds
 * the new provider and attaches it only if it opened, so the control and the agenda chooser have
 * to be set beforehand to take part. Theme changes are stored first and then announced through
 * temaCambiado. The reminders switch lives in the calendar options and reaches the control in
 * PreparaControl.
 */
#include "calendar/agenda/CalendarioAgenda.h"

#include "calendar/agenda/AgendasCompartidas.h"
#include "calendar/storage/OpcionesCalendario.h"
#include "calendar/storage/providerMySQL.h"
#include "calendar/storage/providerSQLServer.h"
#include "platform/calendar/CalendarControl.h"
#include "platform/calendar/CalendarMemoryProvider.h"
#include "platform/database/ClsBaseDatos.h"
#include "platform/widgets/Avisos.h"
#include "session/Configuracion.h"
#include "session/ModGlobal.h"

#include <QComboBox>
#include <QSignalBlocker>

namespace tarvisol::agenda {

CalendarioAgenda::CalendarioAgenda(QObject *parent)
    : QObject(parent)
{
}

CalendarioAgenda::~CalendarioAgenda() = default;

bool CalendarioAgenda::OpenProvider(int eDataProviderType, const QString &strConnectionString)
{
    // An unsupported type is turned away before anything is closed: type 2, the initial value of
    // m_eActiveDataProvider, returns false and leaves the open storage as it was.
    if (eDataProviderType != ProveedorMemoria && eDataProviderType != ProveedorSQLServer
        && eDataProviderType != ProveedorMySQL)
        return false;
    // The control holds a plain pointer to its provider, so it lets go before the objects behind
    // that pointer are closed or destroyed.
    if (m_control)
        m_control->SetDataProvider(nullptr);
    if (m_proveedor)
        m_proveedor->CloseDB();
    m_proveedorMySQL.reset();
    // The calendar file open before is written before another one is read:
    // it may be the same file.
    cierraArchivo();
    // Recorded before the opening is tried, so after a failure both describe the attempt;
    // ProveedorAbierto therefore asks the provider itself as well.
    m_conexion = strConnectionString;
    m_eActiveDataProvider = eDataProviderType;
    calendar::CalendarDataProvider *abierto = nullptr;
    if (eDataProviderType == ProveedorMemoria) {
        auto archivo = std::make_unique<calendar::CalendarMemoryProvider>(
            strConnectionString, db::ClsBaseDatos::CarpetaDatos());
        // No file yet: an empty calendar, written on the first change. A
        // file that cannot be read opens nothing and is left as it is.
        bool listo = archivo->Open();
        if (!listo
            && archivo->Resultado() == calendar::CalendarMemoryProvider::Apertura::SinArchivo)
            listo = archivo->Create();
        if (listo) {
            m_proveedorMemoria = std::move(archivo);
            abierto = m_proveedorMemoria.get();
        } else {
            // The provider that failed is still owned by the local pointer and goes away at the
            // end of this block; m_proveedorMemoria stays empty.
            tarvisol::MsgBox(archivo->ErrorText(), vb::vbOKOnly | vb::vbExclamation);
        }
    } else if (eDataProviderType == ProveedorMySQL) {
        // Another database: every agenda on it, no filter.
        m_proveedorMySQL = std::make_unique<calendar::providerMySQL>();
        if (m_proveedorMySQL->OpenDB(strConnectionString))
            abierto = m_proveedorMySQL.get();
    } else {
        m_proveedor = std::make_unique<calendar::providerSQLServer>();
        // The filter is set before OpenDB. Without a chooser, a blank agenda or AgendaTodos in any
        // letter case leaves the new provider's filter untouched, while another name becomes a
        // list of one.
        if (m_cboAgendas) {
            m_proveedor->FiltroAgenda = FiltrarAgenda();
        } else {
            const QString agenda = ModGlobal::AgendaActual.trimmed();
            if (!agenda.isEmpty()
                && agenda.compare(QLatin1String(AgendaTodos), Qt::CaseInsensitive) != 0)
                m_proveedor->FiltroAgenda = QStringList { agenda };
        }
        if (m_proveedor->OpenDB(strConnectionString))
            abierto = m_proveedor.get();
    }
    // Binding the provider reads the days on show: once.
    if (abierto && m_control)
        m_control->SetDataProvider(abierto);
    return abierto != nullptr;
}

void CalendarioAgenda::cierraArchivo()
{
    // Runs until Close succeeds or the user gives up, so it can show several message boxes and
    // returns only when no file is held. Without a file it does nothing.
    if (!m_proveedorMemoria)
        return;
    while (!m_proveedorMemoria->Close()) {
        const int respuesta = tarvisol::MsgBox(m_proveedorMemoria->ErrorText()
                + QStringLiteral("\n\nLos cambios del calendario no se guardaron. "
                                 "¿Desea intentarlo de nuevo?"),
            vb::vbRetryCancel | vb::vbExclamation);
        // An answer other than Retry gives up the unsaved changes: Descarta is called before the
        // provider is destroyed below.
        if (respuesta != vb::vbRetry) {
            m_proveedorMemoria->Descarta();
            break;
        }
    }
    m_proveedorMemoria.reset();
}

QStringList CalendarioAgenda::FiltrarAgenda() const
{
    const int posicion = m_cboAgendas ? m_cboAgendas->currentIndex() : -1;
    const QString texto = m_cboAgendas ? m_cboAgendas->currentText() : QString();
    db::ClsBaseDatos &base = ModGlobal::BaseDatos();
    // The qualified name is needed because this method hides the free function of the same name.
    // Without a chooser it receives position -1 and an empty text.
    return agenda::FiltrarAgenda(base, posicion, texto, ModGlobal::UsuarioSesion, base.Usuario);
}

QString CalendarioAgenda::TituloAgenda(const QString &textoEntrada, const QString &usuarioBase)
{
    // The comparison ignores case: "agenda personal" with the database user "ventas" gives "Agenda
    // de ventas", while an entry "Taller" gives "Agenda de Taller".
    const bool personal
        = textoEntrada.compare(QLatin1String("Agenda Personal"), Qt::CaseInsensitive) == 0;
    return QStringLiteral("Agenda de ") + (personal ? usuarioBase : textoEntrada);
}

void CalendarioAgenda::setToolTips_Mode(int modo)
{
    // Without a control the mode is only remembered; setControl does not apply it later.
    m_toolTipsMode = modo;
    if (!m_control)
        return;
    m_control->EnableToolTips(modo < 2);
    // The custom tool tip is asked of the host as an item text.
    const int flags = m_control->ItemTextQueryFlags();
    // Only the tool-tip bit changes and the other query flags are kept. Mode 0 has tips on and the
    // bit off, mode 1 both on, mode 2 both off.
    m_control->SetItemTextQueryFlags(
        modo == 1 ? flags | calendar::ItemTextToolTip : flags & ~int(calendar::ItemTextToolTip));
}

bool CalendarioAgenda::ProveedorAbierto() const
{
    if (m_eActiveDataProvider == ProveedorMemoria)
        return m_proveedorMemoria && m_proveedorMemoria->Abierto();
    if (m_eActiveDataProvider == ProveedorMySQL)
        return m_proveedorMySQL && m_proveedorMySQL->Abierto();
    // Also reached while the type still has its initial value 2; with no provider created the
    // answer is then false.
    return m_proveedor && m_proveedor->Abierto();
}

void CalendarioAgenda::GuardaYCierra()
{
    // Every change is written when it is made; closing is all that is left.
    if (m_control)
        m_control->SetDataProvider(nullptr);
    if (m_proveedor)
        m_proveedor->CloseDB();
    if (m_proveedorMySQL)
        m_proveedorMySQL->CloseDB();
    cierraArchivo();
}

void CalendarioAgenda::CargarAgendas(QComboBox *cboAgendas, const QString &usuario)
{
    if (!cboAgendas)
        return;
    bool leidas = true;
    db::ClsBaseDatos &base = ModGlobal::BaseDatos();
    {
        // Filling selects the first entry by itself; only the personal
        // agenda, chosen below, reloads the day agenda.
        const QSignalBlocker bloqueo(cboAgendas);
        cboAgendas->clear();
        cboAgendas->addItems({ QStringLiteral("Agenda Grupal"), QStringLiteral("Agenda Personal"),
            QStringLiteral("Todos") });
        // Cleared first so that an error counted below can only come from this table query.
        base.Errors().Clear();
        const bool compartidas = base.ExisteTabla(QStringLiteral("MV_AGENDASCOMPARTIDAS"));
        // Not known whether there are shared agendas: told as if unread.
        if (base.Errors().Count() > 0)
            leidas = false;
        else if (compartidas)
            cboAgendas->addItems(AgendasVisibles(base, usuario, &leidas));
        // Filling left an entry selected while signals were blocked. Going back to -1 makes the
        // selection of index 1 below a real change, which the combo box announces once the blocker
        // is gone.
        cboAgendas->setCurrentIndex(-1);
    }
    if (!leidas)
        AvisaPermisosIlegibles(base);
    cboAgendas->setCurrentIndex(1);
}

void CalendarioAgenda::AplicaTema(const QString &valor, const QString &usuario)
{
    // Stored and remembered before the signal, so a slot that asks Tema() already gets the new
    // value.
    ModGlobal::GrabaDfg(QStringLiteral("THEMEMENU_AGENDA_") + usuario, valor);
    m_tema = valor;
    emit temaCambiado(valor);
}

void CalendarioAgenda::PreparaControl(const QDate &hoy)
{
    if (!m_control || !hoy.isValid())
        return;
    m_control->SetViewType(calendar::DayView);
    // Five days are shown: with the 10th as `hoy`, from the 8th to the 12th.
    m_control->ShowDays(hoy.addDays(-2), hoy.addDays(2));
    m_control->SetViewType(calendar::WorkWeekView);
    m_control->Reload();
    RecordatoriosHabilitados = LeeRecordatoriosHabilitados();
    m_control->EnableReminders(RecordatoriosHabilitados);
    // The options are read, changed and written back whole, so those not named here keep their
    // values.
    calendar::CalendarViewOptions o = m_control->ViewOptions();
    o.WorkDayStartTime = QTime(5, 0);
    o.WorkDayEndTime = QTime(21, 0);
    o.MonthDayHeaderFormats = { QStringLiteral("d"), QStringLiteral("MMM d"),
        QStringLiteral("MMMM d"), QStringLiteral("d") };
    m_control->SetViewOptions(o);
    m_control->SetViewType(calendar::WorkWeekView);
}

void CalendarioAgenda::RestauraTema(const QString &usuario)
{
    // A theme that could not be read is not replaced by the default.
    bool sigue = true;
    const QString v = ModGlobal::LeeConfiguracion(ModGlobal::BaseDatos(),
        QStringLiteral("THEMEMENU_AGENDA_") + usuario, nullptr, QStringLiteral("Cfg"), &sigue);
    if (!sigue)
        return;
    static const char *const temas[] = { "2000", "XP", "2003", "2007", "2007S", "2007B" };
    if (v.isEmpty()) {
        AplicaTema(QStringLiteral("2007"), usuario);
        return;
    }
    // The match ignores case but the table's own spelling is applied and stored: "2007s" is
    // written back as "2007S".
    for (const char *t : temas)
        if (v.compare(QLatin1String(t), Qt::CaseInsensitive) == 0) {
            AplicaTema(QLatin1String(t), usuario);
            return;
        }
}

// The switch is read and written under one key, so that it survives a
// restart (on when it was never written).
const QString CalendarioAgenda::ClaveRecordatorios
    = QStringLiteral("AdvancedOptions/RemindersManEnabled");

bool CalendarioAgenda::LeeRecordatoriosHabilitados()
{
    // QVariant turns the text "False" into false in any letter case, so the words written by
    // GrabaRecordatoriosHabilitados read back as the switch.
    return calendar::LeeOpcionesCalendario()->value(ClaveRecordatorios, true).toBool();
}

void CalendarioAgenda::GrabaRecordatoriosHabilitados(bool habilitados)
{
    calendar::GrabaOpcionesCalendario([habilitados](QSettings &o) {
        o.setValue(
            ClaveRecordatorios, habilitados ? QStringLiteral("True") : QStringLiteral("False"));
    });
}

} // namespace tarvisol::agenda
