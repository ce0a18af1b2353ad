#pragma once

#include "tests/support/LoopbackServer.h"

#include <QJsonArray>

namespace testsupport {

// The fake Twitter and upload-and-post service (fake_twitter.py) on 127.0.0.1, for one test.
class FakeTwitter : public LoopbackServer {
public:
    explicit FakeTwitter(const QStringList& arguments = {});
    // What reached `path`, oldest first: method, query, form, OAuth parameters, whether the
    // signature checked out, and an upload's parts.
    QJsonArray events(const QString& path) const;
};

}
