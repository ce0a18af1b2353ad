/*
 * Decides whether a server's certificate chain verifies for a host when only the certificates in
 * one PEM file are trusted, using OpenSSL. The Qt certificates are turned into OpenSSL ones
 * through their DER bytes. The first one becomes the leaf and the rest become untrusted
 * intermediates. These are checked against a store loaded from the file, with server purpose and a
 * host or IP check. Every OpenSSL object is held by a unique_ptr, so each early false return frees
 * what was built so far.
 */
#include "platform/ui/webengine/ChainVerification.h"

#include <QHostAddress>
#include <memory>
#include <openssl/x509.h>
#include <openssl/x509_vfy.h>
#include <openssl/x509v3.h>

namespace platform {
namespace {

// Adapts a C free function to unique_ptr, so OpenSSL objects are released on every return path.
template <typename T, void (*Free)(T*)>
struct Deleter {
    void operator()(T* value) const { Free(value); }
};
using Certificate = std::unique_ptr<X509, Deleter<X509, X509_free>>;
using Store = std::unique_ptr<X509_STORE, Deleter<X509_STORE, X509_STORE_free>>;
using StoreContext = std::unique_ptr<X509_STORE_CTX, Deleter<X509_STORE_CTX, X509_STORE_CTX_free>>;

// Frees each certificate still in the stack as well as the stack itself, so a pushed certificate
// belongs to the stack from then on.
void freeCertificates(STACK_OF(X509)* certificates)
{
    sk_X509_pop_free(certificates, X509_free);
}
using Certificates = std::unique_ptr<STACK_OF(X509), Deleter<STACK_OF(X509), freeCertificates>>;

// Yields a null pointer when the DER bytes do not parse. d2i_X509 advances the pointer it is
// given, hence the separate local.
Certificate fromQt(const QSslCertificate& certificate)
{
    const QByteArray der = certificate.toDer();
    const auto* bytes = reinterpret_cast<const unsigned char*>(der.constData());
    return Certificate(d2i_X509(nullptr, &bytes, der.size()));
}

}

bool chainVerifiesAgainst(const QList<QSslCertificate>& chain, const QString& host, const QString& caFile)
{
    if (chain.isEmpty() || host.isEmpty() || caFile.isEmpty())
        return false;
    const Certificate leaf = fromQt(chain.first());
    const Certificates intermediates(sk_X509_new_null());
    const Store store(X509_STORE_new());
    const StoreContext context(X509_STORE_CTX_new());
    // An unreadable or empty CA file makes the load fail, so nothing is trusted.
    if (!leaf || !intermediates || !store || !context || X509_STORE_load_file(store.get(), caFile.toLocal8Bit().constData()) != 1)
        return false;
    for (qsizetype i = 1; i < chain.size(); ++i) {
        Certificate certificate = fromQt(chain.at(i));
        if (!certificate || sk_X509_push(intermediates.get(), certificate.get()) == 0)
            return false;
        // Ownership passes to the stack only after a successful push; on failure the unique_ptr
        // still frees the certificate.
        certificate.release();
    }
    if (X509_STORE_CTX_init(context.get(), store.get(), leaf.get(), intermediates.get()) != 1)
        return false;
    X509_VERIFY_PARAM* parameters = X509_STORE_CTX_get0_param(context.get());
    // As the HTTP client: a certificate of the file is an anchor even when it is not self-signed.
    X509_VERIFY_PARAM_set_flags(parameters, X509_V_FLAG_PARTIAL_CHAIN);
    X509_VERIFY_PARAM_set_purpose(parameters, X509_PURPOSE_SSL_SERVER);
    const QByteArray name = host.toUtf8();
    const int named = QHostAddress(host).isNull() ? X509_VERIFY_PARAM_set1_host(parameters, name.constData(), name.size())
                                                  : X509_VERIFY_PARAM_set1_ip_asc(parameters, name.constData());
    return named == 1 && X509_verify_cert(context.get()) == 1;
}

}
