#pragma once

#include <QJsonArray>
#include <QProcessEnvironment>
#include <QString>

namespace testsupport {

class LoopbackServer;

// A photo library with one 2-second movie in the album "Demo".
void makeLibraryMovie(const QString& library);

// Writes `json` as the settings file at `path`; the environment that hands it to the program.
QProcessEnvironment withSettings(const QString& path, const QString& json);

// Script steps from the start to the award entry screen, every field filled in, with the GIF of
// the library's movie.
QString toAFilledAwardEntry();

// What the award service received (its /award-log), asked with Python's own client so that the
// test needs none; `caFile` trusts an https service's certificate.
QJsonArray awardLog(const LoopbackServer& service, const QString& caFile = {});

}
