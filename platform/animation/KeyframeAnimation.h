#pragma once

#include "platform/animation/PropertyAnimation.h"

#include <QPainterPath>

namespace platform {

// Takes a point-valued key path along a path: through its points in order, each segment taking an
// equal share of the time.
class KeyframeAnimation : public PropertyAnimation {
public:
    using PropertyAnimation::PropertyAnimation;

    const QPainterPath& path() const { return mPath; }
    void setPath(const QPainterPath& path) { mPath = path; }

protected:
    void applyProgress(double progress, double activeDuration, LayerState& state) const override;

private:
    QPainterPath mPath;
};

}
