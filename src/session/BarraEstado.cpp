/*
 * Builds a window's status bar labels, fills them with session data, and registers the
 * workstation's cash box in the database along the way. CreaPanelesBarraEstado has to run on a bar
 * before CargaBarraEstado, which finds its labels by object name. Server, login and cash box come
 * from the shared BaseDatos() and Caja, and database errors met while handling the cash box go to
 * the log.
 */
#include "session/BarraEstado.h"

#include "platform/core/ClsUtilidades.h"
#include "platform/database/ClsBaseDatos.h"
#include "platform/database/EscriturasSueltas.h"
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
    // A null bar or a missing label is skipped silently, so callers need not check for either.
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
        // Stretch 1 lets the message label take the spare width, while the others, at 0, get none
        // of it.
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
    // Qt returns the application's icon for a window without its own, so a null test alone would
    // miss that case; equal cache keys reveal the inherited icon.
    if (ventana->windowIcon().isNull()
        || ventana->windowIcon().cacheKey() == QApplication::windowIcon().cacheKey()) {
        const QString archivo = QStringLiteral("quillon.ico");
        if (QFileInfo::exists(archivo))
            ventana->setWindowIcon(QIcon(archivo));
    }
    if (auto *barra = ventana->findChild<QToolBar *>(QStringLiteral("Ferobar1")))
        barra->setProperty("StyleBar", EstiloBarras);
    // Pending events are handled before returning, so other handlers can run inside this call.
    QApplication::processEvents();
}

void CargaBarraEstado(QStatusBar *barra, const QString &mensaje)
{
    PonTexto(barra, "MENSAJE", mensaje, false);
    QLabel *servidor = Panel(barra, "SERVER");
    // The "Srv: " prefix leaves this label non-empty even for a blank server name, so later calls
    // stop here, before any database access.
    if (!servidor || !servidor->text().isEmpty())
        return;

    tarvisol::db::ClsBaseDatos &base = BaseDatos();
    const QString srv = QStringLiteral("Srv: ") + base.Servidor;
    const QString uid = QStringLiteral("Uid: ") + base.Usuario;
    const QString db = QStringLiteral("Db: ") + base.BaseDeDatos;
    PonTexto(barra, "SERVER", srv, true);
    PonTexto(barra, "USUARIO", uid, true);
    PonTexto(barra, "BASEDEDATOS", db, true);

    // The default is stored in the shared Caja, so it outlives this call; a new row is then
    // described as "CAJA 1".
    if (Caja.isEmpty())
        Caja = QStringLiteral("1");
    const QString codigo = tarvisol::ClsUtilidades::FormatoCodigo(Caja.trimmed(), 4);
    const QString admin = QStringLiteral("@Admin_V_TA_Cajas");
    // Looked up by the stored code, so that a box number given without its
    // blanks finds its row instead of adding it again at every start. A
    // lookup that failed adds nothing (the box may well be there), and the
    // log says why.
    const auto anota = [&base](const QString &que) {
        // The description must be read before Clear empties the error list.
        AnotaLog(QStringLiteral("CargaBarraEstado"),
            que + QStringLiteral(": ") + base.Errors().PrimeraDescripcion());
        base.Errors().Clear();
    };
    // Errors left by earlier work would otherwise be taken for a failure of this lookup.
    base.Errors().Clear();
    const QString guardada
        = base.BuscaValor(admin, codigo, QStringLiteral("Descripcion"), QStringLiteral("IdCajas"));
    if (!base.Errors().isEmpty()) {
        anota(QStringLiteral("No se pudo leer la caja ") + Caja);
    } else if (guardada.trimmed().isEmpty()) {
        if (!tarvisol::db::EjecutarEnTransaccion(base,
                QStringLiteral("INSERT INTO ") + tarvisol::db::ClsBaseDatos::ResuelveTabla(admin)
                    + QStringLiteral(" (IDCAJAS, DESCRIPCION) VALUES (?, ?)"),
                { codigo, QStringLiteral("CAJA ") + Caja }))
            anota(QStringLiteral("No se pudo agregar la caja ") + Caja);
    }
    // Read again after the possible insert, so that a box just added shows its description too.
    const QString descripcion = base.BuscaValor(QStringLiteral("V_TA_Cajas"), codigo,
        QStringLiteral("Descripcion"), QStringLiteral("IdCajas"));
    if (!base.Errors().isEmpty())
        anota(QStringLiteral("No se pudo leer la caja ") + Caja);
    PonTexto(barra, "CAJA", Caja + QLatin1Char(' ') + descripcion, true);
    PonTexto(barra, "VERSION", TextoVersion(), false);
}

} // namespace ModGlobal
