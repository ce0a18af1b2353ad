#pragma once

#include <QWidget>
#include <memory>

class QLabel;
class QPushButton;

namespace platform {

class CameraSession;

// The camera's screen inside the image picker: the live picture, the time recorded and one
// button that starts and stops a recording. A recording stops by itself at the maximum duration;
// a camera that goes away while recording keeps what was recorded.
class CameraScreen : public QWidget {
    Q_OBJECT

public:
    CameraScreen(double maximumSeconds, QWidget* parent = nullptr);
    ~CameraScreen() override;

    // Opens the camera; false when it cannot be opened (the screen then says so).
    bool startCamera();
    // Closes the camera; a recording still running is thrown away.
    void stopCamera();
    bool isAvailable() const;
    bool isRecording() const;
    // Records until stopRecording(), `limitSeconds` (never more than the maximum duration) or the end
    // of the camera.
    void startRecording(double limitSeconds = -1.0);
    void stopRecording();

signals:
    // A finished recording: the movie at `path`, or an empty path when nothing could be kept.
    void recordingEnded(const QString& path, double seconds);
    void cameraLost();

private:
    void showStatus();

    double mMaximumSeconds;
    std::unique_ptr<CameraSession> mSession;
    QLabel* mPreview;
    QLabel* mStatus;
    QPushButton* mRecordButton;
    bool mLost { false };
    double mRecordedSeconds { 0.0 };
};

}
