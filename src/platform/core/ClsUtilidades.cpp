#include "platform/core/ClsUtilidades.h"
#include "platform/core/Escritorio.h"
#include "platform/core/NombrePropio.h"
#include "platform/sistema/ArchivosPrivados.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSysInfo>
#include <QUrl>

#include <algorithm>
#include <cstdlib>
#include <pwd.h>
#include <unistd.h>

namespace tarvisol {

namespace ClsUtilidades {

QString AlineaIzquierda(const QString &texto, int ancho)
{
    if (ancho <= 0)
        return QString();
    return texto.left(ancho).leftJustified(ancho, QLatin1Char(' '));
}

namespace {

// Most numbers read are plain: ASCII digits, a sign, a point and now and then
// an exponent. Those are read by hand below, the same as the general pattern
// reads them, because a voucher's load reads several per cell; any other text
// (spaces, other digits, letters) goes to the pattern.
bool esDigito(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

bool esSigno(QChar c)
{
    return c == QLatin1Char('+') || c == QLatin1Char('-');
}

bool esExponente(QChar c)
{
    return c == QLatin1Char('e') || c == QLatin1Char('E');
}

// The leading [+-]?(\d+\.?\d*|\.\d+)([eE][+-]?\d+)? of a plain text as a
// number, 0 when the text does not start with one.
double valLlano(QStringView t)
{
    const qsizetype n = t.size();
    qsizetype i = 0;
    if (i < n && esSigno(t[i]))
        ++i;
    if (i < n && esDigito(t[i])) {
        while (i < n && esDigito(t[i]))
            ++i;
        if (i < n && t[i] == QLatin1Char('.'))
            ++i;
        while (i < n && esDigito(t[i]))
            ++i;
    } else if (i + 1 < n && t[i] == QLatin1Char('.') && esDigito(t[i + 1])) {
        i += 2;
        while (i < n && esDigito(t[i]))
            ++i;
    } else {
        return 0.0;
    }
    if (i < n && esExponente(t[i])) {
        qsizetype j = i + 1;
        if (j < n && esSigno(t[j]))
            ++j;
        if (j < n && esDigito(t[j])) {
            while (j < n && esDigito(t[j]))
                ++j;
            i = j;
        }
    }
    // A whole number of up to 15 digits is exactly the double it names, as
    // the text conversion makes it (-0 included).
    const qsizetype signo = esSigno(t[0]) ? 1 : 0;
    if (i - signo <= 15) {
        qint64 entero = 0;
        qsizetype k = signo;
        while (k < i && esDigito(t[k]))
            entero = entero * 10 + (t[k++].unicode() - '0');
        if (k == i)
            return t[0] == QLatin1Char('-') ? -double(entero) : double(entero);
    }
    return t.left(i).toDouble();
}

} // namespace

bool SoloCifrasLlanas(QStringView texto, bool conComa)
{
    for (const QChar c : texto) {
        if (!esDigito(c) && !esSigno(c) && !esExponente(c) && c != QLatin1Char('.')
            && !(conComa && c == QLatin1Char(',')))
            return false;
    }
    return true;
}

double Val(const QString &texto)
{
    if (SoloCifrasLlanas(texto))
        return valLlano(texto);
    static const QRegularExpression re(QStringLiteral("^\\s*([+-]?(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?)"));
    const auto m = re.match(texto);
    return m.hasMatch() ? m.captured(1).toDouble() : 0.0;
}

double ConvierteAMoneda(const QString &texto)
{
    QString t = texto.trimmed();
    t.remove(QLatin1Char('$')).remove(QLatin1Char(' '));
    // What some desktops write an amount with, which nothing else means: the
    // thousands separators of no-break spaces, "’", Arabic and Adlam ones go,
    // and the Arabic decimal separator is a decimal symbol.
    if (std::any_of(t.cbegin(), t.cend(), [](QChar c) { return c.unicode() >= 0x80; })) {
        static const QString miles = QStringLiteral("\u00A0\u202F\u2019\u066C\u2E41");
        t.removeIf([](QChar c) { return miles.contains(c); });
        t.replace(QChar(0x066B), QLatin1Char(','));
    }
    const int punto = t.lastIndexOf(QLatin1Char('.'));
    const int coma = t.lastIndexOf(QLatin1Char(','));
    if (punto >= 0 && coma >= 0) {
        // The later symbol is the decimal one; the other groups thousands.
        if (coma > punto)
            t.remove(QLatin1Char('.')).replace(QLatin1Char(','), QLatin1Char('.'));
        else
            t.remove(QLatin1Char(','));
    } else if (coma >= 0) {
        t.replace(QLatin1Char(','), QLatin1Char('.'));
    }
    return Val(t);
}

qlonglong ConvierteALargo(const QString &texto)
{
    return static_cast<qlonglong>(Val(texto));
}

QVariant ValorCampo(const QVariant &valor)
{
    if (valor.isNull() || !valor.isValid())
        return QString();
    return valor;
}

QString TextoNoNulo(const QString &texto)
{
    return texto.isNull() ? QStringLiteral("") : texto;
}

int CuentaPalabras(const QString &texto)
{
    return texto.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts).size();
}

QString NombrePropio(const QString &texto)
{
    QString r = texto.toLower();
    bool inicio = true;
    for (QChar &c : r) {
        if (c.isLetterOrNumber()) {
            if (inicio)
                c = c.toUpper();
            inicio = false;
        } else {
            inicio = true;
        }
    }
    return r;
}

QString QuitaCaracter(const QString &texto, const QString &caracteres)
{
    QString r = texto;
    for (const QChar c : caracteres)
        r.remove(c);
    return r;
}

QString Reemplaza(const QString &texto, const QString &que, const QString &porQue)
{
    if (que.isEmpty())
        return texto;
    QString r = texto;
    return r.replace(que, porQue);
}

QString FormatoCodigo(const QString &texto, int ancho)
{
    const QString t = texto.trimmed();
    // ASCII texts are told apart by hand; \\d takes other scripts' digits too.
    bool digitos = !t.isEmpty();
    bool ascii = true;
    for (const QChar c : t) {
        ascii = ascii && c.unicode() < 0x80;
        digitos = digitos && esDigito(c);
    }
    if (!ascii) {
        static const QRegularExpression numero(QStringLiteral("^\\d+$"));
        digitos = numero.match(t).hasMatch();
    }
    if (digitos)
        return t.rightJustified(ancho, QLatin1Char(' '));
    return t;
}

QColor ColorDeNumero(qint64 numero)
{
    return QColor(int(numero & 0xFF), int((numero >> 8) & 0xFF), int((numero >> 16) & 0xFF));
}

QString AgregaBarra(const QString &ruta)
{
    if (ruta.endsWith(QLatin1Char('/')))
        return ruta;
    return ruta + QLatin1Char('/');
}

QString ValorTexto(const QString &texto)
{
    QString r = texto;
    while (!r.isEmpty() && (r.endsWith(QLatin1Char(' ')) || r.endsWith(QChar(0))))
        r.chop(1);
    return r;
}

QString EncriptaTexto(const QString &texto)
{
    const QByteArray clave("Tarvisol");
    QByteArray datos = texto.toUtf8();
    for (int i = 0; i < datos.size(); ++i)
        datos[i] = static_cast<char>(datos[i] ^ clave[i % clave.size()]);
    return QString::fromLatin1(datos.toBase64());
}

QString DesencriptaTexto(const QString &texto)
{
    const QByteArray clave("Tarvisol");
    QByteArray datos = QByteArray::fromBase64(texto.toLatin1());
    for (int i = 0; i < datos.size(); ++i)
        datos[i] = static_cast<char>(datos[i] ^ clave[i % clave.size()]);
    return QString::fromUtf8(datos);
}

QString EscapaHtml(const QString &texto)
{
    QString r;
    r.reserve(texto.size());
    for (qsizetype i = 0; i < texto.size(); ++i) {
        const QChar c = texto.at(i);
        // A character past U+FFFF is one reference, never one per half of
        // it; a half without its pair is no character and shows as U+FFFD.
        if (c.isSurrogate()) {
            char32_t punto = QChar::ReplacementCharacter;
            if (c.isHighSurrogate() && i + 1 < texto.size() && texto.at(i + 1).isLowSurrogate())
                punto = QChar::surrogateToUcs4(c, texto.at(++i));
            r += QStringLiteral("&#%1;").arg(uint(punto));
            continue;
        }
        switch (c.unicode()) {
        case '<':
            r += QLatin1String("&lt;");
            break;
        case '>':
            r += QLatin1String("&gt;");
            break;
        case '&':
            r += QLatin1String("&amp;");
            break;
        case '"':
            r += QLatin1String("&quot;");
            break;
        case '\'':
            r += QLatin1String("&#39;");
            break;
        default:
            if (c.unicode() < 128)
                r += c;
            else
                r += QStringLiteral("&#%1;").arg(c.unicode());
        }
    }
    return r;
}

} // namespace ClsUtilidades

namespace ClsInfoSistema {

QString NombreMaquina()
{
    return QSysInfo::machineHostName();
}

QString UsuarioWindows()
{
    QString u = qEnvironmentVariable("USER");
    if (u.isEmpty()) {
        if (const passwd *pw = getpwuid(geteuid()))
            u = QString::fromLocal8Bit(pw->pw_name);
    }
    return u;
}

QString CarpetaTemporal()
{
    return QDir::tempPath();
}

namespace {

// Each private temporary folder holds a file whose lock its process keeps
// while it lives: a folder whose lock is free is a left-over.
const char ArchivoVivo[] = ".tarvisol-vivo";

QString prefijoCarpetaPrivada()
{
    return QStringLiteral("tarvisol-") + UsuarioWindows() + QLatin1Char('-');
}

// Takes the lock of the folder's live file, made when missing; -1 when it
// is taken or the folder is gone.
int tomaVivo(const QString &carpeta, bool crea)
{
    const int fd
        = sistema::TomaCerrojo(QDir(carpeta).filePath(QLatin1String(ArchivoVivo)), crea);
    return fd >= 0 ? fd : -1;
}

} // namespace

void BorraCarpetasPrivadasMuertas()
{
    const QFileInfoList carpetas = QDir(CarpetaTemporal())
        .entryInfoList({ prefijoCarpetaPrivada() + QStringLiteral("??????") },
            QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks | QDir::Hidden);
    for (const QFileInfo &d : carpetas) {
        if (d.ownerId() != ::geteuid())
            continue;
        const QString vivo = QDir(d.absoluteFilePath()).filePath(QLatin1String(ArchivoVivo));
        // A folder without its live file was made by an older program, or
        // is being made now: its maker checks that it is still there.
        if (QFileInfo(vivo).isSymLink())
            continue;
        const int fd = QFileInfo::exists(vivo) ? tomaVivo(d.absoluteFilePath(), false) : -2;
        if (fd == -1)
            continue;
        QDir(d.absoluteFilePath()).removeRecursively();
        if (fd >= 0)
            ::close(fd);
    }
}

QString CarpetaTemporalPrivada()
{
    // One per process and temporary folder; a new one when it was removed.
    static QString carpeta;
    static int vivo = -1;
    const QFileInfo hecha(carpeta);
    if (!carpeta.isEmpty() && hecha.isDir()
        && hecha.absolutePath() == QFileInfo(CarpetaTemporal()).absoluteFilePath())
        return carpeta;
    carpeta.clear();
    if (vivo >= 0)
        ::close(vivo);
    vivo = -1;
    // Those of the runs that ended (finished or killed) go first.
    BorraCarpetasPrivadasMuertas();
    for (int intento = 0; intento < 5 && carpeta.isEmpty(); ++intento) {
        QByteArray plantilla = QFile::encodeName(
            QDir(CarpetaTemporal()).filePath(prefijoCarpetaPrivada() + QStringLiteral("XXXXXX")));
        // mkdtemp makes a new folder, readable by its owner only.
        const char *nueva = mkdtemp(plantilla.data());
        if (!nueva)
            break;
        // Another run's clean-up may take the folder before its live file
        // is held: then another one is made.
        vivo = tomaVivo(QFile::decodeName(nueva), true);
        if (vivo >= 0 && QFileInfo(QFile::decodeName(nueva)).isDir())
            carpeta = QFile::decodeName(nueva);
        else if (vivo >= 0) {
            ::close(vivo);
            vivo = -1;
        }
    }
    return carpeta.isEmpty() ? CarpetaTemporal() : carpeta;
}

int AbreArchivo(const QString &, const QString &archivo, const QString &, const QString &carpeta)
{
    QString ruta = archivo;
    if (!carpeta.isEmpty() && QFileInfo(archivo).isRelative())
        ruta = QDir(carpeta).filePath(archivo);
    const QUrl url = QFileInfo::exists(ruta) ? QUrl::fromLocalFile(QFileInfo(ruta).absoluteFilePath())
                                             : QUrl::fromUserInput(archivo);
    return AbreConEscritorio(url) ? 42 : 2;
}

bool AbreConEscritorio(const QUrl &url)
{
    // The desktop services start the opener from this process's
    // environment: the secrets are out of it while they do (the handlers a
    // program registers, and the desktop portal, still take the address).
    QList<QPair<QByteArray, QByteArray>> apartadas;
    for (const QString &v : sistema::VariablesSecretas()) {
        const QByteArray nombre = v.toLatin1();
        if (qEnvironmentVariableIsSet(nombre.constData())) {
            apartadas.append({ nombre, qgetenv(nombre.constData()) });
            qunsetenv(nombre.constData());
        }
    }
    const bool abierto = QDesktopServices::openUrl(url);
    for (const auto &[nombre, valor] : std::as_const(apartadas))
        qputenv(nombre.constData(), valor);
    return abierto;
}


} // namespace ClsInfoSistema

} // namespace tarvisol
