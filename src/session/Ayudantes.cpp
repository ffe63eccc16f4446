#include "session/Ayudantes.h"

#include "platform/core/ClsUtilidades.h"
#include "platform/database/ClsBaseDatos.h"
#include "platform/database/DecimalGuardado.h"
#include "platform/sistema/ArchivoEntero.h"
#include "session/Configuracion.h"
#include "session/FormatoRegional.h"
#include "session/ModGlobal.h"
#include "session/ParametrosGenerales.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

using tarvisol::db::ClsBaseDatos;
using tarvisol::db::Recordset;
namespace ClsUtilidades = tarvisol::ClsUtilidades;

namespace ModGlobal {

namespace {

QDateTime sinMilisegundos(const QDateTime &f)
{
    QDateTime r = f;
    r.setTime(QTime(f.time().hour(), f.time().minute(), f.time().second()));
    return r;
}

// A whole number as "#####00": at least two digits, the sign in front.
QString dosDigitos(qint64 n)
{
    const QString digitos = QString::number(std::llabs(n)).rightJustified(2, QLatin1Char('0'));
    return n < 0 ? QLatin1Char('-') + digitos : digitos;
}

// An amount text in the plain form TextoDecimal and the database's texts
// write ("-", digits, "." and digits) read straight into its double, which
// is the one ConvierteAMoneda gives it; any other text goes through
// ConvierteAMoneda, whose general reading costs ten times as much.
double importeDeTexto(const QString &importe)
{
    const qsizetype n = importe.size();
    if (n > 0 && n < 64) {
        char texto[64];
        bool punto = false;
        bool cifra = false;
        qsizetype i = 0;
        for (; i < n; ++i) {
            const char16_t c = importe.at(i).unicode();
            if (c >= u'0' && c <= u'9')
                cifra = true;
            else if (c == u'.' && !punto)
                punto = true;
            else if (c != u'-' || i > 0)
                break;
            texto[i] = char(c);
        }
        double v = 0;
        if (i == n && cifra) {
            const std::from_chars_result r = std::from_chars(texto, texto + n, v);
            if (r.ec == std::errc() && r.ptr == texto + n)
                return v;
        }
    }
    return ClsUtilidades::ConvierteAMoneda(importe);
}

} // namespace

bool ConvierteBooleano(const QString &texto, bool defecto)
{
    const QString t = texto.toUpper();
    if (defecto) {
        static const QStringList falsos = { QStringLiteral("FALSE"), QStringLiteral("FALSO"),
            QStringLiteral("0"), QStringLiteral("NO"), QStringLiteral("N") };
        return !falsos.contains(t);
    }
    static const QStringList ciertos = { QStringLiteral("TRUE"), QStringLiteral("VERDADERO"),
        QStringLiteral("1"), QStringLiteral("SI"), QStringLiteral("S") };
    return ciertos.contains(t);
}

QString ObtieneFormatoFecha()
{
    return QStringLiteral("dd/MM/yy");
}
QString ObtieneFormatoFechaHora()
{
    return QStringLiteral("dd/MM/yy HH:mm");
}
QString ObtieneFormatoHora()
{
    return QStringLiteral("HH:mm");
}

QString FechaSQL(const QDateTime &fecha)
{
    return fecha.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

QString FechaSQL(const QDate &fecha)
{
    return FechaSQLDesde(fecha);
}

QString FechaSQLDesde(const QDate &dia)
{
    return FechaSQL(InicioDia(dia));
}

QString FechaSQLHasta(const QDate &dia)
{
    return FechaSQL(FinDia(dia));
}

QDateTime InicioDia(const QDate &dia)
{
    return QDateTime(dia, QTime(0, 0, 0));
}

QDateTime FinDia(const QDate &dia)
{
    return QDateTime(dia, QTime(23, 59, 59));
}

int AnioCompleto(int anio, const QDate &hoy)
{
    if (anio < 0 || anio > 99)
        return anio;
    const int actual = (hoy.isValid() ? hoy : QDate::currentDate()).year();
    int r = actual - actual % 100 + anio;
    if (r - actual > 49)
        r -= 100;
    else if (actual - r > 50)
        r += 100;
    return r;
}

bool EsMarcaDireccion(QChar c)
{
    return c == QChar(0x200E) || c == QChar(0x200F) || c == QChar(0x061C);
}

QString EnCifrasLatinas(const QString &texto)
{
    // Most texts are plain ASCII already: they go back as they are.
    if (std::all_of(texto.cbegin(), texto.cend(), [](QChar c) { return c.unicode() < 0x80; }))
        return texto;
    QString r;
    r.reserve(texto.size());
    for (qsizetype i = 0; i < texto.size(); ++i) {
        const QChar c = texto.at(i);
        // Digits past the first plane (Adlam, Chakma) come as two halves.
        char32_t punto = c.unicode();
        qsizetype largo = 1;
        if (c.isHighSurrogate() && i + 1 < texto.size() && texto.at(i + 1).isLowSurrogate()) {
            punto = QChar::surrogateToUcs4(c, texto.at(i + 1));
            largo = 2;
        }
        if (QChar::category(punto) == QChar::Number_DecimalDigit && QChar::digitValue(punto) >= 0)
            r += QLatin1Char(char('0' + QChar::digitValue(punto)));
        else if (c == QChar(0x2212))
            r += QLatin1Char('-');
        else if (!EsMarcaDireccion(c))
            r += QStringView(texto).mid(i, largo);
        i += largo - 1;
    }
    return r;
}

QDateTime LeeFechaEnOrden(const QString &texto, OrdenFecha orden, const QDate &hoy)
{
    // Three numbers with "/", "-" or "." between them (blanks around it
    // too), a "." that closes some short dates, then an optional time (after
    // a blank, or a "T" in the ISO form).
    static const QRegularExpression fecha(
        QStringLiteral("^(\\d{1,4})\\s*[/.-]\\s*(\\d{1,2})\\s*[/.-]\\s*(\\d{1,4})\\.?"
                       "(?:(?:\\s+|T)(\\d{1,2}):(\\d{2})(?::(\\d{2})(?:\\.\\d+)?)?)?$"));
    const QString t = EnCifrasLatinas(texto).trimmed();
    const QRegularExpressionMatch m = fecha.match(t);
    if (!m.hasMatch())
        return {};
    const QStringView primero = m.capturedView(1);
    const QStringView ultimo = m.capturedView(3);
    // A four-digit number tells where the year is; without one, the order.
    const bool anioPrimero
        = primero.size() > 2 || (ultimo.size() <= 2 && orden == OrdenFecha::AnioMesDia);
    const bool mesPrimero = !anioPrimero && orden == OrdenFecha::MesDiaAnio;
    const QStringView anio = anioPrimero ? primero : ultimo;
    const QStringView mes = anioPrimero || !mesPrimero ? m.capturedView(2) : primero;
    const QStringView dia = anioPrimero ? ultimo : mesPrimero ? m.capturedView(2) : primero;
    if ((anio.size() != 2 && anio.size() != 4) || dia.size() > 2)
        return {};
    const int numeroAnio = anio.toInt();
    const QDate d(
        anio.size() == 2 ? AnioCompleto(numeroAnio, hoy) : numeroAnio, mes.toInt(), dia.toInt());
    const QTime hora(
        m.capturedView(4).toInt(), m.capturedView(5).toInt(), m.capturedView(6).toInt());
    if (!d.isValid() || !hora.isValid())
        return {};
    return QDateTime(d, hora);
}

QDateTime LeeFechaTexto(const QString &texto)
{
    return LeeFechaEnOrden(texto, OrdenFechaCorta());
}

QDateTime LeeFechaGuardada(const QString &texto)
{
    return LeeFechaEnOrden(texto, OrdenFecha::DiaMesAnio);
}

QString TextoFechaPropuesta(const QDate &dia)
{
    return dia.isValid() ? dia.toString(QLatin1String(FormatoFechaLarga)) : QString();
}

QDateTime ObtieneFechaServidor()
{
    ClsBaseDatos &base = BaseDatos();
    // The caller gets a date whatever happens: a failure does not stop it,
    // and goes to the error log with the date taken instead.
    const tarvisol::db::ErroresConexion errores = base.Errors();
    // A connection the statement itself lost is a failure to log, as any.
    const bool conectada = base.Conectado();
    const Recordset rs = base.AbrirRecordset(
        QStringLiteral("SELECT ") + base.FechaAhoraSQL() + QStringLiteral(" AS fecha"));
    QDateTime fecha;
    if (rs.Abierto() && !rs.Eof())
        fecha = rs.Fecha(QStringLiteral("fecha"));
    const QString fallo = fecha.isValid() || !(conectada || base.Conectado())
        ? QString()
        : base.Errors().PrimeraDescripcion(QStringLiteral("la consulta no dio la fecha"));
    base.Errors() = errores;
    if (fecha.isValid())
        return sinMilisegundos(fecha);
    const QDateTime respaldo = FechaServidorDeRespaldo();
    if (!fallo.isEmpty())
        AnotaLog(QStringLiteral("ObtieneFechaServidor"),
            QStringLiteral("No se pudo leer la fecha del servidor (") + fallo
                + QStringLiteral("): se usa ") + respaldo.toString(QLatin1String(FormatoFechaHoraLarga)));
    return respaldo;
}

QDateTime FechaServidorDeRespaldo()
{
    if (UtilizarFechaDia) {
        const QDateTime f = LeeFechaGuardada(Cfg(QStringLiteral("FECHAOPERHASTA")));
        if (f.isValid())
            return f;
    }
    return sinMilisegundos(QDateTime::currentDateTime());
}

int DecimalesFmtMoneda(int decimales)
{
    int n = decimales;
    // A configured count past 16 bits is taken as the largest that fits.
    if (n == -1)
        n = int(qBound(-32768.0, std::nearbyint(ClsUtilidades::Val(CantidadDecimales)), 32767.0));
    if (n == 0)
        n = Regional().DigitosMoneda;
    if (n == -2)
        n = 0;
    return qBound(0, n, 32767);
}

namespace {

// An amount's digits as FmtMoneda writes them: `n` decimals of the currency
// value (the amount as typed, kept to four decimals), rounded half to even;
// worked on its decimal digits, so that an amount past what a double scaled
// by 10,000 holds keeps them all.
struct CifrasImporte
{
    char d[tarvisol::db::LargoDecimal + 1]; // a 0 for a carry, whole digits, decimals
    int desde = 0; // the first whole digit written
    int enteras = 0; // whole digits written, from `desde`
    int escritos = 0; // decimals of `d` (n, or 4 when n is more)
    int n = 0; // decimals written (past `escritos`, zeros)
    bool negativo = false;
};

void cifrasImporte(const QString &importe, int n, CifrasImporte &c)
{
    char guardado[tarvisol::db::LargoDecimal];
    const int largo = tarvisol::db::EscribeDecimalGuardado(importeDeTexto(importe), guardado);
    const bool signo = guardado[0] == '-';
    const int enteras = largo - 5 - (signo ? 1 : 0);
    // The whole digits after a 0 for a carry, then the four decimals.
    char *d = c.d;
    int m = 0;
    d[m++] = '0';
    std::memcpy(d + m, guardado + (signo ? 1 : 0), std::size_t(enteras));
    m += enteras;
    std::memcpy(d + m, guardado + largo - 4, 4);
    m += 4;
    int decimalesEscritos = 4;
    if (n < 4) {
        const int corte = m - 4 + n;
        bool sube = d[corte] > '5';
        if (d[corte] == '5') {
            bool exacta = true;
            for (int i = corte + 1; i < m; ++i)
                exacta = exacta && d[i] == '0';
            sube = !exacta || (d[corte - 1] - '0') % 2 != 0;
        }
        m = corte;
        if (sube) {
            int i = m - 1;
            while (d[i] == '9')
                d[i--] = '0';
            ++d[i];
        }
        decimalesEscritos = n;
    }
    int desde = 0;
    while (desde < m - decimalesEscritos - 1 && d[desde] == '0')
        ++desde;
    bool nada = true;
    for (int i = desde; i < m && nada; ++i)
        nada = d[i] == '0';
    c.negativo = signo && !nada;
    c.desde = desde;
    c.enteras = m - decimalesEscritos - desde;
    c.escritos = decimalesEscritos;
    c.n = n;
}

} // namespace

QString FmtMoneda(const QString &importe, int decimales, bool separadorMiles)
{
    // -3 asks for the text as it is; below that there is no meaning to give.
    if (decimales <= -3)
        return importe;
    CifrasImporte c;
    cifrasImporte(importe, DecimalesFmtMoneda(decimales), c);
    const int n = c.n;
    const int cifrasEnteras = c.enteras;
    const char *d = c.d + c.desde;
    const char *fraccion = d + cifrasEnteras;

    const ConfiguracionRegional &regional = Regional();
    const QString &miles = regional.SimboloMiles;
    const QString &decimal = regional.SimboloDecimal;
    const int grupos = separadorMiles ? (cifrasEnteras - 1) / 3 : 0;
    QString r(qsizetype((c.negativo ? 1 : 0) + cifrasEnteras + grupos * miles.size()
                  + (n > 0 ? decimal.size() + n : 0)),
        Qt::Uninitialized);
    QChar *o = r.data();
    if (c.negativo)
        *o++ = QLatin1Char('-');
    for (int i = 0; i < cifrasEnteras; ++i) {
        if (grupos && i > 0 && (cifrasEnteras - i) % 3 == 0) {
            std::copy(miles.cbegin(), miles.cend(), o);
            o += miles.size();
        }
        *o++ = QLatin1Char(d[i]);
    }
    if (n > 0) {
        std::copy(decimal.cbegin(), decimal.cend(), o);
        o += decimal.size();
        for (int i = 0; i < n; ++i)
            *o++ = QLatin1Char(i < c.escritos ? fraccion[i] : '0');
    }
    return r;
}

double ValorFmtMoneda(const QString &importe, int decimales)
{
    if (decimales <= -3)
        return ValorGuardado(LeeDecimalTecleado(importe).value_or(QString()));
    CifrasImporte c;
    cifrasImporte(importe, DecimalesFmtMoneda(decimales), c);
    // Past four decimals the digits written are zeros.
    const int decimalesLeidos = qMin(c.escritos, c.n);
    QByteArray texto;
    texto.reserve(c.enteras + decimalesLeidos + 2);
    if (c.negativo)
        texto += '-';
    texto.append(c.d + c.desde, c.enteras);
    if (decimalesLeidos > 0)
        texto.append('.').append(c.d + c.desde + c.enteras, decimalesLeidos);
    double v = 0;
    std::from_chars(texto.constData(), texto.constData() + texto.size(), v);
    return v == 0 ? 0.0 : v;
}

namespace {

constexpr int DecimalesDuracion = 16;

// A plain decimal text ("-", digits, "." and digits, as LeeDecimalTecleado
// gives it) in units of 10^-16: its decimals rounded to sixteen places,
// halves away from zero (far below what whole minutes can tell). Nothing
// past 17 whole digits.
std::optional<__int128> enDiezMilBillonesimos(const QString &decimal)
{
    const QString r = RedondeaTextoDecimal(decimal, DecimalesDuracion);
    const bool negativo = r.startsWith(QLatin1Char('-'));
    QString cifras = negativo ? r.mid(1) : r;
    while (cifras.size() > 1 && cifras.at(0) == QLatin1Char('0') && cifras.at(1).isDigit())
        cifras.remove(0, 1);
    if (cifras.indexOf(QLatin1Char('.')) > 17)
        return std::nullopt;
    __int128 v = 0;
    for (const QChar c : cifras) {
        if (c != QLatin1Char('.'))
            v = v * 10 + c.digitValue();
    }
    return negativo ? -v : v;
}

} // namespace

std::optional<qint64> LeeMinutosTecleados(const QString &texto, const QString &separador)
{
    qsizetype largo = 1;
    const qsizetype partida = PartidaDeHoras(texto, separador, &largo);
    QString horas = partida >= 0 ? texto.left(partida) : texto.trimmed();
    QString minutos = partida >= 0 ? texto.mid(partida + largo) : QString();
    QString segundos;
    // "01:30:00": hours, minutes and seconds.
    if (partida >= 0 && texto.at(partida) == QLatin1Char(':')) {
        const qsizetype otra = minutos.indexOf(QLatin1Char(':'));
        if (otra >= 0) {
            segundos = minutos.mid(otra + 1);
            minutos.truncate(otra);
        }
    }
    // "1,5 h": the hours with their unit.
    if (partida < 0 && horas.endsWith(QLatin1Char('h'), Qt::CaseInsensitive)) {
        horas.chop(1);
        if (horas.trimmed().isEmpty())
            return std::nullopt;
    }
    // In seconds, so that the three parts add up exactly.
    __int128 total = 0;
    const struct
    {
        const QString &texto;
        int segundos;
    } partes[] = { { horas, 3600 }, { minutos, 60 }, { segundos, 1 } };
    for (const auto &p : partes) {
        if (p.texto.trimmed().isEmpty())
            continue;
        const std::optional<QString> decimal = LeeDecimalTecleado(p.texto);
        if (!decimal)
            return std::nullopt;
        const std::optional<__int128> v = enDiezMilBillonesimos(*decimal);
        if (!v)
            return std::nullopt;
        total += *v * p.segundos;
    }
    // Whole minutes, halves to the even neighbour.
    __int128 unidad = 60;
    for (int i = 0; i < DecimalesDuracion; ++i)
        unidad *= 10;
    __int128 entero = total / unidad;
    const __int128 resto = total % unidad;
    const __int128 doble = 2 * (resto < 0 ? -resto : resto);
    if (doble > unidad || (doble == unidad && entero % 2 != 0))
        entero += total < 0 ? -1 : 1;
    return qint64(entero);
}

QString CodigoAncho4(const QString &texto)
{
    const QString c = tarvisol::ClsUtilidades::FormatoCodigo(texto.trimmed(), 4);
    return c.isNull() ? QStringLiteral("") : c;
}

QString SeparadorHora()
{
    return SeparadorHora(Cfg(QStringLiteral("SeparadorHora")));
}

QString SeparadorHora(const QString &valor)
{
    return valor.trimmed().isEmpty() ? QStringLiteral(":") : valor;
}

qsizetype PartidaDeHoras(const QString &texto, const QString &separador, qsizetype *largo)
{
    *largo = 1;
    const qsizetype dosPuntos = texto.indexOf(QLatin1Char(':'));
    if (dosPuntos >= 0 || separador.isEmpty() || separador == QLatin1String("."))
        return dosPuntos;
    *largo = separador.size();
    return texto.indexOf(separador);
}

QString ConvierteMinutosAHora(double minutos, int *horas, int *restoMinutos)
{
    return ConvierteMinutosAHora(minutos, SeparadorHora(), horas, restoMinutos);
}

QString ConvierteMinutosAHora(
    double minutos, const QString &separador, int *horas, int *restoMinutos)
{
    if (separador != QLatin1String(".")) {
        const qint64 total = qint64(std::nearbyint(minutos));
        const qint64 h = total / 60;
        const qint64 m = total % 60;
        if (horas)
            *horas = int(h);
        if (restoMinutos)
            *restoMinutos = int(m);
        return dosDigitos(h) + separador + dosDigitos(m);
    }

    // Hours with two decimals, "." always, no leading zero below one hour.
    const qint64 centesimos = std::llround(minutos / 60.0 * 100.0);
    const qint64 absoluto = std::llabs(centesimos);
    const qint64 entero = absoluto / 100;
    QString r = (entero == 0 ? QString() : QString::number(entero)) + QLatin1Char('.')
        + QString::number(absoluto % 100).rightJustified(2, QLatin1Char('0'));
    return centesimos < 0 ? QLatin1Char('-') + r : r;
}

QString ObtieneEstadoFinal()
{
    return BaseDatos().BuscaValor(QStringLiteral("v_ta_status"), QStringLiteral("F"),
        QStringLiteral("codigoestado"), QStringLiteral("tipo"));
}

bool BuscaCuenta(QString &codigo, Recordset *rs, bool, bool *porCodigoOpcional)
{
    ClsBaseDatos &base = BaseDatos();
    const QString texto = codigo;
    auto consulta = [&](bool porOpcional) {
        return base.AbrirRecordset(porOpcional
                ? QStringLiteral("SELECT * FROM MA_CUENTAS WHERE CodigoOpcional = ?")
                : QStringLiteral("SELECT * FROM MA_CUENTAS WHERE Codigo = ?"),
            { texto });
    };
    const bool primeroOpcional = porCodigoOpcional && *porCodigoOpcional;
    Recordset r = consulta(primeroOpcional);
    bool hallada = false;
    if (!r.Eof()) {
        hallada = true;
        codigo = r.Texto(QStringLiteral("Codigo"));
    } else if (primeroOpcional) {
        // The text may be a main code after all; the caller's text and flag stay.
        r = consulta(false);
        hallada = !r.Eof();
    } else {
        r = consulta(true);
        if (!r.Eof()) {
            hallada = true;
            if (porCodigoOpcional)
                *porCodigoOpcional = true;
            codigo = r.Texto(QStringLiteral("Codigo"));
        }
    }
    if (rs)
        *rs = r;
    return hallada;
}

bool ExisteArchivo(const QString &ruta)
{
    // Opened to be read, a pipe would wait for a writer: only a file is one.
    if (ruta.isEmpty() || tarvisol::sistema::ErrorSiNoEsArchivo(ruta) != 0)
        return false;
    QFile f(ruta);
    const bool ok = f.open(QIODevice::ReadOnly);
    f.close();
    return ok;
}

bool CopiaArchivo(const QString &origen, const QString &destino, QString *motivo)
{
    if (!ExisteArchivo(origen))
        return false;
    int error = 0;
    const QByteArray datos = tarvisol::sistema::LeeArchivo(origen, &error);
    return error == 0 && tarvisol::sistema::GrabaArchivoEntero(destino, datos, motivo);
}

void AbreArchivoAsociado(const QString &ruta, bool)
{
    // The desktop opens a path, not a command line: blanks need no quotes,
    // and quotes a caller put around the path are taken off.
    QString r = ruta.trimmed();
    if (r.size() >= 2 && r.startsWith(QLatin1Char('"')) && r.endsWith(QLatin1Char('"')))
        r = r.mid(1, r.size() - 2);
    tarvisol::ClsInfoSistema::AbreArchivo(QString(), r);
}

QString NombreEjecutable()
{
    if (!QCoreApplication::instance())
        return QString();
    return QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
}

void Espera(float segundos)
{
    const qint64 ms = qint64(qBound(0.0, std::ceil(double(segundos) * 1000.0), 2147483647.0));
    QElapsedTimer reloj;
    reloj.start();
    // Pending events run at least once, even for a wait of no time.
    do {
        QEventLoop bucle;
        QTimer::singleShot(int(qMax<qint64>(0, ms - reloj.elapsed())), Qt::PreciseTimer, &bucle,
            &QEventLoop::quit);
        bucle.exec();
    } while (reloj.elapsed() < ms);
}

} // namespace ModGlobal
