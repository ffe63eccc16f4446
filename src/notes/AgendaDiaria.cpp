#include "notes/AgendaDiaria.h"

#include "session/MenuExes.h"

#include "shared/ConfigFormulario.h"
#include "platform/core/ClsArchivoIni.h"
#include "platform/core/ClsUtilidades.h"
#include "platform/database/ClsBaseDatos.h"
#include "session/Configuracion.h"
#include "session/ModGlobal.h"

#include <QFileInfo>
#include <QHeaderView>
#include <QTableWidget>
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
    if (propia && !base.IniciarTransaccion())
        return -1;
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
    if (!propia)
        return ok ? agregados : -1;
    if (!ok) {
        base.DeshacerTransaccion();
        return -1;
    }
    return base.ConfirmarTransaccion() ? agregados : -1;
}

int MinutosAgenda()
{
    const int m = int(ClsUtilidades::Val(ModGlobal::Cfg(QStringLiteral("MinutosAgenda"))));
    return m == 0 ? 30 : m;
}

db::Recordset CargarDia(
    QTableWidget *grid, int posicionAgenda, const QString &textoAgenda, const QDate &dia)
{
    db::ClsBaseDatos &base = ModGlobal::BaseDatos();
    const int minutos = MinutosAgenda();
    QString agenda;
    switch (posicionAgenda) {
    case 0:
        agenda = QLatin1String(AgendaGrupal);
        break;
    case 1:
        agenda = ModGlobal::UsuarioSesion.trimmed().isEmpty() ? ClsInfoSistema::UsuarioWindows()
                                                              : ModGlobal::UsuarioSesion;
        break;
    case 2:
        agenda = QStringLiteral("Todos");
        break;
    default:
        agenda = textoAgenda;
        break;
    }
    ModGlobal::AgendaActual = agenda;
    const bool todos = agenda.compare(QLatin1String("Todos"), Qt::CaseInsensitive) == 0;
    if (!todos && minutos > 0)
        JX_CREARAGENDA(base, dia, minutos, agenda);

    const QDateTime desde(dia, QTime(0, 0));
    const QDateTime hasta(dia, QTime(23, 59, 59));
    db::Recordset rs = todos
        ? base.AbrirRecordset(QStringLiteral("SELECT * FROM MV_AGENDA WHERE FECHA BETWEEN ? AND ? "
                                             "ORDER BY FECHA"),
            { desde, hasta })
        : base.AbrirRecordset(QStringLiteral("SELECT * FROM MV_AGENDA WHERE FECHA BETWEEN ? AND ? "
                                             "AND NOMBREAGENDA = ? ORDER BY FECHA"),
            { desde, hasta, agenda });
    if (grid) {
        grid->clear();
        grid->setColumnCount(7);
        grid->setRowCount(0);
        for (; !rs.Eof(); rs.MoveNext()) {
            const int fila = grid->rowCount();
            grid->insertRow(fila);
            const QStringList celdas {
                rs.Fecha(QStringLiteral("FECHA")).toString(QStringLiteral("HH:mm")),
                rs.Texto(QStringLiteral("NOMBREAGENDA")),
                rs.Texto(QStringLiteral("MENSAJE")),
                rs.Texto(QStringLiteral("IdProcesoBusqueda")).trimmed(),
                rs.Texto(QStringLiteral("IdEntrevista")).trimmed(),
                rs.Texto(QStringLiteral("ID")).trimmed(),
            };
            for (int c = 0; c < celdas.size(); ++c)
                grid->setItem(fila, c, new QTableWidgetItem(celdas.at(c)));
        }
        for (int c = 0; c < 7; ++c)
            grid->setColumnHidden(c, !(c == 0 || c == 2 || (c == 1 && todos)));
        grid->horizontalHeader()->setSectionResizeMode(2, QHeaderView::Stretch);
        rs.MoveFirst();
    }
    return rs;
}

void InicializaListNov(QWidget *formulario, QTreeWidget *lvwNovedad)
{
    ModGlobal::ConfiguraColumnas(formulario, lvwNovedad,
        { { QString(), 300 }, { QStringLiteral("Hora"), 1200 },
            { QStringLiteral("Asignado a"), 1500 }, { QStringLiteral("Cuenta"), 2500 },
            { QStringLiteral("Tarea"), 1500 }, { QStringLiteral("Detalle"), 4000 },
            { QStringLiteral("De"), 1200 }, { QStringLiteral("Numero"), 900 },
            { QStringLiteral("CodigoEstado"), 0 }, { QStringLiteral("ID"), 0 } });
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
