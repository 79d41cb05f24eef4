/*
 * Sets the swap interval through whichever GLX swap-control extension the display offers, measures
 * GPU time with GL timer queries, and checks whether an X display can be opened. The swap-control
 * and query entry points are looked up by name at run time, not linked. The swap and timer calls
 * act on the GLX context current on the calling thread. A GpuTimer holds one query name;
 * tkGpuTimerInit must succeed before Begin and EndMs measure anything, and each Begin is closed by
 * one EndMs. tkGpuTimerDelete releases the name.
 */
#include "platform/frame_timing.h"
#include "platform/x11/x11_calls.h"

#include <GL/gl.h>
#include <GL/glx.h>
#include <X11/Xlib.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace {

// Declared here rather than taken from glext.h and glxext.h: these are all
// the entry points this file needs.
typedef void (*SwapIntervalExtFn)(Display*, GLXDrawable, int);
typedef int (*SwapIntervalIntFn)(unsigned);
typedef int (*GetSwapIntervalMesaFn)();
typedef int (*SwapIntervalSgiFn)(int);
typedef void (*GenQueriesFn)(GLsizei, GLuint*);
typedef void (*DeleteQueriesFn)(GLsizei, const GLuint*);
typedef void (*BeginQueryFn)(GLenum, GLuint);
typedef void (*EndQueryFn)(GLenum);
typedef void (*GetQueryObjectUi64Fn)(GLuint, GLenum, uint64_t*);

const int kGlxSwapIntervalExt = 0x20F1;     // GLX_SWAP_INTERVAL_EXT
const GLenum kGlTimeElapsed = 0x88BF;       // GL_TIME_ELAPSED
const GLenum kGlQueryResult = 0x8866;       // GL_QUERY_RESULT

// The returned address is cast by each caller to the typedef of the function it names.
void* entryPoint(const char* name) {
    return reinterpret_cast<void*>(glXGetProcAddressARB(reinterpret_cast<const GLubyte*>(name)));
}

// Whether the space-separated list holds the name as a whole word.
bool listHas(const char* list, const char* name) {
    if (list == nullptr) return false;
    size_t length = std::strlen(name);
    for (const char* at = std::strstr(list, name); at != nullptr; at = std::strstr(at + 1, name)) {
        bool starts = at == list || at[-1] == ' ';
        bool ends = at[length] == ' ' || at[length] == '\0';
        if (starts && ends) return true;
    }
    return false;
}

bool timerQueriesOffered() {
    // Timer queries are core from OpenGL 3.3, so "4.6" or "3.3" suffices; "3.2 Mesa" or an
    // unparsable string falls back to the extension list.
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    int major = 0, minor = 0;
    if (version != nullptr && std::sscanf(version, "%d.%d", &major, &minor) == 2 &&
        (major > 3 || (major == 3 && minor >= 3)))
        return true;
    return listHas(reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS)), "GL_ARB_timer_query");
}

struct QueryCalls {
    GenQueriesFn gen;
    DeleteQueriesFn remove;
    BeginQueryFn begin;
    EndQueryFn end;
    GetQueryObjectUi64Fn result;
};

// Looked up once for the process: the entry points are the same for every
// context of one GL library.
const QueryCalls& queryCalls() {
    // A function-local static is initialised once, on the first call; an entry point not found
    // stays null, and tkGpuTimerInit refuses to start while any of the four it needs is null.
    static const QueryCalls calls = {
        reinterpret_cast<GenQueriesFn>(entryPoint("glGenQueries")),
        reinterpret_cast<DeleteQueriesFn>(entryPoint("glDeleteQueries")),
        reinterpret_cast<BeginQueryFn>(entryPoint("glBeginQuery")),
        reinterpret_cast<EndQueryFn>(entryPoint("glEndQuery")),
        reinterpret_cast<GetQueryObjectUi64Fn>(entryPoint("glGetQueryObjectui64v")),
    };
    return calls;
}

}  // namespace

// Needs a current GLX context and drawable; without one it returns an interval of -1 and no
// extension name.
SwapInterval tkX11SetSwapInterval(int interval) {
    SwapInterval result{-1, nullptr};
    Display* display = glXGetCurrentDisplay();
    GLXDrawable drawable = glXGetCurrentDrawable();
    if (display == nullptr || drawable == 0) return result;
    const char* extensions = glXQueryExtensionsString(display, DefaultScreen(display));
    if (listHas(extensions, "GLX_EXT_swap_control")) {
        auto set = reinterpret_cast<SwapIntervalExtFn>(entryPoint("glXSwapIntervalEXT"));
        if (set != nullptr) {
            set(display, drawable, interval);
            unsigned readBack = 0;
            // The interval reported is the one read back, not the one asked for, so a driver that
            // keeps another value shows up as a mismatch and the next extension is tried.
            glXQueryDrawable(display, drawable, kGlxSwapIntervalExt, &readBack);
            result.interval = static_cast<int>(readBack);
            result.extension = "GLX_EXT_swap_control";
            if (result.interval == interval) return result;
        }
    }
    if (listHas(extensions, "GLX_MESA_swap_control")) {
        auto set = reinterpret_cast<SwapIntervalIntFn>(entryPoint("glXSwapIntervalMESA"));
        auto get = reinterpret_cast<GetSwapIntervalMesaFn>(entryPoint("glXGetSwapIntervalMESA"));
        if (set != nullptr && set(static_cast<unsigned>(interval)) == 0) {
            result.interval = get != nullptr ? get() : -1;
            result.extension = "GLX_MESA_swap_control";
            // A negative read-back means the MESA value cannot be checked, so a successful set is
            // accepted as it stands.
            if (result.interval == interval || result.interval < 0) return result;
        }
    }
    // SGI swap control cannot be read back, and refuses an interval of 0 on
    // most implementations: it counts only when the call succeeds.
    if (listHas(extensions, "GLX_SGI_swap_control")) {
        auto set = reinterpret_cast<SwapIntervalSgiFn>(entryPoint("glXSwapIntervalSGI"));
        if (set != nullptr && set(interval) == 0) return SwapInterval{-1, "GLX_SGI_swap_control"};
    }
    // Example: asking for 0, EXT reads back 1 and SGI refuses 0, so the result is interval 1 with
    // no extension name.
    return result.interval == interval ? result : SwapInterval{result.interval, nullptr};
}

bool tkGpuTimerInit(GpuTimer* timer) {
    // Cleared first, so every failing path leaves a timer whose Begin, EndMs and Delete do
    // nothing.
    timer->query = 0;
    const QueryCalls& calls = queryCalls();
    if (!timerQueriesOffered() || calls.gen == nullptr || calls.begin == nullptr || calls.end == nullptr ||
        calls.result == nullptr)
        return false;
    GLuint query = 0;
    calls.gen(1, &query);
    timer->query = query;
    return query != 0;
}

void tkGpuTimerBegin(const GpuTimer* timer) {
    if (timer->query != 0) queryCalls().begin(kGlTimeElapsed, timer->query);
}

double tkGpuTimerEndMs(const GpuTimer* timer) {
    // NaN tells the caller no measurement exists, distinct from a real 0 ms.
    if (timer->query == 0) return std::numeric_limits<double>::quiet_NaN();
    const QueryCalls& calls = queryCalls();
    calls.end(kGlTimeElapsed);
    uint64_t nanoseconds = 0;
    // GL_QUERY_RESULT waits until the GPU has finished the timed commands, so this call blocks the
    // CPU until then; nanoseconds divided by 1e6 give milliseconds.
    calls.result(timer->query, kGlQueryResult, &nanoseconds);
    return static_cast<double>(nanoseconds) / 1e6;
}

void tkGpuTimerDelete(GpuTimer* timer) {
    // Without a delete entry point the name is not released, but the timer is still reset to
    // inert.
    if (timer->query != 0 && queryCalls().remove != nullptr) {
        GLuint query = timer->query;
        queryCalls().remove(1, &query);
    }
    timer->query = 0;
}

bool tkX11DisplayReachable() {
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) return false;
    XCloseDisplay(display);
    return true;
}

bool tkX11HoldDisplay() {
    // Never used and never closed: the process's end closes it. Processes
    // forked afterwards share it and leave it alone.
    static Display* held = nullptr;
    // Once a connection is held, later calls return true without opening another; after a failed
    // open each call tries again.
    if (held == nullptr) held = XOpenDisplay(nullptr);
    return held != nullptr;
}
