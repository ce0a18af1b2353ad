#pragma once

#include <QString>

namespace platform {

// The photo library: the folder of the setting photoLibraryPath, by default the user's Pictures
// folder (as xdg-user-dir names it, else ~/Pictures). Its sub-folders are albums.
QString photoLibraryPath();

// The Saved Photos album, the library's sub-folder "Saved Photos" (not made here).
QString savedPhotosAlbumPath();

}
