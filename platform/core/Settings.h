#pragma once

#include <QJsonValue>
#include <QString>

namespace platform {

// The system's endpoints, keys and names. Layers, each overriding the one before:
// the defaults bundled as :/bundle/settings.json, $XDG_CONFIG_HOME/tavik/settings.json, and the
// file named by $TAVIK_SETTINGS. A layer that is not a JSON object is skipped with one log line.
// A value whose type differs from the one it overrides (in the end the bundled default) is
// ignored with a log line naming the key, so the value below it holds.
class Settings {
public:
    static QJsonValue value(const QString& key);
    // The setting's text; empty when it is missing, or (with a log line) when it is not a string.
    static QString string(const QString& key);
    // Forgets what was read, so the next lookup reads the files again.
    static void reload();
};

}
