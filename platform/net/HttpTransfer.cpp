/*
 * Runs one HTTP exchange on a fresh curl easy handle. Options are set through one chain that keeps
 * the first failure, then the form body and headers are attached, and the transfer runs under
 * limits derived from the time-out and sizes. Header and body callbacks fill a Received record
 * that starts over at each status line, so only the final response after redirects is kept, with
 * its body capped at the size limit. Any failing step returns early with error set; otherwise
 * status, content type, headers and body are moved into the result.
 */
#include "platform/net/HttpTransfer.h"

#include "platform/net/CookieShare.h"
#include "platform/net/CurlHandles.h"
#include "platform/net/StoppableTransfer.h"
#include "platform/net/TransferLimits.h"
#include "platform/net/TrustedCertificates.h"

namespace platform {
namespace {

// Filled by both callbacks during one transfer; limit bounds the body, and overLimit marks that
// the body callback stopped the transfer.
struct Received {
    HttpHeaders headers;
    QByteArray data;
    qint64 limit = 0;
    bool overLimit = false;
};

// curl calls this once per header line, the status line and the closing blank line included;
// "Content-Type: text/html" becomes the pair ("Content-Type", "text/html"), while the blank line
// and a line starting with ':' are skipped.
size_t receiveHeader(char* buffer, size_t size, size_t count, void* userData)
{
    auto* received = static_cast<Received*>(userData);
    const QByteArray line = QByteArray(buffer, qsizetype(size * count)).trimmed();
    if (line.startsWith("HTTP/")) {
        // A new response begins (after a redirect or an interim 1xx): keep only the last one.
        received->headers.clear();
        received->data.clear();
    } else if (const qsizetype colon = line.indexOf(':'); colon > 0) {
        received->headers.append({QString::fromLatin1(line.left(colon).trimmed()),
                                  QString::fromLatin1(line.mid(colon + 1).trimmed())});
    }
    // Reporting the full count tells curl to go on.
    return size * count;
}

// Gets the body as decoded (curl undoes the content encoding), so the limit holds for what is kept.
size_t receiveData(char* buffer, size_t size, size_t count, void* userData)
{
    // For example, with limit 100 and 90 bytes kept, a 20-byte chunk makes 110, so the transfer
    // stops; the sum is taken in 64 bits, and the body is cleared at each new status line, so only
    // the final response counts.
    auto* received = static_cast<Received*>(userData);
    const size_t length = size * count;
    if (qint64(received->data.size()) + qint64(length) > received->limit) {
        received->overLimit = true;
        // This return makes curl abort the transfer with a write error, which the caller
        // recognises through overLimit.
        return CURL_WRITEFUNC_ERROR;
    }
    received->data.append(buffer, qsizetype(length));
    return length;
}

// Sets every option in order and remembers the first failure.
class Options {
public:
    // After the first failure, later calls are skipped, so code() reports the earliest failing
    // step.
    explicit Options(CURL* easy) : mEasy(easy) { }
    template <typename T>
    Options& set(CURLoption option, T value)
    {
        if (mCode == CURLE_OK)
            mCode = curl_easy_setopt(mEasy, option, value);
        return *this;
    }
    Options& check(CURLcode code)
    {
        if (mCode == CURLE_OK)
            mCode = code;
        return *this;
    }
    CURLcode code() const { return mCode; }

private:
    CURL* mEasy;
    CURLcode mCode = CURLE_OK;
};

// curl's detail text is kept unless it is empty or echoes the address or its query; those cases
// fall back to curl's generic message for the code.
QString describe(CURLcode code, const char* detail, const QUrl& url)
{
    QString text = QString::fromUtf8(detail).trimmed();
    // curl's details name hosts and ports; a full address could carry a key in its query.
    if (text.isEmpty() || text.contains(url.toString()) || text.contains(QString::fromLatin1(url.toEncoded()))
        || (url.hasQuery() && text.contains(url.query())))
        text = QString::fromUtf8(curl_easy_strerror(code));
    return text;
}

}

HttpTransferResult performTransfer(const HttpTransferSetup& setup)
{
    HttpTransferResult result;
    if (!curl::ensureGlobalInit()) {
        result.error = QStringLiteral("The network library could not be started.");
        return result;
    }
    curl::Easy easy(curl_easy_init());
    if (!easy) {
        result.error = QStringLiteral("The network library could not be started.");
        return result;
    }

    // Zeroed so the detail reads as empty when curl writes nothing into it.
    char detail[CURL_ERROR_SIZE] = {};
    Received received;
    received.limit = setup.maxResponseBytes;
    const QByteArray url = setup.url.toEncoded();
    // Once on https, a redirect may not lead to plain http.
    const bool secure = setup.url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0;
    // The request body's size feeds the limits, so larger uploads get more time.
    const qint64 bytesOut = setup.form ? setup.form->sizeEstimate() : 0;
    // A time-out of zero or less falls back to 60 seconds.
    const TransferLimits limits = transferLimits(setup.timeOutSeconds > 0 ? setup.timeOutSeconds : 60, bytesOut,
                                                 setup.maxResponseBytes);
    Options options(easy.get());
    options.set(CURLOPT_ERRORBUFFER, detail)
        .set(CURLOPT_URL, url.constData())
        .set(CURLOPT_PROTOCOLS_STR, "http,https")
        .set(CURLOPT_REDIR_PROTOCOLS_STR, secure ? "https" : "http,https")
        .set(CURLOPT_FOLLOWLOCATION, 1L)
        .set(CURLOPT_MAXREDIRS, 20L)
        .set(CURLOPT_NOSIGNAL, 1L)
        .set(CURLOPT_SSL_VERIFYPEER, 1L)
        .set(CURLOPT_SSL_VERIFYHOST, 2L)
        .set(CURLOPT_ACCEPT_ENCODING, "")
        .set(CURLOPT_CONNECTTIMEOUT_MS, long(limits.connect.count()))
        .set(CURLOPT_LOW_SPEED_LIMIT, lowSpeedBytesPerSecond)
        .set(CURLOPT_LOW_SPEED_TIME, limits.stallSeconds)
        .set(CURLOPT_COOKIEFILE, "") // the cookie engine, without a file
        .set(CURLOPT_HEADERFUNCTION, &receiveHeader)
        .set(CURLOPT_HEADERDATA, &received)
        .set(CURLOPT_WRITEFUNCTION, &receiveData)
        .set(CURLOPT_WRITEDATA, &received);
    // Without a working share the handle keeps cookies only for this one transfer.
    if (setup.cookies && setup.cookies->handle())
        options.set(CURLOPT_SHARE, setup.cookies->handle());
    if (!setup.caFile.isEmpty())
        options.check(trustExtraCertificates(easy.get(), setup.caFile));

    curl::HeaderList headers;
    // curl_slist_append returns null and leaves the list intact on failure; on success it returns
    // the head, which is the same node once the list exists, so release and reset keep ownership
    // without freeing anything.
    auto addHeader = [&](const QByteArray& line) {
        curl_slist* longer = curl_slist_append(headers.get(), line.constData());
        if (!longer) {
            options.check(CURLE_OUT_OF_MEMORY);
            return;
        }
        (void)headers.release();
        headers.reset(longer);
    };

    // Both live for the whole function because curl reads them during the transfer, and
    // CURLOPT_POSTFIELDS does not copy its bytes.
    curl::Mime mime;
    QByteArray urlEncoded;
    if (setup.form) {
        if (setup.form->isMultipart()) {
            QString formError;
            mime = setup.form->toMime(easy.get(), &formError);
            // A form that cannot be built fails before any connection is made, keeping toMime's
            // message.
            if (!mime) {
                result.error = formError;
                return result;
            }
            options.set(CURLOPT_MIMEPOST, mime.get());
            // curl appends the boundary to this type.
            addHeader("Content-Type: multipart/form-data; charset=utf-8");
        } else {
            urlEncoded = setup.form->urlEncoded();
            options.set(CURLOPT_POSTFIELDSIZE, long(urlEncoded.size()))
                .set(CURLOPT_POSTFIELDS, urlEncoded.constData());
            // An empty form is still posted, with an empty body and no Content-Type of its own.
            if (!setup.form->isEmpty())
                addHeader("Content-Type: application/x-www-form-urlencoded; charset=utf-8");
        }
        // A custom verb keeps the form body that was already attached but replaces the POST name.
        if (setup.method != "POST")
            options.set(CURLOPT_CUSTOMREQUEST, setup.method.constData());
    } else if (setup.method == "GET") {
        options.set(CURLOPT_HTTPGET, 1L);
    } else if (setup.method == "HEAD") {
        options.set(CURLOPT_NOBODY, 1L);
    } else {
        options.set(CURLOPT_CUSTOMREQUEST, setup.method.constData());
    }
    for (const auto& [name, value] : setup.headers)
        addHeader(name.toUtf8() + ": " + value.toUtf8());
    if (headers)
        options.set(CURLOPT_HTTPHEADER, headers.get());

    // One check covers every option and header set above.
    if (options.code() != CURLE_OK) {
        result.error = describe(options.code(), detail, setup.url);
        return result;
    }
    const StoppableTransferResult transfer = performStoppable(easy.get(), limits.overall);
    // A non-empty reason means the transfer was stopped from outside curl, by the overall limit or
    // otherwise, so curl's own code is not reported.
    if (const QString cutOff = transfer.cutOffReason(limits.overall); !cutOff.isEmpty()) {
        result.error = cutOff;
        return result;
    }
    const CURLcode code = transfer.code;
    // This is checked before the code, since a stopped oversize body would otherwise be described
    // as a generic write error.
    if (received.overLimit) {
        result.error = QStringLiteral("The response is larger than %1 bytes; it was not read.").arg(setup.maxResponseBytes);
        return result;
    }
    if (code == CURLE_UNSUPPORTED_PROTOCOL && secure) {
        // The first address is https, so only a redirect can have named another protocol.
        result.error = QStringLiteral("A redirect from https to an address that is not https was refused.");
        return result;
    }
    if (code != CURLE_OK) {
        result.error = describe(code, detail, setup.url);
        return result;
    }

    long status = 0;
    char* contentType = nullptr;
    // Status 0 and a null content type stand for details curl could not report.
    if (curl_easy_getinfo(easy.get(), CURLINFO_RESPONSE_CODE, &status) != CURLE_OK)
        status = 0;
    if (curl_easy_getinfo(easy.get(), CURLINFO_CONTENT_TYPE, &contentType) != CURLE_OK)
        contentType = nullptr;
    result.statusCode = int(status);
    result.contentType = contentType ? QByteArray(contentType) : QByteArray();
    result.headers = std::move(received.headers);
    result.data = std::move(received.data);
    return result;
}

}
