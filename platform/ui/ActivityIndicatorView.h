#pragma once

#include <QColor>
#include <QTimer>
#include <QWidget>

namespace platform {

// A spinning indicator of work whose length is unknown. Stopped, it hides itself.
class ActivityIndicatorView : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QColor color READ color WRITE setColor)

public:
    explicit ActivityIndicatorView(QWidget* parent = nullptr);

    void startAnimating();
    void stopAnimating();
    bool isAnimating() const { return mTimer.isActive(); }

    // Moves the indicator so that its centre lies at `centre` in its parent's coordinates.
    void setCenter(const QPoint& centre);

    QColor color() const { return mColor; }
    void setColor(const QColor& color);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QTimer mTimer;
    int mAngle { 0 };
    QColor mColor { Qt::gray };
};

}
