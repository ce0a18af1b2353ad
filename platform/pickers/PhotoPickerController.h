#pragma once

#include "platform/ui/ViewController.h"

#include <QWidget>

#include <QJsonObject>
#include <QList>
#include <QStringList>
#include <QVariantMap>
#include <memory>
#include <vector>

class QStackedWidget;

namespace platform {

class PhotoPickerController;

class PhotoPickerControllerDelegate {
public:
    virtual ~PhotoPickerControllerDelegate() = default;
    // One record per marked photo, in the album's order; each holds the photo under
    // UIImagePickerControllerOriginalImage: a QImage upright, fitting within 640 x 960.
    virtual void photoPickerControllerDidFinishPickingMediaWithInfo(PhotoPickerController& picker, const QList<QVariantMap>& info) = 0;
    virtual void photoPickerControllerDidCancel(PhotoPickerController& picker) = 0;
};

// The multi-select photo picker: a navigation controller over the album list (its root screen),
// then an album's thumbnails with check marks. Presented modally.
class PhotoPickerController : public ViewController {
    Q_OBJECT

public:
    explicit PhotoPickerController(std::unique_ptr<ViewController> rootViewController);
    ~PhotoPickerController() override;

    void setDelegate(PhotoPickerControllerDelegate* delegate) { mDelegate = delegate; }
    PhotoPickerControllerDelegate* delegate() const { return mDelegate; }

    // The navigation: the screen on top is shown.
    void pushViewController(std::unique_ptr<ViewController> controller, bool animated);
    void popViewControllerAnimated(bool animated);
    QList<ViewController*> viewControllers() const;
    ViewController* topViewController() const;

    // Called by the album screens: the marked photos (canonical paths, in album order) are read
    // at full-screen size on a worker thread, then handed to the delegate.
    void selectedPhotos(const QStringList& paths);
    void cancelImagePicker();

    // What a person does, for the automation: marks the named photos of one album (canonical
    // paths) and taps Done. Answers an error sentence, or an empty string.
    QString pickPhotos(const QStringList& paths);
    QJsonObject describe() const;

protected:
    QWidget* loadView() override;

private:
    void delivered(const QList<QVariantMap>& records);

    PhotoPickerControllerDelegate* mDelegate { nullptr };
    std::vector<std::unique_ptr<ViewController>> mStack;
    QStackedWidget* mPages { nullptr };
    bool mFinished { false };
};

}
