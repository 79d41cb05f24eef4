// zarelloop-texgen <outdir>: writes the six raw texture files the program
// reads from its working directory.
#include <cstdio>
#include <string>

#include "tools/texgen_canvas.h"
#include "tools/texgen_pictures.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: zarelloop-texgen <output directory>\n");
        return 2;
    }
    struct Output {
        const char* name;
        Canvas (*make)();
    };
    const Output outputs[] = {
        {"track.raw", rcMakeTrackPicture},         {"support.raw", rcMakeSupportPicture},
        {"Kelvards.raw", rcMakeKelvardsPicture},   {"ogl256x128.raw", rcMakeOpenGLBadgePicture},
        {"tex1.raw", rcMakeLowerBandPicture},      {"tex2.raw", rcMakeUpperBandPicture},
    };
    const std::string directory = argv[1];
    for (const Output& output : outputs) {
        const Canvas canvas = output.make();
        const std::string path = directory + "/" + output.name;
        if (!rcWriteCanvas(&canvas, path)) {
            std::fprintf(stderr, "zarelloop-texgen: cannot write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}
