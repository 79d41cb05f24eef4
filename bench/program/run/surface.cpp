/*
 * Opens the surface a child draws on and reports what its GL says. On the EGL platform this is an
 * offscreen surface from the toolkit. Otherwise the toolkit is pointed at X11 or Wayland and asked
 * for a fixed-size, double-buffered window. A reshape callback stores each size the window system
 * reports in one file-wide value, which rcBenchWindowKeptSize later compares with the work's size,
 * so that check only means something after rcBenchOpenSurface has opened a window.
 */
#include "bench/program/run/surface.h"

#include <chrono>
#include <cstdlib>
#include <thread>

#include "base/diagnostics.h"
#include "bench/program/setup/errors.h"
#include "platform/platform_choice.h"
#include "platform/toolkit.h"

namespace {

// The drawing area's size as the window system last reported it; the size
// asked for until it reports one.
struct ReportedSize {
    int width = 0, height = 0;
};

// The one per-process copy, overwritten by every reshape and reset each time a window is opened.
ReportedSize reported;

void recordSize(void*, int width, int height) {
    reported.width = width;
    reported.height = height;
}

// glGetString may return null, and "unknown" then stands in its place so the message still has a
// text.
std::string glString(GLenum name) {
    const GLubyte* text = glGetString(name);
    return text != nullptr ? reinterpret_cast<const char*>(text) : "unknown";
}

}  // namespace

void rcBenchUseWindowSystem(BenchPlatform platform) {
    tkUsePlatform(platform == RC_BENCH_PLATFORM_WAYLAND ? TK_PLATFORM_WAYLAND : TK_PLATFORM_X11);
}

// Returns at once when the display is already reachable; otherwise polls every 100 ms until the
// grace period runs out.
bool rcBenchDisplayComesBack() {
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::milliseconds(RC_BENCH_DISPLAY_GRACE_MS);
    while (!tkDisplayReachable()) {
        if (std::chrono::steady_clock::now() >= giveUp) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return true;
}

// When the first attempt fails, the display is polled every 100 ms. The first time it answers, one
// more attempt is made and its outcome is returned as it is, with no further retries.
bool rcBenchOpenWindow() {
    if (tkInitWindow("Zarelloop benchmark")) return true;
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::milliseconds(RC_BENCH_DISPLAY_GRACE_MS);
    while (std::chrono::steady_clock::now() < giveUp) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        if (tkDisplayReachable()) return tkInitWindow("Zarelloop benchmark");
    }
    return false;
}

bool rcBenchOpenSurface(const BenchPlan* plan, const BenchWork* work, OffscreenSurface* offscreen, std::string* device) {
    if (plan->platform == RC_BENCH_PLATFORM_EGL) {
        std::string error;
        if (!tkOpenOffscreen(plan->options.device, work->width, work->height, offscreen, &error)) {
            rcBenchError(0, error);
            return false;
        }
        *device = offscreen->device;
        return true;
    }
    rcBenchUseWindowSystem(plan->platform);
    // A fixed size: a tiling desktop floats the window instead of giving it
    // a tile.
    tkInitDisplayMode(TK_RGB | TK_DOUBLE | TK_ACCUM | TK_DEPTH16 | TK_FIXED_SIZE);
    tkInitPosition(0, 0, work->width, work->height);
    // Reset to the asked size before the callback is registered, so a window system that never
    // reports a size leaves the check in rcBenchWindowKeptSize passing.
    reported = ReportedSize{work->width, work->height};
    tkReshapeFunc(recordSize, nullptr);
    if (!rcBenchOpenWindow()) return false;
    const bool wayland = plan->platform == RC_BENCH_PLATFORM_WAYLAND;
    // With DISPLAY unset on X the name gets an empty suffix; on Wayland it falls back to
    // "wayland-0".
    const char* display = std::getenv(wayland ? "WAYLAND_DISPLAY" : "DISPLAY");
    *device = std::string(rcBenchDisplayName(plan->platform)) + " " +
              (display != nullptr ? display : wayland ? "wayland-0" : "");
    return true;
}

bool rcBenchWindowKeptSize(const BenchWork* work, std::string* why) {
    if (reported.width == work->width && reported.height == work->height) return true;
    *why = "the window system gave the window " + std::to_string(reported.width) + "x" +
           std::to_string(reported.height) + ", not the " + std::to_string(work->width) + "x" +
           std::to_string(work->height) + " asked for";
    return false;
}

WindowMessage rcBenchSurfaceFacts(const SwapInterval* swap) {
    WindowMessage window{};
    rcBenchCopyText(window.renderer, sizeof window.renderer, glString(GL_RENDERER).c_str());
    rcBenchCopyText(window.vendor, sizeof window.vendor, glString(GL_VENDOR).c_str());
    rcBenchCopyText(window.version, sizeof window.version, glString(GL_VERSION).c_str());
    rcBenchCopyText(window.swapControl, sizeof window.swapControl, swap->extension);
    window.swapInterval = swap->interval;
    return window;
}

GLenum rcBenchTakeGlError() {
    GLenum first = GL_NO_ERROR;
    // At most 32 flags are read, so the loop always ends; every error after the first is dropped.
    for (int i = 0; i < 32; ++i) {
        GLenum error = glGetError();
        if (error == GL_NO_ERROR) break;
        if (first == GL_NO_ERROR) first = error;
    }
    return first;
}

const char* rcBenchGlErrorName(GLenum error) {
    const char* name = rcGLErrorName(error);
    return name != nullptr ? name : "GL error";
}
