// Assembles the frame store of TAVIK_HOME into a GIF through the main screen's own conversion:
//   gif_assembly_bench FRAME_COUNT DELAY OUTPUT.gif
#include "BKViewController.h"

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s FRAME_COUNT DELAY OUTPUT.gif\n", argv[0]);
        return 2;
    }
    BKViewController controller;
    controller.convertGif(QString::fromLocal8Bit(argv[3]), std::atoi(argv[1]), std::atoi(argv[2]));
    return 0;
}
