#pragma once

#include <QPointF>
#include <QString>
#include <optional>

class QWidget;

// Short effects on a view, each played once on the view's layer under its own key and removed
// when it ends: a later effect under the same key cuts off the earlier one. Most also set the
// view's own property to the end value, so that the view stays there afterwards. Points are
// centres in the coordinates of the view's parent; durations are in seconds. Without a view
// nothing happens.
class AnimationLib {
public:
    AnimationLib* init() { return this; }

    static void moveEaseIn(QWidget* view, QPointF start, QPointF end, float duration);
    static void moveEaseOut(QWidget* view, QPointF start, QPointF end, float duration);
    // `easeType` names a timing function (see MediaTimingFunction); none paces the move evenly.
    static void move(QWidget* view, QPointF start, QPointF end, float duration, const std::optional<QString>& easeType);

    static void fadeIn(QWidget* view, float duration);
    // Leaves the view's alpha as it was.
    static void fadeIn(QWidget* view, float duration, float fromAlpha, float toAlpha);
    static void fadeOut(QWidget* view, float duration);
    // Leaves the view transparent, whatever `toAlpha` is.
    static void fadeOut(QWidget* view, float duration, float fromAlpha, float toAlpha);

    // A short horizontal shake about the view's centre.
    static void nudge(QWidget* view);

    static void scale(QWidget* view, float from, float to, float duration);
    // Plays the same unmirrored scale, then leaves the view mirrored left to right.
    static void scaleAndFlip(QWidget* view, float from, float to, float duration);
    static void rotate(QWidget* view, float fromDegree, float toDegree, float duration);
};
