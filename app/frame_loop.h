// The program's spine: start-up, the frame, reshape and quit.
#pragma once

struct AppContext;
struct SceneRect;

// The program entry; returns the main loop's result (0 after the window closed).
int rcMain(AppContext* app);
// One-time scene and GL initialisation; needs the window's context.
void rcInit(AppContext* app);
// One frame: the picture, the swap (glFinish alone where the context does
// not swap buffers), the frame time and the ride step.
void rcFrame(AppContext* app);
// The frame's picture in the scene's rectangle: the scene (antialiased or in
// one pass), then a pending capture, then the frame-rate caption.
void rcDisplay(AppContext* app, const SceneRect* scene);
void rcReshape(AppContext* app, int width, int height);
// The toolkit's size report: the normal layout for the new size, unless
// full-screen mode asked for the change itself.
void rcWindowResized(AppContext* app, int width, int height);
void rcClearWindow();
// Serves a pending image capture of the scene (never in the first frame) and
// clears the request: called right after the picture, before any caption.
void rcServeCaptureRequest(AppContext* app, const SceneRect* scene);
// Deletes the display lists rcInit built and frees the track records.
void rcDeleteScene(AppContext* app);
// Esc: deletes the scene (rcDeleteScene) and ends the process with status 1.
[[noreturn]] void rcQuit(AppContext* app);
