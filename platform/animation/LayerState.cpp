/*
 * Writes one animated value into a LayerState by key path. For the scale and rotation paths it
 * splits the transform's plane part into angle and scales, changes one of them and rebuilds the
 * matrix, so the translation and depth stay.
 */
#include "platform/animation/LayerState.h"

#include "platform/animation/Transform3D.h"

namespace platform {

void LayerState::setValueForKeyPath(const QString& keyPath, const QVariant& value)
{
    if (keyPath == QLatin1String("opacity")) {
        opacity = value.toFloat();
    } else if (keyPath == QLatin1String("position")) {
        position = value.toPointF();
    } else if (keyPath == QLatin1String("transform")) {
        transform = value.value<QMatrix4x4>();
    } else if (keyPath == QLatin1String("transform.scale")) {
        AffineParts parts = decomposeAffine(transform);
        // Both factors take the value, so 2 gives scaleX = scaleY = 2 whatever they were before.
        parts.scaleX = parts.scaleY = value.toFloat();
        transform = composeAffine(transform, parts);
    } else if (keyPath == QLatin1String("transform.rotation")) {
        AffineParts parts = decomposeAffine(transform);
        // The angle is in radians, since decomposeAffine and composeAffine work with std::atan2,
        // std::cos and std::sin.
        parts.angle = value.toFloat();
        transform = composeAffine(transform, parts);
    }
}

}
