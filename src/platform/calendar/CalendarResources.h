#pragma once

#include <QList>
#include <QString>

#include <memory>

namespace tarvisol::calendar {

// A schedule: a named part of a calendar store (CalendarEvent::ScheduleID
// tells an event's), such as a person or a room.
struct CalendarSchedule
{
    int Id = 0;
    QString Name;
};

// The schedules of one data provider, by position; numbers are given from 1
// up and never reused while the list lives.
class CalendarSchedules
{
public:
    int Count() const { return int(m_items.size()); }
    const CalendarSchedule &Item(int posicion) const { return m_items.at(posicion); }
    CalendarSchedule AddNewSchedule(const QString &nombre);
    // Adds a schedule with a number of its own (a stored configuration).
    void AddSchedule(int id, const QString &nombre);
    bool RenameSchedule(int id, const QString &nombre);
    bool RemoveSchedule(int id);
    // The name of the schedule with that number; empty when there is none.
    QString GetScheduleName(int id) const;

private:
    QList<CalendarSchedule> m_items;
    int m_ultimo = 0;
};

// A calendar store the resources can show, known by its connection text.
class CalendarResourceDataProvider
{
public:
    explicit CalendarResourceDataProvider(const QString &conexion)
        : m_conexion(conexion)
    {
    }
    QString ConnectionString() const { return m_conexion; }
    CalendarSchedules *Schedules() { return &m_schedules; }
    const CalendarSchedules *Schedules() const { return &m_schedules; }

private:
    QString m_conexion;
    CalendarSchedules m_schedules;
};

// What the calendar shows side by side: a name, one store and some of its
// schedules (all of them while the list of numbers is empty).
class CalendarResource
{
public:
    QString Name;

    std::shared_ptr<CalendarResourceDataProvider> DataProvider() const { return m_proveedor; }
    void SetDataProvider(std::shared_ptr<CalendarResourceDataProvider> proveedor, bool = false)
    {
        m_proveedor = std::move(proveedor);
    }
    QList<int> &ScheduleIDs() { return m_ids; }
    const QList<int> &ScheduleIDs() const { return m_ids; }
    bool ExistsScheduleID(int id, bool = false) const { return m_ids.contains(id); }
    bool IsSchedulesSetAll() const { return m_ids.isEmpty(); }

private:
    std::shared_ptr<CalendarResourceDataProvider> m_proveedor;
    QList<int> m_ids;
};

// An entry of the manager's resources: whether it is shown, whether its name
// follows its only schedule, and the resource.
struct CalendarResourceDescription
{
    bool Enabled = true;
    bool GenerateName = false;
    std::shared_ptr<CalendarResource> Resource;
};

// A resource as the calendar applies it.
struct CalendarResourceView
{
    QString Name;
    QString ConnectionString;
    QList<int> ScheduleIDs; // empty: every schedule
};

// The calendar's resources configuration: the stores, their schedules and
// the resources, kept in an XML file of its own.
class CalendarResourcesManager
{
public:
    int DataProvidersCount() const { return int(m_proveedores.size()); }
    std::shared_ptr<CalendarResourceDataProvider> DataProvider(int posicion) const;
    std::shared_ptr<CalendarResourceDataProvider> FindDataProvider(const QString &conexion) const;
    // The position of the store with that text; -1 when there is none.
    int DataProviderIndex(const QString &conexion) const;
    // Adds a store; false when the text is empty or already there.
    bool AddDataProvider(const QString &conexion, int = 0);
    void RemoveDataProvider(int posicion);

    int ResourcesCount() const { return int(m_recursos.size()); }
    CalendarResourceDescription *Resource(int posicion);
    CalendarResourceDescription *AddResource(const QString &nombre, bool = true);
    void RemoveResource(int posicion);

    // The enabled resources, in order, as the calendar shows them.
    QList<CalendarResourceView> ResourcesToShow() const;
    // The schedules of the store of the first enabled resource (the one the
    // calendar shows first); none without resources.
    CalendarSchedules SchedulesToShow() const;

    // Writes the configuration whole or not at all; false, with why in
    // `motivo`, when the file was not written (it stays as it was).
    bool SaveCfg(const QString &archivo, QString *motivo = nullptr) const;
    // Replaces the configuration with the file's; false (and nothing
    // changed) when the file cannot be read.
    bool LoadCfg(const QString &archivo);

private:
    QList<std::shared_ptr<CalendarResourceDataProvider>> m_proveedores;
    QList<CalendarResourceDescription> m_recursos;
};

} // namespace tarvisol::calendar
