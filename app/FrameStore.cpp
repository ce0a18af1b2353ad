/*
 * Builds the paths of numbered JPEG frames in Documents and counts how many exist in an unbroken
 * run from index 0.
 */
#include "FrameStore.h"

#include "platform/core/AppHome.h"
#include "platform/core/Files.h"

namespace FrameStore {

QString documentsPath()
{
    return platform::AppHome::documentsPath();
}

QString framePath(int32_t index)
{
    return QString::asprintf("%s/thumb_%d.jpg", documentsPath().toUtf8().constData(), index);
}

int32_t countExisting()
{
    int32_t count = 0;
    // For example, files 0, 1, 2 and 4 give 3.
    for (int32_t i = 0; i <= kLastIndex && platform::files::exists(framePath(i)); ++i)
        count = i + 1;
    return count;
}

}
