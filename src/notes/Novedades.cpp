/*
 * Reads customer notices from MV_AGENDANOVEDADES, shows them in a tree list and carries out the
 * commands given on that list. A filter becomes a query with bound values, the query becomes
 * Novedad records, and those become rows whose last column holds the notice's id.
 * InicializaListNov has to set up the columns before LlenaNovedades adds rows, and both must keep
 * the same column order. ComandosNovedades finds the notice through that id and hands the opening
 * and the saving of a task to callbacks set from outside. The reading functions report a failed
 * read through an optional flag, apart from their result.
 */
#include "notes/Novedades.h"

#include "notes/EditorNovedades.h"

#include "platform/core/ClsUtilidades.h"
#include "platform/database/ClsBaseDatos.h"
#include "platform/database/DesenlaceGuardado.h"
#include "platform/database/EscriturasSueltas.h"
#include "platform/widgets/Avisos.h"
#include "platform/widgets/OrdenLista.h"
#include "session/Ayudantes.h"
#include "session/ErrorDeBase.h"
#include "session/FormatoRegional.h"
#include "session/ModGlobal.h"
#include "shared/ConfigFormulario.h"
#include "shared/FrmMenus.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QTreeWidget>

namespace tarvisol::notas {

namespace {

// A filter date is read as the filter's boxes check it.
QDate leeFecha(const QString &texto)
{
    return LeeFechaNovedad(texto);
}

// Draws a coloured dot for priorities 1 to 4. Any other number gives a fully transparent icon of
// the same size, and the range test also keeps the index into the four colours within bounds.
QIcon iconoPrioridad(int prioridad)
{
    static const QColor colores[] = { QColor(200, 30, 30), QColor(230, 150, 20),
        QColor(40, 150, 60), QColor(130, 130, 130) };
    QPixmap p(16, 16);
    p.fill(Qt::transparent);
    if (prioridad >= 1 && prioridad <= 4) {
        QPainter pintor(&p);
        pintor.setRenderHint(QPainter::Antialiasing);
        pintor.setBrush(colores[prioridad - 1]);
        pintor.setPen(Qt::NoPen);
        pintor.drawEllipse(3, 3, 10, 10);
    }
    return QIcon(p);
}

// These positions follow the column order of InicializaListNov and the text order of
// LlenaNovedades; moving a column means changing all three places.
constexpr int ColHora = 1;
constexpr int ColNumero = 7;
constexpr int ColId = 9;

} // namespace

// Adds each condition's text and its value in the same order, because the values are matched to
// the "?" marks by position. A new condition has to append both at the same point.
ConsultaSQL ArmaConsultaNovedades(
    const FiltroNovedades &filtro, const QString &usuario, const QDate &hoy)
{
    ConsultaSQL c;
    // The left joins keep a notice whose account, task or status has no match. The parentheses
    // around the OR tests matter: AND binds tighter, so without them the later conditions would
    // apply to the last alternative alone.
    c.sql = QStringLiteral(
        "SELECT N.ID, N.FECHAHORA, N.PARA, N.USUARIO, N.DETALLE, N.Numero, N.CodigoEstado, "
        "N.PRIORIDAD, C.Descripcion AS NOMBRECUENTA, T.DESCRIPCION AS NOMBRETAREA, "
        "S.DESCRIPCION AS NOMBREESTADO FROM MV_AGENDANOVEDADES N "
        "LEFT JOIN MA_CUENTAS C ON C.Codigo = N.CUENTA "
        "LEFT JOIN V_TA_TAREAS T ON T.IDTAREA = N.IDTAREA "
        "LEFT JOIN V_TA_STATUS S ON S.CODIGOESTADO = N.CodigoEstado "
        "WHERE (N.PARA = ? OR N.USUARIO = ? OR N.PARA = '' OR N.PARA IS NULL)");
    c.valores << usuario << usuario;
    const QString desde = filtro.fechaDesde.trimmed();
    const QString hasta = filtro.fechaHasta.trimmed();
    // An empty limit means today, so two empty boxes list today's notices. A text that gives no
    // valid date leaves that side of the range open.
    const QDate d1 = desde.isEmpty() ? hoy : leeFecha(desde);
    const QDate d2 = hasta.isEmpty() ? hoy : leeFecha(hasta);
    if (d1.isValid()) {
        c.sql += QStringLiteral(" AND N.FECHAHORA >= ?");
        c.valores << QDateTime(d1, QTime(0, 0));
    }
    if (d2.isValid()) {
        c.sql += QStringLiteral(" AND N.FECHAHORA <= ?");
        // The limit is the day's last second, so a notice of 18:30 on the final day is included;
        // midnight would leave it out.
        c.valores << QDateTime(d2, QTime(23, 59, 59));
    }
    if (!filtro.cuenta.trimmed().isEmpty()) {
        c.sql += QStringLiteral(" AND N.CUENTA = ?");
        c.valores << filtro.cuenta.trimmed();
    }
    if (!filtro.idTarea.trimmed().isEmpty()) {
        c.sql += QStringLiteral(" AND N.IDTAREA = ?");
        c.valores << ClsUtilidades::FormatoCodigo(filtro.idTarea.trimmed(), 4);
    }
    QStringList prioridades;
    // Position i stands for priority i + 1: ticks at 0 and 2 give "IN (?, ?)" with the values 1
    // and 3. With no tick the condition is left out and every priority passes.
    for (int i = 0; i < 4; ++i)
        if (filtro.prioridad[i]) {
            prioridades << QStringLiteral("?");
            c.valores << i + 1;
        }
    if (!prioridades.isEmpty()) {
        // A notice without a priority counts as the default, 2.
        c.sql += QStringLiteral(" AND COALESCE(N.PRIORIDAD, 2) IN (")
            + prioridades.join(QStringLiteral(", ")) + QLatin1Char(')');
    }
    // The id settles the order of notices with the same date and time, so the list comes out alike
    // on each read.
    c.sql += QStringLiteral(" ORDER BY N.FECHAHORA, N.ID");
    return c;
}

// An empty list can mean no matching notices or a failed read; `ok`, when given, tells them apart.
QList<Novedad> LeeNovedades(db::ClsBaseDatos &base, const FiltroNovedades &filtro,
    const QString &usuario, const QDate &hoy, bool *ok)
{
    QList<Novedad> r;
    const ConsultaSQL c = ArmaConsultaNovedades(filtro, usuario, hoy);
    db::Recordset rs = base.AbrirRecordset(c.sql, c.valores);
    if (ok)
        *ok = rs.Abierto();
    for (; !rs.Eof(); rs.MoveNext()) {
        Novedad n;
        const QVariant prioridad = rs.Valor(QStringLiteral("PRIORIDAD"));
        // Uses the same default as the COALESCE in the query, so a notice is shown with the
        // priority it was filtered by.
        n.prioridad = prioridad.isNull() ? 2 : prioridad.toInt();
        n.fechaHora = rs.Fecha(QStringLiteral("FECHAHORA"));
        n.para = rs.Texto(QStringLiteral("PARA"));
        n.cuenta = rs.Texto(QStringLiteral("NOMBRECUENTA"));
        n.tarea = rs.Texto(QStringLiteral("NOMBRETAREA"));
        // Line breaks become spaces so that the detail reads as one line in its row.
        n.detalle = rs.Texto(QStringLiteral("DETALLE")).replace(QStringLiteral("\r\n"),
            QStringLiteral(" "));
        n.de = rs.Texto(QStringLiteral("USUARIO"));
        n.numero = rs.Texto(QStringLiteral("Numero"));
        n.estado = rs.Texto(QStringLiteral("CodigoEstado")) + QLatin1Char(' ')
            + rs.Texto(QStringLiteral("NOMBREESTADO"));
        n.id = rs.Texto(QStringLiteral("ID")).trimmed();
        r.append(n);
    }
    return r;
}

// Empties the list and defines its ten columns; a null list is left alone. "ID" gets width 0
// because it is there for IdSeleccionada to read, not for the user.
void InicializaListNov(QWidget *formulario, QTreeWidget *lvwNovedad)
{
    if (!lvwNovedad)
        return;
    lvwNovedad->clear();
    lvwNovedad->setRootIsDecorated(false);
    // "Hora" wide enough for its date and time in the program's font.
    ModGlobal::ConfiguraColumnas(formulario, lvwNovedad,
        { { QString(), 300 }, { QStringLiteral("Hora"), 2400 },
            { QStringLiteral("Asignado a"), 1500 }, { QStringLiteral("Cuenta"), 2000 },
            { QStringLiteral("Tarea"), 2000 }, { QStringLiteral("Detalle"), 3500 },
            { QStringLiteral("De"), 1500 }, { QStringLiteral("Numero"), 1000 },
            { QStringLiteral("CodigoEstado"), 1000 }, { QStringLiteral("ID"), 0 } });
}

// Appends to whatever the list already holds, so a reload has to clear it first, as
// InicializaListNov does, or the notices would appear twice.
void LlenaNovedades(QTreeWidget *lvwNovedad, const QList<Novedad> &novedades)
{
    // A header click sorts the names in the program's order, on every
    // desktop; "Hora" and "Numero" as written, character by character.
    for (const Novedad &n : novedades) {
        const QString hora = n.fechaHora.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
        // The hundred blanks push the priority digit out of the narrow first column, leaving the
        // icon in view while the digit remains in the text for sorting.
        auto *item = new ItemOrdenTexto(lvwNovedad,
            QStringList { QString(100, QLatin1Char(' ')) + QString::number(n.prioridad), hora,
                n.para, n.cuenta, n.tarea, n.detalle, n.de, n.numero, n.estado, n.id });
        item->setIcon(0, iconoPrioridad(n.prioridad));
        item->setData(ColHora, RolValorOrden, hora);
        item->setData(ColNumero, RolValorOrden, n.numero);
    }
}

// Adds one to the highest number stored for the business unit: 41 gives "42". Nothing is reserved,
// the result reflects the rows at the time of reading. Check `leido` before using it, since a
// number is returned after a failed read too.
QString UltimoEvento(db::ClsBaseDatos &base, const QString &unidadNegocio, bool *leido)
{
    db::Recordset rs = base.AbrirRecordset(
        QStringLiteral("SELECT MAX(Numero) AS ULTIMO FROM MV_AGENDANOVEDADES WHERE Unegocio = ?"),
        { unidadNegocio });
    if (leido)
        *leido = rs.Abierto();
    // The integer cast makes QString::number write plain digits; a double of 1234567 would come
    // out as "1.23457e+06".
    return QString::number(qint64(rs.Numero(QStringLiteral("ULTIMO"))) + 1);
}

// Lists the names whose ESGRUPO is 0 or null. Null needs its own test because in SQL a comparison
// with it is never true.
QStringList UsuariosNovedad(db::ClsBaseDatos &base, bool *ok)
{
    QStringList nombres;
    db::Recordset rs = base.AbrirRecordset(QStringLiteral(
        "SELECT NOMBRE FROM TA_USUARIOS WHERE ESGRUPO = 0 OR ESGRUPO IS NULL ORDER BY NOMBRE"));
    if (ok)
        *ok = rs.Abierto();
    for (; !rs.Eof(); rs.MoveNext())
        nombres << rs.Texto(QStringLiteral("NOMBRE")).trimmed();
    return nombres;
}

QList<EstadoNovedad> EstadosNovedad(db::ClsBaseDatos &base, bool *leido)
{
    QList<EstadoNovedad> estados;
    db::Recordset rs = base.AbrirRecordset(QStringLiteral(
        "SELECT CODIGOESTADO, DESCRIPCION, COLOR FROM V_TA_STATUS ORDER BY DESCRIPCION"));
    if (leido)
        *leido = rs.Abierto();
    for (; !rs.Eof(); rs.MoveNext())
        estados.append({ rs.Texto(QStringLiteral("CODIGOESTADO")),
            rs.Texto(QStringLiteral("DESCRIPCION")), rs.Texto(QStringLiteral("COLOR")) });
    return estados;
}

// Gives the day of the earliest notice, leaving priority 4 out of the search. `hoy` stands in when
// no valid date comes back, so `leido` is what distinguishes a failed read from a table without
// such notices.
QDate PrimeraFechaNovedades(db::ClsBaseDatos &base, const QDate &hoy, bool *leido)
{
    db::Recordset rs = base.AbrirRecordset(QStringLiteral(
        "SELECT MIN(FECHAHORA) AS PRIMERA FROM MV_AGENDANOVEDADES WHERE PRIORIDAD <> 4"));
    if (leido)
        *leido = rs.Abierto();
    const QDateTime primera = rs.Fecha(QStringLiteral("PRIMERA"));
    return primera.isValid() ? primera.date() : hoy;
}

// Fills `tarea` from a notice that passes every check: numeric id, readable row, addressee, and
// technician linked to that addressee. `tarea` is written after the last check, so a false result
// leaves it as it was. A missing addressee or technician is explained to the user here; a
// non-numeric id or a notice no longer stored returns false without a message.
bool LeeNovedadParaTarea(db::ClsBaseDatos &base, const QString &id, TareaDeNovedad &tarea)
{
    bool esNumero = false;
    const qint64 numero = id.trimmed().toLongLong(&esNumero);
    if (!esNumero)
        return false;
    // The notice and its addressee's technician in one read; one that
    // cannot be read is told, never taken for a notice that is gone or an
    // addressee without a technician.
    db::Recordset rs;
    // `rs` is declared outside the lambda so that the recordset of the successful attempt is still
    // there afterwards. A result other than 0 means the read was given up.
    if (ModGlobal::ReintentaLectura(
            base,
            [&] {
                // The subquery with LIMIT 1 yields one technician even when several are linked to
                // the user, so the notice stays a single row; with none it yields null and the row
                // still comes back.
                rs = base.AbrirRecordset(
                    QStringLiteral("SELECT N.*, T.DESCRIPCION AS NOMBRETAREA, (SELECT "
                                   "TE.IDTECNICO FROM V_TA_TECNICOS TE WHERE TE.usuarioasociado "
                                   "= TRIM(N.PARA) LIMIT 1) AS TECNICO_N FROM MV_AGENDANOVEDADES "
                                   "N LEFT JOIN V_TA_TAREAS T ON T.IDTAREA = N.IDTAREA WHERE "
                                   "N.ID = ?"),
                    { numero });
                return rs.Abierto();
            },
            18, QStringLiteral("ConvertirTarea"))
        != 0) {
        base.Errors().Clear();
        return false;
    }
    if (rs.Eof())
        return false;
    const QString para = rs.Texto(QStringLiteral("PARA")).trimmed();
    const QString titulo = QStringLiteral("Aviso al operador!!!");
    if (para.isEmpty()) {
        tarvisol::MsgBox(
            QStringLiteral("Para convertir una novedad en tarea deberá asignarle un usuario"),
            vb::vbOKOnly | vb::vbInformation, titulo);
        return false;
    }
    const QString tecnico = rs.Texto(QStringLiteral("TECNICO_N")).trimmed();
    if (tecnico.isEmpty()) {
        tarvisol::MsgBox(QStringLiteral("No hay un tecnico u operador asociado al usuario ") + para
                + QStringLiteral("\r\n-Desde Maestros, Tecnicos, deberá relacionar un tecnico con "
                                 "un usuario del sistema"),
            vb::vbOKOnly | vb::vbInformation, titulo);
        return false;
    }
    const QDateTime cuando = rs.Fecha(QStringLiteral("FECHAHORA"));
    // The day as a date is written (the workstation's short date), its time apart.
    tarea.fecha = cuando.isValid() ? ModGlobal::TextoFechaLista(cuando.date().startOfDay(), false)
                                   : QString();
    // Seconds are dropped: 14:05:37 becomes "14:05". Without a valid date both the day and the
    // time stay empty.
    tarea.horaInicio = cuando.isValid() ? cuando.time().toString(QStringLiteral("HH:mm")) : QString();
    tarea.cuenta = rs.Texto(QStringLiteral("CUENTA")).trimmed();
    tarea.idTarea = rs.Texto(QStringLiteral("IDTAREA"));
    tarea.descripcion = rs.Texto(QStringLiteral("NOMBRETAREA"));
    tarea.idTecnico = ClsUtilidades::FormatoCodigo(tecnico, 4);
    tarea.detalle = rs.Texto(QStringLiteral("DETALLE"));
    tarea.tiempo = rs.Texto(QStringLiteral("TIEMPO"));
    const QVariant prioridad = rs.Valor(QStringLiteral("PRIORIDAD"));
    const int p = prioridad.toInt();
    // Unlike the list, no default is applied: 3 gives "3", while null or a number outside 1 to 4
    // gives an empty text.
    tarea.prioridad = !prioridad.isNull() && p >= 1 && p <= 4 ? QString::number(p) : QString();
    return true;
}

// The list must not be null, as it is used at once. It also becomes the QObject parent, so this
// object is destroyed along with it.
ComandosNovedades::ComandosNovedades(QTreeWidget *lvwNovedad, db::ClsBaseDatos *base)
    : QObject(lvwNovedad)
    , m_lista(lvwNovedad)
    , m_base(base)
{
    // Two filters are needed because key presses reach the tree itself while mouse events go to
    // its viewport.
    m_lista->installEventFilter(this);
    m_lista->viewport()->installEventFilter(this);
    m_lista->header()->setSectionsClickable(true);
    // With Qt's automatic sorting off, rows added by LlenaNovedades stay in the query's order
    // until Ordena sorts them.
    m_lista->setSortingEnabled(false);
    connect(m_lista->header(), &QHeaderView::sectionClicked, this, &ComandosNovedades::Ordena);
    connect(m_lista, &QTreeWidget::itemDoubleClicked, this, &ComandosNovedades::AbreSeleccionada);
}

db::ClsBaseDatos &ComandosNovedades::base() const
{
    return m_base ? *m_base : ModGlobal::BaseDatos();
}

QString ComandosNovedades::IdSeleccionada() const
{
    const QTreeWidgetItem *item = m_lista->currentItem();
    return item ? item->text(ColId).trimmed() : QString();
}

// The first click sorts ascending, the second descending, the third ascending again, even on
// different columns. The "ordenada" property marks that a first sort took place, and the indicator
// set at the end is what the next click reads to reverse the order.
void ComandosNovedades::Ordena(int columna)
{
    // One order for the list, reversed by every click, whatever the column.
    const Qt::SortOrder orden = m_lista->header()->sortIndicatorOrder() == Qt::AscendingOrder
            && m_lista->property("ordenada").toBool()
        ? Qt::DescendingOrder
        : Qt::AscendingOrder;
    m_lista->setProperty("ordenada", true);
    m_lista->sortItems(columna, orden);
    m_lista->header()->setSortIndicator(columna, orden);
}

void ComandosNovedades::AbreSeleccionada()
{
    const QString id = IdSeleccionada();
    if (!id.isEmpty() && AbreNovedad)
        AbreNovedad(id);
}

// Runs a command by its key, in any letter case; an unknown key does nothing. Id "0" asks for a
// new notice.
void ComandosNovedades::Comando(const QString &clave)
{
    if (clave.compare(QLatin1String("Nuevo"), Qt::CaseInsensitive) == 0) {
        if (AbreNovedad)
            AbreNovedad(QStringLiteral("0"));
    } else if (clave.compare(QLatin1String("Edit"), Qt::CaseInsensitive) == 0) {
        AbreSeleccionada();
    } else if (clave.compare(QLatin1String("ConvertirTarea"), Qt::CaseInsensitive) == 0) {
        ConvertirTarea();
    }
}

// Saves the task before deleting the notice, so a failure in between leaves both rather than
// neither. True means the task was stored, even when the deletion failed or its outcome is
// unknown; false means that no deletion was tried.
bool ComandosNovedades::ConvertirTarea()
{
    const QString id = IdSeleccionada();
    TareaDeNovedad tarea;
    // The editor is touched only once the notice can become a task.
    if (id.isEmpty() || !GrabaComoTarea || !LeeNovedadParaTarea(base(), id, tarea))
        return false;
    if (!GrabaComoTarea(tarea))
        return false;
    db::ClsBaseDatos &s = base();
    // Clears earlier errors so that the description shown below belongs to this deletion.
    s.Errors().Clear();
    if (db::EjecutarEnTransaccion(
            s, QStringLiteral("DELETE FROM MV_AGENDANOVEDADES WHERE ID = ?"), { id.toLongLong() }))
        return true;
    // Its COMMIT went and its answer was lost: the notice may be gone.
    if (db::DesenlaceUltimoGuardado(s) == db::DesenlaceGuardado::Incierto) {
        tarvisol::MsgBox(QStringLiteral("La tarea se grabó.\n")
                + db::TextoGuardadoIncierto(s, QStringLiteral("el borrado de la novedad")),
            vb::vbOKOnly | vb::vbExclamation, QStringLiteral("Aviso al operador!!!"));
        return true;
    }
    tarvisol::MsgBox(QStringLiteral("La tarea se grabó, pero la novedad no pudo borrarse.\n")
            + s.Errors().PrimeraDescripcion(QStringLiteral("Error desconocido")),
        vb::vbOKOnly | vb::vbExclamation, QStringLiteral("Aviso al operador!!!"));
    return true;
}

// Enter on the list opens the selected notice, and releasing the right button shows the context
// menu, whose chosen key goes to Comando. Returning true ends the event there; the rest follow
// their normal course.
bool ComandosNovedades::eventFilter(QObject *objeto, QEvent *evento)
{
    if (objeto == m_lista && evento->type() == QEvent::KeyPress) {
        const auto *k = static_cast<QKeyEvent *>(evento);
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            AbreSeleccionada();
            return true;
        }
    } else if (objeto == m_lista->viewport() && evento->type() == QEvent::MouseButtonRelease) {
        const auto *m = static_cast<QMouseEvent *>(evento);
        // The menu's commands act on the current row, so without one no menu is shown. The
        // position is relative to the viewport and must be mapped to the screen from there.
        if (m->button() == Qt::RightButton && m_lista->currentItem()) {
            Comando(FrmMenus::Instancia().Emergente(QStringLiteral("mnu_EmergenteXXXIIV"),
                m_lista->viewport()->mapToGlobal(m->position().toPoint())));
            return true;
        }
    }
    return QObject::eventFilter(objeto, evento);
}

} // namespace tarvisol::notas
