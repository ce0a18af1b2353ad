#pragma once

#include <QString>

namespace platform {

// The length of the video in the file at `path`, in seconds: the span of its video stream as the
// file's header gives it, or as found by reading the stream through when the header gives none.
// 0 when the file cannot be opened or holds no video. Measured once per version of a file (its
// size and modification time) in a run.
double videoDuration(const QString& path);

}
