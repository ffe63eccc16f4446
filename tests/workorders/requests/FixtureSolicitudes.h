/*
 * Seeds a database with work requests and their tasks, supplies, observations and documents, reads
 * single values back, and can make a table's writes fail. A header goes into V_MV_CPTE and its
 * child rows repeat the same TC, IDCOMPROBANTE and IDCOMPLEMENTO, so a test must pass the same
 * number to each helper. The writers return false on failure, which lets a test stop at the step
 * that broke.
 */
#pragma once

#include "platform/database/ClsBaseDatos.h"
#include "platform/database/Recordset.h"

#include <QDateTime>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QVariantList>

namespace prueba {

// A work request ("NP") header.
struct Solicitud
{
    // Four characters of branch, eight of number and one letter: CreaSolicitud cuts this value
    // into "0001", "00000007" and "X", so another number must keep the 13-character layout.
    QString numero = QStringLiteral("000100000007X");
    int complemento = 0;
    // FECHA is stored three days earlier and FECHAESTFIN two days later, here 7 and 12 March, so a
    // test can tell which of the three dates an order took.
    QDateTime inicio = QDateTime(QDate(2026, 3, 10), QTime(9, 45));
    QString vendedor = QStringLiteral("   1");
    QString matricula = QStringLiteral("AB 123");
    QString comentarios = QStringLiteral("Cambio de filtros");
    QString nombre = QStringLiteral("Talleres Sur");
    // A QVariant rather than an int, so that an empty one can store NULL in the flag.
    QVariant finalizada = 0;
    QVariant anulada = 0;
};

inline bool CreaSolicitud(tarvisol::db::ClsBaseDatos &s, const Solicitud &n)
{
    // The values are bound by position, so their order must follow the column list; the account,
    // its branch, the amount and the user are fixed in the text.
    return s.Ejecutar(QStringLiteral("INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, IDCOMPLEMENTO, "
                                     "SUCURSAL, NUMERO, LETRA, FECHA, FECHAESTINICIO, FECHAESTFIN, "
                                     "CUENTA, SUCURSALCUENTA, NOMBRE, COMENTARIOS, MATRICULA, "
                                     "IDVENDEDOR, IMPORTE, ANULADA, FINALIZADA, USUARIO) "
                                     "VALUES ('NP', ?, ?, ?, ?, ?, ?, ?, ?, 'C0001', '   0', ?, ?, "
                                     "?, ?, 1500.5, ?, ?, 'ana')"),
        { n.numero, n.complemento, n.numero.left(4), n.numero.mid(4, 8), n.numero.right(1),
            n.inicio.addDays(-3), n.inicio.isValid() ? QVariant(n.inicio) : QVariant(),
            n.inicio.addDays(2), n.nombre, n.comentarios, n.matricula, n.vendedor, n.anulada,
            n.finalizada });
}

// noOficial may be an empty QVariant, which stores NULL. idTarea is stored with its padding but
// trimmed in the description: "   1" gives "Tarea 1".
inline bool CreaTareaSolicitud(tarvisol::db::ClsBaseDatos &s, const QString &numero,
    const QString &idTarea, const QVariant &noOficial, int complemento = 0,
    const QString &tc = QStringLiteral("NP"))
{
    return s.Ejecutar(QStringLiteral("INSERT INTO V_MV_CPTETAREAS (TC, IDCOMPROBANTE, "
                                     "IDCOMPLEMENTO, IDTAREA, DESCRIPCION, IDTECNICO, PRIORIDAD, "
                                     "NOOFICIAL) VALUES (?, ?, ?, ?, ?, '   4', 1, ?)"),
        { tc, numero, complemento, idTarea, QStringLiteral("Tarea ") + idTarea.trimmed(),
            noOficial });
}

// Supplies, two observations (one 'OC', one of another kind) and a document.
inline bool CreaRenglones(tarvisol::db::ClsBaseDatos &s, const QString &numero)
{
    // The && chain stops at the first insert that fails, and the complement is fixed at 0, so
    // these lines fit only a request with that complement.
    return s.Ejecutar(QStringLiteral("INSERT INTO V_MV_CPTEINSUMOS (TC, IDCOMPROBANTE, "
                                     "IDCOMPLEMENTO, SECUENCIA, IDARTICULO, CANTIDAD) "
                                     "VALUES ('NP', ?, 0, 1, 'FILTRO-1', 2)"),
               { numero })
        && s.Ejecutar(QStringLiteral("INSERT INTO V_MV_CPTE_OBSERV (TC, IDCOMPROBANTE, "
                                     "IDCOMPLEMENTO, SECUENCIA, OBSERVACION, TIPO_OBS) "
                                     "VALUES ('NP', ?, 0, 1, 'Llevar escalera', 'OC')"),
            { numero })
        && s.Ejecutar(QStringLiteral("INSERT INTO V_MV_CPTE_OBSERV (TC, IDCOMPROBANTE, "
                                     "IDCOMPLEMENTO, SECUENCIA, OBSERVACION, TIPO_OBS) "
                                     "VALUES ('NP', ?, 0, 2, 'Solo interna', 'IN')"),
            { numero })
        && s.Ejecutar(QStringLiteral("INSERT INTO V_MV_CPTEDOC (TC, IDCOMPROBANTE, IDCOMPLEMENTO, "
                                     "SECUENCIA, DESCRIPCION, ARCHIVO) "
                                     "VALUES ('NP', ?, 0, 1, 'Plano', 'plano.pdf')"),
            { numero });
}

// One whole number read with a query (-1 when it gives no row).
inline qlonglong Numero(
    tarvisol::db::ClsBaseDatos &s, const QString &sql, const QVariantList &valores = {})
{
    // The column is found by position and then read by its name, so an aggregate such as COUNT(*)
    // needs no alias.
    const tarvisol::db::Recordset rs = s.AbrirRecordset(sql, valores);
    return rs.Eof() ? -1 : rs.Entero(rs.NombreCampo(0));
}

// The first column as text; "(ninguna)" tells a query without rows from one that read an empty
// text.
inline QString Texto(
    tarvisol::db::ClsBaseDatos &s, const QString &sql, const QVariantList &valores = {})
{
    const tarvisol::db::Recordset rs = s.AbrirRecordset(sql, valores);
    return rs.Eof() ? QStringLiteral("(ninguna)") : rs.Texto(0);
}

// Runs one statement as written (a trigger body holds ";" of its own).
inline bool Crudo(tarvisol::db::ClsBaseDatos &s, const QString &sql)
{
    QSqlQuery q(s.baseQt());
    if (q.exec(sql))
        return true;
    // The caller only gets false, so the database's reason goes to the test log.
    qWarning() << q.lastError().text();
    return false;
}

// Makes every `operacion` ("INSERT", "UPDATE", "DELETE") on `tabla` fail.
inline bool FallaEn(tarvisol::db::ClsBaseDatos &s, const QString &tabla, const QString &operacion)
{
    // The trigger has a fixed name, so this works once per database: a second call fails on the
    // existing name.
    if (s.motor() == tarvisol::db::Motor::SQLite) {
        return Crudo(s,
            QStringLiteral("CREATE TRIGGER falla_prueba BEFORE %1 ON %2 "
                           "BEGIN SELECT RAISE(ABORT, 'falla inyectada'); END")
                .arg(operacion, tabla));
    }
    // PostgreSQL triggers need a function to call, so it is created first. Its body is itself a
    // quoted literal, hence the doubled quotes around the message.
    return Crudo(s,
               QStringLiteral("CREATE FUNCTION falla_prueba() RETURNS trigger AS "
                              "'BEGIN RAISE EXCEPTION ''falla inyectada''; END' "
                              "LANGUAGE plpgsql"))
        && Crudo(s,
            QStringLiteral("CREATE TRIGGER falla_prueba BEFORE %1 ON %2 "
                           "FOR EACH ROW EXECUTE FUNCTION falla_prueba()")
                .arg(operacion, tabla));
}

} // namespace prueba
