#pragma once

#include <QImage>
#include <QString>
#include <QStringList>

namespace mediatest {

// Runs the ffmpeg tool with `arguments` and the output file `name` in a folder that lasts as long
// as the test process; returns the file's path, or an empty string after recording a failure.
QString makeVideo(const QString& name, const QStringList& arguments);

// Input arguments for a 160x96 video of `frames` frames at `rate` fps whose top band shows the
// frame number in ten blocks (bit k white or black at x = 16k .. 16k + 15), over moving texture.
QStringList counterInput(int frames, int rate = 25);
// H.264 with three B-frames between references and a key frame every `keyInterval` frames.
QStringList h264WithBFrames(int keyInterval);

// The frame number that a still of a counter video shows, or -1 when a block is not clearly
// black or white.
int frameNumberShown(const QImage& still);

}
