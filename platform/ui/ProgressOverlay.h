#pragma once

#include <QMutex>
#include <QString>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>
#include <thread>

namespace platform {

class InputBlock;
class ProgressOverlay;

class ProgressOverlayDelegate {
public:
    virtual ~ProgressOverlayDelegate() = default;
    virtual void overlayWasHidden(ProgressOverlay* overlay) = 0;
};

// A dimmed cover over a view that shows a spinner or a round progress indicator with a label,
// runs one task on a new worker thread and hides when the task returns; then it tells its
// delegate, on the main thread. While it is shown no input reaches the view (InputBlock), so
// that neither a second task nor anything that closes the screen can start. Mode, label and
// progress may be set from any thread.
class ProgressOverlay : public QWidget {
    Q_OBJECT

public:
    enum class Mode { Indeterminate, Determinate };

    // A new overlay covering `view`, owned by it; hidden until showWhileExecuting.
    static ProgressOverlay* createOver(QWidget* view);
    ~ProgressOverlay() override;

    void setDelegate(ProgressOverlayDelegate* delegate) { mDelegate = delegate; }
    void setDimBackground(bool dim);
    void setMode(Mode mode);
    void setLabelText(const QString& text);
    void setProgress(float progress);

    Mode mode() const;
    QString labelText() const;
    float progress() const;

    void showWhileExecuting(std::function<void()> task, bool animated);
    // Takes the overlay off the screen and frees it.
    void removeFromSuperview();

    // Overlays shown right now, for the automation's idle check and dump.
    static int shownCount();
    // True from showWhileExecuting until the task has returned and the overlay has hidden.
    bool isRunning() const { return mRunning; }

signals:
    // After the delegate has been told: what the task read may go now.
    void taskEnded();

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit ProgressOverlay(QWidget* view);
    // State lives behind the mutex; the screen is brought up to date on the main thread.
    void changeState(const std::function<void()>& change);
    void applyState();
    void taskReturned();

    ProgressOverlayDelegate* mDelegate { nullptr };
    bool mDim { false };
    QTimer mSpinTimer;
    int mSpinAngle { 0 };
    std::thread mWorker;
    bool mRunning { false };
    std::unique_ptr<InputBlock> mInputBlock;

    mutable QMutex mMutex;
    Mode mMode { Mode::Indeterminate };
    QString mLabel;
    float mProgress { 0.0f };
};

}
