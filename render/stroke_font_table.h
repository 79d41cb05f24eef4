// The glyphs of the vector font: one fixed-size record per character code.
//
// A record is 769 signed 16-bit words. Word 0 is the character code (256
// marks the record that ends the table). Words 1 to 768 hold up to 256
// commands of three words each, op, x, y, read until an end command; the
// words after the end command are zero.
//
//   op 0  end of glyph, no advance
//   op 1  start a line strip at (x, y)
//   op 2  next vertex (x, y) of the strip
//   op 3  last vertex (x, y) of the strip, then end it
//   op 4  advance the pen by (x, y) and end the glyph
//
// Glyphs sit on a grid with x from 0 to 5 and y from 0 to 9: the baseline is
// y = 2, capitals and digits reach y = 8, lowercase letters y = 6, and
// descenders go down to y = 0. The usual advance is (6, 0).
#pragma once

#include <cstdint>

enum {
    RC_GLYPH_WORDS = 769,          // words of one record
    RC_GLYPH_COMMAND_SLOTS = 256,  // commands one record can hold
    RC_STROKE_FONT_GLYPHS = 124,   // glyph records, without the end record
    RC_STROKE_FONT_RECORDS = 125,  // glyph records and the end record
    RC_STROKE_FONT_END_CODE = 256  // the code of the record that ends the table
};

enum RcStrokeOp {
    RC_STROKE_END = 0,
    RC_STROKE_BEGIN = 1,
    RC_STROKE_VERTEX = 2,
    RC_STROKE_LAST = 3,
    RC_STROKE_ADVANCE = 4
};

// Codes 1-8, 10-12 and 14-126 in increasing order, then the end record.
extern const int16_t (&StrokeFontTable)[RC_STROKE_FONT_RECORDS][RC_GLYPH_WORDS];
