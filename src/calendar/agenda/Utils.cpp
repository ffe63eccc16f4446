#include "calendar/agenda/Utils.h"

#include "platform/widgets/Avisos.h"
#include "session/FormatoRegional.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QFontMetrics>
#include <QListWidget>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstring>

namespace tarvisol::agenda::Utils {

namespace {

struct Recordatorio
{
    const char *texto;
    const char *textoMostrado; // as MinutesToReminderText writes it
    int minutos;
};

const Recordatorio Recordatorios[] = {
    { "0 Minutos", "0 Minutos", 0 },
    { "1 Minuto", "1 Minuto", 1 },
    { "5 minutos", "5 Minutos", 5 },
    { "10 minutos", "10 Minutos", 10 },
    { "15 minutos", "15 Minutos", 15 },
    { "30 minutos", "30 Minutos", 30 },
    { "1 Hora", "1 Hora", 60 },
    { "2 Horas", "2 Horas", 120 },
    { "4 Horas", "4 Horas", 240 },
    { "8 Horas", "8 Horas", 480 },
    { "0.5 Dia", "0.5 Dia", 720 },
    { "1 Dia", "1 Dia", 1440 },
    { "2 Dias", "2 Dias", 2880 },
    { "3 Dias", "3 Dias", 4320 },
    { "4 Dias", "4 Dias", 5760 },
    { "1 Semana", "1 Semana", 10080 },
    { "2 Semanas", "2 Semanas", 20160 },
};

constexpr int MinutosHora = 60;
constexpr int MinutosDia = 1440;
constexpr int MinutosSemana = 10080;

// Half to the even neighbour, as the program rounds counts.
double redondeaPar(double x)
{
    return std::nearbyint(x);
}

int acota(double x)
{
    if (x >= double(INT_MAX))
        return INT_MAX;
    if (x <= double(INT_MIN))
        return INT_MIN;
    return int(x);
}

// The run of digits, signs, points and commas a text starts with, blanks
// before it skipped: the number a duration begins with, as typed.
QString NumeroAlComienzo(const QString &texto)
{
    static const QString caracteresNumero = QStringLiteral("-+.,0123456789");
    const QString t = texto.trimmed();
    int fin = 0;
    while (fin < t.size() && caracteresNumero.contains(t.at(fin)))
        ++fin;
    return t.left(fin);
}

// A duration as typed: its leading number and the factor of its unit.
struct Duracion
{
    enum Estado {
        SinNumero, // the text starts with no number, or with one without a digit
        NoNumero, // its number reads as none ("1.5.3", "1,500" where "," groups)
        UnidadAjena, // what follows the number starts with no letter ("2:30")
        Leida,
    };
    Estado estado = SinNumero;
    QString numero; // the number as typed
    QString unidad; // what follows the number, blanks around it taken off
    QString decimal; // its plain decimal text (Leida)
    int factor = 1; // the minutes of its unit
    double minutos = 0; // the number times its unit (Leida)
};

Duracion leeDuracion(const QString &texto)
{
    Duracion d;
    const QString t = texto.trimmed();
    d.numero = NumeroAlComienzo(t);
    if (!std::any_of(d.numero.begin(), d.numero.end(), [](QChar c) { return c.isDigit(); }))
        return d;
    const QString unidad = t.mid(d.numero.size()).trimmed();
    d.unidad = unidad;
    int factor = 1;
    if (!unidad.isEmpty()) {
        // A clock's "2:30" or a second number is no unit: read as minutes it
        // would be a count the user never typed.
        if (!unidad.at(0).isLetter()) {
            d.estado = Duracion::UnidadAjena;
            return d;
        }
        switch (unidad.at(0).toUpper().unicode()) {
        case 'H':
            factor = MinutosHora;
            break;
        case 'D':
            factor = MinutosDia;
            break;
        case 'W':
        case 'S': // "Semana", "Semanas" of the reminder list
            factor = MinutosSemana;
            break;
        default: // "M" and any other letter count minutes
            factor = 1;
            break;
        }
    }
    // A number that could be a thousand times another ("1,500" where ","
    // groups thousands), or that is none, is refused, not read as one it
    // might not be.
    const std::optional<QString> decimal = ModGlobal::LeeDecimalTecleado(d.numero);
    if (!decimal) {
        d.estado = Duracion::NoNumero;
        return d;
    }
    d.estado = Duracion::Leida;
    d.decimal = *decimal;
    d.factor = factor;
    d.minutos = decimal->toDouble() * factor;
    return d;
}

// A unit word as a duration box takes it: the minutes, hours, days and weeks
// of the lists and of FormatDuration, in Spanish or English, whole or
// shortened, any letter case, accents or none.
bool EsPalabraDeUnidad(const QString &palabra)
{
    static const QStringList palabras = { QStringLiteral("m"), QStringLiteral("min"),
        QStringLiteral("mins"), QStringLiteral("minuto"), QStringLiteral("minutos"),
        QStringLiteral("minute"), QStringLiteral("minutes"), QStringLiteral("h"),
        QStringLiteral("hs"), QStringLiteral("hr"), QStringLiteral("hrs"), QStringLiteral("hora"),
        QStringLiteral("horas"), QStringLiteral("hour"), QStringLiteral("hours"),
        QStringLiteral("d"), QStringLiteral("dia"), QStringLiteral("dias"), QStringLiteral("day"),
        QStringLiteral("days"), QStringLiteral("w"), QStringLiteral("s"), QStringLiteral("sem"),
        QStringLiteral("semana"), QStringLiteral("semanas"), QStringLiteral("week"),
        QStringLiteral("weeks") };
    QString llano;
    for (const QChar c : palabra.normalized(QString::NormalizationForm_D)) {
        if (c.category() != QChar::Mark_NonSpacing)
            llano += c.toLower();
    }
    return palabras.contains(llano);
}

// The whole minutes a plain decimal text times a unit's factor makes, worked
// out on its digits (a double would make "0.1 h" a hair more than 6 minutes):
// nothing when they are no whole number, or more than 32 bits hold
// (`excede`).
std::optional<int> minutosEnteros(const QString &decimal, int factor, bool &excede)
{
    excede = false;
    QString t = decimal;
    const bool negativo = t.startsWith(QLatin1Char('-'));
    if (negativo)
        t.remove(0, 1);
    const qsizetype punto = t.indexOf(QLatin1Char('.'));
    QString entero = punto < 0 ? t : t.left(punto);
    QString fraccion = punto < 0 ? QString() : t.mid(punto + 1);
    while (fraccion.endsWith(QLatin1Char('0')))
        fraccion.chop(1);
    while (entero.startsWith(QLatin1Char('0')))
        entero.remove(0, 1);
    if (entero.size() > 10 || entero.toLongLong() > INT_MAX) {
        excede = true;
        return std::nullopt;
    }
    // k decimals without trailing zeros lack a factor 2 or a factor 5 to
    // make 10^k: the unit must give 2^k or 5^k, and it holds 2^5 and one 5 at
    // most: more than five decimals never make whole minutes.
    if (fraccion.size() > 5)
        return std::nullopt;
    qint64 escala = 1;
    for (qsizetype i = 0; i < fraccion.size(); ++i)
        escala *= 10;
    const qint64 producto = (entero.toLongLong() * escala + fraccion.toLongLong()) * qint64(factor);
    if (producto % escala != 0)
        return std::nullopt;
    const qint64 minutos = producto / escala;
    if (minutos > qint64(INT_MAX)) {
        excede = true;
        return std::nullopt;
    }
    return int(negativo ? -minutos : minutos);
}

// Whether what follows a duration's number reads whole: nothing, or a unit
// word, then nothing or the same time again between brackets, as the lists
// write it ("60 minutos (1 hora)"). Any other letter would be read as
// minutes ("1e5", "5 xyz"): a count the user never typed.
bool unidadLeida(const QString &unidad, int minutos)
{
    if (unidad.isEmpty())
        return true;
    qsizetype fin = 0;
    while (fin < unidad.size() && unidad.at(fin).isLetter())
        ++fin;
    if (!EsPalabraDeUnidad(unidad.left(fin)))
        return false;
    const QString resto = unidad.mid(fin).trimmed();
    if (resto.isEmpty())
        return true;
    if (!resto.startsWith(QLatin1Char('(')) || !resto.endsWith(QLatin1Char(')')))
        return false;
    const QString entre = resto.mid(1, resto.size() - 2);
    return !entre.contains(QLatin1Char('(')) && LeeDuracion(entre) == minutos;
}

} // namespace

bool ParseDuration(const QString &texto, int &minutos)
{
    minutos = 0;
    const Duracion d = leeDuracion(texto);
    switch (d.estado) {
    case Duracion::SinNumero:
        // A sign alone is a number part without digits: 0 minutes.
        return !d.numero.isEmpty();
    case Duracion::NoNumero:
    case Duracion::UnidadAjena:
        return false;
    case Duracion::Leida:
        break;
    }
    minutos = acota(redondeaPar(d.minutos));
    return true;
}

std::optional<int> LeeDuracion(const QString &texto, QString *motivo)
{
    const Duracion d = leeDuracion(texto);
    const QString escrito = texto.trimmed();
    QString por;
    switch (d.estado) {
    case Duracion::SinNumero:
    case Duracion::UnidadAjena:
        por = QStringLiteral("«%1» no es un tiempo").arg(escrito);
        break;
    case Duracion::NoNumero:
        por = QStringLiteral("«%1» no es un número").arg(d.numero);
        break;
    case Duracion::Leida: {
        bool excede = false;
        const std::optional<int> minutos = minutosEnteros(d.decimal, d.factor, excede);
        if (minutos && !unidadLeida(d.unidad, *minutos)) {
            por = QStringLiteral("«%1» no es un tiempo: después del número va minutos, horas, "
                                 "días o semanas")
                      .arg(escrito);
            break;
        }
        if (minutos) {
            if (motivo)
                motivo->clear();
            return minutos;
        }
        por = excede ? QStringLiteral("«%1» pasa del mayor tiempo, %2 minutos")
                           .arg(escrito, QString::number(INT_MAX))
                     : QStringLiteral("«%1» no es un número entero de minutos").arg(escrito);
        break;
    }
    }
    if (motivo)
        *motivo = por;
    return std::nullopt;
}

QString FormatDuration(int minutos, bool aproximado)
{
    const auto texto = [](long long cuenta, const char *unidad) {
        return QString::number(cuenta) + QLatin1String(unidad)
            + (cuenta > 1 ? QStringLiteral("s") : QString());
    };
    const double m = minutos;
    const auto semanas = static_cast<long long>(redondeaPar(m / MinutosSemana));
    const auto dias = static_cast<long long>(redondeaPar(m / MinutosDia));
    const auto horas = static_cast<long long>(redondeaPar(m / MinutosHora));
    if (semanas > 0 && (aproximado || minutos % MinutosSemana == 0))
        return texto(semanas, " week");
    if (dias > 0 && (aproximado || minutos % MinutosDia == 0))
        return texto(dias, " day");
    if (horas > 0 && (aproximado || minutos % MinutosHora == 0))
        return texto(horas, " hour");
    return texto(minutos, " minute");
}

QStringList TextosRecordatorio(bool sinCortos)
{
    QStringList r;
    for (const Recordatorio &x : Recordatorios) {
        if (sinCortos && x.minutos < 5)
            continue;
        r << QString::fromLatin1(x.texto);
    }
    return r;
}

void FillReminderCombo(QComboBox *combo, bool sinCortos)
{
    if (combo)
        combo->addItems(TextosRecordatorio(sinCortos));
}

int ReminderTextToMinutes(const QString &texto)
{
    for (const Recordatorio &x : Recordatorios) {
        if (texto.compare(QLatin1String(x.texto), Qt::CaseInsensitive) == 0)
            return x.minutos;
    }
    return 0;
}

QString MinutesToReminderText(int minutos)
{
    for (const Recordatorio &x : Recordatorios) {
        if (x.minutos == minutos)
            return QString::fromLatin1(x.textoMostrado);
    }
    return QString();
}

int BoolToCheck(bool valor)
{
    return valor ? 1 : 0;
}

bool CheckToBool(int valor)
{
    return valor != 0;
}

int mListBoxAdjustHScroll(QWidget *ctlControl)
{
    auto *lista = qobject_cast<QListWidget *>(ctlControl);
    auto *combo = qobject_cast<QComboBox *>(ctlControl);
    if (!lista && !combo) {
        tarvisol::MsgBox(QStringLiteral("mListBoxAdjustHScroll: Invalid argument value for "
                                        "ctlControl."),
            vb::vbOKOnly);
        return 0;
    }
    const int n = lista ? lista->count() : combo->count();
    QString masLargo;
    for (int i = 0; i < n; ++i) {
        const QString t = lista ? lista->item(i)->text() : combo->itemText(i);
        if (t.size() > masLargo.size())
            masLargo = t;
    }
    const int ancho = mlStringLenInControl(ctlControl, masLargo);
    if (ancho == 0)
        return 0;
    const int extension = ancho + 4;
    if (lista) {
        // The list scrolls sideways to its widest item instead of cutting it.
        lista->setTextElideMode(Qt::ElideNone);
        lista->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    } else {
        combo->view()->setMinimumWidth(extension);
    }
    return extension;
}

int mlStringLenInControl(QWidget *ctlControl, const QString &texto)
{
    if (!ctlControl)
        return 0;
    return QFontMetrics(QApplication::font()).horizontalAdvance(texto);
}

QString TextoErrorSistema(const QString &operacion, int numero)
{
    const QString inicio = QStringLiteral("WinAPI (") + operacion + QStringLiteral("): ");
    // strerrordesc_np knows which numbers have a description; strerror
    // gives it in the user's language.
    if (numero >= 0 && strerrordesc_np(numero))
        return inicio + QString::fromLocal8Bit(std::strerror(numero));
    return inicio + QString::number(numero)
        + QStringLiteral(" - No description exists for this error number.");
}

void WinApiErrorText(const QString &operacion, int numero)
{
    if (numero < 0)
        numero = errno;
    tarvisol::MsgBox(TextoErrorSistema(operacion, numero), vb::vbOKOnly);
}

} // namespace tarvisol::agenda::Utils
