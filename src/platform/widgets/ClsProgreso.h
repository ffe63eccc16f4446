#pragma once

#include <QElapsedTimer>
#include <QPointer>
#include <QString>

class QLabel;
class QProgressBar;
class QPushButton;
class QWidget;

namespace tarvisol {

// The progress window of a long task that runs on the window thread: a
// title, three lines of text (caption, text and a count such as "3 de 10")
// and a "Cancelar" button. While it is open it holds the input of the other
// windows, so the task cannot be started a second time meanwhile. The task
// calls Avanza at each step; that is where the window repaints and where the
// task learns that the user wants to stop.
class ClsProgreso
{
public:
    ClsProgreso();
    ~ClsProgreso();
    ClsProgreso(const ClsProgreso &) = delete;
    ClsProgreso &operator=(const ClsProgreso &) = delete;

    // Opens the window with this title (or retitles the open one); the stop
    // request of an earlier run is forgotten. `modo` is kept for the caller.
    void Muestra(const QString &titulo, int modo = 0);

    // The same for a task that is often quick: the window opens only at the
    // first Avanza made `esperaMs` or more after this call, so a task that
    // ends sooner shows nothing instead of flashing a window at the user.
    void MuestraTrasEspera(
        const QString &titulo, int modo = 0, int esperaMs = EsperaAntesDeMostrarMs);

    // Shows the caption, the text and the count text, and gives the window a
    // turn now and then. `detener` comes back non-zero once the user has asked
    // to stop (the cancel button or the window's close box); it is never reset
    // here, so a caller may pass the same flag to every step.
    void Avanza(int &detener, const QString &caption = QString(), const QString &texto = QString(),
        const QString &item = QString());
    // The same, for callers that only test the answer: true once stopped.
    bool Avanza(const QString &caption = QString(), const QString &texto = QString(),
        const QString &item = QString());

    // Closes the window; harmless when it is not open.
    void Cierra();

    bool Abierta() const { return !m_ventana.isNull(); }
    bool Detenido() const { return m_detenido; }
    int Modo() const { return m_modo; }
    // The open window (nullptr when closed), for tests and screenshots.
    QWidget *Ventana() const;

    // Least time between two turns of the event loop inside Avanza. A step
    // costs little more than a few assignments between turns.
    static constexpr int IntervaloRefrescoMs = 60;
    // How long a task may last before MuestraTrasEspera opens its window:
    // under half a second nobody would want to stop it.
    static constexpr int EsperaAntesDeMostrarMs = 400;

private:
    void creaVentana();
    void refresca();

    QPointer<QWidget> m_ventana;
    QLabel *m_caption = nullptr;
    QLabel *m_texto = nullptr;
    QLabel *m_item = nullptr;
    QProgressBar *m_barra = nullptr;
    QPushButton *m_cancelar = nullptr;
    QString m_textoCaption;
    QString m_textoTexto;
    QString m_textoItem;
    QElapsedTimer m_ultimoRefresco;
    // The window waiting to open, while a MuestraTrasEspera is pending.
    QString m_tituloEnEspera;
    QElapsedTimer m_relojEspera;
    int m_esperaMs = 0;
    bool m_enEspera = false;
    bool m_pendiente = false;
    bool m_detenido = false;
    int m_modo = 0;
};

} // namespace tarvisol
