/*
 * Converts elapsed time into paced progress for the subclass.
 */
#include "platform/animation/Animation.h"

#include "platform/animation/MediaTimingFunction.h"

#include <algorithm>

namespace platform {

void Animation::applyAt(double time, double activeDuration, LayerState& state) const
{
    // 0.3 s of 0.6 gives 0.5; times outside the range hold at 0 or 1, and a zero duration jumps
    // straight to 1.
    double progress = activeDuration > 0.0 ? std::clamp(time / activeDuration, 0.0, 1.0) : 1.0;
    if (mTimingFunction)
        progress = mTimingFunction->valueForProgress(progress);
    applyProgress(progress, activeDuration, state);
}

}
