#pragma once

#include <QGraphicsEffect>
#include <QTransform>

namespace platform {

// Paints a view's picture through a transform (in the view's own coordinates) at an opacity.
class LayerEffect : public QGraphicsEffect {
    Q_OBJECT

public:
    explicit LayerEffect(QWidget* view) : mView(view) { }

    void setPicture(float opacity, const QTransform& transform);
    QRectF boundingRectFor(const QRectF& rect) const override;

protected:
    void draw(QPainter* painter) override;

private:
    void paintBackdrop(QPainter* painter) const;

    QWidget* mView;
    float mOpacity { 1.0f };
    QTransform mTransform;
};

}
