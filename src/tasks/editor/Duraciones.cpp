#include "tasks/editor/Duraciones.h"

#include "session/Ayudantes.h"
#include "session/FormatoRegional.h"

#include <QLocale>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace tarvisol::tareas {

namespace {

// The leading number of a text: blanks skipped, an optional sign, digits and
// one decimal separator (any of `separadores`); 0 when there is none.
double numeroInicial(const QString &texto, const QString &separadores)
{
    const QString t = texto.trimmed();
    int i = 0;
    QString n;
    if (i < t.size() && (t.at(i) == QLatin1Char('-') || t.at(i) == QLatin1Char('+')))
        n += t.at(i++);
    bool decimal = false;
    for (; i < t.size(); ++i) {
        const QChar c = t.at(i);
        if (c.isDigit() && c.unicode() < 128) {
            n += c;
        } else if (!decimal && separadores.contains(c)) {
            decimal = true;
            n += QLatin1Char('.');
        } else {
            break;
        }
    }
    bool ok = false;
    const double v = n.toDouble(&ok);
    return ok ? v : 0.0;
}

qlonglong redondeaPar(double v)
{
    return qlonglong(std::nearbyint(v)); // the default rounding mode: halves to even
}

} // namespace

QString MinutosATexto(const QString &minutos)
{
    const QString t = minutos.trimmed();
    qlonglong total = 0;
    static const QRegularExpression plano(QStringLiteral("^[+-]?[0-9]*\\.?[0-9]*$"));
    bool ok = false;
    if (plano.match(t).hasMatch()) {
        // On the digits: a double would change minutes past 2^53.
        total = ModGlobal::RedondeaTextoDecimal(t, 0, true).toLongLong(&ok);
    } else {
        const double d = QLocale::c().toDouble(t, &ok);
        if (ok && std::fabs(d) < 9.2e18)
            total = redondeaPar(d);
    }
    if (!ok)
        total = redondeaPar(numeroInicial(t, QStringLiteral(".")));
    const qlonglong a = total < 0 ? -total : total;
    return QStringLiteral("%1%2:%3")
        .arg(total < 0 ? QStringLiteral("-") : QString())
        .arg(a / 60, 2, 10, QLatin1Char('0'))
        .arg(a % 60, 2, 10, QLatin1Char('0'));
}

std::optional<qlonglong> LeeMinutos(const QString &texto, const QString &separador)
{
    const std::optional<qint64> m = ModGlobal::LeeMinutosTecleados(texto, separador);
    return m ? std::optional<qlonglong>(*m) : std::nullopt;
}

int LargoTiempo()
{
    return int(MinutosATexto(QString::number(MinutosMaximos)).size());
}

TiempoTarea LeeTiempoTarea(const QString &texto, const QString &separador)
{
    TiempoTarea t;
    // A task's time has no seconds: a third part is refused, never read as
    // seconds and dropped.
    const std::optional<qlonglong> m
        = texto.count(QLatin1Char(':')) > 1 ? std::nullopt : LeeMinutos(texto, separador);
    if (!m)
        t.estado = TiempoTarea::NoTiempo;
    else if (*m < 0)
        t.estado = TiempoTarea::Negativo;
    else if (*m > MinutosMaximos)
        t.estado = TiempoTarea::Excede;
    else {
        t.estado = TiempoTarea::Minutos;
        t.minutos = *m;
    }
    return t;
}

qlonglong TextoAMinutos(const QString &texto, const QString &separador)
{
    if (const std::optional<qlonglong> leidos = LeeMinutos(texto, separador))
        return *leidos;
    static const QString separadores = QStringLiteral(".,");
    qsizetype largo = 1;
    const qsizetype dosPuntos = ModGlobal::PartidaDeHoras(texto, separador, &largo);
    double horas = 0;
    double minutos = 0;
    if (dosPuntos >= 0) {
        horas = numeroInicial(texto.left(dosPuntos), separadores);
        minutos = numeroInicial(texto.mid(dosPuntos + largo), separadores);
    } else {
        horas = numeroInicial(texto, separadores);
    }
    return redondeaPar(60 * horas + minutos);
}

QString ConvierteMinutosHoras(const QString &texto, bool aTexto)
{
    return aTexto ? MinutosATexto(texto) : QString::number(TextoAMinutos(texto));
}

TiempoTecleado CompletaHora(TiempoTecleado t, const QString &tecla)
{
    const auto cifras = [](const QString &texto) {
        return std::all_of(texto.cbegin(), texto.cend(),
            [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); });
    };
    t.seleccionaMinutos = false;
    // The completion's ":" stands while the two digits before it do.
    if (t.completado
        && (t.texto.size() < 3 || t.texto.at(2) != QLatin1Char(':') || !cifras(t.texto.left(2))))
        t.completado = false;
    if (t.completado) {
        // Two digits after it are the minutes it selected; anything else (a
        // separator, a decimal sign, a third digit) was typed as the user
        // writes a time of his own.
        const QString minutos = t.texto.mid(3);
        if (minutos.size() > 2 || !cifras(minutos)) {
            t.texto.remove(2, 1);
            if (t.cursor > 2)
                --t.cursor;
            t.completado = false;
        }
        return t;
    }
    const QString horas = t.texto.trimmed();
    if (tecla.size() == 1 && cifras(tecla) && horas.size() == 2 && cifras(horas)) {
        t.texto = horas + QStringLiteral(":00");
        t.cursor = int(t.texto.size());
        t.completado = true;
        t.seleccionaMinutos = true;
    }
    return t;
}

} // namespace tarvisol::tareas
