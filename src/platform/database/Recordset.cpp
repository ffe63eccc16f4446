#include "platform/database/Recordset.h"

#include "platform/database/DecimalGuardado.h"

#include <cmath>

namespace tarvisol::db {

namespace {

// The number written with `n` digits at `i` of the text, or -1.
int digitos(const QString &t, int i, int n)
{
    int v = 0;
    for (int k = i; k < i + n; ++k) {
        const char16_t c = t.at(k).unicode();
        if (c < u'0' || c > u'9')
            return -1;
        v = v * 10 + (c - u'0');
    }
    return v;
}

// "yyyy-MM-dd", "yyyy-MM-dd HH:mm", "yyyy-MM-dd HH:mm:ss" or
// "yyyy-MM-dd HH:mm:ss.zzz" (a "T" for the blank in the last two), else an
// invalid date-time.
QDateTime fechaIso(const QString &t)
{
    const qsizetype n = t.size();
    if ((n != 10 && n != 16 && n != 19 && n != 23) || t.at(4) != u'-' || t.at(7) != u'-')
        return {};
    const QDate dia(digitos(t, 0, 4), digitos(t, 5, 2), digitos(t, 8, 2));
    if (n == 10)
        return dia.isValid() ? QDateTime(dia, QTime(0, 0)) : QDateTime();
    const QChar separador = t.at(10);
    if ((separador != u' ' && (separador != u'T' || n == 16)) || t.at(13) != u':'
        || (n > 16 && t.at(16) != u':') || (n == 23 && t.at(19) != u'.'))
        return {};
    const QTime hora(digitos(t, 11, 2), digitos(t, 14, 2), n > 16 ? digitos(t, 17, 2) : 0,
        n == 23 ? digitos(t, 20, 3) : 0);
    if (!dia.isValid() || !hora.isValid())
        return {};
    return QDateTime(dia, hora);
}

} // namespace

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
        // Fifteen significant digits keep every decimal a column keeps below
        // 10^11 and leave out the binary remainders of SQLite's sums
        // (0.1 + 0.2). From there they would cut the kept decimals off
        // ("10000000000000.1" for 10000000000000.05): the value is written
        // as the database keeps it, its shortest digits to ten-thousandths.
        if (std::fabs(d) >= 1e11 && std::fabs(d) < 9007199254740992.0) {
            char texto[LargoDecimal];
            int largo = EscribeDecimalGuardado(d, texto);
            while (texto[largo - 1] == '0')
                --largo;
            if (texto[largo - 1] == '.')
                --largo;
            return QString::fromLatin1(texto, largo);
        }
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
    // SQLite hands every date back as text: the forms the session writes are
    // read digit by digit, as the format parser below would read them, at a
    // fraction of its cost.
    if (const QDateTime d = fechaIso(t); d.isValid())
        return d;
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
