// zarelloop-texgen <outdir>: writes the six raw texture files the program
// reads from its working directory or its data directory.
// zarelloop-texgen --icon <file.png>: writes the program's desktop icon.
#include <cstdio>
#include <string>

#include "base/png_file.h"
#include "tools/texgen_canvas.h"
#include "tools/texgen_pictures.h"

int main(int argc, char** argv) {
    // Icon mode is checked first and needs exactly two arguments after the program name.
    if (argc == 3 && std::string(argv[1]) == "--icon") {
        const Canvas icon = makeIcon();
        std::string error;
        // Success ends with exit code 0; on failure the error text filled in by the writer is
        // printed and the exit code is 1.
        if (rcWritePngPixels(argv[2], icon.width, icon.height, icon.channels, icon.texels.data(), &error)) return 0;
        std::fprintf(stderr, "zarelloop-texgen: %s\n", error.c_str());
        return 1;
    }
    // Any other argument count prints the usage line and exits with code 2.
    if (argc != 2) {
        std::fprintf(stderr, "usage: zarelloop-texgen <output directory> | --icon <file.png>\n");
        return 2;
    }
    struct Output {
        const char* name;
        Canvas (*make)();
    };
    const Output outputs[] = {
        {"track.raw", makeTrackPicture},         {"support.raw", makeSupportPicture},
        {"Kelvards.raw", makeKelvardsPicture},   {"ogl256x128.raw", makeOpenGLBadgePicture},
        {"tex1.raw", makeLowerBandPicture},      {"tex2.raw", makeUpperBandPicture},
    };
    const std::string directory = argv[1];
    // Pictures are generated and written in table order, and the run stops at the first file that
    // cannot be written, leaving the files already written in place.
    for (const Output& output : outputs) {
        const Canvas canvas = output.make();
        // The file name is joined to the directory with a forward slash.
        const std::string path = directory + "/" + output.name;
        if (!writeCanvas(&canvas, path)) {
            std::fprintf(stderr, "zarelloop-texgen: cannot write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}
