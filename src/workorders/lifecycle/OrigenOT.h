#pragma once

#include <QString>

// What the origin work order window reads and writes, kept out of the window.
namespace tarvisol::ciclo {

// What accepting an origin order came to: nothing to say when the order was
// made the origin of its schedule, else the message that stopped it.
struct AvisoOrigen
{
    QString texto;
    QString titulo;
    int botones = 0;
    bool aceptado() const { return texto.isEmpty(); }
};

// Checks that `numero` is a work order of `cuenta` with a schedule row and
// makes that row the principal of its schedule.
AvisoOrigen MarcaOrdenOrigen(const QString &cuenta, const QString &numero);

// The lookup of an account's orders that are the origin of their schedule
// (the account bound), keyed by "IDCOMPROBANTE".
inline constexpr char SqlOrdenesOrigen[]
    = "SELECT V_MV_CPTE.CUENTA, V_MV_CPTE.IDCOMPROBANTE, V_MV_CPTE.FECHA "
      "FROM V_MV_CPTE INNER JOIN V_MV_CRONOGRAMA ON "
      "V_MV_CPTE.IDCOMPROBANTE = V_MV_CRONOGRAMA.IDCOMPROBANTE "
      "WHERE V_MV_CPTE.TC = 'OT' AND V_MV_CPTE.CUENTA = ? "
      "AND V_MV_CRONOGRAMA.PRINCIPAL = 1";

} // namespace tarvisol::ciclo
