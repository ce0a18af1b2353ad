/*
 * Free functions that read and write a view's centre, alpha and transform through its Layer. The
 * readers go through Layer::existing, so they never create a layer; without one they fall back to
 * the geometry's centre, 1 and identity. The writers go through Layer::of, which creates the layer
 * on first use.
 */
#include "platform/animation/ViewLayer.h"

#include "platform/animation/Layer.h"

#include <QWidget>

namespace platform {

Layer* layer(QWidget* view)
{
    return Layer::of(view);
}

QPointF center(const QWidget* view)
{
    if (const Layer* existing = Layer::existing(view))
        return existing->position();
    // Same centre rule as Layer::position, computed here without creating a layer.
    return QRectF(view->geometry()).center();
}

void setCenter(QWidget* view, QPointF center)
{
    Layer::of(view)->setPosition(center);
}

float alpha(const QWidget* view)
{
    const Layer* existing = Layer::existing(view);
    return existing ? existing->opacity() : 1.0f;
}

void setAlpha(QWidget* view, float alpha)
{
    Layer::of(view)->setOpacity(alpha);
}

QTransform transform(const QWidget* view)
{
    const Layer* existing = Layer::existing(view);
    // toTransform keeps the plane transform of the 4×4 matrix.
    return existing ? existing->transform().toTransform() : QTransform();
}

void setTransform(QWidget* view, const QTransform& transform)
{
    Layer::of(view)->setTransform(QMatrix4x4(transform));
}

}
