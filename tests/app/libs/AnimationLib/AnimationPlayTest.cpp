/*
 * Plays AnimationLib effects on a shown widget tree and compares grabbed pixel colours at the
 * effect's first frame and after it ends. Each case builds a white 200 by 200 window with a green
 * strip across y 96 to 104, lying behind a Picture. The Picture is red on its left half, blue on
 * its right, and records each stop it is told of. After the first grab the test pumps events until
 * the picture hears a stop or 20 seconds pass. It then expects one finished stop, no animation
 * keys left, and the final look.
 */
#include "AnimationLib.h"

#include "platform/animation/AnimationDelegate.h"
#include "platform/animation/Layer.h"
#include "platform/animation/ViewLayer.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QImage>
#include <QWidget>
#include <functional>
#include <gtest/gtest.h>

namespace {

QWidget* filled(QWidget* parent, QRect geometry, Qt::GlobalColor color)
{
    auto* widget = new QWidget(parent);
    widget->setGeometry(geometry);
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, color);
    widget->setPalette(palette);
    // Without auto-fill the palette colour would not be painted behind the child.
    widget->setAutoFillBackground(true);
    return widget;
}

// An 80 by 80 view, red on the left, blue on the right, that hears when its effects end.
struct Picture : QWidget, platform::AnimationDelegate {
    explicit Picture(QWidget* parent) : QWidget(parent)
    {
        // It spans 60 to 140 on both axes, so its centre is (100, 100) and the halves meet at x =
        // 100.
        setGeometry(60, 60, 80, 80);
        filled(this, { 0, 0, 40, 80 }, Qt::red);
        filled(this, { 40, 0, 40, 80 }, Qt::blue);
    }
    // Records every stop's finished flag, so a second or interrupted stop shows in the list.
    void animationDidStop(const platform::Animation&, bool finished) override { stops.append(finished); }
    QList<bool> stops;
};

struct Sample {
    QPoint at;
    Qt::GlobalColor color;
};

struct PlayCase {
    const char* name;
    std::function<void(QWidget*)> play;
    QList<Sample> whilePlaying;  // as the effect begins
    QList<Sample> afterwards;
};

TEST(AnimationPlay, AnEffectPlaysOnARealWidgetAndIsRemovedWhenDoneLeavingTheViewsOwnLook)
{
    // At half size the picture spans 80 to 120, leaving the strip visible at 65 and 135 and white
    // at (100, 70); after the flip the halves swap sides. The move begins centred at (50, 50),
    // spanning 10 to 90, and ends centred at (140, 140). The fade ends with the green strip
    // showing through at (80, 100).
    const QList<PlayCase> cases {
        { "scaleAndFlip: half size unmirrored, then full size mirrored",
            [](QWidget* v) { AnimationLib::scaleAndFlip(v, 0.5f, 1.0f, 0.4f); },
            { { { 65, 100 }, Qt::green }, { { 90, 100 }, Qt::red }, { { 110, 100 }, Qt::blue }, { { 135, 100 }, Qt::green },
                { { 100, 70 }, Qt::white } },
            { { { 70, 100 }, Qt::blue }, { { 130, 100 }, Qt::red } } },
        { "move: from the start point away from the centre, then at the end point",
            [](QWidget* v) { AnimationLib::move(v, { 50, 50 }, { 140, 140 }, 0.4f, std::nullopt); },
            { { { 30, 50 }, Qt::red }, { { 70, 50 }, Qt::blue }, { { 140, 140 }, Qt::white }, { { 150, 100 }, Qt::green } },
            { { { 120, 140 }, Qt::red }, { { 160, 140 }, Qt::blue }, { { 50, 50 }, Qt::white } } },
        { "fadeOut to half: opaque at first, then transparent",
            [](QWidget* v) { AnimationLib::fadeOut(v, 0.4f, 1.0f, 0.5f); },
            { { { 80, 100 }, Qt::red } },
            { { { 80, 100 }, Qt::green }, { { 120, 70 }, Qt::white } } },
    };
    for (const PlayCase& c : cases) {
        SCOPED_TRACE(c.name);
        QWidget window;
        window.resize(200, 200);
        QPalette palette = window.palette();
        palette.setColor(QPalette::Window, Qt::white);
        window.setPalette(palette);
        window.setAutoFillBackground(true);
        filled(&window, { 0, 96, 200, 8 }, Qt::green);  // beneath the view
        auto* view = new Picture(&window);
        window.show();

        const auto expectLook = [&](const QList<Sample>& samples) {
            const QImage shot = window.grab().toImage();
            for (const Sample& s : samples)
                EXPECT_EQ(shot.pixelColor(s.at), QColor(s.color)) << "at " << s.at.x() << "," << s.at.y();
        };

        c.play(view);
        // The clock has not ticked yet: the picture is the effect's first one.
        expectLook(c.whilePlaying);

        // Waits for the delegate rather than a fixed time; the deadline keeps a stop that never
        // arrives from hanging the test.
        QDeadlineTimer deadline(20000);
        while (view->stops.isEmpty() && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        EXPECT_EQ(view->stops, QList<bool> { true });
        // The finished effect is taken off the layer.
        EXPECT_TRUE(platform::layer(view)->animationKeys().isEmpty());
        expectLook(c.afterwards);
    }
}

}
