/*
 * Writes and reads back the numbering rows that the voucher tests work on: books, users and bare
 * vouchers. A book keeps a separate group of columns for each letter, so the functions build
 * column names from the letter and bind the values. InsertaLibro has to store a book before
 * PoneLetra can fill another letter of it, and Ultimo then reads one letter's counter. The helpers
 * for the last error and for closing the main session serve any test that opens a database.
 */
#pragma once

#include "platform/database/ClsBaseDatos.h"
#include "session/Configuracion.h"
#include "session/ModGlobal.h"
#include "support/BaseDePrueba.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace prueba {

// The session's first error, for a failed check's message.
inline QByteArray PrimerError(tarvisol::db::ClsBaseDatos &s)
{
    // Empty when no error is recorded, so it can be evaluated in a check that passes.
    return s.Errors().Count() ? s.Errors().Item(0).Description.toUtf8() : QByteArray();
}

// Closes the process's main session before the test database goes, so that
// the database can be dropped.
struct CierraSesionGlobal
{
    // Runs when the scope ends. Declare it after the test database: locals are destroyed in
    // reverse order, so the session closes first.
    ~CierraSesionGlobal() { ModGlobal::BaseDatos().Desconectar(); }
};

// One book of V_TA_CPTE, with the columns of one letter filled.
struct Libro
{
    QString codigo = QStringLiteral("OT");
    int talonario = 1;
    QString letras = QStringLiteral("X");
    QString letra = QStringLiteral("X");
    QVariant sucursal = 1;
    QVariant desde = 1;
    QVariant hasta = 1000;
    QVariant ultimo = 1;
    QString unidad;
    QDate vence;
    QVariant modifica = 0;
    QVariant externo = 0;
    QString sistema = QStringLiteral("PRODUCCIÓN");
    QVariant sucursalA; // A_SUC_DEFAULT when the letter is not A (the branch filter's column)
};

inline bool InsertaLibro(tarvisol::db::ClsBaseDatos &s, const Libro &l)
{
    const QString x = l.letra;
    // Each %1 takes the same letter: with X the columns are X_SUC_DEFAULT, X_NRO_DESDE and so on
    // to VenceX. The values below follow this order.
    QString columnas = QStringLiteral("CODIGO, TALONARIO, LETRAS, UNEGOCIO, Modificanumeracion, "
                                      "EXTERNO, SISTEMA, %1_SUC_DEFAULT, %1_NRO_DESDE, "
                                      "%1_NRO_HASTA, %1_ULTIMO_NRO, Vence%1")
                           .arg(x);
    // A book without a unit or without an expiry date gets NULL there, not an empty text or an
    // invalid date.
    QVariantList valores
        = { l.codigo, l.talonario, l.letras, l.unidad.isNull() ? QVariant() : QVariant(l.unidad),
              l.modifica, l.externo, l.sistema, l.sucursal, l.desde, l.hasta, l.ultimo,
              l.vence.isValid() ? QVariant(l.vence.startOfDay()) : QVariant() };
    // With letter A the column is already in the list, and naming it twice would make the INSERT
    // invalid.
    if (x != QLatin1String("A") && l.sucursalA.isValid()) {
        columnas += QStringLiteral(", A_SUC_DEFAULT");
        valores << l.sucursalA;
    }
    // The marks are counted from the values: 12, or 13 with the extra branch column.
    QStringList marcas;
    for (int i = 0; i < valores.size(); ++i)
        marcas << QStringLiteral("?");
    return s.Ejecutar(QStringLiteral("INSERT INTO V_TA_CPTE (") + columnas
            + QStringLiteral(") VALUES (") + marcas.join(QLatin1Char(',')) + QLatin1Char(')'),
        valores);
}

// Another letter's columns of a book already stored.
inline bool PoneLetra(tarvisol::db::ClsBaseDatos &s, const QString &codigo, int talonario,
    const QString &letra, const QVariant &sucursal, const QVariant &desde, const QVariant &hasta,
    const QVariant &ultimo)
{
    // An UPDATE that matches no book is not an SQL error, so the result does not tell whether the
    // book exists.
    return s.Ejecutar(QStringLiteral("UPDATE V_TA_CPTE SET %1_SUC_DEFAULT = ?, %1_NRO_DESDE = ?, "
                                     "%1_NRO_HASTA = ?, %1_ULTIMO_NRO = ? WHERE CODIGO = ? AND "
                                     "TALONARIO = ?")
                          .arg(letra),
        { sucursal, desde, hasta, ultimo, codigo, talonario });
}

inline bool InsertaUsuario(tarvisol::db::ClsBaseDatos &s, const QString &nombre,
    const QVariant &sucot, const QVariant &letot)
{
    return s.Ejecutar(
        QStringLiteral("INSERT INTO TA_USUARIOS (NOMBRE, sucot, letot) VALUES (?, ?, ?)"),
        { nombre, sucot, letot });
}

// The table name goes into the statement as text, since a name cannot be bound; pass literals.
inline bool InsertaComprobante(tarvisol::db::ClsBaseDatos &s, const char *tabla, const QString &tc,
    const QString &idComprobante)
{
    return s.Ejecutar(QStringLiteral("INSERT INTO %1 (TC, IDCOMPROBANTE) VALUES (?, ?)")
                          .arg(QLatin1String(tabla)),
        { tc, idComprobante });
}

inline qlonglong Ultimo(tarvisol::db::ClsBaseDatos &s, const QString &codigo, int talonario,
    const QString &letra = QStringLiteral("X"))
{
    const auto rs = s.AbrirRecordset(
        QStringLiteral("SELECT %1_ULTIMO_NRO FROM V_TA_CPTE WHERE CODIGO = ? AND TALONARIO = ?")
            .arg(letra),
        { codigo, talonario });
    // -1 tells a missing book from a counter that stands at 0.
    return rs.Eof() ? -1 : rs.Valor(0).toLongLong();
}

inline qlonglong Cuenta(
    tarvisol::db::ClsBaseDatos &s, const QString &sql, const QVariantList &valores = {})
{
    // Reads the first row without asking for Eof, so the statement has to return one, as SELECT
    // COUNT(*) does.
    return s.AbrirRecordset(sql, valores).Valor(0).toLongLong();
}

} // namespace prueba
