// A modal message box with an OK button, owned by the program's window.
#pragma once

// Shows the box and returns when the user dismisses it (OK, Enter, Esc or
// the window manager's close). The text's '\n' are line breaks. Returns 0
// when no box could be shown.
int tkMessageBox(unsigned long ownerWindow, const char* title, const char* text);

// The program's own text drawing, for a window system that offers the box
// no font (Wayland, where the program draws the box itself with GL). One
// unit is one pixel; a line's cell stands on the origin and is cellHeight
// high.
// Where a painter hands the line segments of a line's glyphs, for drawing
// without GL (the bar of a window the program frames itself).
struct TkSegmentSink {
    // One segment, in the painter's units with the cell's lower left corner
    // at the origin and y up.
    void (*segment)(void* target, float x0, float y0, float x1, float y1);
    void* target;
};

struct TkTextPainter {
    float (*width)(void* data, const char* line);  // the line's advance
    // Draws the line in the current colour with its cell's lower left corner
    // at the model-view matrix's origin, in the current GL context.
    void (*draw)(void* data, const char* line);
    float cellHeight;
    void* data;
    // The same line as segments, without GL; nullptr where the painter has
    // none.
    void (*strokes)(void* data, const char* line, const TkSegmentSink* sink) = nullptr;
};

// The painter the box draws its text with from now on (copied); nullptr
// takes it away.
void tkSetTextPainter(const TkTextPainter* painter);
// The painter set, or nullptr.
const TkTextPainter* tkTextPainter();
