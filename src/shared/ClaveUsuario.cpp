#include "shared/ClaveUsuario.h"

#include "platform/core/ClsUtilidades.h"

#include <QByteArray>
#include <QStringList>

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

namespace tarvisol::claves {

namespace {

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
        OPENSSL_cleanse(m_bytes.data(), size_t(m_bytes.size()));
    }
    BytesSecretos(const BytesSecretos &) = delete;
    BytesSecretos &operator=(const BytesSecretos &) = delete;
    const QByteArray &bytes() const { return m_bytes; }

private:
    QByteArray m_bytes;
};

bool Deriva(const QString &clave, const QByteArray &sal, int iteraciones, QByteArray *hash)
{
    const BytesSecretos texto(clave.toUtf8());
    hash->resize(kLargoHash);
    return PKCS5_PBKDF2_HMAC(texto.bytes().constData(), int(texto.bytes().size()),
               reinterpret_cast<const unsigned char *>(sal.constData()), int(sal.size()),
               iteraciones, EVP_sha256(), kLargoHash,
               reinterpret_cast<unsigned char *>(hash->data()))
        == 1;
}

} // namespace

QString HashClave(const QString &clave, int iteraciones)
{
    QByteArray sal(kLargoSal, '\0');
    if (iteraciones < 1
        || RAND_bytes(reinterpret_cast<unsigned char *>(sal.data()), kLargoSal) != 1)
        return {};
    QByteArray hash;
    if (!Deriva(clave, sal, iteraciones, &hash))
        return {};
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
    if (partes.size() != 4)
        return false;
    bool numero = false;
    const int iteraciones = partes.at(1).toInt(&numero);
    const QByteArray sal = QByteArray::fromBase64(partes.at(2).toLatin1());
    const QByteArray esperado = QByteArray::fromBase64(partes.at(3).toLatin1());
    QByteArray hash;
    if (!numero || iteraciones < 1 || sal.isEmpty() || esperado.size() != kLargoHash
        || !Deriva(tecleada, sal, iteraciones, &hash))
        return false;
    return CRYPTO_memcmp(hash.constData(), esperado.constData(), size_t(kLargoHash)) == 0;
}

void BorraTexto(QString &texto)
{
    if (texto.isDetached())
        OPENSSL_cleanse(texto.data(), size_t(texto.size()) * sizeof(QChar));
    texto.clear();
}

} // namespace tarvisol::claves
