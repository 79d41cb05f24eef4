#include "render/feedback_stats.h"

// Feedback statistics are not written yet.
void rcBeginFeedback(FeedbackCapture*) {}

void rcEndFeedback(FeedbackCapture*, const CoasterState*, float) {}
