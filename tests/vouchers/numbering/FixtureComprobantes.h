/*
 * Stores test vouchers, sales and purchase, with one INSERT per call; values a test does not set
 * take fixed ones. Both insert functions cut the 13-character number into branch, number and
 * letter, so the whole and its parts agree in the row. Results are what Ejecutar returns, so
 * callers can chain calls with && and stop at the first failure.
 */
#pragma once

#include "platform/database/ClsBaseDatos.h"

#include <QDateTime>
#include <QString>
#include <QVariant>

namespace prueba {

// The open work orders' view, as the program's upgrade script makes it.
inline bool CreaVistaOtPendientes(tarvisol::db::ClsBaseDatos &s)
{
    // A NULL in ANULADA counts as not cancelled. Finished orders stay in the view, whatever its
    // name suggests.
    return s.Ejecutar(QStringLiteral("CREATE VIEW V_OT_Pendientes AS SELECT * FROM V_MV_CPTE "
                                     "WHERE TC = 'OT' AND COALESCE(ANULADA, 0) = 0"));
}

// One voucher of V_MV_CPTE (or another voucher table of the same columns).
struct Cpte
{
    QString tc;
    QString id; // 13 characters
    QString nombre;
    int complemento = 0;
    int finalizada = 0;
    int anulada = 0;
    int aprobado = 0;
    int bloqueada = 0;
    QString cuenta = QStringLiteral("C1");
    double importe = 100;
    QVariant fechaPreparacion;
};

inline bool InsertaCpte(tarvisol::db::ClsBaseDatos &s, const Cpte &c)
{
    // Cut by position: 000100000001X gives branch 0001, number 00000001 and letter X.
    // COMPLEMENTARIO is a literal 0, so there are 18 columns but 17 marks; a new column needs its
    // mark and its value at the same place.
    return s.Ejecutar(
        QStringLiteral("INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, IDCOMPLEMENTO, SUCURSAL, NUMERO, "
                       "LETRA, NOMBRE, CUENTA, FECHA, IMPORTE, FINALIZADA, ANULADA, APROBADO, "
                       "BLOQUEADA, COMPLEMENTARIO, FECHAPREPARACION, IDPALM, OBSERVACIONES) "
                       "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0, ?, ?, ?)"),
        { c.tc, c.id, c.complemento, c.id.left(4), c.id.mid(4, 8), c.id.mid(12), c.nombre,
            c.cuenta, QDateTime(QDate(2024, 5, 10), QTime(0, 0)), c.importe, c.finalizada,
            c.anulada, c.aprobado, c.bloqueada, c.fechaPreparacion,
            QStringLiteral("P-") + c.id.mid(4, 8), QStringLiteral("obs ") + c.nombre });
}

// One purchase voucher of C_MV_CPTE.
inline bool InsertaCompra(tarvisol::db::ClsBaseDatos &s, const QString &tc, const QString &id,
    int aprobado, int finalizado, int anulada, int garantia, const QString &nombre = QString())
{
    // The flags are bound as approved, finished, cancelled, guarantee: 1, 0, 0, 1 makes an
    // approved order with guarantee.
    return s.Ejecutar(
        QStringLiteral("INSERT INTO C_MV_CPTE (TC, IDCOMPROBANTE, SUCURSAL, NUMERO, LETRA, FECHA, "
                       "CUENTA, NOMBRE, IMPORTE, COMENTARIOS, APROBADO, FINALIZADO, ANULADA, "
                       "Garantia) VALUES (?, ?, ?, ?, ?, ?, 'P1', ?, 250.5, 'com', ?, ?, ?, ?)"),
        { tc, id, id.left(4), id.mid(4, 8), id.mid(12),
            QDateTime(QDate(2024, 6, 1), QTime(0, 0)), nombre, aprobado, finalizado, anulada,
            garantia });
}

} // namespace prueba
