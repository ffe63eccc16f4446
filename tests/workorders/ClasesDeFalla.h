#pragma once

// The kinds of failure the walks of the work-order, schedule and numbering
// flows use, and their rows of cases.

#include "platform/database/ObservadorSentencias.h"
#include "support/BaseDePrueba.h"
#include "support/RecorridoDeFallas.h"

#include <QList>
#include <QRegularExpression>
#include <QtTest>

namespace prueba {

struct ClaseDeFallaPrueba
{
    const char *nombre;
    tarvisol::db::ClaseDeFalla clase;
};
inline const ClaseDeFallaPrueba SinTabla { "sin tabla", tarvisol::db::ClaseDeFalla::SinTabla };
inline const ClaseDeFallaPrueba Perdida { "conexión perdida",
    tarvisol::db::ClaseDeFalla::ConexionPerdida };
inline const ClaseDeFallaPrueba Bloqueo { "bloqueo", tarvisol::db::ClaseDeFalla::Bloqueo };

// Flows that read only meet a missing table; those that write meet a lost
// connection and another workstation's lock as well.
inline const QList<ClaseDeFallaPrueba> Lectura { SinTabla };
inline const QList<ClaseDeFallaPrueba> Escritura { SinTabla, Perdida, Bloqueo };

// One row per engine and kind of failure: the columns "motor" and "clase".
inline void FilasDeFallas(const QList<ClaseDeFallaPrueba> &clases)
{
    QTest::addColumn<QString>("motor");
    QTest::addColumn<int>("clase");
    for (const QString &m : motores()) {
        for (const ClaseDeFallaPrueba &c : clases)
            QTest::addRow("%s, %s", qPrintable(m), c.nombre) << m << int(c.clase);
    }
}

// What sets the walk up alike in every flow: the kind of failure; the
// failed-statement rows a refused batch leaves by design are left out; and
// another workstation's lock is met only by what writes or takes a lock.
inline void PreparaRecorrido(RecorridoDeFallas &r, int clase)
{
    r.clase = tarvisol::db::ClaseDeFalla(clase);
    r.ignoraTabla(QStringLiteral("AUX_ERR"));
    if (r.clase == tarvisol::db::ClaseDeFalla::Bloqueo) {
        r.patron = QRegularExpression(
            QStringLiteral("^\\s*(INSERT|UPDATE|DELETE|BEGIN|COMMIT)\\b|\\bFOR\\s+UPDATE\\b"
                           "|pg_advisory_xact_lock"),
            QRegularExpression::CaseInsensitiveOption);
    }
}

} // namespace prueba
