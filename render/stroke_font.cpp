// The vector font: compiles the glyph table into 256 display lists and draws
// strings with one glCallLists.
#include "render/stroke_font.h"

#include <cstring>

#include "base/diagnostics.h"
#include "platform/gl.h"

namespace {

enum { FONT_LIST_COUNT = 256 };

// Emits one glyph's strips and advance; the caller has opened its list.
void emitGlyph(const RcGlyphPath* path) {
    for (int32_t s = 0; s < path->strokeCount; ++s) {
        const RcGlyphStroke& stroke = path->strokes[s];
        glBegin(GL_LINE_STRIP);
        for (int32_t v = stroke.first; v < stroke.first + stroke.count; ++v) {
            glVertex2f(path->vertices[v][0], path->vertices[v][1]);
        }
        glEnd();
    }
    if (path->endOp == RC_STROKE_ADVANCE) glTranslatef(path->advance[0], path->advance[1], 0.0f);
}

}  // namespace

void rcInterpretGlyph(const int16_t* record, RcGlyphPath* path) {
    path->vertexCount = 0;
    path->strokeCount = 0;
    path->advance[0] = 0.0f;
    path->advance[1] = 0.0f;
    path->endOp = -1;
    bool open = false;
    for (int32_t slot = 0; slot < RC_GLYPH_COMMAND_SLOTS; ++slot) {
        const int16_t* command = record + 1 + 3 * slot;
        int op = command[0];
        float x = command[1] * RC_STROKE_FONT_SCALE;
        float y = command[2] * RC_STROKE_FONT_SCALE;
        if (op == RC_STROKE_END || op == RC_STROKE_ADVANCE) {
            if (op == RC_STROKE_ADVANCE) {
                path->advance[0] = x;
                path->advance[1] = y;
            }
            path->endOp = op;
            return;
        }
        if (op == RC_STROKE_BEGIN) {
            RcGlyphStroke& stroke = path->strokes[path->strokeCount++];
            stroke.first = path->vertexCount;
            stroke.count = 0;
            open = true;
        } else if ((op != RC_STROKE_VERTEX && op != RC_STROKE_LAST) || !open) {
            continue;
        }
        path->vertices[path->vertexCount][0] = x;
        path->vertices[path->vertexCount][1] = y;
        ++path->vertexCount;
        ++path->strokes[path->strokeCount - 1].count;
        if (op == RC_STROKE_LAST) open = false;
    }
}

bool rcCompileStrokeFont(uint32_t base, const int16_t (*records)[RC_GLYPH_WORDS], int32_t recordLimit) {
    RcGlyphPath path;
    for (int32_t i = 0; i < recordLimit; ++i) {
        int code = records[i][0];
        if (code == RC_STROKE_FONT_END_CODE) return true;
        // A code outside the block would compile into a list the font does not own.
        if (code < 0 || code >= FONT_LIST_COUNT) continue;
        rcInterpretGlyph(records[i], &path);
        glNewList(base + static_cast<uint32_t>(code), GL_COMPILE);
        emitGlyph(&path);
        glEndList();
    }
    return false;
}

bool tkCreateStrokeFont(uint32_t base) {
    return rcCompileStrokeFont(base, StrokeFontTable, RC_STROKE_FONT_RECORDS);
}

uint32_t rcMakeCharacterFont() {
    uint32_t base = glGenLists(FONT_LIST_COUNT);
    if (base == 0) {
        rcMessage("RC:rcMakeCharacterFont Error glGenLists() Failed\n");
        // Without a block of our own, compiling would overwrite lists 1-126.
        return 0;
    }
    if (!tkCreateStrokeFont(base)) rcMessage("RC:rcMakeCharacterFont Error tkCreateStrokeFont() Failed\n");
    return base;
}

void rcDrawString(uint32_t fontListBase, const char* text) {
    // With no font, the codes would call whatever lists happen to be 1-126.
    if (fontListBase == 0 || text == nullptr) return;
    glPushAttrib(GL_LIST_BIT);
    glListBase(fontListBase);
    glCallLists(static_cast<GLsizei>(std::strlen(text)), GL_UNSIGNED_BYTE, text);
    glPopAttrib();
}
