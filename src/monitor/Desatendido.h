#pragma once

#include "platform/widgets/Avisos.h"

#include <QString>

#include <functional>

namespace TmrLqdcn {

// The monitor runs on the server unattended: while an object of this class
// lives, no message box of the program waits for someone to answer it,
// whichever code shows it (the monitor's own, or what it shares with the
// planner: the common error dialog, a configuration read, the session's
// start). Each box goes at once to the error log and to the monitor's
// notice, and is answered as its cautious button would be: Abort, Cancel or
// No, OK when it only informs; an input box is cancelled. Nothing is then
// written on a value not read, and the run that met it ends and lets the
// next one come. The monitor's start and its tick run under it.
class Desatendido : public tarvisol::Avisos
{
public:
    using Aviso = std::function<void(const QString &titulo, const QString &texto, bool error)>;
    explicit Desatendido(Aviso aviso);
    ~Desatendido() override;
    Desatendido(const Desatendido &) = delete;
    Desatendido &operator=(const Desatendido &) = delete;

    int MsgBox(const QString &texto, int botones, const QString &titulo) override;
    QString InputBox(const QString &texto, const QString &titulo, const QString &defecto,
        bool *aceptado) override;

    // The answer given in nobody's stead to a box with these buttons.
    static int RespuestaSinOperador(int botones);

    // While it lives, boxes are shown and waited for again, as they were
    // before the outermost unattended run began: for what someone asked
    // for from the monitor's menu, also when it runs while an unattended
    // run waits (a tick's pass lets the menu's events run). Nothing when no
    // unattended run is under way.
    class ConOperador
    {
    public:
        ConOperador();
        ~ConOperador();
        ConOperador(const ConOperador &) = delete;
        ConOperador &operator=(const ConOperador &) = delete;

    private:
        bool m_activo = false;
        tarvisol::Avisos *m_anterior = nullptr;
    };

private:
    Aviso m_aviso;
    tarvisol::Avisos *m_anterior = nullptr;
};

} // namespace TmrLqdcn
