#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

// Rows built as SQL text from (column, value) pairs: the shared field list,
// INSERT and UPDATE statements appended to a caller's statement list, and
// the tail of an INSERT whose head the caller writes.
namespace ModGlobal {

// One pair of the field list.
struct CampoValor
{
    QString Campo; // the column name, as it goes into the statement
    QString Valor; // the value as a finished SQL literal: 'text', a number or Null
};

// The field list shared by the whole process. A caller adds its pairs and
// builds its statement without handing control to the event loop in between.
extern QList<CampoValor> Campos;

// Appends (campo, literal of valor) to Campos, emptying the list first when
// `nuevaLista` is set. `comillas` is the quote kind of ClsBaseDatos::ValorSQL:
// "'" for texts, dates (FechaSQL) and yes/no columns written "1"/"0", "@" for
// numbers. The text is kept as typed: quotes inside it are doubled by the
// literal, so "O'Brien" is stored as O'Brien, and "null" as that word. A null
// QVariant gives Null, and so does "NULL" in any case for a number or a date.
void AgregaCampo(const QString &campo, const QVariant &valor,
    const QString &comillas = QStringLiteral("'"), bool nuevaLista = false);

// Appends to `sentencias` "INSERT INTO tabla (c1,c2) VALUES (v1,v2)" or, with
// `actualizar`, "UPDATE tabla SET c1 = v1,c2 = v2 " + condition, where a
// condition without the letters WHERE gets " WHERE " in front (and the
// caller's variable receives it so completed). The list is emptied afterwards
// unless `mantenerLista` is set.
void ArmaSentenciaSQL(QList<CampoValor> &campos, QStringList &sentencias, const QString &tabla,
    bool actualizar, QString &condicion, bool mantenerLista = false);
void ArmaSentenciaSQL(QList<CampoValor> &campos, QStringList &sentencias, const QString &tabla,
    bool actualizar = false, const QString &condicion = QString(), bool mantenerLista = false);

// Appends "(c1,c2) VALUES (v1,v2)" to `sentencia` (a head such as
// "INSERT INTO T "); the list is emptied afterwards when `limpiarLista` is set.
void ArmaValoresInsert(QString &sentencia, QList<CampoValor> &campos, bool limpiarLista = false);

} // namespace ModGlobal
