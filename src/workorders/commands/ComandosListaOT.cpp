/*
 * Turns a right click on the work-order list into one command on its orders. The event filter
 * passes the release to the pop-up menu, and the keyword chosen there selects a branch that runs
 * its work as a guarded step. Processes over the ticked orders, which may reload the list
 * afterwards, are kept apart from commands that only open a window, start a program or print. What
 * lies outside the list goes through the supplied windows object.
 */
#include "workorders/commands/ComandosListaOT.h"

#include "platform/core/ErrObject.h"
#include "platform/database/ErroresMotor.h"
#include "platform/widgets/Avisos.h"
#include "session/ModGlobal.h"
#include "shared/FrmMenus.h"
#include "workorders/lists/ListaOrdenes.h"

#include <QEvent>
#include <QMouseEvent>
#include <QTreeWidget>

#include <exception>

namespace tarvisol::ordenes {

namespace {

const QString MenuOrdenes = QStringLiteral("MNU_EmergenteXII");

// Empty text when there is no list or no current row, so the key builders below always get a
// string.
QString textoFila(const QTreeWidget *lista, int columna)
{
    const QTreeWidgetItem *item = lista ? lista->currentItem() : nullptr;
    return item ? item->text(columna) : QString();
}

} // namespace

ComandosListaOT::ComandosListaOT(QTreeWidget *lvwDB, VentanasListaOT &ventanas, QObject *parent)
    : QObject(parent)
    , m_lista(lvwDB)
    , m_ventanas(ventanas)
{
    // Qt delivers an item view's mouse events to its viewport, so a filter on the tree widget
    // itself would not see the releases.
    if (m_lista)
        m_lista->viewport()->installEventFilter(this);
}

bool ComandosListaOT::eventFilter(QObject *objeto, QEvent *evento)
{
    if (m_lista && objeto == m_lista->viewport() && evento->type() == QEvent::MouseButtonRelease) {
        const auto *raton = static_cast<QMouseEvent *>(evento);
        MouseUp(raton->button(), raton->globalPosition().toPoint());
    }
    // The base filter returns false, so the release is not consumed and the tree still handles it
    // after the menu's command has run.
    return QObject::eventFilter(objeto, evento);
}

void ComandosListaOT::MouseUp(Qt::MouseButton boton, const QPoint &posicionGlobal)
{
    if (!m_lista || !m_lista->currentItem())
        return;
    if (boton != Qt::RightButton)
        return;
    Ejecuta(FrmMenus::Instancia().Emergente(MenuOrdenes, posicionGlobal));
}

bool PasoDeLista(const std::function<void()> &accion, const QString &lista)
{
    // Only an exception counts as a failure here; a result such as false passes as success. Retry
    // repeats the action from its beginning, so an action must bear being run twice.
    for (;;) {
        ErrObject error;
        try {
            accion();
            return true;
        } catch (const std::exception &e) {
            error.Number = db::NativeError::Desconocido;
            error.Description = QString::fromLocal8Bit(e.what());
        } catch (...) {
            error.Number = db::NativeError::Desconocido;
            error.Description = QStringLiteral("Error inesperado");
        }
        const int respuesta
            = ModGlobal::MuestraError(error, vb::vbAbortRetryIgnore | vb::vbCritical, lista);
        if (respuesta == AccionError::Reintentar)
            continue;
        // Any answer other than Retry or Ignore ends the command.
        return respuesta == AccionError::Continuar;
    }
}

bool ComandosListaOT::paso(const std::function<void()> &accion)
{
    return PasoDeLista(accion, QStringLiteral("lvwDB"));
}

void ComandosListaOT::ejecutaRecargando(const std::function<ResultadoProceso()> &comando)
{
    // Interrupted and let go on, the list is reloaded as after a finished walk.
    bool recargar = true;
    if (!paso([&] { recargar = comando().recargar(); }))
        return;
    // The reload is a step of its own: retrying a failed reload does not run the command on the
    // orders again.
    if (recargar)
        paso([this] { m_ventanas.Recargar(); });
}

bool ComandosListaOT::Ejecuta(const QString &palabra)
{
    auto es = [&](const char *clave) { return EsRespuesta(palabra, QLatin1String(clave)); };
    if (palabra.isEmpty())
        return false;
    // Four characters of type, thirteen of voucher and the complement make up a key: "OT
    // 000100000042X" gives the order number "000100000042X". Without a current row both texts are
    // empty.
    const QString seleccionada = ClaveSeleccionada(m_lista);
    const QString nroOT = DivideClave(seleccionada).idComprobante;

    if (es("EliminarOrdenes")) {
        // The ticks are read inside the step, so a Retry works on the rows ticked at that moment.
        ejecutaRecargando([&] { return EliminarOrdenes(ClavesTildadas(m_lista)); });
    } else if (es("NuevaOrden")) {
        paso([&] { m_ventanas.Entrega(QLatin1String(ProgramaOrdenes), ParametroNuevaOrden()); });
    } else if (es("CambiarOrigen")) {
        ejecutaRecargando([&] {
            return CambiarOrigen(seleccionada, ClavesTildadas(m_lista),
                [this](DatosOrigen &d) { return m_ventanas.Origen(d); });
        });
    } else if (es("SeleccionarTodas")) {
        paso([&] { InvierteTildes(m_lista); });
    } else if (es("CambiarFechas")) {
        paso([&] {
            CambiarFechas(seleccionada,
                [this](QString &fecha, QString &hora) { return m_ventanas.Fechas(fecha, hora); });
        });
    } else if (es("CambiarCronograma")) {
        paso([&] { m_ventanas.Cronograma(nroOT); });
    } else if (es("EditarOrden")) {
        paso([&] {
            m_ventanas.Entrega(QLatin1String(ProgramaOrdenes), ParametroEditarOrden(seleccionada));
        });
    } else if (es("FinalizarOrden")) {
        ejecutaRecargando([&] { return FinalizarOrdenes(ClavesTildadas(m_lista)); });
    } else if (es("CargarTareasDiarias")) {
        paso([&] {
            m_ventanas.Entrega(QLatin1String(ProgramaDiarios),
                ParametroTareasDiarias(
                    seleccionada, m_ventanas.TecnicoUsuario(), m_ventanas.FiltroTecnicos()));
        });
    } else if (es("CambiarEstado")) {
        paso([&] { m_ventanas.CambiarEstado(nroOT); });
    } else if (es("HistorialEstados")) {
        paso([&] { m_ventanas.HistorialEstados(nroOT); });
    } else if (es("ImprimirUnif")) {
        paso([&] { m_ventanas.ImprimirOT(false, QStringLiteral("BORRADOR DE OT")); });
    } else if (es("ImprimirOT")) {
        paso([&] { m_ventanas.ImprimirOT(true, QString()); });
    } else if (es("ImprimirSolicitud")) {
        paso([&] {
            m_ventanas.ImprimirSolicitud(ClaveSolicitudDeOrden(textoFila(m_lista, ColOrden)),
                QStringLiteral("OT"), false, QStringLiteral("SOLICITUD DE TRABAJO Nº "));
        });
    } else if (es("Imprimirtodo")) {
        paso([&] {
            m_ventanas.ImprimirSolicitud(ClaveAutorizacion(textoFila(m_lista, ColOrigen)),
                QString(), true, QStringLiteral("AUTORIZACIÓN DE TRABAJO Nº "));
        });
    } else {
        return false;
    }
    // True says only that the keyword was known; the step may still have been declined or aborted.
    return true;
}

void ComandosListaOT::GenerarCronograma()
{
    paso([this] { m_ventanas.CronogramaAuto(); });
}

void ComandosListaOT::InvierteTildes(QTreeWidget *lista)
{
    for (int i = 0; lista && i < lista->topLevelItemCount(); ++i) {
        QTreeWidgetItem *item = lista->topLevelItem(i);
        // A partially checked row becomes checked, since only Checked turns into Unchecked.
        item->setCheckState(0, item->checkState(0) == Qt::Checked ? Qt::Unchecked : Qt::Checked);
    }
}

QString ComandosListaOT::ClaveSolicitudDeOrden(const QString &textoOrden)
{
    // The type is padded to four characters, the width DivideClave cuts: a row text starting
    // "000100000042X" gives "OT  000100000042X", and whatever follows the thirteenth character is
    // dropped.
    return QStringLiteral("OT  ") + textoOrden.left(13);
}

QString ComandosListaOT::ClaveAutorizacion(const QString &origen)
{
    QString clave = origen;
    // "NP 000100000042X" becomes "NP  000100000042X"; a text without "NP " comes back unchanged.
    // The replacement works in place, hence the copy.
    return clave.replace(QStringLiteral("NP "), QStringLiteral("NP  "), Qt::CaseInsensitive);
}

} // namespace tarvisol::ordenes
