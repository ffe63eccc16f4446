#pragma once

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <functional>

namespace tarvisol {

// Log-on data of a report's connection.
struct ConexionReporte
{
    QString fuente; // data source ("DSN=")
    QString usuario; // "UID="
    QString clave; // "PWD=": never shown nor logged
};

// A sub-report whose connection (and, optionally, selection formula) is set.
struct SubReporte
{
    QString nombre;
    QString formulaSeleccion; // empty: left as the report file has it
    bool conConexion = false; // the main connection is given to it
};

// Everything a report run needs: the report file, its connection, its
// selection formula, the numbered formulas, the sort fields and the
// sub-reports, and where the result goes.
struct PeticionReporte
{
    enum class Destino { Pantalla, Impresora, Archivo };

    QString archivo; // full path of the report file
    QString conexion; // whole connection text; empty: the report's own
    ConexionReporte logon; // its parts, when `conexion` is given
    QString formulaSeleccion;
    QMap<int, QString> formulas; // formula index (0 to 4) -> text; absent ones untouched
    QStringList orden; // sort fields, in order
    QList<SubReporte> subreportes;
    Destino destino = Destino::Pantalla;
};

// How a report run ended; numero and descripcion name the error.
struct ResultadoReporte
{
    bool ok = false;
    long numero = 0;
    QString descripcion;
};

// The report runner: checks a request and hands it to the rendering engine.
// Report files are looked up in Carpeta.
class ClsReportes
{
public:
    QString Carpeta;

    // The engine that renders a request; installed by the printing code (or a
    // test). Without one, a run ends with an error that says so.
    using Motor = std::function<ResultadoReporte(const PeticionReporte &)>;
    static void InstalaMotor(Motor motor);

    // Runs the request. A report file that does not exist is refused with a
    // message that names it.
    ResultadoReporte Imprime(const PeticionReporte &peticion) const;

    // The parts of a connection text "DSN=...; UID=...; PWD=...", keys in any
    // case; the password is the whole rest after "PWD=", so it may hold ";".
    static ConexionReporte LeeConexion(const QString &texto);
};

} // namespace tarvisol
