/*
 * Starts an Xvfb server as a child process, connects to it through XCB, and finds, closes and
 * types into the windows that another process shows there. The constructor does the whole set-up
 * and sets m_conexion last, so a null connection means that a step failed and m_error tells which;
 * the public calls on windows check it first. Windows are told apart by the process id they
 * publish and are asked to close over the XCB connection, while keys go through xdotool, a
 * separate process pointed at the same display. The destructor leaves the display before it stops
 * the server.
 */
#include "support/PantallaVirtual.h"

#include <QDeadlineTimer>
#include <QStandardPaths>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

namespace prueba {

PantallaVirtual::PantallaVirtual()
{
    const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    if (xvfb.isEmpty()) {
        m_error = QStringLiteral("No está Xvfb (paquete xvfb, scripts/dependencias.sh)");
        return;
    }
    // The server picks a free display and writes its number on standard output;
    // it listens on an abstract local socket only, so it leaves no file behind.
    // It must not reset when its last client leaves: a program that connects
    // during a reset is refused its display.
    m_servidor.setProgram(xvfb);
    m_servidor.setArguments(
        { QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-noreset"),
            QStringLiteral("-nolisten"),
            QStringLiteral("tcp"), QStringLiteral("-nolisten"), QStringLiteral("unix"),
            QStringLiteral("-screen"), QStringLiteral("0"), QStringLiteral("1280x1024x24") });
    // Standard output must carry the display number alone, since it is parsed as an integer below;
    // the server's complaints stay on standard error for the message.
    m_servidor.setProcessChannelMode(QProcess::SeparateChannels);
    m_servidor.start();
    if (!m_servidor.waitForStarted(10000)) {
        m_error = QStringLiteral("Xvfb no arranca: ") + m_servidor.errorString();
        return;
    }
    QByteArray salida;
    const QDeadlineTimer limite(30000);
    // Waits for the line end because the number may arrive in pieces: "10" and then "3\n" is
    // display 103, not 10. The 200 ms slices let the loop notice a server that has died before the
    // 30 s are over.
    while (
        !salida.contains('\n') && !limite.hasExpired() && m_servidor.state() == QProcess::Running) {
        m_servidor.waitForReadyRead(200);
        salida += m_servidor.readAllStandardOutput();
    }
    bool ok = false;
    // Empty output, after the time limit or an early exit, fails the conversion too, so both cases
    // end in the error below.
    const int numero = salida.trimmed().toInt(&ok);
    if (!ok) {
        m_error = QStringLiteral("Xvfb no dio su pantalla: ")
            + QString::fromLocal8Bit(m_servidor.readAllStandardError());
        return;
    }
    m_display = QStringLiteral(":%1").arg(numero);
    xcb_connection_t *c = xcb_connect(m_display.toLatin1().constData(), nullptr);
    // xcb_connect returns an object even when it fails, and that object has to be released as
    // well.
    if (xcb_connection_has_error(c)) {
        xcb_disconnect(c);
        m_error = QStringLiteral("No se pudo conectar con la pantalla ") + m_display;
        return;
    }
    m_conexion = c;
}

PantallaVirtual::~PantallaVirtual()
{
    if (m_conexion)
        xcb_disconnect(m_conexion);
    if (m_servidor.state() != QProcess::NotRunning) {
        // Terminated, the server removes its lock and socket files.
        m_servidor.terminate();
        // The kill is a last resort; the second wait lets the process end before its QProcess is
        // destroyed.
        if (!m_servidor.waitForFinished(10000)) {
            m_servidor.kill();
            m_servidor.waitForFinished(5000);
        }
    }
}

// Asks the server for the number of a name and waits for the reply. The 0 makes the server create
// a name it does not know, so XCB_ATOM_NONE comes back only when the request fails. Needs an open
// connection.
quint32 PantallaVirtual::atomo(const char *nombre)
{
    xcb_intern_atom_reply_t *r = xcb_intern_atom_reply(
        m_conexion, xcb_intern_atom(m_conexion, 0, uint16_t(std::strlen(nombre)), nombre), nullptr);
    const quint32 a = r ? quint32(r->atom) : quint32(XCB_ATOM_NONE);
    std::free(r);
    return a;
}

// Reads at most 1024 units of four bytes, that is 4096 bytes of text. A missing property, or one
// not made of 8-bit items, gives an empty string.
QString PantallaVirtual::propiedadTexto(quint32 ventana, quint32 propiedad)
{
    xcb_get_property_reply_t *r = xcb_get_property_reply(m_conexion,
        xcb_get_property(m_conexion, 0, ventana, propiedad, XCB_GET_PROPERTY_TYPE_ANY, 0, 1024),
        nullptr);
    QString t;
    if (r && r->format == 8) {
        t = QString::fromUtf8(
            static_cast<const char *>(xcb_get_property_value(r)), xcb_get_property_value_length(r));
    }
    std::free(r);
    return t;
}

QList<PantallaVirtual::Ventana> PantallaVirtual::ventanasDe(qint64 pid)
{
    QList<Ventana> r;
    if (!m_conexion)
        return r;
    const xcb_screen_t *pantalla = xcb_setup_roots_iterator(xcb_get_setup(m_conexion)).data;
    const quint32 atomoPid = atomo("_NET_WM_PID");
    const quint32 atomoNombre = atomo("_NET_WM_NAME");
    xcb_query_tree_reply_t *arbol
        = xcb_query_tree_reply(m_conexion, xcb_query_tree(m_conexion, pantalla->root), nullptr);
    if (!arbol)
        return r;
    const xcb_window_t *hijas = xcb_query_tree_children(arbol);
    const int n = xcb_query_tree_children_length(arbol);
    for (int i = 0; i < n; ++i) {
        const xcb_window_t v = hijas[i];
        // A window can vanish between the tree query and this one; its reply is then null and it
        // counts as not visible.
        xcb_get_window_attributes_reply_t *atributos = xcb_get_window_attributes_reply(
            m_conexion, xcb_get_window_attributes(m_conexion, v), nullptr);
        const bool visible = atributos && atributos->map_state == XCB_MAP_STATE_VIEWABLE;
        std::free(atributos);
        if (!visible)
            continue;
        // Asks for a single 32-bit value; format and length are checked before it is read, since a
        // window without the property answers with no data.
        xcb_get_property_reply_t *p = xcb_get_property_reply(m_conexion,
            xcb_get_property(m_conexion, 0, v, atomoPid, XCB_ATOM_CARDINAL, 0, 1), nullptr);
        const bool suya = p && p->format == 32 && xcb_get_property_value_length(p) >= 4
            && *static_cast<const quint32 *>(xcb_get_property_value(p)) == quint32(pid);
        std::free(p);
        if (!suya)
            continue;
        QString titulo = propiedadTexto(v, atomoNombre);
        if (titulo.isEmpty())
            titulo = propiedadTexto(v, XCB_ATOM_WM_NAME);
        r.append({ v, titulo });
    }
    std::free(arbol);
    return r;
}

void PantallaVirtual::cierra(quint32 ventana)
{
    if (!m_conexion)
        return;
    xcb_client_message_event_t e;
    // The whole event is sent as raw bytes, so the fields not set below must be zero.
    std::memset(&e, 0, sizeof e);
    e.response_type = XCB_CLIENT_MESSAGE;
    e.format = 32;
    e.window = ventana;
    e.type = atomo("WM_PROTOCOLS");
    e.data.data32[0] = atomo("WM_DELETE_WINDOW");
    e.data.data32[1] = XCB_CURRENT_TIME;
    // With an empty event mask the server delivers the message to the client that created the
    // window.
    xcb_send_event(
        m_conexion, 0, ventana, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char *>(&e));
    // The request may still be waiting in XCB's buffer; without the flush the window might not
    // receive it.
    xcb_flush(m_conexion);
}

bool PantallaVirtual::pulsa(quint32 ventana, const QStringList &teclas)
{
    if (!m_conexion)
        return false;
    const QString xdotool = QStandardPaths::findExecutable(QStringLiteral("xdotool"));
    if (xdotool.isEmpty()) {
        m_error = QStringLiteral("No está xdotool (paquete xdotool, scripts/dependencias.sh)");
        return false;
    }
    // A pause between keys lets a menu open before its item is chosen.
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Without this xdotool would type into the display of whoever runs the tests.
    env.insert(QStringLiteral("DISPLAY"), m_display);
    p.setProcessEnvironment(env);
    // With --sync the keys wait until the window has the focus.
    p.start(xdotool,
        QStringList { QStringLiteral("windowfocus"), QStringLiteral("--sync"),
            QString::number(ventana), QStringLiteral("key"), QStringLiteral("--delay"),
            QStringLiteral("300") }
            + teclas);
    // A process that could not start is already not running, so only one that ran out of time is
    // killed.
    if (!p.waitForFinished(20000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        if (p.state() != QProcess::NotRunning) {
            p.kill();
            p.waitForFinished(5000);
        }
        m_error = QStringLiteral("xdotool no pudo pulsar las teclas: ")
            + QString::fromLocal8Bit(p.readAllStandardError());
        return false;
    }
    return true;
}

} // namespace prueba
