#pragma once

// A screen timed against its bare SQL: the statements it sends, recorded
// once through the session's observer and replayed prepared and bound
// through Qt SQL on the same connection, the two alternating round by round.

#include "Medida.h"
#include "platform/database/ClsBaseDatos.h"
#include "platform/database/ObservadorSentencias.h"

#include <QElapsedTimer>

#include <functional>
#include <utility>
#include <vector>

namespace tarvisol::medida {

using Sentencias = QList<std::pair<QString, QVariantList>>;

// The statements that one run of `corre` sends on `s`, with their values.
inline Sentencias GrabaSentencias(db::ClsBaseDatos &s, const std::function<void()> &corre)
{
    Sentencias lote;
    db::setObservadorSentencias(
        s, [&](const QString &sql, const QVariantList &v) { lote.append({ sql, v }); });
    corre();
    db::setObservadorSentencias(s, {});
    return lote;
}

// Runs the statements bare, every value of every row read.
inline void CorreDesnudas(db::ClsBaseDatos &s, const Sentencias &lote)
{
    for (const auto &[sql, valores] : lote)
        sentenciaDesnuda(s.baseQt(), sql, valores);
}

// Milliseconds of each round of the floor and of the screen, `vueltas`
// rounds, the floor first in each.
struct Rondas
{
    std::vector<double> piso, pantalla;
};
inline Rondas Alterna(int vueltas, const std::function<void()> &piso,
    const std::function<void()> &pantalla)
{
    Rondas r;
    QElapsedTimer reloj;
    for (int i = 0; i < vueltas; ++i) {
        reloj.start();
        piso();
        r.piso.push_back(reloj.nsecsElapsed() / 1e6);
        reloj.restart();
        pantalla();
        r.pantalla.push_back(reloj.nsecsElapsed() / 1e6);
    }
    return r;
}

} // namespace tarvisol::medida
