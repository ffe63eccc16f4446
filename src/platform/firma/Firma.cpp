/*
 * Creates Ed25519 keys, signs with them and checks signatures through OpenSSL's EVP interface, on
 * raw key bytes rather than an encoded key file. The two 32-byte halves NuevoParEd25519 fills are
 * what FirmaEd25519 and VerificaEd25519 take. Signing and checking build their own key and context
 * on each call, so no state passes between calls. A failed step comes back as false or an empty
 * array, without OpenSSL's reason.
 */
#include "platform/firma/Firma.h"

#include "platform/sistema/ArchivoEntero.h"

#include <openssl/evp.h>

#include <memory>

namespace tarvisol::Firma {

namespace {
struct BorraClave { void operator()(EVP_PKEY *k) const { EVP_PKEY_free(k); } };
struct BorraContexto { void operator()(EVP_MD_CTX *c) const { EVP_MD_CTX_free(c); } };
using Clave = std::unique_ptr<EVP_PKEY, BorraClave>;
using Contexto = std::unique_ptr<EVP_MD_CTX, BorraContexto>;
const unsigned char *bytes(const QByteArray &b)
{
    return reinterpret_cast<const unsigned char *>(b.constData());
}
} // namespace

bool VerificaEd25519(const QByteArray &datos, const QByteArray &firma,
                     const QByteArray &clavePublica)
{
    // The calls below are told 32 bytes whatever the array holds, so a shorter key would be read
    // past its end.
    if (clavePublica.size() != 32 || firma.size() != 64)
        return false;
    Clave clave(EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr, bytes(clavePublica), 32));
    // Ed25519 does its own hashing: the init takes no digest, and the data must go in whole in one
    // call.
    Contexto ctx(EVP_MD_CTX_new());
    if (!clave || !ctx
        || EVP_DigestVerifyInit(ctx.get(), nullptr, nullptr, nullptr, clave.get()) != 1)
        return false;
    // Only 1 is a match; an error may be negative, which would convert to true.
    return EVP_DigestVerify(ctx.get(), bytes(firma), size_t(firma.size()), bytes(datos),
               size_t(datos.size()))
        == 1;
}

QByteArray Sha256Archivo(const QString &ruta, int *error)
{
    return sistema::Sha256DeArchivo(ruta, error);
}

QByteArray FirmaEd25519(const QByteArray &datos, const QByteArray &clavePrivada)
{
    if (clavePrivada.size() != 32)
        return QByteArray();
    Clave clave(EVP_PKEY_new_raw_private_key(EVP_PKEY_ED25519, nullptr, bytes(clavePrivada), 32));
    Contexto ctx(EVP_MD_CTX_new());
    if (!clave || !ctx
        || EVP_DigestSignInit(ctx.get(), nullptr, nullptr, nullptr, clave.get()) != 1)
        return QByteArray();
    QByteArray firma(64, '\0');
    // Goes in as the room in the buffer and comes out as the bytes written.
    size_t largo = 64;
    if (EVP_DigestSign(ctx.get(), reinterpret_cast<unsigned char *>(firma.data()), &largo,
            bytes(datos), size_t(datos.size()))
        != 1)
        return QByteArray();
    firma.resize(int(largo));
    return firma;
}

bool NuevoParEd25519(QByteArray &privada, QByteArray &publica)
{
    EVP_PKEY *k = nullptr;
    std::unique_ptr<EVP_PKEY_CTX, void (*)(EVP_PKEY_CTX *)> ctx(
        EVP_PKEY_CTX_new_id(EVP_PKEY_ED25519, nullptr), EVP_PKEY_CTX_free);
    if (!ctx || EVP_PKEY_keygen_init(ctx.get()) != 1 || EVP_PKEY_keygen(ctx.get(), &k) != 1)
        return false;
    // Owned from here, so the key is freed on either result.
    Clave clave(k);
    // A failure before this point leaves the caller's arrays untouched; a failed export after it
    // leaves them resized without a usable pair.
    privada.resize(32);
    publica.resize(32);
    size_t lp = 32, lq = 32;
    return EVP_PKEY_get_raw_private_key(clave.get(),
               reinterpret_cast<unsigned char *>(privada.data()), &lp)
        == 1
        && EVP_PKEY_get_raw_public_key(clave.get(),
               reinterpret_cast<unsigned char *>(publica.data()), &lq)
        == 1;
}

} // namespace tarvisol::Firma
