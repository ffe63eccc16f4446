/*
 * Derives, checks and answers for user passwords in two stored forms, the salted hash and the
 * older reversible text. HashClave, ClaveCorrecta and RespuestaReto all reach PBKDF2 through
 * Deriva, which takes its function pointers from the one table that libcrypto() fills on first
 * use. The iteration count and salt are read back from the stored text, so hashes made with other
 * counts still verify. Failures come back as an empty string or false, with no reason given.
 */
#include "shared/ClaveUsuario.h"

#include "platform/core/ClsUtilidades.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QMessageAuthenticationCode>
#include <QStringList>

#include <dlfcn.h>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <string.h>

namespace tarvisol::claves {

namespace {

// libcrypto is opened when a password is first hashed or checked, not linked:
// most starts (the embedded database has no logins) never need it, and its
// loading and relocation were a good part of the start-up's dynamic loading.
// Without it no hash is made and no hashed password matches.
struct Libcrypto
{
    decltype(&PKCS5_PBKDF2_HMAC) pbkdf2 = nullptr;
    decltype(&EVP_sha256) sha256 = nullptr;
    decltype(&RAND_bytes) aleatorios = nullptr;
    bool valida() const { return pbkdf2 && sha256 && aleatorios; }
};

const Libcrypto &libcrypto()
{
    // Initialised once, even with several threads calling; a failed load is remembered too and is
    // not tried again while the program runs. The handle is left open because the pointers stay in
    // use.
    static const Libcrypto l = [] {
        Libcrypto r;
        void *h = dlopen("libcrypto.so.3", RTLD_NOW | RTLD_LOCAL);
        if (!h)
            return r;
        r.pbkdf2 = reinterpret_cast<decltype(r.pbkdf2)>(dlsym(h, "PKCS5_PBKDF2_HMAC"));
        r.sha256 = reinterpret_cast<decltype(r.sha256)>(dlsym(h, "EVP_sha256"));
        r.aleatorios = reinterpret_cast<decltype(r.aleatorios)>(dlsym(h, "RAND_bytes"));
        return r;
    }();
    return l;
}

// Compares in a time that does not depend on where the bytes differ.
bool IgualesEnTiempoConstante(const char *a, const char *b, size_t n)
{
    unsigned char diferencia = 0;
    for (size_t i = 0; i < n; ++i)
        diferencia |= static_cast<unsigned char>(a[i] ^ b[i]);
    return diferencia == 0;
}

const QString kPrefijo = QStringLiteral("pbkdf2-sha256");
constexpr int kLargoSal = 16;
constexpr int kLargoHash = 32;

// The bytes are wiped when they go.
class BytesSecretos
{
public:
    explicit BytesSecretos(QByteArray bytes)
        : m_bytes(std::move(bytes))
    {
    }
    ~BytesSecretos()
    {
        m_bytes.detach();
        explicit_bzero(m_bytes.data(), size_t(m_bytes.size()));
    }
    BytesSecretos(const BytesSecretos &) = delete;
    BytesSecretos &operator=(const BytesSecretos &) = delete;
    const QByteArray &bytes() const { return m_bytes; }

private:
    QByteArray m_bytes;
};

// The same password, salt and count give the same 32 bytes, which is what makes checking possible.
// On false the contents of `hash` mean nothing.
bool Deriva(const QString &clave, const QByteArray &sal, int iteraciones, QByteArray *hash)
{
    const Libcrypto &c = libcrypto();
    if (!c.valida())
        return false;
    const BytesSecretos texto(clave.toUtf8());
    // Sized beforehand, since the derivation writes kLargoHash bytes straight into the buffer.
    hash->resize(kLargoHash);
    return c.pbkdf2(texto.bytes().constData(), int(texto.bytes().size()),
               reinterpret_cast<const unsigned char *>(sal.constData()), int(sal.size()),
               iteraciones, c.sha256(), kLargoHash,
               reinterpret_cast<unsigned char *>(hash->data()))
        == 1;
}

} // namespace

QString HashClave(const QString &clave, int iteraciones)
{
    QByteArray sal(kLargoSal, '\0');
    // The order matters: valida() must pass before the random-bytes pointer is called.
    if (iteraciones < 1 || !libcrypto().valida()
        || libcrypto().aleatorios(reinterpret_cast<unsigned char *>(sal.data()), kLargoSal) != 1)
        return {};
    QByteArray hash;
    if (!Deriva(clave, sal, iteraciones, &hash))
        return {};
    // With the default count this gives "pbkdf2-sha256$310000$", 24 base64 characters of salt, "$"
    // and 44 of hash.
    return QStringList { kPrefijo, QString::number(iteraciones),
        QString::fromLatin1(sal.toBase64()), QString::fromLatin1(hash.toBase64()) }
        .join(QLatin1Char('$'));
}

bool EsHash(const QString &guardada)
{
    return guardada.trimmed().startsWith(kPrefijo + QLatin1Char('$'));
}

bool ClaveCorrecta(const QString &tecleada, const QString &guardada)
{
    if (!EsHash(guardada)) {
        QString plana = ClsUtilidades::DesencriptaTexto(guardada.trimmed());
        const bool igual = plana == tecleada;
        BorraTexto(plana);
        return igual;
    }
    const QStringList partes = guardada.trimmed().split(QLatin1Char('$'));
    // Base64 has no "$", so a well-formed hash splits into exactly four parts.
    if (partes.size() != 4)
        return false;
    bool numero = false;
    const int iteraciones = partes.at(1).toInt(&numero);
    const QByteArray sal = QByteArray::fromBase64(partes.at(2).toLatin1());
    const QByteArray esperado = QByteArray::fromBase64(partes.at(3).toLatin1());
    QByteArray hash;
    // The length is checked before the comparison, which reads kLargoHash bytes from both sides. A
    // count that is not a number or overflows int leaves `numero` false.
    if (!numero || iteraciones < 1 || sal.isEmpty() || esperado.size() != kLargoHash
        || !Deriva(tecleada, sal, iteraciones, &hash))
        return false;
    return IgualesEnTiempoConstante(hash.constData(), esperado.constData(), size_t(kLargoHash));
}

QString RespuestaReto(
    const QString &tecleada, const QString &sal, const QString &reto, QString *nueva)
{
    // Cleared first, so that every early return leaves it empty.
    if (nueva)
        nueva->clear();
    const QByteArray mensaje = reto.toUtf8();
    QByteArray llave;
    if (sal.isEmpty()) {
        QString vieja = ClsUtilidades::EncriptaTexto(tecleada);
        llave = vieja.toUtf8();
        BorraTexto(vieja);
    } else {
        const QStringList partes = sal.split(QLatin1Char('$'));
        // Three parts here, not four: the stored hash itself is not in `sal`.
        if (partes.size() != 3 || partes.at(0) != kPrefijo)
            return {};
        bool numero = false;
        const int iteraciones = partes.at(1).toInt(&numero);
        const QByteArray bytesSal = QByteArray::fromBase64(partes.at(2).toLatin1());
        if (!numero || iteraciones < 1 || bytesSal.isEmpty()
            || !Deriva(tecleada, bytesSal, iteraciones, &llave))
            return {};
    }
    // Moved rather than copied, so the wrapper holds the key's only buffer and wipes that one.
    const BytesSecretos secreta(std::move(llave));
    const QString respuesta = QString::fromLatin1(
        QMessageAuthenticationCode::hash(mensaje, secreta.bytes(), QCryptographicHash::Sha256)
            .toBase64());
    // An old password's hash travels masked under the old form's key.
    if (nueva && sal.isEmpty()) {
        const QString hash = HashClave(tecleada);
        const QStringList partes = hash.split(QLatin1Char('$'));
        // If HashClave failed, its empty text splits into a single part: `nueva` stays empty and
        // the answer is still returned.
        if (partes.size() == 4) {
            QByteArray clave = QByteArray::fromBase64(partes.at(3).toLatin1());
            // The "nueva:" prefix keeps the mask different from the answer, which uses the same
            // key and challenge; without it the answer sent would itself unmask the hash. Applying
            // the same XOR again restores the key.
            const QByteArray mascara = QMessageAuthenticationCode::hash(
                QByteArrayLiteral("nueva:") + mensaje, secreta.bytes(), QCryptographicHash::Sha256);
            for (int i = 0; i < clave.size(); ++i)
                clave[i] = char(clave.at(i) ^ mascara.at(i % mascara.size()));
            *nueva = QStringList { partes.at(0), partes.at(1), partes.at(2),
                QString::fromLatin1(clave.toBase64()) }
                         .join(QLatin1Char('$'));
        }
    }
    return respuesta;
}

void BorraTexto(QString &texto)
{
    // Checked first because data() on shared text would detach, and only the fresh copy would be
    // overwritten.
    if (texto.isDetached())
        explicit_bzero(texto.data(), size_t(texto.size()) * sizeof(QChar));
    texto.clear();
}

} // namespace tarvisol::claves
