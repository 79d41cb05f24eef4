// The glyph table of the vector font.
//
// Each glyph is written below as a short list of strokes and packed into its
// 769-word record at compile time, so the source stays readable while the
// data the program reads is exactly the record format of stroke_font_table.h.
//
// Stroke notation: a point is two digits "xy" on the glyph grid; a stroke is
// two or more points separated by blanks; strokes are separated by '/'. A
// stroke of points p1 p2 ... pn becomes the commands (1,p1) (2,p2) ...
// (2,pn-1) (3,pn), and every glyph ends with (4, advance).
//
// Codes below 32 hold mathematical and logical symbols:
//    1 down arrow       2 alpha            3 beta             4 logical and
//    5 logical or       6 logical not      7 pi               8 lambda
//   10 line feed (draws nothing, moves the pen 9 units down)
//   11 gamma           12 plus-minus      14 infinity        15 delta
//   16 element of      17 intersection    18 union           19 for all
//   20 there exists    21 up arrow        22 left arrow      23 right arrow
//   24 integral        25 square root     26 approximately   27 not equal
//   28 less or equal   29 greater or equal 30 degree         31 theta
// Codes 0, 9, 13 and 127 to 255 have no glyph.
#include "render/stroke_font_table.h"

namespace {

struct GlyphSource {
    int16_t code;
    const char* strokes;
    int16_t advanceX;
    int16_t advanceY;
};

// clang-format off
constexpr GlyphSource kGlyphSources[RC_STROKE_FONT_GLYPHS] = {
    {  1, "28 22 / 04 22 44", 6, 0},                              // down arrow
    {  2, "46 33 22 12 03 05 16 26 35 42", 6, 0},                 // alpha
    {  3, "00 07 18 38 47 46 35 15 / 35 44 43 32 02", 7, 0},      // beta
    {  4, "02 27 42", 6, 0},                                      // logical and
    {  5, "07 22 47", 6, 0},                                      // logical or
    {  6, "05 45 43", 6, 0},                                      // logical not
    {  7, "05 16 46 / 16 12 / 36 33 42", 6, 0},                   // pi
    {  8, "08 18 42 / 26 02", 6, 0},                              // lambda
    { 10, "", 0, -9},                                             // line feed
    { 11, "06 15 32 30 / 46 32", 6, 0},                           // gamma
    { 12, "27 23 / 05 45 / 02 42", 6, 0},                         // plus-minus
    { 14, "24 13 04 05 16 25 34 43 54 55 46 35 24", 6, 0},        // infinity
    { 15, "48 18 17 35 44 43 32 12 03 04 15 35", 6, 0},           // delta
    { 16, "46 16 05 03 12 42 / 04 34", 6, 0},                     // element of
    { 17, "02 06 17 37 46 42", 6, 0},                             // intersection
    { 18, "07 03 12 32 43 47", 6, 0},                             // union
    { 19, "08 22 48 / 15 35", 6, 0},                              // for all
    { 20, "08 48 42 02 / 15 45", 6, 0},                           // there exists
    { 21, "22 28 / 06 28 46", 6, 0},                              // up arrow
    { 22, "05 45 / 27 05 23", 6, 0},                              // left arrow
    { 23, "05 45 / 27 45 23", 6, 0},                              // right arrow
    { 24, "49 39 28 21 10 00", 6, 0},                             // integral
    { 25, "04 14 22 48 58", 6, 0},                                // square root
    { 26, "05 16 35 46 / 03 14 33 44", 6, 0},                     // approximately
    { 27, "04 44 / 06 46 / 13 37", 6, 1},                         // not equal
    { 28, "48 06 44 / 02 42", 6, 0},                              // less or equal
    { 29, "08 46 04 / 02 42", 6, 0},                              // greater or equal
    { 30, "17 28 37 26 17", 6, 0},                                // degree
    { 31, "07 03 12 32 43 47 38 18 07 / 05 45", 6, 0},            // theta
    { 32, "", 6, 0},                                              // space
    { 33, "28 25 / 22 23", 6, 0},                                 // !
    { 34, "18 16 / 38 36", 6, 0},                                 // "
    { 35, "18 12 / 38 32 / 06 46 / 04 44", 6, 0},                 // #
    { 36, "47 38 18 07 06 15 35 44 43 32 12 03 / 29 21", 6, -1},  // $
    { 37, "02 48 / 08 18 17 07 08 / 33 43 42 32 33", 8, 1},       // %
    { 38, "42 16 17 28 37 36 04 03 12 22 44", 6, 0},              // &
    { 39, "28 26", 6, 1},                                         // '
    { 40, "39 27 23 31", 6, 0},                                   // (
    { 41, "19 27 23 11", 6, 0},                                   // )
    { 42, "27 23 / 06 44 / 04 46", 6, 0},                         // *
    { 43, "27 23 / 05 45", 6, 0},                                 // +
    { 44, "12 22 10", 6, 0},                                      // ,
    { 45, "05 45", 6, 0},                                         // -
    { 46, "12 22", 6, 0},                                         // .
    { 47, "02 48", 6, 0},                                         // /
    { 48, "03 47 38 18 07 03 12 32 43 47", 6, 0},                 // 0
    { 49, "12 32 / 22 28 17", 6, 0},                              // 1
    { 50, "07 18 38 47 46 02 42", 6, 0},                          // 2
    { 51, "03 12 32 43 44 35 25 / 35 46 47 38 18 07", 6, 0},      // 3
    { 52, "32 38 05 04 44", 6, 0},                                // 4
    { 53, "03 12 32 43 45 36 06 08 48", 6, 0},                    // 5
    { 54, "05 03 12 32 43 44 35 05 06 28 38", 6, 0},              // 6
    { 55, "08 48 24 22", 6, 0},                                   // 7
    { 56, "15 04 03 12 32 43 44 35 15 06 07 18 38 47 46 35", 6, 0}, // 8
    { 57, "12 22 44 47 38 18 07 06 15 45", 6, 0},                 // 9
    { 58, "15 25 / 12 22", 6, 0},                                 // :
    { 59, "15 25 / 12 22 10", 6, 0},                              // ;
    { 60, "47 05 43", 6, 0},                                      // <
    { 61, "04 44 / 06 46", 6, 0},                                 // =
    { 62, "07 45 03", 6, 0},                                      // >
    { 63, "07 18 38 47 46 35 25 24 / 22 23", 6, 0},               // ?
    { 64, "33 35 15 13 33 44 47 38 18 07 03 12 42", 6, 0},        // @
    { 65, "02 07 18 38 47 42 / 05 45", 6, 0},                     // A
    { 66, "02 08 38 47 46 35 05 / 35 44 43 32 02", 6, 0},         // B
    { 67, "47 38 18 07 03 12 32 43", 6, 0},                       // C
    { 68, "02 08 38 47 43 32 02", 6, 0},                          // D
    { 69, "48 08 02 42 / 05 35", 6, 0},                           // E
    { 70, "48 08 02 / 05 35", 6, 0},                              // F
    { 71, "47 38 18 07 03 12 32 43 45 25", 6, 0},                 // G
    { 72, "02 08 / 42 48 / 05 45", 6, 0},                         // H
    { 73, "18 38 / 28 22 / 12 32", 6, 0},                         // I
    { 74, "48 43 32 12 03", 6, 0},                                // J
    { 75, "02 08 / 48 04 / 15 42", 6, 0},                         // K
    { 76, "08 02 42", 6, 0},                                      // L
    { 77, "02 08 25 48 42", 6, 0},                                // M
    { 78, "02 08 42 48", 6, 0},                                   // N
    { 79, "07 03 12 32 43 47 38 18 07", 6, 0},                    // O
    { 80, "02 08 38 47 46 35 05", 6, 0},                          // P
    { 81, "07 03 12 32 43 47 38 18 07 / 24 41", 6, 0},            // Q
    { 82, "02 08 38 47 46 35 05 / 25 42", 6, 0},                  // R
    { 83, "47 38 18 07 06 15 35 44 43 32 12 03", 6, 0},           // S
    { 84, "08 48 / 28 22", 6, 0},                                 // T
    { 85, "08 03 12 32 43 48", 6, 0},                             // U
    { 86, "08 22 48", 6, 0},                                      // V
    { 87, "08 12 25 32 48", 6, 0},                                // W
    { 88, "08 42 / 02 48", 6, 0},                                 // X
    { 89, "08 25 48 / 25 22", 6, 0},                              // Y
    { 90, "08 48 02 42", 6, 0},                                   // Z
    { 91, "39 19 11 31", 6, 0},                                   // [
    { 92, "08 42", 6, 0},                                         // backslash
    { 93, "19 39 31 11", 6, 0},                                   // ]
    { 94, "06 28 46", 6, 0},                                      // ^
    { 95, "01 41", 6, 0},                                         // _
    { 96, "18 26", 6, 0},                                         // `
    { 97, "46 42 12 03 05 16 36 45", 6, 0},                       // a
    { 98, "08 02 32 43 45 36 06", 6, 0},                          // b
    { 99, "45 36 16 05 03 12 32 43", 6, 0},                       // c
    {100, "48 42 12 03 05 16 46", 6, 0},                          // d
    {101, "04 44 45 36 16 05 03 12 32 43", 6, 0},                 // e
    {102, "48 38 27 22 / 16 36", 6, 0},                           // f
    {103, "10 30 41 45 36 16 05 03 12 42", 6, 0},                 // g
    {104, "08 02 / 05 16 36 45 42", 6, 0},                        // h
    {105, "26 22 / 28 27", 6, 0},                                 // i
    {106, "36 31 20 10 01 / 38 37", 6, 0},                        // j
    {107, "08 02 / 36 03 / 14 32", 6, 0},                         // k
    {108, "18 28 23 32", 6, 0},                                   // l
    {109, "06 02 / 05 16 25 22 / 25 36 45 42", 6, 0},             // m
    {110, "06 02 / 05 16 36 45 42", 6, 0},                        // n
    {111, "05 03 12 32 43 45 36 16 05", 6, 0},                    // o
    {112, "06 00 / 02 32 43 45 36 06", 6, 0},                     // p
    {113, "46 40 / 42 12 03 05 16 46", 6, 0},                     // q
    {114, "06 02 / 04 16 36 45", 6, 0},                           // r
    {115, "45 36 16 05 14 34 43 32 12 03", 6, 0},                 // s
    {116, "18 13 22 32 / 06 36", 6, 0},                           // t
    {117, "06 03 12 32 43 / 46 42", 6, 0},                        // u
    {118, "06 22 46", 6, 0},                                      // v
    {119, "06 12 24 32 46", 6, 0},                                // w
    {120, "06 42 / 02 46", 6, 0},                                 // x
    {121, "06 03 12 32 43 / 46 41 30 10", 6, 0},                  // y
    {122, "06 46 02 42", 6, 0},                                   // z
    {123, "39 28 26 15 24 22 31", 6, 0},                          // {
    {124, "29 21", 6, 0},                                         // |
    {125, "19 28 26 35 24 22 11", 6, 0},                          // }
    {126, "05 16 34 45", 6, 0},                                   // ~
};
// clang-format on

struct PackedFont {
    int16_t words[RC_STROKE_FONT_RECORDS][RC_GLYPH_WORDS];
};

constexpr bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Writes one command into the next free slot of a record.
constexpr void putCommand(int16_t* record, int* slot, int op, int x, int y) {
    if (*slot >= RC_GLYPH_COMMAND_SLOTS) throw "glyph has more commands than a record holds";
    record[1 + 3 * *slot] = static_cast<int16_t>(op);
    record[2 + 3 * *slot] = static_cast<int16_t>(x);
    record[3 + 3 * *slot] = static_cast<int16_t>(y);
    ++*slot;
}

// Emits the collected points of one stroke as begin, vertices, last.
constexpr void putStroke(int16_t* record, int* slot, const int (*points)[2], int count) {
    if (count == 0) return;
    if (count < 2) throw "a stroke needs at least two points";
    for (int i = 0; i < count; ++i) {
        int op = i == 0 ? RC_STROKE_BEGIN : (i == count - 1 ? RC_STROKE_LAST : RC_STROKE_VERTEX);
        putCommand(record, slot, op, points[i][0], points[i][1]);
    }
}

// Packs one glyph's stroke list into its record; a malformed list stops the
// compilation, so a typo in the table above cannot reach the program.
constexpr void packGlyph(const GlyphSource& glyph, int16_t* record) {
    record[0] = glyph.code;
    int slot = 0;
    int points[RC_GLYPH_COMMAND_SLOTS][2] = {};
    int count = 0;
    const char* c = glyph.strokes;
    while (*c != '\0') {
        if (*c == ' ') {
            ++c;
        } else if (*c == '/') {
            if (count == 0) throw "empty stroke";
            putStroke(record, &slot, points, count);
            count = 0;
            ++c;
        } else if (isDigit(c[0]) && isDigit(c[1]) && (c[2] == ' ' || c[2] == '/' || c[2] == '\0')) {
            if (count >= RC_GLYPH_COMMAND_SLOTS) throw "stroke too long";
            points[count][0] = c[0] - '0';
            points[count][1] = c[1] - '0';
            ++count;
            c += 2;
        } else {
            throw "unreadable stroke list";
        }
    }
    putStroke(record, &slot, points, count);
    putCommand(record, &slot, RC_STROKE_ADVANCE, glyph.advanceX, glyph.advanceY);
}

// The codes that carry a glyph: 1-8, 10-12 and 14-126.
constexpr bool hasGlyph(int code) { return code >= 1 && code <= 126 && code != 9 && code != 13; }

constexpr PackedFont packFont(const GlyphSource (&sources)[RC_STROKE_FONT_GLYPHS]) {
    PackedFont font{};
    int previous = 0;
    for (int i = 0; i < RC_STROKE_FONT_GLYPHS; ++i) {
        if (!hasGlyph(sources[i].code)) throw "code without a glyph slot";
        if (sources[i].code <= previous) throw "codes must increase";
        previous = sources[i].code;
        packGlyph(sources[i], font.words[i]);
    }
    font.words[RC_STROKE_FONT_GLYPHS][0] = RC_STROKE_FONT_END_CODE;
    return font;
}

constexpr PackedFont kPackedFont = packFont(kGlyphSources);

}  // namespace

const int16_t (&StrokeFontTable)[RC_STROKE_FONT_RECORDS][RC_GLYPH_WORDS] = kPackedFont.words;
