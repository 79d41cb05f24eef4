// What a benchmark needs from the window system to time frames honestly: a
// swap that does not wait for the display's refresh, and the GL's own timer
// for the time the GL spent on a frame. Both act on the current context.
#pragma once

struct SwapInterval {
    int interval;           // the interval in force; -1 when it cannot be read back
    const char* extension;  // the GLX extension that set it; nullptr when none could
};

// Asks for the swap interval through GLX swap control (EXT, then MESA, then
// SGI) and reads it back where the extension allows.
SwapInterval tkSetSwapInterval(int interval);

// A GL timer query (GL_ARB_timer_query or GL 3.3) around a frame.
struct GpuTimer {
    unsigned query;  // 0: the GL has no timer queries
};

// Makes the query object; false when the GL offers no timer queries.
bool tkGpuTimerInit(GpuTimer* timer);
void tkGpuTimerBegin(const GpuTimer* timer);
// Ends the query and waits for its result: the GL's time for the work
// between begin and end, in milliseconds. NaN without timer queries.
double tkGpuTimerEndMs(const GpuTimer* timer);
void tkGpuTimerDelete(GpuTimer* timer);

// Whether the X display named by DISPLAY accepts a connection now.
bool tkDisplayReachable();

// Keeps one connection to the display open until the process ends, so that
// an X server that resets whenever its last client leaves (as xvfb-run starts
// one) does not reset, and refuse connections, between one short-lived
// window and the next. False when the display cannot be reached.
bool tkHoldDisplay();
