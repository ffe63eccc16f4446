/*
 * Runs the pop-up commands of the task list on its current row. A right-button release on the
 * viewport reaches MouseUp, which shows the menu and hands the chosen keyword to Ejecuta; there
 * the row's key and cells are taken apart and one command is run inside paso. The database work
 * takes a row id plus a flag, because daily records and task lines live in two tables with
 * different key columns. The windows and the reload are reached through VentanasListaTareas, and
 * the reads of Editar and Insertar go through leeOPregunta, so that a refused read never passes
 * for an empty result.
 */
#include "tasks/lists/ComandosListaTareas.h"

#include "platform/core/ClsUtilidades.h"
#include "platform/database/ClsBaseDatos.h"
#include "platform/database/DesenlaceGuardado.h"
#include "platform/database/EscriturasSueltas.h"
#include "platform/widgets/Avisos.h"
#include "session/Ayudantes.h"
#include "session/ErrorDeBase.h"
#include "session/FormatoRegional.h"
#include "session/ModGlobal.h"
#include "shared/FrmMenus.h"
#include "tasks/lists/ListaTareas.h"
#include "workorders/commands/ComandosListaOT.h"
#include "workorders/lifecycle/ABM_Varios.h"

#include <QEvent>
#include <QMouseEvent>
#include <QTreeWidget>

namespace tarvisol::tareas {

namespace {

const QString MenuTareas = QStringLiteral("mnu_emergenteXXXIII");
// The two names EditarAdicional accepts for the table its row id belongs to.
const QString TablaDiarios = QStringLiteral("V_MV_Diarios");
const QString TablaTareas = QStringLiteral("V_MV_CpteTareas");

// `que` names the save for the words of an unknown outcome.
bool escribe(const QString &que, const QString &sql, const QVariantList &valores, QString *motivo)
{
    db::ClsBaseDatos &base = ModGlobal::BaseDatos();
    int filas = 0;
    if (!db::EjecutarEnTransaccion(base, sql, valores, &filas)) {
        // An unknown outcome is told in words of its own, built from `que`; a plain failure shows
        // the last error of the connection, or a fixed text when the collection is empty, so that
        // the message is not blank.
        if (db::DesenlaceUltimoGuardado(base) == db::DesenlaceGuardado::Incierto) {
            const QString texto = db::MotivoGuardadoFallido(base, que);
            if (motivo)
                *motivo = texto;
        } else if (motivo) {
            const db::ErroresConexion &e = base.Errors();
            *motivo = e.Count() > 0 ? e.Item(e.Count() - 1).Description
                                    : QStringLiteral("Error de la base de datos");
        }
        return false;
    }
    // A statement that ran without error but counted no row is a failure too: the id no longer
    // matches anything.
    if (filas < 1) {
        if (motivo)
            *motivo = QStringLiteral("La tarea ya no existe.");
        return false;
    }
    return true;
}

// The whole trimmed text must be a number: " 57 " gives 57, while "" and "57a" give 0 with
// `valido` false. Callers test the flag, since 0 alone says nothing.
qlonglong numeroDeId(const QString &id, bool *valido)
{
    return id.trimmed().toLongLong(valido);
}

} // namespace

// With codes already four wide, order "0001 00000123A", technician "'0007'" and task "0012" give
// "000100000123A" + "0" + "0007" + "0012".
QString ParametroTareaDiaria(const QString &idComprobante, const QString &tarea,
    QString &tecnicoUsuario, const QString &filtroTecnicos)
{
    if (tecnicoUsuario.trimmed().isEmpty())
        tecnicoUsuario = filtroTecnicos;
    QString orden = idComprobante;
    orden.remove(QLatin1Char(' '));
    // The apostrophes are removed from a copy; the session's own value, held by reference, keeps
    // them.
    QString tecnico = tecnicoUsuario;
    tecnico.remove(QLatin1Char('\''));
    return orden + QLatin1Char('0') + ClsUtilidades::FormatoCodigo(tecnico.trimmed(), 4)
        + ClsUtilidades::FormatoCodigo(tarea.trimmed(), 4);
}

// An empty text has three causes: an id that is no number and a row that is gone leave `leido`
// true, a refused read sets it false. A caller that may store the text again has to tell them
// apart.
QString LeeAdicional(const QString &id, bool diarios, bool *leido)
{
    if (leido)
        *leido = true;
    bool valido = false;
    const qlonglong n = numeroDeId(id, &valido);
    if (!valido)
        return {};
    const db::Recordset rs = ModGlobal::BaseDatos().AbrirRecordset(diarios
            ? QStringLiteral("SELECT OBSERVACIONES FROM V_MV_DIARIOS WHERE IDDIARIO = ?")
            : QStringLiteral("SELECT DESCRIPCIONADICIONAL FROM V_MV_CPTETAREAS WHERE ID = ?"),
        { n });
    // Taken from the opening of the recordset, not from its rows, so that a query with no rows
    // still counts as read.
    if (leido)
        *leido = rs.Abierto();
    return rs.Eof() ? QString() : rs.Texto(0);
}

// Writes the first technician alone and leaves the second as it is. An id that is no number gets
// the same answer as a missing row, without a statement being sent.
bool CambiaTecnico(const QString &id, bool diarios, const QString &tecnico, QString *motivo)
{
    bool valido = false;
    const qlonglong n = numeroDeId(id, &valido);
    if (!valido) {
        if (motivo)
            *motivo = QStringLiteral("La tarea ya no existe.");
        return false;
    }
    return escribe(QStringLiteral("el técnico de la tarea ") + id.trimmed(),
        diarios
            ? QStringLiteral("UPDATE V_MV_DIARIOS SET IDTECNICO = ? WHERE IDDIARIO = ?")
            : QStringLiteral("UPDATE V_MV_CPTETAREAS SET IDTECNICO = ? WHERE ID = ?"),
        { tecnico, n }, motivo);
}

ComandosListaTareas::ComandosListaTareas(
    QTreeWidget *lvwDiario, VentanasListaTareas &ventanas, QObject *parent)
    : QObject(parent)
    , m_lista(lvwDiario)
    , m_ventanas(ventanas)
{
    // Mouse events of an item view arrive at its viewport; a filter on the tree widget itself
    // would not see the release.
    if (m_lista)
        m_lista->viewport()->installEventFilter(this);
}

bool ComandosListaTareas::eventFilter(QObject *objeto, QEvent *evento)
{
    if (m_lista && objeto == m_lista->viewport() && evento->type() == QEvent::MouseButtonRelease) {
        const auto *raton = static_cast<QMouseEvent *>(evento);
        MouseUp(raton->button(), raton->globalPosition().toPoint());
    }
    // The event is only watched: the base class answers false, so the list still handles the
    // release itself.
    return QObject::eventFilter(objeto, evento);
}

void ComandosListaTareas::MouseUp(Qt::MouseButton boton, const QPoint &posicionGlobal)
{
    // The command acts on the current row; the position serves only to place the menu.
    if (!m_lista || !m_lista->currentItem() || boton != Qt::RightButton)
        return;
    Ejecuta(FrmMenus::Instancia().Emergente(MenuTareas, posicionGlobal));
}

bool ComandosListaTareas::leeOPregunta(const std::function<bool()> &lee)
{
    // A read the database refuses goes to the list's error dialog: Retry
    // reads again; Abort and Ignore leave the command, which has nothing
    // read to go on with (a window opened on an empty text would store it
    // over the one it could not read).
    db::ClsBaseDatos &base = ModGlobal::BaseDatos();
    // Zero means the read went through. `lee` can run several times, so it must set its results
    // afresh on each call and return false when the read was refused.
    const int respuesta = ModGlobal::ReintentaLectura(base, lee, 18, QStringLiteral("LvwDiario"));
    if (respuesta != 0)
        base.Errors().Clear();
    return respuesta == 0;
}

// Ejecuta does not look at the result: a keyword it knows counts as handled even when its step
// failed.
bool ComandosListaTareas::paso(const std::function<void()> &accion)
{
    return ordenes::PasoDeLista(accion, QStringLiteral("LvwDiario"));
}

// Cells are found by heading, so "ID", "Tarea", "Descripcion" and "Adicional" must stay as
// ColumnasTareas writes them; an unknown heading reads as an empty cell. The index found is
// one-based, hence the n - 1.
QString ComandosListaTareas::celda(const QString &titulo) const
{
    const QTreeWidgetItem *item = m_lista ? m_lista->currentItem() : nullptr;
    const int n = IndiceColumnaTareas(m_lista, titulo);
    return item && n > 0 ? item->text(n - 1) : QString();
}

void ComandosListaTareas::finalizar(
    const QString &tc, const QString &nroOT, const QString &id, const QString &tarea)
{
    const QString descripcion = celda(QStringLiteral("Descripcion"));
    // Proposed as every date box shows a date: the workstation's short date
    // with the four-digit year.
    const QString hoy = ModGlobal::TextoFechaCaja(ModGlobal::ObtieneFechaServidor().date());
    bool aceptado = false;
    const QString respuesta = InputBox(QStringLiteral("Confirmar la Finalizacion de la Tarea: ")
            + QStringLiteral("\r\n") + descripcion + QStringLiteral("\r\n\r\n")
            + QStringLiteral(" Fecha Finalizacion: "),
        QStringLiteral("Finalizar Tarea"), hoy, &aceptado);
    // Cancelling and accepting a blank box both leave without a message.
    if (!aceptado || respuesta.trimmed().isEmpty())
        return;
    // The answer is read in the form the date was proposed in.
    const QDateTime fecha = ModGlobal::LeeFechaTexto(respuesta);
    if (!fecha.isValid()) {
        MsgBox(QStringLiteral("Formato de fecha incorrecta"), vb::vbInformation,
            QStringLiteral("Atencion"));
        return;
    }
    // Handed on day first with its four-digit year, the form the finishing
    // and the status read back exactly.
    QString dia = ModGlobal::TextoFechaPropuesta(fecha.date());
    // The finishing and the line's final status, dated that day, are stored
    // together; a task finished already is told so and gets no second status.
    QString motivo;
    if (!ABM_Varios::FinalizarTarea(tc, nroOT, tarea, id, dia, dia, false, motivo)) {
        MsgBox(motivo, vb::vbOKOnly, QString());
        return;
    }
    // Reached only after a successful finishing; a refusal returns earlier and leaves the list
    // untouched.
    m_ventanas.Recargar();
}

bool ComandosListaTareas::Ejecuta(const QString &palabra)
{
    auto es = [&](const char *clave) { return EsRespuesta(palabra, QLatin1String(clave)); };
    const QTreeWidgetItem *item = m_lista ? m_lista->currentItem() : nullptr;
    if (palabra.isEmpty() || !item)
        return false;
    // The key is cut at fixed positions, as LeeTareas builds it: "  OT000100000123A 57" gives type
    // "OT", branch "0001", number "00000123" and letter "A". The id after the blank is not taken
    // from here but from its cell.
    const QString clave = item->data(0, Qt::UserRole).toString();
    const QString tc = clave.left(4).trimmed();
    const QString sucursal = clave.mid(4, 4);
    const QString numero = clave.mid(8, 8);
    const QString letra = clave.mid(16, 1);
    const QString nroOT = sucursal + numero + letra;
    const QString id = celda(QStringLiteral("ID"));
    const QString tarea = celda(QStringLiteral("Tarea"));
    // While the list shows daily records, "ID" is a daily record's number,
    // never a task line's.
    const bool diarios = m_ventanas.Modo() == ModoRealizadas;

    if (es("FinalizarTarea")) {
        if (diarios) {
            MsgBox(QStringLiteral("Las tareas realizadas no se finalizan: elija la tarea en la "
                                  "lista de tareas pendientes."),
                vb::vbInformation, QStringLiteral("Atencion"));
            // True although nothing was finished: the keyword was recognised and the user has been
            // told.
            return true;
        }
        paso([&] { finalizar(tc, nroOT, id, tarea); });
    } else if (es("CargarTareasDiarias")) {
        paso([&] {
            // TecnicoUsuario hands over a reference, which the call may fill in when it is blank.
            m_ventanas.Entrega(QStringLiteral("shell:V_MV_DIARIOS"),
                ParametroTareaDiaria(
                    nroOT, tarea, m_ventanas.TecnicoUsuario(), m_ventanas.FiltroTecnicos()));
        });
    } else if (es("CambiaTecnico")) {
        paso([&] {
            const QString elegido = m_ventanas.EligeTecnico();
            if (elegido.trimmed().isEmpty())
                return;
            QString motivo;
            if (!CambiaTecnico(id, diarios, elegido, &motivo))
                MsgBox(motivo, vb::vbExclamation, QStringLiteral("Atencion"));
        });
    } else if (es("Imprimir")) {
        paso([&] { m_ventanas.ImprimirTarea(); });
    } else if (es("Editar")) {
        paso([&] {
            QString texto;
            if (!leeOPregunta([&] {
                    bool leido = false;
                    texto = LeeAdicional(id, diarios, &leido);
                    return leido;
                }))
                return;
            // The window stores the text itself and leaves the accepted one in `texto`, so
            // refreshing one cell is enough and the list is not reloaded.
            if (!m_ventanas.EditarAdicional(diarios ? TablaDiarios : TablaTareas, id, texto))
                return;
            const int n = IndiceColumnaTareas(m_lista, QStringLiteral("Adicional"));
            // Asked for again, because `item` was taken before the window was open.
            QTreeWidgetItem *actual = m_lista->currentItem();
            if (actual && n > 0)
                actual->setText(n - 1, TextoAdicional(texto));
        });
    } else if (es("Insertar")) {
        paso([&] {
            db::Recordset rs;
            // The order's flags are read at this moment: the rows do not carry them, and the order
            // may have been cancelled or finished since the list was loaded.
            if (!leeOPregunta([&] {
                    rs = ModGlobal::BaseDatos().AbrirRecordset(
                        QStringLiteral("SELECT ANULADA, FINALIZADA FROM V_MV_CPTE WHERE TC = 'OT' "
                                       "AND IDCOMPROBANTE = ?"),
                        { nroOT });
                    return rs.Abierto();
                }))
                return;
            if (rs.Eof())
                return;
            const bool anulada = rs.Numero(QStringLiteral("ANULADA")) != 0;
            const bool finalizada = rs.Numero(QStringLiteral("FINALIZADA")) != 0;
            if (anulada)
                MsgBox(QStringLiteral("La Orden de Trabajo informada fue anulada previamente!!!"),
                    vb::vbInformation, QStringLiteral("Aviso al Usuario"));
            if (finalizada)
                MsgBox(QStringLiteral(
                           "La Orden de Trabajo informada fue finalizada, no se pueden cargar datos"),
                    vb::vbInformation, QStringLiteral("Aviso al Usuario"));
            // Checked after both messages, so an order that is cancelled and finished shows the
            // two of them.
            if (anulada || finalizada)
                return;
            m_ventanas.InsertarTareas(sucursal, numero, letra);
            // The window reports nothing back, so the list is read again whatever was done in it.
            m_ventanas.Recargar();
        });
    } else if (es("CambiarEstado")) {
        paso([&] {
            m_ventanas.CambiarEstado(nroOT, tarea);
            m_ventanas.Recargar();
        });
    } else if (es("HistorialEstados")) {
        paso([&] { m_ventanas.HistorialEstados(nroOT, tarea); });
    } else {
        return false;
    }
    return true;
}

} // namespace tarvisol::tareas
