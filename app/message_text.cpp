#include "app/message_text.h"

#include "app/app_context.h"
#include "platform/message_box.h"
#include "render/stroke_font.h"

namespace {

// A glyph cell is nine grid units high (stroke_font_table.h).
const float kCellHeight = 9.0f * RC_STROKE_FONT_SCALE;

// Each character's advance, read from its glyph record.
float lineWidth(void*, const char* line) {
    float width = 0.0f;
    RcGlyphPath path;
    for (const char* p = line; *p != '\0'; ++p) {
        const int code = static_cast<unsigned char>(*p);
        for (int i = 0; i < RC_STROKE_FONT_GLYPHS; ++i) {
            if (StrokeFontTable[i][0] != code) continue;
            rcInterpretGlyph(StrokeFontTable[i], &path);
            width += path.advance[0];
            break;
        }
    }
    return width;
}

// The glyphs' line strips as segments, each glyph after the advance of
// the ones before it.
void lineStrokes(void*, const char* line, const TkSegmentSink* sink) {
    float penX = 0.0f, penY = 0.0f;
    RcGlyphPath path;
    for (const char* p = line; *p != '\0'; ++p) {
        const int code = static_cast<unsigned char>(*p);
        for (int i = 0; i < RC_STROKE_FONT_GLYPHS; ++i) {
            if (StrokeFontTable[i][0] != code) continue;
            rcInterpretGlyph(StrokeFontTable[i], &path);
            for (int s = 0; s < path.strokeCount; ++s) {
                const RcGlyphStroke& stroke = path.strokes[s];
                for (int v = stroke.first; v + 1 < stroke.first + stroke.count; ++v)
                    sink->segment(sink->target, penX + path.vertices[v][0], penY + path.vertices[v][1],
                                  penX + path.vertices[v + 1][0], penY + path.vertices[v + 1][1]);
            }
            penX += path.advance[0];
            penY += path.advance[1];
            break;
        }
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
