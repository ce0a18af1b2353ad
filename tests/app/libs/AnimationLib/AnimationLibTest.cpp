/*
 * Checks the static effects of AnimationLib by inspecting the animation groups they attach to a
 * widget's layer. The checks cover key, key path, from and to values, child and group durations,
 * timing function name, and the end state written onto the view. Stage builds a parent with one
 * 100 by 100 child centred at (100, 200). Its group() fetches the attached AnimationGroup and
 * checks the delegate and single-child shape every effect shares, while pathPoints reads the
 * positions of a keyframe child. Table-driven tests build a fresh Stage per case so no effect
 * lingers into the next; fixture tests reuse one view to see how effects combine under keys.
 */
#include "AnimationLib.h"

#include "platform/animation/AnimationGroup.h"
#include "platform/animation/BasicAnimation.h"
#include "platform/animation/KeyframeAnimation.h"
#include "platform/animation/Layer.h"
#include "platform/animation/MediaTimingFunction.h"
#include "platform/animation/Transform3D.h"
#include "platform/animation/ViewLayer.h"

#include <QWidget>
#include <functional>
#include <gtest/gtest.h>

namespace {

using platform::AnimationGroup;
using platform::BasicAnimation;
using platform::KeyframeAnimation;

QString timingName(const AnimationGroup& group)
{
    // An absent timing function reads as an empty name, which the cases expect for effects without
    // easing.
    return group.timingFunction() ? group.timingFunction()->name() : QString();
}

QList<QPointF> pathPoints(const AnimationGroup& group)
{
    // A reference dynamic_cast throws std::bad_cast if the first child is not a keyframe
    // animation, so a wrong effect ends the case.
    const auto& child = dynamic_cast<const KeyframeAnimation&>(*group.animations().first());
    EXPECT_EQ(child.keyPath(), "position");
    // The path child has zero duration; the effect's length is checked on the group.
    EXPECT_EQ(child.duration(), 0.0);
    QList<QPointF> points;
    // Each path element becomes one point, so a straight move yields exactly its start and end.
    for (int i = 0; i < child.path().elementCount(); ++i)
        points.append(child.path().elementAt(i));
    return points;
}

// A view of 100 by 100 centred at (100, 200) in a parent.
struct Stage {
    Stage()
    {
        parent.resize(320, 460);
        view = new QWidget(&parent);
        // Top-left (50, 150) plus half of 100 puts the centre at (100, 200), the point expected to
        // stay put for every effect but a move.
        view->setGeometry(50, 150, 100, 100);
    }

    platform::Layer* layer() { return platform::layer(view); }

    // The group attached under `key`, checked for what every effect shares: the view as delegate
    // and one child.
    const AnimationGroup& group(const QString& key)
    {
        // This is null both when nothing is under the key and when something other than a group
        // is. Throwing then stops the case instead of dereferencing null.
        const auto* attached = dynamic_cast<const AnimationGroup*>(layer()->animationForKey(key).get());
        if (!attached)
            throw std::runtime_error("no group under " + key.toStdString());
        EXPECT_EQ(attached->delegate(), view);
        EXPECT_EQ(attached->animations().size(), 1);
        return *attached;
    }

    QWidget parent;
    QWidget* view;
};

class AnimationLibTest : public ::testing::Test, public Stage { };

// One basic effect. setUp puts the view into a starting state and play runs the effect. The
// remaining fields are the expected key, key path, values, durations and the alpha and transform
// left on the view.
struct BasicCase {
    const char* name;
    std::function<void(QWidget*)> setUp;
    std::function<void(QWidget*)> play;
    QString key;
    QString keyPath;
    float from;
    float to;
    double childDuration;
    double groupDuration;
    QString timing;
    float alphaAfter;
    QTransform viewTransformAfter;
};

TEST(AnimationLib, EachBasicEffectHandsOverItsKeyValuesTimingAndEndState)
{
    const auto alphaZero = [](QWidget* v) { platform::setAlpha(v, 0.0f); };
    const auto halfAlpha = [](QWidget* v) { platform::setAlpha(v, 0.5f); };
    const auto mirrored = [](QWidget* v) { platform::setTransform(v, QTransform::fromScale(-3.0, 3.0)); };
    const auto none = [](QWidget*) { };
    // The end states show which effects write their target onto the view. fadeIn with a duration
    // alone raises alpha from 0.5 to 1, while the explicit-value variant leaves a transparent view
    // at 0. scale replaces a mirrored (-3, 3) with a plain (2, 2), and scaleAndFlip ends mirrored
    // on x. rotate turns degrees into float radians, 90 into 1.5707964 and 360 into 6.2831855.
    // Scale and rotate carry their length on the group only.
    const QList<BasicCase> cases {
        { "fadeIn", halfAlpha, [](QWidget* v) { AnimationLib::fadeIn(v, 0.3f); },
            "animateMyOpacityFadeIn", "opacity", 0.0f, 1.0f, double(0.3f), double(0.3f), "", 1.0f, {} },
        { "fadeIn from 0 to 1 on a transparent view", alphaZero, [](QWidget* v) { AnimationLib::fadeIn(v, 0.3f, 0.0f, 1.0f); },
            "animateMyOpacityFadeIn", "opacity", 0.0f, 1.0f, double(0.3f), double(0.3f), "", 0.0f, {} },
        { "fadeOut", halfAlpha, [](QWidget* v) { AnimationLib::fadeOut(v, 0.7f); },
            "animateMyOpacityFadeout", "opacity", 1.0f, 0.0f, double(0.7f), double(0.7f), "", 0.0f, {} },
        { "fadeOut from 1 to 0.5", none, [](QWidget* v) { AnimationLib::fadeOut(v, 0.7f, 1.0f, 0.5f); },
            "animateMyOpacityFadeout", "opacity", 1.0f, 0.5f, double(0.7f), double(0.7f), "", 0.0f, {} },
        { "scale", mirrored, [](QWidget* v) { AnimationLib::scale(v, 0.5f, 2.0f, 0.4f); },
            "scaleAnimation", "transform.scale", 0.5f, 2.0f, 0.0, double(0.4f), "easeOut", 1.0f, QTransform::fromScale(2.0, 2.0) },
        { "scaleAndFlip", none, [](QWidget* v) { AnimationLib::scaleAndFlip(v, 0.5f, 1.0f, 0.4f); },
            "scaleAnimation", "transform.scale", 0.5f, 1.0f, 0.0, double(0.4f), "easeOut", 1.0f, QTransform::fromScale(-1.0, 1.0) },
        { "rotate", none, [](QWidget* v) { AnimationLib::rotate(v, 0.0f, 90.0f, 1.1f); },
            "animateMyRotation", "transform.rotation", 0.0f, 1.5707964f, 0.0, double(1.1f), "", 1.0f,
            platform::transform3DRotate({}, 1.5707964f, 0, 0, 1).toTransform() },
        { "rotate a full turn", none, [](QWidget* v) { AnimationLib::rotate(v, 0.0f, 360.0f, 1.1f); },
            "animateMyRotation", "transform.rotation", 0.0f, 6.2831855f, 0.0, double(1.1f), "", 1.0f,
            platform::transform3DRotate({}, 6.2831855f, 0, 0, 1).toTransform() },
    };
    for (const BasicCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new stage per case keeps one case's effect and view state out of the next.
        Stage fresh;
        c.setUp(fresh.view);
        c.play(fresh.view);
        EXPECT_EQ(fresh.layer()->animationKeys(), QStringList { c.key });
        const AnimationGroup& attached = fresh.group(c.key);
        const auto& child = dynamic_cast<const BasicAnimation&>(*attached.animations().first());
        EXPECT_EQ(child.keyPath(), c.keyPath);
        // The from value must be stored as a float, not a double.
        EXPECT_EQ(child.fromValue().typeId(), QMetaType::Float);
        EXPECT_EQ(child.fromValue().toFloat(), c.from);
        EXPECT_EQ(child.toValue().toFloat(), c.to);
        EXPECT_EQ(child.duration(), c.childDuration);
        EXPECT_EQ(attached.duration(), c.groupDuration);
        EXPECT_EQ(timingName(attached), c.timing);
        EXPECT_EQ(platform::alpha(fresh.view), c.alphaAfter);
        EXPECT_EQ(platform::transform(fresh.view), c.viewTransformAfter);
        // None of these effects moves the view.
        EXPECT_EQ(platform::center(fresh.view), QPointF(100, 200));
    }
}

TEST_F(AnimationLibTest, RotationLeavesThePlainTurnInTheLayerWhateverCameBefore)
{
    // A mirrored, doubled transform set first must not survive into the rotated layer.
    platform::setTransform(view, QTransform::fromScale(-2.0, 2.0));
    AnimationLib::rotate(view, 0.0f, 90.0f, 1.0f);
    // These are the entries of a pure 90-degree turn. Any leftover (-2, 2) would have made them ±2
    // or flipped a sign.
    const QMatrix4x4 turned = layer()->transform();
    EXPECT_FLOAT_EQ(turned(1, 0), 1.0f);   // sine of the turn
    EXPECT_FLOAT_EQ(turned(0, 1), -1.0f);
    EXPECT_NEAR(turned(0, 0), 0.0f, 1e-7f);
    EXPECT_EQ(turned(2, 2), 1.0f);

    // 360° becomes 6.2831855f, not exactly 2π, so the sine is only near zero.
    AnimationLib::rotate(view, 0.0f, 360.0f, 1.0f);
    const QMatrix4x4 whole = layer()->transform();  // shows as no turn at all
    EXPECT_FLOAT_EQ(whole(0, 0), 1.0f);
    EXPECT_NEAR(whole(1, 0), 0.0f, 1e-6f);
}

TEST(AnimationLib, MovesFollowAStraightPathFromTheStartPointAndLeaveTheViewAtTheEnd)
{
    // An end point with fractions shows how the widget's integer geometry rounds the stored
    // centre.
    const QPointF start(10, 20), end(250.5, 300.25);
    struct MoveCase {
        const char* name;
        std::function<void(QWidget*)> play;
        QString timing;
    };
    const QList<MoveCase> cases {
        { "moveEaseIn", [&](QWidget* v) { AnimationLib::moveEaseIn(v, start, end, 0.6f); }, "easeIn" },
        { "moveEaseOut", [&](QWidget* v) { AnimationLib::moveEaseOut(v, start, end, 0.6f); }, "easeOut" },
        { "move easeOut", [&](QWidget* v) { AnimationLib::move(v, start, end, 0.6f, QString("easeOut")); }, "easeOut" },
        { "move easeInEaseOut", [&](QWidget* v) { AnimationLib::move(v, start, end, 0.6f, QString("easeInEaseOut")); }, "easeInEaseOut" },
        { "move without ease", [&](QWidget* v) { AnimationLib::move(v, start, end, 0.6f, std::nullopt); }, "" },
    };
    for (const MoveCase& c : cases) {
        SCOPED_TRACE(c.name);
        Stage fresh;
        c.play(fresh.view);
        EXPECT_EQ(fresh.layer()->animationKeys(), QStringList { "motionViewAnimation" });
        const AnimationGroup& attached = fresh.group("motionViewAnimation");
        // A straight path holds only its two points.
        EXPECT_EQ(pathPoints(attached), (QList<QPointF> { start, end }));
        EXPECT_EQ(attached.duration(), double(0.6f));
        EXPECT_EQ(timingName(attached), c.timing);
        EXPECT_EQ(platform::center(fresh.view), end);
        // Centre (250.5, 300.25) minus half of 100 gives 200.5 and 250.25, which the integer
        // geometry rounds to 201 and 250.
        EXPECT_EQ(fresh.view->geometry(), QRect(201, 250, 100, 100));
    }
}

TEST_F(AnimationLibTest, NudgeShakesAboutTheCentreInSinglePrecisionAndLeavesTheViewAlone)
{
    AnimationLib::nudge(view);
    const AnimationGroup& attached = group("nudgeAnimation");
    QList<QPointF> expected;
    // The path starts at the centre, then moves -3, +3, -5, +5 twice, then -3, +3, and returns to
    // the centre; y never changes.
    for (const double x : { 100, 97, 103, 95, 105, 97, 103, 95, 105, 97, 103, 100 })
        expected.append({ x, 200 });
    EXPECT_EQ(pathPoints(attached), expected);
    EXPECT_EQ(attached.duration(), 0.5);
    EXPECT_EQ(timingName(attached), "easeOut");
    EXPECT_EQ(platform::center(view), QPointF(100, 200));

    // Away from whole numbers a double sum would differ from the single-precision one.
    platform::setCenter(view, QPointF(0.1f, 7.7f));
    AnimationLib::nudge(view);
    const QList<QPointF> shaken = pathPoints(group("nudgeAnimation"));
    ASSERT_EQ(shaken.size(), 12);
    // 0.1f - 3.0f is worked in float; the next line shows that the same offset taken in double
    // differs.
    EXPECT_EQ(shaken[1].x(), 0.1f - 3.0f);
    EXPECT_NE(shaken[1].x(), double(0.1f) - 3.0);
    EXPECT_EQ(shaken[4].x(), 0.1f + 5.0f);
    // The last point is the centre exactly as set.
    EXPECT_EQ(shaken[11], QPointF(0.1f, 7.7f));
}

TEST_F(AnimationLibTest, ALaterEffectUnderTheSameKeyReplacesTheEarlierOneOthersStaySideBySide)
{
    AnimationLib::fadeIn(view, 1.0f);
    AnimationLib::fadeIn(view, 2.0f, 0.2f, 0.8f);
    AnimationLib::scale(view, 1.0f, 3.0f, 1.0f);
    AnimationLib::scaleAndFlip(view, 0.5f, 2.0f, 2.0f);
    AnimationLib::nudge(view);
    // The second fadeIn and scaleAndFlip replace the groups under their keys, and nudge adds a
    // third key.
    EXPECT_EQ(layer()->animationKeys(), (QStringList { "animateMyOpacityFadeIn", "scaleAnimation", "nudgeAnimation" }));

    const AnimationGroup& fade = group("animateMyOpacityFadeIn");
    EXPECT_EQ(fade.duration(), 2.0);
    EXPECT_EQ(dynamic_cast<const BasicAnimation&>(*fade.animations().first()).toValue().toFloat(), 0.8f);
    // Alpha stays at the 1 written by the first fadeIn; the explicit-value call leaves it
    // unchanged.
    EXPECT_EQ(platform::alpha(view), 1.0f);
    EXPECT_EQ(dynamic_cast<const BasicAnimation&>(*group("scaleAnimation").animations().first()).fromValue().toFloat(), 0.5f);
    // scaleAndFlip to 2 leaves the mirrored (-2, 2) on the view.
    EXPECT_EQ(platform::transform(view), QTransform::fromScale(-2.0, 2.0));
}

TEST(AnimationLib, WithoutAViewNothingHappens)
{
    AnimationLib lib;
    // init hands back the same object.
    EXPECT_EQ(lib.init(), &lib);
    // Each call with a null view must simply return; reaching the end of the test is the check.
    AnimationLib::moveEaseIn(nullptr, { 0, 0 }, { 1, 1 }, 1.0f);
    AnimationLib::moveEaseOut(nullptr, { 0, 0 }, { 1, 1 }, 1.0f);
    AnimationLib::move(nullptr, { 0, 0 }, { 1, 1 }, 1.0f, QString("easeIn"));
    AnimationLib::fadeIn(nullptr, 1.0f);
    AnimationLib::fadeIn(nullptr, 1.0f, 0.0f, 1.0f);
    AnimationLib::fadeOut(nullptr, 1.0f);
    AnimationLib::fadeOut(nullptr, 1.0f, 1.0f, 0.0f);
    AnimationLib::nudge(nullptr);
    AnimationLib::scale(nullptr, 1.0f, 2.0f, 1.0f);
    AnimationLib::scaleAndFlip(nullptr, 1.0f, 2.0f, 1.0f);
    AnimationLib::rotate(nullptr, 0.0f, 90.0f, 1.0f);
}

}
