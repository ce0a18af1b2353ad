/*
 * Adds a PEM file to the certificates curl trusts, through curl's SSL context callback, which
 * loads it into the store of each new TLS context.
 */
#include "platform/net/TrustedCertificates.h"

#include <openssl/ssl.h>
#include <openssl/x509_vfy.h>

namespace platform {
namespace {

// curl has loaded the system's authorities into the context's store when it calls this.
CURLcode addToContextStore(CURL*, void* sslContext, void* caFile)
{
    X509_STORE* store = SSL_CTX_get_cert_store(static_cast<SSL_CTX*>(sslContext));
    const auto* path = static_cast<const QByteArray*>(caFile);
    // A missing or unreadable file returns CURLE_SSL_CACERT_BADFILE, which ends the transfer.
    if (!store || X509_STORE_load_file(store, path->constData()) != 1)
        return CURLE_SSL_CACERT_BADFILE;
    return CURLE_OK;
}

}

CURLcode trustExtraCertificates(CURL* easy, const QByteArray& caFile)
{
    CURLcode code = curl_easy_setopt(easy, CURLOPT_SSL_CTX_FUNCTION, &addToContextStore);
    if (code == CURLE_OK)
        code = curl_easy_setopt(easy, CURLOPT_SSL_CTX_DATA, &caFile);
    return code;
}

}
