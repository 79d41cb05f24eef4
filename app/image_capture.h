// Saves the window's picture as a headerless raw RGB file named by RC_IMG_FILE.
#pragma once

#include <cstddef>

#include "platform/gl.h"

struct DisplayOptions;
struct SceneRect;

// Reads the rectangle of width x height pixels whose lower-left corner is at
// (x, y) of the window's colour buffer (GL_FRONT unless told otherwise) and
// writes it to the file: 3 bytes a pixel (red, green, blue), rows without
// padding, bottom row first, exactly width * height * 3 bytes. Every failure writes its message and returns;
// the program carries on.
void rcSaveImg(int width, int height, int x = 0, int y = 0, GLenum buffer = GL_FRONT);

// Saves the scene's rectangle of the buffer the frame has just drawn the
// scene into.
void rcCaptureScene(const SceneRect* scene, const DisplayOptions* options);

// The size of the capture file for a rectangle; 0 for a rectangle without
// area, and 0 with *fits false when the size does not fit a size_t.
size_t rcCaptureBytes(int width, int height, bool* fits);
