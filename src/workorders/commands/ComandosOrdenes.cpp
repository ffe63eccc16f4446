#include "workorders/commands/ComandosOrdenes.h"

#include "calendar/storage/Rt_Agenda.h"
#include "calendar/storage/SQLDataHelper.h"
#include "platform/calendar/CalendarControl.h"
#include "platform/core/ClsUtilidades.h"
#include "platform/database/ClsBaseDatos.h"
#include "platform/database/DesenlaceGuardado.h"
#include "platform/widgets/Avisos.h"
#include "session/Ayudantes.h"
#include "session/Configuracion.h"
#include "session/ErrorDeBase.h"
#include "session/FormatoRegional.h"
#include "session/MenuExes.h"
#include "session/ModGlobal.h"
#include "workorders/lifecycle/ABM_Varios.h"
#include "workorders/lifecycle/FrmFechas.h"
#include "workorders/lifecycle/FrmOTOrigen.h"

#include <QLabel>
#include <QLineEdit>
#include <QTreeWidget>

#include <optional>

namespace tarvisol::ordenes {

namespace {

using db::ClsBaseDatos;
using db::Recordset;

const QString TituloOperador = QStringLiteral("Aviso al operador!");
const QString Continuar = QStringLiteral("\r\n-Esta seguro de Continuar...?");

bool esOT(const QString &tc)
{
    return tc.trimmed().compare(QLatin1String("OT"), Qt::CaseInsensitive) == 0;
}

// The order's header ("" fields when it is gone).
Recordset leeCabecera(ClsBaseDatos &s, const ClaveOrden &c, const QString *cuenta = nullptr)
{
    QString sql = QStringLiteral("SELECT * FROM V_MV_CPTE WHERE TC = ? AND IDCOMPROBANTE = ? "
                                 "AND IDCOMPLEMENTO = ?");
    QVariantList valores { c.tc, c.idComprobante, int(ClsUtilidades::Val(c.idComplemento)) };
    // An empty account is a condition as well: it matches only orders
    // without an account.
    if (cuenta) {
        sql += QStringLiteral(" AND CUENTA = ?");
        valores << (cuenta->isNull() ? QStringLiteral("") : *cuenta);
    }
    return s.AbrirRecordset(sql, valores);
}

// One read of a command that the database refuses goes to the list's error
// dialog: Retry reads again. 0 when read; else the answer that ended the
// tries (Ignore: go on without its rows), the error taken off the session.
int leeOPregunta(ClsBaseDatos &s, Recordset &rs, const std::function<Recordset()> &lectura)
{
    const int respuesta = ModGlobal::ReintentaLectura(
        s,
        [&] {
            rs = lectura();
            return rs.Abierto();
        },
        18, QStringLiteral("lvwDB"));
    if (respuesta != 0) {
        s.Errors().Clear();
        rs = Recordset();
    }
    return respuesta;
}

// The reason of a read the database refused, for the command's list of
// orders it could not process.
QString fallaDeLectura(ClsBaseDatos &s, const ClaveOrden &c)
{
    const QString texto = c.tc + QLatin1Char(' ') + c.idComprobante + QStringLiteral(": ")
        + s.Errors().PrimeraDescripcion();
    s.Errors().Clear();
    return texto;
}

// Runs the statements of one order in a transaction of its own.
// `error` receives the database's first error when it fails.
bool enTransaccion(
    ClsBaseDatos &s, const QList<QPair<QString, QVariantList>> &sentencias, QString *error)
{
    s.Errors().Clear();
    if (!s.IniciarTransaccion()) {
        *error = s.Errors().PrimeraDescripcion();
        return false;
    }
    for (const auto &[sql, valores] : sentencias) {
        if (!s.Ejecutar(sql, valores)) {
            *error = s.Errors().PrimeraDescripcion();
            s.DeshacerTransaccion();
            return false;
        }
    }
    if (s.ConfirmarTransaccion())
        return true;
    *error = s.Errors().PrimeraDescripcion();
    s.DeshacerTransaccion();
    return false;
}

void finDelProceso(const ResultadoProceso &r)
{
    if (r.fallidas.isEmpty() && r.inciertas.isEmpty()) {
        MsgBox(QStringLiteral("Proceso Finalizado"));
        return;
    }
    // The orders whose outcome is unknown are told here alone, apart from
    // those surely not processed.
    QStringList partes;
    if (!r.fallidas.isEmpty()) {
        partes << QStringLiteral("El proceso terminó con errores: ")
                + QString::number(r.fallidas.size())
                + QStringLiteral(" orden(es) no se pudieron procesar:\n")
                + r.fallidas.join(QLatin1Char('\n'));
    }
    if (!r.inciertas.isEmpty()) {
        partes << (r.fallidas.isEmpty() ? QStringLiteral("El proceso terminó, pero no se sabe "
                                                         "todavía si se procesaron ")
                                        : QStringLiteral("Y no se sabe todavía si se "
                                                         "procesaron "))
                + QString::number(r.inciertas.size()) + QStringLiteral(" orden(es):\n")
                + r.inciertas.join(QLatin1Char('\n'));
    }
    MsgBox(partes.join(QStringLiteral("\n\n")), vb::vbExclamation, TituloOperador);
}

// An order whose transaction's COMMIT went and whose answer was lost, the
// server out of reach to ask: one of the run's unknown ones, named for the
// words that tell later what became of it. `que` names the work done on it.
bool incierta(ClsBaseDatos &s, ResultadoProceso &r, const ClaveOrden &c, const QString &que)
{
    if (db::DesenlaceUltimoGuardado(s) != db::DesenlaceGuardado::Incierto)
        return false;
    r.inciertas << c.tc + QLatin1Char(' ') + c.idComprobante + QStringLiteral(": ")
            + db::TextoGuardadoIncierto(
                s, que + QStringLiteral(" de la orden ") + c.tc + QLatin1Char(' ') + c.idComprobante);
    s.Errors().Clear();
    return true;
}

} // namespace

ClaveOrden DivideClave(const QString &clave)
{
    return { clave.left(4).trimmed(), clave.mid(4, 13), clave.mid(17).trimmed() };
}

QStringList ClavesTildadas(const QTreeWidget *lista)
{
    QStringList r;
    for (int i = 0; lista && i < lista->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *item = lista->topLevelItem(i);
        if (item->checkState(0) == Qt::Checked)
            r << item->data(0, Qt::UserRole).toString();
    }
    return r;
}

QString ClaveSeleccionada(const QTreeWidget *lista)
{
    const QTreeWidgetItem *item = lista ? lista->currentItem() : nullptr;
    return item ? item->data(0, Qt::UserRole).toString() : QString();
}

ResultadoProceso EliminarOrdenes(const QStringList &claves)
{
    ResultadoProceso r;
    if (MsgBox(QStringLiteral("Atencion, este proceso eliminará fisicamente las ordenes de trabajo "
                              "marcadas con un tilde (solo si estan pendientes, no elimina las "
                              "finalizadas o facturadas)")
                + Continuar,
            vb::vbYesNo | vb::vbQuestion | vb::vbDefaultButton2, TituloOperador)
        != vb::vbYes)
        return r;
    r.confirmado = true;
    ClsBaseDatos &s = ModGlobal::BaseDatos();
    for (const QString &clave : claves) {
        const ClaveOrden c = DivideClave(clave);
        const Recordset cabecera = leeCabecera(s, c);
        if (!cabecera.Abierto()) {
            r.fallidas << clave.trimmed() + QStringLiteral(": ") + s.Errors().PrimeraDescripcion();
            continue;
        }
        if (cabecera.Eof())
            continue; // deleted meanwhile
        const QVariant finalizada = cabecera.Valor(QStringLiteral("FINALIZADA"));
        if (finalizada.isNull() || cabecera.Numero(QStringLiteral("FINALIZADA")) != 0) {
            MsgBox(QStringLiteral("El comprobante ") + c.tc + QLatin1Char(' ') + clave
                    + QStringLiteral(" esta finalizada, no se puede eliminar!"),
                vb::vbInformation | vb::vbOKOnly, TituloOperador);
            r.rechazadas << c.idComprobante;
            continue;
        }
        // An order another voucher applies (its invoice) is kept as well;
        // one whose invoices cannot be read is not taken for uninvoiced.
        const Recordset aplicada = s.AbrirRecordset(
            QStringLiteral("SELECT 1 FROM MV_APLICACION WHERE TCO_ORIGEN = ? "
                           "AND IDComprobante_Origen = ?"),
            { c.tc, c.idComprobante });
        if (!aplicada.Abierto()) {
            r.fallidas << fallaDeLectura(s, c);
            continue;
        }
        if (!aplicada.Eof()) {
            MsgBox(QStringLiteral("El comprobante ") + c.tc + QLatin1Char(' ') + clave
                    + QStringLiteral(" esta facturada, no se puede eliminar!"),
                vb::vbInformation | vb::vbOKOnly, TituloOperador);
            r.rechazadas << c.idComprobante;
            continue;
        }

        const QVariantList v { c.tc, c.idComprobante, int(ClsUtilidades::Val(c.idComplemento)) };
        QList<QPair<QString, QVariantList>> sentencias;
        for (const char *tabla : { "V_MV_CPTEINSUMOS", "V_MV_CPTE_OBSERV", "V_MV_CPTEDOC",
                 "V_MV_CPTETAREAS", "V_MV_CPTETERCEROS", "V_MV_CPTEENCOMISION", "V_MV_CPTE" }) {
            sentencias.append({ QStringLiteral("DELETE FROM ") + QLatin1String(tabla)
                    + QStringLiteral(" WHERE TC = ? AND IDCOMPROBANTE = ? AND IDCOMPLEMENTO = ?"),
                v });
        }
        if (esOT(c.tc)) {
            sentencias.append({ QStringLiteral("DELETE FROM V_MV_CRONOGRAMA WHERE IDCOMPROBANTE = ?"),
                { c.idComprobante } });
        }
        QString error;
        if (enTransaccion(s, sentencias, &error)) {
            r.hechas << c.idComprobante;
        } else if (!incierta(s, r, c, QStringLiteral("la eliminación"))) {
            const QString texto = c.tc + QLatin1Char(' ') + c.idComprobante + QStringLiteral(": ")
                + error;
            MsgBox(QStringLiteral("No se pudo eliminar el comprobante ") + texto,
                vb::vbCritical | vb::vbOKOnly, TituloOperador);
            r.fallidas << texto;
        }
    }
    finDelProceso(r);
    return r;
}

ResultadoProceso FinalizarOrdenes(const QStringList &claves)
{
    ResultadoProceso r;
    if (claves.isEmpty()) {
        MsgBox(QStringLiteral("No hay ninguna orden de trabajo tildada: no se finalizó ninguna."),
            vb::vbInformation | vb::vbOKOnly, TituloOperador);
        return r;
    }
    if (MsgBox(QStringLiteral("Atencion, este proceso FINALIZA las ordenes de trabajo marcadas "
                              "con un tilde")
                + Continuar,
            vb::vbYesNo | vb::vbQuestion | 0, TituloOperador)
        != vb::vbYes)
        return r;
    r.confirmado = true;
    ClsBaseDatos &s = ModGlobal::BaseDatos();
    for (const QString &clave : claves) {
        const ClaveOrden c = DivideClave(clave);
        const Recordset cabecera = leeCabecera(s, c);
        if (!cabecera.Abierto()) {
            r.fallidas << fallaDeLectura(s, c);
            continue;
        }
        if (cabecera.Eof())
            continue;
        QString motivo;
        QString fecha;
        if (ABM_Varios::FinalizarOT(
                c.tc, c.idComprobante, c.idComplemento, motivo, QString(), QString(), fecha, false)) {
            r.hechas << c.idComprobante;
            continue;
        }
        if (incierta(s, r, c, QStringLiteral("la finalización")))
            continue;
        MsgBox(motivo + QLatin1Char(' ') + c.tc + QLatin1Char(' ') + c.idComprobante);
        // The database failed the finishing (its errors stay on the session;
        // a refusal leaves none): the order is among those the run could not
        // process, with the cause, not a refusal.
        if (s.Errors().isEmpty()) {
            r.rechazadas << c.idComprobante;
        } else {
            r.fallidas << c.tc + QLatin1Char(' ') + c.idComprobante + QStringLiteral(": ") + motivo;
            s.Errors().Clear();
        }
    }
    finDelProceso(r);
    return r;
}

VentanaOrigen VentanaOrigenModal(QWidget *padre)
{
    return [padre](DatosOrigen &d) {
        ciclo::FrmOTOrigen ventana(padre);
        ventana.txtFields(0)->setText(d.sucursal);
        ventana.txtFields(1)->setText(d.numero);
        ventana.txtFields(2)->setText(d.letra);
        ventana.txtFields(3)->setText(d.cuenta);
        ventana.lbldesc()->setText(d.descripcion);
        ventana.exec();
        d.sucursal = ventana.txtFields(0)->text();
        d.numero = ventana.txtFields(1)->text();
        d.letra = ventana.txtFields(2)->text();
        d.cuenta = ventana.txtFields(3)->text();
        return ventana.Aceptar;
    };
}

ResultadoProceso CambiarOrigen(
    const QString &claveSeleccionada, const QStringList &claves, const VentanaOrigen &ventana)
{
    ResultadoProceso r;
    if (MsgBox(QStringLiteral("Atencion, este proceso se utiliza para corregir el comprobante "
                              "origen de las OT Seleccionadas, (En el caso de OT generadas "
                              "automaticamente por cronograma)")
                + Continuar,
            vb::vbYesNo | vb::vbQuestion | vb::vbDefaultButton2, TituloOperador)
        != vb::vbYes)
        return r;
    r.confirmado = true;
    ClsBaseDatos &s = ModGlobal::BaseDatos();

    // The proposal: the selected order's account and its oldest order.
    DatosOrigen datos;
    Recordset cabecera;
    const int respuesta
        = leeOPregunta(s, cabecera, [&] { return leeCabecera(s, DivideClave(claveSeleccionada)); });
    if (respuesta != 0 && respuesta != vb::vbIgnore)
        return r;
    if (!cabecera.Eof()) {
        datos.cuenta = cabecera.Texto(QStringLiteral("CUENTA"));
        // The account's name and the oldest order are read as the header
        // is: Retry reads again, Ignore proposes without them, any other
        // answer ends the command.
        Recordset cuenta;
        const int respuestaCuenta = ModGlobal::ReintentaLectura(
            s,
            [&] {
                QString codigo = datos.cuenta;
                const bool hallada = ModGlobal::BuscaCuenta(codigo, &cuenta);
                if (!s.Errors().isEmpty())
                    return false;
                if (!hallada)
                    cuenta = Recordset();
                return true;
            },
            18, QStringLiteral("lvwDB"));
        if (respuestaCuenta != 0 && respuestaCuenta != vb::vbIgnore)
            return r;
        s.Errors().Clear();
        if (respuestaCuenta == 0 && !cuenta.Eof())
            datos.descripcion = cuenta.Texto(QStringLiteral("Descripcion"));
        Recordset primera;
        const int respuestaPrimera = leeOPregunta(s, primera, [&] {
            return s.AbrirRecordset(
                QStringLiteral("SELECT SUCURSAL, NUMERO, LETRA FROM V_MV_CPTE WHERE TC = 'OT' "
                               "AND ANULADA = 0 AND CUENTA = ? AND SUCURSALCUENTA = ? "
                               "ORDER BY FECHA ASC, IDCOMPROBANTE ASC LIMIT 1"),
                { datos.cuenta, cabecera.Texto(QStringLiteral("SUCURSALCUENTA")) });
        });
        if (respuestaPrimera != 0 && respuestaPrimera != vb::vbIgnore)
            return r;
        if (!primera.Eof()) {
            datos.sucursal = primera.Texto(QStringLiteral("SUCURSAL"));
            datos.numero = primera.Texto(QStringLiteral("NUMERO"));
            datos.letra = primera.Texto(QStringLiteral("LETRA"));
        }
    }

    if (ventana && ventana(datos)) {
        const QString origen = datos.sucursal + datos.numero + datos.letra.toUpper();
        const QString cuenta = datos.cuenta.trimmed();
        for (const QString &clave : claves) {
            const ClaveOrden c = DivideClave(clave);
            const Recordset orden = leeCabecera(s, c, &cuenta);
            if (!orden.Abierto()) {
                r.fallidas << fallaDeLectura(s, c);
                continue;
            }
            if (orden.Eof()) {
                r.rechazadas << c.idComprobante; // another account's, or gone
                continue;
            }
            QList<QPair<QString, QVariantList>> sentencias {
                { QStringLiteral("UPDATE V_MV_CPTE SET TCORIGEN = 'OT', COMPROBANTEORIGEN = ? "
                                 "WHERE TC = ? AND IDCOMPROBANTE = ? AND IDCOMPLEMENTO = ?"),
                    { origen, c.tc, c.idComprobante, int(ClsUtilidades::Val(c.idComplemento)) } },
            };
            if (esOT(c.tc)) {
                sentencias.append({ QStringLiteral("UPDATE V_MV_CRONOGRAMA SET "
                                                   "IDCOMPROBANTEORIGEN = ? WHERE IDCOMPROBANTE = ?"),
                    { origen, c.idComprobante } });
            }
            QString error;
            if (enTransaccion(s, sentencias, &error)) {
                r.hechas << c.idComprobante;
            } else if (!incierta(s, r, c, QStringLiteral("el cambio de origen"))) {
                const QString texto = c.tc + QLatin1Char(' ') + c.idComprobante
                    + QStringLiteral(": ") + error;
                MsgBox(QStringLiteral("No se pudo cambiar el origen del comprobante ") + texto,
                    vb::vbCritical | vb::vbOKOnly, TituloOperador);
                r.fallidas << texto;
            }
        }
    }
    finDelProceso(r);
    return r;
}

VentanaFechas VentanaFechasModal(QWidget *padre)
{
    return [padre](QString &fecha, QString &hora) {
        ciclo::FrmFechas ventana(padre);
        ventana.FhFecha = fecha;
        ventana.FhHora = hora;
        ventana.exec();
        fecha = ventana.FhFecha;
        hora = ventana.FhHora;
        return ventana.Aceptar;
    };
}

bool CambiarFechas(const QString &clave, const VentanaFechas &ventana)
{
    ClsBaseDatos &s = ModGlobal::BaseDatos();
    const ClaveOrden c = DivideClave(clave);
    Recordset cabecera;
    // Without the order's row there is nothing to go on with, Ignore too.
    if (leeOPregunta(s, cabecera, [&] { return leeCabecera(s, c); }) != 0 || cabecera.Eof())
        return false;
    if (cabecera.Valor(QStringLiteral("FINALIZADA")).isNull()
        || cabecera.Numero(QStringLiteral("FINALIZADA")) != 0) {
        MsgBox(QStringLiteral("Este comprobante se encuentra finalizado, no se puede modificar"),
            vb::vbInformation | vb::vbOKOnly, QStringLiteral("Atencion"));
        return false;
    }
    const QDateTime inicio = cabecera.Fecha(QStringLiteral("FECHAESTINICIO"));
    // In the workstation's short date with its four-digit year, as every
    // date box shows a date: a start in 2031 comes back as 2031.
    QString fecha = ModGlobal::TextoFechaCaja(inicio.date());
    QString hora = inicio.isValid() ? inicio.toString(ModGlobal::ObtieneFormatoHora()) : QString();
    if (!ventana || !ventana(fecha, hora))
        return false;

    // The window hands back the date as its field shows it and the user
    // typed it: in the workstation's short date.
    const QDateTime dia = ModGlobal::LeeFechaTexto(fecha);
    const QDateTime momento = hora.trimmed().isEmpty()
        ? dia
        : ModGlobal::LeeFechaTexto(fecha + QLatin1Char(' ') + hora.trimmed());
    if (!dia.isValid() || !momento.isValid()) {
        MsgBox(QStringLiteral("La fecha u hora ingresada no es válida"), vb::vbOKOnly);
        return false;
    }
    const QDateTime soloDia = dia.date().startOfDay();
    // The order keeps its planned length: an end before its start would
    // hide it from every date range.
    const QDateTime finAnterior = cabecera.Fecha(QStringLiteral("FECHAESTFIN"));
    const qint64 duracion = inicio.isValid() && finAnterior.isValid()
        ? qMax<qint64>(0, inicio.secsTo(finAnterior))
        : 0;
    const QDateTime fin = momento.addSecs(duracion);

    // Whether a new visit is wanted, read before the transaction: a failure
    // goes to the error dialog, where Ignore reads on as a missing key and
    // any other answer but Retry ends the command with nothing changed.
    QString agendarTexto;
    const int respuestaAgendar = ModGlobal::ReintentaLectura(
        s,
        [&] {
            bool leido = false;
            agendarTexto = ModGlobal::IntentaLeerConfiguracion(
                s, QStringLiteral("OTAgendar"), nullptr, &leido);
            return leido;
        },
        18, QStringLiteral("Cfg"));
    if (respuestaAgendar != 0 && respuestaAgendar != vb::vbIgnore)
        return false;
    const bool agendar = respuestaAgendar == 0
        && agendarTexto.compare(QLatin1String("SI"), Qt::CaseInsensitive) == 0;

    s.Errors().Clear();
    if (!s.IniciarTransaccion()) {
        MsgBox(s.Errors().PrimeraDescripcion(), vb::vbOKOnly);
        return false;
    }
    auto falla = [&]() {
        const QString texto = s.Errors().PrimeraDescripcion();
        s.DeshacerTransaccion();
        MsgBox(texto, vb::vbOKOnly);
        return false;
    };
    if (!s.Ejecutar(QStringLiteral("UPDATE V_MV_CPTE SET FECHA = ?, FECHAESTINICIO = ?, "
                                   "FECHAESTFIN = ? WHERE TC = ? AND IDCOMPROBANTE = ? "
                                   "AND IDCOMPLEMENTO = ?"),
            { soloDia, momento, fin, c.tc, c.idComprobante,
                int(ClsUtilidades::Val(c.idComplemento)) }))
        return falla();
    if (!s.Ejecutar(QStringLiteral("UPDATE V_MV_CRONOGRAMA SET FECHA_INICIO = ? "
                                   "WHERE IDCOMPROBANTE = ?"),
            { momento, c.idComprobante }))
        return falla();
    // The order's visits move with it, in every agenda, keeping their texts
    // (place, notes), agenda and length; without a time entered they keep
    // their own time of day. A series tied to the order moves whole: its
    // pattern starts on the new date (its end date, when it has one, moves
    // as many days) keeping its recurrence, and its master spans the moved
    // series; the occurrences changed or deleted one by one belonged to the
    // old dates and go, as when a series' pattern is changed in the calendar.
    const Recordset eventos = s.AbrirRecordset(
        QStringLiteral("SELECT EventID, StartDateTime, EndDateTime, RecurrenceState, "
                       "RecurrencePatternID FROM CalendarEvents "
                       "WHERE TC = 'OT' AND IDCOMPROBANTE = ? "
                       "AND COALESCE(RecurrenceState, 0) IN (0, 1)"),
        { c.idComprobante });
    if (!eventos.Abierto())
        return falla();
    const bool sinHora = hora.trimmed().isEmpty();
    int movidos = 0;
    for (Recordset e = eventos; !e.Eof(); e.MoveNext()) {
        const QVariant id = e.Valor(QStringLiteral("EventID"));
        std::optional<calendar::CalendarRecurrencePattern> patron;
        if (e.Entero(QStringLiteral("RecurrenceState"))
            == int(calendar::EventRecurrence::Master)) {
            const Recordset fila = s.AbrirRecordset(
                QStringLiteral("SELECT * FROM CalendarRecurrencePatterns "
                               "WHERE RecurrencePatternID = ?"),
                { e.Valor(QStringLiteral("RecurrencePatternID")) });
            if (!fila.Abierto())
                return falla();
            patron = calendar::SQLDataHelper::PatronDesdeFila(fila);
        }
        if (patron && patron->PatternStartDate.isValid()) {
            const qint64 dias = patron->PatternStartDate.daysTo(dia.date());
            patron->PatternStartDate = dia.date();
            if (!sinHora)
                patron->EventStartTime = momento.time();
            if (patron->endMethod() == calendar::PatternEnd::ByDate
                && patron->PatternEndDate.isValid())
                patron->PatternEndDate = patron->PatternEndDate.addDays(dias);
            const auto lapso = calendar::SeriesSpan(*patron);
            if (!calendar::SQLDataHelper::PutRPatternToRS(s, *patron)
                || !s.Ejecutar(QStringLiteral("DELETE FROM CalendarEvents "
                                              "WHERE RecurrenceState = ? "
                                              "AND RecurrencePatternID = ?"),
                    { int(calendar::EventRecurrence::Exception), patron->RecurrencePatternID })
                || !s.Ejecutar(QStringLiteral("UPDATE CalendarEvents SET StartDateTime = ?, "
                                              "EndDateTime = ? WHERE EventID = ?"),
                    { lapso.first, lapso.second, id }))
                return falla();
            ++movidos;
            continue;
        }
        const QDateTime desde = e.Fecha(QStringLiteral("StartDateTime"));
        const QDateTime hasta = e.Fecha(QStringLiteral("EndDateTime"));
        const QDateTime nuevoInicio = sinHora && desde.isValid()
            ? QDateTime(dia.date(), desde.time())
            : momento;
        const qint64 largo
            = desde.isValid() && hasta.isValid() ? qMax<qint64>(0, desde.secsTo(hasta)) : 0;
        if (!s.Ejecutar(QStringLiteral("UPDATE CalendarEvents SET StartDateTime = ?, "
                                       "EndDateTime = ? WHERE EventID = ?"),
                { nuevoInicio, nuevoInicio.addSecs(largo), id }))
            return falla();
        ++movidos;
    }
    if (movidos == 0 && agendar) {
        const QDateTime inicioEvento = sinHora ? QDateTime(dia.date(), QTime(10, 0)) : momento;
        const QString comentarios = cabecera.Texto(QStringLiteral("COMENTARIOS"));
        QString sql;
        // Built only, so that a refusal can still undo the whole change.
        if (!Rt_Agenda::InsertAgendaEvent(cabecera.Texto(QStringLiteral("NOMBRE"))
                    + QStringLiteral(" /") + cabecera.Texto(QStringLiteral("SUCURSALCUENTA"))
                    + QStringLiteral(" (") + comentarios + QLatin1Char(')'),
                // No agenda named: the event goes to the session user's agenda.
                comentarios, ModGlobal::FechaSQL(inicioEvento), QString(), QStringLiteral("OT"),
                c.idComprobante, cabecera.Texto(QStringLiteral("CODIGOMANT")),
                cabecera.Texto(QStringLiteral("CUENTA")), true, sql, &s)
            || !s.Ejecutar(sql))
            return falla();
    }
    if (!s.ConfirmarTransaccion())
        return falla();
    return true;
}

QString ParametroNuevaOrden()
{
    return QStringLiteral("@ParametroAdicional=@Opcion:frmmvotrabajo|@NroComprobante=|");
}

QString ParametroEditarOrden(const QString &clave)
{
    return QStringLiteral("@Opcion:frmmvotrabajo/modificacion|@NroComprobante") + clave.mid(4)
        + QLatin1Char('|');
}

QString ParametroTareasDiarias(
    const QString &clave, QString &tecnicoUsuario, const QString &filtroTecnicos)
{
    if (tecnicoUsuario.trimmed().isEmpty())
        tecnicoUsuario = filtroTecnicos;
    QString orden = clave.mid(4);
    orden.remove(QLatin1Char(' '));
    QString tecnico = tecnicoUsuario;
    tecnico.remove(QLatin1Char('\''));
    return orden + tecnico.trimmed();
}

void NuevaOrden()
{
    qint64 id = 0;
    ModGlobal::MenuExes(QLatin1String(ProgramaOrdenes), ParametroNuevaOrden(), id);
}

void EditarOrden(const QString &clave)
{
    qint64 id = 0;
    ModGlobal::MenuExes(QLatin1String(ProgramaOrdenes), ParametroEditarOrden(clave), id);
}

void CargarTareasDiarias(
    const QString &clave, QString &tecnicoUsuario, const QString &filtroTecnicos)
{
    qint64 id = 0;
    ModGlobal::MenuExes(QLatin1String(ProgramaDiarios),
        ParametroTareasDiarias(clave, tecnicoUsuario, filtroTecnicos), id);
}

} // namespace tarvisol::ordenes
