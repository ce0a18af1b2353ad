#pragma once

#include "platform/animation/LayerState.h"

#include <QMatrix4x4>
#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QRect>
#include <QStringList>
#include <memory>
#include <optional>
#include <vector>

class QVariantAnimation;
class QWidget;

namespace platform {

class Animation;
class LayerPicture;

// What a view shows on the screen: its centre, opacity and transform, with the animations that
// play on them. An attached animation runs at once on Qt's animation clock, shows its values in
// place of the layer's own while it runs and leaves the layer when it ends; from then on the view
// shows its own values again. Whenever the layer shows anything but the view's plain look, a
// LayerPicture over the view shows it instead. One layer per view, a child of it. Main thread only.
class Layer : public QObject {
    Q_OBJECT

public:
    // The view's layer, made on first use; none for no view.
    static Layer* of(QWidget* view);
    // The view's layer if it has one already.
    static const Layer* existing(const QWidget* view);

    QWidget* view() const;

    // Plays `animation` from now on, cutting off any animation attached under the same key.
    void addAnimation(std::shared_ptr<const Animation> animation, const QString& key);
    std::shared_ptr<const Animation> animationForKey(const QString& key) const;
    // In the order of attachment.
    QStringList animationKeys() const;

    // The centre, in the coordinates of the view's parent.
    QPointF position() const;
    void setPosition(QPointF position);
    float opacity() const { return mOpacity; }
    void setOpacity(float opacity);
    const QMatrix4x4& transform() const { return mTransform; }
    void setTransform(const QMatrix4x4& transform);

    // What the screen shows now: the layer's own values with the running animations laid over them.
    LayerState presentation() const;

private:
    explicit Layer(QWidget* view);
    ~Layer() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    struct Playing {
        QString key;
        std::shared_ptr<const Animation> animation;
        QVariantAnimation* clock;
        double duration;
    };
    Playing take(std::vector<Playing>::iterator playing);
    void finish(QVariantAnimation* clock);
    void refresh();

    std::vector<Playing> mPlaying;
    float mOpacity { 1.0f };
    QMatrix4x4 mTransform;
    // The centre last set, kept exactly while the view stays where it put it.
    std::optional<QPointF> mPosition;
    QRect mPlacedGeometry;
    QPointer<LayerPicture> mPicture;
};

}
