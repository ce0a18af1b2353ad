/*
 * Draws a view as its layer presents it, in a sibling widget stacked just above the view.
 * setPicture sizes the sibling to cover both the view's own rectangle and its transformed bounds,
 * clipped to the parent. paintEvent works in the view's coordinates: it paints the backdrop from
 * ancestors and lower siblings first, then a fresh rendering of the view drawn through the
 * transform at the opacity.
 */
#include "platform/animation/LayerPicture.h"

#include <QPainter>
#include <QPixmap>

namespace platform {

LayerPicture::LayerPicture(QWidget* view)
    : QWidget(view->parentWidget())
    , mView(view)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // The two stackUnder calls place the picture directly above the view: first below it, then the
    // view goes below the picture.
    stackUnder(view);
    view->stackUnder(this);
}

void LayerPicture::setPicture(float opacity, const QTransform& transform)
{
    mOpacity = opacity;
    mTransform = transform;
    const QRect viewArea = mView->geometry();
    // The view's own rectangle is included so the backdrop still hides the real view when the
    // transform shrinks or moves the picture. Example: a 100×50 view at (10, 10), scaled by 2
    // about its centre, maps to (-50, -25, 200, 100), giving (-40, -15, 200, 100) before the clip
    // to the parent.
    const QRect area = (transform.mapRect(QRectF(mView->rect())).toAlignedRect().translated(viewArea.topLeft()) | viewArea)
        & parentWidget()->rect();
    if (area != geometry())
        setGeometry(area);
    update();
}

void LayerPicture::paintEvent(QPaintEvent*)
{
    // The view is held through a QPointer, so once the view is deleted nothing is painted.
    if (!mView)
        return;
    QPainter painter(this);
    // From here on, painting happens in the view's coordinates.
    painter.translate(mView->pos() - pos());
    paintBackdrop(painter);

    const qreal ratio = devicePixelRatioF();
    QPixmap picture(mView->size() * ratio);
    picture.setDevicePixelRatio(ratio);
    picture.fill(Qt::transparent);
    // With only DrawChildren set, the pixmap holds what the view and its children paint, on
    // transparent pixels.
    mView->render(&picture, QPoint(), QRegion(), QWidget::DrawChildren);
    painter.setOpacity(mOpacity);
    painter.setTransform(mTransform, true);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawPixmap(0, 0, picture);
}

// What the screen would show at the view's place without the view: its ancestors' own painting
// and the siblings beneath it.
void LayerPicture::paintBackdrop(QPainter& painter) const
{
    const QRegion place(mView->rect());
    QList<QWidget*> ancestors;
    for (QWidget* ancestor = mView->parentWidget(); ancestor; ancestor = ancestor->isWindow() ? nullptr : ancestor->parentWidget())
        ancestors.prepend(ancestor);
    for (QWidget* ancestor : ancestors) {
        ancestor->render(&painter, QPoint(), place.translated(mView->mapTo(ancestor, QPoint())),
            ancestor->isWindow() ? QWidget::DrawWindowBackground : QWidget::RenderFlags());
    }
    // Children are listed in stacking order, so the loop takes only the siblings beneath the view
    // and stops at the view itself.
    for (QObject* object : mView->parentWidget()->children()) {
        if (object == mView)
            break;
        auto* sibling = qobject_cast<QWidget*>(object);
        if (!sibling || !sibling->isVisible() || !sibling->geometry().intersects(mView->geometry()))
            continue;
        const QRect overlap = sibling->geometry() & mView->geometry();
        // Each sibling paints only its overlap with the view, placed relative to the view's
        // top-left.
        sibling->render(&painter, overlap.topLeft() - mView->pos(), QRegion(overlap.translated(-sibling->pos())),
            QWidget::DrawChildren);
    }
}

}
