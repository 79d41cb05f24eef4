// Feedback-mode statistics: the scene sent through GL feedback, its
// triangles counted and their window areas summed, one report per pass to
// the sink the capture's owner chose.
#pragma once

#include <cstddef>
#include <cstdint>

#include "base/diagnostics.h"
#include "platform/gl.h"
#include "ride/coaster_state.h"

enum { RC_FEEDBACK_VALUES = 120000 };

struct FeedbackCapture {
    GLfloat buffer[RC_FEEDBACK_VALUES];
    int32_t triangles;    // of the last parse
    float area;           // square pixels, of the last parse
    MessageSink reports;  // where the report lines go; zeroed, standard error
};

// What one parse of a GL_3D feedback buffer found.
struct FeedbackTally {
    int32_t triangles;   // a polygon of n vertices counts as the n - 2 triangles of its fan
    float area;          // square pixels, sum over those triangles
    int32_t overflowed;  // the GL ran out of room: the figures cover what fitted
    int32_t truncated;   // parsing stopped at a primitive cut off by the end of the values
};

// One feedback vertex of type GL_3D: window x, y in pixels and depth.
struct FeedbackVertex {
    float x, y, z;
};

// 0.5 |(a - c) x (b - c)| over all three components.
float rcTriangleArea(const FeedbackVertex* a, const FeedbackVertex* b, const FeedbackVertex* c);

// Parses count values of a GL_3D feedback buffer holding capacity values.
// count is what glRenderMode returned: a negative count means the buffer
// overflowed, and then the whole buffer is parsed. Never reads past
// min(count, capacity). Writes the pass-through and unknown-token debug lines.
FeedbackTally rcParseFeedback(const GLfloat* values, int32_t count, int32_t capacity);

// The report line for a parse: depth complexity, triangles and million
// pixels per frame and per second at the given rate, and the rate. An
// overflowed parse ends the line with " (overflow)". Returns the length
// snprintf wants (the text is cut to fit size).
int rcFormatFeedbackReport(char* out, size_t size, const FeedbackTally* tally, int32_t windowWidth,
                           int32_t windowHeight, float frameRate);

void rcBeginFeedback(FeedbackCapture* capture);
// Ends feedback, parses the buffer and writes the report with the given rate
// to the capture's sink. Nothing captured: no report.
void rcEndFeedback(FeedbackCapture* capture, const CoasterState* state, float frameRate);
