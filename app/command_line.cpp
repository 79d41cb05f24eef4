/*
 * Reads the command line for the two informational flags and builds the texts printed for them.
 * Any other argument leaves the ride to start.
 */
#include "app/command_line.h"

#include <cstring>

#include "base/version.h"

DemoRequest rcReadDemoArguments(int argc, const char* const* argv) {
    // The scan starts at argv[1], past the program name. The first flag found wins, so "--version
    // --help" gives RC_DEMO_VERSION. Matching is exact, so "-h" and "--help=x" count as ignored
    // arguments.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0) return RC_DEMO_HELP;
        if (std::strcmp(argv[i], "--version") == 0) return RC_DEMO_VERSION;
    }
    return RC_DEMO_RUN;
}

// The adjacent literals join into one fixed text; nothing in it comes from argv.
std::string rcDemoHelpText() {
    return "Usage: zarelloop [--help | --version]\n"
           "\n"
           "Kelvards' Zarelloop: a roller-coaster train rides a banked, looping track over a\n"
           "small landscape in one OpenGL window, driven from the keyboard. It needs an X display\n"
           "or a Wayland compositor (with WAYLAND_DISPLAY set and DISPLAY not, or ZARELLOOP_PLATFORM).\n"
           "\n"
           "  --help     print this text and exit\n"
           "  --version  print the version and exit\n"
           "Any other argument is ignored.\n"
           "\n"
           "Keys: H the help screen with the main keys, Space the frame rate, Esc quit.\n"
           "\n"
           "Environment:\n"
           "  ZARELLOOP_PLATFORM  x11 or wayland: the window system to draw on\n"
           "  RC_DEBUG            when set, to any value: progress messages and the polygon report\n"
           "  RC_IMG_FILE         the file the I key saves the picture to (raw RGB, bottom row first)\n"
           "\n"
           "The pictures are read from the working directory, or else from the data directory\n"
           "installed with the program (../share/zarelloop from the program's folder).\n"
           "The manual page zarelloop(1) tells every key.\n";
}

// The text is "zarelloop ", then the string from rcProgramVersion, then a newline.
std::string rcDemoVersionText() { return std::string("zarelloop ") + rcProgramVersion() + "\n"; }
