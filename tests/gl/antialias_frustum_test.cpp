// The jittered projection loaded into GL: shifted by the viewport read at the
// call, and without jitter the camera's own projection.
#include <cmath>

#include "app/antialias.h"
#include "ride/camera.h"
#include "ride/coaster_state.h"
#include "tests/support/gl_test_support.h"

namespace {

void readMatrix(GLenum which, GLfloat* m) { glGetFloatv(which, m); }

// glFrustum's matrix for a window, column order.
void frustumMatrix(const FrustumBounds& b, double n, double f, double* m) {
    // Only the nonzero entries are set, in column-major order: element 8 is column 2, row 0, and
    // element 14 is column 3, row 2.
    for (int i = 0; i < 16; ++i) m[i] = 0.0;
    m[0] = 2 * n / (b.right - b.left);
    m[5] = 2 * n / (b.top - b.bottom);
    m[8] = (b.right + b.left) / (b.right - b.left);
    m[9] = (b.top + b.bottom) / (b.top - b.bottom);
    m[10] = -(f + n) / (f - n);
    m[11] = -1;
    m[14] = -2 * f * n / (f - n);
}

class JitterProjection : public GLTest {};

}  // namespace

TEST_F(JitterProjection, JitteredProjectionFollowsTheCurrentViewport) {
    struct Case {
        int x, y, width, height;
    } viewports[] = {{0, 0, 320, 200}, {0, 60, 320, 120}, {10, 20, 97, 33}};
    for (const Case& v : viewports) {
        glViewport(v.x, v.y, v.width, v.height);
        double aspect = static_cast<double>(v.width) / v.height;
        rcJitterPerspective(30.0, aspect, 0.05, 50.0, 0.459462, 0.141540, 0.0, 0.0, 1.0);

        FrustumBounds lens = rcPerspectiveBounds(30.0, aspect, 0.05);
        // A pixel's size in the near plane depends on the viewport at the call, so the same offset
        // shifts the window by different amounts per case; at width 97, an offset of 0.459462
        // pixel moves both side bounds by 0.459462 times (right - left) / 97.
        double pixelWidth = (lens.right - lens.left) / v.width, pixelHeight = (lens.top - lens.bottom) / v.height;
        FrustumBounds expected{lens.left - 0.459462 * pixelWidth, lens.right - 0.459462 * pixelWidth,
                               lens.bottom - 0.141540 * pixelHeight, lens.top - 0.141540 * pixelHeight};
        double want[16];
        frustumMatrix(expected, 0.05, 50.0, want);
        GLfloat projection[16], modelview[16];
        readMatrix(GL_PROJECTION_MATRIX, projection);
        readMatrix(GL_MODELVIEW_MATRIX, modelview);
        for (int i = 0; i < 16; ++i) {
            // A relative tolerance plus an absolute 1e-6 lets small off-centre terms compare as
            // well as large ones.
            EXPECT_NEAR(projection[i], want[i], 1e-5 * std::fabs(want[i]) + 1e-6) << v.width << " element " << i;
            // With no eye offset, the model-view must stay the identity.
            EXPECT_EQ(modelview[i], (i % 5 == 0) ? 1.0f : 0.0f) << i;
        }
        GLint mode = 0;
        glGetIntegerv(GL_MATRIX_MODE, &mode);
        EXPECT_EQ(mode, GL_MODELVIEW);
    }
}

TEST_F(JitterProjection, UnjitteredProjectionIsTheCamerasOwn) {
    // The reference is the camera's stored matrix from rcProjectionMatrix at aspect 1.6; zero
    // offsets with focus 1 must reproduce it.
    CoasterState state{};
    rcInitCamera(&state);
    state.camera.aspect = 1.6f;
    rcProjectionMatrix(&state.camera);
    rcJitterPerspective(state.camera.fovDegrees, state.camera.aspect, state.camera.zNear, state.camera.zFar, 0.0, 0.0,
                        0.0, 0.0, 1.0);
    GLfloat projection[16];
    readMatrix(GL_PROJECTION_MATRIX, projection);
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(projection[i], state.camera.projection[i], 1e-4 * std::fabs(state.camera.projection[i]) + 1e-6)
            << i;
}

TEST_F(JitterProjection, EyeOffsetGoesIntoTheModelView) {
    // Elements 12 to 14 are the translation column: with a focus of 2, the eye offset of 0.5,
    // -0.25 appears negated, and z stays 0.
    rcJitterFrustum(-1, 1, -1, 1, 1, 10, 0, 0, 0.5, -0.25, 2.0);
    GLfloat modelview[16];
    readMatrix(GL_MODELVIEW_MATRIX, modelview);
    EXPECT_FLOAT_EQ(modelview[12], -0.5f);
    EXPECT_FLOAT_EQ(modelview[13], 0.25f);
    EXPECT_FLOAT_EQ(modelview[14], 0.0f);
}
