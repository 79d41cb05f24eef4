// Small X11 helper for the end-to-end tests.
//   rc-test-xtool close WINDOW-ID       asks the window to close, as a window
//                                       manager's close button does
//   rc-test-xtool snap WINDOW-ID FILE   writes the window's pixels as a PPM
//   rc-test-xtool geometry WINDOW-ID    prints "x y width height" of the window
//                                       on the root
//   rc-test-xtool frame WINDOW-ID       prints the window manager's frame around it:
//                                       "left right top bottom" (0 0 0 0 without one)
//   rc-test-xtool transient WINDOW-ID   prints the window it is transient for (0: none)
//   rc-test-xtool state WINDOW-ID       prints the names in its _NET_WM_STATE
//   rc-test-xtool sizehints WINDOW-ID   prints "min-width min-height max-width max-height"
//   rc-test-xtool wmclose WINDOW-ID     asks the window manager to close the window
//                                       (_NET_CLOSE_WINDOW); without one, asks the window
//   rc-test-xtool unmaximise WINDOW-ID  asks the window manager to take the maximised
//                                       state off the window (nothing without one)
//   rc-test-xtool text STRING FILE      writes a PPM of the string drawn in black on
//                                       white with the server's "fixed" font (the
//                                       font the program's message box uses), as
//                                       wide as the text and as high as the font
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

int closeWindow(Display* display, Window window) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, window, False, NoEventMask, &event);
    XFlush(display);
    return 0;
}

int snapWindow(Display* display, Window window, const char* path) {
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, window, &attributes)) return 1;
    XImage* image = XGetImage(display, window, 0, 0, attributes.width, attributes.height, AllPlanes, ZPixmap);
    if (image == nullptr) return 1;
    FILE* file = std::fopen(path, "wb");
    if (file == nullptr) {
        XDestroyImage(image);
        return 1;
    }
    std::fprintf(file, "P6\n%d %d\n255\n", attributes.width, attributes.height);
    for (int y = 0; y < attributes.height; ++y) {
        for (int x = 0; x < attributes.width; ++x) {
            unsigned long pixel = XGetPixel(image, x, y);
            unsigned char rgb[3] = {static_cast<unsigned char>((pixel & image->red_mask) >> 16),
                                    static_cast<unsigned char>((pixel & image->green_mask) >> 8),
                                    static_cast<unsigned char>(pixel & image->blue_mask)};
            std::fwrite(rgb, 1, 3, file);
        }
    }
    std::fclose(file);
    XDestroyImage(image);
    return 0;
}

int printGeometry(Display* display, Window window) {
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, window, &attributes)) return 1;
    Window child;
    int x = 0, y = 0;
    XTranslateCoordinates(display, window, DefaultRootWindow(display), 0, 0, &x, &y, &child);
    std::printf("%d %d %d %d\n", x, y, attributes.width, attributes.height);
    return 0;
}

// One 32-bit property as longs; empty when absent.
std::vector<long> readLongs(Display* display, Window window, const char* name, Atom type) {
    std::vector<long> values;
    Atom actual = None;
    int format = 0;
    unsigned long count = 0, remaining = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display, window, XInternAtom(display, name, False), 0, 1024, False, type, &actual, &format,
                           &count, &remaining, &data) == Success &&
        data != nullptr) {
        if (actual == type && format == 32) values.assign(reinterpret_cast<long*>(data), reinterpret_cast<long*>(data) + count);
        XFree(data);
    }
    return values;
}

bool windowManagerRunning(Display* display) {
    std::vector<long> check = readLongs(display, DefaultRootWindow(display), "_NET_SUPPORTING_WM_CHECK", XA_WINDOW);
    return !check.empty();
}

void sendToRoot(Display* display, Window window, const char* message, long l0, long l1, long l2, long l3) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, message, False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = l0;
    event.xclient.data.l[1] = l1;
    event.xclient.data.l[2] = l2;
    event.xclient.data.l[3] = l3;
    XSendEvent(display, DefaultRootWindow(display), False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
    XFlush(display);
}

int printFrame(Display* display, Window window) {
    std::vector<long> e = readLongs(display, window, "_NET_FRAME_EXTENTS", XA_CARDINAL);
    if (e.size() != 4) e.assign(4, 0);
    std::printf("%ld %ld %ld %ld\n", e[0], e[1], e[2], e[3]);
    return 0;
}

int printTransient(Display* display, Window window) {
    Window owner = 0;
    if (!XGetTransientForHint(display, window, &owner)) owner = 0;
    std::printf("%lu\n", static_cast<unsigned long>(owner));
    return 0;
}

int printState(Display* display, Window window) {
    for (long value : readLongs(display, window, "_NET_WM_STATE", XA_ATOM)) {
        char* name = XGetAtomName(display, static_cast<Atom>(value));
        if (name != nullptr) {
            std::printf("%s ", name);
            XFree(name);
        }
    }
    std::printf("\n");
    return 0;
}

int printSizeHints(Display* display, Window window) {
    XSizeHints hints{};
    long supplied = 0;
    if (!XGetWMNormalHints(display, window, &hints, &supplied)) return 1;
    std::printf("%d %d %d %d\n", (hints.flags & PMinSize) ? hints.min_width : 0,
                (hints.flags & PMinSize) ? hints.min_height : 0, (hints.flags & PMaxSize) ? hints.max_width : 0,
                (hints.flags & PMaxSize) ? hints.max_height : 0);
    return 0;
}

int managerClose(Display* display, Window window) {
    if (!windowManagerRunning(display)) return closeWindow(display, window);
    sendToRoot(display, window, "_NET_CLOSE_WINDOW", CurrentTime, 2, 0, 0);  // 2: from a pager or person
    return 0;
}

int unmaximise(Display* display, Window window) {
    sendToRoot(display, window, "_NET_WM_STATE", 0 /* remove */,
               static_cast<long>(XInternAtom(display, "_NET_WM_STATE_MAXIMIZED_VERT", False)),
               static_cast<long>(XInternAtom(display, "_NET_WM_STATE_MAXIMIZED_HORZ", False)), 2);
    return 0;
}

// Draws the text as XDrawString does in a window, into a pixmap of the
// screen's depth, and writes it with snapWindow's pixel layout.
int drawText(Display* display, const char* text, const char* path) {
    XFontStruct* font = XLoadQueryFont(display, "fixed");
    if (font == nullptr) font = XLoadQueryFont(display, "*");
    if (font == nullptr) return 1;
    const int length = static_cast<int>(std::strlen(text));
    const int width = std::max(1, XTextWidth(font, text, length));
    const int height = font->ascent + font->descent;
    const int screen = DefaultScreen(display);
    Pixmap pixmap = XCreatePixmap(display, RootWindow(display, screen), width, height, DefaultDepth(display, screen));
    GC gc = XCreateGC(display, pixmap, 0, nullptr);
    XSetFont(display, gc, font->fid);
    XSetForeground(display, gc, WhitePixel(display, screen));
    XFillRectangle(display, pixmap, gc, 0, 0, width, height);
    XSetForeground(display, gc, BlackPixel(display, screen));
    XDrawString(display, pixmap, gc, 0, font->ascent, text, length);
    XImage* image = XGetImage(display, pixmap, 0, 0, width, height, AllPlanes, ZPixmap);
    const Visual* visual = DefaultVisual(display, screen);
    int status = 1;
    FILE* file = image != nullptr ? std::fopen(path, "wb") : nullptr;
    if (file != nullptr) {
        std::fprintf(file, "P6\n%d %d\n255\n", width, height);
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                // A pixmap's image has no colour masks: the screen's visual has.
                unsigned long pixel = XGetPixel(image, x, y);
                unsigned char rgb[3] = {static_cast<unsigned char>((pixel & visual->red_mask) >> 16),
                                        static_cast<unsigned char>((pixel & visual->green_mask) >> 8),
                                        static_cast<unsigned char>(pixel & visual->blue_mask)};
                std::fwrite(rgb, 1, 3, file);
            }
        }
        std::fclose(file);
        status = 0;
    }
    if (image != nullptr) XDestroyImage(image);
    XFreeGC(display, gc);
    XFreePixmap(display, pixmap);
    XFreeFont(display, font);
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s close|snap|geometry|frame|transient|state|sizehints|wmclose|unmaximise WINDOW-ID [FILE] | text STRING FILE\n", argv[0]);
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "cannot open display\n");
        return 1;
    }
    Window window = std::strtoul(argv[2], nullptr, 0);
    int status = 2;
    if (std::strcmp(argv[1], "close") == 0) status = closeWindow(display, window);
    else if (std::strcmp(argv[1], "snap") == 0 && argc == 4) status = snapWindow(display, window, argv[3]);
    else if (std::strcmp(argv[1], "geometry") == 0) status = printGeometry(display, window);
    else if (std::strcmp(argv[1], "frame") == 0) status = printFrame(display, window);
    else if (std::strcmp(argv[1], "transient") == 0) status = printTransient(display, window);
    else if (std::strcmp(argv[1], "state") == 0) status = printState(display, window);
    else if (std::strcmp(argv[1], "sizehints") == 0) status = printSizeHints(display, window);
    else if (std::strcmp(argv[1], "wmclose") == 0) status = managerClose(display, window);
    else if (std::strcmp(argv[1], "unmaximise") == 0) status = unmaximise(display, window);
    else if (std::strcmp(argv[1], "text") == 0 && argc == 4) status = drawText(display, argv[2], argv[3]);
    XCloseDisplay(display);
    return status;
}
