/*
 * Checks how the animation classes turn a time into layer state: keyframe paths, named timing
 * curves, a group pacing its children, and key paths that write into one part of a layer's
 * transform. Each case applies an animation at a given time within a given total duration to a
 * fresh LayerState and inspects the result.
 */
#include "platform/animation/AnimationGroup.h"
#include "platform/animation/BasicAnimation.h"
#include "platform/animation/KeyframeAnimation.h"
#include "platform/animation/LayerState.h"
#include "platform/animation/MediaTimingFunction.h"
#include "platform/animation/Transform3D.h"

#include <QPainterPath>
#include <gtest/gtest.h>

namespace {

using namespace platform;

TEST(AnimationTiming, APathGivesEachSegmentAnEqualShareOfTheTime)
{
    QPainterPath path;
    path.moveTo(0, 0);
    path.lineTo(10, 0);
    path.lineTo(10, 30);
    KeyframeAnimation move("position");
    move.setPath(path);
    // Segments of length 10 and 30 over 2 seconds get one second each, not time by length. At 0.5
    // the point is halfway along the first segment, (5, 0); at 1.5 it is halfway along the second,
    // (10, 15).
    const QList<QPair<double, QPointF>> samples { { 0.0, { 0, 0 } }, { 0.5, { 5, 0 } }, { 1.0, { 10, 0 } }, { 1.5, { 10, 15 } },
        { 2.0, { 10, 30 } } };
    for (const auto& [time, expected] : samples) {
        LayerState state;
        move.applyAt(time, 2.0, state);
        EXPECT_EQ(state.position, expected) << "at " << time;
    }
}

TEST(AnimationTiming, NamedTimingFunctionsPaceTheGroupAndAShortChildStopsActingWhenItsTimeIsUp)
{
    // An unknown name gives null rather than a fallback curve.
    EXPECT_EQ(MediaTimingFunction::functionWithName("bounce"), nullptr);
    const auto easeIn = MediaTimingFunction::functionWithName(kMediaTimingFunctionEaseIn);
    const auto easeOut = MediaTimingFunction::functionWithName(kMediaTimingFunctionEaseOut);
    const auto linear = MediaTimingFunction::functionWithName(kMediaTimingFunctionLinear);
    ASSERT_TRUE(easeIn && easeOut && linear);
    ASSERT_TRUE(MediaTimingFunction::functionWithName(kMediaTimingFunctionEaseInEaseOut));
    ASSERT_TRUE(MediaTimingFunction::functionWithName(kMediaTimingFunctionDefault));
    // At half the time, ease-in is still below 0.4 and ease-out is already past 0.6.
    EXPECT_LT(easeIn->valueForProgress(0.5), 0.4);
    EXPECT_GT(easeOut->valueForProgress(0.5), 0.6);
    EXPECT_NEAR(linear->valueForProgress(0.3), 0.3, 1e-3);

    auto opacity = std::make_shared<BasicAnimation>("opacity");
    opacity->setFromValue(0.0f);
    opacity->setToValue(1.0f);
    auto shortScale = std::make_shared<BasicAnimation>("transform.scale");
    shortScale->setFromValue(1.0f);
    shortScale->setToValue(3.0f);
    shortScale->setDuration(1.0);
    AnimationGroup group;
    group.setAnimations({ opacity, shortScale });
    group.setTimingFunction(easeOut);

    LayerState early;
    // Under ease-out, progress after an eighth of the time is already more than an eighth, so
    // opacity passes 0.125 and the scale heading from 1 to 3 passes 1.5.
    group.applyAt(0.5, 4.0, early);  // an eighth of the time
    EXPECT_GT(early.opacity, 0.125f);
    EXPECT_GT(early.transform(0, 0), 1.5f);
    LayerState late;
    // At 3 of 4 seconds, the one-second scale is past its end and no longer acts, leaving the
    // identity transform, while opacity has not yet reached 1.
    group.applyAt(3.0, 4.0, late);
    EXPECT_LT(late.opacity, 1.0f);
    EXPECT_EQ(late.transform, QMatrix4x4());
}

TEST(AnimationTiming, ScaleAndRotationKeyPathsReplaceTheirOwnPartOfTheTransform)
{
    LayerState mirrored;
    mirrored.transform = QMatrix4x4(QTransform::fromScale(-2.0, 2.0));
    // The whole scale part is replaced, the mirror included, so -2,2 becomes a plain 0.5,0.5.
    mirrored.setValueForKeyPath("transform.scale", 0.5f);
    EXPECT_EQ(mirrored.transform.toTransform(), QTransform::fromScale(0.5, 0.5));

    LayerState scaled;
    scaled.transform = QMatrix4x4(QTransform::fromScale(2.0, 2.0));
    // 1.5707964 is pi/2 as a float. The angle is replaced while the scale of 2 stays, so the
    // entries are about 0 at (0,0), 2 at (1,0) and -2 at (0,1).
    scaled.setValueForKeyPath("transform.rotation", 1.5707964f);
    EXPECT_NEAR(scaled.transform(0, 0), 0.0f, 1e-6f);
    EXPECT_FLOAT_EQ(scaled.transform(1, 0), 2.0f);
    EXPECT_FLOAT_EQ(scaled.transform(0, 1), -2.0f);

    LayerState unknown;
    // A key path it does not handle changes nothing: the transform stays identity and opacity
    // stays at its default of 1.
    unknown.setValueForKeyPath("bounds", 3.0f);
    EXPECT_EQ(unknown.transform, QMatrix4x4());
    EXPECT_EQ(unknown.opacity, 1.0f);
}

}
