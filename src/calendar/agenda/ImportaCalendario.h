#pragma once

#include <QDate>
#include <QString>

namespace tarvisol::db {
class ClsBaseDatos;
}

namespace tarvisol::agenda {

// What an import did.
struct ResultadoImportacion
{
    int insertados = 0; // new calendar events
    int movidos = 0; // events given a new start
    int errores = 0; // statements the database rejected (each one shown)
};

// The subject of a work order's event: the name, " /" and the customer's
// branch unless it is "0", then " (", the trimmed comments and ")".
QString AsuntoOrden(
    const QString &nombre, const QString &sucursalCuenta, const QString &comentarios);

// "Insertar Ordenes de Trabajo (Desde Fecha Actual)": every work order whose
// estimated start is on or after `hoy` gets a calendar event in `agenda` at
// that start (10:00 of the day when it has no time of day), lasting the
// order's planned length (an hour when it plans none), unless it already
// has one in any agenda; then every event of it that does not start at the
// order's estimated start is moved there, keeping its length. Run twice, it
// adds nothing the second time.
ResultadoImportacion ImportaOrdenes(db::ClsBaseDatos &s, const QDate &hoy, const QString &agenda);

// "Importar Datos de Version Anterior": each message of the old day agenda
// (MV_AGENDA rows with a message that are no day notes; slots whose message
// is empty or blank hold nothing and are skipped) becomes an event of
// its agenda at its time, unless that agenda already has an event starting
// then. Says "No hay datos para importar" when there is nothing, else
// "Proceso finalizado" at the end. Run twice, it adds nothing the second time.
// An old day agenda that cannot be read shows the error dialog: Retry reads
// it again, Ignore goes on as without notes, Abort leaves at once.
ResultadoImportacion ImportaNotasAnteriores(db::ClsBaseDatos &s);

} // namespace tarvisol::agenda
