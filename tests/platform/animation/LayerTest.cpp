/*
 * Checks the layer attached to a widget: how animations are keyed, how the delegate hears of
 * starts and stops, and how a view's centre keeps fractional values while its geometry stays in
 * whole pixels. The first test spins the Qt event loop until the animations run out, so it takes
 * real time.
 */
#include "platform/animation/AnimationDelegate.h"
#include "platform/animation/BasicAnimation.h"
#include "platform/animation/Layer.h"
#include "platform/animation/ViewLayer.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

using platform::BasicAnimation;
using platform::Layer;

// Records each delegate call in order with the animation's address, so the test can compare the
// whole sequence at once.
struct Listener : QObject, platform::AnimationDelegate {
    void animationDidStart(const platform::Animation& animation) override { events.append({ &animation, "start" }); }
    void animationDidStop(const platform::Animation& animation, bool finished) override
    {
        events.append({ &animation, finished ? "finished" : "cut off" });
    }
    QList<QPair<const platform::Animation*, QString>> events;
};

std::shared_ptr<BasicAnimation> fade(float from, float to, double duration, QObject* delegate)
{
    auto animation = std::make_shared<BasicAnimation>("opacity");
    animation->setFromValue(from);
    animation->setToValue(to);
    animation->setDuration(duration);
    animation->setDelegate(delegate);
    return animation;
}

TEST(Layer, ALaterAnimationUnderAKeyCutsOffTheEarlierAndEachLeavesWhenItEnds)
{
    QWidget view;
    Layer* layer = platform::layer(&view);
    // Asking again gives the same layer, and a null view gives no layer.
    EXPECT_EQ(platform::layer(&view), layer);
    EXPECT_EQ(platform::layer(nullptr), nullptr);

    Listener listener;
    const auto first = fade(0.0f, 1.0f, 30.0, &listener);
    const auto second = fade(0.2f, 0.4f, 0.2, &listener);
    const auto other = fade(0.0f, 0.1f, 0.3, nullptr);
    // The 30-second first fade would outlast the deadline, so it can only end by being replaced
    // under the same key.
    layer->addAnimation(first, "fade");
    layer->addAnimation(other, "other");
    layer->addAnimation(second, "fade");
    // Adding again under "fade" moves that key to the end of the order.
    EXPECT_EQ(layer->animationKeys(), (QStringList { "other", "fade" }));
    EXPECT_EQ(layer->animationForKey("fade"), second);
    // The later one lays its value over the earlier attached "other"; the layer keeps its own.
    EXPECT_FLOAT_EQ(layer->presentation().opacity, 0.2f);
    EXPECT_EQ(layer->opacity(), 1.0f);

    // 20 seconds is far more than the 0.2 and 0.3 seconds the remaining fades need.
    QDeadlineTimer deadline(20000);
    while (!layer->animationKeys().isEmpty() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    EXPECT_TRUE(layer->animationKeys().isEmpty());
    EXPECT_EQ(layer->presentation().opacity, 1.0f);
    using Event = QPair<const platform::Animation*, QString>;
    // other has no delegate, so only first and second appear; first stops as cut off, not
    // finished.
    EXPECT_EQ(listener.events, (QList<Event> { { first.get(), "start" }, { first.get(), "cut off" }, { second.get(), "start" },
                                   { second.get(), "finished" } }));
}

TEST(Layer, TheCentreStaysExactWhileTheViewStaysWhereItWasPut)
{
    QWidget parent;
    auto* view = new QWidget(&parent);
    view->setGeometry(10, 20, 31, 40);
    // Left 10 plus half of width 31 gives 25.5; top 20 plus half of height 40 gives 40.
    EXPECT_EQ(platform::center(view), QPointF(25.5, 40));

    platform::setCenter(view, QPointF(100.3f, 50.6f));
    // 100.3 - 15.5 = 84.8 rounds to 85, and 50.6 - 20 = 30.6 rounds to 31, yet the centre reads
    // back exactly as set.
    EXPECT_EQ(view->geometry(), QRect(85, 31, 31, 40));
    EXPECT_EQ(platform::center(view), QPointF(100.3f, 50.6f));

    view->move(0, 0);
    // Moving the widget drops the stored fraction: 0 + 15.5 and 0 + 20.
    EXPECT_EQ(platform::center(view), QPointF(15.5, 20));
}

}
