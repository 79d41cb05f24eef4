// Headerless raw texture files and the two loaders that specify one as the
// image of the current 2-D texture (no texture objects: callers compile the
// loader call into a display list).
#pragma once

#include "platform/gl.h"

// Returns 1 when an image was specified, 0 otherwise (with its message).
int rcLoadTexture(const char* path, GLenum format, GLenum type, int width, int height);
// Turns texels equal to the key colour transparent (alpha 0), all others
// opaque; always specifies RGBA.
int rcLoadTextureKeyed(const char* path, GLenum format, int width, int height, unsigned char keyRed,
                       unsigned char keyGreen, unsigned char keyBlue);
// Nearest-texel filtering for the one default texture all pictures share.
void rcSetTextureFilters();
