#pragma once

#include "platform/widgets/Avisos.h"

#include <QEventLoop>
#include <QList>
#include <QQueue>
#include <QString>
#include <QTimer>

#include <functional>

namespace prueba {

// Answers the program's message and input boxes from a script and records
// what was shown. Installed for its lifetime.
class AvisosGuionados : public tarvisol::Avisos
{
public:
    struct Mostrado
    {
        QString texto;
        int botones = 0;
        QString titulo;
    };

    AvisosGuionados() : m_anterior(tarvisol::instalarAvisos(this)) { }
    ~AvisosGuionados() override { tarvisol::instalarAvisos(m_anterior); }

    // Answers given in order; when none is left a message box gets
    // `respuestaPorDefecto` and an input box is cancelled. An input box
    // answered AceptaPropuesta is accepted with the text it proposed.
    static inline const QString AceptaPropuesta = QStringLiteral("\x01propuesta");
    QQueue<int> respuestas;
    QQueue<QString> textos;
    int respuestaPorDefecto = tarvisol::vb::vbOK;
    QList<Mostrado> mostrados;
    // Runs while a message box is shown, as if the user took that long to
    // read it (what else happens meanwhile, what state the program is in).
    std::function<void(const Mostrado &)> alMostrar;
    // Each message box runs an event loop of its own while it is shown, as
    // one on screen does: what the program left for the loop and is due
    // runs in it, inside the action that shows the box.
    bool conBucle = false;

    int MsgBox(const QString &texto, int botones, const QString &titulo) override
    {
        mostrados.append({ texto, botones, titulo });
        if (conBucle) {
            QEventLoop bucle;
            QTimer::singleShot(0, &bucle, &QEventLoop::quit);
            bucle.exec();
        }
        if (alMostrar)
            alMostrar(mostrados.last());
        return respuestas.isEmpty() ? respuestaPorDefecto : respuestas.dequeue();
    }
    QString InputBox(const QString &texto, const QString &titulo, const QString &propuesta,
                     bool *aceptado) override
    {
        mostrados.append({ texto, -1, titulo });
        *aceptado = !textos.isEmpty();
        if (textos.isEmpty())
            return QString();
        const QString r = textos.dequeue();
        return r == AceptaPropuesta ? propuesta : r;
    }

private:
    tarvisol::Avisos *m_anterior = nullptr;
};

// What a test shows without answering it: a message box on screen would wait
// for a click that never comes, so the box is reported and the cautious
// answer given (leave, no, cancel).
class AvisosSinRespuesta : public tarvisol::Avisos
{
public:
    int MsgBox(const QString &texto, int botones, const QString &titulo) override;
    QString InputBox(const QString &texto, const QString &titulo, const QString &,
                     bool *aceptado) override;
};

} // namespace prueba
