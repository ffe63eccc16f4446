#pragma once

#include <QString>
#include <QVector>

// The work-order settings: keys of the configuration table and one option
// of the workstation's INI file, read and stored for the settings window.
namespace tarvisol::ciclo {

// One bound control of the settings window.
struct CampoConfiguracion
{
    QString dataField; // the configuration key; blank for the INI option
    QString tag; // the INI key when dataField is blank, else the key's group
    bool casilla = false; // a check box; else a text box
    QString texto; // a text box's text
    int valor = 0; // a check box's value: 0 unchecked, 1 checked, 2 grayed
};

// Fills every field from its storage: a text box with the key's value
// trimmed (empty for a missing key); a bound check box checked when the key
// reads "SI" in any case; the INI option with the value stored for this
// workstation (0 when there is none). A key that cannot be read goes to the
// error dialog (Retry reads it again); any other answer stops the load
// there and gives false: the fields not read keep what they held.
bool CargarConfiguracion(QVector<CampoConfiguracion> &campos);

// The first field whose value cannot be stored as it stands (its index, or
// -1 when all can), with what the user is to be told. A default task or
// status code must be one of the catalogue's.
int ValidarConfiguracion(const QVector<CampoConfiguracion> &campos, QString &motivo);

// Stores every field: the configuration keys in one transaction (all or
// none), then the INI option. False with the reason when something was not
// stored; a refused database write leaves every key as it was and the INI
// file untouched.
bool GrabarConfiguracion(const QVector<CampoConfiguracion> &campos, QString &motivo);

} // namespace tarvisol::ciclo
