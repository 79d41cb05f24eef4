/*
 * Opens an OpenGL context on an EGL pbuffer with no window system, on Mesa's surfaceless platform
 * or on one of the devices EGL enumerates, and lists those devices by DRM file and kernel driver.
 * Each public call first loads the client-extension entry points with deviceCalls; enumerate and
 * describe then number and name devices through them. tkOpenOffscreen goes display, configuration,
 * pbuffer, API binding, context, make-current, and every failure once the display is stored goes
 * through fail, which keeps the EGL error code and releases what was made with tkCloseOffscreen.
 */
#include "platform/offscreen.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <limits.h>
#include <stdlib.h>

#include <cstdio>
#include <cstring>

#include "platform/buffer_request.h"
#include "platform/egl/egl_config.h"

namespace {

// Caps how many handles queryDevices writes into the fixed arrays, so device numbers run from 0 to
// at most 31.
enum { kMaxDevices = 32 };

// Entry points loaded through eglGetProcAddress; queryDevices and queryString stay null unless
// both device enumeration and device query are offered.
struct DeviceCalls {
    PFNEGLQUERYDEVICESEXTPROC queryDevices;
    PFNEGLQUERYDEVICESTRINGEXTPROC queryString;
    PFNEGLGETPLATFORMDISPLAYEXTPROC platformDisplay;
};

// Whole-word match in a space-separated list: a hit counts only with the list start or a space
// before it and a space or the end after it. So "EGL_EXT_device_drm" is not found inside
// "EGL_EXT_device_drm_render_node", and the search resumes one byte on to find a later exact
// entry. A null list is false.
bool hasExtension(const char* list, const char* name) {
    if (list == nullptr) return false;
    const size_t length = std::strlen(name);
    for (const char* at = std::strstr(list, name); at != nullptr; at = std::strstr(at + 1, name))
        if ((at == list || at[-1] == ' ') && (at[length] == ' ' || at[length] == '\0')) return true;
    return false;
}

// The client extensions' entry points; false with the reason when the EGL
// library lacks them.
bool deviceCalls(DeviceCalls* calls, std::string* error) {
    // Querying EGL_NO_DISPLAY returns the client extensions, which exist before any display is
    // opened.
    const char* client = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
    if (!hasExtension(client, "EGL_EXT_platform_base")) {
        *error = "the EGL library has no platform extension (EGL_EXT_platform_base)";
        return false;
    }
    calls->platformDisplay =
        reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    // Cleared first so that enumerate can tell from nulls that device enumeration is unavailable.
    calls->queryDevices = nullptr;
    calls->queryString = nullptr;
    if (hasExtension(client, "EGL_EXT_device_enumeration") && hasExtension(client, "EGL_EXT_device_query")) {
        calls->queryDevices = reinterpret_cast<PFNEGLQUERYDEVICESEXTPROC>(eglGetProcAddress("eglQueryDevicesEXT"));
        calls->queryString =
            reinterpret_cast<PFNEGLQUERYDEVICESTRINGEXTPROC>(eglGetProcAddress("eglQueryDeviceStringEXT"));
    }
    // Success needs only platformDisplay: the surfaceless path works without device enumeration.
    return calls->platformDisplay != nullptr;
}

bool enumerate(const DeviceCalls* calls, EGLDeviceEXT* devices, EGLint* count, std::string* error) {
    if (calls->queryDevices == nullptr || calls->queryString == nullptr) {
        *error = "the EGL library cannot enumerate devices (EGL_EXT_device_enumeration)";
        return false;
    }
    // Writes at most kMaxDevices handles and stores in count how many it wrote.
    if (!calls->queryDevices(kMaxDevices, devices, count)) {
        *error = "the EGL devices cannot be enumerated";
        return false;
    }
    return true;
}

// The kernel driver of a DRM device file, from sysfs: /dev/dri/renderD128
// is /sys/class/drm/renderD128, whose device/driver links to the driver.
std::string kernelDriver(const std::string& file) {
    // With no '/', rfind gives npos, and npos + 1 wraps to 0, so the whole name is used.
    const std::string node = file.substr(file.rfind('/') + 1);
    char target[PATH_MAX];
    const std::string link = "/sys/class/drm/" + node + "/device/driver";
    // realpath follows the sysfs symlink; if sysfs or the node is missing, the driver is reported
    // as unknown. A target ".../drivers/NAME" yields "NAME".
    if (realpath(link.c_str(), target) == nullptr) return "unknown driver";
    const std::string path = target;
    return path.substr(path.rfind('/') + 1);
}

OffscreenDevice describe(const DeviceCalls* calls, EGLDeviceEXT device) {
    OffscreenDevice described;
    const char* extensions = calls->queryString(device, EGL_EXTENSIONS);
    const char* file = nullptr;
    // The render node is preferred; the primary device file is used only when the render node is
    // not offered or its query returns null.
    if (hasExtension(extensions, "EGL_EXT_device_drm_render_node"))
        file = calls->queryString(device, EGL_DRM_RENDER_NODE_FILE_EXT);
    if (file == nullptr && hasExtension(extensions, "EGL_EXT_device_drm"))
        file = calls->queryString(device, EGL_DRM_DEVICE_FILE_EXT);
    if (file != nullptr) described.file = file;
    // Software is tested first, so a software device is named "software" even when it has a file.
    described.driver = hasExtension(extensions, "EGL_MESA_device_software") ? "software"
                       : file != nullptr                                   ? kernelDriver(file)
                                                                           : "unknown driver";
    return described;
}

// Reads eglGetError before tkCloseOffscreen, because the cleanup's own EGL calls would replace the
// error code; %04x pads to at least four hex digits.
bool fail(OffscreenSurface* surface, std::string* error, const std::string& what) {
    char code[16];
    std::snprintf(code, sizeof code, "0x%04x", static_cast<unsigned>(eglGetError()));
    *error = what + " (EGL error " + code + ")";
    tkCloseOffscreen(surface);
    return false;
}

}  // namespace

bool tkListOffscreenDevices(std::vector<OffscreenDevice>* devices, std::string* error) {
    DeviceCalls calls;
    EGLDeviceEXT found[kMaxDevices];
    EGLint count = 0;
    // Both steps write the reason into error; devices is cleared only after they succeed, so on
    // failure the caller's list is left as it was.
    if (!deviceCalls(&calls, error) || !enumerate(&calls, found, &count, error)) return false;
    devices->clear();
    for (EGLint i = 0; i < count; ++i) devices->push_back(describe(&calls, found[i]));
    return true;
}

bool tkOpenOffscreen(int device, int width, int height, OffscreenSurface* surface, std::string* error) {
    *surface = OffscreenSurface{};
    DeviceCalls calls;
    if (!deviceCalls(&calls, error)) return false;
    EGLDisplay display = EGL_NO_DISPLAY;
    // A negative number selects the surfaceless platform; any non-negative one is an index into
    // the enumerated devices.
    if (device < 0) {
        if (!hasExtension(eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS), "EGL_MESA_platform_surfaceless")) {
            *error = "the EGL library has no surfaceless platform (EGL_MESA_platform_surfaceless)";
            return false;
        }
        display = calls.platformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
        surface->device = "surfaceless";
    } else {
        EGLDeviceEXT found[kMaxDevices];
        EGLint count = 0;
        if (!enumerate(&calls, found, &count, error)) return false;
        // count can be smaller than kMaxDevices, so the index is checked against what was actually
        // found.
        if (device >= count) {
            *error = "there is no EGL device " + std::to_string(device);
            return false;
        }
        display = calls.platformDisplay(EGL_PLATFORM_DEVICE_EXT, found[device], nullptr);
        const OffscreenDevice described = describe(&calls, found[device]);
        surface->device = "device " + std::to_string(device) + " (" +
                          (described.file.empty() ? described.driver : described.file) + ")";
    }
    // Stored before eglInitialize so that fail can terminate a display that exists but does not
    // initialise; EGL_NO_DISPLAY is a null handle, so tkCloseOffscreen then does nothing.
    surface->display = display;
    EGLint major = 0, minor = 0;
    if (display == EGL_NO_DISPLAY || !eglInitialize(display, &major, &minor))
        return fail(surface, error, "the EGL display cannot be opened on " + surface->device);
    EGLConfig config = nullptr;
    if (!tkChooseEglConfig(display, EGL_PBUFFER_BIT, false, &config))
        return fail(surface, error,
                    "no EGL configuration offers an 8-bit RGB pbuffer with a depth buffer of at least " +
                        std::to_string(TK_MIN_DEPTH_BITS) + " bits for OpenGL");
    const EGLint size[] = {EGL_WIDTH, width, EGL_HEIGHT, height, EGL_NONE};
    surface->surface = eglCreatePbufferSurface(display, config, size);
    if (surface->surface == EGL_NO_SURFACE)
        return fail(surface, error,
                    "no " + std::to_string(width) + "x" + std::to_string(height) + " pbuffer surface");
    // The context's API is the one bound when it is created, and EGL's default is OpenGL ES, so
    // the binding must come before eglCreateContext.
    if (!eglBindAPI(EGL_OPENGL_API)) return fail(surface, error, "EGL offers no desktop OpenGL");
    const EGLint contextAttributes[] = {EGL_CONTEXT_OPENGL_PROFILE_MASK,
                                        EGL_CONTEXT_OPENGL_COMPATIBILITY_PROFILE_BIT, EGL_NONE};
    surface->context = eglCreateContext(display, config, EGL_NO_CONTEXT, contextAttributes);
    if (surface->context == EGL_NO_CONTEXT) return fail(surface, error, "no compatibility-profile GL context");
    // The one pbuffer serves for both drawing and reading.
    if (!eglMakeCurrent(display, surface->surface, surface->surface, surface->context))
        return fail(surface, error, "the GL context cannot be made current");
    return true;
}

void tkCloseOffscreen(OffscreenSurface* surface) {
    // Null means nothing was opened or it is already closed, so a second call returns here.
    if (surface->display == nullptr) return;
    // Unbinds first: EGL defers destroying a context or surface while it is current.
    eglMakeCurrent(surface->display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    if (surface->context != nullptr) eglDestroyContext(surface->display, surface->context);
    if (surface->surface != nullptr) eglDestroySurface(surface->display, surface->surface);
    eglTerminate(surface->display);
    *surface = OffscreenSurface{};
}

void tkMarkOffscreenFrame(const OffscreenSurface* surface) {
    // Does nothing on a surface that was never opened or is already closed.
    if (surface->display == nullptr || surface->surface == nullptr) return;
    eglSwapBuffers(surface->display, surface->surface);
}
