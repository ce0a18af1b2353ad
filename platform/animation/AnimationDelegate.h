#pragma once

namespace platform {

class Animation;

// Hears when an attached animation starts and when it leaves its layer: `finished` is false when
// a later animation under the same key cut it off.
class AnimationDelegate {
public:
    virtual ~AnimationDelegate() = default;
    virtual void animationDidStart(const Animation&) { }
    virtual void animationDidStop(const Animation&, bool finished) = 0;
};

}
