#pragma once

// One statement made to fail for a step of a test: the switch is set when
// this is made and taken off at Fin() or at the end of its scope, so that a
// check that fails and returns early leaves no switch behind for the next.

#include "platform/database/ObservadorSentencias.h"

#include <QRegularExpression>

namespace prueba {

class FallaDeSentencia
{
public:
    // The `posicion`th statement matching `patron` (every statement when it
    // is empty) fails as `clase`.
    explicit FallaDeSentencia(const QRegularExpression &patron, quint64 posicion = 1,
        tarvisol::db::ClaseDeFalla clase = tarvisol::db::ClaseDeFalla::SinTabla)
    {
        tarvisol::db::setSentenciaQueFalla(
            tarvisol::db::SentenciaQueFalla { posicion, patron, clase });
    }
    ~FallaDeSentencia() { Fin(); }
    FallaDeSentencia(const FallaDeSentencia &) = delete;
    FallaDeSentencia &operator=(const FallaDeSentencia &) = delete;

    // Takes the switch off; what it saw while it was on.
    tarvisol::db::RecuentoDeFallas Fin()
    {
        if (m_puesta) {
            tarvisol::db::setSentenciaQueFalla(std::nullopt);
            m_puesta = false;
        }
        return tarvisol::db::RecuentoSentenciaQueFalla();
    }

private:
    bool m_puesta = true;
};

} // namespace prueba
