#pragma once

#include <QString>

#include <functional>

namespace tarvisol::db {
class ClsBaseDatos;
}

// Work orders made from a work request, and the finishing of a request.
namespace tarvisol::solicitudes {

// How a generation ended.
enum class Generacion {
    NoEncontrada, // no request with that number and complement: nothing said
    Rechazada, // finished or cancelled: refused, nothing written
    Generada, // the order was stored and the request finished
    SinOrdenes, // a request without tasks: finished, no order made
    Fallida, // the database refused something: nothing stays written, unless
             // the message says it may have (the commit's answer lost)
};

struct ResultadoGeneracion
{
    Generacion estado = Generacion::NoEncontrada;
    QString orden; // the new order's IdComprobante
    QString ordenOficial; // the order of branch "0001" ("" none)
    QString ordenNoOficial; // the order of branch "0003" ("" none)
    QString mensaje; // the refusal or the database's first error
};

struct OpcionesGeneracion
{
    bool avisar = true; // tell the operator the outcome in message boxes
    // Called once the order's number is chosen, before anything is written
    // (tests use it to make two workstations overlap).
    std::function<void(const QString &idComprobante)> trasNumerar;
};

// The texts of a refusal.
inline constexpr const char *MensajeFinalizada
    = "La Solicitud se encuentra finalizada. No podra generar OT de la misma.";
inline constexpr const char *MensajeAnulada
    = "La Solicitud se encuentra anulada. No podra generar OT de la misma.";
// Told to the workstation that lost the request to another one generating
// it at the same time.
inline constexpr const char *MensajeProcesada
    = "La Solicitud ya fue procesada desde otro puesto. No podra generar OT de la misma.";
inline constexpr const char *MensajeSinTareas
    = "La Solicitud no tiene tareas: quedo finalizada sin generar Ordenes de Trabajo.\n"
      "Se han generado 0 Ordenes de Trabajo. ";

// Makes the work order of the request ("NP") `idComprobante` /
// `idComplemento`: one order in branch "0001" with all the request's tasks
// when one of them is official, else in branch "0003" with its non-official
// tasks; numbered by the voucher numbering service (the request's letter),
// with copies of the request's header, supplies, "OC" observations,
// documents and tasks, and the request marked finished, all in one
// transaction that commits only when every statement succeeded. The number
// is held by the numbering service until the commit, so two workstations
// generating at once never get the same one. The request is read and claimed
// (its finished flag set where it was clear) inside that transaction: of two
// workstations generating the same request at once, one makes the order and
// the other is refused with MensajeProcesada, nothing of its stored. A
// finished or cancelled request, or one without tasks, is refused.
ResultadoGeneracion GenerarOTDesdeSolicitud(db::ClsBaseDatos &s, const QString &idComprobante,
    const QString &idComplemento, const OpcionesGeneracion &opciones = {});

// Marks the request finished (with the workstation's date and time). False,
// with the refusal in `mensaje`, for a cancelled, a finished or a missing
// request, or when the database refused the update.
bool FinalizarSolicitud(db::ClsBaseDatos &s, const QString &idComprobante, QString &mensaje);

// The additional parameters handed to the work-order entry program.
QString ParametroNuevaSolicitud(); // a new request
QString ParametroModificarSolicitud(const QString &idComprobante); // open a request
inline constexpr const char *ProgramaOrdenes = "shell:V_MV_OT_TANU";

// Starts the work-order entry program on a new request.
void NuevaSolicitud();

// Runs the command of the request list's pop-up whose keyword (any letter
// case) was chosen, on the request of the list's current item: "NP_Nueva"
// generates its work order, "NP_Finalizar" opens it in the entry program,
// "NP_Cancelar" starts a new one there and "ImprimirSolicitud" calls
// `imprimir`. False for an empty or unknown keyword (nothing done).
bool EjecutaComandoSolicitud(const QString &palabra, const QString &idComprobante,
    const QString &idComplemento, db::ClsBaseDatos &s, const std::function<void()> &imprimir);

} // namespace tarvisol::solicitudes
