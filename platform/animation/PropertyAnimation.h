#pragma once

#include "platform/animation/Animation.h"

#include <QString>

namespace platform {

// An animation of one property of a layer, named by its key path ("opacity", "position",
// "transform", "transform.scale", "transform.rotation").
class PropertyAnimation : public Animation {
public:
    explicit PropertyAnimation(QString keyPath) : mKeyPath(std::move(keyPath)) { }
    const QString& keyPath() const { return mKeyPath; }

private:
    QString mKeyPath;
};

}
