#include "platform/widgets/ClsProgreso.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <functional>

namespace tarvisol {

namespace {

// The window's close box asks the task to stop, as the cancel button does;
// the window itself stays until the task closes it.
class VentanaProgreso : public QWidget
{
public:
    explicit VentanaProgreso(std::function<void()> alCerrar)
        : QWidget(nullptr,
            Qt::Dialog | Qt::WindowTitleHint | Qt::CustomizeWindowHint | Qt::WindowCloseButtonHint)
        , m_alCerrar(std::move(alCerrar))
    {
    }

protected:
    void closeEvent(QCloseEvent *event) override
    {
        event->ignore();
        m_alCerrar();
    }

private:
    std::function<void()> m_alCerrar;
};

} // namespace

ClsProgreso::ClsProgreso() = default;

ClsProgreso::~ClsProgreso()
{
    // A window left open at the end of the process goes only while the
    // application that owns its resources still exists.
    if (m_ventana && QApplication::instance())
        delete m_ventana.data();
}

QWidget *ClsProgreso::Ventana() const
{
    return m_ventana.data();
}

void ClsProgreso::creaVentana()
{
    auto *v = new VentanaProgreso([this] { m_detenido = true; });
    v->setObjectName(QStringLiteral("frmProgreso"));
    v->setWindowModality(Qt::ApplicationModal);
    v->setAttribute(Qt::WA_DeleteOnClose, false);

    m_caption = new QLabel(v);
    m_caption->setObjectName(QStringLiteral("lblCaption"));
    QFont negrita = m_caption->font();
    negrita.setBold(true);
    m_caption->setFont(negrita);
    m_texto = new QLabel(v);
    m_texto->setObjectName(QStringLiteral("lblTexto"));
    m_item = new QLabel(v);
    m_item->setObjectName(QStringLiteral("lblItem"));
    for (QLabel *l : { m_caption, m_texto, m_item }) {
        l->setTextFormat(Qt::PlainText);
        l->setMinimumWidth(320);
    }
    // No count is known ahead: the bar shows that the task is alive.
    m_barra = new QProgressBar(v);
    m_barra->setObjectName(QStringLiteral("pbProgreso"));
    m_barra->setRange(0, 0);
    m_barra->setTextVisible(false);
    m_cancelar = new QPushButton(QStringLiteral("&Cancelar"), v);
    m_cancelar->setObjectName(QStringLiteral("cmdCancelar"));
    QObject::connect(m_cancelar, &QPushButton::clicked, v, [this] { m_detenido = true; });

    auto *botones = new QHBoxLayout;
    botones->addStretch();
    botones->addWidget(m_cancelar);
    auto *lay = new QVBoxLayout(v);
    lay->addWidget(m_caption);
    lay->addWidget(m_texto);
    lay->addWidget(m_item);
    lay->addWidget(m_barra);
    lay->addLayout(botones);
    m_ventana = v;
}

void ClsProgreso::Muestra(const QString &titulo, int modo)
{
    m_enEspera = false;
    m_modo = modo;
    m_detenido = false;
    m_textoCaption.clear();
    m_textoTexto.clear();
    m_textoItem.clear();
    if (!m_ventana)
        creaVentana();
    m_ventana->setWindowTitle(titulo);
    m_pendiente = true;
    refresca();
    m_ventana->adjustSize();
    m_ventana->setFixedSize(m_ventana->sizeHint());
    m_ventana->show();
    QApplication::processEvents();
    m_ultimoRefresco.start();
}

void ClsProgreso::MuestraTrasEspera(const QString &titulo, int modo, int esperaMs)
{
    if (m_ventana) {
        Muestra(titulo, modo);
        return;
    }
    m_modo = modo;
    m_detenido = false;
    m_tituloEnEspera = titulo;
    m_esperaMs = esperaMs;
    m_relojEspera.start();
    m_enEspera = true;
}

void ClsProgreso::refresca()
{
    if (!m_ventana || !m_pendiente)
        return;
    m_caption->setText(m_textoCaption);
    m_texto->setText(m_textoTexto);
    m_item->setText(m_textoItem);
    m_pendiente = false;
}

void ClsProgreso::Avanza(
    int &detener, const QString &caption, const QString &texto, const QString &item)
{
    if (m_enEspera && m_relojEspera.elapsed() >= m_esperaMs) {
        Muestra(m_tituloEnEspera, m_modo);
        // The window comes up with this step's texts, not blank.
        m_ultimoRefresco.invalidate();
    }
    if (m_ventana) {
        if (caption != m_textoCaption || texto != m_textoTexto || item != m_textoItem) {
            m_textoCaption = caption;
            m_textoTexto = texto;
            m_textoItem = item;
            m_pendiente = true;
        }
        // Turning the event loop at every step would cost more than the
        // steps themselves; a few turns a second keep the window alive.
        if (!m_ultimoRefresco.isValid() || m_ultimoRefresco.elapsed() >= IntervaloRefrescoMs) {
            refresca();
            QApplication::processEvents();
            m_ultimoRefresco.start();
        }
    }
    if (m_detenido)
        detener = 1;
}

bool ClsProgreso::Avanza(const QString &caption, const QString &texto, const QString &item)
{
    int detener = 0;
    Avanza(detener, caption, texto, item);
    return detener != 0;
}

void ClsProgreso::Cierra()
{
    m_enEspera = false;
    if (!m_ventana)
        return;
    QWidget *v = m_ventana.data();
    m_ventana.clear();
    m_caption = m_texto = m_item = nullptr;
    m_barra = nullptr;
    m_cancelar = nullptr;
    v->hide();
    delete v;
}

} // namespace tarvisol
