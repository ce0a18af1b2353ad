#pragma once

#include <QImage>
#include <QString>
#include <QUrl>
#include <functional>
#include <optional>

namespace platform {

// One ad: its picture and the address a tap on it opens.
struct AdContent {
    QImage image;
    QUrl clickURL;
};

// Asks `endpoint` for an ad, a JSON object {"imageURL": ..., "clickURL": ...} (the picture's
// address may be relative to the endpoint), then fetches the picture. `done` runs on the main
// thread with the ad, or without one and a reason. With no endpoint it fails at once.
// A click address other than http or https is refused: it is handed to the user's browser.
using AdFetchDone = std::function<void(const std::optional<AdContent>& ad, const QString& error)>;
void fetchAd(const QUrl& endpoint, AdFetchDone done);

}
