#pragma once

#include <QPointer>
#include <memory>

class QObject;

namespace platform {

class MediaTimingFunction;
struct LayerState;

// What an effect on a layer does over its time, described once and then attached to a layer
// (Layer::addAnimation), which plays it on its own clock. A duration of 0 means "none of its own":
// a child of a group then spans the group, an attached animation plays for a quarter second.
class Animation {
public:
    virtual ~Animation() = default;

    double duration() const { return mDuration; }
    void setDuration(double seconds) { mDuration = seconds; }

    // None paces the animation evenly.
    const std::shared_ptr<const MediaTimingFunction>& timingFunction() const { return mTimingFunction; }
    void setTimingFunction(std::shared_ptr<const MediaTimingFunction> function) { mTimingFunction = std::move(function); }

    // Told of the start and the end when the object is an AnimationDelegate; any other object
    // hears nothing. Not owned.
    QObject* delegate() const { return mDelegate; }
    void setDelegate(QObject* delegate) { mDelegate = delegate; }

    // Lays this animation's value at `time` seconds of its `activeDuration` over `state`.
    void applyAt(double time, double activeDuration, LayerState& state) const;

protected:
    // `progress` runs from 0 to 1 over the active time, already paced by the timing function.
    virtual void applyProgress(double progress, double activeDuration, LayerState& state) const = 0;

private:
    double mDuration { 0.0 };
    std::shared_ptr<const MediaTimingFunction> mTimingFunction;
    QPointer<QObject> mDelegate;
};

}
