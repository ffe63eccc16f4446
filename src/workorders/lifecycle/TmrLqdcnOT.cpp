#include "workorders/lifecycle/TmrLqdcnOT.h"

#include "platform/core/ClsUtilidades.h"
#include "platform/database/ClsBaseDatos.h"
#include "platform/database/DesenlaceGuardado.h"
#include "platform/database/EscriturasSueltas.h"
#include "platform/widgets/Avisos.h"
#include "platform/widgets/ClsProgreso.h"
#include "session/Ayudantes.h"
#include "session/ErrorDeBase.h"
#include "session/ModGlobal.h"
#include "workorders/lifecycle/Comunes.h"

#include <QDate>
#include <QHash>

#include <algorithm>

using tarvisol::db::ClsBaseDatos;
using tarvisol::db::Recordset;

namespace TmrLqdcnOT {

namespace {

// Repetitions made by one rebuild at most.
constexpr int MaximoRepeticiones = 999;
// Schedules do not reach back before 2010.
const QDate UltimoDiaSinCronogramas(2009, 12, 31);

bool informa(ClsBaseDatos &base, QString *error)
{
    const QString texto = tarvisol::ciclo::PrimerError(base);
    if (error)
        *error = texto;
    else
        tarvisol::MsgBox(texto, tarvisol::vb::vbOKOnly);
    return false;
}

} // namespace

bool GenerarRepeticiones(
    const QString &idComprobante, bool inicio, bool conservarPendientes, QString *error)
{
    ClsBaseDatos &base = ModGlobal::BaseDatos();
    base.Errors().Clear();
    tarvisol::ciclo::Transaccion t(base);
    if (!t.valida())
        return informa(base, error);
    // Holding the principal row keeps two workstations from rebuilding the
    // same schedule at the same time: the second one sees what the first made.
    if (!base.Ejecutar(QStringLiteral("UPDATE V_MV_CRONOGRAMA SET Principal = Principal "
                                      "WHERE IdComprobante = ? AND Principal = 1"),
            { idComprobante }))
        return informa(base, error);
    const Recordset principal = base.AbrirRecordset(
        QStringLiteral("SELECT * FROM V_MV_CRONOGRAMA WHERE IdComprobante = ? ORDER BY ID LIMIT 1"),
        { idComprobante });
    if (!principal.Abierto())
        return informa(base, error);
    if (principal.Eof() || principal.Numero(QStringLiteral("Principal")) == 0)
        return t.confirma() || informa(base, error);

    const int cada = int(principal.Numero(QStringLiteral("Cada")));
    const QString frecuencia = principal.Texto(QStringLiteral("Frecuencia"));
    const QVariant repeticiones = principal.Valor(QStringLiteral("Repeticiones"));
    const QDateTime inicioCronograma = principal.Fecha(QStringLiteral("Fecha_Inicio"));

    if (!inicio && !conservarPendientes) {
        if (!base.Ejecutar(
                QStringLiteral("DELETE FROM V_MV_CRONOGRAMA WHERE IdComprobanteOrigen = ? "
                               "AND IdComprobante = '0'"),
                { idComprobante }))
            return informa(base, error);
    }
    if (!inicio) {
        if (!base.Ejecutar(QStringLiteral("UPDATE V_MV_CRONOGRAMA SET Cada = ?, Frecuencia = ?, "
                                          "Repeticiones = ? WHERE IdComprobanteOrigen = ? "
                                          "AND IdComprobante <> '0'"),
                { principal.Valor(QStringLiteral("Cada")), frecuencia, repeticiones,
                    idComprobante }))
            return informa(base, error);
    }

    if (cada > 0 && inicioCronograma.isValid()) {
        // The repetitions there are, by number: one read for the whole walk.
        QHash<qlonglong, QDate> existentes;
        Recordset rs = base.AbrirRecordset(
            QStringLiteral("SELECT Total_Repeticiones, Fecha_Inicio FROM V_MV_CRONOGRAMA "
                           "WHERE IdComprobanteOrigen = ? ORDER BY ID"),
            { idComprobante });
        if (!rs.Abierto())
            return informa(base, error);
        for (; !rs.Eof(); rs.MoveNext()) {
            const qlonglong k = rs.Entero(QStringLiteral("Total_Repeticiones"));
            if (!existentes.contains(k))
                existentes.insert(k, rs.Fecha(QStringLiteral("Fecha_Inicio")).date());
        }

        const QTime hora(inicioCronograma.time().hour(), inicioCronograma.time().minute());
        const qlonglong cuantas
            = std::min<qlonglong>(qlonglong(repeticiones.toDouble()), MaximoRepeticiones);
        const QDateTime horizonte = ModGlobal::ObtieneFechaServidor().addYears(1);
        QDate fechaBase = inicioCronograma.date();
        qlonglong k = 1;
        do {
            const QDate siguiente = tarvisol::ciclo::SumaFrecuencia(fechaBase, frecuencia, cada);
            if (!siguiente.isValid() || siguiente <= UltimoDiaSinCronogramas)
                break;
            if (inicio && QDateTime(siguiente, QTime(0, 0)) > horizonte)
                break;
            fechaBase = siguiente;
            const auto existente = existentes.constFind(k);
            if (existente != existentes.constEnd()) {
                // Later repetitions follow this one's own date, also when it was moved.
                if (existente->isValid())
                    fechaBase = *existente;
            } else {
                if (!base.Ejecutar(
                        QStringLiteral("INSERT INTO V_MV_CRONOGRAMA (Cuenta, CodigoMant, "
                                       "IdComprobante, Frecuencia, Cada, Fecha_Inicio, "
                                       "Repeticiones, Total_Repeticiones, IdComprobanteOrigen) "
                                       "VALUES (?, '', '0', ?, ?, ?, ?, ?, ?)"),
                        { tarvisol::ClsUtilidades::TextoNoNulo(
                              principal.Texto(QStringLiteral("Cuenta"))),
                            frecuencia, cada, QDateTime(siguiente, hora), repeticiones, k,
                            idComprobante }))
                    return informa(base, error);
            }
            ++k;
        } while (k <= cuantas);
    }
    return t.confirma() || informa(base, error);
}

void ControlarCronogramas(int esperaMs)
{
    ClsBaseDatos &base = ModGlobal::BaseDatos();
    // A database this user may only read was announced at start: the
    // control, which only writes, has nothing to do there.
    if (base.SoloLectura())
        return;
    // A database without schedules has nothing to control; one whose
    // tables cannot be looked at is told (Retry looks again).
    bool hayTabla = false;
    if (ModGlobal::ReintentaLectura(base,
            [&] {
                hayTabla = base.ExisteTabla(QStringLiteral("v_mv_cronograma"));
                return base.Errors().isEmpty();
            })
        != 0) {
        base.Errors().Clear();
        return;
    }
    if (!hayTabla)
        return;
    tarvisol::ClsProgreso &progreso = ModGlobal::Progreso();
    const QString titulo = QStringLiteral("Control Cronogramas de mantenimiento");
    progreso.MuestraTrasEspera(titulo, 1, esperaMs);
    // Every failure of the control is told with the progress window out of
    // the way; it comes back when the control goes on (Retry or Ignore).
    const auto pregunta = [&](const tarvisol::ErrObject &error) {
        progreso.Cierra();
        const int respuesta = ModGlobal::MuestraError(error, 18, QString());
        base.Errors().Clear();
        if (respuesta == tarvisol::vb::vbRetry || respuesta == tarvisol::vb::vbIgnore)
            progreso.MuestraTrasEspera(titulo, 1, esperaMs);
        return respuesta;
    };
    // A save of the control that failed: one whose outcome is unknown is
    // named, and its Retry asks the server first (`guardado`: it was kept).
    const auto preguntaGuardado = [&](const QString &que, bool &guardado) {
        progreso.Cierra();
        const int respuesta
            = ModGlobal::MuestraErrorDeGuardado(base, que, 18, QString(), &guardado);
        base.Errors().Clear();
        if (guardado || respuesta == tarvisol::vb::vbRetry
            || respuesta == tarvisol::vb::vbIgnore)
            progreso.MuestraTrasEspera(titulo, 1, esperaMs);
        return respuesta;
    };
    const auto errorDeBase = [&base] {
        return tarvisol::ErrObject { base.Errors().PrimerNumero(),
            base.Errors().PrimeraDescripcion(), QString(), base.Errors().PrimerTextoMotor() };
    };
    // Each principal row with whether its origin order exists (an annulled
    // one counts): one read for all of them.
    Recordset rs;
    for (;;) {
        base.Errors().Clear();
        rs = base.AbrirRecordset(QStringLiteral(
            "SELECT c.ID, c.IdComprobante, CASE WHEN EXISTS (SELECT 1 FROM V_MV_CPTE o "
            "WHERE o.TC = 'OT' AND o.IDCOMPROBANTE = c.IdComprobante) THEN 1 ELSE 0 END AS existe "
            "FROM V_MV_CRONOGRAMA c WHERE c.Principal = 1 ORDER BY c.Cuenta, c.IdComprobante"));
        if (rs.Abierto())
            break;
        // Ignore has no rows to go on with.
        if (pregunta(errorDeBase()) != tarvisol::vb::vbRetry) {
            progreso.Cierra();
            return;
        }
    }
    const QString hoy
        = ModGlobal::ObtieneFechaServidor().toString(ModGlobal::ObtieneFormatoFecha());
    const QString total = QString::number(rs.RecordCount());
    for (int posicion = 1; !rs.Eof(); rs.MoveNext(), ++posicion) {
        const QString numero = rs.Texto(QStringLiteral("IdComprobante"));
        if (rs.Numero(QStringLiteral("existe")) != 0) {
            QString error;
            while (!GenerarRepeticiones(numero, true, false, &error)) {
                if (base.SoloLectura()) {
                    // Found read-only only now: quietly, as at start.
                    progreso.Cierra();
                    return;
                }
                bool guardado = false;
                const int respuesta = tarvisol::db::DesenlaceUltimoGuardado(base)
                        == tarvisol::db::DesenlaceGuardado::Incierto
                    ? preguntaGuardado(
                          QStringLiteral("las repeticiones del cronograma de la orden ") + numero,
                          guardado)
                    : pregunta({ tarvisol::db::NativeError::Desconocido, error, QString() });
                if (guardado)
                    break;
                if (respuesta != tarvisol::vb::vbRetry && respuesta != tarvisol::vb::vbIgnore)
                    return;
                if (respuesta == tarvisol::vb::vbIgnore)
                    break;
            }
            int detener = 0;
            progreso.Avanza(detener, numero, QStringLiteral("Controlando cronogramas"),
                QString::number(posicion) + QStringLiteral(" de ") + total);
            if (detener != 0) {
                // Stopped by the user: this row is not stamped.
                progreso.Cierra();
                return;
            }
        }
        // A stamp the database refuses is told as any failure of the
        // control: Retry writes it again, Ignore goes on with the next row.
        while (!tarvisol::db::EjecutarEnTransaccion(base,
            QStringLiteral("UPDATE V_MV_CRONOGRAMA SET usuarios_si_fin = ? WHERE ID = ?"),
            { hoy, rs.Valor(QStringLiteral("ID")) })) {
            if (base.SoloLectura()) {
                progreso.Cierra();
                return;
            }
            bool guardado = false;
            const int respuesta = preguntaGuardado(
                QStringLiteral("el control de hoy del cronograma de la orden ") + numero, guardado);
            if (guardado)
                break;
            if (respuesta != tarvisol::vb::vbRetry && respuesta != tarvisol::vb::vbIgnore)
                return;
            if (respuesta == tarvisol::vb::vbIgnore)
                break;
        }
    }
    progreso.Cierra();
}

} // namespace TmrLqdcnOT
