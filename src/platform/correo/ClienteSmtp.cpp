/*
 * Sends one message over SMTP with libcurl and sorts what goes wrong into failures a caller can
 * explain. Envia checks addresses, required data and files first, then loads the library, sets up
 * the connection, builds the MIME tree and runs the transfer; anotaDialogo records the exchange
 * meanwhile, and falloDe, motivoDe and that record decide the result. AnalizaDirecciones cuts
 * address lists into entries for analizaBuzon, and the resulting Buzon values feed both envelope
 * and headers. The libcurl functions are shared pointers that stay null until cargaCurl succeeds,
 * so nothing that calls them may run before it.
 */
#include "platform/correo/ClienteSmtp.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMimeDatabase>
#include <QRegularExpression>
#include <QUuid>

#include <curl/curl.h>
#include <dlfcn.h>

#include <list>
#include <memory>

namespace tarvisol::correo {

namespace {

// The program does not link libcurl: it is loaded with the first message
// sent, so a start that sends no mail never loads it and its Kerberos, LDAP,
// SASL and TLS libraries. Its functions are held by pointers under their own
// names, which the calls below find before the library's declarations.
#define TARVISOL_FUNCIONES_CURL(F)                                                                \
    F(curl_global_init)                                                                           \
    F(curl_easy_init)                                                                             \
    F(curl_easy_cleanup)                                                                          \
    F(curl_easy_setopt)                                                                           \
    F(curl_easy_perform)                                                                          \
    F(curl_easy_getinfo)                                                                          \
    F(curl_easy_strerror)                                                                         \
    F(curl_slist_append)                                                                          \
    F(curl_slist_free_all)                                                                        \
    F(curl_mime_init)                                                                             \
    F(curl_mime_free)                                                                             \
    F(curl_mime_addpart)                                                                          \
    F(curl_mime_data)                                                                             \
    F(curl_mime_filedata)                                                                         \
    F(curl_mime_filename)                                                                         \
    F(curl_mime_type)                                                                             \
    F(curl_mime_encoder)                                                                          \
    F(curl_mime_headers)                                                                          \
    F(curl_mime_subparts)

// Declares a pointer with the type and name of the global function. Being in this namespace it
// hides the global one, so an ordinary call goes through the pointer and leaves no link-time
// reference to the library.
#define TARVISOL_DECLARA_CURL(nombre) decltype(&::nombre) nombre = nullptr;
TARVISOL_FUNCIONES_CURL(TARVISOL_DECLARA_CURL)
#undef TARVISOL_DECLARA_CURL

// False when the library is not on the machine or lacks a function.
bool cargaCurl()
{
    // The initialiser runs once, on the first call, and its outcome is kept: after a failure the
    // library is not looked for again until the program restarts. The handle is not closed,
    // because the pointers refer into the library for the rest of the process.
    static const bool cargada = [] {
        // The same interface built on OpenSSL or on GnuTLS.
        void *biblioteca = nullptr;
        for (const char *nombre : { "libcurl.so.4", "libcurl-gnutls.so.4" }) {
            if ((biblioteca = dlopen(nombre, RTLD_LAZY | RTLD_LOCAL)))
                break;
        }
        if (!biblioteca)
            return false;
        // One missing function makes the whole load fail, so a caller that got true can use every
        // pointer in the list without testing it.
        bool completa = true;
#define TARVISOL_BUSCA_CURL(nombre)                                                                \
    nombre = reinterpret_cast<decltype(&::nombre)>(dlsym(biblioteca, #nombre));                  \
    completa = completa && nombre;
        TARVISOL_FUNCIONES_CURL(TARVISOL_BUSCA_CURL)
#undef TARVISOL_BUSCA_CURL
        if (completa)
            curl_global_init(CURL_GLOBAL_DEFAULT);
        return completa;
    }();
    return cargada;
}
#undef TARVISOL_FUNCIONES_CURL

// Owns a curl_slist and frees it at the end of its scope. The destructor calls through a loaded
// pointer even for an empty list, so a Lista may exist only after cargaCurl has returned true.
// Copying is disabled because two owners would free the same list twice.
struct Lista
{
    Lista() = default;
    Lista(const Lista &) = delete;
    Lista &operator=(const Lista &) = delete;
    curl_slist *lista = nullptr;
    ~Lista() { curl_slist_free_all(lista); }
    // The append returns the head of the list, which for the first line is a new node, so the
    // result has to be stored back. The library copies the text, so a temporary can be passed.
    void agrega(const QByteArray &linea) { lista = curl_slist_append(lista, linea.constData()); }
};

// True when the text can stand in a header as it is. Control characters other than the tab count
// as not ASCII, so a text with a line break gets encoded by the callers and cannot end its header
// line early.
bool esAscii(const QString &t)
{
    for (const QChar c : t) {
        if (c.unicode() > 126 || (c.unicode() < 32 && c != QLatin1Char('\t')))
            return false;
    }
    return true;
}

// RFC 2047 words of at most 75 characters (`bytes` of the text's UTF-8
// each), split between characters, separated by `separador`.
QByteArray palabraCodificada(const QString &t, int bytes = 45, const QByteArray &separador = " ")
{
    // With the default of 45 bytes a full word has 60 characters of base64 plus 12 of framing, 72
    // in all. An empty text gives an empty result.
    QByteArray r;
    QString trozo;
    auto cierra = [&] {
        if (trozo.isEmpty())
            return;
        if (!r.isEmpty())
            r += separador;
        r += "=?UTF-8?B?" + trozo.toUtf8().toBase64() + "?=";
        trozo.clear();
    };
    // A surrogate pair is taken as one character, since half of it has no UTF-8 form of its own
    // and a word must decode by itself.
    for (int i = 0; i < t.size(); ++i) {
        QString c = t.at(i);
        if (t.at(i).isHighSurrogate() && i + 1 < t.size())
            c += t.at(++i);
        // The size is measured in UTF-8 bytes, not in QChars: "ñ" counts 2, so a word of 45 bytes
        // closes after 22 of them.
        if ((trozo + c).toUtf8().size() > bytes)
            cierra();
        trozo += c;
    }
    cierra();
    return r;
}

// A parameter value as RFC 2231 writes it: the UTF-8 bytes, each one
// outside the letters, digits and the few marks a token allows as "%XX".
QByteArray porcentual(const QString &caracter)
{
    return caracter.toUtf8().toPercentEncoding("!#$&+^`|");
}

} // namespace

// Builds the value of a Content-Disposition header: a plain quoted name when it is ASCII,
// otherwise both encoded forms. The value may contain folded lines, so it has to go into a header
// as it is.
QByteArray DisposicionDeArchivo(const QByteArray &disposicion, const QString &nombre)
{
    if (esAscii(nombre)) {
        QByteArray n = nombre.toUtf8();
        // Backslashes are doubled before quotes are escaped; the other order would double the
        // backslashes just added for the quotes.
        n.replace('\\', "\\\\").replace('"', "\\\"");
        return disposicion + "; filename=\"" + n + "\"";
    }
    // RFC 2231 in pieces of at most 60 characters on lines of their own (a
    // character never split), and RFC 2047 words in "filename" for the
    // readers that know only those; the first is the one the standard reads.
    // Every line stays within 78 characters.
    QByteArrayList trozos { QByteArray() };
    for (int i = 0; i < nombre.size(); ++i) {
        QString c = nombre.at(i);
        if (nombre.at(i).isHighSurrogate() && i + 1 < nombre.size())
            c += nombre.at(++i);
        // Whole encoded characters are added, so a "%XX" group is not cut. "ñ" becomes the 6
        // characters "%C3%B1": the first piece holds 8 of them (48), as a ninth would make 54 and
        // pass 53, and later pieces hold 10.
        const QByteArray codificado = porcentual(c);
        // The first piece shares its line with the charset.
        if (trozos.last().size() + codificado.size() > (trozos.size() == 1 ? 53 : 60))
            trozos << QByteArray();
        trozos.last() += codificado;
    }
    // Words folded on lines of their own, which unfold into the blank that
    // separates them.
    QByteArray r = disposicion + ";\r\n filename=\"" + palabraCodificada(nombre, 36, "\r\n ")
        + "\"";
    // A single piece uses the unnumbered form. Several are numbered from 0, and only piece 0 names
    // the charset, which holds for the rest.
    if (trozos.size() == 1)
        return r + ";\r\n filename*=UTF-8''" + trozos.first();
    for (int k = 0; k < trozos.size(); ++k)
        r += ";\r\n filename*" + QByteArray::number(k) + "*=" + (k == 0 ? "UTF-8''" : "")
            + trozos.at(k);
    return r;
}

namespace {

// First sorting of libcurl's code. Envia refines some results afterwards: Autenticacion may become
// SinClave, and a send error, which falls to Otro here, may become Destinatario or Remitente.
FalloEnvio falloDe(CURLcode codigo)
{
    switch (codigo) {
    case CURLE_OK:
        return FalloEnvio::Ninguno;
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_URL_MALFORMAT:
        return FalloEnvio::Conexion;
    case CURLE_COULDNT_CONNECT:
        return FalloEnvio::Rechazada;
    case CURLE_OPERATION_TIMEDOUT:
        return FalloEnvio::Tiempo;
    case CURLE_LOGIN_DENIED:
        return FalloEnvio::Autenticacion;
    case CURLE_USE_SSL_FAILED:
        return FalloEnvio::SinCifrado;
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CACERT_BADFILE:
        return FalloEnvio::Certificado;
    case CURLE_SSL_CONNECT_ERROR:
        return FalloEnvio::Cifrado;
    case CURLE_READ_ERROR:
        return FalloEnvio::Archivo;
    default:
        return FalloEnvio::Otro;
    }
}

// Reads the value of CURLINFO_SSL_VERIFYRESULT, and makes sense only after a certificate failure:
// a 0 is then explained by the name, while after a successful transfer it would mean nothing of
// the kind. Values not listed, such as the -1 Envia starts from, give Desconocido.
MotivoCertificado motivoDe(long verificacion)
{
    // OpenSSL's verification results.
    switch (verificacion) {
    case 0: // the chain was trusted: the name did not match
        return MotivoCertificado::OtroNombre;
    case 18: // self-signed
    case 19: // self-signed in the chain
        return MotivoCertificado::Autofirmado;
    case 2:
    case 20:
    case 21:
        return MotivoCertificado::EmisorDesconocido;
    case 10:
        return MotivoCertificado::Vencido;
    case 9:
        return MotivoCertificado::NoVigente;
    case 62:
        return MotivoCertificado::OtroNombre;
    default:
        return MotivoCertificado::Desconocido;
    }
}

// The dialogue as far as the failure needs it: the last command sent (a
// login's verb alone) and the server's last reply. Nothing is logged.
struct Dialogo
{
    QByteArray ultimoComando;
    QByteArray ultimaRespuesta;
    bool despedida = false; // QUIT sent: what follows says nothing of the failure
};

// Debug callback of libcurl, called during the transfer with the Dialogo that Envia registered. It
// must return 0. The data carries no terminating zero, so its length is used; kinds other than
// header lines, such as the message body, are ignored.
int anotaDialogo(CURL *, curl_infotype tipo, char *datos, size_t largo, void *puntero)
{
    auto *d = static_cast<Dialogo *>(puntero);
    const QByteArray linea = QByteArray(datos, qsizetype(largo)).trimmed();
    if (d->despedida)
        return 0;
    if (tipo == CURLINFO_HEADER_OUT) {
        const QByteArray verbo = linea.split(' ').value(0).toUpper();
        // Once QUIT is seen the record is frozen, so the server's goodbye does not replace the
        // reply that explains the failure.
        if (verbo == "QUIT") {
            d->despedida = true;
            return 0;
        }
        // A login's lines carry the credentials: only "AUTH" is kept of them.
        static const QList<QByteArray> comandos { "EHLO", "HELO", "STARTTLS", "MAIL", "RCPT",
            "DATA", "QUIT", "RSET", "NOOP" };
        // Any unlisted first word is taken as part of a login. The base64 lines that follow an
        // AUTH command have no verb, so a list of what may be kept is what holds them back.
        d->ultimoComando = comandos.contains(verbo) ? linea : QByteArray("AUTH");
    } else if (tipo == CURLINFO_HEADER_IN) {
        d->ultimaRespuesta = linea;
    }
    return 0;
}

// Tells whether a character may appear in an unquoted local part or domain atom. Beyond ASCII,
// letters, marks, symbols and punctuation are accepted, so internationalised addresses pass;
// blanks and controls do not.
bool esAtexto(QChar c)
{
    if (c.unicode() > 127)
        return c.isLetterOrNumber() || c.isMark() || c.isSymbol() || c.isPunct();
    if (c.isLetterOrNumber())
        return true;
    static const QByteArray especiales("!#$%&'*+-/=?^_`{|}~");
    return especiales.contains(char(c.unicode()));
}

// Atoms joined by single dots: "ana.ruiz" passes, while ".ana", "ana." and "ana..ruiz" fail, as
// does an empty text.
bool esAtomoConPuntos(const QString &t)
{
    if (t.isEmpty() || t.startsWith(QLatin1Char('.')) || t.endsWith(QLatin1Char('.'))
        || t.contains(QLatin1String("..")))
        return false;
    for (const QChar c : t) {
        if (c != QLatin1Char('.') && !esAtexto(c))
            return false;
    }
    return true;
}

// local@domain: a dot-atom or quoted local part, a dot-atom or literal domain.
bool esDireccionValida(const QString &d)
{
    // The last "@" divides the address because a quoted local part may contain others, as in
    // "a@b"@example.com. The test below also covers a missing "@" (-1) and an empty local part
    // (0).
    const int arroba = d.lastIndexOf(QLatin1Char('@'));
    if (arroba <= 0 || arroba == d.size() - 1)
        return false;
    const QString local = d.left(arroba);
    const QString dominio = d.mid(arroba + 1);
    bool localOk = esAtomoConPuntos(local);
    // Second chance for a local part that is not a dot-atom: between the outer quotes nearly
    // everything is allowed, blanks included, but an inner quote needs a backslash before it and
    // control characters are refused.
    if (!localOk && local.size() >= 2 && local.startsWith(QLatin1Char('"'))
        && local.endsWith(QLatin1Char('"'))) {
        localOk = true;
        for (int i = 1; i < local.size() - 1; ++i) {
            const QChar c = local.at(i);
            if (c == QLatin1Char('\\'))
                ++i;
            else if (c == QLatin1Char('"') || c.unicode() < 32)
                localOk = false;
        }
    }
    if (!localOk)
        return false;
    // For a bracketed domain only the brackets are checked, not the address between them.
    if (dominio.startsWith(QLatin1Char('[')))
        return dominio.endsWith(QLatin1Char(']')) && !dominio.mid(1).contains(QLatin1Char('['));
    // Each label must be non-empty, made of letters, digits and hyphens, and neither begin nor end
    // with a hyphen. One label alone is enough, so "ana@localhost" is valid.
    for (const QString &parte : dominio.split(QLatin1Char('.'))) {
        if (parte.isEmpty() || parte.startsWith(QLatin1Char('-')) || parte.endsWith(QLatin1Char('-')))
            return false;
        for (const QChar c : parte) {
            if (!(c.isLetterOrNumber() || c == QLatin1Char('-')))
                return false;
        }
    }
    return true;
}

// One entry of the list, comments already dropped.
bool analizaBuzon(const QString &entrada, Buzon &b)
{
    // The angle address: the last "<" outside quotes.
    int abre = -1;
    // Quotes are tracked so that a "<" within a quoted name does not count, and a backslash inside
    // them skips the next character, which may itself be a quote.
    bool comillas = false;
    for (int i = 0; i < entrada.size(); ++i) {
        const QChar c = entrada.at(i);
        if (comillas && c == QLatin1Char('\\')) {
            ++i;
        } else if (c == QLatin1Char('"')) {
            comillas = !comillas;
        } else if (!comillas && c == QLatin1Char('<')) {
            abre = i;
        }
    }
    if (comillas)
        return false;
    QString direccion = entrada;
    b.nombre.clear();
    if (abre >= 0) {
        // Only blanks may follow the closing ">", so two addresses with no separator between them
        // are refused instead of one being lost.
        const int cierra = entrada.indexOf(QLatin1Char('>'), abre);
        if (cierra < 0 || !entrada.mid(cierra + 1).trimmed().isEmpty())
            return false;
        direccion = entrada.mid(abre + 1, cierra - abre - 1);
        // An obsolete route ("@a,@b:") before the address is dropped.
        if (direccion.trimmed().startsWith(QLatin1Char('@')) && direccion.contains(QLatin1Char(':')))
            direccion = direccion.mid(direccion.indexOf(QLatin1Char(':')) + 1);
        // The name: its words unquoted, blanks collapsed.
        QString nombre;
        const QString frase = entrada.left(abre);
        for (int i = 0; i < frase.size(); ++i) {
            const QChar c = frase.at(i);
            if (c == QLatin1Char('"'))
                continue;
            if (c == QLatin1Char('\\') && i + 1 < frase.size())
                nombre += frase.at(++i);
            else
                nombre += c;
        }
        b.nombre = nombre.simplified();
    }
    // Line breaks inside the address, as folding or pasting leaves them, are dropped before the
    // check; a blank in an unquoted part still makes it invalid.
    direccion.remove(QLatin1Char('\r')).remove(QLatin1Char('\n'));
    direccion = direccion.trimmed();
    if (!esDireccionValida(direccion))
        return false;
    b.direccion = direccion;
    return true;
}

} // namespace

// With ssl set, port 465 means TLS from the first byte and another port an upgrade by STARTTLS.
// Without it, a login still demands the upgrade, because a password would travel; without a login,
// encryption is used if offered.
Seguridad SeguridadPara(bool ssl, int puerto, bool conLogin)
{
    if (ssl)
        return puerto == 465 ? Seguridad::TlsImplicito : Seguridad::StartTls;
    return conLogin ? Seguridad::StartTls : Seguridad::StartTlsSiHay;
}

// Takes what lies between the last "<" and the last ">" after it, or the whole text if there is no
// such pair, and checks nothing. Envia also uses it on Content-IDs and picture names.
QString Direccion(const QString &texto)
{
    const int abre = texto.lastIndexOf(QLatin1Char('<'));
    const int cierra = texto.lastIndexOf(QLatin1Char('>'));
    QString d = abre >= 0 && cierra > abre ? texto.mid(abre + 1, cierra - abre - 1) : texto;
    // No blank nor line break belongs to an address (nor gets into a header).
    static const QRegularExpression blancos(QStringLiteral("\\s+"));
    return d.remove(blancos);
}

bool AnalizaDirecciones(const QString &texto, QList<Buzon> &buzones, QString *invalida)
{
    buzones.clear();
    QString entrada; // the current entry, comments dropped
    QString escrita; // ... and as typed, for the message
    bool comillas = false;
    bool angulos = false;
    // Depth, not a flag, because comments may nest: "(a (b) c)" ends at its second ")".
    int comentario = 0;
    // Closes the current entry and prepares the next. Blank entries are passed over, so doubled or
    // trailing separators do no harm.
    auto termina = [&]() {
        const QString t = entrada.trimmed();
        if (!t.isEmpty()) {
            Buzon b;
            if (!analizaBuzon(t, b)) {
                if (invalida)
                    *invalida = escrita.trimmed();
                return false;
            }
            buzones << b;
        }
        entrada.clear();
        escrita.clear();
        return true;
    };
    for (int i = 0; i < texto.size(); ++i) {
        const QChar c = texto.at(i);
        if (comentario > 0) {
            escrita += c;
            if (c == QLatin1Char('\\') && i + 1 < texto.size())
                escrita += texto.at(++i);
            else if (c == QLatin1Char('('))
                ++comentario;
            else if (c == QLatin1Char(')'))
                --comentario;
            continue;
        }
        if (comillas) {
            entrada += c;
            escrita += c;
            if (c == QLatin1Char('\\') && i + 1 < texto.size()) {
                entrada += texto.at(++i);
                escrita += texto.at(i);
            } else if (c == QLatin1Char('"')) {
                comillas = false;
            }
            continue;
        }
        if (c == QLatin1Char('(') && !angulos) {
            ++comentario;
            escrita += c;
            // The comment leaves a blank behind, so the words on either side of it do not run
            // together.
            entrada += QLatin1Char(' ');
            continue;
        }
        if (c == QLatin1Char('"'))
            comillas = true;
        else if (c == QLatin1Char('<'))
            angulos = true;
        else if (c == QLatin1Char('>'))
            angulos = false;
        if (!angulos && (c == QLatin1Char(',') || c == QLatin1Char(';'))) {
            if (!termina())
                return false;
            continue;
        }
        if (!angulos && c == QLatin1Char(':') && !entrada.contains(QLatin1Char('<'))) {
            // A group's name: its members follow. The name is a phrase; an
            // address or a line break before the ":" is a slip or a header
            // typed into the list, and taking it for a name would drop that
            // addressee without a word.
            const QString nombre = entrada.trimmed();
            if (nombre.isEmpty() || nombre.contains(QLatin1Char('@'))
                || nombre.contains(QLatin1Char('\r')) || nombre.contains(QLatin1Char('\n'))) {
                if (invalida)
                    *invalida = (escrita + c).trimmed();
                return false;
            }
            entrada.clear();
            escrita.clear();
            continue;
        }
        entrada += c;
        escrita += c;
    }
    // An open quote, bracket or comment has swallowed the separators after it, so the remaining
    // text cannot be divided into entries and is reported as one.
    if (comillas || angulos || comentario > 0) {
        if (invalida)
            *invalida = (escrita.trimmed().isEmpty() ? texto : escrita).trimmed();
        return false;
    }
    // The last entry has no separator after it and is closed here.
    return termina();
}

// Writes a mailbox for a header. An ASCII name is quoted, so a comma in it does not split the
// list; any other goes in encoded words without quotes, because inside quotes they would not be
// decoded. Collapsing the blanks also removes line breaks from the name.
QByteArray CodificaBuzon(const Buzon &b)
{
    const QByteArray direccion = "<" + b.direccion.toUtf8() + ">";
    const QString nombre = b.nombre.simplified();
    if (nombre.isEmpty())
        return direccion;
    if (esAscii(nombre)) {
        QByteArray n = nombre.toUtf8();
        n.replace('\\', "\\\\").replace('"', "\\\"");
        return "\"" + n + "\" " + direccion;
    }
    return palabraCodificada(nombre) + " " + direccion;
}

// With esDireccion, a text that is exactly one valid mailbox is encoded by parts, so the address
// stays readable and only the name is encoded; a bare address remains bare. Several mailboxes, or
// a text that does not parse, are treated as plain text.
QByteArray CodificaEncabezado(const QString &texto, bool esDireccion)
{
    const QString t = texto.trimmed();
    if (esDireccion) {
        QList<Buzon> buzones;
        if (AnalizaDirecciones(t, buzones) && buzones.size() == 1)
            return buzones.first().nombre.isEmpty() && !t.contains(QLatin1Char('<'))
                ? buzones.first().direccion.toUtf8()
                : CodificaBuzon(buzones.first());
    }
    if (esAscii(t))
        return t.toUtf8();
    return palabraCodificada(t);
}

// Makes the plain alternative of an HTML body by successive replacements whose order matters.
// Blanks are collapsed before tags become line ends, or the new line ends would be lost; entities
// are decoded after the tags are removed, so "&lt;b&gt;" survives as the text "<b>". A row of two
// cells, 1 and 2, comes out as "1", a tab and "2", the last tab being trimmed.
QString TextoDeHtml(const QString &html)
{
    static const QRegularExpression estilos(QStringLiteral("<(style|script|head)\\b.*?</\\1\\s*>"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression saltos(QStringLiteral("<\\s*/?(br|p|div|tr|h\\d|li)\\b[^>]*>"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression celdas(QStringLiteral("<\\s*/t[dh]\\s*>"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression marcas(QStringLiteral("<[^>]*>"));
    static const QRegularExpression entidades(QStringLiteral("&(#x?[0-9a-fA-F]+|[a-zA-Z]+);"));
    static const QRegularExpression blancos(QStringLiteral("[ \\t\\r\\n]+"));
    QString t = html;
    t.remove(estilos);
    // Line ends of the source are blanks to HTML.
    t.replace(blancos, QStringLiteral(" "));
    t.replace(saltos, QStringLiteral("\n"));
    t.replace(celdas, QStringLiteral("\t"));
    t.remove(marcas);
    QString r;
    qsizetype desde = 0;
    // A single pass over the entities: what one yields is not read again, so "&amp;lt;" gives
    // "&lt;" and not "<".
    for (auto it = entidades.globalMatch(t); it.hasNext();) {
        const auto m = it.next();
        r += t.mid(desde, m.capturedStart() - desde);
        desde = m.capturedEnd();
        const QString e = m.captured(1);
        QString c;
        if (e.startsWith(QLatin1Char('#'))) {
            bool ok = false;
            // Both "&#8364;" and "&#x20AC;" give the euro sign. A number that does not parse, is
            // zero or lies past the last Unicode code point leaves nothing in the text.
            const uint n = e.startsWith(QLatin1String("#x"), Qt::CaseInsensitive)
                ? e.mid(2).toUInt(&ok, 16)
                : e.mid(1).toUInt(&ok, 10);
            if (ok && n > 0 && n <= 0x10FFFF)
                c = QString::fromUcs4(reinterpret_cast<const char32_t *>(&n), 1);
        } else {
            static const QHash<QString, QString> nombres {
                { QStringLiteral("nbsp"), QStringLiteral(" ") },
                { QStringLiteral("amp"), QStringLiteral("&") },
                { QStringLiteral("lt"), QStringLiteral("<") },
                { QStringLiteral("gt"), QStringLiteral(">") },
                { QStringLiteral("quot"), QStringLiteral("\"") },
                { QStringLiteral("apos"), QStringLiteral("'") },
            };
            // A name not in the table stays as it was written, with its "&" and ";".
            c = nombres.value(e.toLower(), m.captured(0));
        }
        r += c;
    }
    r += t.mid(desde);
    // Each line trimmed; at most one empty line in a row.
    QStringList lineas;
    // "<p>a</p><p>b</p>" gives two line ends between a and b, hence one empty line; empty lines at
    // the start and the end are dropped.
    for (const QString &l : r.split(QLatin1Char('\n'))) {
        const QString linea = l.trimmed();
        if (linea.isEmpty() && (lineas.isEmpty() || lineas.last().isEmpty()))
            continue;
        lineas << linea;
    }
    while (!lineas.isEmpty() && lineas.last().isEmpty())
        lineas.removeLast();
    return lineas.join(QStringLiteral("\r\n"));
}

// Blocks the calling thread until the message is accepted or has failed. The result carries server
// and port from the start, so that a failure found before connecting also tells them.
ResultadoEnvio Envia(const CuentaSmtp &cuenta, const MensajeCorreo &mensaje)
{
    ResultadoEnvio r;
    r.servidor = cuenta.servidor.trimmed();
    r.puerto = cuenta.puerto;
    QList<Buzon> remitentes;
    QList<Buzon> para;
    QString invalida;
    // More than one sender is refused too; the parser then has no bad entry to report, and the
    // whole sender text is shown instead.
    if (!AnalizaDirecciones(mensaje.de, remitentes, &invalida) || remitentes.size() > 1
        || !AnalizaDirecciones(mensaje.para, para, &invalida)) {
        r.fallo = FalloEnvio::DireccionInvalida;
        r.direccion = invalida.isEmpty() ? mensaje.de.trimmed() : invalida;
        r.descripcion = QStringLiteral("Dirección no válida: ") + r.direccion;
        return r;
    }
    // Blank address texts parse without error, so absence is told here, apart from bad syntax.
    if (r.servidor.isEmpty() || remitentes.isEmpty() || para.isEmpty()) {
        r.fallo = FalloEnvio::FaltanDatos;
        r.descripcion = r.servidor.isEmpty() ? QStringLiteral("Falta el servidor")
            : remitentes.isEmpty()           ? QStringLiteral("Falta el remitente")
                                             : QStringLiteral("Falta el destinatario");
        return r;
    }
    const Buzon de = remitentes.first();
    // Files are read during the send: a missing one is told before anything
    // travels.
    QStringList archivos;
    for (const ImagenRelacionada &i : mensaje.imagenes)
        archivos << i.archivo;
    // Blank attachment names are ignored, as they are again when the parts are built; both loops
    // must skip the same ones.
    for (const QString &a : mensaje.adjuntos) {
        if (!a.trimmed().isEmpty())
            archivos << a;
    }
    for (const QString &a : std::as_const(archivos)) {
        if (!QFileInfo(a).isReadable()) {
            r.fallo = FalloEnvio::Archivo;
            r.descripcion = QStringLiteral("No se puede leer el archivo ") + a;
            return r;
        }
    }

    const Seguridad seguridad = cuenta.seguridad;
    const bool cifrada
        = seguridad == Seguridad::TlsImplicito || seguridad == Seguridad::StartTls;
    // Only a password needs the encryption: a relay that asks no login
    // takes the message from an account that has none.
    if (!cuenta.usuario.isEmpty() && !cuenta.clave.isEmpty() && !cifrada) {
        r.fallo = FalloEnvio::SinCifrado;
        r.descripcion = QStringLiteral("La cuenta inicia sesión sin cifrar la conexión");
        return r;
    }

    if (!cargaCurl()) {
        r.fallo = FalloEnvio::Otro;
        r.descripcion = QStringLiteral("No se encuentra la biblioteca de envío de correo (libcurl)");
        return r;
    }
    // The deleter is the loaded pointer's value at this moment, so this must come after cargaCurl.
    std::unique_ptr<CURL, decltype(curl_easy_cleanup)> curl(curl_easy_init(), curl_easy_cleanup);
    if (!curl) {
        r.fallo = FalloEnvio::Otro;
        r.descripcion = QStringLiteral("No se pudo iniciar el envío");
        return r;
    }
    CURL *c = curl.get();
    const QByteArray url = (seguridad == Seguridad::TlsImplicito ? "smtps://" : "smtp://")
        + r.servidor.toUtf8() + ":" + QByteArray::number(cuenta.puerto);
    curl_easy_setopt(c, CURLOPT_URL, url.constData());
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "smtp,smtps");
    // CURLUSESSL_ALL makes the transfer fail rather than continue unencrypted, which is reported
    // as SinCifrado; CURLUSESSL_TRY continues. Implicit TLS needs neither, as "smtps" is encrypted
    // from the start.
    if (seguridad == Seguridad::StartTls)
        curl_easy_setopt(c, CURLOPT_USE_SSL, long(CURLUSESSL_ALL));
    else if (seguridad == Seguridad::StartTlsSiHay)
        curl_easy_setopt(c, CURLOPT_USE_SSL, long(CURLUSESSL_TRY));
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
    // The value 2 requires the certificate to carry the server's name; a valid chain for another
    // host is refused.
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
    const QByteArray ca = cuenta.certificadosCA.toLocal8Bit();
    if (!ca.isEmpty())
        curl_easy_setopt(c, CURLOPT_CAINFO, ca.constData());
    // The connection and the greeting within the connect wait; each reply,
    // and the upload, within the reply wait.
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, long(qMax(1, cuenta.esperaConexion)));
    // The minimum of one second matters: a 0 would select the library's own default or, for the
    // low speed time, turn the check off.
    curl_easy_setopt(c, CURLOPT_SERVER_RESPONSE_TIMEOUT, long(qMax(1, cuenta.esperaRespuesta)));
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, long(qMax(1, cuenta.esperaRespuesta)));
    const QByteArray usuario = cuenta.usuario.toUtf8();
    const QByteArray clave = cuenta.clave.toUtf8();
    if (!usuario.isEmpty()) {
        curl_easy_setopt(c, CURLOPT_USERNAME, usuario.constData());
        curl_easy_setopt(c, CURLOPT_PASSWORD, clave.constData());
    }
    const QByteArray remitente = "<" + de.direccion.toUtf8() + ">";
    curl_easy_setopt(c, CURLOPT_MAIL_FROM, remitente.constData());
    Lista destinatarios;
    QByteArrayList paraEncabezado;
    // The envelope takes the bare address, and the "To" header the name as well. By default
    // libcurl gives up if one recipient is refused, so the message reaches all of them or none.
    for (const Buzon &b : std::as_const(para)) {
        destinatarios.agrega("<" + b.direccion.toUtf8() + ">");
        paraEncabezado << CodificaBuzon(b);
    }
    curl_easy_setopt(c, CURLOPT_MAIL_RCPT, destinatarios.lista);

    // The library keeps the pointer to this list, as to the recipients', without copying it, so
    // both must live until curl_easy_perform returns.
    Lista encabezados;
    encabezados.agrega("Date: " + QDateTime::currentDateTime().toString(Qt::RFC2822Date).toLatin1());
    encabezados.agrega("From: " + CodificaBuzon(de));
    encabezados.agrega("To: " + paraEncabezado.join(", "));
    encabezados.agrega("Subject: " + CodificaEncabezado(mensaje.asunto));
    encabezados.agrega("Message-ID: <" + QUuid::createUuid().toByteArray(QUuid::WithoutBraces)
        + "@" + de.direccion.section(QLatin1Char('@'), -1).toUtf8() + ">");
    curl_easy_setopt(c, CURLOPT_HTTPHEADER, encabezados.lista);

    // mixed { alternative { plain text, related { HTML body, pictures by
    // Content-ID } }, attachments }
    std::unique_ptr<curl_mime, decltype(curl_mime_free)> mezcla(curl_mime_init(c), curl_mime_free);
    // Belongs to nobody until curl_mime_subparts hangs it from its parent, as does relacionada
    // below; from then on freeing mezcla frees the whole tree. An early return added in between
    // would leak them.
    curl_mime *alternativa = curl_mime_init(c);
    // The plain text goes first because the parts of an alternative run from the simplest to the
    // preferred, and a reader shows the last one it can.
    curl_mimepart *plano = curl_mime_addpart(alternativa);
    const QByteArray texto
        = (mensaje.texto.isEmpty() ? TextoDeHtml(mensaje.html) : mensaje.texto).toUtf8();
    curl_mime_data(plano, texto.constData(), size_t(texto.size()));
    curl_mime_type(plano, "text/plain; charset=utf-8");
    curl_mime_encoder(plano, "quoted-printable");
    curl_mime *relacionada = curl_mime_init(c);
    curl_mimepart *cuerpo = curl_mime_addpart(relacionada);
    const QByteArray html = mensaje.html.toUtf8();
    curl_mime_data(cuerpo, html.constData(), size_t(html.size()));
    curl_mime_type(cuerpo, "text/html; charset=utf-8");
    curl_mime_encoder(cuerpo, "quoted-printable");
    const QMimeDatabase tipos;
    // A list, because a Lista can be neither copied nor moved and a vector would need that to
    // grow. The parts refer to these headers without owning them (the 0 below), so they must
    // outlast the transfer.
    std::list<Lista> encabezadosImagen;
    for (const ImagenRelacionada &i : mensaje.imagenes) {
        curl_mimepart *p = curl_mime_addpart(relacionada);
        curl_mime_filedata(p, QFile::encodeName(i.archivo).constData());
        curl_mime_type(p, tipos.mimeTypeForFile(i.archivo).name().toLatin1().constData());
        curl_mime_encoder(p, "base64");
        // Shown in the body, not listed as an attachment, under its name.
        encabezadosImagen.emplace_back();
        // Direccion removes angle brackets if there are any, so "logo" and "<logo>" both give
        // "Content-ID: <logo>".
        encabezadosImagen.back().agrega("Content-ID: <" + Direccion(i.contentId).toUtf8() + ">");
        const QString nombre = Direccion(i.nombre).replace(QLatin1Char('"'), QLatin1Char('\''));
        encabezadosImagen.back().agrega(
            "Content-Disposition: " + DisposicionDeArchivo("inline", nombre));
        curl_mime_headers(p, encabezadosImagen.back().lista, 0);
    }
    curl_mimepart *parteRelacionada = curl_mime_addpart(alternativa);
    curl_mime_subparts(parteRelacionada, relacionada);
    curl_mime_type(parteRelacionada, "multipart/related");
    curl_mimepart *parte = curl_mime_addpart(mezcla.get());
    curl_mime_subparts(parte, alternativa);
    curl_mime_type(parte, "multipart/alternative");
    std::list<Lista> encabezadosAdjunto;
    for (const QString &a : mensaje.adjuntos) {
        if (a.trimmed().isEmpty())
            continue;
        curl_mimepart *p = curl_mime_addpart(mezcla.get());
        curl_mime_filedata(p, QFile::encodeName(a).constData());
        curl_mime_type(p, tipos.mimeTypeForFile(a).name().toLatin1().constData());
        curl_mime_encoder(p, "base64");
        // The library would write the name's bytes as they are: a name
        // outside ASCII is encoded, the same on every desktop.
        encabezadosAdjunto.emplace_back();
        encabezadosAdjunto.back().agrega("Content-Disposition: "
            + DisposicionDeArchivo("attachment", QFileInfo(a).fileName()));
        curl_mime_headers(p, encabezadosAdjunto.back().lista, 0);
    }
    curl_easy_setopt(c, CURLOPT_MIMEPOST, mezcla.get());

    Dialogo dialogo;
    curl_easy_setopt(c, CURLOPT_DEBUGFUNCTION, anotaDialogo);
    curl_easy_setopt(c, CURLOPT_DEBUGDATA, &dialogo);
    // Without verbose mode the library does not call the debug function, and the dialogue would
    // stay empty.
    curl_easy_setopt(c, CURLOPT_VERBOSE, 1L);
    // Starts empty so that, below, a first character of zero tells that the library wrote no
    // detail and its general text for the code is used.
    char error[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, error);
    const CURLcode codigo = curl_easy_perform(c);
    r.fallo = falloDe(codigo);
    if (r.ok())
        return r;
    r.descripcion = QString::fromUtf8(error[0] ? error : curl_easy_strerror(codigo));
    if (r.fallo == FalloEnvio::Autenticacion && cuenta.clave.isEmpty()) {
        // The server asked for a login the account has no password for.
        r.fallo = FalloEnvio::SinClave;
        // Here the field holds the account's user, not a mail address.
        r.direccion = cuenta.usuario;
    }
    // A reply counts only if it is long enough for a three-digit code and starts with a digit a
    // server may use, 2 to 5.
    const bool respondio = dialogo.ultimaRespuesta.size() >= 3
        && QByteArray("2345").contains(dialogo.ultimaRespuesta.at(0));
    if (respondio)
        r.respuesta = QString::fromUtf8(dialogo.ultimaRespuesta);
    if (r.fallo == FalloEnvio::Certificado) {
        long verificacion = -1;
        curl_easy_getinfo(c, CURLINFO_SSL_VERIFYRESULT, &verificacion);
        // With an unreadable CA file no certificate was verified, and a result of 0 would be taken
        // by motivoDe for a wrong name.
        r.motivoCertificado = codigo == CURLE_SSL_CACERT_BADFILE ? MotivoCertificado::Desconocido
                                                                 : motivoDe(verificacion);
    } else if (codigo == CURLE_SEND_ERROR && respondio
        && (dialogo.ultimaRespuesta.startsWith('4') || dialogo.ultimaRespuesta.startsWith('5'))) {
        // The server refused the command just sent.
        const QByteArray comando = dialogo.ultimoComando.toUpper();
        if (comando.startsWith("RCPT")) {
            r.fallo = FalloEnvio::Destinatario;
            r.direccion = Direccion(QString::fromUtf8(dialogo.ultimoComando.mid(
                dialogo.ultimoComando.indexOf(':') + 1)));
        } else if (comando.startsWith("MAIL")) {
            r.fallo = FalloEnvio::Remitente;
            r.direccion = de.direccion;
        }
    }
    return r;
}

} // namespace tarvisol::correo
