// The frame the program draws round its windows where the compositor draws
// none (weston, GNOME: no xdg-decoration): a dark bar above the drawing
// area, a subsurface with a shared-memory picture (platform/wayland/
// bar_picture.h) showing the window's title, that moves the window when
// dragged, with a red close box at its right end. The window's
// geometry includes the bar, so the compositor places and sizes the whole.
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>

#include "platform/wayland/bar_picture.h"
#include "platform/wayland/toplevel.h"

namespace {

const int32_t kBarHeight = kWaylandBarHeight;

// The bar's picture, XRGB, width x kBarHeight, with the window's title;
// nullptr when no memory.
wl_buffer* drawBar(WaylandConnection* c, int32_t width, const char* title) {
    const int32_t stride = width * 4;
    const size_t size = static_cast<size_t>(stride) * kBarHeight;
    const int fd = memfd_create("zarelloop-frame", MFD_CLOEXEC);
    if (fd < 0) return nullptr;
    if (ftruncate(fd, static_cast<off_t>(size)) != 0) {
        close(fd);
        return nullptr;
    }
    void* memory = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (memory == MAP_FAILED) {
        close(fd);
        return nullptr;
    }
    tkWaylandPaintBar(static_cast<uint32_t*>(memory), width, kBarHeight, title, tkTextPainter());
    munmap(memory, size);
    wl_shm_pool* pool = wl_shm_create_pool(c->shm, fd, static_cast<int32_t>(size));
    wl_buffer* buffer = wl_shm_pool_create_buffer(pool, 0, width, kBarHeight, stride, WL_SHM_FORMAT_XRGB8888);
    wl_shm_pool_destroy(pool);
    close(fd);
    return buffer;
}

}  // namespace

bool tkWaylandOwnFrame(const WaylandToplevel* w) {
    const bool serverFramed = w->decoration != nullptr && w->serverFrame;
    return !serverFramed && w->connection->subcompositor != nullptr && w->connection->shm != nullptr;
}

void tkWaylandUpdateFrame(WaylandToplevel* w) {
    WaylandConnection* c = w->connection;
    if (!tkWaylandOwnFrame(w) || w->width <= 0) return;
    const bool shown = tkWaylandBarShown(true, w->fullScreen);
    if ((shown ? w->width : 0) == w->frameWidth) return;
    if (w->frameSurface == nullptr) {
        w->frameSurface = wl_compositor_create_surface(c->compositor);
        w->frameSubsurface = wl_subcompositor_get_subsurface(c->subcompositor, w->frameSurface, w->surface);
        wl_subsurface_set_position(w->frameSubsurface, 0, -kBarHeight);
        wl_subsurface_set_desync(w->frameSubsurface);
    }
    if (w->frameBuffer != nullptr) wl_buffer_destroy(w->frameBuffer);
    w->frameBuffer = shown ? drawBar(c, w->width, w->title.c_str()) : nullptr;
    wl_surface_attach(w->frameSurface, w->frameBuffer, 0, 0);
    if (w->frameBuffer != nullptr) wl_surface_damage(w->frameSurface, 0, 0, w->width, kBarHeight);
    wl_surface_commit(w->frameSurface);
    if (shown)
        xdg_surface_set_window_geometry(w->shellSurface, 0, -kBarHeight, w->width, w->height + kBarHeight);
    else
        xdg_surface_set_window_geometry(w->shellSurface, 0, 0, w->width, w->height);
    w->frameWidth = w->frameBuffer != nullptr ? w->width : 0;
}

bool tkWaylandFrameClick(WaylandToplevel* w, const WaylandClick& click) {
    if (w->frameSurface == nullptr || click.surface != w->frameSurface) return false;
    const bool inCloseBox = click.x >= w->frameWidth - kBarHeight;
    if (click.pressed && !inCloseBox && w->connection->seat != nullptr)
        xdg_toplevel_move(w->toplevel, w->connection->seat, click.serial);
    else if (!click.pressed && inCloseBox)
        w->closeRequested = true;
    return true;
}

void tkWaylandDestroyFrame(WaylandToplevel* w) {
    if (w->frameSubsurface != nullptr) wl_subsurface_destroy(w->frameSubsurface);
    if (w->frameSurface != nullptr) wl_surface_destroy(w->frameSurface);
    if (w->frameBuffer != nullptr) wl_buffer_destroy(w->frameBuffer);
    w->frameSubsurface = nullptr;
    w->frameSurface = nullptr;
    w->frameBuffer = nullptr;
    w->frameWidth = 0;
}
