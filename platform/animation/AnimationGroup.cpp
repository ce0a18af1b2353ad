/*
 * Drives each child on the group's paced time.
 */
#include "platform/animation/AnimationGroup.h"

namespace platform {

void AnimationGroup::applyProgress(double progress, double activeDuration, LayerState& state) const
{
    const double time = progress * activeDuration;
    for (const auto& child : mAnimations) {
        const double childDuration = child->duration() > 0.0 ? child->duration() : activeDuration;
        // In a 2 s group, a 0.5 s child is applied only while the time is at most 0.5; after that
        // it writes nothing.
        if (time <= childDuration)
            child->applyAt(time, childDuration, state);
    }
}

}
