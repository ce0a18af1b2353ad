/*
 * Filters every event of the application and drops user input whose target widget lies inside the
 * covered widget but outside the cover. Focus changes are watched too: focus that moves into the
 * blocked area is pushed to the cover, or cleared if the cover is hidden. The constructor records
 * a blocked focus holder so that the destructor can give the focus back, unless the focus has
 * meanwhile moved outside both widgets.
 */
#include "platform/ui/InputBlock.h"

#include <QApplication>
#include <QEvent>

namespace platform {
namespace {

// These are the event types that count as input. Hover and drag events are included, so the
// covered widgets also get no hover feedback and no drops.
bool isInputEvent(QEvent::Type type)
{
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::Shortcut:
    case QEvent::ShortcutOverride:
    case QEvent::InputMethod:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
    case QEvent::TabletPress:
    case QEvent::TabletMove:
    case QEvent::TabletRelease:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
    case QEvent::HoverEnter:
    case QEvent::HoverMove:
    case QEvent::HoverLeave:
    case QEvent::Gesture:
    case QEvent::NativeGesture:
        return true;
    default:
        return false;
    }
}

// The widget an event is meant for: a shortcut's event goes to the shortcut object, which
// belongs to a widget.
QWidget* widgetOf(QObject* receiver)
{
    // Walks up the parents to the nearest widget. A receiver with no widget among its ancestors
    // yields null, and isBlocked rejects null.
    for (QObject* object = receiver; object; object = object->parent()) {
        if (object->isWidgetType())
            return static_cast<QWidget*>(object);
    }
    return nullptr;
}

bool within(const QWidget* widget, const QWidget* root)
{
    // Null on either side gives false. Once a covered or cover widget is destroyed, its QPointer
    // turns null, so that widget no longer takes part in blocking.
    return widget && root && (widget == root || root->isAncestorOf(widget));
}

}

InputBlock::InputBlock(QWidget* covered, QWidget* cover)
    : mCovered(covered)
    , mCover(cover)
{
    // An event filter on the application sees each event of each object before the event is
    // delivered.
    qApp->installEventFilter(this);
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) { keepFocusOut(now); });
    QWidget* focused = QApplication::focusWidget();
    // Focus that is already inside the blocked area when the block starts has to be moved here,
    // because focusChanged only reports later moves.
    if (isBlocked(focused)) {
        mFocusBefore = focused;
        keepFocusOut(focused);
    }
}

InputBlock::~InputBlock()
{
    qApp->removeEventFilter(this);
    disconnect(qApp, nullptr, this, nullptr);
    // The focus goes back only if nobody has taken it elsewhere meanwhile.
    QWidget* focused = QApplication::focusWidget();
    // No focus at all also counts as still held, so in that case the earlier focus holder gets the
    // focus back.
    const bool focusStillHeld = !focused || within(focused, mCover) || within(focused, mCovered);
    if (mFocusBefore && focusStillHeld && mFocusBefore->isVisible() && mFocusBefore->isEnabled())
        mFocusBefore->setFocus(Qt::OtherFocusReason);
}

bool InputBlock::isBlocked(const QWidget* widget) const
{
    return within(widget, mCovered) && !within(widget, mCover);
}

void InputBlock::keepFocusOut(QWidget* now)
{
    if (!isBlocked(now))
        return;
    if (mCover && mCover->isVisible())
        mCover->setFocus(Qt::OtherFocusReason);
    else
        now->clearFocus();
}

bool InputBlock::eventFilter(QObject* watched, QEvent* event)
{
    // Events that are not input, and input for widgets outside the blocked area, are passed on
    // unchanged.
    if (!isInputEvent(event->type()) || !isBlocked(widgetOf(watched)))
        return QObject::eventFilter(watched, event);
    // An accepted override keeps a shortcut from firing on the covered screen's behalf.
    if (event->type() == QEvent::ShortcutOverride)
        event->accept();
    // Returning true consumes the event, so it never reaches the covered widget.
    return true;
}

}
