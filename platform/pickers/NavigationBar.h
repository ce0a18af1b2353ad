#pragma once

#include <QWidget>

class QLabel;
class QListWidget;
class QPushButton;

namespace platform {

struct LibraryAlbum;
enum class MediaKind;

// The bar at the top of a picker's screen: a button on the left, the title, a button on the
// right. A button without a title is hidden.
class NavigationBar : public QWidget {
    Q_OBJECT

public:
    explicit NavigationBar(QWidget* parent = nullptr);

    void setTitle(const QString& title);
    void setLeftButton(const QString& title, const QString& objectName = QStringLiteral("backButton"));
    void setRightButton(const QString& title, const QString& objectName = QStringLiteral("cancelButton"));
    QPushButton* leftButton() const { return mLeft; }
    QPushButton* rightButton() const { return mRight; }

private:
    QLabel* mTitle;
    QPushButton* mLeft;
    QPushButton* mRight;
};

// Fills a list with one row per album: its first thumbnail, its name and how many items it holds.
// Without albums, one row that cannot be chosen says which folder was read and how to change it.
void showAlbums(QListWidget* list, const QList<LibraryAlbum>& albums, MediaKind kind);

}
