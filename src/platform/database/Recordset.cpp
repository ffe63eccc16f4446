#include "platform/database/Recordset.h"

#include <cmath>

namespace tarvisol::db {

Recordset::Recordset(QStringList campos, QVector<QVariantList> filas)
    : m_campos(std::move(campos)), m_filas(std::move(filas)), m_abierto(true)
{
}

void Recordset::Cerrar()
{
    m_abierto = false;
    m_filas.clear();
    m_campos.clear();
    m_pos = 0;
}

int Recordset::IndiceCampo(const QString &campo) const
{
    // Readers ask for every field of every row by name: the name as the
    // engine gave it is found by a plain comparison, and only names of the
    // same length are compared without regard to case.
    for (int i = 0; i < m_campos.size(); ++i) {
        if (m_campos.at(i) == campo)
            return i;
    }
    for (int i = 0; i < m_campos.size(); ++i) {
        const QString &c = m_campos.at(i);
        if (c.size() == campo.size() && c.compare(campo, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

QVariant Recordset::Valor(int indice) const
{
    if (Eof() || m_pos < 0 || indice < 0 || indice >= m_campos.size())
        return {};
    return m_filas.at(m_pos).value(indice);
}

QVariant Recordset::Valor(const QString &campo) const
{
    return Valor(IndiceCampo(campo));
}

QString Recordset::ATexto(const QVariant &v)
{
    if (v.isNull() || !v.isValid())
        return QString();
    switch (v.typeId()) {
    case QMetaType::QDateTime:
        return v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    case QMetaType::QDate:
        return v.toDate().toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 00:00:00");
    case QMetaType::Double: {
        const double d = v.toDouble();
        if (std::floor(d) == d && std::fabs(d) < 1e15)
            return QString::number(static_cast<qlonglong>(d));
        return QString::number(d, 'g', 15);
    }
    case QMetaType::QByteArray:
        return QString::fromUtf8(v.toByteArray());
    default:
        return v.toString();
    }
}

QDateTime Recordset::AFecha(const QVariant &v)
{
    if (v.isNull() || !v.isValid())
        return {};
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime();
    if (v.typeId() == QMetaType::QDate)
        return v.toDate().startOfDay();
    const QString t = v.toString().trimmed();
    static const char *formatos[] = { "yyyy-MM-dd HH:mm:ss", "yyyy-MM-dd HH:mm:ss.zzz",
                                      "yyyy-MM-ddTHH:mm:ss", "yyyy-MM-ddTHH:mm:ss.zzz",
                                      "yyyy-MM-dd HH:mm", "yyyy-MM-dd" };
    for (const char *f : formatos) {
        const QDateTime d = QDateTime::fromString(t, QLatin1String(f));
        if (d.isValid())
            return d;
    }
    return {};
}

QString Recordset::Texto(int indice) const { return ATexto(Valor(indice)); }
QString Recordset::Texto(const QString &campo) const { return ATexto(Valor(campo)); }
double Recordset::Numero(const QString &campo) const { return Valor(campo).toDouble(); }
qlonglong Recordset::Entero(const QString &campo) const { return Valor(campo).toLongLong(); }
QDateTime Recordset::Fecha(const QString &campo) const { return AFecha(Valor(campo)); }

} // namespace tarvisol::db
