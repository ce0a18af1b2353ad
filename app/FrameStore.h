#pragma once

#include <QString>
#include <cstdint>

// The frame files thumb_<i>.jpg in the Documents folder.
namespace FrameStore {

constexpr int32_t kLastIndex = 99;

QString documentsPath();
QString framePath(int32_t index);
// Files that exist in a row from index 0, stopping at the first missing one and after index 99.
int32_t countExisting();

}
