// The fixed-clock frame of the default scene: start-up as the program makes
// it, two seconds of ride at 25 frames a second on a ride clock stepping
// 40 ms a frame, then the next picture, drawn into the back buffer but not
// swapped. The same frame on every machine and window system, so a picture
// of it can be compared with a stored one or with another build's.
#pragma once

struct AppContext;

// Resets app and draws the frame with it in the current window of the given
// size; the picture is then in the back buffer and the scene's lists are
// app's to delete. False when the built-in track cannot be built.
bool rcDrawFixedFrame(AppContext* app, int width, int height);
