/*
 * Remembers two things about a server that stopped answering: that it is silent, so further calls
 * can fail at once, and which rows and claims belong to a change whose commit went unanswered. A
 * change opens with Empieza, looks up what it is about to write with Busca or BuscaReclamo, notes
 * what it wrote, and closes with Termina, which alone moves those notes into the uncertain set.
 */
#include "calendar/storage/ServidorSinRespuesta.h"

#include <QCoreApplication>
#include <QTimer>

namespace tarvisol::calendar {

void ServidorCallado::Calla(const QString &motivo)
{
    m_estado->callado = true;
    m_estado->motivo = motivo;
    ++m_estado->vez;
}

void ServidorCallado::SueltaAlVolver()
{
    if (!m_estado->callado)
        return;
    if (!QCoreApplication::instance()) {
        m_estado->callado = false;
        return;
    }
    // Posted: it runs when the action that told the failure has ended, not
    // inside it. The store may be gone by then.
    const std::weak_ptr<Estado> estado = m_estado;
    // If Calla runs again before the timer fires, vez goes from, say, 1 to 2; the release posted
    // for 1 then finds a mismatch and leaves the newer silence in force.
    const quint64 vez = m_estado->vez;
    QTimer::singleShot(0, QCoreApplication::instance(), [estado, vez] {
        if (const auto e = estado.lock(); e && e->vez == vez)
            e->callado = false;
    });
}

void CambioIncierto::olvida()
{
    m_inciertas.clear();
    m_reclamosInciertos.clear();
    m_guardado.reset();
}

void CambioIncierto::Empieza()
{
    m_enCurso.clear();
    m_reclamosEnCurso.clear();
    m_dadas.clear();
}

void CambioIncierto::Anota(Tabla tabla, const QVariantList &valores, int id)
{
    m_enCurso.append({ tabla, valores, id });
}

void CambioIncierto::AnotaReclamo(int eventId)
{
    m_reclamosEnCurso.append(eventId);
}

void CambioIncierto::Termina(Final final)
{
    switch (final) {
    case Final::Guardado:
        olvida();
        break;
    case Final::Incierto:
        // A change that added nothing has nothing a retry could add twice:
        // the one looked for before stays.
        if (!m_enCurso.isEmpty()) {
            m_inciertas = m_enCurso;
            m_reclamosInciertos = m_reclamosEnCurso;
            m_guardado.reset();
        }
        break;
    case Final::NoGuardado:
        break;
    }
    Empieza();
}

bool CambioIncierto::guardado(const Existe &existe, bool &kept)
{
    kept = false;
    if (m_inciertas.isEmpty())
        return true;
    if (!m_guardado) {
        // One transaction: its first row tells for all of them.
        const Alta &primera = m_inciertas.first();
        const std::optional<bool> hay = existe(primera.tabla, primera.id);
        // An unreadable answer leaves m_guardado unset, so the next lookup asks again; a yes is
        // remembered and not asked twice.
        if (!hay)
            return false;
        m_guardado = *hay;
    }
    kept = *m_guardado;
    if (!kept)
        olvida();
    return true;
}

bool CambioIncierto::Busca(
    Tabla tabla, const QVariantList &valores, const Existe &existe, std::optional<int> &id)
{
    id.reset();
    bool kept = false;
    if (!guardado(existe, kept))
        return false;
    if (!kept)
        return true;
    for (int i = 0; i < m_inciertas.size(); ++i) {
        const Alta &a = m_inciertas.at(i);
        // Two equal rows in one change need two ids: the first lookup takes index 0 and notes it
        // in m_dadas, the second skips it and takes index 1.
        if (a.tabla == tabla && a.valores == valores && !m_dadas.contains(i)) {
            m_dadas.append(i);
            id = a.id;
            return true;
        }
    }
    return true;
}

bool CambioIncierto::BuscaReclamo(int eventId, const Existe &existe, bool &hecho)
{
    hecho = false;
    // Termina stores uncertain claims only together with uncertain rows, so guardado can judge a
    // claim by the first of those rows.
    if (!m_reclamosInciertos.contains(eventId))
        return true;
    bool kept = false;
    if (!guardado(existe, kept))
        return false;
    hecho = kept;
    return true;
}

} // namespace tarvisol::calendar
