/*
 * Finds controls on the key window's top screen and drives them with synthetic mouse events that
 * land where a real click would. widgetAtCentre hit-tests the window at the control's centre and
 * refuses when another modal widget is active; receivesTouches and clickAtCentre both build on it.
 * screenshot grabs the window and draws each visible alert over a dimmed copy of it.
 */
#include "platform/ui/UiQuery.h"

#include "platform/ui/AlertView.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>

namespace platform::ui {

QWidget* topScreenView()
{
    Window* window = Window::keyWindow();
    if (!window || window->screens().isEmpty())
        return nullptr;
    return window->screens().last()->view();
}

QWidget* findControl(const QString& nameOrTitle)
{
    QWidget* top = topScreenView();
    if (!top)
        return nullptr;
    if (top->objectName() == nameOrTitle)
        return top;
    // Searches the whole tree under the top view by object name and returns the first match.
    if (auto* named = top->findChild<QWidget*>(nameOrTitle))
        return named;
    // Titles are matched only on buttons, and only on visible ones; the first in tree order wins.
    for (auto* button : top->findChildren<QAbstractButton*>()) {
        if (button->text() == nameOrTitle && button->isVisible())
            return button;
    }
    // Reached only when a key window exists, because topScreenView returned a view. This also
    // finds named controls of covered screens.
    return Window::keyWindow()->findChild<QWidget*>(nameOrTitle);
}

void scrollIntoView(QWidget* control)
{
    // Each enclosing scroll area, from the innermost outward, scrolls the control into view with
    // zero margins.
    for (QWidget* outer = control->parentWidget(); outer; outer = outer->parentWidget()) {
        if (auto* area = qobject_cast<QScrollArea*>(outer))
            area->ensureWidgetVisible(control, 0, 0);
    }
}

static QWidget* widgetAtCentre(QWidget* control, QPoint* localPos)
{
    Window* window = Window::keyWindow();
    if (!window || !control->isVisible() || control->window() != window)
        return nullptr;
    // When any modal widget other than the window is active, the window would not receive the
    // click, so nothing is hit.
    if (QWidget* modal = QApplication::activeModalWidget(); modal && modal != window)
        return nullptr;
    const QPoint inWindow = control->mapTo(window, control->rect().center());
    // childAt returns the deepest child at that point and skips widgets that are transparent for
    // mouse events, so a cover lying above the control is what gets hit.
    QWidget* hit = window->childAt(inWindow);
    if (!hit)
        return nullptr;
    *localPos = hit->mapFrom(window, inWindow);
    return hit;
}

bool receivesTouches(QWidget* control)
{
    QPoint local;
    QWidget* hit = widgetAtCentre(control, &local);
    // A hit on a descendant, such as a child inside a button, counts as reaching the control. The
    // control must also be enabled.
    return hit && (hit == control || control->isAncestorOf(hit)) && control->isEnabled();
}

void clickAtCentre(QWidget* control)
{
    QPoint local;
    QWidget* hit = widgetAtCentre(control, &local);
    if (!hit)
        return;
    const QPointF localF(local);
    const QPointF global(hit->mapToGlobal(local));
    QMouseEvent press(QEvent::MouseButtonPress, localF, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    // Sent at once to the widget that was hit, which need not be the control, so anything covering
    // the control takes the click as it would a real one.
    QApplication::sendEvent(hit, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, localF, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(hit, &release);
}

QImage screenshot()
{
    Window* window = Window::keyWindow();
    if (!window)
        return {};
    QImage image = window->grab().toImage();
    QPainter painter(&image);
    for (AlertView* alert : AlertView::visibleAlerts()) {
        const QImage alertImage = alert->grab().toImage();
        // Each alert image is centred on the window image.
        const QPoint at((image.width() - alertImage.width()) / 2, (image.height() - alertImage.height()) / 2);
        // Every alert darkens the whole image again, so two alerts stack their dimming.
        painter.fillRect(image.rect(), QColor(0, 0, 0, 90));
        painter.drawImage(at, alertImage);
        painter.setPen(QColor(60, 60, 60));
        painter.drawRect(QRect(at, alertImage.size()).adjusted(0, 0, -1, -1));
    }
    return image;
}

}
