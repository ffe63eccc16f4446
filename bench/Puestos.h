#pragma once

// Several workstations at once, each a thread with a connection of its own
// that takes numbers in a loop: what they took altogether, how many of them
// were distinct and the errors they met.

#include "platform/database/ClsBaseDatos.h"
#include "support/BaseDePrueba.h"

#include <QElapsedTimer>
#include <QList>
#include <QSet>
#include <QStringList>

#include <thread>
#include <vector>

namespace tarvisol::medida {

template <class Numero>
struct Puesto
{
    QList<Numero> numeros;
    QStringList errores;
};

struct Recuento
{
    double segundos = 0;
    int total = 0;
    int distintos = 0;
    int errores = 0;
    QString primerError;
};

// Runs `trabaja(session, vueltas, puesto)` on `puestos` threads at once, each
// on a connection of its own to `b` opened in its thread, and counts what
// they took.
template <class Numero, class Trabajo>
Recuento CorrePuestos(const prueba::BaseDePrueba &b, int puestos, int vueltas, Trabajo trabaja)
{
    std::vector<Puesto<Numero>> resultados(static_cast<size_t>(puestos));
    std::vector<std::thread> hilos;
    QElapsedTimer reloj;
    reloj.start();
    for (int i = 0; i < puestos; ++i)
        hilos.emplace_back([&b, vueltas, &trabaja, &p = resultados[size_t(i)]] {
            db::ClsBaseDatos s;
            b.configura(s);
            if (s.Conectar(false))
                trabaja(s, vueltas, p);
            else
                p.errores << QStringLiteral("sin conexión");
        });
    for (std::thread &h : hilos)
        h.join();
    Recuento r;
    r.segundos = reloj.elapsed() / 1000.0;
    QSet<Numero> distintos;
    for (const Puesto<Numero> &p : resultados) {
        r.total += p.numeros.size();
        r.errores += p.errores.size();
        if (r.primerError.isEmpty() && !p.errores.isEmpty())
            r.primerError = p.errores.first();
        for (const Numero &n : p.numeros)
            distintos.insert(n);
    }
    r.distintos = distintos.size();
    return r;
}

} // namespace tarvisol::medida
