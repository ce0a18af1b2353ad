/*
 * Owning pointers for each kind of curl object, each paired with the libcurl function that frees
 * that kind, so a handle is released when its pointer leaves scope, early failure returns
 * included.
 */
#pragma once

#include <curl/curl.h>

#include <memory>

namespace platform::curl {

struct EasyDeleter {
    void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
};
struct ShareDeleter {
    void operator()(CURLSH* handle) const { curl_share_cleanup(handle); }
};
struct MultiDeleter {
    void operator()(CURLM* handle) const { curl_multi_cleanup(handle); }
};
struct MimeDeleter {
    void operator()(curl_mime* mime) const { curl_mime_free(mime); }
};
// curl_slist_free_all frees the whole chain from the head it is given, so a HeaderList must always
// own the list's first node.
struct HeaderListDeleter {
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};

using Easy = std::unique_ptr<CURL, EasyDeleter>;
using Share = std::unique_ptr<CURLSH, ShareDeleter>;
using Multi = std::unique_ptr<CURLM, MultiDeleter>;
using Mime = std::unique_ptr<curl_mime, MimeDeleter>;
using HeaderList = std::unique_ptr<curl_slist, HeaderListDeleter>;

// curl_global_init, once per process, before the first handle is made on any thread.
bool ensureGlobalInit();

}
