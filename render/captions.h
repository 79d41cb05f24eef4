// The frame-rate caption and the help screen.
#pragma once

#include <cstddef>
#include <cstdint>

#include "base/frame_clock.h"
#include "render/state_cache.h"
#include "ride/coaster_state.h"

void rcDrawFrameRate(const CoasterState* state, RenderStateCache* cache, const FrameClock* clock,
                     uint32_t fontListBase);
void rcDrawHelpScreen(const CoasterState* state, RenderStateCache* cache, uint32_t fontListBase);

enum {
    RC_HELP_LINES = 25,
    RC_RENDERER_STRING_SIZE = 400  // the buffer the renderer string is assembled in
};

// The help text, top line first.
extern const char* const rcHelpLines[RC_HELP_LINES];
// Drawn at the foot of the help screen, followed on the same line by the
// renderer string.
extern const char rcVersionCaption[];

// "%03.0f %03.0f" of the two rates: whole numbers, at least three digits.
// Never writes more than size bytes; returns the length the full text has.
int rcFormatFrameRate(char* buf, size_t size, float instant, float average);

// "(OpenGL:" vendor " " renderer ")" in at most size bytes with its
// terminator. When the two names do not fit, the renderer and then the vendor
// are cut short so the closing parenthesis is kept. A null name counts as
// empty.
void rcFormatRendererString(char* buf, size_t size, const char* vendor, const char* renderer);
