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
// With `soloMotor` the rows of that engine only: a long flow is walked in
// two test functions, one per engine, so that the program's shares
// (PARTES) stay short.
inline void FilasDeFallas(
    const QList<ClaseDeFallaPrueba> &clases, const QString &soloMotor = QString())
{
    QTest::addColumn<QString>("motor");
    QTest::addColumn<int>("clase");
    for (const QString &m : motores()) {
        if (!soloMotor.isEmpty() && m != soloMotor)
            continue;
        for (const ClaseDeFallaPrueba &c : clases)
            QTest::addRow("%s, %s", qPrintable(m), c.nombre) << m << int(c.clase);
    }
}

// What sets the walk up alike in every flow: the kind of failure; the
// failed-statement rows a refused batch leaves by design, and the stamps of
// the moment a book moved, are left out; and
// another workstation's lock is met only by what writes or takes a lock.
inline void PreparaRecorrido(RecorridoDeFallas &r, int clase)
{
    r.clase = tarvisol::db::ClaseDeFalla(clase);
    r.ignoraTabla(QStringLiteral("AUX_ERR"));
    // The moment a book's number moved, written as text to the minute.
    r.ignoraColumna(QStringLiteral("V_TA_CPTE"), QStringLiteral("fechahora_modificacion"));
    if (r.clase == tarvisol::db::ClaseDeFalla::Bloqueo) {
        r.patron = QRegularExpression(
            QStringLiteral("^\\s*(INSERT|UPDATE|DELETE|BEGIN|COMMIT|LOCK)\\b|\\bFOR\\s+UPDATE\\b"
                           "|pg_advisory_xact_lock"),
            QRegularExpression::CaseInsensitiveOption);
    }
}

} // namespace prueba
