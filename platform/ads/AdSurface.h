#pragma once

#include "platform/ads/AdFetch.h"

#include <QWidget>
#include <optional>

namespace platform {

// What both kinds of banner share: the ad's picture, scaled into the banner, and a tap on it
// that opens the ad's address in the browser. Without an ad it draws nothing.
class AdSurface : public QWidget {
    Q_OBJECT

public:
    explicit AdSurface(QWidget* parent = nullptr);
    bool hasAd() const { return mAd.has_value(); }
    QUrl clickURL() const { return mAd ? mAd->clickURL : QUrl(); }

protected:
    // Fetches an ad from `endpoint` and shows it when one comes; `answer` is then told, on the
    // main thread and only while this banner lives, whether one came and if not, why.
    using Answer = std::function<void(bool received, const QString& error)>;
    void requestAd(const QUrl& endpoint, Answer answer);
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    std::optional<AdContent> mAd;
};

}
