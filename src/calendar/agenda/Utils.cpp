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

} // namespace

QString NumeroAlComienzo(const QString &texto)
{
    static const QString caracteresNumero = QStringLiteral("-+.,0123456789");
    const QString t = texto.trimmed();
    int fin = 0;
    while (fin < t.size() && caracteresNumero.contains(t.at(fin)))
        ++fin;
    return t.left(fin);
}

std::optional<double> ValorTecleado(const QString &numero)
{
    if (!std::any_of(numero.begin(), numero.end(), [](QChar c) { return c.isDigit(); }))
        return 0.0;
    const std::optional<QString> decimal = ModGlobal::LeeDecimalTecleado(numero);
    if (!decimal)
        return std::nullopt;
    return decimal->toDouble();
}

bool ParseDuration(const QString &texto, int &minutos)
{
    minutos = 0;
    const QString t = texto.trimmed();
    const QString numero = NumeroAlComienzo(t);
    if (numero.isEmpty())
        return false;
    const QString unidad = t.mid(numero.size()).trimmed();
    int factor = 1;
    if (!unidad.isEmpty()) {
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
        default: // "M" and anything else count minutes
            factor = 1;
            break;
        }
    }
    // A number that could be a thousand times another ("1,500" where ","
    // groups thousands), or that is none, is refused, not read as one it
    // might not be.
    const std::optional<double> n = ValorTecleado(numero);
    if (!n)
        return false;
    minutos = acota(redondeaPar(*n * factor));
    return true;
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
