#pragma once

#include <QString>

namespace tarvisol::db {

class ClsBaseDatos;

// What became of the changes of a session's last ConfirmarTransaccion.
//
// When the answer to a PostgreSQL COMMIT is lost with the connection (a
// network cut, the server's machine gone) the server may have kept the
// transaction or not. The session took the transaction's id before sending
// the COMMIT; it opens its connection again and asks the server about that
// id, and ends the old connection's process on the server should it still
// hold the transaction open. Only when the server cannot be reached again
// (within the network's bound, in the same action) or cannot tell, is the
// outcome unknown. SQLite always knows.
enum class DesenlaceGuardado {
    Guardado, // kept: ConfirmarTransaccion returned true
    NoGuardado, // nothing of it stays: saving again stores it once
    Incierto, // it may have been kept: to be looked at before saving again
};
DesenlaceGuardado DesenlaceUltimoGuardado(const ClsBaseDatos &s);

// The words of changes lost with the connection to the server: the lost
// connection's words (`motivo`) and that nothing of them was kept, so that
// saving again is safe.
QString TextoGuardadoPerdido(const QString &motivo);
// The words of changes whose COMMIT went and whose answer was lost, when the
// server could not be asked what became of them: they may have been kept,
// and what to look at before saving them again.
QString TextoGuardadoIncierto(const QString &destino);

} // namespace tarvisol::db
