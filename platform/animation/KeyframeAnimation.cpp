/*
 * Moves a point-valued key path along a path by flattening the path into points and interpolating
 * in a straight line between neighbouring points.
 */
#include "platform/animation/KeyframeAnimation.h"

#include "platform/animation/LayerState.h"

#include <QPolygonF>
#include <algorithm>
#include <cmath>

namespace platform {

void KeyframeAnimation::applyProgress(double progress, double, LayerState& state) const
{
    // Curves are flattened into points, and the subpaths are joined end to end, so the jump from
    // one subpath to the next is also a segment.
    QPolygonF points;
    for (const QPolygonF& subpath : mPath.toSubpathPolygons())
        points += subpath;
    if (points.isEmpty())
        return;
    if (points.size() == 1) {
        state.setValueForKeyPath(keyPath(), points.first());
        return;
    }
    const double along = progress * (points.size() - 1);
    // Worked example: with 3 points and progress 0.75, along is 1.5, segment is 1 and within is
    // 0.5, which is halfway between points 1 and 2. At progress 1, along is 2; the clamp gives
    // segment 1 with within 1, so the last point is reached exactly.
    const qsizetype segment = std::min<qsizetype>(static_cast<qsizetype>(std::floor(along)), points.size() - 2);
    const double within = along - segment;
    const QPointF a = points[segment];
    state.setValueForKeyPath(keyPath(), a + (points[segment + 1] - a) * within);
}

}
