#pragma once

#include "platform/animation/Animation.h"

#include <QList>

namespace platform {

// Plays its animations side by side on the group's own time: a child without a duration of its own
// spans the group; a shorter child stops acting once its time is up.
class AnimationGroup : public Animation {
public:
    const QList<std::shared_ptr<const Animation>>& animations() const { return mAnimations; }
    void setAnimations(QList<std::shared_ptr<const Animation>> animations) { mAnimations = std::move(animations); }

protected:
    void applyProgress(double progress, double activeDuration, LayerState& state) const override;

private:
    QList<std::shared_ptr<const Animation>> mAnimations;
};

}
