/*
 * Drives the program end to end from a test: it starts the program as a child with a chosen
 * environment and its standard error in a temporary file, finds its window through xdotool on X11
 * or a window tool on Wayland, sends keys, takes pictures and polls for conditions with
 * testWaitUntil. The usual order is e2eLaunch (start, dismiss the "Resource Error" box, wait for
 * the window and a drawn frame), then keys and pictures addressed by windowId, then e2eWaitForExit
 * or e2eStop to collect the child. Every external command runs through e2eShell, which wraps it in
 * timeout. E2EProgram carries the pid, which reap sets to -1 once collected, the window id and the
 * error file's path.
 */
#include "tests/support/e2e_harness.h"

#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>
#include <utility>

namespace {

// Only differences of this are used (quiet periods), so the steady clock's epoch does not matter.
double now() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// Removes trailing newlines and spaces only, as command output ends in them; leading whitespace
// stays.
std::string trim(std::string text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
    return text;
}

// Single-quotes text for sh; each embedded quote becomes '\'' (close, escaped quote, reopen), e.g.
// it's gives 'it'\''s'.
std::string quote(const std::string& text) {
    std::string quoted = "'";
    for (char c : text) {
        if (c == '\'')
            quoted += "'\\''";
        else
            quoted += c;
    }
    return quoted + "'";
}

// With block false this returns false while the child still runs; once collected, pid is -1 and
// later calls return true without waiting. exitStatus is the exit code or 128 + signal, e.g. 137
// after SIGKILL.
bool reap(E2EProgram* program, bool block) {
    if (program->pid <= 0) return true;
    int status = 0;
    pid_t result = waitpid(program->pid, &status, block ? 0 : WNOHANG);
    if (result != program->pid) return false;
    program->exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    program->pid = -1;
    return true;
}

// The window helper of the display the tests run on: rc-test-xtool on X11,
// tests/support/sway_tool (the same commands) on sway.
std::string windowTool() { return e2eOnWayland() ? SWAY_TOOL : X_TOOL; }

// The tool's errors are discarded, so the result is the first listed id, trimmed, or empty when
// nothing matches or the tool fails.
std::string findWindow(const std::string& namePattern) {
    std::string found = e2eOnWayland() ? e2eShell(windowTool() + " find " + quote(namePattern) + " 2>/dev/null", 5.0)
                                       : e2eShell("xdotool search --onlyvisible --name " + quote(namePattern) +
                                                      " 2>/dev/null",
                                                  5.0);
    std::istringstream lines(found);
    std::string first;
    std::getline(lines, first);
    return trim(first);
}

}  // namespace

// A non-empty ZARELLOOP_PLATFORM decides outright; otherwise Wayland only when WAYLAND_DISPLAY is
// set and DISPLAY is not, so a session with both counts as X11.
bool e2eOnWayland() {
    const char* named = std::getenv("ZARELLOOP_PLATFORM");
    if (named != nullptr && named[0] != '\0') return std::string(named) == "wayland";
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    const char* x = std::getenv("DISPLAY");
    return wayland != nullptr && wayland[0] != '\0' && (x == nullptr || x[0] == '\0');
}

void e2eSleep(double seconds) { std::this_thread::sleep_for(std::chrono::duration<double>(seconds)); }

// The build's own program and run directory, unless the environment names
// others (the Windows build's, started under Wine).
std::string e2eRunDirectory() {
    // Any set value, even an empty one, replaces the build's directory.
    const char* other = std::getenv("ZARELLOOP_E2E_RUN_DIR");
    return other != nullptr ? other : ZARELLOOP_RUN_DIR;
}

// mkdtemp rewrites the XXXXXX in place, hence the writable copy; each call makes a new directory,
// and a failure falls back to /tmp itself.
std::string e2eTemporaryDirectory() {
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base != nullptr ? base : "/tmp") + "/zarelloop-e2e-XXXXXX";
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (mkdtemp(buffer.data()) == nullptr) return "/tmp";
    return buffer.data();
}

std::string e2eShell(const std::string& command, double timeoutSeconds, int* status) {
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, "%.1f", timeoutSeconds);
    // timeout sends TERM after the given seconds and KILL 2 seconds later; the seconds are printed
    // with one decimal, e.g. 5.0 gives "5.0".
    std::string wrapped = "timeout -k 2 " + std::string(seconds) + " sh -c " + quote(command);
    std::string output;
    FILE* pipe = popen(wrapped.c_str(), "r");
    // Only standard output is returned; the command's standard error is not captured.
    if (pipe == nullptr) return output;
    char buffer[4096];
    size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, got);
    int result = pclose(pipe);
    // A command ended by a signal gives -1; one stopped by timeout shows as timeout's own exit
    // code 124.
    if (status != nullptr) *status = WIFEXITED(result) ? WEXITSTATUS(result) : -1;
    return output;
}

E2EProgram e2eStart(const std::string& directory, const std::map<std::string, std::string>& environment) {
    E2EProgram program;
    // The path is made before fork so the parent keeps it in the returned program.
    program.stderrPath = e2eTemporaryDirectory() + "/stderr.txt";
    pid_t pid = fork();
    if (pid == 0) {
        // Exit code 127 marks any setup failure, the same as a failed exec.
        if (chdir(directory.c_str()) != 0) _exit(127);
        int errorFile = open(program.stderrPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        int nullFile = open("/dev/null", O_RDWR);
        if (errorFile < 0 || nullFile < 0) _exit(127);
        dup2(nullFile, 0);
        dup2(nullFile, 1);
        dup2(errorFile, 2);
        // A clean environment apart from what the test asks for.
        unsetenv("RC_DEBUG");
        unsetenv("RC_IMG_FILE");
        // An empty value removes the variable, so a test can drop one it inherits, e.g.
        // {"DISPLAY", ""}.
        for (const auto& [name, value] : environment) {
            if (value.empty())
                unsetenv(name.c_str());
            else
                setenv(name.c_str(), value.c_str(), 1);
        }
        const char* other = std::getenv("ZARELLOOP_E2E_PROGRAM");
        const char* path = other != nullptr ? other : ZARELLOOP_PROGRAM;
        execl(path, path, static_cast<char*>(nullptr));
        _exit(127);
    }
    // fork's result is stored as is: a failed fork leaves -1, which reap treats as no child.
    program.pid = pid;
    return program;
}

bool e2eWaitForWindow(E2EProgram* program, double timeoutSeconds) {
    bool ended = false;
    testWaitUntil(
        [&] {
            program->windowId = findWindow("^Kelvards' Zarelloop$");
            // Reaping only while no window is found lets a program that exited end the wait early
            // instead of running out the timeout, and records its exitStatus.
            ended = program->windowId.empty() && reap(program, false);
            return !program->windowId.empty() || ended;
        },
        timeoutSeconds);
    return !program->windowId.empty();
}

std::string e2eWaitForNamedWindow(const std::string& namePattern, double timeoutSeconds) {
    std::string id;
    // The assignment inside the condition keeps the id of the last successful search.
    testWaitUntil([&] { return !(id = findWindow(namePattern)).empty(); }, timeoutSeconds);
    return id;
}

std::string e2eXTool(const std::string& arguments) { return trim(e2eShell(windowTool() + " " + arguments, 5.0)); }

bool e2eDismissVendorBox(double timeoutSeconds) {
    // The outer wait runs until the box appears; after each Return the inner wait gives it 10
    // seconds to vanish, and if it stays the outer loop presses again. False when the box never
    // appears in time.
    return testWaitUntil(
        [] {
            const std::string box = findWindow("^Resource Error$");
            if (box.empty()) return false;
            // Give the box the focus and press Enter, as a person would; again
            // should the key have come before the focus.
            if (e2eOnWayland())
                e2eXTool("key " + box + " Return");
            else
                e2eShell("xdotool windowfocus " + box + " 2>/dev/null; sleep 0.1; xdotool key --clearmodifiers Return",
                         5.0);
            return testWaitUntil([] { return findWindow("^Resource Error$").empty(); }, 10.0);
        },
        timeoutSeconds);
}

namespace {

// Whether a frame has been drawn: a window not yet drawn into is one colour.
bool drawn(const E2EPicture& picture) {
    // Each pixel from the second on is compared with the first; an empty or one-pixel picture
    // counts as not drawn.
    for (size_t i = 3; i + 2 < picture.rgb.size(); i += 3)
        if (picture.rgb[i] != picture.rgb[0] || picture.rgb[i + 1] != picture.rgb[1] ||
            picture.rgb[i + 2] != picture.rgb[2])
            return true;
    return false;
}

}  // namespace

E2EProgram e2eLaunch(const std::string& directory, const std::map<std::string, std::string>& environment) {
    E2EProgram program = e2eStart(directory, environment);
    // The box comes before the main window, so it is dismissed first; on any failure problem is
    // set and the child is left running for the caller to stop.
    if (!e2eDismissVendorBox()) {
        program.problem = "the vendor warning box did not appear or could not be dismissed";
        return program;
    }
    if (!e2eWaitForWindow(&program)) {
        program.problem = "the program's window did not appear";
        return program;
    }
    // The test's own checks say what is wrong when no frame comes.
    e2eWaitForPicture(program, drawn);
    return program;
}

bool e2eFloatAtOwnSize(E2EProgram* program, double timeoutSeconds) {
    // Only Wayland needs this; on X11 the call succeeds at once.
    if (!e2eOnWayland()) return true;
    if (program->windowId.empty()) return false;
    e2eShell(windowTool() + " float " + program->windowId);
    // waited counts only the sleeps, not the time each geometry query takes.
    for (double waited = 0.0; waited < timeoutSeconds; waited += 0.1) {
        const std::string geometry = e2eXTool("geometry " + program->windowId);
        const std::string size = " 320 200";
        // The geometry line ends with width and height, so a match on " 320 200" means the window
        // is back at the size the program asks for.
        if (geometry.size() >= size.size() && geometry.compare(geometry.size() - size.size(), size.size(), size) == 0) {
            // The frames drawn at the new size reach the screen.
            e2eSleep(0.5);
            return true;
        }
        e2eSleep(0.1);
    }
    return false;
}

void e2ePressKeys(E2EProgram* program, const std::vector<std::string>& keys) {
    if (program->windowId.empty()) return;
    if (e2eOnWayland()) {
        std::string command = windowTool() + " key " + program->windowId;
        for (const std::string& key : keys) command += " " + quote(key);
        // The timeout grows by half a second a key, e.g. four keys allow 12 seconds.
        e2eShell(command, 10.0 + keys.size() * 0.5);
        return;
    }
    std::string command = "xdotool windowfocus " + program->windowId + " 2>/dev/null; sleep 0.05;";
    // On X11 each key goes separately with --clearmodifiers and 50 ms between, after focusing the
    // window.
    for (const std::string& key : keys) command += " xdotool key --clearmodifiers " + quote(key) + "; sleep 0.05;";
    e2eShell(command, 10.0 + keys.size() * 0.5);
}

void e2eHoldKey(E2EProgram* program, const std::string& key, double seconds) {
    if (program->windowId.empty()) return;
    // Truncated to whole milliseconds, e.g. 1.5 s gives "1500"; the X11 path uses the seconds
    // themselves for sleep instead.
    const std::string ms = std::to_string(static_cast<int>(seconds * 1000));
    if (e2eOnWayland()) {
        e2eShell(windowTool() + " hold " + program->windowId + " " + quote(key) + " " + ms, 10.0 + seconds);
        return;
    }
    e2eShell("xdotool windowfocus " + program->windowId + " 2>/dev/null; sleep 0.05; xdotool keydown " + quote(key) +
                 "; sleep " + std::to_string(seconds) + "; xdotool keyup " + quote(key),
             10.0 + seconds);
}

void e2eCloseWindow(E2EProgram* program) {
    if (!program->windowId.empty()) e2eShell(windowTool() + " close " + program->windowId, 5.0);
}

bool e2eWaitForExit(E2EProgram* program, double timeoutSeconds) {
    // Polls every 0.05 s; on timeout the child is killed and collected, so it never outlives this
    // call.
    if (testWaitUntil([program] { return reap(program, false); }, timeoutSeconds, 0.05)) return true;
    e2eStop(program);
    return false;
}

void e2eStop(E2EProgram* program) {
    if (program->pid <= 0) return;
    // SIGKILL cannot be caught, so the blocking reap returns and exitStatus becomes 137.
    kill(program->pid, SIGKILL);
    reap(program, true);
}

std::string e2eStandardError(const E2EProgram& program) {
    // Read afresh on each call; a missing file gives an empty string.
    std::ifstream file(program.stderrPath, std::ios::binary);
    std::stringstream contents;
    contents << file.rdbuf();
    return contents.str();
}

bool e2eWaitForError(const E2EProgram& program, const std::string& text, double timeoutSeconds) {
    return testWaitUntil([&] { return e2eStandardError(program).find(text) != std::string::npos; }, timeoutSeconds);
}

bool e2eWaitForQuietError(const E2EProgram& program, double quietSeconds, std::string* text, double timeoutSeconds) {
    *text = e2eStandardError(program);
    double quietSince = now();
    return testWaitUntil(
        [&] {
            std::string latest = e2eStandardError(program);
            // Each change restarts the quiet period; text always holds the last contents read,
            // whether or not the wait succeeds.
            if (latest != *text) {
                *text = std::move(latest);
                quietSince = now();
            }
            return now() - quietSince >= quietSeconds;
        },
        timeoutSeconds);
}

namespace {

std::string waylandInput() { return std::string(ZARELLOOP_SOURCE_DIR) + "/tests/support/wayland_input"; }

// A binary PPM as rc-test-xtool writes it; empty when unreadable.
E2EPicture readPpm(const std::string& path) {
    E2EPicture picture;
    std::ifstream file(path, std::ios::binary);
    std::string magic;
    int maxValue = 0;
    file >> magic >> picture.width >> picture.height >> maxValue;
    // Skips the single whitespace byte after the maximum value, where the binary samples begin;
    // three bytes a pixel are then read.
    file.get();
    if (magic != "P6" || picture.width <= 0 || picture.height <= 0) return E2EPicture{};
    // resize zeroes the buffer, so a short file leaves the unread pixels black rather than
    // failing.
    picture.rgb.resize(static_cast<size_t>(picture.width) * picture.height * 3);
    file.read(reinterpret_cast<char*>(picture.rgb.data()), static_cast<std::streamsize>(picture.rgb.size()));
    return picture;
}

}  // namespace

E2EPicture e2eSnap(const E2EProgram& program) { return e2eSnapWindow(program.windowId); }

E2EPicture e2eSnapWindow(const std::string& window) {
    if (window.empty()) return E2EPicture{};
    std::string path = e2eTemporaryDirectory() + "/snap.ppm";
    e2eShell(windowTool() + " snap " + window + " " + path, 10.0);
    return readPpm(path);
}

bool e2eScreenOffered() {
    int status = -1;
    // The window's own pictures need no screenshooter; this checks whether the compositor offers
    // one for whole-screen pictures.
    e2eShell(waylandInput() + " offers weston_screenshooter 2>/dev/null", 10.0, &status);
    return status == 0;
}

E2EPicture e2eSnapScreen() {
    const std::string path = e2eTemporaryDirectory() + "/screen.ppm";
    e2eShell(waylandInput() + " shoot " + path, 20.0);
    return readPpm(path);
}

int e2eDifferingPixels(const E2EPicture& a, const E2EPicture& b) {
    // -1 for pictures of different sizes; otherwise the count of pixels where any channel differs.
    if (a.width != b.width || a.height != b.height) return -1;
    int differing = 0;
    for (size_t i = 0; i + 2 < a.rgb.size() && i + 2 < b.rgb.size(); i += 3)
        differing += a.rgb[i] != b.rgb[i] || a.rgb[i + 1] != b.rgb[i + 1] || a.rgb[i + 2] != b.rgb[i + 2];
    return differing;
}

bool e2eSameScene(const E2EPicture& a, const E2EPicture& b) {
    const int differing = e2eDifferingPixels(a, b);
    // Pictures of different sizes are never the same scene, since -1 fails the first test.
    return differing >= 0 && differing <= E2E_DEPTH_HALF_FLICKER;
}

E2EPicture e2eWaitForPicture(const E2EProgram& program, const std::function<bool(const E2EPicture&)>& condition,
                             double timeoutSeconds) {
    E2EPicture picture;
    testWaitUntil(
        [&] {
            picture = e2eSnap(program);
            return condition(picture);
        },
        timeoutSeconds);
    return picture;
}

bool e2eWaitForStill(const E2EProgram& program, E2EPicture* picture, int tolerance, double timeoutSeconds) {
    // Half a second between the two pictures: a ride still going, however
    // slowly frames come on a busy machine, has moved in that time.
    *picture = e2eSnap(program);
    return testWaitUntil(
        [&] {
            e2eSleep(0.5);
            E2EPicture later = e2eSnap(program);
            const int differing = e2eDifferingPixels(*picture, later);
            *picture = std::move(later);
            // width > 0 rejects empty snaps, which would otherwise match each other with no
            // difference; picture always ends as the latest snap.
            return picture->width > 0 && differing >= 0 && differing <= tolerance;
        },
        timeoutSeconds, 0.0);
}

E2EPicture e2eDrawText(const std::string& text) {
    std::string path = e2eTemporaryDirectory() + "/text.ppm";
    // Always X_TOOL, whatever display the tests run on.
    e2eShell(std::string(X_TOOL) + " text " + quote(text) + " " + path, 10.0);
    return readPpm(path);
}
