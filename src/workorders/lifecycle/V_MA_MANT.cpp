/*
 * Finds the programme step an equipment has reached and projects its next three maintenance dates.
 * RegistrarHorasMantenimiento looks the step up, writes it to the equipment and then has
 * CalcularProximosMantenimientos project the dates, all before its transaction is confirmed. The
 * projection starts from the stored last step, so that write has to come first. Each date comes
 * from ProximaSecuenciaCiclica, which turns a step into hours and days, while a cursor held by the
 * caller remembers where the periodic steps left off. Failures are noticed through the error list
 * of the shared database object.
 */
#include "workorders/lifecycle/V_MA_MANT.h"

#include "platform/core/ClsUtilidades.h"
#include "platform/database/ClsBaseDatos.h"
#include "platform/widgets/Avisos.h"
#include "session/Ayudantes.h"
#include "session/ModGlobal.h"
#include "workorders/lifecycle/Comunes.h"

#include <QVariantList>

#include <cmath>

using tarvisol::ciclo::Monto;
using tarvisol::ciclo::TextoMonto;
using tarvisol::ClsUtilidades::FormatoCodigo;
using tarvisol::ClsUtilidades::TextoNoNulo;
using tarvisol::db::ClsBaseDatos;
using tarvisol::db::Recordset;

namespace V_MA_MANT {

namespace {

const QString TablaEquipos = QStringLiteral("V_MA_MANTENIMIENTOS");

// One step of a programme, its texts trimmed.
struct Paso
{
    // The columns stay as text because a blank one means the step does not use that rule, which a
    // number could not tell from 0.
    QString secuencia;
    QString mantenimiento;
    QString hsDesde;
    QString hsHasta;
    QString alas;
    QString cadaHs;
    QString cadaMes;

    explicit Paso(const Recordset &rs)
        : secuencia(rs.Texto(QStringLiteral("SECUENCIA")).trimmed())
        , mantenimiento(rs.Texto(QStringLiteral("MANTENIMIENTO")).trimmed())
        , hsDesde(rs.Texto(QStringLiteral("HSDESDE")).trimmed())
        , hsHasta(rs.Texto(QStringLiteral("HSHASTA")).trimmed())
        , alas(rs.Texto(QStringLiteral("ALAS")).trimmed())
        , cadaHs(rs.Texto(QStringLiteral("CADAHS")).trimmed())
        , cadaMes(rs.Texto(QStringLiteral("CADAMES")).trimmed())
    {
    }
    bool periodico() const { return !cadaHs.isEmpty() || !cadaMes.isEmpty(); }
    // A period of months counts as 30 days of 24 hours.
    QString horasDelPeriodo() const
    {
        // Months win when both periods are filled: CADAMES 2 gives 60 days, then 1440 hours,
        // whatever CADAHS says.
        if (!cadaMes.isEmpty())
            return TextoMonto(Monto(TextoMonto(Monto(cadaMes) * 30)) * 24);
        return cadaHs;
    }
};

// Whole steps are stored as integers; a step text that is no whole number
// matches none.
QVariant valorSecuencia(const QString &texto)
{
    // "3" is bound as the integer 3, while "2.5" stays a double and so equals no stored step.
    const double v = Monto(texto);
    if (v != std::floor(v))
        return v;
    return qlonglong(v);
}

// Callers append their own AND or ORDER BY to this text. The parentheses around the OR keep an
// added "AND SECUENCIA > ?" applying to both kinds of period.
const QString ConsultaPeriodicos
    = QStringLiteral("SELECT * FROM MA_PROGRAMACION_MANTENIMIENTO WHERE TRIM(CODIGO) = ? "
                     "AND (COALESCE(TRIM(CADAHS), '') <> '' OR COALESCE(TRIM(CADAMES), '') <> '')");

// The result is false in every case, so callers can report and leave in one return. A given motivo
// takes the place of the database's first error, and the message box appears only when the caller
// passed no `error`.
bool falla(ClsBaseDatos &base, QString *error, const QString &motivo = QString())
{
    const QString texto = motivo.isEmpty() ? tarvisol::ciclo::PrimerError(base) : motivo;
    if (error)
        *error = texto;
    else
        tarvisol::MsgBox(texto, tarvisol::vb::vbOKOnly);
    return false;
}

QDate hoy()
{
    // The server's clock decides the day, so workstations with different dates agree on what is
    // due.
    return ModGlobal::ObtieneFechaServidor().date();
}

} // namespace

// Both ends belong to the range: 200 hours is inside 100 to 200. A blank bound or blank hours is
// never in range.
bool HorasEnRango(const QString &hsDesde, const QString &hsHasta, const QString &horas)
{
    if (hsDesde.trimmed().isEmpty() || hsHasta.trimmed().isEmpty() || horas.trimmed().isEmpty())
        return false;
    const double h = Monto(horas);
    return Monto(hsDesde) <= h && h <= Monto(hsHasta);
}

// 36 hours are 1.5 days and give 2, but 60 hours are 2.5 and also give 2; 12 hours give 0, so a
// short period can add no day at all.
QString HorasADias(const QString &horas)
{
    // nearbyint rounds halves to the even number in the default rounding mode.
    return QString::number(qlonglong(std::nearbyint(Monto(horas) / 24.0)));
}

// Due is judged by calendar time since the last maintenance; `horas` only has to be filled in, its
// value is not compared. `porHoras` is written only when the result is true.
bool MantenimientoVencido(const QString &horas, const QDateTime &fechaUltimo, const QString &cadaHs,
    const QString &cadaMes, bool &porHoras, const QDate &hoy)
{
    if (horas.trimmed().isEmpty() || !fechaUltimo.isValid()
        || (cadaHs.trimmed().isEmpty() && cadaMes.trimmed().isEmpty()))
        return false;
    // Time counts up to the start of today: maintenance done yesterday at 10:45 is taken as 10:00
    // and gives 14 hours, at whatever time of day this runs.
    const QDateTime hasta(hoy, QTime(0, 0));
    if (!cadaHs.trimmed().isEmpty()) {
        // Hour boundaries crossed between the two moments.
        const QDateTime desde(fechaUltimo.date(), QTime(fechaUltimo.time().hour(), 0));
        const qint64 horasPasadas = desde.secsTo(hasta) / 3600;
        if (double(horasPasadas) >= Monto(cadaHs)) {
            porHoras = true;
            return true;
        }
    }
    if (!cadaMes.trimmed().isEmpty()) {
        // Only the change of calendar month counts, not the days: from 31 January to 1 February is
        // already 1 month.
        const int meses = (hoy.year() - fechaUltimo.date().year()) * 12 + hoy.month()
            - fechaUltimo.date().month();
        if (double(meses) >= Monto(cadaMes)) {
            porHoras = false;
            return true;
        }
    }
    return false;
}

// Walks the programme in SECUENCIA order and stops at the first step that applies. `mantenimiento`
// goes in as the type to compare and comes out as the type of the step found; when no step applies
// it keeps its value and the result is empty. `secuenciaCoincidente` is set only when both types
// agree, otherwise it is left alone.
QString BuscarSecuenciaMantenimiento(const QString &codigoEquipo, const QString &horas,
    QString &mantenimiento, bool compararTipo, QString &secuenciaCoincidente, const QDate &hoy)
{
    ClsBaseDatos &base = ModGlobal::BaseDatos();
    const QDateTime ultimo = tarvisol::ciclo::LeeFecha(base.BuscaValor(TablaEquipos, codigoEquipo,
        QStringLiteral("FhUltimoMantenimiento"), QStringLiteral("CODIGO")));
    const QString programa = base.BuscaValor(TablaEquipos, codigoEquipo,
                                     QStringLiteral("IDMantenimiento"), QStringLiteral("CODIGO"))
                                 .trimmed();
    Recordset rs = base.AbrirRecordset(
        QStringLiteral("SELECT * FROM MA_PROGRAMACION_MANTENIMIENTO WHERE TRIM(CODIGO) = ? "
                       "ORDER BY SECUENCIA"),
        { programa });
    for (; !rs.Eof(); rs.MoveNext()) {
        const Paso p(rs);
        bool coincide = false;
        // The rules are tried in this order: a step whose range does not hold the hours can still
        // apply by its period, and ALAS is looked at only on steps without a period.
        if (!p.hsDesde.isEmpty() && !p.hsHasta.isEmpty()
            && HorasEnRango(p.hsDesde, p.hsHasta, horas)) {
            coincide = true;
        } else if (p.periodico()) {
            bool porHoras = false;
            // A periodic step that is not due ends the walk, with "1" as the answer and no type;
            // later steps are not read. An equipment without a valid last maintenance date ends
            // here too.
            if (!MantenimientoVencido(horas, ultimo, p.cadaHs, p.cadaMes, porHoras, hoy)) {
                mantenimiento.clear();
                return QStringLiteral("1");
            }
            coincide = true;
        } else if (!p.alas.isEmpty() && Monto(horas) >= Monto(p.alas)) {
            coincide = true;
        }
        if (!coincide)
            continue;
        // This comparison has to come before the assignment below, which replaces the caller's
        // type with the step's.
        if (compararTipo
            && p.mantenimiento.compare(mantenimiento.trimmed(), Qt::CaseInsensitive) == 0)
            secuenciaCoincidente = p.secuencia;
        mantenimiento = p.mantenimiento;
        return p.secuencia;
    }
    return QString();
}

// Returns the days until a step, with the same span in hours in `horasHasta`. A `secuencia` found
// in the programme is used directly; otherwise the next periodic step after `secuenciaCiclica` is
// taken. In both cases the cursor moves to the step used, so a later call can go on from there.
QString ProximaSecuenciaCiclica(const QString &idMantenimiento, const QString &secuencia,
    QString &mantenimiento, const QString &hsActuales, QString &secuenciaCiclica,
    QString &horasHasta)
{
    ClsBaseDatos &base = ModGlobal::BaseDatos();
    QString horas;
    Recordset rs = base.AbrirRecordset(
        QStringLiteral("SELECT * FROM MA_PROGRAMACION_MANTENIMIENTO WHERE CODIGO = ? "
                       "AND SECUENCIA = ?"),
        { idMantenimiento, valorSecuencia(secuencia) });
    if (!rs.Eof()) {
        const Paso p(rs);
        mantenimiento = p.mantenimiento;
        if (!p.alas.isEmpty()) {
            // With ALAS 500 and 420 current hours, 80 remain. Once the hours have passed ALAS
            // nothing is set here, and HSDESDE, when filled, serves instead further down.
            if (Monto(p.alas) >= Monto(hsActuales))
                horas = TextoMonto(Monto(p.alas) - Monto(hsActuales));
        } else if (!p.hsDesde.isEmpty()) {
            horas = p.hsDesde;
        } else if (p.periodico()) {
            horas = p.horasDelPeriodo();
        }
        if (horas.isEmpty() && !p.hsDesde.isEmpty())
            horas = p.hsDesde;
        secuenciaCiclica = p.secuencia;
    } else {
        // The periodic steps after the cursor, or from the first one again.
        QString cursor = secuenciaCiclica.trimmed();
        bool hallado = false;
        // At most two queries run: one after the cursor and, if that is empty, one from the start.
        // With periodic steps 1, 2 and 3 and the cursor at 3, the second query brings back step 1.
        for (int consulta = 0; consulta < 3 && !hallado; ++consulta) {
            if (cursor.isEmpty()) {
                rs = base.AbrirRecordset(ConsultaPeriodicos + QStringLiteral(" ORDER BY SECUENCIA"),
                    { idMantenimiento.trimmed() });
            } else {
                rs = base.AbrirRecordset(
                    ConsultaPeriodicos + QStringLiteral(" AND SECUENCIA > ? ORDER BY SECUENCIA"),
                    { idMantenimiento.trimmed(), valorSecuencia(cursor) });
            }
            if (!rs.Eof()) {
                hallado = true;
            } else if (cursor.isEmpty()) {
                break; // the same query would find nothing again
            }
            cursor.clear();
        }
        if (hallado) {
            const Paso p(rs);
            mantenimiento = p.mantenimiento;
            horas = p.horasDelPeriodo();
            secuenciaCiclica = p.secuencia;
        } else {
            // A programme without periodic steps: nothing to step from.
            secuenciaCiclica.clear();
        }
    }
    horasHasta = horas;
    return HorasADias(horas);
}

// Projects up to three dates and stores them with their types. An equipment without a programme, a
// row or current hours is no failure: the result is true and its stored dates stay as they were.
bool CalcularProximosMantenimientos(
    const QString &codigoEquipo, const QString &idMantenimiento, QString *error)
{
    ClsBaseDatos &base = ModGlobal::BaseDatos();
    // A read that fails is no empty programme, step or equipment: nothing is
    // computed from it and the failure is handed back.
    const int erroresAntes = base.Errors().Count();
    // Comparing with the count at entry, rather than clearing the list, keeps errors the caller
    // already had without taking them for a failure of this call.
    const auto fallo = [&] { return base.Errors().Count() > erroresAntes; };
    QString programa = idMantenimiento;
    if (programa.trimmed().isEmpty())
        programa = base.BuscaValor(TablaEquipos, codigoEquipo, QStringLiteral("IDMantenimiento"),
            QStringLiteral("CODIGO"));
    if (fallo())
        return falla(base, error);
    programa = programa.trimmed();
    if (programa.isEmpty())
        return true;
    const QString ultimaSecuencia = base.BuscaValor(
        TablaEquipos, codigoEquipo, QStringLiteral("ULTIMASECUENCIA"), QStringLiteral("CODIGO"));
    const QString codigo25 = FormatoCodigo(codigoEquipo, 25);

    Recordset rs = base.AbrirRecordset(
        QStringLiteral("SELECT * FROM VT_MANTENIMIENTOS_PRO WHERE CODIGO = ?"), { codigo25 });
    if (fallo())
        return falla(base, error);
    if (rs.Eof())
        return true;
    QString horas = rs.Texto(QStringLiteral("HsActuales")).trimmed();
    if (horas.isEmpty())
        return true;
    // Dates are counted from the last maintenance, or from today when none is recorded.
    QDate fechaBase = rs.Fecha(QStringLiteral("FhUltimoMantenimiento")).date();
    if (!fechaBase.isValid())
        fechaBase = hoy();
    const bool aceite = rs.Texto(QStringLiteral("Aceite")).trimmed() == QLatin1String("1");

    QDate fechas[3];
    QString tipos[3];
    QString paso;
    QString cursor;
    QString tipo;
    QString horasHasta;
    // Fills the first empty slot, then moves the hours and the base date on so the next step is
    // measured from the projected one. From 1 March at 420 hours, ALAS 500 needs 80 hours, or 3
    // days: 4 March at 500 hours. ALAS 750 then needs 250 hours, or 10 days: 14 March. Once the
    // three slots are full, further calls store no date.
    auto calculaFecha = [&]() {
        const int dias
            = ProximaSecuenciaCiclica(programa, paso, tipo, horas, cursor, horasHasta).toInt();
        if (!fechas[0].isValid()) {
            fechas[0] = fechaBase.addDays(dias);
            tipos[0] = tipo;
            horas = TextoMonto(Monto(horas) + Monto(horasHasta));
            fechaBase = fechaBase.addDays(dias);
        } else if (!fechas[1].isValid()) {
            fechas[1] = (aceite ? fechas[0] : fechaBase).addDays(dias);
            tipos[1] = tipo;
            horas = TextoMonto(Monto(horas) + Monto(horasHasta));
            fechaBase = fechaBase.addDays(dias);
        } else if (!fechas[2].isValid()) {
            fechas[2] = (aceite ? fechas[1] : fechaBase).addDays(dias);
            tipos[2] = tipo;
        }
    };

    // With `aceite` set, only the last recorded step itself is read; otherwise the active steps
    // after it are.
    rs = base.AbrirRecordset(
        QStringLiteral("SELECT * FROM MA_PROGRAMACION_MANTENIMIENTO WHERE TRIM(CODIGO) = ? "
                       "AND ACTIVO = 1 AND SECUENCIA ")
            + (aceite ? QStringLiteral("= ?") : QStringLiteral("> ?"))
            + QStringLiteral(" ORDER BY SECUENCIA"),
        { programa, valorSecuencia(ultimaSecuencia) });
    if (!rs.Abierto())
        return falla(base, error);
    for (; !rs.Eof(); rs.MoveNext()) {
        const Paso p(rs);
        paso = p.secuencia;
        if (!p.hsDesde.isEmpty() && !p.hsHasta.isEmpty())
            calculaFecha();
        else if (!p.alas.isEmpty()) {
            // `horas` is the projected figure, which grows with each date found, so a step is
            // skipped when the dates before it already lead past its ALAS.
            if (Monto(p.alas) >= Monto(horas))
                calculaFecha();
        } else if (p.periodico())
            calculaFecha();
    }
    // The programme gave fewer than two dates. Clearing both the step and the cursor sends the
    // search to the periodic steps from the first one. The date lands in the first empty slot,
    // which is the first date when no step applied above.
    if (!fechas[1].isValid()) {
        cursor.clear();
        paso.clear();
        calculaFecha();
    }
    if (!fechas[2].isValid()) {
        // `paso` has to be taken before the cursor changes. With the cursor at 3, step 2 is looked
        // up directly, and only if the programme has none does the periodic search run, after step
        // 4.
        paso = TextoMonto(Monto(cursor) - 1);
        cursor = TextoMonto(Monto(cursor) + 1);
        calculaFecha();
    }
    // The steps read while the dates were computed.
    if (fallo())
        return falla(base, error);

    // Row i belongs to fechas[i] and tipos[i]. Column names cannot be bound as parameters, so
    // these fixed names are put into the statement while the values stay bound.
    static const char *const columnas[3][2] = {
        { "FHProximoMantenimiento", "TProxMantenimiento1" },
        { "FHProximoMantenimiento2", "TProxMantenimiento2" },
        { "FHProximoMantenimiento3", "TProxMantenimiento3" },
    };
    tarvisol::ciclo::Transaccion t(base);
    if (!t.valida())
        return falla(base, error);
    for (int i = 0; i < 3; ++i) {
        if (!fechas[i].isValid())
            continue; // what was not computed keeps its stored value
        if (!base.Ejecutar(QStringLiteral("UPDATE V_MA_MANTENIMIENTOS SET %1 = ?, %2 = ? "
                                          "WHERE CODIGO = ?")
                               .arg(QLatin1String(columnas[i][0]), QLatin1String(columnas[i][1])),
                { fechas[i], TextoNoNulo(tipos[i]), codigo25 }))
            return falla(base, error);
    }
    if (!t.confirma())
        return falla(base, error);
    return true;
}

// Records the step reached, and unless `soloSecuencia` is set also the hours, type and date of the
// maintenance. `tUltMantenimiento` comes in as the type the caller expects and may leave as the
// type of the step found, which is the one stored.
bool RegistrarHorasMantenimiento(const QString &codigoEquipo, const QString &fecha,
    qlonglong hsActuales, bool soloSecuencia, QString &tUltMantenimiento, QString *error)
{
    ClsBaseDatos &base = ModGlobal::BaseDatos();
    base.Errors().Clear();
    const QString horas = QString::number(hsActuales);
    // Read once, so both searches below judge by the same day even around midnight.
    const QDate dia = hoy();

    QString coincidente;
    BuscarSecuenciaMantenimiento(codigoEquipo, horas, tUltMantenimiento, true, coincidente, dia);
    QString alcanzado;
    if (coincidente.trimmed().isEmpty()) {
        // The second search accepts a step of whatever type. It works on throwaway variables so
        // the type left by the first search is the one that gets stored.
        QString tipoDescartado;
        QString sinUso;
        alcanzado
            = BuscarSecuenciaMantenimiento(codigoEquipo, horas, tipoDescartado, false, sinUso, dia);
    } else {
        alcanzado = TextoMonto(Monto(coincidente));
    }
    // The programme that could not be read names no step: nothing is
    // recorded from it.
    if (!base.Errors().isEmpty())
        return falla(base, error);
    // When no step was reached an empty value is bound, which replaces the step stored before.
    const QVariant secuencia
        = alcanzado.trimmed().isEmpty() ? QVariant() : QVariant(valorSecuencia(alcanzado));

    tarvisol::ciclo::Transaccion t(base);
    if (!t.valida())
        return falla(base, error);
    bool ok;
    if (soloSecuencia) {
        ok = base.Ejecutar(QStringLiteral("UPDATE V_MA_MANTENIMIENTOS SET UltimaSecuencia = ? "
                                          "WHERE CODIGO = ?"),
            { secuencia, codigoEquipo });
    } else {
        // The date is needed only in this branch. One that cannot be read is refused with its own
        // message, before anything has been written.
        const QDateTime cuando = tarvisol::ciclo::LeeFecha(fecha);
        if (!cuando.isValid())
            return falla(
                base, error, QStringLiteral("La fecha del mantenimiento no es válida: ") + fecha);
        ok = base.Ejecutar(QStringLiteral("UPDATE V_MA_MANTENIMIENTOS SET HsActuales = ?, "
                                          "TUltMantenimiento = ?, FhUltimoMantenimiento = ?, "
                                          "UltimaSecuencia = ? WHERE CODIGO = ?"),
            { hsActuales, TextoNoNulo(tUltMantenimiento), cuando.date(), secuencia, codigoEquipo });
    }
    if (!ok)
        return falla(base, error);
    // Runs before the confirmation, so a failed projection leaves the recorded hours and step
    // unconfirmed too. It has already reported its reason, hence the plain false. Zero hours skip
    // the projection and keep the stored dates.
    if (hsActuales > 0 && !CalcularProximosMantenimientos(codigoEquipo, QString(), error))
        return false;
    if (!t.confirma())
        return falla(base, error);
    return true;
}

} // namespace V_MA_MANT
