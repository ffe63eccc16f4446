#pragma once

#include "platform/database/ClsBaseDatos.h"

#include <QDateTime>
#include <QString>

namespace prueba {

// A table for the grid: n rows with ID 1..n, a code, a name, a date (day
// i % 30 of 2026, at 10:00), an amount, a long note and a picture. The
// first names are chosen for searches: "O'Brien", "100% algodón", "a_b",
// "ab"; the rest are "Nombre i".
inline bool CreaTablaGrilla(tarvisol::db::ClsBaseDatos &s, int n,
    const QString &tabla = QStringLiteral("GRILLA_PRUEBA"))
{
    if (!s.Ejecutar(s.AdaptarDDL(QStringLiteral(
            "CREATE TABLE %1 (ID {ID}, CODIGO {TEXTO(20)}, NOMBRE {TEXTO(60)}, ALTA {FECHA}, "
            "IMPORTE {MONEDA}, NOTAS {MEMO}, FOTO {BLOB})")
                                       .arg(tabla))))
        return false;
    if (!s.IniciarTransaccion())
        return false;
    const QStringList especiales{ "O'Brien", "100% algodón", "a_b", "ab" };
    for (int i = 1; i <= n; ++i) {
        const QString nombre
            = i <= especiales.size() ? especiales.at(i - 1) : QStringLiteral("Nombre %1").arg(i);
        if (!s.Ejecutar(QStringLiteral("INSERT INTO %1 (CODIGO, NOMBRE, ALTA, IMPORTE, NOTAS) "
                                       "VALUES (?, ?, ?, ?, ?)")
                            .arg(tabla),
                { QStringLiteral("C%1").arg(i, 5, 10, QLatin1Char('0')), nombre,
                    QDateTime(QDate(2026, 1, 1).addDays(i % 30), QTime(10, 0)), i * 1.5,
                    QStringLiteral("nota larga") })) {
            s.DeshacerTransaccion();
            return false;
        }
    }
    return s.ConfirmarTransaccion();
}

} // namespace prueba
