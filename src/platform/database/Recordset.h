#pragma once

#include <QDateTime>
#include <QStringList>
#include <QVariant>
#include <QVector>

namespace tarvisol::db {

// The rows a query returned, read with a cursor as the program's routines do
// (Eof, MoveNext, a field's value by name). Rows are held in memory, which
// gives an exact RecordCount on both engines and lets a routine walk back.
// Field names are found without regard to case: PostgreSQL folds unquoted
// names to lower case, SQLite keeps them as written.
class Recordset
{
public:
    Recordset() = default;
    Recordset(QStringList campos, QVector<QVariantList> filas);

    bool Abierto() const { return m_abierto; }
    void Cerrar();

    bool Eof() const { return !m_abierto || m_pos >= m_filas.size(); }
    bool Bof() const { return !m_abierto || m_pos < 0 || m_filas.isEmpty(); }
    void MoveFirst() { m_pos = 0; }
    void MoveLast() { m_pos = m_filas.size() - 1; }
    void MoveNext() { if (m_pos < m_filas.size()) ++m_pos; }
    void MovePrevious() { if (m_pos >= 0) --m_pos; }
    int RecordCount() const { return m_filas.size(); }
    // 1-based position of the current row, as ADO counts.
    int AbsolutePosition() const { return m_pos + 1; }
    void setAbsolutePosition(int pos) { m_pos = pos - 1; }

    int FieldCount() const { return m_campos.size(); }
    QString NombreCampo(int i) const { return m_campos.value(i); }
    const QStringList &Campos() const { return m_campos; }
    int IndiceCampo(const QString &campo) const;
    bool ExisteCampo(const QString &campo) const { return IndiceCampo(campo) >= 0; }

    // The current row's value; a null QVariant when the field is null or absent.
    QVariant Valor(const QString &campo) const;
    QVariant Valor(int indice) const;
    // The value as text, never null: null is "", dates are "yyyy-MM-dd hh:mm:ss"
    // on both engines, whole numbers stored as reals lose their ".0".
    QString Texto(const QString &campo) const;
    QString Texto(int indice) const;
    double Numero(const QString &campo) const;
    qlonglong Entero(const QString &campo) const;
    // A date column, read from the timestamp (PostgreSQL) or the text (SQLite).
    QDateTime Fecha(const QString &campo) const;

    const QVector<QVariantList> &Filas() const { return m_filas; }

    // A value as text: a date-time as 'yyyy-MM-dd HH:mm:ss', a whole number
    // below 10^15 as it is, any other double to fifteen significant digits
    // or, from 10^11 on, as the database keeps it (to ten-thousandths).
    static QString ATexto(const QVariant &v);
    static QDateTime AFecha(const QVariant &v);

private:
    QStringList m_campos;
    QVector<QVariantList> m_filas;
    int m_pos = 0;
    bool m_abierto = false;
};

} // namespace tarvisol::db
