/*
 * Cuts a connection text into items and reads from them a value by key, the timeout, or the text
 * without its passwords. The other functions all rest on ItemsDeConexion, a single pass that knows
 * when it is inside an enclosure, so a ";" within a quoted value does not end the item.
 */
#include "calendar/storage/TextoConexion.h"

#include "platform/database/SesionAparte.h"

namespace tarvisol::calendar {

QStringList ItemsDeConexion(const QString &texto)
{
    QStringList items;
    QString actual;
    QChar cierre; // the character that ends the enclosure we are in
    bool enValor = false; // past the item's "="
    for (int i = 0; i < texto.size(); ++i) {
        const QChar c = texto.at(i);
        if (!cierre.isNull()) {
            actual += c;
            if (c == cierre) {
                // A doubled closing character stands for itself.
                if (i + 1 < texto.size() && texto.at(i + 1) == cierre) {
                    actual += texto.at(++i);
                    continue;
                }
                cierre = QChar();
            }
            continue;
        }
        if (c == QLatin1Char(';')) {
            if (!actual.trimmed().isEmpty())
                items << actual;
            actual.clear();
            enValor = false;
            continue;
        }
        if (c == QLatin1Char('='))
            enValor = true;
        else if (enValor && actual.section(QLatin1Char('='), 1).trimmed().isEmpty()) {
            // An enclosure opens only as the first character of the value that is not a space: in
            // "Pwd=a{b" the value already holds "a", so the brace is plain text.
            if (c == QLatin1Char('{'))
                cierre = QLatin1Char('}');
            else if (c == QLatin1Char('"') || c == QLatin1Char('\''))
                cierre = c;
        }
        actual += c;
    }
    if (!actual.trimmed().isEmpty())
        items << actual;
    return items;
}

QString ValorDeConexion(const QString &texto, const QStringList &claves)
{
    for (const QString &item : ItemsDeConexion(texto)) {
        const int igual = item.indexOf(QLatin1Char('='));
        // The position is -1 for an item without "=" and 0 for one like "=x"; neither has a key.
        if (igual <= 0)
            continue;
        const QString clave = item.left(igual).trimmed();
        for (const QString &c : claves) {
            if (clave.compare(c, Qt::CaseInsensitive) != 0)
                continue;
            QString valor = item.mid(igual + 1).trimmed();
            if (valor.size() >= 2) {
                const QChar a = valor.front();
                const QChar z = valor.back();
                if ((a == QLatin1Char('{') && z == QLatin1Char('}'))
                    || ((a == QLatin1Char('"') || a == QLatin1Char('\'')) && z == a)) {
                    valor = valor.mid(1, valor.size() - 2);
                    // Within quotes a doubled quote becomes one: 'it''s' is read as it's.
                    if (a != QLatin1Char('{'))
                        valor.replace(QString(2, a), QString(a));
                }
            }
            // The first item with a matching key ends the search, even when its value is empty.
            return valor;
        }
    }
    return QString();
}

int EsperaDeConexion(const QString &texto)
{
    bool numero = false;
    const int segundos
        = ValorDeConexion(texto, { QStringLiteral("Timeout") }).toInt(&numero);
    // "15" gives 15, while "15s", "0" and "-3" all fall back to the stores' bound.
    return numero && segundos > 0 ? segundos : db::EsperaServidorSegundos;
}

QString ConexionSinClave(const QString &texto)
{
    static const QStringList claves { QStringLiteral("Pwd"), QStringLiteral("Password"),
        QStringLiteral("Passwd"), QStringLiteral("Clave"), QStringLiteral("Contraseña") };
    QStringList items;
    for (const QString &item : ItemsDeConexion(texto)) {
        const QString clave = item.section(QLatin1Char('='), 0, 0).trimmed();
        // An item without "=" is compared whole, so a bare "Pwd" is dropped as well.
        // "Uid=a;Pwd=b;DB=c" comes out as "Uid=a;DB=c".
        if (claves.contains(clave, Qt::CaseInsensitive))
            continue;
        items << item;
    }
    return items.join(QLatin1Char(';'));
}

} // namespace tarvisol::calendar
