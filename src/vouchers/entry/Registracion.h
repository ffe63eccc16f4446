#pragma once

#include <QString>
#include <QStringList>
#include <QVariantList>

namespace tarvisol::db {
class ClsBaseDatos;
}

// Registration types and entry numbers of the accounting entries (MV_ASIENTOS).
namespace tarvisol::comprobantes {

// The registration type of a voucher type: the sub-journal to which
// MA_SUBDIARIOSCOMPROBANTES assigns it, when MA_SUBDIARIOS knows that
// sub-journal. Four blanks when the type has none; "" (which the callers take
// as "stop") when the type's sub-journal is empty or the database failed (the
// session's errors then say why).
QString ObtieneTipoRegCont(db::ClsBaseDatos &s, const QString &TC);

// The registration type written for "no type": the character 255 and "RS".
QString TipoRegistroVacio();

// The next entry number of an operating month, accounting period and
// registration type, taken for the caller: it must run inside the write
// transaction in which the caller writes the entry (TransaccionNumeracion,
// or IniciarTransaccionEscritura). The period's counter row is locked until
// that transaction ends (SQLite's write lock, a row lock on PostgreSQL), so
// two workstations never get the same number; a rolled-back transaction
// gives its number back. A blank type counts as "no type". 0 outside a
// transaction or on a database error (the session's errors say why).
qint64 ValidaTCRegistraciones(
    db::ClsBaseDatos &s, int MesOperativo, const QString &Periodo, const QString &TipoReg);

// A condition that repeats one comparison for every value, joined by a
// connector: "(campo = ? OR campo = ?)" with the values to bind. The field
// must be a plain column name and the operator one of =, <>, <, >, <=, >=,
// LIKE; `omiteVacios` skips blank values after the first one, `agregaNulo`
// adds "campo IS NULL". Anything wrong (a bad name, operator or connector,
// no values) gives "1=0": the condition then selects nothing.
struct Condicion
{
    QString texto = QStringLiteral("1=0");
    QVariantList valores;
};
Condicion ArmaCondicion(const QString &Campo, const QString &Operador, const QStringList &Valores,
    const QString &Conector, bool AgregaNulo = false, bool OmiteVacios = false);

} // namespace tarvisol::comprobantes
