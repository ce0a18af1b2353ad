#pragma once

#include <QAbstractButton>
#include <QImage>
#include <QList>
#include <QScrollArea>

namespace platform {

// One thumbnail of a grid; when the grid marks, a check mark shows over a marked one.
class ThumbnailButton : public QAbstractButton {
    Q_OBJECT

public:
    ThumbnailButton(const QImage& thumbnail, QWidget* parent);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage mThumbnail;
};

// Thumbnails in rows of four. A marking grid toggles a check mark on each tap; a plain grid
// only reports the tap.
class ThumbnailGrid : public QScrollArea {
    Q_OBJECT

public:
    ThumbnailGrid(bool marking, QWidget* parent = nullptr);

    void setThumbnails(const QList<QImage>& thumbnails);
    int count() const { return int(mButtons.size()); }
    bool isMarked(int index) const;
    void setMarked(int index, bool marked);
    // The marked thumbnails in grid order.
    QList<int> markedIndexes() const;

signals:
    void tapped(int index);

private:
    bool mMarking;
    QWidget* mContent;
    QList<ThumbnailButton*> mButtons;
};

}
