// Drives the real program under X: starts it from a run directory, finds its
// window, dismisses the vendor warning box, presses keys with xdotool, reads
// its standard error and exit status. Every wait has a hard time-out. Where
// the program draws on Wayland (ZARELLOOP_PLATFORM=wayland, or
// WAYLAND_DISPLAY without DISPLAY) the same calls act on sway: windows
// through its tree, keys through wtype, pictures through grim
// (tests/support/sway_tool). What a test checks on screen or in standard
// error it waits for up to a deadline (tests/support/wait_until.h).
#pragma once

#include <sys/types.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "tests/support/wait_until.h"

// The build directory, where the program and its pictures are.
std::string e2eRunDirectory();
// A fresh empty directory under the system's temporary directory.
std::string e2eTemporaryDirectory();

// Runs a shell command with a time-out; returns its standard output.
std::string e2eShell(const std::string& command, double timeoutSeconds = 10.0, int* status = nullptr);

struct E2EProgram {
    pid_t pid = -1;
    std::string stderrPath;
    std::string windowId;  // decimal X window id once found
    int exitStatus = -1;   // once exited: the exit code, or 128 + signal
    std::string problem;   // what e2eLaunch could not do, for failure messages
};

// Starts the program in the directory with extra environment variables
// (an empty value removes the variable).
E2EProgram e2eStart(const std::string& directory, const std::map<std::string, std::string>& environment = {});

// Waits for the program's window by title; false after the time-out.
bool e2eWaitForWindow(E2EProgram* program, double timeoutSeconds = 30.0);
// Waits for a shown window whose name matches the pattern (xdotool's
// regular expression); its decimal id, or empty after the time-out.
std::string e2eWaitForNamedWindow(const std::string& namePattern, double timeoutSeconds = 30.0);
// Runs the test's window helper (rc-test-xtool, or on sway its counterpart
// tests/support/sway_tool) with the arguments; its output without the line
// end.
std::string e2eXTool(const std::string& arguments);
// Waits for the "Resource Error" box and presses Enter on it.
bool e2eDismissVendorBox(double timeoutSeconds = 30.0);
// Starts the program, waits for the box and the window, dismisses the box
// and waits until a frame is drawn (the window shows more than one colour).
E2EProgram e2eLaunch(const std::string& directory, const std::map<std::string, std::string>& environment = {});

// Where sway tiles the program's window (its default layout), floats it at
// the size the program opened it with, as a user toggling floating does,
// and waits until the window has that size; true at once on X11. For the
// tests whose pictures are of the 320x200 ride: at a tile's size every
// frame costs Mesa's software renderer over ten times as long.
bool e2eFloatAtOwnSize(E2EProgram* program, double timeoutSeconds = 10.0);

// Gives the program's window the focus and types the keys (xdotool names:
// "Escape", "space", "Return", "Left", "w", "shift+t" ...).
void e2ePressKeys(E2EProgram* program, const std::vector<std::string>& keys);
// Gives the window the focus and holds one key down for that long before
// letting it go, as a person holding the key does.
void e2eHoldKey(E2EProgram* program, const std::string& key, double seconds);
// Closes the window as a window manager's close button does.
void e2eCloseWindow(E2EProgram* program);

// Waits for the program to end; false after the time-out (the program is
// then killed).
bool e2eWaitForExit(E2EProgram* program, double timeoutSeconds = 30.0);
// Kills the program if it still runs.
void e2eStop(E2EProgram* program);

std::string e2eStandardError(const E2EProgram& program);
// Polls standard error until it contains the text; false after the time-out.
bool e2eWaitForError(const E2EProgram& program, const std::string& text, double timeoutSeconds = 30.0);
// Reads standard error until it has not grown for quietSeconds (the program
// has stopped writing) and leaves it in *text; false when it was still
// growing at the time-out.
bool e2eWaitForQuietError(const E2EProgram& program, double quietSeconds, std::string* text,
                          double timeoutSeconds = TEST_DEADLINE_SECONDS);

// The window's pixels, top row first, RGB.
struct E2EPicture {
    int width = 0, height = 0;
    std::vector<unsigned char> rgb;
    const unsigned char* at(int x, int y) const { return &rgb[(static_cast<size_t>(y) * width + x) * 3]; }
};
E2EPicture e2eSnap(const E2EProgram& program);
// Any window's pixels, by its decimal id; empty when it cannot be read.
E2EPicture e2eSnapWindow(const std::string& window);
// Whether the compositor offers its screen's pictures (weston's
// screenshooter, which it lets clients use when started with --debug).
bool e2eScreenOffered();
// The whole screen as a display shows it, through weston's screenshooter
// (tests/support/wayland_input shoot); empty when it cannot be read.
E2EPicture e2eSnapScreen();
// The pixels that differ between two pictures; -1 when their sizes differ.
int e2eDifferingPixels(const E2EPicture& a, const E2EPicture& b);
// The program draws its frames into the depth buffer's two halves in turn,
// and where two surfaces all but touch (a carriage's stripes, carriages
// close behind one another far off) a pixel or two can come out
// differently from one frame to the next. Two pictures of a scene that
// holds still agree up to these.
enum { E2E_DEPTH_HALF_FLICKER = 4 };
bool e2eSameScene(const E2EPicture& a, const E2EPicture& b);

// Takes pictures of the program's window until one meets the condition and
// returns it; after the time-out, the last one taken, for the test's own
// checks to fail on with what the window showed.
E2EPicture e2eWaitForPicture(const E2EProgram& program, const std::function<bool(const E2EPicture&)>& condition,
                             double timeoutSeconds = TEST_DEADLINE_SECONDS);
// Takes pictures until two taken half a second apart differ in at most
// `tolerance` pixels: the keys pressed have had their effect and the ride
// holds still. Leaves the later picture in *picture; false when the window
// still changed at the time-out.
bool e2eWaitForStill(const E2EProgram& program, E2EPicture* picture, int tolerance = E2E_DEPTH_HALF_FLICKER,
                     double timeoutSeconds = TEST_DEADLINE_SECONDS);
// One line of text drawn black on white with the server's "fixed" font, the
// font of the program's message box: as wide as the text, as high as the
// font's ascent and descent.
E2EPicture e2eDrawText(const std::string& text);

// Whether the tests drive the program on Wayland (sway) rather than X11.
bool e2eOnWayland();

// Sleeps for the given seconds: only where a test shows that something does
// NOT happen within a while, or paces what a person does; what a test waits
// for, it polls for.
void e2eSleep(double seconds);
