#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>

class QComboBox;
class QDate;

namespace tarvisol::calendar {
class CalendarControl;
class CalendarMemoryProvider;
class providerSQLServer;
class providerMySQL;
}

namespace tarvisol::agenda {

// The calendar tab's side of the calendar storage: which data provider is
// open, on which agendas, and the tab's options and theme.
class CalendarioAgenda : public QObject
{
    Q_OBJECT
public:
    // Provider types.
    static constexpr int ProveedorMemoria = 1;
    static constexpr int ProveedorSQLServer = 4;
    static constexpr int ProveedorMySQL = 5;

    explicit CalendarioAgenda(QObject *parent = nullptr);
    ~CalendarioAgenda() override;

    int m_eActiveDataProvider = 2;
    bool DisableDragging_ForRecurrenceEvents = false;
    bool DisableInPlaceCreateEvents_ForSaSu = false;
    bool EnableScrollV_DayView = true;
    bool EnableScrollH_DayView = true;
    bool EnableScrollV_WeekView = true;
    bool EnableScrollV_MonthView = true;
    bool g_bUseBuiltInCalendarDialogs = false;

    // Opens the data provider of that type with the connection text, showing
    // the agendas of the entry chosen in the agenda chooser (FiltrarAgenda;
    // without a chooser, those of ModGlobal::AgendaActual), and records the
    // type. The agendas are fixed until the next opening. A calendar file
    // (1, read now and written when it is closed; a relative name lies in
    // the user's data folder), the program's own database (4) and a MySQL
    // calendar (5, every agenda) can be opened. The storage open before is
    // closed first (a calendar file is written then).
    // The open provider is bound to `control` (when set) as its data provider
    // and the calendar is repopulated.
    bool OpenProvider(int eDataProviderType, const QString &strConnectionString);
    void setControl(calendar::CalendarControl *control) { m_control = control; }
    // The agenda chooser whose entry OpenProvider applies.
    void setCboAgendas(QComboBox *cboAgendas) { m_cboAgendas = cboAgendas; }
    // The agendas shown for the entry now chosen in the chooser, for the
    // session user (ModGlobal::UsuarioSesion).
    QStringList FiltrarAgenda() const;
    // The caption of the calendar tab for the chooser's entry: "Agenda de "
    // and the entry's text, or the database user for "Agenda Personal".
    static QString TituloAgenda(const QString &textoEntrada, const QString &usuarioBase);
    calendar::CalendarControl *Control() const { return m_control; }
    bool ProveedorAbierto() const;
    calendar::providerSQLServer *Proveedor() const { return m_proveedor.get(); }
    QString CadenaConexion() const { return m_conexion; }
    // Saves and closes the open provider. A calendar file that cannot be
    // written is told, with the choice to try again.
    void GuardaYCierra();
    calendar::CalendarMemoryProvider *ProveedorArchivo() const { return m_proveedorMemoria.get(); }

    // Fills the agenda chooser with "Agenda Grupal", "Agenda Personal",
    // "Todos" and each user who shares an agenda with `usuario`, then selects
    // "Agenda Personal" (raising the chooser's change signal).
    static void CargarAgendas(QComboBox *cboAgendas, const QString &usuario);

    // The theme values of the theme menu: "2000", "XP", "2003", "2007", "2007S", "2007B".
    // Stores it under "THEMEMENU_AGENDA_" + usuario and applies it.
    void AplicaTema(const QString &valor, const QString &usuario);
    QString Tema() const { return m_tema; }
    // Restores the user's stored theme: an empty value is "2007"; an unknown
    // value (a missing key reads as one blank) leaves the theme as it is.
    void RestauraTema(const QString &usuario);

    // Tool tips of the calendar items: 0 standard, 1 custom (the item's own
    // tool-tip text), 2 none. Setting it switches the control's tool tips.
    int ToolTips_Mode() const { return m_toolTipsMode; }
    void setToolTips_Mode(int modo);
    bool ToolTipsPropios() const { return m_toolTipsMode == 1; }

    // The control's start, once its storage is open: the day view over the
    // days from two before to two after `hoy`, then the work-week view, the
    // calendar read again; the reminders on or off by the stored option;
    // the working day from 05:00 to 21:00 and the month view's day-header
    // formats "d", "MMM d", "MMMM d" and "d"; the work-week view again.
    void PreparaControl(const QDate &hoy);

    // Calendar options kept per user account ("AdvancedOptions").
    static const QString ClaveRecordatorios;
    static bool LeeRecordatoriosHabilitados();
    static void GrabaRecordatoriosHabilitados(bool habilitados);
    bool RecordatoriosHabilitados = true;

signals:
    void temaCambiado(const QString &tema);

private:
    // Writes and closes the calendar file, if one is open.
    void cierraArchivo();

    std::unique_ptr<calendar::providerSQLServer> m_proveedor;
    std::unique_ptr<calendar::providerMySQL> m_proveedorMySQL;
    std::unique_ptr<calendar::CalendarMemoryProvider> m_proveedorMemoria;
    calendar::CalendarControl *m_control = nullptr;
    QComboBox *m_cboAgendas = nullptr;
    int m_toolTipsMode = 0;
    QString m_conexion;
    QString m_tema;
};

} // namespace tarvisol::agenda
