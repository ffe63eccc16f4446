#include "workorders/lifecycle/FrmVerHistorialEstados.h"
#include "ui_FrmVerHistorialEstados.h"

#include "platform/database/ClsBaseDatos.h"
#include "session/ErrorDeBase.h"
#include "session/ModGlobal.h"
#include "workorders/lifecycle/EstadosOT.h"
#include "workorders/lifecycle/clsVerHistorialEstados.h"

#include <QDir>
#include <QTemporaryDir>
#include <QUrl>

namespace tarvisol::ciclo {

FrmVerHistorialEstados::FrmVerHistorialEstados(QWidget *parent)
    : QDialog(parent,
        Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMaximizeButtonHint)
    , ui(std::make_unique<Ui::FrmVerHistorialEstados>())
{
    ui->setupUi(this);
    ui->wbExplorer->setOpenLinks(false);
    ui->wbExplorer->setOpenExternalLinks(false);
}

FrmVerHistorialEstados::~FrmVerHistorialEstados() = default;

void FrmVerHistorialEstados::Form_Load()
{
    // A folder of our own rather than the shared temporary one: nobody else
    // can read the history or put a page of his own in its place.
    m_carpeta = std::make_unique<QTemporaryDir>(
        QDir::temp().filePath(QStringLiteral("tarvisol-historial-XXXXXX")));
    m_archivo.clear();
    if (m_carpeta->isValid()
        && clsVerHistorialEstados::writeStyleCSS(m_carpeta->path())) {
        m_archivo = m_carpeta->filePath(clsVerHistorialEstados::ArchivoPagina);
    }
    ui->wbExplorer->clear();
}

QString FrmVerHistorialEstados::ObtenerTitulo() const
{
    // The task's description that cannot be read goes to the error dialog:
    // Retry reads it again; otherwise the title goes without it.
    db::ClsBaseDatos &base = ModGlobal::BaseDatos();
    QString titulo;
    if (ModGlobal::ReintentaLectura(base,
            [&] {
                titulo = TituloHistorial(pOT, pTarea);
                return base.Errors().isEmpty();
            })
        != 0)
        base.Errors().Clear();
    return titulo;
}

void FrmVerHistorialEstados::MostrarHistorial()
{
    // Read once: a failed read is asked about once, whether the page is
    // shown from its file or from memory.
    const QStringList lineas
        = clsVerHistorialEstados::LineasHTML(ObtenerTitulo(), QStringLiteral("OT"), pOT, pTarea);
    if (!m_archivo.isEmpty() && clsVerHistorialEstados::EscribePagina(m_archivo, lineas)) {
        NavegarArchivo(m_archivo);
        return;
    }
    // No file could be written: the same page, shown from memory.
    ui->wbExplorer->document()->setDefaultStyleSheet(
        clsVerHistorialEstados::LineasEstilo().join(QLatin1Char('\n')));
    ui->wbExplorer->setHtml(lineas.join(QStringLiteral("\r\n")));
}

void FrmVerHistorialEstados::NavegarArchivo(const QString &archivo)
{
    const QUrl url = QUrl::fromLocalFile(archivo);
    // The page is written again under the same name: read it anew.
    if (ui->wbExplorer->source() == url)
        ui->wbExplorer->reload();
    else
        ui->wbExplorer->setSource(url, QTextDocument::HtmlResource);
}

void FrmVerHistorialEstados::showEvent(QShowEvent *evento)
{
    if (!m_cargada) {
        m_cargada = true;
        Form_Load();
    }
    MostrarHistorial();
    QDialog::showEvent(evento);
}

} // namespace tarvisol::ciclo
