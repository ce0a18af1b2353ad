/*
 * Turns the key window's state into one JSON document for automation. Each screen in the window's
 * order lists its root view and every descendant widget whose object name is neither empty nor
 * prefixed "qt_". Each control gets the shared fields plus kind-specific ones chosen by a chain of
 * casts. Open alerts follow. Last come the sections other code registered through
 * registerDumpSection, kept in a function-local list.
 */
#include "platform/ui/UiDump.h"

#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/ProgressOverlay.h"
#include "platform/ui/Slider.h"
#include "platform/ui/View.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/WebView.h"
#include "platform/ui/Window.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace platform::ui {
namespace {

QList<QPair<QString, std::function<QJsonValue()>>>& sections()
{
    // As a function-local static, the list is constructed on its first use, whichever caller
    // reaches it first.
    static QList<QPair<QString, std::function<QJsonValue()>>> list;
    return list;
}

QJsonArray frameOf(QWidget* control)
{
    QWidget* window = control->window();
    // The origin is in window coordinates: a control at (10, 20) inside a parent placed at (0, 64)
    // gives [10, 84, width, height].
    const QPoint origin = control->mapTo(window, QPoint(0, 0));
    return { origin.x(), origin.y(), control->width(), control->height() };
}

bool isInternal(const QString& name)
{
    // Unnamed widgets and Qt's own "qt_" helpers, such as the table's scroll area, are left out of
    // the dump.
    return name.isEmpty() || name.startsWith(QLatin1String("qt_"));
}

}

QJsonValue describeControl(QWidget* control)
{
    QJsonObject entry;
    entry[QStringLiteral("name")] = control->objectName();
    // "hidden" is the widget's own flag, while "visible" is false also when any ancestor is
    // hidden.
    entry[QStringLiteral("hidden")] = control->isHidden();
    entry[QStringLiteral("visible")] = control->isVisible();
    entry[QStringLiteral("enabled")] = control->isEnabled();
    // Reports only whether the widget lets mouse events through; enablement is reported apart from
    // it.
    entry[QStringLiteral("touchable")] = isUserInteractionEnabled(control);
    entry[QStringLiteral("frame")] = frameOf(control);

    // The first cast that matches wins, so a subclass must be tested before its base: QCheckBox,
    // and therefore Switch, comes before QAbstractButton.
    if (auto* button = qobject_cast<Button*>(control)) {
        entry[QStringLiteral("kind")] = QStringLiteral("button");
        entry[QStringLiteral("text")] = button->title(Button::State::Normal);
        entry[QStringLiteral("highlightedTitle")] = button->title(Button::State::Highlighted);
        entry[QStringLiteral("selected")] = button->isSelected();
    } else if (auto* check = qobject_cast<QCheckBox*>(control)) {
        entry[QStringLiteral("kind")] = QStringLiteral("switch");
        entry[QStringLiteral("text")] = check->text();
        entry[QStringLiteral("on")] = check->isChecked();
    } else if (auto* other = qobject_cast<QAbstractButton*>(control)) {
        entry[QStringLiteral("kind")] = QStringLiteral("button");
        entry[QStringLiteral("text")] = other->text();
        // A plain button has no separate highlighted title, so its text is reported again.
        entry[QStringLiteral("highlightedTitle")] = other->text();
        // For a plain button, "selected" reports its checked state.
        entry[QStringLiteral("selected")] = other->isChecked();
    } else if (auto* slider = qobject_cast<Slider*>(control)) {
        entry[QStringLiteral("kind")] = QStringLiteral("slider");
        entry[QStringLiteral("value")] = double(slider->value());
        entry[QStringLiteral("minimum")] = double(slider->minimumValue());
        entry[QStringLiteral("maximum")] = double(slider->maximumValue());
    } else if (auto* image = qobject_cast<ImageView*>(control)) {
        entry[QStringLiteral("kind")] = QStringLiteral("imageView");
        entry[QStringLiteral("animating")] = image->isAnimating();
        entry[QStringLiteral("animationImages")] = int(image->animationImages().size());
        entry[QStringLiteral("animationDuration")] = image->animationDuration();
        entry[QStringLiteral("animationRepeatCount")] = image->animationRepeatCount();
    } else if (auto* activity = qobject_cast<ActivityIndicatorView*>(control)) {
        entry[QStringLiteral("kind")] = QStringLiteral("activityIndicator");
        entry[QStringLiteral("animating")] = activity->isAnimating();
    } else if (auto* web = qobject_cast<WebView*>(control)) {
        entry[QStringLiteral("kind")] = QStringLiteral("webView");
        entry[QStringLiteral("url")] = web->url().toString();
        entry[QStringLiteral("loading")] = web->isLoading();
    } else if (auto* label = qobject_cast<QLabel*>(control)) {
        entry[QStringLiteral("kind")] = QStringLiteral("label");
        entry[QStringLiteral("text")] = label->text();
    } else if (auto* line = qobject_cast<QLineEdit*>(control)) {
        entry[QStringLiteral("kind")] = QStringLiteral("field");
        entry[QStringLiteral("text")] = line->text();
    } else if (auto* text = qobject_cast<QTextEdit*>(control)) {
        entry[QStringLiteral("kind")] = QStringLiteral("textView");
        entry[QStringLiteral("text")] = text->toPlainText();
    } else if (auto* plain = qobject_cast<QPlainTextEdit*>(control)) {
        entry[QStringLiteral("kind")] = QStringLiteral("textView");
        entry[QStringLiteral("text")] = plain->toPlainText();
    } else if (auto* overlay = qobject_cast<ProgressOverlay*>(control)) {
        entry[QStringLiteral("kind")] = QStringLiteral("progressOverlay");
        entry[QStringLiteral("text")] = overlay->labelText();
        entry[QStringLiteral("value")] = double(overlay->progress());
    } else {
        // Any widget that no cast matched is reported as a generic view.
        entry[QStringLiteral("kind")] = QStringLiteral("view");
    }
    return entry;
}

QByteArray dumpJson()
{
    QJsonObject root;
    QJsonArray screens;
    if (Window* window = Window::keyWindow()) {
        for (ViewController* screen : window->screens()) {
            QJsonArray controls;
            QWidget* view = screen->view();
            // The root view is listed first, then its descendants. findChildren searches
            // recursively, in tree order.
            if (!isInternal(view->objectName()))
                controls.append(describeControl(view));
            for (QWidget* child : view->findChildren<QWidget*>()) {
                if (!isInternal(child->objectName()))
                    controls.append(describeControl(child));
            }
            QJsonObject entry;
            // A screen without an interface file is named by its C++ class name.
            entry[QStringLiteral("name")] = screen->nibName().isEmpty()
                ? QString::fromLatin1(screen->metaObject()->className()) : screen->nibName();
            entry[QStringLiteral("controls")] = controls;
            screens.append(entry);
        }
    }
    root[QStringLiteral("screens")] = screens;

    QJsonArray alerts;
    for (AlertView* alert : AlertView::visibleAlerts()) {
        QJsonObject entry;
        entry[QStringLiteral("title")] = alert->title();
        entry[QStringLiteral("message")] = alert->message();
        entry[QStringLiteral("buttons")] = QJsonArray::fromStringList(alert->buttonTitles());
        alerts.append(entry);
    }
    root[QStringLiteral("alerts")] = alerts;
    // Sections are added in the order they were registered. A key that is already present,
    // including "screens" or "alerts", is overwritten by the later section.
    for (const auto& [key, section] : sections())
        root[key] = section();
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

void registerDumpSection(const QString& key, std::function<QJsonValue()> section)
{
    // Registering is permanent for the process, and nothing prevents a duplicate key.
    sections().append({ key, std::move(section) });
}

}
