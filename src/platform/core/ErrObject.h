#pragma once

#include <QString>

namespace tarvisol {

// A run-time error as the routines' error handlers pass it on: its number,
// its description and the name of the component that raised it.
struct ErrObject
{
    long Number = 0;
    QString Description;
    QString Source;
    // The database engine's own words behind the description, when it was
    // put in plainer Spanish: written to the error log, not shown.
    QString Detalle = {};
};

// The action an error handler takes after the user's answer.
namespace AccionError {
constexpr int Salir = 3;     // leave the routine
constexpr int Reintentar = 4; // run the failed statement again
constexpr int Continuar = 5; // go on with the next statement
} // namespace AccionError

} // namespace tarvisol
