// The message box is a plain X11 dialog: transient for the owner window,
// centred over it, marked modal for window managers that honour it, the text drawn with the
// server's default font, and one OK button.
#include "platform/message_box.h"
#include "platform/x11/x11_calls.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Splits on '\n' only and always yields at least one line: "" gives one empty line, and "a\n"
// gives "a" and an empty line that still takes a line's height.
std::vector<std::string> splitLines(const char* text) {
    std::vector<std::string> lines;
    std::string line;
    for (const char* p = text; *p != '\0'; ++p) {
        if (*p == '\n') {
            lines.push_back(line);
            line.clear();
        } else {
            line.push_back(*p);
        }
    }
    lines.push_back(line);
    return lines;
}

// Pixel positions and sizes inside the box, all computed once from the font and text by layoutFor.
struct BoxLayout {
    int width, height;
    int lineHeight, ascent;
    int buttonX, buttonY, buttonWidth, buttonHeight;
};

// Example: ascent 11, descent 2 and a widest line of 200 pixels give lineHeight 15, width 240 (20
// pixels of margin per side), buttonX 80. Two lines then give buttonY 20+30+15 = 65, buttonHeight
// 25 and height 65+25+15 = 105.
BoxLayout layoutFor(XFontStruct* font, const std::vector<std::string>& lines) {
    BoxLayout layout{};
    layout.ascent = font->ascent;
    layout.lineHeight = font->ascent + font->descent + 2;
    int textWidth = 0;
    for (const std::string& line : lines)
        textWidth = std::max(textWidth, XTextWidth(font, line.c_str(), static_cast<int>(line.size())));
    layout.width = textWidth + 40;
    layout.buttonWidth = 80;
    layout.buttonHeight = layout.lineHeight + 10;
    layout.buttonX = (layout.width - layout.buttonWidth) / 2;
    layout.buttonY = 20 + layout.lineHeight * static_cast<int>(lines.size()) + 15;
    layout.height = layout.buttonY + layout.buttonHeight + 15;
    return layout;
}

// Redraws the whole box every time: white background, black text, then the button outlined or,
// while pressed, filled black with "OK" in white. The foreground is set again at the start, so a
// white colour left by a pressed paint does no harm.
void paint(Display* display, Window box, GC gc, XFontStruct* font, const BoxLayout& layout,
           const std::vector<std::string>& lines, bool pressed) {
    int screen = DefaultScreen(display);
    XSetForeground(display, gc, WhitePixel(display, screen));
    XFillRectangle(display, box, gc, 0, 0, layout.width, layout.height);
    XSetForeground(display, gc, BlackPixel(display, screen));
    for (size_t i = 0; i < lines.size(); ++i)
        XDrawString(display, box, gc, 20, 20 + layout.ascent + layout.lineHeight * static_cast<int>(i),
                    lines[i].c_str(), static_cast<int>(lines[i].size()));
    if (pressed)
        XFillRectangle(display, box, gc, layout.buttonX, layout.buttonY, layout.buttonWidth, layout.buttonHeight);
    else
        XDrawRectangle(display, box, gc, layout.buttonX, layout.buttonY, layout.buttonWidth, layout.buttonHeight);
    const char* ok = "OK";
    int okWidth = XTextWidth(font, ok, 2);
    if (pressed) XSetForeground(display, gc, WhitePixel(display, screen));
    XDrawString(display, box, gc, layout.buttonX + (layout.buttonWidth - okWidth) / 2,
                layout.buttonY + (layout.buttonHeight + layout.ascent) / 2 - 1, ok, 2);
    // Flushed so the drawing appears at once rather than at the next event read.
    XFlush(display);
}

// Edges are inclusive, matching XDrawRectangle, whose outline covers width + 1 by height + 1
// pixels.
bool insideButton(const BoxLayout& layout, int x, int y) {
    return x >= layout.buttonX && x <= layout.buttonX + layout.buttonWidth && y >= layout.buttonY &&
           y <= layout.buttonY + layout.buttonHeight;
}

// Replaces the property with a single 32-bit atom value.
void setAtomProperty(Display* display, Window window, const char* property, const char* value) {
    Atom propertyAtom = XInternAtom(display, property, False);
    Atom valueAtom = XInternAtom(display, value, False);
    XChangeProperty(display, window, propertyAtom, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(&valueAtom), 1);
}

// A frame's sizes as a window manager reports them in _NET_FRAME_EXTENTS:
// left, right, top, bottom; all 0 without a frame.
struct FrameExtents {
    long left = 0, right = 0, top = 0, bottom = 0;
};

// Xlib returns 32-bit property items as longs, hence the cast. The extents are overwritten only
// when exactly four CARDINAL items arrive; otherwise they keep their previous values and false is
// returned.
bool readFrameExtents(Display* display, Window window, FrameExtents* extents) {
    Atom type = None;
    int format = 0;
    unsigned long count = 0, remaining = 0;
    unsigned char* data = nullptr;
    Atom property = XInternAtom(display, "_NET_FRAME_EXTENTS", False);
    bool found = false;
    if (XGetWindowProperty(display, window, property, 0, 4, False, XA_CARDINAL, &type, &format, &count, &remaining,
                           &data) == Success &&
        data != nullptr) {
        if (type == XA_CARDINAL && format == 32 && count == 4) {
            const long* e = reinterpret_cast<const long*>(data);
            *extents = FrameExtents{e[0], e[1], e[2], e[3]};
            found = true;
        }
        XFree(data);
    }
    return found;
}

// Counts a window manager as running when the root carries _NET_SUPPORTING_WM_CHECK with one
// window in it.
bool windowManagerRunning(Display* display) {
    Atom type = None;
    int format = 0;
    unsigned long count = 0, remaining = 0;
    unsigned char* data = nullptr;
    Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
    bool found = XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False, XA_WINDOW, &type, &format,
                                    &count, &remaining, &data) == Success &&
                 data != nullptr && count == 1;
    if (data != nullptr) XFree(data);
    return found;
}

// The frame a window manager will draw round the box, asked for before the
// box is shown (_NET_REQUEST_FRAME_EXTENTS); waits a short while for the
// answer.
FrameExtents boxFrameExtents(Display* display, Window box) {
    // Returns all zeros without a window manager, or when no answer arrives in the 25 tries of 20
    // ms each, about half a second.
    FrameExtents extents;
    if (!windowManagerRunning(display)) return extents;
    XEvent request{};
    request.xclient.type = ClientMessage;
    request.xclient.window = box;
    request.xclient.message_type = XInternAtom(display, "_NET_REQUEST_FRAME_EXTENTS", False);
    request.xclient.format = 32;
    // Sent to the root with the substructure masks, where a window manager listens for client
    // requests about other windows.
    XSendEvent(display, DefaultRootWindow(display), False, SubstructureRedirectMask | SubstructureNotifyMask, &request);
    XFlush(display);
    for (int tries = 0; tries < 25 && !readFrameExtents(display, box, &extents); ++tries) usleep(20000);
    return extents;
}

// Waits a short while for the owner to be shown: under a window manager the
// owner is placed and framed only then.
void waitUntilShown(Display* display, Window owner) {
    // Gives up after 50 tries of 20 ms, about one second, or at once when the owner's attributes
    // cannot be read.
    for (int tries = 0; tries < 50; ++tries) {
        XWindowAttributes attributes;
        if (!XGetWindowAttributes(display, owner, &attributes) || attributes.map_state == IsViewable) return;
        usleep(20000);
    }
}

// Where the box's frame goes (its top-left corner, which is where a window
// manager puts the frame of a window that names its position): centred over
// the owner's frame when there is an owner, otherwise over the screen; kept
// on the screen.
void placeOverOwner(Display* display, Window owner, int frameWidth, int frameHeight, int* x, int* y) {
    // Example: owner area at 100,80 in root coordinates, 640x480, frame left 2, right 2, top 24,
    // bottom 2: centre 98+322 = 420, 56+253 = 309. A 284x131 frame then goes to 278,244, clamped
    // between 0 and the screen edge minus the frame.
    const int screen = DefaultScreen(display);
    const int screenWidth = DisplayWidth(display, screen), screenHeight = DisplayHeight(display, screen);
    int centreX = screenWidth / 2, centreY = screenHeight / 2;
    XWindowAttributes attributes;
    if (owner != 0) waitUntilShown(display, owner);
    if (owner != 0 && XGetWindowAttributes(display, owner, &attributes)) {
        int ownerX = 0, ownerY = 0;
        Window child;
        // This gives the origin of the owner's drawing area on the root, so the frame's left and
        // top are subtracted to reach the frame's corner.
        XTranslateCoordinates(display, owner, DefaultRootWindow(display), 0, 0, &ownerX, &ownerY, &child);
        FrameExtents frame;
        readFrameExtents(display, owner, &frame);
        centreX = ownerX - static_cast<int>(frame.left) +
                  (attributes.width + static_cast<int>(frame.left + frame.right)) / 2;
        centreY = ownerY - static_cast<int>(frame.top) +
                  (attributes.height + static_cast<int>(frame.top + frame.bottom)) / 2;
    }
    *x = std::max(0, std::min(centreX - frameWidth / 2, screenWidth - frameWidth));
    *y = std::max(0, std::min(centreY - frameHeight / 2, screenHeight - frameHeight));
}

}  // namespace

int tkX11MessageBox(unsigned long ownerWindow, const char* title, const char* text) {
    // Opens its own connection, so closing it at the end leaves every other connection alone.
    // Returns 0 when no display or no font is available, and 1 once the box has been shown and
    // closed in any way.
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) return 0;
    int screen = DefaultScreen(display);
    // "fixed" is the server's own font; any font will do where it is missing.
    XFontStruct* font = XLoadQueryFont(display, "fixed");
    if (font == nullptr) font = XLoadQueryFont(display, "*");
    if (font == nullptr) {
        XCloseDisplay(display);
        return 0;
    }
    std::vector<std::string> lines = splitLines(text);
    BoxLayout layout = layoutFor(font, lines);

    // Created at 0,0 with a one-pixel border and moved once its frame size is known.
    Window box = XCreateSimpleWindow(display, RootWindow(display, screen), 0, 0, layout.width, layout.height, 1,
                                     BlackPixel(display, screen), WhitePixel(display, screen));
    XStoreName(display, box, title);
    // The owner id may come from another connection: X window ids are valid across all clients of
    // one server.
    if (ownerWindow != 0) XSetTransientForHint(display, box, ownerWindow);
    setAtomProperty(display, box, "_NET_WM_WINDOW_TYPE", "_NET_WM_WINDOW_TYPE_DIALOG");
    setAtomProperty(display, box, "_NET_WM_STATE", "_NET_WM_STATE_MODAL");

    // Centred over the owner with the frame the window manager will give
    // it; without a window manager the frame is the box's own border.
    const FrameExtents frame = boxFrameExtents(display, box);
    int x = 0, y = 0;
    placeOverOwner(display, ownerWindow, layout.width + static_cast<int>(frame.left + frame.right),
                   layout.height + static_cast<int>(frame.top + frame.bottom), &x, &y);
    XMoveWindow(display, box, x, y);
    // Equal minimum and maximum sizes keep the box from being resized; PPosition tells the window
    // manager the position was set by the program.
    XSizeHints hints{};
    hints.flags = PPosition | PMinSize | PMaxSize;
    hints.x = x;
    hints.y = y;
    hints.min_width = hints.max_width = layout.width;
    hints.min_height = hints.max_height = layout.height;
    XSetWMNormalHints(display, box, &hints);
    // With WM_DELETE_WINDOW, a window manager's close button sends a ClientMessage instead of
    // ending the connection.
    Atom deleteWindow = XInternAtom(display, "WM_DELETE_WINDOW", False);
    XSetWMProtocols(display, box, &deleteWindow, 1);
    // StructureNotifyMask brings the MapNotify and DestroyNotify events the loop handles.
    XSelectInput(display, box, ExposureMask | KeyPressMask | ButtonPressMask | ButtonReleaseMask | StructureNotifyMask);
    XMapRaised(display, box);

    GC gc = XCreateGC(display, box, 0, nullptr);
    XSetFont(display, gc, font->fid);

    bool pressed = false;
    bool done = false;
    bool destroyed = false;
    // Blocks in XNextEvent between events; a key, a click on OK, a close request or destruction
    // ends the loop.
    while (!done) {
        XEvent event;
        XNextEvent(display, &event);
        switch (event.type) {
            case MapNotify:
                // Without a window manager nobody gives the box the focus.
                XSetInputFocus(display, box, RevertToParent, CurrentTime);
                break;
            case Expose:
                // Only the last Expose of a series repaints, since paint redraws everything
                // anyway.
                if (event.xexpose.count == 0) paint(display, box, gc, font, layout, lines, pressed);
                break;
            case KeyPress: {
                // Index 0 takes the unshifted keysym, so Return, keypad Enter, Escape and Space
                // close the box whatever the modifiers.
                KeySym key = XLookupKeysym(&event.xkey, 0);
                if (key == XK_Return || key == XK_KP_Enter || key == XK_Escape || key == XK_space) done = true;
                break;
            }
            case ButtonPress:
                // Only the left button pressed inside OK arms it, so a press outside followed by a
                // release inside does not close the box.
                if (event.xbutton.button == Button1 && insideButton(layout, event.xbutton.x, event.xbutton.y)) {
                    pressed = true;
                    paint(display, box, gc, font, layout, lines, pressed);
                }
                break;
            case ButtonRelease:
                // A release anywhere disarms the button; only one inside it after an armed press
                // closes the box.
                if (pressed && insideButton(layout, event.xbutton.x, event.xbutton.y)) done = true;
                pressed = false;
                if (!done) paint(display, box, gc, font, layout, lines, pressed);
                break;
            case ClientMessage:
                // The close button's request carries the WM_DELETE_WINDOW atom as its first data
                // item.
                if (static_cast<Atom>(event.xclient.data.l[0]) == deleteWindow) done = true;
                break;
            case DestroyNotify:
                done = true;
                // The window is already gone, so the cleanup below must not destroy it again.
                destroyed = true;
                break;
            default:
                break;
        }
    }
    // The GC and font are freed before the connection they belong to is closed.
    XFreeGC(display, gc);
    if (!destroyed) XDestroyWindow(display, box);
    XFreeFont(display, font);
    XCloseDisplay(display);
    return 1;
}
