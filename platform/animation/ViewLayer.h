#pragma once

#include <QPointF>
#include <QTransform>

class QWidget;

namespace platform {

class Layer;

// A view's geometry and look as its layer keeps them: the centre in the parent's coordinates, the
// opacity (alpha) and a plane transform about the centre. A view without a layer yet reads as
// opaque and untransformed.
Layer* layer(QWidget* view);
QPointF center(const QWidget* view);
void setCenter(QWidget* view, QPointF center);
float alpha(const QWidget* view);
void setAlpha(QWidget* view, float alpha);
QTransform transform(const QWidget* view);
void setTransform(QWidget* view, const QTransform& transform);

}
