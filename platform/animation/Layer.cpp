/*
 * Keeps a view's own centre, opacity and transform, and plays attached animations, each on its own
 * QVariantAnimation clock running from 0 to 1. Every clock tick calls refresh. refresh builds
 * presentation() by applying each playing animation, in order of attachment, over the layer's own
 * values, then shows the result through a LayerPicture sibling of the view. When a clock ends, or
 * a new animation under the same key replaces it, take removes the entry and disposes of its
 * clock. Only after that does the animation's delegate hear of the stop. An event filter on the
 * view refreshes on show, hide, move and resize.
 */
#include "platform/animation/Layer.h"

#include "platform/animation/Animation.h"
#include "platform/animation/AnimationDelegate.h"
#include "platform/animation/LayerPicture.h"

#include <QEvent>
#include <QVariantAnimation>
#include <QWidget>
#include <algorithm>
#include <cmath>

namespace platform {

namespace {

// How long an attached animation without a duration of its own plays.
constexpr double kDefaultDuration = 0.25;

AnimationDelegate* delegateOf(const Animation& animation)
{
    // Only a delegate that is an AnimationDelegate hears of starts and stops; any other delegate
    // gives null here.
    return dynamic_cast<AnimationDelegate*>(animation.delegate());
}

}

Layer::Layer(QWidget* view)
    : QObject(view)
{
    view->installEventFilter(this);
}

Layer::~Layer()
{
    // The picture is a child of the view's parent, not of the layer, so it would outlive the layer
    // unless it is deleted here.
    if (mPicture)
        mPicture->deleteLater();
}

bool Layer::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parent()) {
        switch (event->type()) {
        case QEvent::ParentChange:
            // The picture belongs to the old parent, so it is dropped; refresh then makes a new
            // one under the new parent if one is still needed.
            if (mPicture)
                mPicture->deleteLater();
            mPicture.clear();
            refresh();
            break;
        case QEvent::Show:
        case QEvent::Hide:
        case QEvent::Move:
        case QEvent::Resize:
            refresh();
            break;
        default:
            break;
        }
    }
    // Returning false lets the view still receive every event.
    return false;
}

Layer* Layer::of(QWidget* view)
{
    if (!view)
        return nullptr;
    // FindDirectChildrenOnly matches only this view's own layer, not the layers of its descendant
    // widgets.
    if (auto* layer = view->findChild<Layer*>(QString(), Qt::FindDirectChildrenOnly))
        return layer;
    return new Layer(view);
}

const Layer* Layer::existing(const QWidget* view)
{
    return view ? view->findChild<const Layer*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

QWidget* Layer::view() const
{
    return static_cast<QWidget*>(parent());
}

void Layer::addAnimation(std::shared_ptr<const Animation> animation, const QString& key)
{
    if (!animation)
        return;
    std::optional<Playing> replaced;
    const auto same = std::find_if(mPlaying.begin(), mPlaying.end(), [&](const Playing& p) { return p.key == key; });
    // The old entry is taken out before the new one is added, so each key appears at most once in
    // mPlaying.
    if (same != mPlaying.end())
        replaced = take(same);

    auto* clock = new QVariantAnimation(this);
    const double duration = animation->duration() > 0.0 ? animation->duration() : kDefaultDuration;
    clock->setStartValue(0.0);
    clock->setEndValue(1.0);
    // A duration of 0 or less plays for kDefaultDuration. Seconds become whole milliseconds, with
    // a floor of 1 ms: 0.3 s gives 300 ms, and 0.0004 s rounds to 0 and then becomes 1.
    clock->setDuration(std::max(1, static_cast<int>(std::lround(duration * 1000.0))));
    connect(clock, &QVariantAnimation::valueChanged, this, &Layer::refresh);
    // The clock is captured so that finish can find its entry, since several animations may play
    // at once.
    connect(clock, &QVariantAnimation::finished, this, [this, clock] { finish(clock); });
    mPlaying.push_back({ key, animation, clock, duration });
    clock->start();
    refresh();

    // The replaced animation's delegate hears of the cut-off (finished = false) only after the new
    // animation is already running and shown.
    if (replaced) {
        if (auto* delegate = delegateOf(*replaced->animation))
            delegate->animationDidStop(*replaced->animation, false);
    }
    if (auto* delegate = delegateOf(*animation))
        delegate->animationDidStart(*animation);
}

std::shared_ptr<const Animation> Layer::animationForKey(const QString& key) const
{
    const auto found = std::find_if(mPlaying.begin(), mPlaying.end(), [&](const Playing& p) { return p.key == key; });
    return found != mPlaying.end() ? found->animation : nullptr;
}

QStringList Layer::animationKeys() const
{
    QStringList keys;
    for (const Playing& playing : mPlaying)
        keys.append(playing.key);
    return keys;
}

Layer::Playing Layer::take(std::vector<Playing>::iterator playing)
{
    Playing taken = std::move(*playing);
    mPlaying.erase(playing);
    // Once disconnected, this clock's signals no longer reach refresh or finish.
    taken.clock->disconnect(this);
    taken.clock->stop();
    // It may be the clock whose signal is being delivered.
    taken.clock->deleteLater();
    return taken;
}

void Layer::finish(QVariantAnimation* clock)
{
    const auto found = std::find_if(mPlaying.begin(), mPlaying.end(), [&](const Playing& p) { return p.clock == clock; });
    // A clock no longer in the list has already been taken, so there is nothing to do.
    if (found == mPlaying.end())
        return;
    const Playing finished = take(found);
    // The refresh comes first, so the layer already shows its values without this animation when
    // animationDidStop runs.
    refresh();
    if (auto* delegate = delegateOf(*finished.animation))
        delegate->animationDidStop(*finished.animation, true);
}

QPointF Layer::position() const
{
    const QWidget* v = view();
    // The stored centre is used only while the view's geometry is exactly what setPosition left.
    // This keeps fractional centres that move() would round away. Once anything else moves or
    // resizes the view, the centre comes from the geometry again.
    if (mPosition && v->geometry() == mPlacedGeometry)
        return *mPosition;
    return QRectF(v->geometry()).center();
}

void Layer::setPosition(QPointF position)
{
    QWidget* v = view();
    // Example: a centre of (50.5, 20) on a 30×10 view puts the top-left at (36, 15), because
    // lround takes 35.5 away from zero.
    v->move(static_cast<int>(std::lround(position.x() - v->width() / 2.0)),
        static_cast<int>(std::lround(position.y() - v->height() / 2.0)));
    mPosition = position;
    mPlacedGeometry = v->geometry();
    refresh();
}

void Layer::setOpacity(float opacity)
{
    mOpacity = opacity;
    refresh();
}

void Layer::setTransform(const QMatrix4x4& transform)
{
    mTransform = transform;
    refresh();
}

LayerState Layer::presentation() const
{
    LayerState state { position(), mOpacity, mTransform };
    for (const Playing& playing : mPlaying)
        playing.animation->applyAt(playing.clock->currentTime() / 1000.0, playing.duration, state);
    return state;
}

void Layer::refresh()
{
    QWidget* v = view();
    const LayerState shown = presentation();
    const QPointF centre(v->width() / 2.0, v->height() / 2.0);
    // shift is how far an animated position moves the picture from the view's real place; it is
    // zero while the animations leave position as it is.
    const QPointF shift = shown.position - position();
    // The transform acts about the view's centre: the centre moves to the origin, the transform is
    // applied, and the centre moves back plus the shift. QTransform products apply their leftmost
    // factor first.
    const QTransform picture = QTransform::fromTranslate(-centre.x(), -centre.y()) * shown.transform.toTransform()
        * QTransform::fromTranslate(centre.x() + shift.x(), centre.y() + shift.y());
    const bool plain = shown.opacity == 1.0f && picture.isIdentity();
    // If there is nothing different to draw, no parent to hold the picture, or the view is hidden,
    // any existing picture is hidden but kept for later reuse.
    if (plain || !v->parentWidget() || !v->isVisible()) {
        if (mPicture)
            mPicture->hide();
        return;
    }
    if (!mPicture)
        mPicture = new LayerPicture(v);
    mPicture->setPicture(shown.opacity, picture);
    mPicture->show();
}

}
