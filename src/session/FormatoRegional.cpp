#include "session/FormatoRegional.h"

#include "platform/core/ClsArchivoIni.h"
#include "platform/core/ClsUtilidades.h"
#include "platform/widgets/Avisos.h"
#include "session/Configuracion.h"
#include "session/ModGlobal.h"

#include <QCoreApplication>
#include <QLocale>
#include <QRegularExpression>

#include <optional>

namespace ModGlobal {

QString FormatoFechaSistema;

namespace {

using tarvisol::MsgBox;
namespace vb = tarvisol::vb;

std::optional<FormatoRegional> g_regional;

// INI keys of the formats, in the order of the struct.
struct ClaveFormato
{
    const char *clave;
    QString FormatoRegional::*campo;
};
const ClaveFormato kClaves[] = {
    { "Regional_DigitosMoneda", &FormatoRegional::DigitosMoneda },
    { "Regional_Digitos", &FormatoRegional::Digitos },
    { "Regional_SimboloDecimal", &FormatoRegional::SimboloDecimal },
    { "Regional_SeparadorMiles", &FormatoRegional::SeparadorMiles },
    { "Regional_SimboloDecimalMoneda", &FormatoRegional::SimboloDecimalMoneda },
    { "Regional_SeparadorMilesMoneda", &FormatoRegional::SeparadorMilesMoneda },
    { "Regional_FormatoHora", &FormatoRegional::FormatoHora },
    { "Regional_FormatoFechaCorta", &FormatoRegional::FormatoFechaCorta },
};

const char *const kCandidatas[] = {
    "dd/MM/yy", "dd/MM/yyyy", "d/MM/yy", "d/MM/yyyy", "d/M/yy", "d/M/yyyy",
    "dd/MM/aa", "dd/MM/aaaa", "d/MM/aa", "d/MM/aaaa", "d/M/aa", "d/M/aaaa",
    "dd-MM-yy", "dd-MM-yyyy", "d-MM-yy", "d-MM-yyyy", "d-M-yy", "d-M-yyyy",
    "dd-MM-aa", "dd-MM-aaaa", "d-MM-aa", "d-MM-aaaa", "d-M-aa", "d-M-aaaa",
    "MM/dd/yy", "MM/dd/yyyy",
};

const QString kSufijoPregunta = QStringLiteral(
    "\r\r\u00bfDesea que el sistema lo actualize automaticamente?");

void Detener()
{
    MsgBox(QStringLiteral("No podr\u00e1 ingresar al sistema hasta no corregir la configuraci\u00f3n"),
           vb::vbCritical | vb::vbOKOnly, QStringLiteral("Aviso al operador!!!"));
}

bool Iguales(const QString &a, const QString &b)
{
    return a.trimmed().compare(b.trimmed(), Qt::CaseInsensitive) == 0;
}

} // namespace

FormatoRegional FormatoRegional::DelSistema()
{
    const QLocale l = QLocale::system();
    FormatoRegional f;
    f.SimboloDecimal = f.SimboloDecimalMoneda = l.decimalPoint();
    f.SeparadorMiles = f.SeparadorMilesMoneda = l.groupSeparator();
    QString hora = l.timeFormat(QLocale::LongFormat);
    hora.remove(QLatin1Char('t'));
    f.FormatoHora = hora.trimmed();
    f.FormatoFechaCorta = l.dateFormat(QLocale::ShortFormat);
    return f;
}

FormatoRegional &Regional()
{
    if (!g_regional) {
        FormatoRegional f = FormatoRegional::DelSistema();
        const QString archivo = QLatin1String(ArchivoIniPrograma);
        for (const ClaveFormato &c : kClaves) {
            const QString v = ArchivoIni().LeeValor(archivo, ClaveMaquina,
                                                    QLatin1String(c.clave), QStringLiteral("\x01"));
            if (v != QStringLiteral("\x01"))
                f.*c.campo = v;
        }
        g_regional = f;
    }
    return *g_regional;
}

void GrabaRegional()
{
    const FormatoRegional &f = Regional();
    for (const ClaveFormato &c : kClaves)
        ArchivoIni().GrabaValor(QLatin1String(ArchivoIniPrograma), ClaveMaquina,
                                QLatin1String(c.clave), f.*c.campo);
}

void ReiniciaRegional()
{
    g_regional.reset();
}

QString FormateaFechaCorta(const QDate &fecha, const QString &formato)
{
    static const QRegularExpression partes(QStringLiteral("d+|M+|y+"));
    QString r;
    int desde = 0;
    for (auto it = partes.globalMatch(formato); it.hasNext();) {
        const auto m = it.next();
        r += formato.mid(desde, m.capturedStart() - desde);
        desde = m.capturedEnd();
        const QString p = m.captured();
        const QChar c = p.at(0);
        QString v;
        if (c == QLatin1Char('y'))
            v = p.size() >= 3 ? QString::number(fecha.year())
                              : QStringLiteral("%1").arg(fecha.year() % 100, 2, 10, QLatin1Char('0'));
        else if (p.size() >= 3)
            v = QLocale::c().toString(fecha, p); // names of days and months
        else
            v = QStringLiteral("%1").arg(c == QLatin1Char('d') ? fecha.day() : fecha.month(),
                                         p.size(), 10, QLatin1Char('0'));
        r += v;
    }
    return r + formato.mid(desde);
}

QDate LeeFechaTexto(const QString &fecha)
{
    static const QRegularExpression re(
        QStringLiteral("^\\s*(\\d{1,2})([/.-])(\\d{1,2})\\2(\\d{2}|\\d{4})\\s*$"));
    const auto m = re.match(fecha);
    if (!m.hasMatch())
        return {};
    int anio = m.captured(4).toInt();
    if (m.captured(4).size() == 2)
        anio += anio < 50 ? 2000 : 1900;
    return QDate(anio, m.captured(3).toInt(), m.captured(1).toInt());
}

bool ValidaFormatoFechaSQL(const QString &fecha)
{
    return LeeFechaTexto(fecha).isValid();
}

void VerificaFormatoRegional(FormatoRegional &f, const QString &simboloConfigurado,
                             const QDate &hoy,
                             const std::function<bool(const QString &)> &aceptaFecha)
{
    const auto acepta = aceptaFecha ? aceptaFecha : ValidaFormatoFechaSQL;

    // The configured decimal symbol wins without asking.
    const QString conf = simboloConfigurado;
    if ((conf == QLatin1String(".") || conf == QLatin1String(","))
        && !Iguales(conf, f.SimboloDecimal)) {
        MsgBox(QStringLiteral("La puntuacion decimal configurada en Windows es distinta a la "
                              "configurada en el sistema, se actualizar\u00e1 la configuracion de "
                              "Windows"),
               vb::vbInformation | vb::vbOKOnly, QStringLiteral("Aviso al Operador"));
        const QString miles = conf == QLatin1String(".") ? QStringLiteral(",")
                                                         : QStringLiteral(".");
        f.SimboloDecimalMoneda = conf;
        f.SimboloDecimal = conf;
        f.SeparadorMiles = miles;
        f.SeparadorMilesMoneda = miles;
    }

    // What the later steps compare is what was read here; corrections are
    // not read back (so a collision found here is reported even when fixed).
    const QString decimalMoneda = f.SimboloDecimalMoneda;
    const QString milesMoneda = f.SeparadorMilesMoneda;
    const QString milesNumeros = f.SeparadorMiles;
    const QString decimalNumeros = f.SimboloDecimal;
    FormatoFechaSistema = f.FormatoFechaCorta;

    if (!Iguales(milesMoneda, milesNumeros)) {
        if (MsgBox(QStringLiteral("El separador de miles para n\u00fameros y para monedas es "
                                  "diferente ") + kSufijoPregunta,
                   vb::vbQuestion | vb::vbYesNo, QStringLiteral("Aviso al Operador"))
            != vb::vbYes) {
            Detener();
            return;
        }
        f.SeparadorMilesMoneda = milesNumeros;
    }
    if (!Iguales(decimalMoneda, decimalNumeros)) {
        if (MsgBox(QStringLiteral("El Separador decimal establecido para n\u00fameros y para "
                                  "monedas es diferente") + kSufijoPregunta,
                   vb::vbQuestion | vb::vbYesNo, QStringLiteral("Aviso al operador"))
            != vb::vbYes) {
            Detener();
            return;
        }
        f.SimboloDecimalMoneda = decimalNumeros;
    }
    if (f.DigitosMoneda != f.Digitos) {
        if (MsgBox(QStringLiteral("La cantidad de D\u00edgitos decimales establecida para "
                                  "n\u00fameros y para monedas es diferente") + kSufijoPregunta,
                   vb::vbQuestion | vb::vbYesNo, QStringLiteral("Aviso al operador"))
            != vb::vbYes) {
            Detener();
            return;
        }
        if (tarvisol::ClsUtilidades::Val(f.DigitosMoneda) < tarvisol::ClsUtilidades::Val(f.Digitos))
            f.DigitosMoneda = f.Digitos;
        else
            f.Digitos = f.DigitosMoneda;
    }
    if (milesMoneda == decimalMoneda) {
        MsgBox(QStringLiteral("El simbolo decimal debe ser diferente al separador de miles "
                              "verifique la configuraci\u00f3n"),
               vb::vbQuestion | vb::vbOKOnly, QStringLiteral("Aviso al operador"));
        Detener();
        return;
    }

    // The first format whose text of today the database reads; the last
    // candidate is taken untested.
    for (int i = 0; i < int(std::size(kCandidatas)); ++i) {
        FormatoFechaSistema = f.FormatoFechaCorta;
        if (acepta(FormateaFechaCorta(hoy, FormatoFechaSistema)))
            break;
        f.FormatoFechaCorta = QLatin1String(kCandidatas[i]);
    }
    if (FormatoFechaSistema.compare(QLatin1String("MM/dd/yy"), Qt::CaseInsensitive) == 0
        || FormatoFechaSistema.isEmpty()) {
        MsgBox(QStringLiteral("Atenci\u00f3n, se ha detectado que su configuraci\u00f3n de Fecha es ")
                   + FormatoFechaSistema
                   + QStringLiteral(" la mismo no es totalmente compatible con el sistema, se "
                                    "recomienda que corrija el problema, utilizando un formato de "
                                    "fecha espa\u00f1ol, o sea dd/MM/aa o dd/MM/aaaa "),
               vb::vbOKOnly, QCoreApplication::applicationName());
    }

    const QString hora = tarvisol::ClsUtilidades::QuitaCaracter(f.FormatoHora, QStringLiteral(".:"));
    if (hora.compare(QLatin1String("HHMMSS"), Qt::CaseInsensitive) != 0) {
        if (MsgBox(QStringLiteral("El formato de Fecha no es compatible con el Sistema")
                       + kSufijoPregunta,
                   vb::vbQuestion | vb::vbYesNo, QStringLiteral("Aviso al operador"))
            != vb::vbYes) {
            Detener();
            return;
        }
        f.FormatoHora = QStringLiteral("HH:mm:ss");
    }
}

void ValidaConfiguracionRegional()
{
    FormatoRegional &f = Regional();
    VerificaFormatoRegional(f, Cfg(QStringLiteral("SimboloDecimal")), QDate::currentDate());
    GrabaRegional();
}

} // namespace ModGlobal
