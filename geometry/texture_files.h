// Headerless raw texture files and the two loaders that specify one as the
// image of the current 2-D texture (no texture objects: callers compile the
// loader call into a display list).
#pragma once

#include <cstddef>
#include <cstdio>

#include "platform/gl.h"

// A relative path is looked for where the program looks for its data: the
// working directory (the benchmark: its own folder), then the installed
// data directory where one exists (base/data_directory.h); a file in
// neither place is reported by the path looked at last.
// Returns 1 when an image was specified, 0 otherwise (with its message).
int rcLoadTexture(const char* path, GLenum format, GLenum type, int width, int height);
// Turns texels equal to the key colour transparent (alpha 0), all others
// opaque; always specifies RGBA.
int rcLoadTextureKeyed(const char* path, GLenum format, int width, int height, unsigned char keyRed,
                       unsigned char keyGreen, unsigned char keyBlue);
// Nearest-texel filtering for the one default texture all pictures share.
void rcSetTextureFilters();

// The pure parts of the loaders, usable without a rendering context.

// Bytes per texel of a raw file: 3 for GL_RGB, 4 for GL_RGBA, 0 for any
// other format.
int rcTextureBytesPerPixel(GLenum format);

// Stores in *bytes the size of a width x height picture with the given bytes
// per texel and returns 1; returns 0 when a dimension is negative or the size
// does not fit in a size_t (such a picture cannot be allocated).
int rcTextureByteCount(int width, int height, int bytesPerPixel, std::size_t* bytes);

// Reads up to size bytes from file into buffer and zero-fills whatever the
// file does not supply, so a short file never leaves texels uninitialised.
// Bytes beyond size stay unread. Returns the number of bytes the file gave.
std::size_t rcReadRawTexels(std::FILE* file, unsigned char* buffer, std::size_t size);

// Copies pixelCount texels of bytesPerPixel (3 or 4) bytes from source into
// output as RGBA: R, G and B unchanged, A 0 where all three equal the key
// exactly and 255 elsewhere. A source alpha byte is skipped.
void rcKeyTexels(const unsigned char* source, int bytesPerPixel, std::size_t pixelCount, unsigned char* output,
                 unsigned char keyRed, unsigned char keyGreen, unsigned char keyBlue);
