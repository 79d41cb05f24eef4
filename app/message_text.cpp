#include "app/message_text.h"

#include "app/app_context.h"
#include "platform/message_box.h"
#include "render/stroke_font.h"

namespace {

// A glyph cell is nine grid units high (stroke_font_table.h).
const float kCellHeight = 9.0f * RC_STROKE_FONT_SCALE;

// The glyph record of a character into *path; false for a character the
// font has none for, which takes no room.
bool glyphOf(char character, RcGlyphPath* path) {
    const int code = static_cast<unsigned char>(character);
    for (int i = 0; i < RC_STROKE_FONT_GLYPHS; ++i) {
        if (StrokeFontTable[i][0] != code) continue;
        rcInterpretGlyph(StrokeFontTable[i], path);
        return true;
    }
    return false;
}

// Each character's advance, read from its glyph record.
float lineWidth(void*, const char* line) {
    float width = 0.0f;
    RcGlyphPath path;
    for (const char* p = line; *p != '\0'; ++p)
        if (glyphOf(*p, &path)) width += path.advance[0];
    return width;
}

// The glyphs' line strips as segments, each glyph after the advance of
// the ones before it.
void lineStrokes(void*, const char* line, const TkSegmentSink* sink) {
    float penX = 0.0f, penY = 0.0f;
    RcGlyphPath path;
    for (const char* p = line; *p != '\0'; ++p) {
        if (!glyphOf(*p, &path)) continue;
        for (int s = 0; s < path.strokeCount; ++s) {
            const RcGlyphStroke& stroke = path.strokes[s];
            for (int v = stroke.first; v + 1 < stroke.first + stroke.count; ++v)
                sink->segment(sink->target, penX + path.vertices[v][0], penY + path.vertices[v][1],
                              penX + path.vertices[v + 1][0], penY + path.vertices[v + 1][1]);
        }
        penX += path.advance[0];
        penY += path.advance[1];
    }
}

void drawLine(void* data, const char* line) {
    auto* app = static_cast<AppContext*>(data);
    if (app->fontListBase == 0) app->fontListBase = rcMakeCharacterFont();
    rcDrawString(app->fontListBase, line);
}

}  // namespace

void rcPaintMessageBoxText(AppContext* app) {
    const TkTextPainter painter{lineWidth, drawLine, kCellHeight, app, lineStrokes};
    tkSetTextPainter(&painter);
}
