#include "render/feedback_stats.h"

#include <cmath>
#include <cstdio>

#include "base/diagnostics.h"

namespace {

const int kValuesPerVertex = 3;  // GL_3D: x, y, z

// A stored float read as an integer by truncation; false when it cannot be
// one (not finite or out of range), so a damaged buffer never converts
// undefinedly.
bool readInteger(GLfloat value, int32_t* out) {
    if (!(value > -2147483648.0f && value < 2147483648.0f)) return false;
    *out = static_cast<int32_t>(value);
    return true;
}

FeedbackVertex vertexAt(const GLfloat* values) { return FeedbackVertex{values[0], values[1], values[2]}; }

}  // namespace

float rcTriangleArea(const FeedbackVertex* a, const FeedbackVertex* b, const FeedbackVertex* c) {
    float ux = a->x - c->x, uy = a->y - c->y, uz = a->z - c->z;
    float vx = b->x - c->x, vy = b->y - c->y, vz = b->z - c->z;
    float cx = uy * vz - uz * vy;
    float cy = uz * vx - ux * vz;
    float cz = ux * vy - uy * vx;
    return 0.5f * std::sqrt(cx * cx + cy * cy + cz * cz);
}

FeedbackTally rcParseFeedback(const GLfloat* values, int32_t count, int32_t capacity) {
    FeedbackTally tally{0, 0.0f, 0, 0};
    if (capacity < 0) capacity = 0;
    int32_t end = count;
    if (count < 0) {
        // The GL filled the buffer and dropped the rest.
        tally.overflowed = 1;
        end = capacity;
    } else if (count > capacity) {
        end = capacity;
    }

    int32_t i = 0;
    // True when the next n values are all inside the captured part.
    auto fits = [&](int64_t n) { return n <= static_cast<int64_t>(end) - i; };

    while (i < end) {
        int32_t token = 0;
        if (!readInteger(values[i], &token)) token = -1;
        ++i;
        int64_t skip = 0;
        switch (token) {
            case GL_PASS_THROUGH_TOKEN:
                if (rcDebugMessages()) rcMessage("rc:Feedback (PASS_THROUGH)\n");
                skip = 1;
                break;
            case GL_POINT_TOKEN:
            case GL_DRAW_PIXEL_TOKEN:
            case GL_COPY_PIXEL_TOKEN: skip = kValuesPerVertex; break;
            case GL_LINE_TOKEN:
            case GL_LINE_RESET_TOKEN: skip = 2 * kValuesPerVertex; break;
            case GL_POLYGON_TOKEN: {
                int32_t vertexCount = 0;
                if (!fits(1) || !readInteger(values[i], &vertexCount) || vertexCount < 0) {
                    tally.truncated = 1;
                    return tally;
                }
                ++i;
                int64_t length = static_cast<int64_t>(vertexCount) * kValuesPerVertex;
                if (!fits(length)) {
                    tally.truncated = 1;
                    return tally;
                }
                // The GL may hand a clipped triangle back as a polygon of more
                // vertices: it is the fan of triangles around its first vertex.
                if (vertexCount >= 3) {
                    FeedbackVertex first = vertexAt(&values[i]);
                    for (int32_t k = 1; k + 1 < vertexCount; ++k) {
                        FeedbackVertex b = vertexAt(&values[i + k * kValuesPerVertex]);
                        FeedbackVertex c = vertexAt(&values[i + (k + 1) * kValuesPerVertex]);
                        tally.area += rcTriangleArea(&first, &b, &c);
                        ++tally.triangles;
                    }
                }
                skip = length;
                break;
            }
            default:
                // Unknown value: reported, and the next value is read as a token.
                if (rcDebugMessages()) rcMessage("rc:Feedback (ERROR)\n");
                skip = 0;
                break;
        }
        if (!fits(skip)) {
            tally.truncated = 1;
            return tally;
        }
        i += static_cast<int32_t>(skip);
    }
    return tally;
}

int rcFormatFeedbackReport(char* out, size_t size, const FeedbackTally* tally, int32_t windowWidth,
                           int32_t windowHeight, float frameRate) {
    // A window without area has no depth complexity; 0 rather than inf or nan.
    float pixels = static_cast<float>(windowWidth) * static_cast<float>(windowHeight);
    float depth = pixels > 0.0f ? tally->area / pixels : 0.0f;
    float trianglesPerSecond = frameRate * static_cast<float>(tally->triangles);
    float megaPixels = tally->area / 1000000.0f;
    float megaPixelsPerSecond = frameRate * tally->area / 1000000.0f;
    return std::snprintf(out, size, "Depth=%03.2f (%04i T) (%04.2f T/s) (%04.2f MP) (%04.2f MP/s) (F=%06.3f)%s\n",
                         static_cast<double>(depth), tally->triangles, static_cast<double>(trianglesPerSecond),
                         static_cast<double>(megaPixels), static_cast<double>(megaPixelsPerSecond),
                         static_cast<double>(frameRate), tally->overflowed ? " (overflow)" : "");
}

void rcBeginFeedback(FeedbackCapture* capture) {
    glFeedbackBuffer(RC_FEEDBACK_VALUES, GL_3D, capture->buffer);
    glRenderMode(GL_FEEDBACK);
}

void rcEndFeedback(FeedbackCapture* capture, const CoasterState* state, float frameRate) {
    GLint count = glRenderMode(GL_RENDER);
    if (count == 0) return;
    FeedbackTally tally = rcParseFeedback(capture->buffer, count, RC_FEEDBACK_VALUES);
    capture->triangles = tally.triangles;
    capture->area = tally.area;
    char line[256];
    rcFormatFeedbackReport(line, sizeof line, &tally, state->windowWidth, state->windowHeight, frameRate);
    rcSinkMessage(&capture->reports, line);
}
