/*
 * Opens and runs the one Wayland connection: tkWaylandConnect binds the globals through the
 * registry listener and waits two roundtrips so the seat's capabilities and keymap arrive. It then
 * makes the EGL display and context and keeps the result in a file-level pointer that later calls
 * return. The listeners fill the shared WaylandConnection: keyboard events go to the
 * WaylandKeyboard in `typing`, and left-button presses and releases queue WaylandClick entries in
 * `clicks` at the position that pointer enter and motion keep. tkWaylandPump is one step of the
 * event loop, reading and dispatching events and then queuing key repeats; a broken connection
 * ends the process.
 */
#include "platform/wayland/connection.h"

#include <EGL/eglext.h>
#include <poll.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/buffer_request.h"
#include "platform/egl/egl_config.h"
#include "platform/offscreen.h"

namespace {

// The versions bound: xdg_wm_base 2 brings the tiled states, wl_seat 5
// the repeat information of wl_keyboard.
const uint32_t kShellVersion = 2;
const uint32_t kSeatVersion = 5;

const uint32_t kLeftButton = 0x110;  // BTN_LEFT

// Set only once tkWaylandConnect has fully succeeded, so a failed attempt leaves it nullptr and a
// later call tries again.
WaylandConnection* opened = nullptr;

// --- wl_keyboard

void keymap(void* data, wl_keyboard*, uint32_t format, int32_t fd, uint32_t size) {
    auto* c = static_cast<WaylandConnection*>(data);
    // Only an XKB text keymap can be compiled; the descriptor of any other format is still closed
    // so it does not leak.
    if (format != WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1) {
        close(fd);
        return;
    }
    void* text = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
    // The mapping stays valid after the descriptor is closed, until munmap.
    close(fd);
    if (text == MAP_FAILED) return;
    xkb_keymap* map = xkb_keymap_new_from_string(c->typing.xkb, static_cast<const char*>(text),
                                                 XKB_KEYMAP_FORMAT_TEXT_V1, XKB_KEYMAP_COMPILE_NO_FLAGS);
    munmap(text, size);
    // A keymap that fails to compile leaves the previous keymap and state in place; a compiled one
    // is handed to the keyboard, which unrefs it when it is dropped or replaced.
    if (map != nullptr) tkWaylandKeyboardUseKeymap(&c->typing, map);
}

void keyboardEnter(void* data, wl_keyboard*, uint32_t, wl_surface* surface, wl_array*) {
    // The array of keys already held at enter is ignored, so those keys neither type nor repeat.
    static_cast<WaylandConnection*>(data)->typing.focus = surface;
}

void keyboardLeave(void* data, wl_keyboard*, uint32_t, wl_surface* surface) {
    tkWaylandKeyboardLeave(&static_cast<WaylandConnection*>(data)->typing, surface);
}

void key(void* data, wl_keyboard*, uint32_t, uint32_t time, uint32_t code, uint32_t state) {
    // Both the event time and the steady clock's reading now go in, so the keyboard can judge
    // whether the compositor's times can be used.
    tkWaylandKeyboardKey(&static_cast<WaylandConnection*>(data)->typing, code, state == WL_KEYBOARD_KEY_STATE_PRESSED,
                         time, tkWaylandNowMs());
}

void modifiers(void* data, wl_keyboard*, uint32_t, uint32_t depressed, uint32_t latched, uint32_t locked,
               uint32_t group) {
    tkWaylandKeyboardModifiers(&static_cast<WaylandConnection*>(data)->typing, depressed, latched, locked, group);
}

void repeatInfo(void* data, wl_keyboard*, int32_t rate, int32_t delay) {
    WaylandKeyRepeat* repeat = &static_cast<WaylandConnection*>(data)->typing.repeat;
    // Stored as sent; a rate of 0 or less turns repeats off, since repeating() needs a positive
    // rate.
    repeat->rate = rate;
    repeat->delay = delay;
}

const wl_keyboard_listener kKeyboardListener = {keymap, keyboardEnter, keyboardLeave, key, modifiers, repeatInfo};

// --- wl_pointer

void pointerEnter(void* data, wl_pointer*, uint32_t, wl_surface* surface, wl_fixed_t x, wl_fixed_t y) {
    auto* c = static_cast<WaylandConnection*>(data);
    c->pointerFocus = surface;
    // Positions come as wl_fixed_t fixed point and are kept as whole surface pixels, the unit
    // WaylandClick records.
    c->pointerX = wl_fixed_to_int(x);
    c->pointerY = wl_fixed_to_int(y);
}

void pointerLeave(void* data, wl_pointer*, uint32_t, wl_surface* surface) {
    auto* c = static_cast<WaylandConnection*>(data);
    // A leave for a surface other than the focused one is ignored, so a late leave cannot clear a
    // newer focus.
    if (c->pointerFocus == surface) c->pointerFocus = nullptr;
}

void pointerMotion(void* data, wl_pointer*, uint32_t, wl_fixed_t x, wl_fixed_t y) {
    auto* c = static_cast<WaylandConnection*>(data);
    c->pointerX = wl_fixed_to_int(x);
    c->pointerY = wl_fixed_to_int(y);
}

void pointerButton(void* data, wl_pointer*, uint32_t serial, uint32_t, uint32_t button, uint32_t state) {
    auto* c = static_cast<WaylandConnection*>(data);
    // Only the left button counts, and only while some surface has the pointer to attribute the
    // click to.
    if (button != kLeftButton || c->pointerFocus == nullptr) return;
    // The serial is kept because xdg_toplevel_move needs the serial of the button press that
    // starts the drag.
    c->clicks.push_back(
        WaylandClick{c->pointerFocus, c->pointerX, c->pointerY, state == WL_POINTER_BUTTON_STATE_PRESSED, serial});
}

// The wheel and the grouping of pointer events mean nothing to the program.
void pointerAxis(void*, wl_pointer*, uint32_t, uint32_t, wl_fixed_t) {}
void pointerFrame(void*, wl_pointer*) {}
void pointerAxisSource(void*, wl_pointer*, uint32_t) {}
void pointerAxisStop(void*, wl_pointer*, uint32_t, uint32_t) {}
void pointerAxisDiscrete(void*, wl_pointer*, uint32_t, int32_t) {}
void pointerAxisValue120(void*, wl_pointer*, uint32_t, int32_t) {}

// The entries follow the order of wl_pointer's events, one handler for each event the bound
// version can send.
const wl_pointer_listener kPointerListener = {pointerEnter,     pointerLeave,      pointerMotion,
                                              pointerButton,    pointerAxis,       pointerFrame,
                                              pointerAxisSource, pointerAxisStop, pointerAxisDiscrete,
                                              pointerAxisValue120};

// --- wl_seat, xdg_wm_base, wl_registry

void seatCapabilities(void* data, wl_seat* seat, uint32_t capabilities) {
    auto* c = static_cast<WaylandConnection*>(data);
    const bool keyboard = (capabilities & WL_SEAT_CAPABILITY_KEYBOARD) != 0;
    const bool pointer = (capabilities & WL_SEAT_CAPABILITY_POINTER) != 0;
    // Capabilities may change at any time: the keyboard and pointer are got or released to match
    // each new set, and a grant repeated while one is held binds nothing new.
    if (keyboard && c->keyboard == nullptr) {
        c->keyboard = wl_seat_get_keyboard(seat);
        wl_keyboard_add_listener(c->keyboard, &kKeyboardListener, c);
    } else if (!keyboard && c->keyboard != nullptr) {
        wl_keyboard_release(c->keyboard);
        c->keyboard = nullptr;
    }
    if (pointer && c->pointer == nullptr) {
        c->pointer = wl_seat_get_pointer(seat);
        wl_pointer_add_listener(c->pointer, &kPointerListener, c);
    } else if (!pointer && c->pointer != nullptr) {
        wl_pointer_release(c->pointer);
        c->pointer = nullptr;
    }
}

void seatName(void*, wl_seat*, const char*) {}

const wl_seat_listener kSeatListener = {seatCapabilities, seatName};

// Answered at once from dispatch, so the compositor sees the client responding.
void shellPing(void*, xdg_wm_base* shell, uint32_t serial) { xdg_wm_base_pong(shell, serial); }

const xdg_wm_base_listener kShellListener = {shellPing};

void global(void* data, wl_registry* registry, uint32_t name, const char* interface, uint32_t version) {
    auto* c = static_cast<WaylandConnection*>(data);
    // Each global is bound at the lower of the compositor's version and the highest one the
    // program's listeners handle.
    auto bind = [&](const wl_interface* wanted, uint32_t most) {
        return wl_registry_bind(registry, name, wanted, std::min(version, most));
    };
    // Interfaces are matched by name; any other global is left unbound.
    if (std::strcmp(interface, wl_compositor_interface.name) == 0) {
        c->compositor = static_cast<wl_compositor*>(bind(&wl_compositor_interface, 4));
    } else if (std::strcmp(interface, xdg_wm_base_interface.name) == 0) {
        c->shell = static_cast<xdg_wm_base*>(bind(&xdg_wm_base_interface, kShellVersion));
        xdg_wm_base_add_listener(c->shell, &kShellListener, c);
    } else if (std::strcmp(interface, wl_subcompositor_interface.name) == 0) {
        c->subcompositor = static_cast<wl_subcompositor*>(bind(&wl_subcompositor_interface, 1));
    } else if (std::strcmp(interface, wl_shm_interface.name) == 0) {
        c->shm = static_cast<wl_shm*>(bind(&wl_shm_interface, 1));
    } else if (std::strcmp(interface, zxdg_decoration_manager_v1_interface.name) == 0) {
        c->decorations = static_cast<zxdg_decoration_manager_v1*>(bind(&zxdg_decoration_manager_v1_interface, 1));
    } else if (std::strcmp(interface, wl_seat_interface.name) == 0 && c->seat == nullptr) {
        c->seat = static_cast<wl_seat*>(bind(&wl_seat_interface, kSeatVersion));
        wl_seat_add_listener(c->seat, &kSeatListener, c);
    }
}

// Withdrawn globals are not tracked: the proxies already bound stay in the connection.
void globalRemove(void*, wl_registry*, uint32_t) {}

const wl_registry_listener kRegistryListener = {global, globalRemove};

// --- EGL

bool openEgl(WaylandConnection* c, std::string* error) {
    // eglGetPlatformDisplayEXT is an extension and must be fetched at run time; without it there
    // is no Wayland EGL display and opening fails.
    auto platformDisplay =
        reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    c->egl = platformDisplay != nullptr ? platformDisplay(EGL_PLATFORM_WAYLAND_EXT, c->display, nullptr)
                                        : EGL_NO_DISPLAY;
    EGLint major = 0, minor = 0;
    if (c->egl == EGL_NO_DISPLAY || !eglInitialize(c->egl, &major, &minor)) {
        *error = "EGL cannot draw on the Wayland display";
        return false;
    }
    if (!tkChooseEglConfig(c->egl, EGL_WINDOW_BIT, true, &c->config)) {
        *error = "no EGL configuration offers an 8-bit RGB window without alpha and a depth buffer of at least " +
                 std::to_string(TK_MIN_DEPTH_BITS) + " bits for OpenGL";
        return false;
    }
    // The API must be bound before eglCreateContext, since a context is made for whichever API is
    // bound on the thread at that moment.
    if (!eglBindAPI(EGL_OPENGL_API)) {
        *error = "EGL offers no desktop OpenGL";
        return false;
    }
    // The program draws with the fixed-function pipeline: a compatibility
    // profile.
    const EGLint contextAttributes[] = {EGL_CONTEXT_OPENGL_PROFILE_MASK,
                                        EGL_CONTEXT_OPENGL_COMPATIBILITY_PROFILE_BIT, EGL_NONE};
    c->context = eglCreateContext(c->egl, c->config, EGL_NO_CONTEXT, contextAttributes);
    if (c->context == EGL_NO_CONTEXT) {
        *error = "no compatibility-profile GL context on the Wayland display";
        return false;
    }
    return true;
}

// Each step checks that its part was made, so a connection that failed at any stage of
// tkWaylandConnect can be passed here; the struct itself is freed last.
void closeConnection(WaylandConnection* c) {
    if (c->egl != EGL_NO_DISPLAY) {
        if (c->context != EGL_NO_CONTEXT) eglDestroyContext(c->egl, c->context);
        eglTerminate(c->egl);
    }
    tkWaylandKeyboardDropKeymap(&c->typing);
    // Unreffed only after the keymap and state made from it are dropped.
    if (c->typing.xkb != nullptr) xkb_context_unref(c->typing.xkb);
    if (c->display != nullptr) wl_display_disconnect(c->display);
    delete c;
}

// _exit skips atexit handlers and stdio's own flushing, which is why stderr is flushed by hand
// just before.
[[noreturn]] void connectionLost() {
    const char* name = std::getenv("WAYLAND_DISPLAY");
    std::fprintf(stderr, "RC:Lost the connection to the Wayland display \"%s\"\n", name != nullptr ? name : "");
    std::fflush(stderr);
    _exit(1);
}

}  // namespace

double tkWaylandNow() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

uint32_t tkWaylandNowMs() {
    using namespace std::chrono;
    // The cast keeps the low 32 bits, so the value wraps as the compositor's event times do and
    // the two can be subtracted as uint32_t.
    return static_cast<uint32_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

WaylandConnection* tkWaylandConnection() { return opened; }

WaylandConnection* tkWaylandConnect(std::string* error) {
    // A second or later call returns the open connection and leaves `error` untouched.
    if (opened != nullptr) return opened;
    auto* c = new WaylandConnection;
    // With nullptr, libwayland takes the socket name from WAYLAND_DISPLAY, or wayland-0 when it is
    // unset, which the message below mirrors.
    c->display = wl_display_connect(nullptr);
    if (c->display == nullptr) {
        const char* name = std::getenv("WAYLAND_DISPLAY");
        *error = std::string("Cannot open the Wayland display \"") + (name != nullptr ? name : "wayland-0") + "\"";
        closeConnection(c);
        return nullptr;
    }
    // Made before the roundtrips, because the keymap can arrive during the second one and is
    // compiled against this context.
    c->typing.xkb = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
    c->registry = wl_display_get_registry(c->display);
    wl_registry_add_listener(c->registry, &kRegistryListener, c);
    // The globals, then what binding them sent (the seat's capabilities,
    // the keymap).
    wl_display_roundtrip(c->display);
    wl_display_roundtrip(c->display);
    // Only the compositor and xdg_wm_base are required; a missing seat, shm, subcompositor or
    // decoration manager leaves that field nullptr for callers to check.
    if (c->compositor == nullptr || c->shell == nullptr) {
        *error = "The Wayland compositor offers no xdg-shell windows";
        closeConnection(c);
        return nullptr;
    }
    if (!openEgl(c, error)) {
        closeConnection(c);
        return nullptr;
    }
    // Published only after EGL succeeds, so tkWaylandConnection never returns a half-opened
    // connection.
    opened = c;
    return c;
}

void tkWaylandPump(WaylandConnection* c, int timeoutMs) {
    // A repeat falling due ends the wait.
    const int32_t untilRepeat = tkWaylandKeyboardRepeatWait(&c->typing, tkWaylandNowMs());
    // For example, a timeout of -1 (poll waits forever) with a repeat due in 40 ms waits 40, a
    // timeout of 100 also waits 40, a timeout of 0 stays 0, and a repeat wait of -1 leaves any
    // timeout alone.
    if (untilRepeat >= 0 && timeoutMs != 0) timeoutMs = timeoutMs < 0 ? untilRepeat : std::min(timeoutMs, untilRepeat);
    // prepare_read fails while events sit in the queue, so those are dispatched first; once it
    // succeeds, exactly one of read_events or cancel_read must follow, and each path below does
    // one.
    while (wl_display_prepare_read(c->display) != 0)
        if (wl_display_dispatch_pending(c->display) < 0) connectionLost();
    // A full socket is not an error: what is left goes with the next flush.
    if (wl_display_flush(c->display) < 0 && errno != EAGAIN) {
        wl_display_cancel_read(c->display);
        connectionLost();
    }
    // Polling the socket directly, rather than a blocking dispatch, lets the timeout and the
    // repeat wait apply.
    pollfd descriptor{wl_display_get_fd(c->display), POLLIN, 0};
    if (poll(&descriptor, 1, timeoutMs) > 0) {
        if (wl_display_read_events(c->display) < 0) connectionLost();
    } else {
        wl_display_cancel_read(c->display);
    }
    // Runs the listeners above for what read_events queued, and for nothing when the poll timed
    // out.
    if (wl_display_dispatch_pending(c->display) < 0) connectionLost();
    // Repeats are queued after what has arrived is read: a release among it
    // ends them at its own time.
    tkWaylandKeyboardQueueRepeats(&c->typing, tkWaylandNowMs());
}
