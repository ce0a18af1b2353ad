#pragma once

namespace platform {

class HttpRequest;

// Told on the main thread how a request ended. The delegate must outlive the request's callback.
class HttpRequestDelegate {
public:
    virtual ~HttpRequestDelegate() = default;
    // A response arrived, whatever its status code.
    virtual void requestFinished(HttpRequest& request) = 0;
    // No response arrived; request.error() says why.
    virtual void requestFailed(HttpRequest& request) = 0;
};

}
