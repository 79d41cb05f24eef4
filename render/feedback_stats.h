// Feedback-mode statistics: the scene sent through GL feedback, its
// triangles counted and their window areas summed, one report per pass.
#pragma once

#include <cstdint>

#include "platform/gl.h"
#include "ride/coaster_state.h"

enum { RC_FEEDBACK_VALUES = 120000 };

struct FeedbackCapture {
    GLfloat buffer[RC_FEEDBACK_VALUES];
    int32_t triangles;  // of the last parse
    float area;         // square pixels, of the last parse
};

void rcBeginFeedback(FeedbackCapture* capture);
// Ends feedback, parses the buffer and prints the report with the given rate.
void rcEndFeedback(FeedbackCapture* capture, const CoasterState* state, float frameRate);
