#include "tasks/lists/ResumenTareas.h"

#include "platform/database/ClsBaseDatos.h"
#include "session/Ayudantes.h"
#include "session/ModGlobal.h"
#include "shared/Controles.h"
#include "tasks/lists/ListaTareas.h"

#include <QHeaderView>
#include <QTableWidget>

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
    db::ClsBaseDatos &base = ModGlobal::BaseDatos();
    const int erroresAntes = base.Errors().Count();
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
    Condicion tecnicos;
    if (!f.todosTecnicos && !f.tecnicos.isEmpty()) {
        QStringList m;
        for (int i = 0; i < f.tecnicos.size(); ++i)
            m << QStringLiteral("?");
        tecnicos.sql = QStringLiteral(" AND (T.IDTECNICO IN (%1) OR T.IDTECNICO2 IN (%1))")
                           .arg(m.join(QLatin1Char(',')));
        tecnicos.valores << QVariantList(f.tecnicos.cbegin(), f.tecnicos.cend())
                         << QVariantList(f.tecnicos.cbegin(), f.tecnicos.cend());
    }
    const Condicion completo { fechas.sql + tecnicos.sql, fechas.valores + tecnicos.valores };
    const Condicion pendientes = f.modo == ModoAmbas ? tecnicos : completo;
    const QString pendiente = QStringLiteral(" AND T.FECHAREALFIN IS NULL");
    const QString finalizada = QStringLiteral(" AND T.FECHAREALFIN IS NOT NULL");
    const QString conOrden = QStringLiteral(
        " FROM V_MV_CPTETAREAS T INNER JOIN V_MV_CPTE C ON T.TC = C.TC AND "
        "T.IDCOMPROBANTE = C.IDCOMPROBANTE WHERE C.TC = 'OT' AND C.ANULADA = 0");

    QVector<FilaResumen> filas;
    auto cuenta = [&](const Condicion &c, const QString &estado) {
        const db::Recordset rs = base.AbrirRecordset(
            QStringLiteral("SELECT COUNT(T.IDTAREA) AS CANTIDAD") + conOrden + c.sql + estado,
            c.valores);
        return rs.Eof() ? QStringLiteral("0") : rs.Texto(0);
    };
    filas << titulo(QStringLiteral("RESUMEN ESTADOS"));
    for (const bool p : { true, false }) {
        FilaResumen e;
        e.tipo = FilaEstado;
        e.pendiente = p;
        e.texto = p ? QStringLiteral("PENDIENTES") : QStringLiteral("FINALIZADAS");
        e.cantidad = p ? cuenta(pendientes, pendiente) : cuenta(completo, finalizada);
        filas << e;
    }

    auto porMatricula = [&](const QString &titular, const Condicion &c, bool p) {
        filas << titulo(titular);
        db::Recordset rs = base.AbrirRecordset(
            QStringLiteral("SELECT C.MATRICULA AS NOMBRE, COUNT(T.IDTAREA) AS CANTIDAD") + conOrden
                + QStringLiteral(" AND C.MATRICULA <> ''") + c.sql + (p ? pendiente : finalizada)
                + QStringLiteral(" GROUP BY C.MATRICULA ORDER BY CANTIDAD DESC, C.MATRICULA"),
            c.valores);
        for (; !rs.Eof(); rs.MoveNext()) {
            FilaResumen m;
            m.tipo = FilaMatricula;
            m.pendiente = p;
            m.texto = rs.Texto(0);
            m.cantidad = rs.Texto(1);
            m.clave = m.texto.trimmed();
            m.codigo = m.clave + (p ? SufijoPendiente : SufijoFinalizado);
            filas << m;
        }
    };
    porMatricula(QStringLiteral("RESUMEN PENDIENTES"), pendientes, true);
    porMatricula(QStringLiteral("RESUMEN FINALIZADOS"), completo, false);

    // The technicians' counts read the task lines alone: the tasks of
    // cancelled orders count there too.
    auto porTecnico = [&](const QString &titular, const Condicion &c, bool p) {
        filas << titulo(titular);
        db::Recordset rs = base.AbrirRecordset(
            QStringLiteral("SELECT T.IDTECNICO, MAX(TE.NOMBRE) AS NOMBRE, "
                           "COUNT(T.IDTAREA) AS CANTIDAD FROM V_MV_CPTETAREAS T "
                           "LEFT OUTER JOIN V_TA_TECNICOS TE ON TE.IDTECNICO = T.IDTECNICO "
                           "WHERE T.TC = 'OT'")
                + c.sql + (p ? pendiente : finalizada)
                + QStringLiteral(" GROUP BY T.IDTECNICO "
                               "ORDER BY CASE WHEN T.IDTECNICO IS NULL THEN 0 ELSE 1 END, T.IDTECNICO"),
            c.valores);
        for (; !rs.Eof(); rs.MoveNext()) {
            FilaResumen t;
            t.tipo = FilaTecnico;
            t.pendiente = p;
            t.texto = rs.Texto(1);
            if (t.texto.isEmpty())
                t.texto = QStringLiteral("Sin Tecnico Asignado");
            t.cantidad = rs.Texto(2);
            t.clave = rs.Texto(0);
            t.codigo = t.clave + (p ? SufijoPendiente : SufijoFinalizado);
            filas << t;
        }
    };
    porTecnico(QStringLiteral("FINALIZADOS P/TECNICO"), completo, false);
    porTecnico(QStringLiteral("PENDIENTES P/TECNICO"), pendientes, true);
    if (error)
        *error = base.Errors().Count() > erroresAntes;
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
            msfgTarea->setItem(i, c, celda);
        }
        QTableWidgetItem *primera = msfgTarea->item(i, 0);
        primera->setData(RolTipo, f.tipo);
        primera->setData(RolClave, f.clave);
        primera->setData(RolPendiente, f.pendiente);
    }
    msfgTarea->setUpdatesEnabled(true);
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
