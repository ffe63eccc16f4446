/*
 * Reads the finished tasks of work orders from the database in one query, then works out totals,
 * detail and chart data purely in memory. Totales and EntradasGrafico both go through conteos,
 * which turns each task into one count per client or technician and sorts the counts so that those
 * of one group lie together. A detail line made by Totales carries the keys with which Detalle
 * finds its tasks again in the same list. The chart steps run in order: EntradasGrafico,
 * OrdenarGrafico, ValoresGrafico, then ColoresAlAzar, since each works on the result of the one
 * before.
 */
#include "tasks/analysis/AnalisisTareas.h"

#include "platform/database/ClsBaseDatos.h"
#include "session/Ayudantes.h"
#include "session/FormatoRegional.h"

#include <QHash>
#include <QRandomGenerator>

#include <algorithm>
#include <cmath>

namespace tarvisol::tareas {

namespace {

// Technician codes are stored right-aligned: ordering them at their width
// orders them by number.
QString codigoOrden(const QString &codigo)
{
    // Padding puts "7" (three blanks before it) ahead of "12" (two blanks), where plain text order
    // would put "12" first. A code longer than four characters is not cut.
    return codigo.trimmed().rightJustified(4, QLatin1Char(' '));
}

int comparaTexto(const QString &a, const QString &b)
{
    // Sorting and equality tests share this comparison, so codes that differ only in case sort as
    // equal and also fall into one group.
    return QString::compare(a, b, Qt::CaseInsensitive);
}

// One count of a task: under its client, or under one of its technicians.
struct Conteo
{
    QString grupo; // trimmed code
    QString orden; // the code as it orders
    // The name of whichever the group is, client or technician; nombreCuenta is the client's in
    // every grouping.
    QString nombre;
    QDate dia;
    QString cuenta;
    QString nombreCuenta;
};

QVector<Conteo> conteos(const QVector<TareaFinalizada> &tareas, Agrupacion a)
{
    QVector<Conteo> r;
    // A task gives at most two counts, so the vector does not have to grow while it is filled.
    r.reserve(tareas.size() * 2);
    for (const TareaFinalizada &t : tareas) {
        const QString cuenta = t.cuenta.trimmed();
        if (a == Agrupacion::ClienteDia) {
            // The client is both group and account here, and its order is plain text order:
            // account "10" comes before "9".
            r.append({ cuenta, cuenta, t.nombreCuenta.trimmed(), t.dia, cuenta,
                t.nombreCuenta.trimmed() });
            continue;
        }
        // Both halves count: a technician who is first on one task and second
        // on another, or the two technicians of one task, each get theirs.
        r.append({ t.tecnico.trimmed(), codigoOrden(t.tecnico), t.nombreTecnico.trimmed(), t.dia,
            cuenta, t.nombreCuenta.trimmed() });
        // Only a blank second technician is left out. A blank first one still gives a count, under
        // an empty code, so the task stays in the totals.
        if (!t.tecnico2.trimmed().isEmpty()) {
            r.append({ t.tecnico2.trimmed(), codigoOrden(t.tecnico2),
                t.nombreTecnico2.trimmed(), t.dia, cuenta, t.nombreCuenta.trimmed() });
        }
    }
    // The second sort key has to be the one Totales splits detail lines by, as it only compares a
    // count with the line just before it.
    const bool porDia = a != Agrupacion::TecnicoCliente;
    // Stable, so counts equal in both keys stay in the order of the tasks passed in.
    std::stable_sort(r.begin(), r.end(), [porDia](const Conteo &x, const Conteo &y) {
        if (const int c = comparaTexto(x.orden, y.orden))
            return c < 0;
        if (porDia)
            return x.dia < y.dia;
        return comparaTexto(x.cuenta, y.cuenta) < 0;
    });
    return r;
}

bool mismoGrupo(const Conteo &x, const Conteo &y)
{
    // The name must match exactly, so a change of name under one code also starts a new group.
    return comparaTexto(x.grupo, y.grupo) == 0 && x.nombre == y.nombre;
}

// The share as the program writes amounts: two decimals, the regional
// decimal symbol, no thousands separator.
QString textoPorcentaje(double p)
{
    return ModGlobal::FmtMoneda(QString::number(p, 'f', 4), 2, false);
}

QString textoCantidad(double c)
{
    // Whole counts go through an integer because the default format of a double turns to exponents
    // from a million on: 1000000 would read "1e+06".
    return c == std::floor(c) ? QString::number(qlonglong(c)) : QString::number(c);
}

} // namespace

QString CodigoAgrupacion(Agrupacion a)
{
    switch (a) {
    case Agrupacion::ClienteDia:
        return QStringLiteral("CD");
    case Agrupacion::TecnicoDia:
        return QStringLiteral("TD");
    // Leaves the switch for the return below it, so that the function returns a code on every
    // path.
    case Agrupacion::TecnicoCliente:
        break;
    }
    return QStringLiteral("TC");
}

QVector<TareaFinalizada> LeeTareasFinalizadas(
    db::ClsBaseDatos &s, const SeleccionAnalisis &sel, bool *leido)
{
    // The left joins keep a task whose account or technician has no row of its own; only the name
    // is then missing. An inner join there would drop the task from every total.
    QString sql = QStringLiteral(
        "SELECT T.ID, C.CUENTA, A.DESCRIPCION AS NOMBRECUENTA, T.FECHAESTINICIO, "
        "T.DESCRIPCION AS TAREA, T.IDTECNICO, T1.NOMBRE AS NOMBRE1, T.IDTECNICO2, "
        "T2.NOMBRE AS NOMBRE2 "
        "FROM V_MV_CPTE C "
        "JOIN V_MV_CPTETAREAS T ON T.TC = C.TC AND T.IDCOMPROBANTE = C.IDCOMPROBANTE "
        "AND T.IDCOMPLEMENTO = C.IDCOMPLEMENTO "
        "LEFT JOIN MA_CUENTAS A ON A.CODIGO = C.CUENTA "
        "LEFT JOIN V_TA_TECNICOS T1 ON T1.IDTECNICO = T.IDTECNICO "
        "LEFT JOIN V_TA_TECNICOS T2 ON T2.IDTECNICO = T.IDTECNICO2 "
        "WHERE C.TC = 'OT' AND T.FECHAREALFIN IS NOT NULL");
    // Values are bound by position, so each condition must add its values in the same order as its
    // question marks.
    QVariantList valores;
    // Whole days: a task that starts at midnight belongs to its day.
    if (sel.desde.isValid()) {
        sql += QStringLiteral(" AND T.FECHAESTINICIO >= ?");
        valores << QDateTime(sel.desde, QTime(0, 0));
    }
    if (sel.hasta.isValid()) {
        sql += QStringLiteral(" AND T.FECHAESTINICIO < ?");
        // The end is the midnight after the last day, excluded: with 31/03 as the last day the
        // limit is 01/04 00:00, and a task at 31/03 23:59 still counts.
        valores << QDateTime(sel.hasta.addDays(1), QTime(0, 0));
    }
    if (!sel.cuenta.trimmed().isEmpty()) {
        sql += QStringLiteral(" AND C.CUENTA = ?");
        valores << sel.cuenta.trimmed();
    }
    QStringList tecnicos;
    // Blank codes are dropped first. If nothing is left, no condition is added and the search
    // covers all technicians.
    for (const QString &t : sel.tecnicos) {
        if (!t.trimmed().isEmpty())
            tecnicos << t.trimmed();
    }
    if (!tecnicos.isEmpty()) {
        QStringList marcas;
        for (int i = 0; i < tecnicos.size(); ++i)
            marcas << QStringLiteral("?");
        const QString lista = marcas.join(QLatin1Char(','));
        // The stored codes have leading blanks and the bound ones are trimmed, hence LTRIM. The
        // outer brackets keep the OR from undoing the conditions before it.
        sql += QStringLiteral(" AND (LTRIM(T.IDTECNICO) IN (") + lista
            + QStringLiteral(") OR LTRIM(T.IDTECNICO2) IN (") + lista + QStringLiteral("))");
        // The list of marks appears twice in the statement, so the codes are bound twice: 7 and 12
        // give 7, 12, 7, 12.
        for (const QString &t : tecnicos)
            valores << t;
        for (const QString &t : tecnicos)
            valores << t;
    }
    // The ID settles ties within a day, and the stable sorts further on keep that order.
    sql += QStringLiteral(" ORDER BY C.CUENTA, T.FECHAESTINICIO, T.ID");

    QVector<TareaFinalizada> r;
    db::Recordset rs = s.AbrirRecordset(sql, valores);
    if (leido)
        *leido = rs.Abierto();
    for (; !rs.Eof(); rs.MoveNext()) {
        TareaFinalizada t;
        t.id = rs.Entero(QStringLiteral("ID"));
        t.cuenta = rs.Texto(QStringLiteral("CUENTA"));
        t.nombreCuenta = rs.Texto(QStringLiteral("NOMBRECUENTA"));
        // The time is dropped here, so that tasks of one day compare equal when they are grouped.
        t.dia = rs.Fecha(QStringLiteral("FECHAESTINICIO")).date();
        t.tarea = rs.Texto(QStringLiteral("TAREA"));
        t.tecnico = rs.Texto(QStringLiteral("IDTECNICO"));
        t.nombreTecnico = rs.Texto(QStringLiteral("NOMBRE1"));
        t.tecnico2 = rs.Texto(QStringLiteral("IDTECNICO2"));
        t.nombreTecnico2 = rs.Texto(QStringLiteral("NOMBRE2"));
        r.append(t);
    }
    return r;
}

// Walks the sorted counts once, opening a group line when the group changes and a detail line when
// the day or client changes. Three tasks of one technician, two on one day and one on the next,
// give a group line of 3 followed by lines of 2 and 1.
QVector<LineaTotales> Totales(const QVector<TareaFinalizada> &tareas, Agrupacion a)
{
    const QVector<Conteo> c = conteos(tareas, a);
    QVector<LineaTotales> r;
    // An index and not a reference, because appending to the vector may move its elements.
    int grupo = -1;
    for (int i = 0; i < c.size(); ++i) {
        const Conteo &x = c.at(i);
        if (i == 0 || !mismoGrupo(x, c.at(i - 1))) {
            LineaTotales g;
            g.grupo = true;
            g.columna1 = x.grupo;
            g.columna2 = x.nombre;
            g.agrupacion = a;
            r.append(g);
            grupo = r.size() - 1;
        }
        const bool porDia = a != Agrupacion::TecnicoCliente;
        // Taken after the group line may have been appended, and not used after the append further
        // down, which can invalidate it.
        LineaTotales &ultima = r.last();
        // Straight after a group line the last line is that group line, so the first count always
        // opens a detail line, even when its day equals the last day of the group before.
        const bool mismaLinea = !ultima.grupo
            && (porDia ? ultima.dia == x.dia : comparaTexto(ultima.cuenta, x.cuenta) == 0);
        if (mismaLinea) {
            ++ultima.cantidad;
        } else {
            LineaTotales d;
            d.agrupacion = a;
            d.clave = x.grupo;
            d.cantidad = 1;
            if (porDia) {
                d.dia = x.dia;
                d.columna1 = x.dia.toString(QStringLiteral("dd/MM/yyyy"));
                if (a == Agrupacion::ClienteDia)
                    d.cuenta = x.cuenta;
            } else {
                // Here clave holds the technician, so the client has to travel in its own field
                // for Detalle to match both.
                d.cuenta = x.cuenta;
                d.columna1 = x.cuenta;
                d.columna2 = x.nombreCuenta;
            }
            r.append(d);
        }
        ++r[grupo].cantidad;
    }
    return r;
}

QVector<TareaFinalizada> Detalle(const QVector<TareaFinalizada> &tareas, const LineaTotales &l)
{
    QVector<TareaFinalizada> r;
    // Group lines leave clave and dia unset, so there is nothing to match tasks by.
    if (l.grupo)
        return r;
    // A blank second technician never matches, even when the line's key is blank: that line was
    // counted from blank first technicians only.
    auto esTecnico = [&l](const TareaFinalizada &t) {
        return comparaTexto(t.tecnico.trimmed(), l.clave) == 0
            || (!t.tecnico2.trimmed().isEmpty()
                && comparaTexto(t.tecnico2.trimmed(), l.clave) == 0);
    };
    for (const TareaFinalizada &t : tareas) {
        bool va = false;
        // The grouping comes from the line itself, so the result does not depend on what is chosen
        // in the window by now.
        switch (l.agrupacion) {
        case Agrupacion::ClienteDia:
            va = comparaTexto(t.cuenta.trimmed(), l.clave) == 0 && t.dia == l.dia;
            break;
        case Agrupacion::TecnicoDia:
            va = esTecnico(t) && t.dia == l.dia;
            break;
        case Agrupacion::TecnicoCliente:
            va = esTecnico(t) && comparaTexto(t.cuenta.trimmed(), l.cuenta) == 0;
            break;
        }
        if (va)
            r.append(t);
    }
    std::stable_sort(r.begin(), r.end(), [](const TareaFinalizada &x, const TareaFinalizada &y) {
        if (const int c = comparaTexto(x.cuenta, y.cuenta))
            return c < 0;
        return x.dia < y.dia;
    });
    return r;
}

QString TextoTecnico(const QString &codigo, const QString &nombre)
{
    // The dash is written even when both parts are empty, so a task without a second technician
    // shows "-".
    return codigo.trimmed() + QLatin1Char('-') + nombre;
}

QVector<EntradaGrafico> EntradasGrafico(const QVector<TareaFinalizada> &tareas, Agrupacion a)
{
    QVector<EntradaGrafico> r;
    // Maps the case-folded key to its index in the result. The first spelling and names met for a
    // key are the ones kept.
    QHash<QString, int> posicion;
    for (const Conteo &x : conteos(tareas, a)) {
        EntradaGrafico e;
        e.cantidad = 1;
        if (a == Agrupacion::ClienteDia) {
            e.clave = x.cuenta;
            e.nombre = x.nombreCuenta;
        } else {
            e.clave = x.grupo;
            e.nombre = x.nombre;
            if (a == Agrupacion::TecnicoCliente) {
                // Technician 7 with account 1001 becomes "7-1001", one entry for each pair. In the
                // day groupings the day is not part of the key, so all days add up in one entry.
                e.clave += QLatin1Char('-') + x.cuenta;
                e.nombre2 = x.nombreCuenta;
            }
        }
        const QString comparable = e.clave.toCaseFolded();
        const auto it = posicion.constFind(comparable);
        if (it != posicion.constEnd()) {
            r[*it].cantidad += 1;
        } else {
            posicion.insert(comparable, r.size());
            r.append(e);
        }
    }
    return r;
}

void OrdenarGrafico(QVector<EntradaGrafico> &entradas, const QString &orden)
{
    if (orden == QLatin1String("Alfabetico")) {
        std::stable_sort(entradas.begin(), entradas.end(),
            [](const EntradaGrafico &x, const EntradaGrafico &y) {
                bool nx = false;
                bool ny = false;
                const double vx = x.clave.trimmed().toDouble(&nx);
                const double vy = y.clave.trimmed().toDouble(&ny);
                // Numeric keys compare by value, "9" before "10". A pair key such as "7-1001" is
                // no number and compares as text.
                if (nx && ny)
                    return vx < vy;
                return comparaTexto(x.clave, y.clave) < 0;
            });
    } else if (orden == QLatin1String("Ascendiente")) {
        std::stable_sort(entradas.begin(), entradas.end(),
            [](const EntradaGrafico &x, const EntradaGrafico &y) {
                return x.cantidad < y.cantidad;
            });
    } else {
        std::stable_sort(entradas.begin(), entradas.end(),
            [](const EntradaGrafico &x, const EntradaGrafico &y) {
                return x.cantidad > y.cantidad;
            });
    }
}

QVector<ValorGrafico> ValoresGrafico(const QVector<EntradaGrafico> &entradas, Agrupacion a)
{
    double suma = 0;
    for (const EntradaGrafico &e : entradas)
        suma += e.cantidad;
    QVector<ValorGrafico> r;
    for (const EntradaGrafico &e : entradas) {
        // Skipping zero counts also avoids dividing by a zero sum when no entry has a count.
        if (e.cantidad == 0)
            continue;
        // The share as the program keeps amounts: four decimals.
        const double p = ModGlobal::RedondeoGuardado(e.cantidad * 100.0 / suma);
        QString texto = QStringLiteral("(%") + textoPorcentaje(p) + QStringLiteral(") ");
        if (a == Agrupacion::TecnicoCliente) {
            // Keeps what precedes the first dash, "7" of "7-1001": the legend names the client
            // without its account.
            const QString tecnico = e.clave.section(QLatin1Char('-'), 0, 0).trimmed();
            texto += tecnico + QLatin1Char('-') + e.nombre + QStringLiteral("|-") + e.nombre2;
        } else {
            texto += e.clave.trimmed() + QLatin1Char('-') + e.nombre;
        }
        texto += QStringLiteral(" (") + textoCantidad(e.cantidad) + QLatin1Char(')');
        r.append({ e.cantidad, QColor(), texto });
    }
    // An empty search still yields one value of zero without text, so the result always has at
    // least one element.
    if (r.isEmpty())
        r.append({ 0, QColor(), QString() });
    return r;
}

void ColoresAlAzar(QVector<ValorGrafico> &valores)
{
    // The bound is exclusive, so the draw covers 0 to 0xFFFFFF, the whole RGB range. Draws are
    // independent, so two slices can get the same colour.
    for (ValorGrafico &v : valores)
        v.color = QColor::fromRgb(QRandomGenerator::global()->bounded(0x1000000u));
}

QVector<TecnicoAnalisis> LeeTecnicosAnalisis(db::ClsBaseDatos &s, bool *leido)
{
    QVector<TecnicoAnalisis> tecnicos;
    db::Recordset rs = s.AbrirRecordset(
        QStringLiteral("SELECT IDTECNICO, NOMBRE FROM V_TA_TECNICOS ORDER BY NOMBRE"));
    if (leido)
        *leido = rs.Abierto();
    // The codes are trimmed because they come back as the search's technician filter, which
    // compares trimmed codes.
    for (; !rs.Eof(); rs.MoveNext())
        tecnicos.append({ rs.Texto(QStringLiteral("IDTECNICO")).trimmed(),
            rs.Texto(QStringLiteral("NOMBRE")) });
    return tecnicos;
}

bool LeeNombreCuenta(db::ClsBaseDatos &s, const QString &codigo, QString *nombre, bool *leido)
{
    const db::Recordset rs = s.AbrirRecordset(
        QStringLiteral("SELECT Descripcion FROM MA_CUENTAS WHERE Codigo = ?"),
        { codigo.trimmed() });
    if (leido)
        *leido = rs.Abierto();
    // The outcome of the read is already in leido by now, so a caller can tell a missing account
    // from a refused read. The name is left untouched.
    if (rs.Eof())
        return false;
    if (nombre)
        *nombre = rs.Texto(QStringLiteral("Descripcion")).trimmed();
    return true;
}

} // namespace tarvisol::tareas
