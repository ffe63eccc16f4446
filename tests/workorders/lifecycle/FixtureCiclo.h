#pragma once

#include "platform/database/ClsBaseDatos.h"
#include "session/ModGlobal.h"
#include "support/BaseDePrueba.h"

#include <QDateTime>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariantList>

namespace prueba {

// The engines the database tests run on, for tables of cases that add their
// own columns: the one list of support/BaseDePrueba.h.
inline QStringList Motores()
{
    return motores();
}

// The four default statuses; "   3" finishes an order and admits only "   2"
// before it.
inline bool SiembraEstados(tarvisol::db::ClsBaseDatos &s)
{
    const QVariantList filas[] = {
        { QStringLiteral("   1"), QStringLiteral("PENDIENTE"), QStringLiteral("P"), QString() },
        { QStringLiteral("   2"), QStringLiteral("INICIADO"), QStringLiteral("E"), QString() },
        { QStringLiteral("   3"), QStringLiteral("FINALIZADO"), QStringLiteral("F"),
            QStringLiteral("2|") },
        { QStringLiteral("   4"), QStringLiteral("ANULADO"), QStringLiteral("A"), QString() },
    };
    for (const QVariantList &f : filas) {
        if (!s.Ejecutar(QStringLiteral("INSERT INTO V_TA_STATUS (CODIGOESTADO, DESCRIPCION, TIPO, "
                                       "PosiblesEstadoPrevio) VALUES (?, ?, ?, ?)"),
                f))
            return false;
    }
    return true;
}

// A work order of account C0001 with its estimated start.
struct Orden
{
    QString numero = QStringLiteral("000100000001X");
    int complemento = 0;
    QDateTime inicio = QDateTime(QDate(2026, 1, 15), QTime(8, 30));
    QString cuenta = QStringLiteral("C0001");
    QString codigoMant;
    double hs = 0;
    bool anulada = false;
    bool finalizada = false;
};

inline bool CreaOrden(tarvisol::db::ClsBaseDatos &s, const Orden &o)
{
    return s.Ejecutar(QStringLiteral("INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, IDCOMPLEMENTO, "
                                     "SUCURSAL, NUMERO, LETRA, FECHA, FECHAESTINICIO, FECHAESTFIN, "
                                     "CUENTA, SUCURSALCUENTA, NOMBRE, COMENTARIOS, MATRICULA, "
                                     "IDTECNICO, CODIGOMANT, HS, ANULADA, FINALIZADA) "
                                     "VALUES ('OT', ?, ?, ?, ?, ?, ?, ?, ?, ?, '   0', ?, ?, "
                                     "'AB 123', '   7', ?, ?, ?, ?)"),
        { o.numero, o.complemento, o.numero.left(4), o.numero.mid(4, 8), o.numero.right(1),
            o.inicio, o.inicio, o.inicio, o.cuenta, QStringLiteral("Cliente de ") + o.cuenta,
            QStringLiteral("Service mensual"), o.codigoMant, o.hs, o.anulada ? 1 : 0,
            o.finalizada ? 1 : 0 });
}

// A task line of an order; returns its ID (0 on failure).
inline qlonglong CreaTarea(tarvisol::db::ClsBaseDatos &s, const QString &numero,
    const QString &idTarea, double horas = 90, int complemento = 0)
{
    const QVariant id = s.InsertarDevolviendoId(
        QStringLiteral("INSERT INTO V_MV_CPTETAREAS (TC, IDCOMPROBANTE, IDCOMPLEMENTO, IDTAREA, "
                       "DESCRIPCION, DESCRIPCIONADICIONAL, IDTECNICO2, HORAS, USUARIO) "
                       "VALUES ('OT', ?, ?, ?, ?, 'Detalle', '   9', ?, 'ana')"),
        { numero, complemento, idTarea, QStringLiteral("Tarea ") + idTarea.trimmed(), horas },
        QStringLiteral("ID"));
    return id.toLongLong();
}

// One whole number read with a query (-1 when it gives no row).
inline qlonglong LeeEntero(
    tarvisol::db::ClsBaseDatos &s, const QString &sql, const QVariantList &valores = {})
{
    const tarvisol::db::Recordset rs = s.AbrirRecordset(sql, valores);
    return rs.Eof() ? -1 : rs.Entero(rs.NombreCampo(0));
}

// One date read with a query of one bound value (invalid when no row).
inline QDateTime CuentaFecha(
    tarvisol::db::ClsBaseDatos &s, const QString &sql, const QVariant &valor)
{
    const tarvisol::db::Recordset rs = s.AbrirRecordset(sql, { valor });
    return rs.Eof() ? QDateTime() : rs.Fecha(rs.NombreCampo(0));
}

// Runs one statement as written (a trigger body holds ";" of its own).
inline bool EjecutaCrudo(tarvisol::db::ClsBaseDatos &s, const QString &sql)
{
    QSqlQuery q(s.baseQt());
    if (q.exec(sql))
        return true;
    qWarning() << q.lastError().text();
    return false;
}

// Makes every `sentencia` ("INSERT" or "UPDATE") on `tabla` fail, as a
// database fault would. `nombre` names the trigger.
inline bool HaceFallar(tarvisol::db::ClsBaseDatos &s, const QString &sentencia,
    const QString &tabla, const QString &nombre)
{
    if (s.motor() == tarvisol::db::Motor::SQLite) {
        return EjecutaCrudo(s,
            QStringLiteral("CREATE TRIGGER %1 BEFORE %2 ON %3 "
                           "BEGIN SELECT RAISE(ABORT, 'falla inyectada'); END")
                .arg(nombre, sentencia, tabla));
    }
    return EjecutaCrudo(s,
               QStringLiteral("CREATE FUNCTION %1() RETURNS trigger AS "
                              "'BEGIN RAISE EXCEPTION ''falla inyectada''; END' "
                              "LANGUAGE plpgsql")
                   .arg(nombre))
        && EjecutaCrudo(s,
            QStringLiteral("CREATE TRIGGER %1 BEFORE %2 ON %3 "
                           "FOR EACH ROW EXECUTE FUNCTION %1()")
                .arg(nombre, sentencia, tabla));
}

// Makes every UPDATE of the order headers fail.
inline bool FallaAlActualizarOrdenes(tarvisol::db::ClsBaseDatos &s)
{
    return HaceFallar(s, QStringLiteral("UPDATE"), QStringLiteral("V_MV_CPTE"),
        QStringLiteral("falla_ot"));
}

} // namespace prueba
