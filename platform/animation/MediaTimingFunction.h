#pragma once

#include <QEasingCurve>
#include <QPointF>
#include <QString>
#include <memory>

namespace platform {

// The names of the timing functions that functionWithName knows.
inline constexpr char kMediaTimingFunctionLinear[] = "linear";
inline constexpr char kMediaTimingFunctionEaseIn[] = "easeIn";
inline constexpr char kMediaTimingFunctionEaseOut[] = "easeOut";
inline constexpr char kMediaTimingFunctionEaseInEaseOut[] = "easeInEaseOut";
inline constexpr char kMediaTimingFunctionDefault[] = "default";

// The pacing of an animation: a cubic Bézier curve from (0, 0) to (1, 1) through two control
// points, which maps the share of time gone to the share of the change made.
class MediaTimingFunction {
public:
    // The named function; none for a name it does not know.
    static std::shared_ptr<const MediaTimingFunction> functionWithName(const QString& name);

    const QString& name() const { return mName; }
    QPointF controlPoint1() const { return mControlPoint1; }
    QPointF controlPoint2() const { return mControlPoint2; }
    double valueForProgress(double progress) const { return mCurve.valueForProgress(progress); }

private:
    MediaTimingFunction(QString name, QPointF controlPoint1, QPointF controlPoint2);

    QString mName;
    QPointF mControlPoint1;
    QPointF mControlPoint2;
    QEasingCurve mCurve { QEasingCurve::BezierSpline };
};

}
