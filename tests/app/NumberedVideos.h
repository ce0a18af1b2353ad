#pragma once

#include <QImage>
#include <QString>

namespace frametest {

// A 64x40 H.264 video (with B-frames) at 25 fps of `frames` frames. Its ten bands of four rows
// show the frame number in binary, bit k white in band k from the top, so the square cut from it
// keeps every bit. Made once per test run.
QString numberedVideo(int frames);

// The frame number that a 320x320 frame cut from a numbered video shows, -1 when a band is neither
// clearly black nor clearly white.
int numberInFrame(const QImage& frame);

// The number that the frame of a 25 fps video shown at `seconds` carries.
int frameNumberAt(double seconds);

}
