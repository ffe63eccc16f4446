/*
 * Lets the user pick where the calendar is kept and edit the file name or connection text of each
 * provider type. The constructor fills one record per type from the saved options or the defaults
 * in Fijos, and the text box shows the record of m_tipo. Moving to another type first stores the
 * box into the old record, then shows the new one. Accepting strips passwords from the records,
 * saves them all and closes; ConnectionString then builds the full text from the chosen record.
 */
#include "calendar/storage/frmCalendarDataChooser.h"
#include "calendar/storage/TextoConexion.h"
#include "ui_frmCalendarDataChooser.h"

#include "calendar/storage/OpcionesCalendario.h"
#include "platform/core/ClsUtilidades.h"
#include "platform/database/ClsBaseDatos.h"
#include "session/ModGlobal.h"

#include <QButtonGroup>
#include <QDir>
#include <QLayout>

namespace tarvisol::calendar {

namespace {

// One provider type as the dialog starts with it: the texts of the upper and lower labels, the
// name of its setting under "Provider/", and the text used when that setting has not been saved.
struct Fijo
{
    int tipo;
    const char *superior;
    const char *inferior;
    const char *clave;
    const char *defecto;
};

// The five provider records, in the order of the dialog.
const Fijo Fijos[] = {
    { 1, "XML (binary) data file:", "Load/Save events when app Start/Exit.", "Memory",
        "events.xml" },
    { 2, "DataBase file (*.mdb):", "Load/Save events on the fly (when we need show or change data).",
        "Access", "events.mdb" },
    { 3, "", "Work with events from your Outlook calendar.", "MAPI", "" },
    { 4, "Connection string:", "", "SQLServer", "DSN=Calendar_SQLServer" },
    { 5, "Connection string:", "", "MySQL", "DSN=Calendar_MySQL" },
};

// Why a type cannot be opened here.
QString motivoNoDisponible(int tipo)
{
    // An empty result means the type can be opened; DisponibleEnLinux and ShowProviderRecord both
    // decide by that.
    if (tipo == frmCalendarDataChooser::Access)
        return QStringLiteral("No disponible en Linux: los archivos de base de datos de escritorio "
                              "(*.mdb) no tienen un motor en este sistema. Use el proveedor SQL "
                              "Server (la base de datos del programa) o MySQL.");
    if (tipo == frmCalendarDataChooser::MAPI)
        return QStringLiteral("No disponible en Linux: el calendario del cliente de correo solo se "
                              "alcanza en Windows.");
    return QString();
}


} // namespace

frmCalendarDataChooser::frmCalendarDataChooser(int tipoActivo, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , ui(std::make_unique<Ui::frmCalendarDataChooser>())
{
    ui->setupUi(this);
    // With a fixed size constraint the dialog follows its layout's size hint, so it makes room
    // when the notice of an unavailable type appears and shrinks again when it is hidden.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    const auto opciones = LeeOpcionesCalendario();
    for (const Fijo &f : Fijos)
        m_registros.append({ f.tipo, QLatin1String(f.superior), QLatin1String(f.inferior),
            opciones
                ->value(
                    QStringLiteral("Provider/") + QLatin1String(f.clave), QLatin1String(f.defecto))
                .toString() });
    for (int tipo = Memoria; tipo <= MySQL; ++tipo) {
        connect(Opcion(tipo), &QRadioButton::clicked, this, [this, tipo] {
            // Must come before ShowProviderRecord, which overwrites the text box and m_tipo: in
            // the other order the text typed for the old type would be lost.
            StoreConnectionText();
            ShowProviderRecord(tipo);
        });
    }
    connect(ui->btnOK, &QPushButton::clicked, this, &frmCalendarDataChooser::btnOK_Click);
    connect(ui->btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    // Closing the window or pressing Escape also ends in rejected, so Cancelled is set for those
    // too and not just for the button.
    connect(this, &QDialog::rejected, this, [this] { Cancelled = true; });
    ShowProviderRecord(tipoActivo);
}

frmCalendarDataChooser::~frmCalendarDataChooser() = default;

QRadioButton *frmCalendarDataChooser::Opcion(int tipo) const
{
    switch (tipo) {
    case Memoria:
        return ui->rdDP_Memory;
    case Access:
        return ui->rdDP_Access;
    case MAPI:
        return ui->rdDP_MAPI;
    case SQLServer:
        return ui->rdDP_SQLServer;
    case MySQL:
        return ui->rdDP_MySQL;
    default:
        // The loops over the buttons run from Memoria (1) to MySQL (5), so they do not meet this
        // null; a caller passing another number does.
        return nullptr;
    }
}

bool frmCalendarDataChooser::DisponibleEnLinux(int tipo)
{
    return motivoNoDisponible(tipo).isEmpty();
}

frmCalendarDataChooser::Registro *frmCalendarDataChooser::FindProviderRecord(int tipo)
{
    for (Registro &r : m_registros)
        if (r.tipo == tipo)
            return &r;
    return nullptr;
}

const frmCalendarDataChooser::Registro *frmCalendarDataChooser::FindProviderRecord(int tipo) const
{
    for (const Registro &r : m_registros)
        if (r.tipo == tipo)
            return &r;
    return nullptr;
}

void frmCalendarDataChooser::StoreConnectionText()
{
    // m_tipo is 0 until the first ShowProviderRecord, and may be a type without a record; the box
    // then belongs to nobody and is not stored.
    if (Registro *r = FindProviderRecord(m_tipo))
        r->conexion = ui->txtConnectionStr->text();
}

void frmCalendarDataChooser::ShowProviderRecord(int tipo)
{
    const Registro *r = FindProviderRecord(tipo);
    // Exactly the type's button is checked; none for a type without one.
    ui->grupoProveedores->setExclusive(false);
    // setChecked emits toggled but not clicked, so the handlers connected in the constructor do
    // not run from here.
    for (int t = Memoria; t <= MySQL; ++t)
        Opcion(t)->setChecked(t == tipo);
    // Exclusivity is off during the loop because an exclusive group keeps its checked button
    // checked, and a type without a button needs all of them cleared.
    ui->grupoProveedores->setExclusive(true);
    for (QWidget *w : { static_cast<QWidget *>(ui->txtLabelTop),
             static_cast<QWidget *>(ui->txtLabelBottom),
             static_cast<QWidget *>(ui->txtConnectionStr) })
        w->setEnabled(r != nullptr);
    ui->txtLabelTop->setText(r ? r->superior : QString());
    ui->txtLabelBottom->setText(r ? r->inferior : QString());
    ui->txtConnectionStr->setText(r ? r->conexion : QString());
    m_tipo = tipo;
    const QString motivo = motivoNoDisponible(tipo);
    ui->LblNoDisponible->setText(motivo);
    ui->LblNoDisponible->setVisible(!motivo.isEmpty());
    // An unavailable type can be looked at and its text edited, but not accepted.
    ui->btnOK->setEnabled(motivo.isEmpty());
}

int frmCalendarDataChooser::ProviderType() const
{
    return FindProviderRecord(m_tipo) ? m_tipo : 0;
}

QString frmCalendarDataChooser::TextoConexion(int tipo, const QString &f, const QString &carpeta)
{
    switch (tipo) {
    case Memoria:
        // The folder and the name are joined with nothing between them, so `carpeta` must end in a
        // slash: "/datos/" and "events.xml" give "/datos/events.xml". An absolute path is used as
        // it is.
        return QStringLiteral("Provider=XML;Data Source='")
            + (QDir::isAbsolutePath(f) ? f : carpeta + f)
            + QStringLiteral("';Encoding=iso-8859-1;");
    case Access:
        return QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source='") + carpeta + f
            + QStringLiteral("';");
    case MAPI:
        return QStringLiteral("Provider=MAPI;");
    case SQLServer:
    case MySQL:
        // providerMySQL::OpenDB cuts this prefix off by its length, 16 characters, so the two must
        // change together.
        return QStringLiteral("Provider=Custom;") + ConexionSinClave(f);
    default:
        return QString();
    }
}

QString frmCalendarDataChooser::ConnectionString() const
{
    const Registro *r = FindProviderRecord(m_tipo);
    if (!r)
        return QString();
    // The calendar file is the user's data: it lives in the user's data
    // folder, which the program may write, not beside the program.
    const QString carpeta = m_tipo == Memoria
        ? ClsUtilidades::AgregaBarra(db::ClsBaseDatos::CarpetaDatos())
        : ModGlobal::CarpetaPrograma;
    return TextoConexion(m_tipo, r->conexion, carpeta);
}

void frmCalendarDataChooser::btnOK_Click()
{
    StoreConnectionText();
    for (const Fijo &f : Fijos) {
        Registro *r = FindProviderRecord(f.tipo);
        // The passwords go from every record, not just the chosen one, because all five are
        // written to the options below. The lookup finds each type, since the records were built
        // from this same table.
        r->conexion = ConexionSinClave(r->conexion);
    }
    ui->btnOK->setEnabled(false);
    ui->btnCancel->setEnabled(false);
    const Registro *actual = FindProviderRecord(m_tipo);
    // The choice holds for this session even when it could not be kept
    // (the user is told).
    GrabaOpcionesCalendario([this, actual](QSettings &opciones) {
        for (const Fijo &f : Fijos)
            opciones.setValue(QStringLiteral("Provider/") + QLatin1String(f.clave),
                FindProviderRecord(f.tipo)->conexion);
        opciones.setValue(QStringLiteral("Provider/Active"), QString::number(m_tipo));
        // The chosen text is saved twice, under its own type and as the active path, so both must
        // be written from the same record.
        opciones.setValue(
            QStringLiteral("Provider/ActivePath"), actual ? actual->conexion : QString());
    });
    Cancelled = false;
    accept();
}

} // namespace tarvisol::calendar
