// The program's own context as start-up leaves it, for GL tests that need
// the scene lists, the frame or the keys.
#pragma once

struct AppContext;

// Built once per process on the tests' window: the built-in track, every
// list start-up compiles, the 320 x 200 layout and the keys registered with
// the toolkit. A test presses a key with tkDispatchKey(code), which runs the
// callbacks a real key press runs, and draws frames with rcFrame.
AppContext* glTestStartedApp();

// The started context with the default options and its render-state cache
// primed again from GL, as start-up does: other tests in the process may have
// changed GL behind the cache. For fixtures that draw the scene.
AppContext* glTestDefaultSceneApp();

// Puts back what the program's frames leave changed, as a fresh context has
// it: the whole depth range with GL_LESS, the switches the scene turns on,
// filled polygons and smooth shading. For fixtures that draw whole frames,
// so that the tests after them start as they expect.
void glTestUndoFrameState();
