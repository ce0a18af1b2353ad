/*
 * Matrix helpers for layer transforms. One turns a transform about any axis. The others split the
 * plane part, the top-left 2×2, into an angle and two scales and rebuild it, touching only those
 * four entries.
 */
#include "platform/animation/Transform3D.h"

#include <cmath>

namespace platform {

QMatrix4x4 transform3DRotate(const QMatrix4x4& transform, float angle, float x, float y, float z)
{
    const float length = std::sqrt(x * x + y * y + z * z);
    // A zero-length axis has no direction, so the transform comes back unchanged.
    if (length == 0.0f)
        return transform;
    x /= length;
    y /= length;
    z /= length;
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    const float t = 1.0f - c;
    // The diagonal as xx + (1 - xx)c keeps a turn about an axis of the frame exact along that axis.
    const QMatrix4x4 rotation(
        x * x + (1.0f - x * x) * c, t * x * y - s * z, t * x * z + s * y, 0.0f,
        t * x * y + s * z, y * y + (1.0f - y * y) * c, t * y * z - s * x, 0.0f,
        t * x * z - s * y, t * y * z + s * x, z * z + (1.0f - z * z) * c, 0.0f,
        0.0f, 0.0f, 0.0f, 1.0f);
    // QMatrix4x4 maps column vectors, so a point is turned first and then goes through transform.
    return transform * rotation;
}

AffineParts decomposeAffine(const QMatrix4x4& transform)
{
    const float a = transform(0, 0), b = transform(1, 0), c = transform(0, 1), d = transform(1, 1);
    const float determinant = a * d - b * c;
    AffineParts parts;
    parts.scaleX = std::hypot(a, b);
    // A negative determinant means a mirror. It goes on scaleX so that scaleY comes out positive:
    // for a = -1, d = 1, scaleX is -1, the angle is 0 and scaleY is -1 / -1 = 1.
    if (determinant < 0.0f)
        parts.scaleX = -parts.scaleX;
    // With a zero first column there is no angle to read, so angle stays 0 and scaleY is taken
    // from d.
    if (parts.scaleX == 0.0f) {
        parts.scaleY = d;
        return parts;
    }
    // Example: a turn of 90° at scale 2 has a = 0, b = 2, c = -2, d = 0. That gives scaleX 2,
    // angle atan2(1, 0) = π/2 and scaleY 4 / 2 = 2.
    parts.angle = std::atan2(b / parts.scaleX, a / parts.scaleX);
    parts.scaleY = determinant / parts.scaleX;
    return parts;
}

QMatrix4x4 composeAffine(const QMatrix4x4& transform, const AffineParts& parts)
{
    const float c = std::cos(parts.angle);
    const float s = std::sin(parts.angle);
    QMatrix4x4 result = transform;
    // The 2×2 becomes a rotation by angle times diag(scaleX, scaleY); every other entry stays as
    // it is in transform.
    result(0, 0) = c * parts.scaleX;
    result(1, 0) = s * parts.scaleX;
    result(0, 1) = -s * parts.scaleY;
    result(1, 1) = c * parts.scaleY;
    return result;
}

}
