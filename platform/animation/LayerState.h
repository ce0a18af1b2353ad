#pragma once

#include <QMatrix4x4>
#include <QPointF>
#include <QString>
#include <QVariant>

namespace platform {

// The properties of a layer that animations act on. The position is the layer's centre in its
// view's parent; the transform turns the layer about that centre.
struct LayerState {
    QPointF position;
    float opacity { 1.0f };
    QMatrix4x4 transform;

    // Sets the property that `keyPath` names; "transform.scale" and "transform.rotation" replace
    // that one part of the transform and keep the rest. An unknown key path changes nothing.
    void setValueForKeyPath(const QString& keyPath, const QVariant& value);
};

}
