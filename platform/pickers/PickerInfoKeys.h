#pragma once

#include <QString>

// Keys of the info entries and photo records that the pickers hand back.
namespace platform {

inline const QString UIImagePickerControllerMediaType = QStringLiteral("UIImagePickerControllerMediaType");
inline const QString UIImagePickerControllerMediaURL = QStringLiteral("UIImagePickerControllerMediaURL");
inline const QString UIImagePickerControllerOriginalImage = QStringLiteral("UIImagePickerControllerOriginalImage");
inline const QString kMediaTypeMovie = QStringLiteral("public.movie");

}
