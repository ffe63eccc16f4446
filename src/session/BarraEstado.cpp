#include "session/BarraEstado.h"

#include "platform/core/ClsUtilidades.h"
#include "platform/database/ClsBaseDatos.h"
#include "session/ModGlobal.h"

#include <QApplication>
#include <QFileInfo>
#include <QIcon>
#include <QLabel>
#include <QStatusBar>
#include <QToolBar>
#include <QVariant>

namespace ModGlobal {

namespace {

QLabel *Panel(QStatusBar *barra, const char *clave)
{
    return barra ? barra->findChild<QLabel *>(QLatin1String(clave)) : nullptr;
}

void PonTexto(QStatusBar *barra, const char *clave, const QString &texto, bool ayuda)
{
    if (QLabel *p = Panel(barra, clave)) {
        p->setText(texto);
        if (ayuda)
            p->setToolTip(texto);
    }
}

} // namespace

void CreaPanelesBarraEstado(QStatusBar *barra)
{
    for (const char *clave : PanelesBarraEstado) {
        auto *l = new QLabel(barra);
        l->setObjectName(QLatin1String(clave));
        const bool mensaje = qstrcmp(clave, "MENSAJE") == 0;
        l->setFrameShape(QFrame::StyledPanel);
        l->setFrameShadow(QFrame::Sunken);
        l->setContentsMargins(4, 0, 4, 0);
        barra->addWidget(l, mensaje ? 1 : 0);
    }
}

QString TextoVersion()
{
    return QStringLiteral("V.%1.%2.%3")
        .arg(TARVISOL_VERSION_MAJOR)
        .arg(TARVISOL_VERSION_MINOR)
        .arg(TARVISOL_VERSION_PATCH);
}

void AplicaIconoYEstilo(QWidget *ventana)
{
    if (!ventana)
        return;
    if (ventana->windowIcon().isNull()
        || ventana->windowIcon().cacheKey() == QApplication::windowIcon().cacheKey()) {
        const QString archivo = QStringLiteral("quillon.ico");
        if (QFileInfo::exists(archivo))
            ventana->setWindowIcon(QIcon(archivo));
    }
    if (auto *barra = ventana->findChild<QToolBar *>(QStringLiteral("Ferobar1")))
        barra->setProperty("StyleBar", EstiloBarras);
    QApplication::processEvents();
}

void CargaBarraEstado(QStatusBar *barra, const QString &mensaje)
{
    PonTexto(barra, "MENSAJE", mensaje, false);
    QLabel *servidor = Panel(barra, "SERVER");
    if (!servidor || !servidor->text().isEmpty())
        return;

    tarvisol::db::ClsBaseDatos &base = BaseDatos();
    const QString srv = QStringLiteral("Srv: ") + base.Servidor;
    const QString uid = QStringLiteral("Uid: ") + base.Usuario;
    const QString db = QStringLiteral("Db: ") + base.BaseDeDatos;
    PonTexto(barra, "SERVER", srv, true);
    PonTexto(barra, "USUARIO", uid, true);
    PonTexto(barra, "BASEDEDATOS", db, true);

    if (Caja.isEmpty())
        Caja = QStringLiteral("1");
    const QString codigo = tarvisol::ClsUtilidades::FormatoCodigo(Caja.trimmed(), 4);
    const QString admin = QStringLiteral("@Admin_V_TA_Cajas");
    // Looked up by the stored code, so that a box number given without its
    // blanks finds its row instead of adding it again at every start.
    // The panels are no operation of their own: what fails here goes to the
    // error log only, and a box whose row could not be read is not added.
    const auto anota = [&] {
        if (base.Errors().isEmpty())
            return false;
        AnotaLog(QStringLiteral("CargaBarraEstado"), base.Errors().PrimeraDescripcion());
        base.Errors().Clear();
        return true;
    };
    base.Errors().Clear();
    const QString existente
        = base.BuscaValor(admin, codigo, QStringLiteral("Descripcion"), QStringLiteral("IdCajas"));
    if (!anota() && existente.trimmed().isEmpty()) {
        base.Ejecutar(QStringLiteral("INSERT INTO ")
                + tarvisol::db::ClsBaseDatos::ResuelveTabla(admin)
                + QStringLiteral(" (IDCAJAS, DESCRIPCION) VALUES (?, ?)"),
            { codigo, QStringLiteral("CAJA ") + Caja });
        anota();
    }
    const QString descripcion = base.BuscaValor(QStringLiteral("V_TA_Cajas"), codigo,
        QStringLiteral("Descripcion"), QStringLiteral("IdCajas"));
    anota();
    PonTexto(barra, "CAJA", Caja + QLatin1Char(' ') + descripcion, true);
    PonTexto(barra, "VERSION", TextoVersion(), false);
}

} // namespace ModGlobal
