#pragma once

#include <QColor>
#include <QPointF>

class QPainter;

namespace platform {

// Twelve spokes around `centre`, fading round the circle, the brightest at `angle` degrees
// past twelve o'clock; turning `angle` in steps of 30 makes it spin.
void paintSpinner(QPainter& painter, const QPointF& centre, qreal radius, int angle, const QColor& colour);

}
