/*
 * Builds the picker's navigation bar and fills album lists. The bar has a fixed height and its
 * colours come from a style sheet keyed to its object name; both buttons start hidden and show
 * once they get a title. showAlbums rebuilds a list widget from scanned albums, or puts in one row
 * telling which folder was read.
 */
#include "platform/pickers/NavigationBar.h"

#include "platform/media/PhotoLibrary.h"
#include "platform/pickers/PhotoLibraryScan.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPixmap>
#include <QPushButton>
#include <QCoreApplication>

namespace platform {

NavigationBar::NavigationBar(QWidget* parent)
    : QWidget(parent)
    , mTitle(new QLabel(this))
    , mLeft(new QPushButton(this))
    , mRight(new QPushButton(this))
{
    setObjectName(QStringLiteral("navigationBar"));
    setFixedHeight(44);
    // A plain QWidget subclass paints its style-sheet background only with this attribute.
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("#navigationBar { background: #5b6f8a; } #navigationBar QLabel { color: white; font-weight: bold; }"));
    mTitle->setObjectName(QStringLiteral("navigationTitle"));
    mTitle->setAlignment(Qt::AlignCenter);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(6, 4, 6, 4);
    layout->addWidget(mLeft);
    layout->addWidget(mTitle, 1);
    layout->addWidget(mRight);
    mLeft->hide();
    mRight->hide();
}

void NavigationBar::setTitle(const QString& title)
{
    mTitle->setText(title);
}

void NavigationBar::setLeftButton(const QString& title, const QString& objectName)
{
    mLeft->setText(title);
    // The object name follows the button's role (backButton, cancelButton, doneButton), so lookups
    // by name find it.
    mLeft->setObjectName(objectName);
    mLeft->setVisible(!title.isEmpty());
}

void NavigationBar::setRightButton(const QString& title, const QString& objectName)
{
    mRight->setText(title);
    mRight->setObjectName(objectName);
    mRight->setVisible(!title.isEmpty());
}

void showAlbums(QListWidget* list, const QList<LibraryAlbum>& albums, MediaKind kind)
{
    // Clears rows from any earlier fill.
    list->clear();
    if (albums.isEmpty()) {
        const QString text = kind == MediaKind::Movie
            ? QCoreApplication::translate("AlbumList", "No movies in %1.\nThe setting photoLibraryPath (in settings.json) "
                                                       "names the folder to read.")
            : QCoreApplication::translate("AlbumList", "No photos in %1.\nThe setting photoLibraryPath (in settings.json) "
                                                       "names the folder to read.");
        auto* row = new QListWidgetItem(text.arg(photoLibraryPath()), list);
        // With no item flags the message row cannot be selected or enabled.
        row->setFlags(Qt::NoItemFlags);
        list->setWordWrap(true);
        return;
    }
    // Icons are two thirds of the thumbnail side.
    list->setIconSize(QSize(kThumbnailSide * 2 / 3, kThumbnailSide * 2 / 3));
    for (const LibraryAlbum& album : albums) {
        auto* row = new QListWidgetItem(QStringLiteral("%1 (%2)").arg(album.name).arg(album.items.size()), list);
        // Guards an empty album, which would have no first thumbnail.
        if (!album.items.isEmpty())
            row->setIcon(QIcon(QPixmap::fromImage(album.items.first().thumbnail)));
    }
}

}
