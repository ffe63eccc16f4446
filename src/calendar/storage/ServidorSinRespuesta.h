#pragma once

#include <QList>
#include <QString>
#include <QVariantList>

#include <functional>
#include <memory>
#include <optional>

// What a calendar store keeps of a server that stopped answering, whichever
// store it is (the program's database on a server, or a MySQL server).
namespace tarvisol::calendar {

// A server that did not answer within the store's bound is not waited for
// again in the same action of the user: what the calendar does next in it
// (the reload that follows a save) fails at once, without asking the server
// and without telling again, so that one action waits at most one bound and
// shows one message. Once the program is back in its event loop (the next
// action), the server is asked again.
class ServidorCallado
{
public:
    // The server did not answer; `motivo` is what the user is told.
    void Calla(const QString &motivo);
    // The action's failure has been told: the silence lasts until the event
    // loop runs again (at once when there is none).
    void SueltaAlVolver();
    bool Callado() const { return m_estado->callado; }
    QString Motivo() const { return m_estado->motivo; }

private:
    struct Estado
    {
        bool callado = false;
        QString motivo;
        quint64 vez = 0; // each silence its own, so that an older release ends none
    };
    std::shared_ptr<Estado> m_estado = std::make_shared<Estado>();
};

// The rows a change of the calendar added, and the single events it made
// series, when the answer to its end (its COMMIT) was lost: the server may or
// may not have kept them. The next change that adds the same rows (the user
// saving again, without changes) is given them instead of adding them a
// second time. They are forgotten once a change has been kept, or once they
// are found not kept.
class CambioIncierto
{
public:
    enum class Tabla { Eventos, Patrones };
    // Whether the row with that id exists; nothing when it cannot be read.
    using Existe = std::function<std::optional<bool>(Tabla, int)>;

    // A change of the store begins: what it adds is noted from now on.
    void Empieza();
    void Anota(Tabla tabla, const QVariantList &valores, int id);
    void AnotaReclamo(int eventId);
    enum class Final { Guardado, NoGuardado, Incierto };
    // The change ended: kept, not kept (the uncertain one before, if any, is
    // still looked for), or not known.
    void Termina(Final final);

    // Before a row is added: the id of the same row (its table and the values
    // it is written with) that the uncertain change added, when the server
    // kept that change; nothing otherwise. False when whether it was kept
    // cannot be read: the change must fail, for it might add it twice.
    bool Busca(
        Tabla tabla, const QVariantList &valores, const Existe &existe, std::optional<int> &id);
    // Before a single event is claimed as a series' master: whether the
    // uncertain change claimed it and was kept (it is the master already).
    bool BuscaReclamo(int eventId, const Existe &existe, bool &hecho);

private:
    struct Alta
    {
        Tabla tabla;
        QVariantList valores;
        int id = 0;
    };
    // Whether the uncertain change was kept, asked of the server once.
    bool guardado(const Existe &existe, bool &kept);
    void olvida();

    QList<Alta> m_enCurso;
    QList<int> m_reclamosEnCurso;
    QList<Alta> m_inciertas;
    QList<int> m_reclamosInciertos;
    QList<int> m_dadas; // the uncertain rows given to the change under way
    std::optional<bool> m_guardado;
};

} // namespace tarvisol::calendar
