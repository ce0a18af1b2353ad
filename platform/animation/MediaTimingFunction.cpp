/*
 * Makes timing functions from a fixed table of named cubic Bézier curves. Each function hands its
 * two control points to a QEasingCurve of type BezierSpline, which does the mapping from progress
 * to value.
 */
#include "platform/animation/MediaTimingFunction.h"

#include <array>

namespace platform {

namespace {

struct NamedCurve {
    const char* name;
    QPointF controlPoint1;
    QPointF controlPoint2;
};

// Only the control points are listed, since every curve runs from (0, 0) to (1, 1).
constexpr std::array kNamedCurves {
    NamedCurve { kMediaTimingFunctionLinear, { 0.0, 0.0 }, { 1.0, 1.0 } },
    NamedCurve { kMediaTimingFunctionEaseIn, { 0.42, 0.0 }, { 1.0, 1.0 } },
    NamedCurve { kMediaTimingFunctionEaseOut, { 0.0, 0.0 }, { 0.58, 1.0 } },
    NamedCurve { kMediaTimingFunctionEaseInEaseOut, { 0.42, 0.0 }, { 0.58, 1.0 } },
    NamedCurve { kMediaTimingFunctionDefault, { 0.25, 0.1 }, { 0.25, 1.0 } },
};

}

MediaTimingFunction::MediaTimingFunction(QString name, QPointF controlPoint1, QPointF controlPoint2)
    : mName(std::move(name))
    , mControlPoint1(controlPoint1)
    , mControlPoint2(controlPoint2)
{
    // A BezierSpline segment takes both control points and its end point; the start is always (0,
    // 0).
    mCurve.addCubicBezierSegment(controlPoint1, controlPoint2, QPointF(1.0, 1.0));
}

std::shared_ptr<const MediaTimingFunction> MediaTimingFunction::functionWithName(const QString& name)
{
    for (const NamedCurve& curve : kNamedCurves) {
        // Names match exactly and with case. Each match builds a new object.
        if (name == QLatin1String(curve.name))
            return std::shared_ptr<const MediaTimingFunction>(
                new MediaTimingFunction(name, curve.controlPoint1, curve.controlPoint2));
    }
    return nullptr;
}

}
