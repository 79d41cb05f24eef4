#include "app/keys.h"

#include <array>
#include <cstdint>
#include <limits>
#include <utility>

#include "app/app_context.h"
#include "app/frame_loop.h"
#include "app/full_screen.h"
#include "app/scene_target.h"
#include "platform/gl.h"
#include "platform/toolkit.h"

namespace {

DisplayOptions* opts(AppContext* app) { return &app->options; }

// Carriage seats: the on-board view may sit in carriages 0 to 3, and only in
// one that exists.
void seat(AppContext* app, int32_t carriage) {
    if (opts(app)->lastCarriage >= carriage) opts(app)->rideCarriage = carriage;
}
void seat0(AppContext* app) { opts(app)->rideCarriage = 0; }
void seat1(AppContext* app) { seat(app, 1); }
void seat2(AppContext* app) { seat(app, 2); }
void seat3(AppContext* app) { seat(app, 3); }

// Bound all the same, so the key still repaints the window.
void nothing(AppContext*) {}

void toggleAppCulling(AppContext* app) { rcToggle(&opts(app)->appCulling); }
void toggleDither(AppContext* app) { rcToggle(&opts(app)->dither); }
void toggleViewVolume(AppContext* app) { rcToggle(&opts(app)->showViewVolume); }
void go(AppContext* app) { opts(app)->paused = 0; }
void stop(AppContext* app) { opts(app)->paused = 1; }
void toggleHelp(AppContext* app) { rcToggle(&opts(app)->showHelp); }
void requestCapture(AppContext* app) { opts(app)->captureRequest = 1; }
void toggleCarriages(AppContext* app) { rcToggle(&opts(app)->showCarriages); }
void toggleShadows(AppContext* app) { rcToggle(&opts(app)->shadows); }
void toggleLodColours(AppContext* app) { rcToggle(&opts(app)->lodColours); }
void toggleFog(AppContext* app) { rcToggle(&opts(app)->fog); }
void toggleView(AppContext* app) { rcToggle(&opts(app)->onBoardView); }
void toggleShading(AppContext* app) { rcToggle(&opts(app)->smoothShading); }
void toggleBackface(AppContext* app) { rcToggle(&opts(app)->backfaceRemoval); }
void toggleAntialias(AppContext* app) { rcToggle(&opts(app)->antialias); }
void toggleWireFrame(AppContext* app) { rcToggle(&opts(app)->wireFrame); }
void toggleTextures(AppContext* app) { rcToggle(&opts(app)->texturedCarriages); }
void toggleFeedback(AppContext* app) { rcToggle(&opts(app)->feedbackMode); }
void requestStep(AppContext* app) { opts(app)->stepRequest = 1; }
void toggleFrameRate(AppContext* app) { rcToggle(&opts(app)->showFrameRate); }

// No upper limit on the train's length: carriage placement wraps round the
// closed track however far back a carriage is. Only the int's own top is
// kept, so the count never overflows.
void addCarriage(AppContext* app) {
    DisplayOptions* o = opts(app);
    if (o->lastCarriage < std::numeric_limits<int32_t>::max()) ++o->lastCarriage;
}

void removeCarriage(AppContext* app) {
    DisplayOptions* o = opts(app);
    if (o->lastCarriage > 0) --o->lastCarriage;
    if (o->rideCarriage > o->lastCarriage) o->rideCarriage = o->lastCarriage;
}

// Speed, chase distance and look angles: double constants on the stored
// floats, stored back as float; none of them is bounded.
void faster(AppContext* app) { app->state.speed = static_cast<float>(app->state.speed * 1.05); }
void slower(AppContext* app) { app->state.speed = static_cast<float>(app->state.speed * 0.95); }
void further(AppContext* app) {
    float* d = &app->state.camera.chaseDistance;
    *d = static_cast<float>(*d + 0.1);
}
void closer(AppContext* app) {
    float* d = &app->state.camera.chaseDistance;
    *d = static_cast<float>(*d - 0.1);
}
void lookLeft(AppContext* app) { opts(app)->lookYaw = static_cast<float>(opts(app)->lookYaw - 1.0); }
void lookRight(AppContext* app) { opts(app)->lookYaw = static_cast<float>(opts(app)->lookYaw + 1.0); }
void lookUp(AppContext* app) { opts(app)->lookPitch = static_cast<float>(opts(app)->lookPitch + 1.0); }
void lookDown(AppContext* app) {
    opts(app)->lookPitch = static_cast<float>(opts(app)->lookPitch - 1.0);
}

void toggleDoubleBuffer(AppContext* app) {
    DisplayOptions* o = opts(app);
    rcToggle(&o->doubleBuffer);
    // The one key that touches GL itself: switching to single buffering has
    // to redirect drawing to the front buffer at once, or the next frames
    // (which no longer swap) would go to an invisible back buffer.
    rcSelectSceneBuffer(o);
}

}  // namespace

const KeyBinding rcKeyTable[] = {
    {'0', seat0},
    {'1', seat1},
    {'2', seat2},
    {'3', seat3},
    {'a', nothing},
    {'A', nothing},
    {'b', nothing},
    {'B', nothing},
    {'c', toggleAppCulling},
    {'C', toggleAppCulling},
    {'d', toggleDither},
    {'D', toggleDither},
    {'e', nothing},
    {'E', nothing},
    {'f', toggleViewVolume},
    {'F', rcToggleFullScreen},
    {'g', go},
    {'G', go},
    {'h', toggleHelp},
    {'H', toggleHelp},
    {'I', requestCapture},
    {'j', toggleCarriages},
    {'J', toggleCarriages},
    {'k', toggleShadows},
    {'K', toggleShadows},
    {'l', nothing},
    {'L', toggleLodColours},
    {'m', nothing},
    {'M', nothing},
    {'n', toggleDoubleBuffer},
    {'N', toggleDoubleBuffer},
    {'O', toggleFog},
    {'o', toggleFog},
    {'P', toggleView},
    {'p', toggleView},
    {'q', toggleShading},
    {'Q', toggleShading},
    {'r', toggleBackface},
    {'R', toggleBackface},
    {'S', stop},
    {'s', stop},
    {'t', addCarriage},
    {'T', removeCarriage},
    {'u', toggleAntialias},
    {'U', toggleAntialias},
    {'V', faster},
    {'v', slower},
    {'w', toggleWireFrame},
    {'W', toggleWireFrame},
    {'x', toggleTextures},
    {'X', toggleTextures},
    {'y', toggleFeedback},
    {'Y', toggleFeedback},
    {'z', further},
    {'Z', closer},
    {TK_RETURN, requestStep},
    {TK_ESCAPE, rcQuit},
    {TK_SPACE, toggleFrameRate},
    {TK_LEFT, lookLeft},
    {TK_RIGHT, lookRight},
    {TK_UP, lookUp},
    {TK_DOWN, lookDown},
};

constexpr int kKeyCount = static_cast<int>(sizeof rcKeyTable / sizeof rcKeyTable[0]);
const int rcKeyTableSize = kKeyCount;

namespace {

// The toolkit calls back with a bare data pointer; one trampoline per table
// entry turns it back into the context and runs that entry's action.
template <int I>
void keyTrampoline(void* data) {
    rcKeyTable[I].action(static_cast<AppContext*>(data));
}

template <int... I>
constexpr std::array<TkCallback, sizeof...(I)> makeTrampolines(std::integer_sequence<int, I...>) {
    return {keyTrampoline<I>...};
}

constexpr auto kTrampolines = makeTrampolines(std::make_integer_sequence<int, kKeyCount>{});

}  // namespace

void rcRegisterKeys(AppContext* app) {
    for (int i = 0; i < kKeyCount; ++i) tkKeyDownFunc(rcKeyTable[i].code, kTrampolines[i], app);
}
