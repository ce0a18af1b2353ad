#pragma once

#include "MainScreenFixture.h"

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QUrl>
#include <QVariantMap>

// What a pick leaves on the main screen, set directly while the pickers are not there.
class BKViewControllerTestAccess {
public:
    static void pickVideo(BKViewController& c, const QUrl& videoURL);
    static void pickPhotos(BKViewController& c, QList<QVariantMap> photos);
    static void finishShare(BKViewController& c) { c.mJustFinished = true; }
    static platform::ProgressOverlay* hud(const BKViewController& c) { return c.HUD; }
    static void setHud(BKViewController& c, platform::ProgressOverlay* overlay) { c.HUD = overlay; }
};

// The main screen with helpers for picks, frame files and waiting for the screen's work.
class FramesTest : public MainScreenTest {
protected:
    // Spins the event loop until no work is in flight (overlays included).
    void runUntilIdle();
    // A pick followed by the screen showing again, waited for.
    void extractVideo(const QString& path, int preset);
    void extractPhotos(const QList<QImage>& photos);

    static QVariantMap photoRecord(const QImage& image);
    static QImage solidImage(int width, int height, QColor colour);
    QByteArray frameBytes(int index) const;
    QImage frameImage(int index) const;
    bool frameExists(int index) const;
    QString logText() const;
};
