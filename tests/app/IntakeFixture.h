#pragma once

#include "FramesFixture.h"

#include "platform/ui/Window.h"

#include <QStringList>
#include <memory>

// The main screen as the root of a real window, over a photo library of its own.
class IntakeTest : public FramesTest {
protected:
    QString library = home.root() + "/Pictures";
    std::unique_ptr<platform::Window> window;

    void useSettings(const QString& cameraDevice = QStringLiteral("v4l2:/dev/tavik-no-camera"));
    // Loads the screen into the window and lets its start-up finish.
    BKViewController& show();
    QString makeMovie(const QString& relativePath, double seconds);
    QString writePhoto(const QString& relativePath, QColor colour);
    QStringList albumFiles() const;

    template <typename T>
    T* modal() { return qobject_cast<T*>(load().modalViewController()); }
};
