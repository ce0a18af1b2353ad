#pragma once

#include "platform/pickers/CaptureDevice.h"

#include <QImage>
#include <QObject>
#include <QString>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace platform {

// Reads a capture device on its own thread: shows each picture (`previewFrame`, at most one
// waiting at a time) and, while recording, writes the pictures into a movie. A source that runs
// faster than real time (a synthetic one) is slowed to real time. Signals arrive on the main thread.
class CameraSession : public QObject {
    Q_OBJECT

public:
    explicit CameraSession(CaptureDevice device, QObject* parent = nullptr);
    // Stops reading; a recording still running is thrown away.
    ~CameraSession() override;

    // Opens the device and starts reading; false and a sentence in `error` when it cannot be opened.
    bool start(QString* error);
    // Records into a new movie at `path` until stopRecording(), `maximumSeconds` of video, or the
    // end of the device; then `recordingFinished`.
    void startRecording(const QString& path, double maximumSeconds);
    void stopRecording();
    bool isRecording() const { return mRecording; }
    bool isRunning() const { return mWorker.joinable() && !mLost; }

signals:
    void previewFrame(const QImage& picture, double recordedSeconds);
    // `path` holds the movie of `seconds`; an empty path when nothing could be kept (`error` says why).
    void recordingFinished(const QString& path, double seconds, const QString& error);
    // The device stopped giving pictures (unplugged, or a source that ended).
    void deviceLost(const QString& reason);

private:
    void run();
    void deliverPreview(QImage picture, double recordedSeconds);
    bool waitUntil(std::chrono::steady_clock::time_point when);

    CaptureDevice mDevice;
    ffmpeg::FormatPtr mInput;
    std::thread mWorker;
    std::mutex mMutex;
    std::condition_variable mWake;
    bool mStopping { false };
    QString mRecordPath;        // a recording asked for, picked up by the worker
    double mMaximumSeconds { 0.0 };
    bool mStopRecording { false };
    std::atomic<bool> mRecording { false };
    std::atomic<bool> mPreviewWaiting { false };
    std::atomic<bool> mLost { false };
};

}
