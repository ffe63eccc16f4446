#include "tasks/lists/ResumenTareas.h"

#include "platform/database/ClsBaseDatos.h"
#include "session/Ayudantes.h"
#include "session/ModGlobal.h"
#include "shared/Controles.h"
#include "tasks/lists/ListaTareas.h"

#include <QHeaderView>
#include <QSignalBlocker>
#include <QLabel>
#include <QTableWidget>

#include <algorithm>
#include <cmath>

namespace tarvisol::tareas {

namespace {

namespace ctl = tarvisol::controles;

const QString SufijoPendiente = QString(20, QLatin1Char(' ')) + QLatin1Char('P');
const QString SufijoFinalizado = QString(20, QLatin1Char(' ')) + QLatin1Char('F');

// Roles of the first cell of a grid row.
const int RolTipo = Qt::UserRole;
const int RolClave = Qt::UserRole + 1;
const int RolPendiente = Qt::UserRole + 2;

struct Condicion
{
    QString sql;
    QVariantList valores;
};

FilaResumen titulo(const QString &texto)
{
    FilaResumen f;
    f.tipo = FilaTitulo;
    f.texto = texto;
    f.cantidad = QStringLiteral("CANTIDAD");
    f.codigo = QStringLiteral("CODIGO");
    return f;
}

} // namespace

QVector<FilaResumen> LeeResumen(const FiltroTareas &f, bool *error)
{
    return LeeResumen(ModGlobal::BaseDatos(), f, error);
}

QVector<FilaResumen> LeeResumen(db::ClsBaseDatos &base, const FiltroTareas &f, bool *error)
{
    const int erroresAntes = base.Errors().Count();
    // A statement that fails ends the read: no count of it is shown, and a
    // session that its reader cut is not opened again for the next one.
    auto fallo = [&] {
        const bool hay = base.Errors().Count() > erroresAntes;
        if (error)
            *error = hay;
        return hay;
    };
    // The date range: the whole last day, as the list itself takes it.
    Condicion fechas;
    const QDateTime desde = ModGlobal::LeeFechaTexto(
        f.fechaDesde.trimmed().isEmpty() ? QLatin1String(FechaDesdeAbierta) : f.fechaDesde);
    if (desde.isValid()) {
        fechas.sql += QStringLiteral(" AND T.FECHAESTINICIO >= ?");
        fechas.valores << ModGlobal::InicioDia(desde.date());
    }
    const QDateTime hasta = ModGlobal::LeeFechaTexto(
        f.fechaHasta.trimmed().isEmpty() ? QLatin1String(FechaHastaAbierta) : f.fechaHasta);
    if (hasta.isValid()) {
        fechas.sql += QStringLiteral(" AND T.FECHAESTINICIO <= ?");
        fechas.valores << ModGlobal::FinDia(hasta.date());
    }
    // A task counts for a technician who is its first or its second one.
    Condicion filtro;
    if (!f.todosTecnicos && !f.tecnicos.isEmpty()) {
        filtro.sql = QStringLiteral(" AND (T.IDTECNICO IN (%1) OR T.IDTECNICO2 IN (%1))")
                         .arg(db::ClsBaseDatos::Marcas(int(f.tecnicos.size())));
        filtro.valores << QVariantList(f.tecnicos.cbegin(), f.tecnicos.cend())
                       << QVariantList(f.tecnicos.cbegin(), f.tecnicos.cend());
    }
    // Finished tasks always take the dates; in the both mode the pending ones
    // do not. Each statement reads the lines once and counts both kinds.
    if (f.modo == ModoAmbas) {
        if (!fechas.sql.isEmpty()) {
            filtro.sql += QStringLiteral(" AND (T.FECHAREALFIN IS NULL OR (1 = 1")
                + fechas.sql + QStringLiteral("))");
            filtro.valores << fechas.valores;
        }
    } else {
        filtro.sql += fechas.sql;
        filtro.valores << fechas.valores;
    }
    // Whether a line the filter took is pending ("P") or finished ("F"): a
    // group with lines of a kind but no task code among them still shows, with 0.
    const QString cuentas = QStringLiteral(
        "COUNT(CASE WHEN T.FECHAREALFIN IS NULL THEN 1 END) AS FILASP, "
        "COUNT(CASE WHEN T.FECHAREALFIN IS NULL THEN T.IDTAREA END) AS CANTIDADP, "
        "COUNT(CASE WHEN T.FECHAREALFIN IS NOT NULL THEN 1 END) AS FILASF, "
        "COUNT(CASE WHEN T.FECHAREALFIN IS NOT NULL THEN T.IDTAREA END) AS CANTIDADF");

    struct Grupo
    {
        QString nombre[2]; // as read among the group's pending / finished lines
        QString clave;
        qint64 filas[2] = { 0, 0 };
        qint64 cantidad[2] = { 0, 0 };
    };

    // The lines of the orders not cancelled, joined to their header by type
    // and number, by plate: the status counts add up every plate (none or
    // blank too); the plate sections show the plates that are not blank.
    // Trailing blanks do not belong to a plate: "ABC 1" and "ABC 1  " are one
    // plate, and a plate of blanks alone is none.
    QVector<Grupo> matriculas;
    qint64 total[2] = { 0, 0 };
    {
        db::Recordset rs = base.AbrirRecordset(
            QStringLiteral("SELECT RTRIM(C.MATRICULA), MIN(CASE WHEN T.FECHAREALFIN IS NULL "
                           "THEN RTRIM(C.MATRICULA) END) AS NOMBREP, ")
                + cuentas
                + QStringLiteral(", MIN(CASE WHEN T.FECHAREALFIN IS NOT NULL THEN "
                                 "RTRIM(C.MATRICULA) END) AS NOMBREF FROM V_MV_CPTETAREAS T "
                                 "INNER JOIN V_MV_CPTE C ON T.TC = C.TC AND T.IDCOMPROBANTE = "
                                 "C.IDCOMPROBANTE WHERE C.TC = 'OT' AND C.ANULADA = 0")
                + filtro.sql
                + QStringLiteral(" GROUP BY RTRIM(C.MATRICULA) ORDER BY RTRIM(C.MATRICULA)"),
            filtro.valores);
        for (; !rs.Eof(); rs.MoveNext()) {
            Grupo g;
            // Columns: plate, pending name, four counts, finished name.
            g.filas[0] = rs.Valor(2).toLongLong();
            g.cantidad[0] = rs.Valor(3).toLongLong();
            g.filas[1] = rs.Valor(4).toLongLong();
            g.cantidad[1] = rs.Valor(5).toLongLong();
            g.nombre[0] = rs.Texto(1);
            g.nombre[1] = rs.Texto(6);
            total[0] += g.cantidad[0];
            total[1] += g.cantidad[1];
            if (!rs.Texto(0).isEmpty())
                matriculas << g;
        }
    }
    if (fallo())
        return {};

    QVector<FilaResumen> filas;
    filas << titulo(QStringLiteral("RESUMEN ESTADOS"));
    for (const bool p : { true, false }) {
        FilaResumen e;
        e.tipo = FilaEstado;
        e.pendiente = p;
        e.texto = p ? QStringLiteral("PENDIENTES") : QStringLiteral("FINALIZADAS");
        e.cantidad = QString::number(total[p ? 0 : 1]);
        filas << e;
    }

    // Most tasks first; plates with as many in the database's order of plates.
    auto porMatricula = [&](const QString &titular, bool p) {
        filas << titulo(titular);
        const int k = p ? 0 : 1;
        QVector<Grupo> orden;
        for (const Grupo &g : std::as_const(matriculas))
            if (g.filas[k] > 0)
                orden << g;
        std::stable_sort(orden.begin(), orden.end(),
            [k](const Grupo &a, const Grupo &b) { return a.cantidad[k] > b.cantidad[k]; });
        for (const Grupo &g : std::as_const(orden)) {
            FilaResumen m;
            m.tipo = FilaMatricula;
            m.pendiente = p;
            m.texto = g.nombre[k];
            m.cantidad = QString::number(g.cantidad[k]);
            m.clave = m.texto.trimmed();
            m.codigo = m.clave + (p ? SufijoPendiente : SufijoFinalizado);
            filas << m;
        }
    };
    porMatricula(QStringLiteral("RESUMEN PENDIENTES"), true);
    porMatricula(QStringLiteral("RESUMEN FINALIZADOS"), false);

    // The technicians' counts read the task lines alone: the tasks of
    // cancelled orders count there too. Names are joined to the groups after
    // the counting.
    QVector<Grupo> tecnicos;
    {
        db::Recordset rs = base.AbrirRecordset(
            QStringLiteral("SELECT X.IDTECNICO, TE.NOMBRE, X.FILASP, X.CANTIDADP, X.FILASF, "
                           "X.CANTIDADF FROM (SELECT T.IDTECNICO, ")
                + cuentas
                + QStringLiteral(" FROM V_MV_CPTETAREAS T WHERE T.TC = 'OT'") + filtro.sql
                + QStringLiteral(" GROUP BY T.IDTECNICO) X LEFT OUTER JOIN V_TA_TECNICOS TE "
                                 "ON TE.IDTECNICO = X.IDTECNICO ORDER BY CASE WHEN "
                                 "X.IDTECNICO IS NULL THEN 0 ELSE 1 END, X.IDTECNICO"),
            filtro.valores);
        for (; !rs.Eof(); rs.MoveNext()) {
            Grupo g;
            g.clave = rs.Texto(0);
            g.nombre[0] = g.nombre[1] = rs.Texto(1);
            g.filas[0] = rs.Valor(2).toLongLong();
            g.cantidad[0] = rs.Valor(3).toLongLong();
            g.filas[1] = rs.Valor(4).toLongLong();
            g.cantidad[1] = rs.Valor(5).toLongLong();
            tecnicos << g;
        }
    }
    auto porTecnico = [&](const QString &titular, bool p) {
        filas << titulo(titular);
        const int k = p ? 0 : 1;
        for (const Grupo &g : std::as_const(tecnicos)) {
            if (g.filas[k] == 0)
                continue;
            FilaResumen t;
            t.tipo = FilaTecnico;
            t.pendiente = p;
            t.texto = g.nombre[k];
            if (t.texto.isEmpty())
                t.texto = QStringLiteral("Sin Tecnico Asignado");
            t.cantidad = QString::number(g.cantidad[k]);
            t.clave = g.clave;
            t.codigo = t.clave + (p ? SufijoPendiente : SufijoFinalizado);
            filas << t;
        }
    };
    if (fallo())
        return {};
    porTecnico(QStringLiteral("FINALIZADOS P/TECNICO"), false);
    porTecnico(QStringLiteral("PENDIENTES P/TECNICO"), true);
    return filas;
}

int AnchoColumnaCantidad(int ancho)
{
    return int(std::lround(ancho / 5.0));
}

int AnchoColumnaTexto(int ancho)
{
    const int resto = ancho - AnchoColumnaCantidad(ancho);
    return resto > 250 ? resto - 200 : resto;
}

void LlenaResumen(QTableWidget *msfgTarea, const QVector<FilaResumen> &filas)
{
    if (!msfgTarea)
        return;
    msfgTarea->setUpdatesEnabled(false);
    msfgTarea->clear();
    msfgTarea->setColumnCount(3);
    msfgTarea->setRowCount(0);
    msfgTarea->horizontalHeader()->hide();
    msfgTarea->verticalHeader()->hide();
    msfgTarea->setEditTriggers(QAbstractItemView::NoEditTriggers);
    msfgTarea->setSelectionBehavior(QAbstractItemView::SelectRows);
    msfgTarea->setSelectionMode(QAbstractItemView::SingleSelection);
    msfgTarea->horizontalHeader()->setStretchLastSection(false);
    msfgTarea->setWordWrap(false);
    msfgTarea->verticalHeader()->setDefaultSectionSize(msfgTarea->fontMetrics().height() + 4);
    const int ancho = ctl::ATwips(msfgTarea->width());
    msfgTarea->setColumnWidth(1, ctl::APixeles(AnchoColumnaCantidad(ancho)));
    msfgTarea->setColumnWidth(0, ctl::APixeles(AnchoColumnaTexto(ancho)));

    QFont negrita = msfgTarea->font();
    negrita.setBold(true);
    const QBrush fondoTitulo(QColor(1, 0, 0));
    const QBrush blanco(Qt::white);
    const QBrush negro(Qt::black);
    msfgTarea->setRowCount(int(filas.size()));
    // Each cell is whole before it goes in, and the grid's model says once
    // that its cells changed instead of once a cell (thousands of rows on a
    // large company). A sorted grid moves its rows as they come in, and
    // keeps the model's signals.
    QAbstractItemModel *modelo = msfgTarea->model();
    const bool callado = !msfgTarea->isSortingEnabled();
    {
        const QSignalBlocker bloqueo(callado ? modelo : nullptr);
        for (int i = 0; i < filas.size(); ++i) {
            const FilaResumen &f = filas.at(i);
            const bool esTitulo = f.tipo == FilaTitulo;
            const QString textos[] = { f.texto, f.cantidad, f.codigo };
            for (int c = 0; c < 3; ++c) {
                auto *celda = new QTableWidgetItem(textos[c]);
                celda->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
                celda->setBackground(esTitulo ? fondoTitulo : blanco);
                celda->setForeground(esTitulo ? blanco : negro);
                if (esTitulo)
                    celda->setFont(negrita);
                celda->setTextAlignment(
                    Qt::AlignLeft | (esTitulo || c == 0 ? Qt::AlignTop : Qt::AlignVCenter));
                if (c == 0) {
                    celda->setData(RolTipo, f.tipo);
                    celda->setData(RolClave, f.clave);
                    celda->setData(RolPendiente, f.pendiente);
                }
                msfgTarea->setItem(i, c, celda);
            }
        }
    }
    if (callado && !filas.isEmpty())
        emit modelo->dataChanged(
            modelo->index(0, 0), modelo->index(int(filas.size()) - 1, modelo->columnCount() - 1));
    msfgTarea->setUpdatesEnabled(true);
}

namespace {

const char *const NombreAvisoCargando = "AvisoResumenCargando";

} // namespace

void MarcaResumenCargando(QTableWidget *msfgTarea, bool cargando)
{
    if (!msfgTarea)
        return;
    QWidget *vista = msfgTarea->viewport();
    auto *aviso = vista->findChild<QLabel *>(QLatin1String(NombreAvisoCargando),
        Qt::FindDirectChildrenOnly);
    if (!cargando) {
        if (aviso)
            aviso->hide();
        vista->unsetCursor();
        return;
    }
    if (!aviso) {
        aviso = new QLabel(QStringLiteral("Cargando resumen..."), vista);
        aviso->setObjectName(QLatin1String(NombreAvisoCargando));
        aviso->setAlignment(Qt::AlignCenter);
        aviso->setAutoFillBackground(true);
        aviso->setFrameShape(QFrame::Box);
        aviso->setMargin(6);
        aviso->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    aviso->adjustSize();
    aviso->move(qMax(0, (vista->width() - aviso->width()) / 2), ctl::APixeles(240));
    aviso->show();
    aviso->raise();
    vista->setCursor(Qt::BusyCursor);
}

bool ResumenCargando(const QTableWidget *msfgTarea)
{
    const auto *aviso = msfgTarea ? msfgTarea->viewport()->findChild<QLabel *>(
                            QLatin1String(NombreAvisoCargando), Qt::FindDirectChildrenOnly)
                                  : nullptr;
    return aviso && !aviso->isHidden();
}

Desglose DesgloseDeFila(const FilaResumen &fila)
{
    Desglose d;
    const QString clave = fila.clave.trimmed();
    switch (fila.tipo) {
    case FilaEstado:
        break;
    case FilaMatricula:
        if (clave.isEmpty())
            return d;
        d.ponMatricula = true;
        d.matricula = clave;
        break;
    case FilaTecnico:
        // A row of tasks without a technician has nothing to narrow to.
        if (clave.isEmpty())
            return d;
        d.ponTecnico = true;
        d.tecnico = clave;
        break;
    default:
        return d;
    }
    d.opcion = fila.pendiente ? ModoPendientes : ModoFinalizadas;
    return d;
}

Desglose DesgloseDeGrilla(const QTableWidget *msfgTarea, int fila)
{
    const QTableWidgetItem *primera
        = msfgTarea && fila >= 0 && fila < msfgTarea->rowCount() ? msfgTarea->item(fila, 0) : nullptr;
    if (!primera)
        return {};
    FilaResumen f;
    f.tipo = primera->data(RolTipo).toInt();
    f.clave = primera->data(RolClave).toString();
    f.pendiente = primera->data(RolPendiente).toBool();
    f.texto = primera->text();
    return DesgloseDeFila(f);
}

} // namespace tarvisol::tareas
