/*
 * Queries the tasks and shows them as a sortable list. ArmaConsultaTareas turns a filter into SQL
 * with its bound values, LeeTareas runs it and makes each record a FilaTarea of texts and typed
 * values, and LlenaListaTareas turns those into tree items and settles their order. The Col
 * constants index the headings, texts and values alike, so ColumnasTareas must list its columns in
 * that order. The sort state lives in properties of the widget, shared by setup, header clicks and
 * filling; InicializaListTareas comes first, as it creates the columns and resets that state.
 */
#include "tasks/lists/ListaTareas.h"

#include "platform/database/OrdenTexto.h"

#include "platform/core/ClsUtilidades.h"
#include "platform/core/TextoRtf.h"
#include "platform/database/ClsBaseDatos.h"
#include "platform/widgets/OrdenLista.h"
#include "session/Ayudantes.h"
#include "session/FormatoRegional.h"
#include "session/ModGlobal.h"
#include "shared/Controles.h"
#include "shared/PincelesPorColor.h"
#include "shared/Tecnicos.h"
#include "workorders/lifecycle/ABM_Varios.h"
#include "workorders/lists/ListaOrdenes.h"

#include <QHash>
#include <QHeaderView>
#include <QFontMetrics>
#include <QTreeWidget>

#include <optional>
#include <utility>

namespace tarvisol::tareas {

namespace {

namespace ctl = tarvisol::controles;

// Loose comparison for headings and order texts: " fecha fin " equals "Fecha Fin".
bool igual(const QString &a, const QString &b)
{
    return a.trimmed().compare(b.trimmed(), Qt::CaseInsensitive) == 0;
}

// Sort state kept on the list itself, so that it lives as long as the list.
const char *const PropOrdenada = "tarvisolOrdenada";
// Zero-based, unlike the result of IndiceColumnaTareas.
const char *const PropColumna = "tarvisolColumnaOrden";
// Stored as 1 for descending and 0 for ascending, so a property never written reads as ascending.
const char *const PropOrden = "tarvisolOrden";

struct EstadoCatalogo
{
    QString codigo;
    QString descripcion;
    // A colour number kept as text; when empty, the status is shown without bold or a colour of
    // its own.
    QString color;
};

// Keyed by the upper-case code, so lookups must raise theirs too; if two rows share a key the
// later one stays. A refused read is not reported here: LeeTareas notices it by the error count.
QHash<QString, EstadoCatalogo> leeCatalogoEstados(db::ClsBaseDatos &base)
{
    QHash<QString, EstadoCatalogo> r;
    db::Recordset rs = base.AbrirRecordset(
        QStringLiteral("SELECT CODIGOESTADO, DESCRIPCION, COLOR FROM V_TA_STATUS"));
    for (; !rs.Eof(); rs.MoveNext()) {
        EstadoCatalogo e { rs.Texto(0), rs.Texto(1), rs.Texto(2) };
        r.insert(e.codigo.toUpper(), e);
    }
    return r;
}

// A stored date and time split without a time-zone lookup: the session hands
// dates back as 'yyyy-MM-dd HH:mm:ss' text (SQLite) or as date-times.
bool partesFecha(const QVariant &v, QDate &dia, QTime &hora)
{
    if (v.isNull())
        return false;
    if (v.typeId() == QMetaType::QString) {
        const QString s = v.toString();
        // Dashes at positions 4 and 7 mark the stored form, which is then cut by position:
        // "2026-03-05 14:30:00" gives 5 March 2026 and 14:30:00. A text shorter than 19 characters
        // gets midnight. Anything else goes on to the general conversion below.
        if (s.size() >= 10 && s.at(4) == QLatin1Char('-') && s.at(7) == QLatin1Char('-')) {
            dia = QDate(s.left(4).toInt(), s.mid(5, 2).toInt(), s.mid(8, 2).toInt());
            hora = s.size() >= 19 ? QTime(s.mid(11, 2).toInt(), s.mid(14, 2).toInt(),
                                        s.mid(17, 2).toInt())
                                  : QTime(0, 0);
            return dia.isValid();
        }
    }
    const QDateTime f = db::Recordset::AFecha(v);
    if (!f.isValid())
        return false;
    dia = f.date();
    hora = f.time();
    return true;
}

} // namespace

// The loaded date cells and the sample measured by AnchoColumnaFecha both use this form, so the
// column width follows any change to it.
QString TextoFecha(const QVariant &v)
{
    return ModGlobal::TextoFechaLista(v);
}

namespace {

// Only the carriage return becomes a blank; a line feed stays, so "a\r\nb" turns into "a \nb".
QString sinRetornos(const QString &texto)
{
    QString r = texto;
    return r.replace(QLatin1Char('\r'), QLatin1Char(' '));
}

// Which column of the table the shared order text names, for the table read.
QString columnaOrden(const QString &campoOrden, bool diarios)
{
    // Daily records have a single end date, so both end orders lead to FECHAFIN there. Any other
    // text gives an empty name, which ArmaConsultaTareas takes as no order in SQL.
    if (igual(campoOrden, QLatin1String(OrdenInicio)))
        return diarios ? QStringLiteral("FECHAINICIO") : QStringLiteral("FECHAESTINICIO");
    if (igual(campoOrden, QLatin1String(OrdenFinEstimado)))
        return diarios ? QStringLiteral("FECHAFIN") : QStringLiteral("FECHAESTFIN");
    if (igual(campoOrden, QLatin1String(OrdenFinReal)))
        return diarios ? QStringLiteral("FECHAFIN") : QStringLiteral("FECHAREALFIN");
    return {};
}

// Rows without a date first, as the ERP database orders them, on both engines.
QString ordenFecha(const QString &columna)
{
    // For "T.FECHAFIN" this gives two sort terms, first the null test (0 before 1) and then the
    // date itself; without the first, the place of the nulls would depend on the engine.
    return QStringLiteral("CASE WHEN %1 IS NULL THEN 0 ELSE 1 END, %1").arg(columna);
}

} // namespace

// The date headings change with the mode, and ClickColumnaTareas recognises them by their text.
// Those headings and the blank first one therefore carry a second name that is the same in every
// mode.
QList<ModGlobal::ColumnaLista> ColumnasTareas(int modo, const QString &tituloMatricula)
{
    // ModoAmbas is not included: it takes the same headings, widths and positions as the daily
    // records.
    const bool a = modo == ModoPendientes || modo == ModoFinalizadas;
    auto col = [](const QString &titulo, int ancho, int posicion, const QString &guardado = {}) {
        ModGlobal::ColumnaLista c { titulo, ancho };
        c.nombreGuardado = guardado;
        c.posicion = posicion;
        return c;
    };
    const QString s = QString();
    return {
        col(QStringLiteral(""), 500, 1, QStringLiteral("Prioridad")),
        col(QStringLiteral("Orden Trabajo"), 1800, 2, s),
        col(a ? QStringLiteral("Fh.Est.Inicio") : QStringLiteral("Fh.Inicio"), 1100, 3,
            QStringLiteral("Fh.Est.Inicio")),
        col(a ? QStringLiteral("Fecha Fin") : QStringLiteral("Fh. Fin"), 1100, 4,
            QStringLiteral("Fecha Fin")),
        col(QStringLiteral("Tarea"), 800, 5, s),
        col(QStringLiteral("Descripcion"), 2000, 6, s),
        col(QStringLiteral("Adicional"), 3000, 7, s),
        col(QStringLiteral("Responsable"), 1100, 8, s),
        col(QStringLiteral("Cliente"), 2000, 9, s),
        col(QStringLiteral("Proyecto"), 2000, 10, s),
        col(QStringLiteral("ID"), 500, 11, s),
        col(QStringLiteral("USUARIO"), 1500, 12, s),
        col(QStringLiteral("Fh. Pres."), 1100, 13, s),
        col(QStringLiteral("Fh. Emisi\u00f3n"), 1100, 14, s),
        col(QStringLiteral("Nro Exp."), 1100, 15, s),
        col(QStringLiteral("Fh. Entrega"), 1100, 16, s),
        col(tituloMatricula.trimmed(), 1100, a ? 16 : 17, s),
        col(QStringLiteral("Estado"), 1100, a ? 16 : 18, s),
        col(QStringLiteral("Factura"), 1100, a ? 16 : 19, s),
        col(QStringLiteral("Atraso"), a ? 550 : 1100, a ? 16 : 19, s),
    };
}

// Names each of the twenty columns once, with the priority after the ID although its own index
// comes first. A column added to ColumnasTareas needs its place here as well.
QList<int> OrdenPosicionesTareas()
{
    return { ColOrden, ColInicio, ColFin, ColTarea, ColDescripcion, ColAdicional,
        ColResponsable, ColCliente, ColProyecto, ColId, ColPrioridad, ColUsuario,
        ColPresentacion, ColEmision, ColExpediente, ColEntrega, ColMatricula, ColEstado,
        ColFactura, ColAtraso };
}

// Decides which columns get the minimum date width and which ones FilaLista compares as dates.
// LeeTareas keeps its own list of the same five for the typed values, so the two must change
// together.
bool EsColumnaFecha(int columna)
{
    return columna == ColInicio || columna == ColFin || columna == ColPresentacion
        || columna == ColEmision || columna == ColEntrega;
}

int AnchoColumnaFecha(const QFontMetrics &metrica)
{
    // The widest text a date cell holds: a two-digit day and month and a time.
    const QString muestra
        = TextoFecha(QVariant(QStringLiteral("2026-12-28 23:59:58")));
    // Two capital letters of slack are added to the measured text.
    return metrica.horizontalAdvance(muestra) + metrica.horizontalAdvance(QStringLiteral("MM"));
}

void InicializaListTareas(
    QWidget *formulario, QTreeWidget *lvwDiario, int modo, const QString &tituloMatricula)
{
    if (!lvwDiario)
        return;
    // Without a layout of the user's, a date column is as wide as its dates.
    QList<ModGlobal::ColumnaLista> columnas = ColumnasTareas(modo, tituloMatricula);
    // The measure is in pixels and the column widths in twips, so it is converted before the
    // comparison. The maximum can only widen a column: 1100 stays 1100 when the dates need 900.
    const int anchoFecha = ctl::ATwips(AnchoColumnaFecha(lvwDiario->fontMetrics()));
    for (int c = 0; c < columnas.size(); ++c)
        if (EsColumnaFecha(c))
            columnas[c].anchoTwips = qMax(columnas[c].anchoTwips, anchoFecha);
    ModGlobal::ConfiguraColumnas(formulario, lvwDiario, columnas, OrdenPosicionesTareas());
    lvwDiario->setSelectionBehavior(QAbstractItemView::SelectRows);
    lvwDiario->setAllColumnsShowFocus(true);
    lvwDiario->setRootIsDecorated(false);
    lvwDiario->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The widget's own sorting stays off, or a header click would sort at once, even where
    // ClickColumnaTareas wants the rows read again in another order.
    lvwDiario->setSortingEnabled(false);
    lvwDiario->header()->setSectionsClickable(true);
    lvwDiario->setToolTip(QStringLiteral("Boton derecho para acceder a un men\u00fa POP-UP"));
    // Overwrites the state left by an earlier setup, whose column number may mean another column
    // now.
    GrabaEstadoOrden(lvwDiario, EstadoOrden());
}

// One-based, with 0 for a missing heading or list: "ID", the eleventh column, gives 11. Callers
// subtract one before they touch a cell.
int IndiceColumnaTareas(const QTreeWidget *lvwDiario, const QString &titulo)
{
    if (!lvwDiario)
        return 0;
    const QTreeWidgetItem *cabecera = lvwDiario->headerItem();
    for (int i = 0; i < lvwDiario->columnCount(); ++i)
        if (igual(cabecera->text(i), titulo))
            return i + 1;
    return 0;
}

// A list whose state was never written reads as not sorted, column 0, ascending.
EstadoOrden LeeEstadoOrden(const QTreeWidget *lvwDiario)
{
    EstadoOrden e;
    if (!lvwDiario)
        return e;
    e.ordenada = lvwDiario->property(PropOrdenada).toBool();
    e.columna = lvwDiario->property(PropColumna).toInt();
    e.orden = lvwDiario->property(PropOrden).toInt() == 1 ? Qt::DescendingOrder
                                                          : Qt::AscendingOrder;
    return e;
}

void GrabaEstadoOrden(QTreeWidget *lvwDiario, const EstadoOrden &estado)
{
    if (!lvwDiario)
        return;
    lvwDiario->setProperty(PropOrdenada, estado.ordenada);
    lvwDiario->setProperty(PropColumna, estado.columna);
    lvwDiario->setProperty(PropOrden, estado.orden == Qt::DescendingOrder ? 1 : 0);
    // The header arrow follows the state. Column and direction are stored even when the list is
    // not sorted, so that a later click or load can go on from them.
    lvwDiario->header()->setSortIndicatorShown(estado.ordenada);
    if (estado.ordenada)
        lvwDiario->header()->setSortIndicator(estado.columna, estado.orden);
}

// True asks the caller to read the list again, because the new order belongs to the query; false
// means that the rows were sorted in place or that the click named no column.
bool ClickColumnaTareas(QTreeWidget *lvwDiario, int columna, QString &campoOrden)
{
    if (!lvwDiario || columna < 0 || columna >= lvwDiario->columnCount())
        return false;
    const QString titulo = lvwDiario->headerItem()->text(columna);
    EstadoOrden e = LeeEstadoOrden(lvwDiario);
    const bool inicio = igual(titulo, QStringLiteral("Fh.Est.Inicio"));
    // The query has a row limit, so its order also decides which rows come in, and sorting the
    // loaded ones would not be the same. These headings exist only in ModoPendientes and
    // ModoFinalizadas; in the other modes the date columns sort in place.
    if (inicio || igual(titulo, QStringLiteral("Fecha Fin"))) {
        campoOrden = QLatin1String(inicio ? OrdenInicio : OrdenFinReal);
        e.orden = Qt::AscendingOrder;
        GrabaEstadoOrden(lvwDiario, e);
        return true;
    }
    // With no order text the next query leaves the order to the list, and LlenaListaTareas can use
    // the column stored here.
    campoOrden.clear();
    e.ordenada = true;
    e.columna = columna;
    // The direction turns over on each click that sorts in place, whichever column was sorted
    // before: from ascending, the first click sorts descending.
    e.orden = e.orden == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
    GrabaEstadoOrden(lvwDiario, e);
    lvwDiario->sortItems(e.columna, e.orden);
    return false;
}

// The box at position i stands for priority i + 1, so "alta" and "baja" together give 1 and 3.
// With no box ticked the list is 0 to 4, including the 0 that no box gives; it is never empty, as
// the IN list needs at least one mark.
QVariantList PrioridadesDeFiltro(const FiltroTareas &f)
{
    QVariantList r;
    const bool marcadas[] = { f.alta, f.intermedia, f.baja, f.otras };
    for (int i = 0; i < 4; ++i)
        if (marcadas[i])
            r << i + 1;
    if (r.isEmpty())
        r = { 0, 1, 2, 3, 4 };
    return r;
}

// The values are bound by position, so each condition must add its values in the same order as its
// marks appear in the text. Both forms of the inner query use the same aliases, which lets
// LeeTareas read either one by the same names.
ConsultaTareas ArmaConsultaTareas(const FiltroTareas &f, bool segundaPasada)
{
    ConsultaTareas c;
    QVariantList &v = c.valores;
    // Daily records come from their own table, and only in the first pass.
    const bool diarios = f.modo == ModoRealizadas && !segundaPasada;
    // marcas(3) gives "?,?,?".
    auto marcas = [](qsizetype n) {
        QStringList m;
        for (qsizetype i = 0; i < n; ++i)
            m << QStringLiteral("?");
        return m.join(QLatin1Char(','));
    };

    // The rows themselves, with their order's header: filters, order and limit.
    // Names and the current status are looked up in the outer query, only for
    // the rows that make it through.
    QString interna = diarios
        ? QStringLiteral("SELECT T.IDDIARIO AS ID, T.TC, T.IDCOMPROBANTE, T.IDCOMPLEMENTO, "
                         "T.PRIORIDAD, T.FECHAINICIO AS INICIO, T.FECHAFIN AS FIN, T.IDTAREA, "
                         "T.DESCRIPCION, T.OBSERVACIONES AS ADICIONAL, T.IDTECNICO, "
                         "T.IDTECNICO2, T.USUARIO, T.FHPRESENTACION, T.FHEMISION, T.NROEXP, "
                         "T.FHENTREGA, 0 AS SECUENCIA, '' AS NROFACTURA, T.FECHAINICIO, "
                         "T.FECHAFIN, ")
        : QStringLiteral("SELECT T.ID, T.TC, T.IDCOMPROBANTE, T.IDCOMPLEMENTO, T.PRIORIDAD, "
                         "T.FECHAESTINICIO AS INICIO, T.FECHAREALFIN AS FIN, T.IDTAREA, "
                         "T.DESCRIPCION, T.DESCRIPCIONADICIONAL AS ADICIONAL, T.IDTECNICO, "
                         "T.IDTECNICO2, T.USUARIO, T.FHPRESENTACION, T.FHEMISION, T.NROEXP, "
                         "T.FHENTREGA, T.SECUENCIA, T.NROFACTURA, T.FECHAESTINICIO, "
                         "T.FECHAESTFIN, T.FECHAREALFIN, ");
    interna += QStringLiteral("C.CUENTA AS CUENTA_OT, C.NOMBRE AS NOMBRE_OT, "
                              "C.COMENTARIOS AS COMENTARIOS_OT, C.MATRICULA AS MATRICULA_OT FROM ")
        + (diarios ? QStringLiteral("V_MV_DIARIOS") : QStringLiteral("V_MV_CPTETAREAS"))
        + QStringLiteral(" T LEFT OUTER JOIN V_MV_CPTE C ON T.TC = C.TC AND "
                         "T.IDCOMPROBANTE = C.IDCOMPROBANTE AND T.IDCOMPLEMENTO = C.IDCOMPLEMENTO "
                         "WHERE T.TC = 'OT' AND T.PRIORIDAD IN (");
    const QVariantList prioridades = PrioridadesDeFiltro(f);
    // A cancelled order's tasks are left out, and so are rows without a header: the outer join
    // gives them a null ANULADA, which is not equal to 0.
    interna += marcas(prioridades.size()) + QStringLiteral(") AND C.ANULADA = 0");
    v << prioridades;

    // Dates: an empty end is open; a text that is no date adds nothing.
    const QString columnaFecha = diarios ? QStringLiteral("T.FECHA") : QStringLiteral("T.FECHAESTINICIO");
    const QString desdeTexto = f.fechaDesde.trimmed().isEmpty()
        ? QLatin1String(FechaDesdeAbierta) : f.fechaDesde;
    const QString hastaTexto = f.fechaHasta.trimmed().isEmpty()
        ? QLatin1String(FechaHastaAbierta) : f.fechaHasta;
    const QDateTime desde = ModGlobal::LeeFechaTexto(desdeTexto);
    if (desde.isValid()) {
        // A null date meets neither bound, so a row without a date is left out as soon as one of
        // them applies.
        interna += QStringLiteral(" AND ") + columnaFecha + QStringLiteral(" >= ?");
        v << ModGlobal::InicioDia(desde.date());
    }
    const QDateTime hasta = ModGlobal::LeeFechaTexto(hastaTexto);
    if (hasta.isValid()) {
        interna += QStringLiteral(" AND ") + columnaFecha + QStringLiteral(" <= ?");
        // Only the date of the typed text is used; a time written with it is dropped.
        v << ModGlobal::FinDia(hasta.date());
    }
    if (!f.cliente.trimmed().isEmpty()) {
        interna += QStringLiteral(" AND C.CUENTA = ?");
        v << f.cliente;
    }
    if (!f.tarea.trimmed().isEmpty()) {
        interna += QStringLiteral(" AND T.IDTAREA = ?");
        // The code is brought to width 4 before the comparison, which is an exact one.
        v << ClsUtilidades::FormatoCodigo(f.tarea.trimmed(), 4);
    }
    if (!f.matricula.trimmed().isEmpty()) {
        interna += QStringLiteral(" AND UPPER(TRIM(C.MATRICULA)) = UPPER(?)");
        v << f.matricula.trimmed();
    }
    // A task counts for a technician in either place. The marks appear twice in the condition, so
    // the codes are bound twice: for A and B the values are A, B, A, B.
    if (!f.todosTecnicos && !f.tecnicos.isEmpty()) {
        const QString m = marcas(f.tecnicos.size());
        interna += QStringLiteral(" AND (T.IDTECNICO IN (") + m
            + QStringLiteral(") OR T.IDTECNICO2 IN (") + m + QStringLiteral("))");
        for (int i = 0; i < 2; ++i)
            for (const QString &t : f.tecnicos)
                v << t;
    }
    // In ModoAmbas the first pass brings the finished tasks and the second the open ones, so no
    // task comes twice. Daily records get no such condition, as their query has no FECHAREALFIN.
    if (segundaPasada || f.modo == ModoPendientes)
        interna += QStringLiteral(" AND T.FECHAREALFIN IS NULL");
    else if (f.modo == ModoFinalizadas || f.modo == ModoAmbas)
        interna += QStringLiteral(" AND T.FECHAREALFIN IS NOT NULL");

    QStringList orden;
    if (segundaPasada) {
        // FECHAREALFIN is null in each row of this pass, so in effect the start date decides.
        orden << QStringLiteral("FECHAREALFIN") << QStringLiteral("FECHAESTINICIO");
    } else {
        const QString columna = columnaOrden(f.campoOrden, diarios);
        if (!columna.isEmpty())
            orden << columna;
    }
    // The order is written twice: inside, so that the limit keeps the right rows, and outside,
    // because the order of a subquery does not have to survive the joins around it.
    QString ordenInterno;
    QString ordenExterno;
    if (!orden.isEmpty()) {
        for (const QString &o : orden) {
            ordenInterno += ordenFecha(QStringLiteral("T.") + o) + QStringLiteral(", ");
            // The outer query sees only the columns of Q, which is why the inner one also selects
            // the date columns under their own names, beside INICIO and FIN.
            ordenExterno += ordenFecha(QStringLiteral("Q.") + o) + QStringLiteral(", ");
        }
        // The order number breaks ties between equal dates and closes the list after the last
        // comma.
        ordenInterno = QStringLiteral(" ORDER BY ") + ordenInterno + QStringLiteral("T.IDCOMPROBANTE");
        ordenExterno = QStringLiteral(" ORDER BY ") + ordenExterno + QStringLiteral("Q.IDCOMPROBANTE");
        // Tells LlenaListaTareas to keep the rows as they come.
        c.ordenEnSql = true;
    }
    // The "TOP" field is read as the orders' "Top" box is: one rule for both.
    interna += ordenInterno + QStringLiteral(" LIMIT ")
        + QString::number(ordenes::LimiteDeFiltro(f.top));

    QString sql = QStringLiteral(
        "SELECT Q.*, TE.NOMBRE AS TECNICO, TE2.NOMBRE AS TECNICO2");
    // Daily records get no ESTADOACTUAL column; LeeTareas then finds no index for it and skips the
    // status.
    if (!diarios) {
        // The line's current status, by the rule every reader shares.
        sql += QStringLiteral(", ")
            + ABM_Varios::SubconsultaEstadoTarea(QStringLiteral("Q.TC"),
                QStringLiteral("Q.IDCOMPROBANTE"), QStringLiteral("Q.IDTAREA"),
                QStringLiteral("Q.SECUENCIA"))
            + QStringLiteral(" AS ESTADOACTUAL");
    }
    // Left joins, so that a task whose technician is blank or not in the catalogue is still
    // listed, without a name.
    sql += QStringLiteral(" FROM (") + interna
        + QStringLiteral(") Q LEFT OUTER JOIN V_TA_TECNICOS TE ON Q.IDTECNICO = TE.IDTECNICO "
                         "LEFT OUTER JOIN V_TA_TECNICOS TE2 ON Q.IDTECNICO2 = TE2.IDTECNICO")
        + ordenExterno;
    c.sql = sql;
    return c;
}

namespace {

// The calendar days of delay of a task that started before `ahora`; none
// for one that is not earlier or has no date.
std::optional<int> diasDeAtraso(const QDateTime &inicio, const QDateTime &ahora)
{
    if (!inicio.isValid() || !ahora.isValid())
        return std::nullopt;
    const QDate d = inicio.date();
    const QDate hoy = ahora.date();
    // With now at the 12th, 09:00, a start on the 10th at 18:00 gives 2, one on the 12th at 08:00
    // gives 0, and one on the 12th at 10:00 gives none. Whole calendar days are counted, not spans
    // of 24 hours.
    if (d > hoy || (d == hoy && inicio.time() >= ahora.time()))
        return std::nullopt;
    return int(d.daysTo(hoy));
}

} // namespace

// Joins "no delay" and "late since earlier today" into 0; TextoAtraso keeps them apart.
int DiasAtraso(const QDateTime &inicio, const QDateTime &ahora)
{
    return diasDeAtraso(inicio, ahora).value_or(0);
}

QString TextoAtraso(const QDateTime &inicio, const QDateTime &ahora)
{
    const std::optional<int> dias = diasDeAtraso(inicio, ahora);
    // Five characters when there is no delay, against four for a task that is late by 0 to 9999
    // days, so a "0" of today differs from a "0" of no delay by its width.
    if (!dias)
        return QStringLiteral("    0");
    return QString::number(*dias).rightJustified(4, QLatin1Char(' '));
}

// Also used after an edit to refresh the cell, so an edited row reads as it would after a reload.
QString TextoAdicional(const QString &rtf)
{
    return sinRetornos(rtf::TextoPlano(rtf));
}

// Reads one or two passes into rows. A stop asked for by `avanza` sets `detenida` and a refused
// read sets `error`; in both cases the rows gathered so far stay in the result, so callers must
// look at the flags. All delays are measured against the one `ahora` received.
ResultadoTareas LeeTareas(const FiltroTareas &f, const QDateTime &ahora,
    const std::function<bool(const QString &caption)> &avanza)
{
    ResultadoTareas r;
    // An empty `avanza` never stops the load. The caption is blank between steps and carries the
    // start date of each row as it is read.
    auto sigue = [&](const QString &caption = QString()) {
        if (avanza && !avanza(caption)) {
            r.detenida = true;
            return false;
        }
        return true;
    };
    db::ClsBaseDatos &base = ModGlobal::BaseDatos();
    QHash<QString, EstadoCatalogo> catalogo;
    bool catalogoLeido = false;
    const QDate hoy = ahora.date();
    const QTime horaAhora = ahora.time();

    const int pasadas = f.modo == ModoAmbas ? 2 : 1;
    for (int pasada = 0; pasada < pasadas; ++pasada) {
        const bool segunda = pasada == 1;
        const bool diarios = f.modo == ModoRealizadas;
        const ConsultaTareas consulta = ArmaConsultaTareas(f, segunda);
        if (!sigue())
            return r;
        // The collection may already hold older errors, so a failure is recognised by its growth
        // and not by its being non-empty.
        const int erroresAntes = base.Errors().Count();
        db::Recordset rs = base.AbrirRecordset(consulta.sql, consulta.valores);
        if (base.Errors().Count() > erroresAntes) {
            r.error = true;
            return r;
        }
        if (!sigue())
            return r;
        // Read once and kept for the second pass. Daily records do without it, as they show no
        // status.
        if (!diarios && !catalogoLeido) {
            // Without the catalogue no status could be shown as it is: the
            // load fails as a whole, as when its rows cannot be read.
            catalogo = leeCatalogoEstados(base);
            if (base.Errors().Count() > erroresAntes) {
                r.error = true;
                return r;
            }
            catalogoLeido = true;
        }
        auto k = [&](const char *campo) { return rs.IndiceCampo(QLatin1String(campo)); };
        // Positions are looked up once per pass instead of once per row. A column that the query
        // does not have gives a negative index, which the two helpers below turn into an empty
        // value.
        const int kId = k("ID"), kTc = k("TC"), kCpte = k("IDCOMPROBANTE"),
                  kCompl = k("IDCOMPLEMENTO"), kPrioridad = k("PRIORIDAD"), kInicio = k("INICIO"),
                  kFin = k("FIN"), kTarea = k("IDTAREA"), kDescripcion = k("DESCRIPCION"),
                  kAdicional = k("ADICIONAL"), kTecnico2 = k("IDTECNICO2"),
                  kUsuario = k("USUARIO"), kPres = k("FHPRESENTACION"), kEmision = k("FHEMISION"),
                  kExp = k("NROEXP"), kEntrega = k("FHENTREGA"), kFactura = k("NROFACTURA"),
                  kNombre = k("NOMBRE_OT"), kComentarios = k("COMENTARIOS_OT"),
                  kMatricula = k("MATRICULA_OT"), kNombreTec = k("TECNICO"),
                  kNombreTec2 = k("TECNICO2"), kEstado = k("ESTADOACTUAL");
        auto texto = [&](int i) { return i >= 0 ? rs.Texto(i) : QString(); };
        auto valor = [&](int i) { return i >= 0 ? rs.Valor(i) : QVariant(); };

        for (; !rs.Eof(); rs.MoveNext()) {
            if (!sigue(TextoFecha(valor(kInicio))))
                return r;
            FilaTarea fila;
            const QString tc = texto(kTc);
            const QString cpte = texto(kCpte);
            const QString id = texto(kId);
            // Type at width 4, order number, a blank and the id: "  OT" + "000100000123A" + " " +
            // "57". ComandosListaTareas::Ejecuta cuts this text by position, so its layout must
            // not change on one side alone.
            fila.clave = tc.rightJustified(4, QLatin1Char(' ')) + cpte + QLatin1Char(' ') + id;
            const QVariant prioridad = valor(kPrioridad);
            // A null priority counts as 2 for the icon, while its cell text and its typed value
            // stay empty.
            fila.prioridad = prioridad.isNull() ? 2 : int(ClsUtilidades::Val(texto(kPrioridad)));
            fila.segundaPasada = segunda;
            QStringList &t = fila.textos;
            // Gives the list its full length first; the assignments by column number below need
            // each element to exist.
            t = QVector<QString>(ColumnasTarea).toList();
            // The blanks push the number out of the narrow column, which shows an icon, yet it
            // remains in the text by which the column sorts.
            t[ColPrioridad] = QString(100, QLatin1Char(' ')) + texto(kPrioridad);
            t[ColOrden] = cpte + QLatin1Char(' ') + texto(kCompl);
            t[ColInicio] = TextoFecha(valor(kInicio));
            t[ColFin] = TextoFecha(valor(kFin));
            t[ColAdicional] = TextoAdicional(texto(kAdicional));
            t[ColTarea] = texto(kTarea);
            t[ColDescripcion] = sinRetornos(texto(kDescripcion));
            // The first technician's name, with the second one's after " y ".
            QString responsable = texto(kNombreTec);
            if (responsable.trimmed().isEmpty())
                responsable = texto(kNombreTec2);
            else if (!texto(kTecnico2).trimmed().isEmpty())
                responsable += QStringLiteral(" y ") + texto(kNombreTec2);
            t[ColResponsable] = responsable;
            t[ColCliente] = texto(kNombre);
            t[ColProyecto] = sinRetornos(texto(kComentarios));
            t[ColId] = id;
            t[ColUsuario] = texto(kUsuario);
            t[ColPresentacion] = TextoFecha(valor(kPres));
            t[ColEmision] = TextoFecha(valor(kEmision));
            t[ColExpediente] = texto(kExp);
            t[ColEntrega] = TextoFecha(valor(kEntrega));
            t[ColMatricula] = texto(kMatricula);
            QVector<QVariant> &v = fila.valores;
            // Parallel to the texts, by the same column numbers; an entry left null gets no typed
            // value on the item.
            v = QVector<QVariant>(ColumnasTarea);
            if (!prioridad.isNull())
                v[ColPrioridad] = fila.prioridad;
            v[ColId] = valor(kId);
            for (const auto &[columna, campo] : { std::pair { ColInicio, kInicio },
                     std::pair { ColFin, kFin }, std::pair { ColPresentacion, kPres },
                     std::pair { ColEmision, kEmision }, std::pair { ColEntrega, kEntrega } }) {
                const QDateTime momento = ModGlobal::MomentoFechaLista(valor(campo));
                if (momento.isValid())
                    v[columna] = momento;
            }
            // The status, invoice and delay cells stay empty for daily records.
            if (!diarios || segunda) {
                const QString estado = texto(kEstado);
                t[ColEstado] = estado;
                if (!estado.trimmed().isEmpty()) {
                    fila.estadoVisible = true;
                    // The stored code is brought to width 4 and upper case to meet the keys of the
                    // catalogue. A code not found there is still shown, as it was stored.
                    const auto e = catalogo.constFind(
                        ClsUtilidades::FormatoCodigo(estado.trimmed(), 4).toUpper());
                    if (e != catalogo.constEnd()) {
                        // Code "0003" with description "En taller" shows as "0003 En taller".
                        t[ColEstado] = e->codigo.trimmed() + QLatin1Char(' ') + e->descripcion;
                        if (!e->color.isEmpty()) {
                            fila.estadoNegrita = true;
                            fila.estadoColor = ClsUtilidades::ColorDeNumero(
                                qint64(ClsUtilidades::Val(e->color)));
                        }
                    }
                }
                t[ColFactura] = texto(kFactura);
                QDate dia;
                QTime hora;
                // A start that is missing or cannot be read gives an invalid moment, which counts
                // as no delay.
                const QDateTime inicio
                    = partesFecha(valor(kInicio), dia, hora) ? QDateTime(dia, hora) : QDateTime();
                t[ColAtraso] = TextoAtraso(inicio, QDateTime(hoy, horaAhora));
                v[ColAtraso] = DiasAtraso(inicio, QDateTime(hoy, horaAhora));
            }
            r.filas.append(fila);
            // The rows before this index are those of the first pass.
            if (!segunda)
                ++r.primeraPasada;
            if (!sigue())
                return r;
        }
        if (!sigue())
            return r;
        // Counts only the passes read to their end; a stop or an error returns before this.
        ++r.pasadasCompletas;
    }
    return r;
}

namespace {

// A row of the list: the date columns sort by their dates, rows without one
// first; the others by their texts in the program's order of text, the one
// the server lists them in, on every desktop.
class FilaLista : public QTreeWidgetItem
{
public:
    using QTreeWidgetItem::QTreeWidgetItem;

    bool operator<(const QTreeWidgetItem &otra) const override
    {
        // The tree sets its sort column before it compares; an item outside any tree falls back to
        // column 0.
        const int c = treeWidget() ? treeWidget()->sortColumn() : 0;
        if (EsColumnaFecha(c)) {
            const QDateTime a = ModGlobal::LeeFechaTexto(text(c));
            const QDateTime b = ModGlobal::LeeFechaTexto(otra.text(c));
            // When only one of the two has a date, the one without it is the smaller.
            if (a.isValid() != b.isValid())
                return !a.isValid();
            // Equal dates, like two cells without one, fall through to the comparison of texts.
            if (a.isValid() && a != b)
                return a < b;
        }
        return tarvisol::db::ComparaOrdenTexto(text(c), otra.text(c)) < 0;
    }
};

} // namespace

// Replaces the whole content of the list, also with the partial rows of a stopped load. The items
// are built apart and added in one call, with painting held back until the sort is done.
void LlenaListaTareas(QTreeWidget *lvwDiario, const ResultadoTareas &r, const FiltroTareas &f)
{
    if (!lvwDiario)
        return;
    lvwDiario->setUpdatesEnabled(false);
    lvwDiario->setSortingEnabled(false);
    lvwDiario->clear();
    QList<QTreeWidgetItem *> items;
    items.reserve(r.filas.size());
    QFont negrita = lvwDiario->font();
    negrita.setBold(true);
    QFont normal = lvwDiario->font();
    normal.setBold(false);
    PincelesPorColor pincel;
    const QBrush blanco(Qt::white);
    const QBrush negro(Qt::black);
    const QBrush rojo = pincel(ClsUtilidades::ColorDeNumero(255));
    const int columnas = lvwDiario->columnCount();
    for (const FilaTarea &fila : r.filas) {
        // The texts are cut to the columns the list really has, and the loops below keep to the
        // same limit.
        auto *item = new FilaLista(QStringList(fila.textos.mid(0, columnas)));
        // Ejecuta reads the row's key back from this place.
        item->setData(0, Qt::UserRole, fila.clave);
        for (int c = 0; c < columnas && c < fila.valores.size(); ++c) {
            if (!fila.valores.at(c).isNull())
                item->setData(c, RolValorOrden, fila.valores.at(c));
        }
        // Ticked rows are what "Finalizar Seleccionadas" finishes.
        item->setCheckState(0, Qt::Unchecked);
        item->setIcon(0, IconoPrioridad(fila.prioridad));
        // White text hides what could still be seen of the priority number beside the icon.
        item->setForeground(0, blanco);
        if (fila.segundaPasada) {
            // Marks the open tasks that ModoAmbas adds to the finished ones. The range ends before
            // the status, which has colours of its own.
            for (int c = ColOrden; c <= ColMatricula && c < columnas; ++c) {
                item->setFont(c, negrita);
                item->setForeground(c, rojo);
            }
        }
        if (ColEstado < columnas && fila.estadoVisible) {
            item->setFont(ColEstado, fila.estadoNegrita ? negrita : normal);
            item->setForeground(ColEstado, fila.estadoNegrita ? pincel(fila.estadoColor) : negro);
        }
        items.append(item);
    }
    lvwDiario->addTopLevelItems(items);

    // Starts from the stored state, so a stopped or failed load keeps the previous sort.
    EstadoOrden e = LeeEstadoOrden(lvwDiario);
    if (f.modo == ModoAmbas && !r.detenida && !r.error) {
        // Without an order text the two passes are mixed and sorted by delay; with one, the rows
        // stay as read, the finished tasks before the open ones.
        if (f.campoOrden.isEmpty()) {
            e.ordenada = true;
            e.columna = ColAtraso;
        } else {
            e.ordenada = false;
        }
    } else if (!r.detenida && !r.error) {
        // The query is built here only to learn whether SQL gave the order; if it did not, the
        // list sorts by its stored column.
        e.ordenada = !ArmaConsultaTareas(f).ordenEnSql;
    }
    GrabaEstadoOrden(lvwDiario, e);
    // The stored column may lie beyond the columns of this list, so it is checked before use.
    if (e.ordenada && e.columna >= 0 && e.columna < columnas)
        lvwDiario->sortItems(e.columna, e.orden);
    lvwDiario->setUpdatesEnabled(true);
}

// Adds columns that the queries of ArmaConsultaTareas name, so it has to run before the first load
// on a database without them. Each one is looked for first, which lets the call be repeated.
void PreparaColumnasTareas(db::ClsBaseDatos &base)
{
    if (!base.ExisteCampo(QStringLiteral("V_MV_CPTETAREAS"), QStringLiteral("NroFactura")))
        base.AgregaColumna(
            QStringLiteral("V_MV_CPTETAREAS"), QStringLiteral("NroFactura"), QStringLiteral("nvarchar(13)"));
    if (!base.ExisteCampo(QStringLiteral("V_MV_DIARIOS"), QStringLiteral("Prioridad")))
        base.AgregaColumna(QStringLiteral("V_MV_DIARIOS"), QStringLiteral("Prioridad"),
            QStringLiteral("{ENTERO}"), QStringLiteral("2"));
}

QString FiltroTecnicosTareas(bool todos, const QListWidget *lstTec)
{
    // An empty text stands for all technicians; otherwise it is built from the list box.
    return todos ? QString() : tecnicos::FnTecnicos(lstTec);
}

} // namespace tarvisol::tareas
