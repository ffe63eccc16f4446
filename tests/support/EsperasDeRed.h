#pragma once

#include "platform/database/ClsBaseDatos.h"
#include "platform/database/ObservadorSentencias.h"
#include "platform/database/OperacionesSesion.h"

#include <QElapsedTimer>
#include <QList>
#include <QString>

#include <functional>

namespace prueba {

// Counts how often an action waited for its server: a pause that lasts
// about a whole network bound (`cotaSegundos`) between one statement the
// session sends, or one opening of its connection anew, and the next (from
// the object's making, the action's start, to its end, Fin()) is one wait.
// A machine slow or loaded stretches the pauses by far less than a bound.
// While it lives it is the session's statement observer and is told of its
// reopenings; `alEnviar` is told of each statement first (to take the link
// down with one).
class EsperasDeRed
{
public:
    EsperasDeRed(tarvisol::db::ClsBaseDatos &s, int cotaSegundos,
        std::function<void(const QString &sql)> alEnviar = {})
        : m_s(s)
        , m_cotaMs(qint64(cotaSegundos) * 1000)
    {
        m_reloj.start();
        m_momentos << 0;
        tarvisol::db::setObservadorSentencias(
            s, [this, alEnviar](const QString &sql, const QVariantList &) {
                if (alEnviar)
                    alEnviar(sql);
                m_momentos << m_reloj.elapsed();
            });
        const tarvisol::db::AvisoReconexion anterior = m_anterior;
        tarvisol::db::setAvisoReconexion(s,
            { [this, anterior] {
                 m_momentos << m_reloj.elapsed();
                 return !anterior.antes || anterior.antes();
             },
                anterior.despues });
    }
    ~EsperasDeRed()
    {
        tarvisol::db::setObservadorSentencias(m_s, {});
        tarvisol::db::setAvisoReconexion(m_s, m_anterior);
    }
    EsperasDeRed(const EsperasDeRed &) = delete;
    EsperasDeRed &operator=(const EsperasDeRed &) = delete;

    // The action has ended.
    void Fin() { m_fin = m_reloj.elapsed(); }
    int Esperas() const
    {
        QList<qint64> momentos = m_momentos;
        momentos << (m_fin >= 0 ? m_fin : m_reloj.elapsed());
        int n = 0;
        for (int i = 1; i < momentos.size(); ++i) {
            if (momentos.at(i) - momentos.at(i - 1) >= m_cotaMs * 9 / 10)
                ++n;
        }
        return n;
    }

private:
    tarvisol::db::ClsBaseDatos &m_s;
    const tarvisol::db::AvisoReconexion m_anterior = tarvisol::db::avisoReconexion(m_s);
    qint64 m_cotaMs;
    QElapsedTimer m_reloj;
    QList<qint64> m_momentos;
    qint64 m_fin = -1;
};

} // namespace prueba
