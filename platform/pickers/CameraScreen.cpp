/*
 * A black camera widget with a preview label, a status line and one button that toggles recording.
 * startCamera builds a CameraSession, wires its frames, finished recordings and device loss to the
 * widget, and starts it. Recordings go to a fresh MP4 file in the program's temporary folder and
 * end in recordingEnded, while a failed or lost device disables the button and, when lost, emits
 * cameraLost. Each state change ends in showStatus, which redraws the label and button.
 */
#include "platform/pickers/CameraScreen.h"

#include "platform/core/AppHome.h"
#include "platform/core/Log.h"
#include "platform/pickers/CameraSession.h"

#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QUuid>
#include <QVBoxLayout>
#include <QCoreApplication>
#include <algorithm>

namespace platform {
namespace {

QString newRecordingPath()
{
    // A fresh UUID per recording keeps a new capture from overwriting an earlier one.
    return QStringLiteral("%1/capture-%2.mp4").arg(AppHome::tmpPath(), QUuid::createUuid().toString(QUuid::WithoutBraces));
}

QString clock(double seconds)
{
    // Seconds are truncated and minutes are not wrapped: 125.7 gives "02:05", 3700 gives "61:40".
    const int whole = int(seconds);
    return QString::asprintf("%02d:%02d", whole / 60, whole % 60);
}

}

CameraScreen::CameraScreen(double maximumSeconds, QWidget* parent)
    : QWidget(parent)
    , mMaximumSeconds(maximumSeconds)
    , mPreview(new QLabel(this))
    , mStatus(new QLabel(this))
    , mRecordButton(new QPushButton(QCoreApplication::translate("CameraScreen", "Record"), this))
{
    setObjectName(QStringLiteral("cameraScreen"));
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("#cameraScreen { background: black; } #cameraScreen QLabel { color: white; }"));
    mPreview->setObjectName(QStringLiteral("cameraPreview"));
    mPreview->setAlignment(Qt::AlignCenter);
    // A minimum of 1×1 lets the layout shrink the label below the size of the pixmap it shows.
    mPreview->setMinimumSize(1, 1);
    mStatus->setObjectName(QStringLiteral("cameraStatus"));
    mStatus->setAlignment(Qt::AlignCenter);
    mRecordButton->setObjectName(QStringLiteral("recordButton"));
    mRecordButton->setMinimumHeight(44);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(mPreview, 1);
    layout->addWidget(mStatus);
    layout->addWidget(mRecordButton);
    connect(mRecordButton, &QPushButton::clicked, this, [this] {
        if (isRecording())
            stopRecording();
        else
            startRecording();
    });
}

CameraScreen::~CameraScreen() = default;

bool CameraScreen::startCamera()
{
    // Any earlier session is destroyed first, which also drops its connections, so a restart does
    // not leave two sessions feeding the widget.
    stopCamera();
    mSession = std::make_unique<CameraSession>(CaptureDevice::fromSetting());
    connect(mSession.get(), &CameraSession::previewFrame, this, [this](const QImage& picture, double recorded) {
        mPreview->setPixmap(QPixmap::fromImage(picture));
        mRecordedSeconds = recorded;
        showStatus();
    });
    connect(mSession.get(), &CameraSession::recordingFinished, this, [this](const QString& path, double seconds, const QString& error) {
        mRecordedSeconds = 0.0;
        // A failed recording is logged, but recordingEnded is still emitted, with the empty path.
        if (path.isEmpty())
            logLine(QStringLiteral("Camera: nothing was recorded: %1").arg(logExcerpt(error)));
        showStatus();
        emit recordingEnded(path, seconds);
    });
    connect(mSession.get(), &CameraSession::deviceLost, this, [this] {
        mLost = true;
        showStatus();
        emit cameraLost();
    });
    QString error;
    // mLost is cleared again here when the new session starts, so a retry after a lost device can
    // enable the button.
    mLost = !mSession->start(&error);
    if (mLost)
        logLine(QStringLiteral("Camera: %1").arg(logExcerpt(error)));
    showStatus();
    return !mLost;
}

void CameraScreen::stopCamera()
{
    mSession.reset();
}

bool CameraScreen::isAvailable() const
{
    return mSession && !mLost;
}

bool CameraScreen::isRecording() const
{
    return mSession && mSession->isRecording();
}

void CameraScreen::startRecording(double limitSeconds)
{
    if (!isAvailable() || isRecording())
        return;
    // A negative limit means the maximum; any other is capped by it: with a 60 s maximum, 30 stays
    // 30 and 90 becomes 60.
    const double limit = limitSeconds < 0.0 ? mMaximumSeconds : std::min(limitSeconds, mMaximumSeconds);
    mSession->startRecording(newRecordingPath(), limit);
    showStatus();
}

void CameraScreen::stopRecording()
{
    if (isRecording())
        mSession->stopRecording();
}

void CameraScreen::showStatus()
{
    if (mLost) {
        mStatus->setText(QCoreApplication::translate("CameraScreen", "Camera unavailable"));
        mRecordButton->setText(QCoreApplication::translate("CameraScreen", "Record"));
        mRecordButton->setEnabled(false);
        return;
    }
    const bool recording = isRecording();
    mRecordButton->setText(recording ? QCoreApplication::translate("CameraScreen", "Stop") : QCoreApplication::translate("CameraScreen", "Record"));
    mRecordButton->setEnabled(true);
    // While recording the status reads like "● 00:12 / 01:00"; otherwise it shows only the
    // maximum.
    mStatus->setText(recording ? QStringLiteral("● %1 / %2").arg(clock(mRecordedSeconds), clock(mMaximumSeconds))
                               : clock(mMaximumSeconds));
}

}
