/*
 * Replaces the program's message-box handler while an unattended run lives, answering each box at
 * once, logging it and passing it to a callback. Each object remembers the handler it displaced
 * and puts it back, so objects must end in the reverse order of their creation.
 */
#include "monitor/Desatendido.h"

#include "session/ModGlobal.h"

namespace TmrLqdcn {

namespace {

// Unattended runs under way (one inside another's wait counts too), and the
// boxes in place before the outermost began.
int g_desatendidos = 0;
// Set only by the outermost run; a nested one would record another Desatendido here.
tarvisol::Avisos *g_atendidos = nullptr;

} // namespace

Desatendido::Desatendido(Aviso aviso)
    : m_aviso(std::move(aviso))
    , m_anterior(tarvisol::instalarAvisos(this))
{
    if (g_desatendidos++ == 0)
        g_atendidos = m_anterior;
}

Desatendido::~Desatendido()
{
    tarvisol::instalarAvisos(m_anterior);
    if (--g_desatendidos == 0)
        g_atendidos = nullptr;
}

int Desatendido::RespuestaSinOperador(int botones)
{
    using namespace tarvisol::vb;
    // The low three bits hold the button set: vbYesNo + vbCritical is 20, 20 & 7 is 4, so the
    // answer is vbNo.
    switch (botones & 7) {
    case vbOKCancel:
    case vbYesNoCancel:
    case vbRetryCancel:
        return vbCancel;
    case vbAbortRetryIgnore:
        return vbAbort;
    case vbYesNo:
        return vbNo;
    default:
        return vbOK;
    }
}

int Desatendido::MsgBox(const QString &texto, int botones, const QString &titulo)
{
    using namespace tarvisol::vb;
    const int respuesta = RespuestaSinOperador(botones);
    // The common error dialog writes its own line, with this answer.
    if (!ModGlobal::MuestraErrorEnCurso())
        ModGlobal::AnotaLog(QStringLiteral("Monitor"),
            (titulo.trimmed().isEmpty() ? QString() : titulo.trimmed() + QStringLiteral(": "))
                + texto.simplified(),
            respuesta);
    const int icono = botones & 0x70;
    const int clase = botones & 7;
    const bool error = icono == vbCritical || icono == vbExclamation || clase == vbAbortRetryIgnore
        || clase == vbRetryCancel;
    if (m_aviso)
        m_aviso(titulo, texto, error);
    return respuesta;
}

QString Desatendido::InputBox(
    const QString &texto, const QString &titulo, const QString &, bool *aceptado)
{
    if (aceptado)
        *aceptado = false;
    // Goes through MsgBox only to be logged and notified; its answer is not needed.
    MsgBox(texto, tarvisol::vb::vbOKCancel, titulo);
    return QString();
}

Desatendido::ConOperador::ConOperador()
{
    // m_activo stays false, so the destructor leaves the handler alone.
    if (g_desatendidos == 0)
        return;
    m_activo = true;
    m_anterior = tarvisol::instalarAvisos(g_atendidos);
}

Desatendido::ConOperador::~ConOperador()
{
    if (m_activo)
        tarvisol::instalarAvisos(m_anterior);
}

} // namespace TmrLqdcn
