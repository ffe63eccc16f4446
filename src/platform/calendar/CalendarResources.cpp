/*
 * Holds the calendar's stores, their schedules and the resources that show them, and saves and
 * loads all of it as XML. Stores are shared: the manager lists them and a resource points to one
 * of them, so both see the same schedules. In the file that link is the store's position in the
 * list, which is why stores are written before resources and resolved in that order on loading.
 * The calendar itself gets copies, through ResourcesToShow and SchedulesToShow.
 */
#include "platform/calendar/CalendarResources.h"

#include "platform/sistema/ArchivoEntero.h"

#include <QFile>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace tarvisol::calendar {

// The counter goes up before use, so an empty list starts at 1. The schedule returned is a copy;
// renaming has to go through RenameSchedule.
CalendarSchedule CalendarSchedules::AddNewSchedule(const QString &nombre)
{
    const CalendarSchedule s { ++m_ultimo, nombre };
    m_items.append(s);
    return s;
}

void CalendarSchedules::AddSchedule(int id, const QString &nombre)
{
    m_items.append({ id, nombre });
    // Keeps new numbers above those loaded: after 3 and 7, AddNewSchedule gives 8. A smaller
    // number leaves the counter alone.
    m_ultimo = qMax(m_ultimo, id);
}

bool CalendarSchedules::RenameSchedule(int id, const QString &nombre)
{
    for (CalendarSchedule &s : m_items)
        if (s.Id == id) {
            s.Name = nombre;
            return true;
        }
    return false;
}

// The counter is not lowered, so a removed number is not handed out again by AddNewSchedule.
bool CalendarSchedules::RemoveSchedule(int id)
{
    for (int i = 0; i < m_items.size(); ++i)
        if (m_items.at(i).Id == id) {
            m_items.removeAt(i);
            // Leaves at once, as the removal has shifted the positions the loop counts on.
            return true;
        }
    return false;
}

QString CalendarSchedules::GetScheduleName(int id) const
{
    for (const CalendarSchedule &s : m_items)
        if (s.Id == id)
            return s.Name;
    return QString();
}

// Gives null for a position out of range, -1 included, which FindDataProvider relies on when no
// store matches.
std::shared_ptr<CalendarResourceDataProvider> CalendarResourcesManager::DataProvider(
    int posicion) const
{
    return posicion >= 0 && posicion < m_proveedores.size() ? m_proveedores.at(posicion) : nullptr;
}

// The text must match exactly, upper and lower case included.
int CalendarResourcesManager::DataProviderIndex(const QString &conexion) const
{
    for (int i = 0; i < m_proveedores.size(); ++i)
        if (m_proveedores.at(i)->ConnectionString() == conexion)
            return i;
    return -1;
}

std::shared_ptr<CalendarResourceDataProvider> CalendarResourcesManager::FindDataProvider(
    const QString &conexion) const
{
    return DataProvider(DataProviderIndex(conexion));
}

// Refusing a text already present keeps each text tied to one position, which SaveCfg needs to
// write a resource's store as a number.
bool CalendarResourcesManager::AddDataProvider(const QString &conexion, int)
{
    if (conexion.isEmpty() || DataProviderIndex(conexion) >= 0)
        return false;
    m_proveedores.append(std::make_shared<CalendarResourceDataProvider>(conexion));
    return true;
}

// Later stores move down one position. A resource that uses the removed store still holds it
// through its shared pointer, but SaveCfg then finds no position for it and writes -1.
void CalendarResourcesManager::RemoveDataProvider(int posicion)
{
    if (posicion >= 0 && posicion < m_proveedores.size())
        m_proveedores.removeAt(posicion);
}

// The pointer leads into the list itself, so it must not be kept across adding or removing
// resources.
CalendarResourceDescription *CalendarResourcesManager::Resource(int posicion)
{
    return posicion >= 0 && posicion < m_recursos.size() ? &m_recursos[posicion] : nullptr;
}

// The new resource is enabled, has no store yet and, with no schedule numbers, stands for all
// schedules. The pointer returned holds only until the list next changes.
CalendarResourceDescription *CalendarResourcesManager::AddResource(const QString &nombre, bool)
{
    CalendarResourceDescription d;
    d.Resource = std::make_shared<CalendarResource>();
    d.Resource->Name = nombre;
    m_recursos.append(d);
    return &m_recursos.last();
}

void CalendarResourcesManager::RemoveResource(int posicion)
{
    if (posicion >= 0 && posicion < m_recursos.size())
        m_recursos.removeAt(posicion);
}

// The views are copies, so later changes to the configuration do not show in them. An enabled
// resource without a store is included, with an empty connection text.
QList<CalendarResourceView> CalendarResourcesManager::ResourcesToShow() const
{
    QList<CalendarResourceView> r;
    for (const CalendarResourceDescription &d : m_recursos) {
        if (!d.Enabled || !d.Resource)
            continue;
        const auto proveedor = d.Resource->DataProvider();
        r.append({ d.Resource->Name, proveedor ? proveedor->ConnectionString() : QString(),
            d.Resource->ScheduleIDs() });
    }
    return r;
}

// An enabled resource without a store is passed over here in favour of the next one that has a
// store. The list returned is a copy.
CalendarSchedules CalendarResourcesManager::SchedulesToShow() const
{
    for (const CalendarResourceDescription &d : m_recursos) {
        if (d.Enabled && d.Resource && d.Resource->DataProvider())
            return *d.Resource->DataProvider()->Schedules();
    }
    return {};
}

// Builds the whole document in memory first, so the file is not touched until the XML is complete.
bool CalendarResourcesManager::SaveCfg(const QString &archivo, QString *motivo) const
{
    QByteArray datos;
    QXmlStreamWriter x(&datos);
    x.setAutoFormatting(true);
    x.writeStartDocument();
    x.writeStartElement(QStringLiteral("recursos"));
    // Stores go first because each resource refers to one by its position, which LoadCfg looks up
    // among the stores already read.
    for (const auto &p : m_proveedores) {
        x.writeStartElement(QStringLiteral("proveedor"));
        x.writeAttribute(QStringLiteral("conexion"), p->ConnectionString());
        for (int i = 0; i < p->Schedules()->Count(); ++i) {
            // The attributes that follow belong to this empty element, which the writer closes by
            // itself at the next element.
            x.writeEmptyElement(QStringLiteral("agenda"));
            x.writeAttribute(QStringLiteral("id"), QString::number(p->Schedules()->Item(i).Id));
            x.writeAttribute(QStringLiteral("nombre"), p->Schedules()->Item(i).Name);
        }
        x.writeEndElement();
    }
    for (const CalendarResourceDescription &d : m_recursos) {
        if (!d.Resource)
            continue;
        x.writeStartElement(QStringLiteral("recurso"));
        x.writeAttribute(QStringLiteral("nombre"), d.Resource->Name);
        x.writeAttribute(QStringLiteral("habilitado"), d.Enabled ? QStringLiteral("1")
                                                                  : QStringLiteral("0"));
        x.writeAttribute(QStringLiteral("nombreAutomatico"),
            d.GenerateName ? QStringLiteral("1") : QStringLiteral("0"));
        const auto proveedor = d.Resource->DataProvider();
        // With two stores, a resource on the second one gets 1; -1 means it has none.
        x.writeAttribute(QStringLiteral("proveedor"),
            QString::number(proveedor ? DataProviderIndex(proveedor->ConnectionString()) : -1));
        for (int id : d.Resource->ScheduleIDs()) {
            x.writeEmptyElement(QStringLiteral("agenda"));
            x.writeAttribute(QStringLiteral("id"), QString::number(id));
        }
        x.writeEndElement();
    }
    x.writeEndElement();
    x.writeEndDocument();
    // Checked before writing, so that a document with an error never replaces the file.
    if (x.hasError()) {
        if (motivo)
            *motivo = QStringLiteral("No se pudo grabar el archivo %1: un texto no se puede "
                                     "escribir en XML.")
                          .arg(archivo);
        return false;
    }
    return sistema::GrabaArchivoEntero(archivo, datos, motivo);
}

// Reads into local lists and hands them over only at the end, so every early return leaves the
// present configuration as it was.
bool CalendarResourcesManager::LoadCfg(const QString &archivo)
{
    QFile f(archivo);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    QList<std::shared_ptr<CalendarResourceDataProvider>> proveedores;
    QList<CalendarResourceDescription> recursos;
    QXmlStreamReader x(&f);
    // These two remember which element is open, as an agenda element means one thing inside a
    // store and another inside a resource.
    std::shared_ptr<CalendarResourceDataProvider> proveedor;
    CalendarResourceDescription *recurso = nullptr;
    while (!x.atEnd()) {
        x.readNext();
        if (x.isEndElement()) {
            if (x.name() == QLatin1String("proveedor"))
                proveedor.reset();
            else if (x.name() == QLatin1String("recurso"))
                recurso = nullptr;
            continue;
        }
        if (!x.isStartElement())
            continue;
        const auto a = x.attributes();
        if (x.name() == QLatin1String("proveedor")) {
            proveedor = std::make_shared<CalendarResourceDataProvider>(
                a.value(QLatin1String("conexion")).toString());
            proveedores.append(proveedor);
        } else if (x.name() == QLatin1String("recurso")) {
            CalendarResourceDescription d;
            d.Resource = std::make_shared<CalendarResource>();
            d.Resource->Name = a.value(QLatin1String("nombre")).toString();
            // A missing attribute counts as enabled here, whereas automatic naming is off unless
            // the file says 1.
            d.Enabled = a.value(QLatin1String("habilitado")) != QLatin1String("0");
            d.GenerateName = a.value(QLatin1String("nombreAutomatico")) == QLatin1String("1");
            const int p = a.value(QLatin1String("proveedor")).toInt();
            // A position of -1, or one beyond the stores read so far, leaves the resource without
            // a store.
            if (p >= 0 && p < proveedores.size())
                d.Resource->SetDataProvider(proveedores.at(p));
            recursos.append(d);
            // Stays valid while the element is open, since the list grows only at the next
            // resource, which sets the pointer again.
            recurso = &recursos.last();
        } else if (x.name() == QLatin1String("agenda")) {
            const int id = a.value(QLatin1String("id")).toInt();
            // Inside a resource only the number counts; inside a store the number and name define
            // the schedule itself.
            if (recurso)
                recurso->Resource->ScheduleIDs().append(id);
            else if (proveedor)
                proveedor->Schedules()->AddSchedule(id, a.value(QLatin1String("nombre")).toString());
        }
    }
    // The loop also ends on malformed XML, so only this test tells a broken file from one read to
    // its end.
    if (x.hasError())
        return false;
    m_proveedores = proveedores;
    m_recursos = recursos;
    return true;
}

} // namespace tarvisol::calendar
