#pragma once

#include <QMatrix4x4>

namespace platform {

inline QMatrix4x4 transform3DIdentity() { return {}; }

// `transform` followed by a turn of `angle` radians about the axis (x, y, z), worked out in single
// precision. A positive turn about (0, 0, 1) is clockwise on the screen.
QMatrix4x4 transform3DRotate(const QMatrix4x4& transform, float angle, float x, float y, float z);

// The plane part of a transform as a turn and two scale factors (the left-right mirror, if any,
// carried by a negative scaleX); the translation and any depth stay with the transform.
struct AffineParts {
    float angle { 0.0f };
    float scaleX { 1.0f };
    float scaleY { 1.0f };
};
AffineParts decomposeAffine(const QMatrix4x4& transform);
// `transform` with its plane part rebuilt from `parts`.
QMatrix4x4 composeAffine(const QMatrix4x4& transform, const AffineParts& parts);

}
