// The vector font: one display list per character code, a string drawn with
// one glCallLists.
#pragma once

#include <cstdint>

#include "render/stroke_font_table.h"

// Glyph units are scaled by this when the lists are compiled: a character
// cell is 6 x 1.71 units.
constexpr float RC_STROKE_FONT_SCALE = 1.71f;

// Allocates the 256 lists and compiles the glyphs; returns the list base
// (0 when the lists could not be allocated).
uint32_t rcMakeCharacterFont();
// Compiles every glyph of the table into base + code; true at the end record.
bool tkCreateStrokeFont(uint32_t base);
// Draws a zero-terminated string at the current origin in the current colour;
// leaves the model-view matrix advanced past it.
void rcDrawString(uint32_t fontListBase, const char* text);

// One line strip of a glyph: vertices [first, first + count) of its path.
struct RcGlyphStroke {
    int32_t first;
    int32_t count;
};

// What one glyph record draws, in scaled units, without any GL.
struct RcGlyphPath {
    float vertices[RC_GLYPH_COMMAND_SLOTS][2];
    int32_t vertexCount;
    RcGlyphStroke strokes[RC_GLYPH_COMMAND_SLOTS];
    int32_t strokeCount;
    float advance[2];  // the pen movement of op 4; zero otherwise
    int32_t endOp;     // the command that ended the glyph (0 or 4); -1 when its slots ran out
};

// Walks the commands of one record (word 0 is its code) into line strips and
// an advance. Reading stops at op 0, at op 4 or after the 256th slot, so it
// never reads past the record. Ops other than 0-4 are skipped. A strip still
// open at the end is closed there; op 1 inside an open strip closes it and
// starts the next; op 2 or 3 outside a strip is ignored.
void rcInterpretGlyph(const int16_t* record, RcGlyphPath* path);

// Compiles the records of a table into base + code until the record with
// code 256 or until recordLimit records have been read. Records whose code
// lies outside 0-255 are skipped. True when the end record was reached.
bool rcCompileStrokeFont(uint32_t base, const int16_t (*records)[RC_GLYPH_WORDS], int32_t recordLimit);
