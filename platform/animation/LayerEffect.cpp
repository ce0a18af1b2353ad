#include "platform/animation/LayerEffect.h"

#include <QPainter>
#include <QWidget>

namespace platform {

namespace {

// Whether Qt takes `widget` to cover its whole rectangle when it paints.
bool paintsOpaque(const QWidget* widget)
{
    if (widget->graphicsEffect())
        return false;
    if (widget->testAttribute(Qt::WA_OpaquePaintEvent) || widget->testAttribute(Qt::WA_PaintOnScreen))
        return true;
    if (!widget->autoFillBackground())
        return false;
    const QBrush& brush = widget->palette().brush(widget->backgroundRole());
    return brush.style() != Qt::NoBrush && brush.isOpaque();
}

// The part of `widget` that its children paint opaque, in its own coordinates.
QRegion opaqueChildren(const QWidget* widget)
{
    QRegion region;
    for (const QObject* object : widget->children()) {
        const auto* child = qobject_cast<const QWidget*>(object);
        if (!child || !child->isVisible() || child->isWindow())
            continue;
        QRegion covered = paintsOpaque(child) ? QRegion(child->rect()) : opaqueChildren(child);
        if (!child->mask().isEmpty())
            covered &= child->mask();
        region += covered.translated(child->pos());
    }
    return region;
}

}

void LayerEffect::setPicture(float opacity, const QTransform& transform)
{
    if (opacity == mOpacity && transform == mTransform)
        return;
    mOpacity = opacity;
    mTransform = transform;
    updateBoundingRect();
    update();
}

// Qt draws nothing unless the effect's bounds take in the view's own rectangle.
QRectF LayerEffect::boundingRectFor(const QRectF& rect) const
{
    return rect.united(mTransform.mapRect(rect));
}

void LayerEffect::draw(QPainter* painter)
{
    QPoint offset;
    const QPixmap picture = sourcePixmap(Qt::LogicalCoordinates, &offset, QGraphicsEffect::NoPad);
    if (picture.isNull())
        return;
    paintBackdrop(painter);
    painter->save();
    painter->setOpacity(painter->opacity() * mOpacity);
    painter->setTransform(mTransform, true);
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    painter->drawPixmap(offset, picture);
    painter->restore();
}

// Qt leaves out the view's ancestors wherever the view's children paint opaque, since the children
// would cover them; the effect's picture does not, so those places get the ancestors' own painting
// first.
void LayerEffect::paintBackdrop(QPainter* painter) const
{
    const QRegion hole = opaqueChildren(mView) & mView->rect();
    if (hole.isEmpty())
        return;
    QList<QWidget*> ancestors;
    for (QWidget* ancestor = mView->parentWidget(); ancestor; ancestor = ancestor->isWindow() ? nullptr : ancestor->parentWidget())
        ancestors.prepend(ancestor);
    for (QWidget* ancestor : ancestors) {
        const QRegion there = hole.translated(mView->mapTo(ancestor, QPoint(0, 0)));
        ancestor->render(painter, hole.boundingRect().topLeft(), there,
            ancestor->isWindow() ? QWidget::DrawWindowBackground : QWidget::RenderFlags());
    }
}

}
