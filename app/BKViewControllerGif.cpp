// The share tab and the assembly of the frame store into Tavik.gif.
#include "BKViewController.h"

#include "FrameStore.h"
#include "LanguageChoice.h"
#include "OkAlert.h"
#include "MagickHandles.h"
#include "ReducedGifFrames.h"
#include "platform/core/Files.h"
#include "platform/core/Log.h"

// Moves to the share tab and builds the GIF only if something has changed since the last build. If
// there are no frames, bindStep falls back to step 0.
void BKViewController::shareClicked(QObject*)
{
    bindStep(2);
    if (!mNeedToConvert)
        return;
    makeOverlay();
    // The flag is cleared before the work starts, so a second tap does not start a second build.
    // sliderChanged and a new pick set it again.
    mNeedToConvert = false;
    HUD->showWhileExecuting([this] { convertGifSupport(); }, true);
}

void BKViewController::convertGifSupport()
{
    const int32_t count = mThumNum;
    const QString path = mFileName;
    // Seconds times 100, truncated. For example, a slider at 8 of 14 gives (15 − 8) / 15 ≈ 0.467
    // s, so the delay is 46.
    const int32_t delay = int32_t(getInterval() * 100.0f);
    convertGif(path, count, delay);
}

// intervalMillisec is in hundredths of a second, the GIF's own unit.
void BKViewController::convertGif(const QString& path, int32_t thumbNum, int32_t intervalMillisec)
{
    showOverlayStage(platform::ProgressOverlay::Mode::Determinate, QStringLiteral("Converting Images"));
    magick::ensureStarted();
    const magick::BlockReuse reuse;
    magick::WandPtr animation(NewMagickWand());
    // If the format cannot be set, no frame is read and the file on disk is left as it was.
    if (MagickSetFormat(animation.get(), "gif") == MagickFalse) {
        platform::logLine(QStringLiteral("The GIF format is not available: Tavik.gif left as it was"));
        return;
    }

    QStringList framePaths;
    for (int32_t i = 0; i < thumbNum; ++i)
        framePaths.append(FrameStore::framePath(i));
    // A negative delay is held at 0 before the cast to size_t, which would otherwise wrap it to a
    // huge value.
    magick::ReducedGifFrames frames(framePaths, size_t(std::max(intervalMillisec, 0)));
    for (int32_t i = 0; i < thumbNum; ++i) {
        if (HUD)
            HUD->setProgress(float(i + 1) / float(thumbNum));
        const QString& framePath = framePaths.at(i);
        // Frames are taken in index order. A skipped frame makes the GIF shorter than thumbNum,
        // yet the progress still counts every index.
        const magick::ReducedGifFrames::Frame frame = frames.take(i);
        using Outcome = magick::ReducedGifFrames::Outcome;
        if (frame.outcome == Outcome::Missing) {
            platform::logLine(QStringLiteral("Frame %1 is missing or empty: left out of the GIF").arg(framePath));
            continue;
        }
        if (frame.outcome == Outcome::Unreadable) {
            platform::logLine(QStringLiteral("Frame %1 is not a readable image: left out of the GIF").arg(framePath));
            continue;
        }
        if (frame.outcome != Outcome::Ready || MagickAddImage(animation.get(), frame.wand.get()) == MagickFalse)
            platform::logLine(QStringLiteral("Frame %1 could not be added to the GIF").arg(framePath));
    }

    // Encoding reports no steps, so the overlay switches to a spinner.
    showOverlayStage(platform::ProgressOverlay::Mode::Indeterminate, QStringLiteral("Baking Tavik..."));
    size_t length = 0;
    magick::BlobPtr blob(MagickGetImagesBlob(animation.get(), &length));
    if (!blob || length == 0) {
        platform::logLine(QStringLiteral("No readable frame: Tavik.gif left as it was"));
        return;
    }
    // The bytes are copied out, and then the blob and wand are released, so their memory is freed
    // before the file write.
    const QByteArray data(reinterpret_cast<const char*>(blob.get()), qsizetype(length));
    blob.reset();
    animation.reset();
    QString error;
    if (!platform::files::writeAtomically(path, data, &error)) {
        platform::logLine(QStringLiteral("Could not write %1: the earlier file stays (%2)").arg(path, error));
        // The second line of the alert appears only if a file still exists at the path.
        const QString kept = platform::files::exists(path)
            ? localized(QStringLiteral("%1 still holds the earlier GIF."), QStringLiteral("%1 には前のGIFが残っています。")).arg(path)
            : QString();
        showOkAlert(localized(QStringLiteral("GIF Not Written"), QStringLiteral("GIFを書き込めませんでした")),
            localized(QStringLiteral("The new GIF could not be written: %1"), QStringLiteral("新しいGIFを書き込めませんでした: %1")).arg(error)
                + (kept.isEmpty() ? QString() : QStringLiteral("\n") + kept));
    }
}
