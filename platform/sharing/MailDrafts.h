#pragma once

#include "platform/sharing/MailMessage.h"

#include <QString>
#include <optional>

namespace platform {

// Unsent mails kept as .eml files under AppHome::root() + "/Library/Mail/Drafts".
class MailDrafts {
public:
    static QString folderPath();
    // Writes the message as a new file (atomically; never over an existing one). An empty From
    // takes the account's mailFrom when one is set; no recipient is needed. Returns the file's
    // path, or nothing with `error` filled.
    static std::optional<QString> save(MailMessage message, QString* error = nullptr);
};

}
