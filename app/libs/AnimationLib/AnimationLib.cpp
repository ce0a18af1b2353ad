/*
 * Builds each effect as a single platform animation wrapped in a group whose delegate is the view,
 * and attaches it to the view's layer under a fixed key per effect. Moves follow a straight
 * keyframe path, nudges follow a zigzag path, fades animate opacity, and scales and rotations
 * animate transform components. After attaching, most effects set the view's own centre, alpha or
 * transform to the end value so it stays there once the animation is removed.
 */
#include "AnimationLib.h"

#include "platform/animation/AnimationGroup.h"
#include "platform/animation/BasicAnimation.h"
#include "platform/animation/KeyframeAnimation.h"
#include "platform/animation/Layer.h"
#include "platform/animation/MediaTimingFunction.h"
#include "platform/animation/Transform3D.h"
#include "platform/animation/ViewLayer.h"

#include <QPainterPath>
#include <QWidget>
#include <array>
#include <numbers>

using platform::AnimationGroup;
using platform::BasicAnimation;
using platform::KeyframeAnimation;
using platform::MediaTimingFunction;

namespace {

// Animates one key path from one number to the other; pacing and overall length come from the
// enclosing group.
std::shared_ptr<BasicAnimation> basicAnimation(const QString& keyPath, float fromValue, float toValue)
{
    auto animation = std::make_shared<BasicAnimation>(keyPath);
    animation->setFromValue(fromValue);
    animation->setToValue(toValue);
    return animation;
}

// Wraps `child` in a group that the view hears of and attaches it to the view's layer under `key`.
void attach(QWidget* view, std::shared_ptr<const platform::Animation> child, double duration,
    const std::optional<QString>& timingFunctionName, const QString& key)
{
    auto group = std::make_shared<AnimationGroup>();
    group->setDelegate(view);
    group->setDuration(duration);
    if (timingFunctionName)
        group->setTimingFunction(MediaTimingFunction::functionWithName(*timingFunctionName));
    group->setAnimations({ std::move(child) });
    platform::layer(view)->addAnimation(std::move(group), key);
}

// An opacity effect under `key`; `endAlpha`, if any, becomes the view's own alpha afterwards.
void fade(QWidget* view, float duration, float fromAlpha, float toAlpha, const QString& key, std::optional<float> endAlpha)
{
    if (!view)
        return;
    const double seconds = duration;
    auto opacity = basicAnimation(QStringLiteral("opacity"), fromAlpha, toAlpha);
    opacity->setDuration(seconds);
    attach(view, std::move(opacity), seconds, std::nullopt, key);
    // Plain fadeIn passes 1 here and both fadeOuts pass 0; the fadeIn with explicit alphas passes
    // none, so alpha is left untouched.
    if (endAlpha)
        platform::setAlpha(view, *endAlpha);
}

// A uniform, unmirrored scale from `from` to `to`; the view's own transform ends as a scale by
// (endScaleX, to).
void scaleTo(QWidget* view, float from, float to, float duration, float endScaleX)
{
    const double seconds = duration;
    attach(view, basicAnimation(QStringLiteral("transform.scale"), from, to), seconds,
        QString(platform::kMediaTimingFunctionEaseOut), QStringLiteral("scaleAnimation"));
    // scale passes endScaleX equal to `to`, and scaleAndFlip passes minus `to`. For example,
    // scaleAndFlip(view, 0.5, 2, 0.3) animates 0.5 to 2, then leaves the transform as scale(-2,
    // 2), mirrored left to right.
    platform::setTransform(view, QTransform::fromScale(endScaleX, to));
}

float radians(float degrees)
{
    // The conversion is worked in double before narrowing: 180 degrees gives pi, about 3.14159,
    // and 90 gives about 1.5708.
    return static_cast<float>(static_cast<double>(degrees) * std::numbers::pi / 180.0);
}

}

void AnimationLib::moveEaseIn(QWidget* view, QPointF start, QPointF end, float duration)
{
    move(view, start, end, duration, QString(platform::kMediaTimingFunctionEaseIn));
}

void AnimationLib::moveEaseOut(QWidget* view, QPointF start, QPointF end, float duration)
{
    move(view, start, end, duration, QString(platform::kMediaTimingFunctionEaseOut));
}

void AnimationLib::move(QWidget* view, QPointF start, QPointF end, float duration, const std::optional<QString>& easeType)
{
    if (!view)
        return;
    const double seconds = duration;
    QPainterPath path;
    // This is a two-point path, so the view travels in a straight line from start to end at the
    // pace of easeType.
    path.moveTo(start);
    path.lineTo(end);
    auto position = std::make_shared<KeyframeAnimation>(QStringLiteral("position"));
    position->setPath(path);
    attach(view, std::move(position), seconds, easeType, QStringLiteral("motionViewAnimation"));
    // The centre is set to `end` so the view stays there when the animation is removed; `start` is
    // used only by the path.
    platform::setCenter(view, end);
}

void AnimationLib::fadeIn(QWidget* view, float duration)
{
    fade(view, duration, 0.0f, 1.0f, QStringLiteral("animateMyOpacityFadeIn"), 1.0f);
}

void AnimationLib::fadeIn(QWidget* view, float duration, float fromAlpha, float toAlpha)
{
    fade(view, duration, fromAlpha, toAlpha, QStringLiteral("animateMyOpacityFadeIn"), std::nullopt);
}

void AnimationLib::fadeOut(QWidget* view, float duration)
{
    fade(view, duration, 1.0f, 0.0f, QStringLiteral("animateMyOpacityFadeout"), 0.0f);
}

void AnimationLib::fadeOut(QWidget* view, float duration, float fromAlpha, float toAlpha)
{
    fade(view, duration, fromAlpha, toAlpha, QStringLiteral("animateMyOpacityFadeout"), 0.0f);
}

void AnimationLib::nudge(QWidget* view)
{
    if (!view)
        return;
    const QPointF centre = platform::center(view);
    const float cx = static_cast<float>(centre.x());
    const float cy = static_cast<float>(centre.y());
    // With centre (100, 50), the path visits x = 100, 97, 103, 95, 105, 97, 103, 95, 105, 97, 103
    // and back to 100, all at y = 50.
    constexpr std::array kShake { -3.0f, 3.0f, -5.0f, 5.0f, -3.0f, 3.0f, -5.0f, 5.0f, -3.0f, 3.0f };
    QPainterPath path;
    path.moveTo(cx, cy);
    for (const float offset : kShake)
        path.lineTo(cx + offset, cy);
    path.lineTo(cx, cy);
    auto position = std::make_shared<KeyframeAnimation>(QStringLiteral("position"));
    position->setPath(path);
    // The shake lasts half a second, eased out. No property is set afterwards, because the path
    // ends at the centre it started from.
    attach(view, std::move(position), 0.5, QString(platform::kMediaTimingFunctionEaseOut), QStringLiteral("nudgeAnimation"));
}

void AnimationLib::scale(QWidget* view, float from, float to, float duration)
{
    if (!view)
        return;
    scaleTo(view, from, to, duration, to);
}

void AnimationLib::scaleAndFlip(QWidget* view, float from, float to, float duration)
{
    if (!view)
        return;
    scaleTo(view, from, to, duration, -to);
}

void AnimationLib::rotate(QWidget* view, float fromDegree, float toDegree, float duration)
{
    if (!view)
        return;
    const double seconds = duration;
    const float fromRadians = radians(fromDegree);
    const float toRadians = radians(toDegree);
    attach(view, basicAnimation(QStringLiteral("transform.rotation"), fromRadians, toRadians), seconds, std::nullopt,
        QStringLiteral("animateMyRotation"));
    // Sets the layer's own transform to a rotation by the end angle about the z axis, replacing
    // whatever transform the layer had, so the view stays rotated afterwards.
    platform::layer(view)->setTransform(platform::transform3DRotate(platform::transform3DIdentity(), toRadians, 0.0f, 0.0f, 1.0f));
}
