#include "notes/AgendaDiaria.h"

#include "session/MenuExes.h"

#include "calendar/agenda/AgendasCompartidas.h"
#include "calendar/storage/BuscarAgenda.h"
#include "platform/widgets/Avisos.h"
#include "printing/ImpresoraTwips.h"

#include "platform/core/ClsArchivoIni.h"
#include "platform/core/ClsUtilidades.h"
#include "platform/database/ClsBaseDatos.h"
#include "session/Ayudantes.h"
#include "session/Configuracion.h"
#include "session/ErrorDeBase.h"
#include "session/ModGlobal.h"
#include "shared/ConfigFormulario.h"

#include <QFileInfo>
#include <QHeaderView>
#include <QTableWidget>
#include <QTimer>
#include <QTreeWidget>

namespace tarvisol::notas {

int JX_CREARAGENDA(db::ClsBaseDatos &base, const QDate &dia, int minutos, const QString &agenda)
{
    if (!dia.isValid())
        return -1;
    if (minutos <= 0)
        minutos = 30;
    const QString nombre
        = agenda.trimmed().isEmpty() ? QLatin1String(AgendaGrupal) : agenda.trimmed();
    const QDateTime desde(dia, QTime(0, 0));
    const QDateTime hasta(dia, QTime(23, 59, 59));
    // One transaction, so that two workstations loading the same day do not
    // both find it empty and lay the slots twice.
    const bool propia = !base.EnTransaccion();
    // A day left without its slots goes to the error log with why; the
    // caller's transaction, when there is one, is the caller's to undo.
    const auto falla = [&](bool deshacer) {
        ModGlobal::AnotaLog(QStringLiteral("JX_CREARAGENDA"),
            QStringLiteral("No se pudieron crear los turnos del día %1 de la agenda %2: %3")
                .arg(ModGlobal::TextoFechaPropuesta(dia), nombre,
                    base.Errors().PrimeraDescripcion()));
        if (deshacer)
            base.DeshacerTransaccion();
        return -1;
    };
    if (propia && !base.IniciarTransaccion())
        return falla(false);
    int agregados = 0;
    bool ok = true;
    db::Recordset hay = base.AbrirRecordset(
        QStringLiteral("SELECT COUNT(*) AS N FROM MV_AGENDA WHERE NOMBREAGENDA = ? "
                       "AND FECHA BETWEEN ? AND ?"),
        { nombre, desde, hasta });
    if (hay.Eof()) {
        ok = false;
    } else if (hay.Numero(QStringLiteral("N")) == 0) {
        for (QDateTime t = desde; ok && t <= hasta; t = t.addSecs(minutos * 60)) {
            ok = base.Ejecutar(
                QStringLiteral("INSERT INTO MV_AGENDA (FECHA, NOMBREAGENDA, MENSAJE) "
                               "VALUES (?, ?, '')"),
                { t, nombre });
            agregados += ok ? 1 : 0;
        }
    }
    if (!ok)
        return falla(propia);
    if (propia && !base.ConfirmarTransaccion())
        return falla(false);
    return agregados;
}

db::Recordset AgendaDelDia(db::ClsBaseDatos &base, const QDateTime &dia)
{
    return base.AbrirRecordset(QStringLiteral("SELECT * FROM MV_Agenda WHERE FECHA = ?"), { dia });
}

namespace {

// The minutes of a slot as the setting keeps them; none set, 30.
int minutosDe(const QString &valor)
{
    const int m = int(ClsUtilidades::Val(valor));
    return m == 0 ? 30 : m;
}

} // namespace

int MinutosAgenda(bool *leido)
{
    return minutosDe(ModGlobal::Cfg(QStringLiteral("MinutosAgenda"), nullptr, leido));
}

int MinutosAgenda(db::ClsBaseDatos &base, bool *leido)
{
    return minutosDe(ModGlobal::IntentaLeerConfiguracion(
        base, QStringLiteral("MinutosAgenda"), nullptr, leido));
}

QString AgendaDeEntrada(int posicion, const QString &texto, const QString &usuarioSesion,
    const QString &usuarioSistema)
{
    switch (posicion) {
    case 0:
        return QLatin1String(AgendaGrupal);
    case 1:
        return usuarioSesion.trimmed().isEmpty() ? usuarioSistema.trimmed()
                                                 : usuarioSesion.trimmed();
    case 2:
        return QLatin1String(AgendaTodos);
    default:
        return texto;
    }
}

bool EsAgendaTodos(const QString &agenda)
{
    return agenda.compare(QLatin1String(AgendaTodos), Qt::CaseInsensitive) == 0;
}

namespace {

QTime leeHora(const QString &texto, const QTime &defecto)
{
    const QString t = texto.trimmed();
    for (const char *formato : { "H:mm", "H:mm:ss", "HH:mm", "HH:mm:ss" }) {
        const QTime h = QTime::fromString(t, QLatin1String(formato));
        if (h.isValid())
            return h;
    }
    return defecto;
}

// The key's numeric value as a colour; 0 (missing, blank, "0" or no number)
// keeps the default.
QColor leeColor(const QString &clave, const QColor &defecto)
{
    const qint64 n = qint64(ClsUtilidades::Val(ModGlobal::Cfg(clave).trimmed()));
    return n != 0 ? ClsUtilidades::ColorDeNumero(n) : defecto;
}

QString placeholders(int n)
{
    QStringList p;
    for (int i = 0; i < n; ++i)
        p << QStringLiteral("?");
    return p.join(QStringLiteral(", "));
}

} // namespace

HorarioAgenda HorarioAgenda::Configurado()
{
    HorarioAgenda h;
    h.laborales = leeColor(QStringLiteral("gColorHorariosLaborales"), h.laborales);
    h.noLaborales = leeColor(QStringLiteral("gColorHorariosNoLaborales"), h.noLaborales);
    h.desde = leeHora(ModGlobal::Cfg(QStringLiteral("HorarioAtencionDesde")), h.desde);
    h.hasta = leeHora(ModGlobal::Cfg(QStringLiteral("HorarioAtencionHasta")), h.hasta);
    return h;
}

ResultadoDia CargarDia(QTableWidget *grid, const PedidoDia &pedido, db::ClsBaseDatos &base,
    const HorarioAgenda &horario, int maximo)
{
    ResultadoDia r;
    r.agenda = AgendaDeEntrada(pedido.posicionAgenda, pedido.textoAgenda, ModGlobal::UsuarioSesion,
        ClsInfoSistema::UsuarioWindows());
    ModGlobal::AgendaActual = r.agenda;
    const bool todos = EsAgendaTodos(r.agenda);
    const QString busqueda = pedido.busqueda.trimmed();
    const bool buscando = !busqueda.isEmpty();
    const bool conFecha = buscando || pedido.resumido;

    if (grid) {
        grid->clear();
        grid->setColumnCount(7);
        // A load that reads no rows (or cannot read them) leaves two empty,
        // uncoloured rows; the slots read go above them and they go at the end.
        grid->setRowCount(0);
        grid->setRowCount(2);
        const QFontMetrics fm(grid->font());
        const int anchos[7] = { conFecha ? 15 : 5, todos ? 10 : 0, 50, 0, 0, 0, 0 };
        for (int c = 0; c < 7; ++c) {
            grid->setColumnHidden(c, anchos[c] == 0);
            if (anchos[c] > 0)
                grid->setColumnWidth(
                    c, fm.horizontalAdvance(QString(anchos[c], QLatin1Char('X'))) + 12);
        }
    }
    if (r.agenda.trimmed().isEmpty())
        return r; // no agenda: nothing to create nor to show

    // The agendas on show: the one chosen, or for "Todos" those shared with
    // the session user and his own.
    QStringList agendas { r.agenda };
    if (todos) {
        agendas = agenda::AgendasVisibles(base, ModGlobal::UsuarioSesion);
        if (!ModGlobal::UsuarioSesion.trimmed().isEmpty())
            agendas << ModGlobal::UsuarioSesion;
    } else if (pedido.dia.isValid()) {
        // Slots are laid at the minutes configured or not at all: a key that
        // cannot be read goes to the error dialog (Retry reads it again). The
        // load shows the rows there are; a day left without slots is in the
        // error log.
        int minutos = 0;
        const int respuesta = ModGlobal::ReintentaLectura(
            base,
            [&] {
                bool leido = false;
                minutos = MinutosAgenda(base, &leido);
                return leido;
            },
            18, QStringLiteral("CargarDia"));
        base.Errors().Clear();
        if (respuesta == 0)
            JX_CREARAGENDA(base, pedido.dia, minutos, r.agenda);
    }
    if (agendas.isEmpty())
        return r;

    QString sql = QStringLiteral("SELECT * FROM MV_AGENDA WHERE NOMBREAGENDA IN (")
        + placeholders(agendas.size()) + QLatin1Char(')');
    QVariantList valores;
    for (const QString &a : std::as_const(agendas))
        valores << a;
    if (buscando) {
        sql += QStringLiteral(" AND MENSAJE LIKE ? ESCAPE '\\'");
        valores << calendar::PatronContiene(busqueda);
    } else {
        sql += QStringLiteral(" AND FECHA BETWEEN ? AND ?");
        valores << QDateTime(pedido.dia, QTime(0, 0)) << QDateTime(pedido.dia, QTime(23, 59, 59));
        if (pedido.resumido)
            sql += QStringLiteral(" AND MENSAJE <> ''");
    }
    // The checklist's notes carry marker dates of 1949: they are no slots.
    sql += QStringLiteral(" AND FECHA > ? ORDER BY FECHA, ID");
    valores << QDateTime(QDate(1949, 12, 31), QTime(0, 0));
    // The slots' creation is not examined: what is told is the read.
    base.Errors().Clear();
    db::Recordset rs = base.AbrirRecordset(sql, valores);
    if (!rs.Abierto()) {
        r.fallo = true;
        return r;
    }
    if (!grid)
        return r;

    const QString formato = conFecha ? QStringLiteral("dd/MM/yy HH:mm") : QStringLiteral("HH:mm");
    int primeraLaboral = 0;
    for (; !rs.Eof(); rs.MoveNext()) {
        if (r.filas >= maximo) {
            r.cortado = true;
            break;
        }
        const QDateTime fecha = rs.Fecha(QStringLiteral("FECHA"));
        const int fila = r.filas++;
        grid->insertRow(fila);
        const QStringList celdas {
            fecha.toString(formato),
            rs.Texto(QStringLiteral("NOMBREAGENDA")),
            rs.Texto(QStringLiteral("MENSAJE")),
            rs.Texto(QStringLiteral("IdProcesoBusqueda")).trimmed(),
            rs.Texto(QStringLiteral("IdEntrevista")).trimmed(),
            rs.Texto(QStringLiteral("ID")).trimmed(),
            QString(),
        };
        for (int c = 0; c < celdas.size(); ++c)
            grid->setItem(fila, c, new QTableWidgetItem(celdas.at(c)));
        const bool laboral = fecha >= QDateTime(fecha.date(), horario.desde)
            && fecha <= QDateTime(fecha.date(), horario.hasta);
        grid->item(fila, 2)->setBackground(laboral ? horario.laborales : horario.noLaborales);
        if (laboral && primeraLaboral == 0)
            primeraLaboral = fila;
    }
    if (r.filas > 0) {
        grid->setRowCount(r.filas);
        // Chosen first: choosing the wide message cell scrolls the time off.
        grid->setCurrentCell(0, 2);
        // The day opens with the slot above the first working-hours one on
        // top, its time in sight.
        const int arriba = qMax(primeraLaboral - 1, 0);
        grid->scrollToItem(grid->item(arriba, 0), QAbstractItemView::PositionAtTop);
        // A grid not laid out yet takes the place when it is.
        QTimer::singleShot(0, grid, [grid, arriba] {
            if (grid->item(arriba, 0))
                grid->scrollToItem(grid->item(arriba, 0), QAbstractItemView::PositionAtTop);
        });
    }
    if (r.cortado)
        tarvisol::MsgBox(QStringLiteral("Se muestran las primeras %1 filas: hay más. "
                                        "Acote la búsqueda para ver el resto.")
                             .arg(maximo),
            vb::vbOKOnly | vb::vbInformation, QStringLiteral("Aviso al operador"));
    return r;
}

QString ArchivoMonitor()
{
    return ModGlobal::CarpetaPrograma + QStringLiteral("tarvisol-monitor");
}

void ClickAviso(bool marcado)
{
    ModGlobal::ArchivoIni().GrabaValor(QLatin1String(ModGlobal::ArchivoIniPrograma),
        ModGlobal::ClaveMaquina, QStringLiteral("AvisoAlarma"),
        marcado ? QStringLiteral("1") : QStringLiteral("0"));
    const QString monitor = ArchivoMonitor();
    if (!QFileInfo::exists(monitor) || !marcado)
        return;
    // The monitor gets the session like every sibling program.
    qint64 idTarea = 0;
    ModGlobal::MenuExes(QStringLiteral("shell:tarvisol-monitor"), QString(), idTarea);
}

} // namespace tarvisol::notas

namespace tarvisol::notas {

void ImprimirAgenda(ImpresoraTwips &impresora, const QTableWidget &grid,
    const QString &usuarioBase, const QDate &dia, const QString &agenda, const QColor &laborales)
{
    const double limite = impresora.ScaleHeight() + impresora.ScaleTop() - 1440;
    const QString regla(108, QLatin1Char('_'));
    const bool todos = EsAgendaTodos(agenda);
    impresora.CurrentY = 1000;
    impresora.Fuente(QStringLiteral("Arial"), 15);
    impresora.Imprime(usuarioBase);
    impresora.Imprime(QStringLiteral("%1/%2/%3").arg(dia.day()).arg(dia.month()).arg(dia.year()));
    impresora.Fuente(QStringLiteral("Arial"), 8);
    const auto texto = [&grid](int fila, int columna) {
        const QTableWidgetItem *item = grid.item(fila, columna);
        return item ? item->text() : QString();
    };
    for (int i = 0; i < grid.rowCount(); ++i) {
        impresora.CurrentX = 800;
        const QTableWidgetItem *mensaje = grid.item(i, 2);
        const bool laboral = mensaje && mensaje->background().style() != Qt::NoBrush
            && mensaje->background().color() == laborales;
        if (!texto(i, 2).isEmpty() || laboral) {
            QStringList partes { texto(i, 0) };
            if (todos)
                partes << texto(i, 1);
            partes << texto(i, 2);
            impresora.Imprime(partes.join(QLatin1Char('\t')));
            impresora.Imprime(regla);
        }
        if (impresora.CurrentY >= limite) {
            impresora.NewPage();
            impresora.CurrentY = 1000;
        }
    }
    impresora.EndDoc();
}

} // namespace tarvisol::notas
