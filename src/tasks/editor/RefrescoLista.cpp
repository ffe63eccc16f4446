/*
 * Brings one row of a task list up to date from the database without loading the list again. It
 * finds the row by its id, reads the stored record together with the technicians' names, and then
 * writes the cells by fixed column number. No cell is written until the read has succeeded, so
 * every early return leaves the row untouched. The priority icons are drawn in code and kept for
 * reuse.
 */
#include "tasks/editor/RefrescoLista.h"

#include "platform/core/ClsUtilidades.h"
#include "platform/core/TextoRtf.h"
#include "platform/database/ClsBaseDatos.h"
#include "platform/widgets/OrdenLista.h"
#include "session/ErrorDeBase.h"
#include "session/FormatoRegional.h"
#include "session/ModGlobal.h"
#include "tasks/editor/EditorTareas.h"

#include <QPainter>
#include <QPixmap>
#include <QTreeWidget>

namespace tarvisol::tareas {

namespace {

// Each carriage return becomes one space; line feeds are left in the text.
QString sinRetornos(QString texto)
{
    return texto.replace(QLatin1Char('\r'), QLatin1Char(' '));
}

} // namespace

void RefrescarTareaLista(QTreeWidget *lista, const QString &id, bool diarios)
{
    if (!lista || id.trimmed().isEmpty())
        return;
    // The id column is looked up by its heading, ignoring case and surrounding spaces. A list
    // without such a heading is left alone.
    int columnaId = -1;
    const QTreeWidgetItem *cabecera = lista->headerItem();
    for (int c = 0; cabecera && c < cabecera->columnCount(); ++c)
        if (cabecera->text(c).trimmed().compare(QLatin1String("Id"), Qt::CaseInsensitive) == 0) {
            columnaId = c;
            break;
        }
    if (columnaId < 0)
        return;
    QTreeWidgetItem *fila = nullptr;
    const int filas = lista->topLevelItemCount();
    for (int i = 0; i < filas && !fila; ++i)
        if (lista->topLevelItem(i)->text(columnaId).compare(id.trimmed(), Qt::CaseInsensitive) == 0)
            fila = lista->topLevelItem(i);
    if (!fila)
        return;

    // The row with its technicians' names in one read; one that cannot be
    // read goes to the error dialog (Retry reads it again), and the row is
    // left as it was, never rewritten with names that were not read.
    db::ClsBaseDatos &s = ModGlobal::BaseDatos();
    // Declared outside the lambda because the read may run more than once and the cells are filled
    // from it afterwards.
    db::Recordset rs;
    // Codes are found at whatever width they were stored.
    const QString nombres = QStringLiteral(
        "(SELECT NOMBRE FROM V_TA_TECNICOS WHERE TRIM(IDTECNICO) = TRIM(T.IDTECNICO) LIMIT 1) "
        "AS TECNICO_T, (SELECT NOMBRE FROM V_TA_TECNICOS WHERE TRIM(IDTECNICO) = "
        "TRIM(T.IDTECNICO2) LIMIT 1) AS TECNICO2_T");
    if (ModGlobal::ReintentaLectura(s,
            [&] {
                // The id is bound as a number, and text that is not a number binds 0.
                rs = s.AbrirRecordset(
                    (diarios ? QStringLiteral("SELECT T.*, ") + nombres
                                + QStringLiteral(" FROM V_MV_DIARIOS T WHERE T.IDDIARIO = ?")
                             : QStringLiteral("SELECT T.*, ") + nombres
                                + QStringLiteral(" FROM V_MV_CPTETAREAS T WHERE T.ID = ?")),
                    { id.trimmed().toLongLong() });
                return rs.Abierto();
            })
        != 0) {
        // Clears the errors of the failed read, so they do not stay behind in the session's
        // database object.
        s.Errors().Clear();
        return;
    }
    if (rs.Eof())
        return;
    // A column the record lacks reads as empty text, which lets the two views share the code
    // below.
    auto texto = [&rs](const char *columna) {
        const QString c = QLatin1String(columna);
        return rs.ExisteCampo(c) ? rs.Texto(c) : QString();
    };
    // A row can hold fewer cells than the tree has columns, and setText adds the missing ones. A
    // column beyond both counts is skipped, so a narrower list gets no stray cells.
    auto poner = [fila](int columna, const QString &t, const QVariant &valor = QVariant()) {
        if (columna < fila->columnCount() || columna < fila->treeWidget()->columnCount()) {
            fila->setText(columna, t);
            // What a date's or a number's cell holds, as a load keeps it
            // for the export; none for a text.
            fila->setData(columna, RolValorOrden, valor);
        }
    };
    // Dates as every list shows them, never as the database hands them back.
    auto ponFecha = [&rs, &poner](int columna, const char *campo) {
        const QString c = QLatin1String(campo);
        const QVariant v = rs.ExisteCampo(c) ? rs.Valor(c) : QVariant();
        const QDateTime momento = ModGlobal::MomentoFechaLista(v);
        poner(columna, ModGlobal::TextoFechaLista(v),
            momento.isValid() ? QVariant(momento) : QVariant());
    };
    // A blank priority is shown as 2, in the icon as well as in the text.
    const QString prioridad = texto("Prioridad").trimmed().isEmpty()
        ? QStringLiteral("2")
        : texto("Prioridad").trimmed();
    fila->setIcon(0, IconoPrioridad(int(ClsUtilidades::Val(prioridad))));
    // The hundred spaces put the number far to the right of the icon. The number itself also goes
    // in RolValorOrden, so priority 3 is held there as the integer 3 and not as padded text.
    poner(0, QString(100, QLatin1Char(' ')) + prioridad, int(ClsUtilidades::Val(prioridad)));
    poner(1, texto("IdComprobante") + QLatin1Char(' ') + texto("IdComplemento"));
    ponFecha(2, diarios ? "FechaInicio" : "fechaestinicio");
    ponFecha(3, diarios ? "FechaFin" : "FechaREALFin");
    poner(4, texto("IDTAREA"));
    poner(5, sinRetornos(texto("Descripcion")));
    // The plain text of the stored rich text, as a load shows it.
    poner(6,
        sinRetornos(rtf::TextoPlano(
            diarios ? texto("Observaciones") : texto("descripcionadicional"))));
    // A technician's name counts only when the record has a code for it. Codes for Ana and Luis
    // give "Ana y Luis"; with the first one blank the cell shows just "Luis".
    const QString primero = texto("IdTecnico").trimmed().isEmpty() ? QString() : texto("TECNICO_T");
    const QString segundo
        = texto("idtecnico2").trimmed().isEmpty() ? QString() : texto("TECNICO2_T");
    if (primero.trimmed().isEmpty())
        poner(7, segundo);
    else if (!texto("idtecnico2").trimmed().isEmpty())
        poner(7, primero + QStringLiteral(" y ") + segundo);
    else
        poner(7, primero);
    const QString campoId = QLatin1String(diarios ? "IdDiario" : "id");
    // Columns 8 and 9 are passed over and keep their contents. The id is written as text and also
    // kept as the database value.
    poner(10, texto(diarios ? "IdDiario" : "id"),
        rs.ExisteCampo(campoId) ? rs.Valor(campoId) : QVariant());
    poner(11, texto("Usuario"));
    ponFecha(12, "FHPRESENTACION");
    ponFecha(13, "FHEMISION");
    poner(14, texto("NROEXP"));
    ponFecha(15, "FhEntrega");
}

QIcon IconoPrioridad(int prioridad)
{
    // Ordered by priority: 1 is red, 2 amber, 3 green and 4 grey. The range check below keeps the
    // index within these four.
    static const QColor colores[] = { QColor(200, 30, 30), QColor(230, 160, 0),
        QColor(40, 150, 60), QColor(140, 140, 140) };
    if (prioridad < 1 || prioridad > 4)
        return {};
    // Each icon is drawn the first time it is asked for and then reused by later rows.
    static QIcon iconos[4];
    QIcon &icono = iconos[prioridad - 1];
    if (icono.isNull()) {
        QPixmap p(12, 12);
        p.fill(Qt::transparent);
        QPainter pintor(&p);
        pintor.setRenderHint(QPainter::Antialiasing);
        pintor.setBrush(colores[prioridad - 1]);
        pintor.setPen(Qt::NoPen);
        // A 10-pixel circle placed at 1,1 leaves a one-pixel margin in the 12-pixel picture, so
        // its smoothed edge is not cut.
        pintor.drawEllipse(1, 1, 10, 10);
        // The painter must finish before the pixmap it draws on is handed to the icon.
        pintor.end();
        icono = QIcon(p);
    }
    return icono;
}

} // namespace tarvisol::tareas
