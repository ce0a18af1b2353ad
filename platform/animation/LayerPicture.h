#pragma once

#include <QPointer>
#include <QTransform>
#include <QWidget>

namespace platform {

// Shows a view as its layer presents it: laid just above the view, in the same parent, it covers
// the view's own look with what lies behind the view and paints the view's picture over that,
// through a transform (in the view's own coordinates) at an opacity. A widget cannot turn, scale
// or mirror itself, and Qt's graphics effects leave out children that fill their own background,
// hence a separate picture. Touches pass through it to the view.
class LayerPicture : public QWidget {
    Q_OBJECT

public:
    explicit LayerPicture(QWidget* view);

    void setPicture(float opacity, const QTransform& transform);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void paintBackdrop(QPainter& painter) const;

    QPointer<QWidget> mView;
    float mOpacity { 1.0f };
    QTransform mTransform;
};

}
