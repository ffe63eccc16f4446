/*
 * Sets up a calendar control to show several schedules as resources, working from a connection
 * string built on a folder and a file name. ConfigurarRecursosXml goes through the resources
 * manager in a fixed order: the store, its schedules, the resources that refer to them, and last
 * the control. ConfigurarRecursosDobles leaves the manager out and hands the control its resources
 * directly. Both finish with a reload and then a redraw.
 */
#include "calendar/agenda/RecursosEjemplo.h"

#include "platform/calendar/CalendarControl.h"
#include "platform/calendar/CalendarMemoryProvider.h"
#include "platform/calendar/CalendarResources.h"

#include <QDir>

namespace tarvisol::agenda {

namespace {

QString conexionXml(const QString &carpeta, const QString &archivo)
{
    // filePath puts the separator in when the folder does not end with one. The result is also the
    // key the manager finds the store by, so it must be built the same way each time.
    return QStringLiteral("Provider=XML;Data Source=") + QDir(carpeta).filePath(archivo);
}

const QString Persona1 = QStringLiteral("Persona 1");
const QString Persona2 = QStringLiteral("Persona 2");

} // namespace

bool ConfigurarRecursosXml(calendar::CalendarResourcesManager &recursos,
    calendar::CalendarControl &control, const QString &carpeta)
{
    const QString conexion
        = conexionXml(carpeta, QStringLiteral("CalendarMultipleSchedulesExt.zto_cal"));
    // Looked up before it is added, so a second call with the same folder reuses the store.
    if (!recursos.FindDataProvider(conexion) && !recursos.AddDataProvider(conexion, 49))
        return false;
    const auto proveedor = recursos.FindDataProvider(conexion);
    if (!proveedor || !proveedor->Schedules())
        return false;
    calendar::CalendarSchedules *agendas = proveedor->Schedules();
    if (agendas->Count() == 0) {
        for (const QString &nombre :
            { Persona1, Persona2, QStringLiteral("Room N1"), QStringLiteral("Room N2") })
            agendas->AddNewSchedule(nombre);
    }
    // Items 0 to 3 are read below, hence the test for four schedules. With fewer, no resource is
    // added and the manager is applied as it stands.
    if (recursos.ResourcesCount() == 0 && agendas->Count() >= 4) {
        const auto agrega = [&](const QString &nombre, const QList<int> &ids) {
            calendar::CalendarResourceDescription *d = recursos.AddResource(nombre);
            d->Resource->SetDataProvider(proveedor);
            d->Resource->ScheduleIDs() = ids;
        };
        agrega(agendas->Item(0).Name, { agendas->Item(0).Id });
        agrega(agendas->Item(1).Name, { agendas->Item(1).Id });
        agrega(QStringLiteral("Rooms"), { agendas->Item(2).Id, agendas->Item(3).Id });
        // Saved only when the resources were made here; a manager that already had some is not
        // written out.
        recursos.SaveCfg(QDir(carpeta).filePath(QStringLiteral("CalendarMultipleSchedulesSample.xml")));
    }
    control.SetResources(recursos.ResourcesToShow());
    control.SetSchedules(recursos.SchedulesToShow());
    control.Reload();
    control.Redraw();
    return true;
}

bool ConfigurarRecursosDobles(calendar::CalendarControl &control, const QString &carpeta)
{
    const QString conexion
        = conexionXml(carpeta, QStringLiteral("CalendarMultipleSchedulesSample.zto_cal"));
    // The file must open, or be made anew where there is none.
    calendar::CalendarMemoryProvider archivo(conexion, carpeta);
    if (!archivo.Open() && !archivo.Create())
        return false;
    archivo.Descarta();

    auto proveedor = std::make_shared<calendar::CalendarResourceDataProvider>(conexion);
    calendar::CalendarSchedules *agendas = proveedor->Schedules();
    agendas->AddNewSchedule(Persona1);
    agendas->AddNewSchedule(Persona2);
    const calendar::CalendarSchedule segunda = agendas->Item(1);
    // The two resources differ in name alone: both carry the same connection and the same schedule
    // id.
    control.SetResources({ { segunda.Name, conexion, { segunda.Id } },
        { segunda.Name + QStringLiteral(" (+8 hr)"), conexion, { segunda.Id } } });
    control.SetSchedules(*agendas);
    control.Reload();
    control.Redraw();
    return true;
}

} // namespace tarvisol::agenda
