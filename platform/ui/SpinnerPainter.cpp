/*
 * Draws twelve rounded spokes, each in its own saved and rotated painter state, fading by alpha
 * around the circle; the outer save and restore leave the caller's painter as it was.
 */
#include "platform/ui/SpinnerPainter.h"

#include <QPainter>

namespace platform {

void paintSpinner(QPainter& painter, const QPointF& centre, qreal radius, int angle, const QColor& colour)
{
    const qreal width = radius * 2 / 9;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.translate(centre);
    for (int i = 0; i < 12; ++i) {
        painter.save();
        painter.rotate(angle + i * 30);
        QColor spoke = colour;
        // Alpha climbs 18 per spoke, from 40 on the first to 238 on the twelfth.
        spoke.setAlpha(40 + i * 18);
        painter.setBrush(spoke);
        // Before rotation each spoke points up from the centre and covers the outer 5/9 of the
        // radius.
        painter.drawRoundedRect(QRectF(-width / 2, -radius, width, radius * 5 / 9), width / 2, width / 2);
        painter.restore();
    }
    painter.restore();
}

}
