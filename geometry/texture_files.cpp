#include "geometry/texture_files.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "base/data_directory.h"
#include "base/diagnostics.h"

int rcTextureBytesPerPixel(GLenum format) {
    switch (format) {
        case GL_RGB: return 3;
        case GL_RGBA: return 4;
        default: return 0;
    }
}

int rcTextureByteCount(int width, int height, int bytesPerPixel, std::size_t* bytes) {
    if (width < 0 || height < 0 || bytesPerPixel < 0) return 0;
    const std::size_t w = static_cast<std::size_t>(width);
    const std::size_t h = static_cast<std::size_t>(height);
    const std::size_t b = static_cast<std::size_t>(bytesPerPixel);
    if (h != 0 && w > SIZE_MAX / h) return 0;
    if (b != 0 && w * h > SIZE_MAX / b) return 0;
    *bytes = w * h * b;
    return 1;
}

std::size_t rcReadRawTexels(std::FILE* file, unsigned char* buffer, std::size_t size) {
    const std::size_t got = std::fread(buffer, 1, size, file);
    if (got < size) std::memset(buffer + got, 0, size - got);
    return got;
}

void rcKeyTexels(const unsigned char* source, int bytesPerPixel, std::size_t pixelCount, unsigned char* output,
                 unsigned char keyRed, unsigned char keyGreen, unsigned char keyBlue) {
    for (std::size_t i = 0; i < pixelCount; ++i) {
        const unsigned char* in = source + i * static_cast<std::size_t>(bytesPerPixel);
        unsigned char* out = output + i * 4;
        out[0] = in[0];
        out[1] = in[1];
        out[2] = in[2];
        out[3] = (in[0] == keyRed && in[1] == keyGreen && in[2] == keyBlue) ? 0 : 255;
    }
}

namespace {

// A heap block for count bytes, or nullptr; never throws. A zero-sized
// picture still gets a one-byte block so that success and failure differ.
unsigned char* allocateTexels(std::size_t count) {
    return static_cast<unsigned char*>(std::malloc(count == 0 ? 1 : count));
}

// Opens a picture as raw bytes from where the program looks for its data
// (the working directory or, for the benchmark, its own folder; then the
// installed data directory), reporting a file found nowhere by the path
// looked at last. *opened receives the path that opened.
std::FILE* openTextureFile(const char* path, std::string* opened) {
    std::FILE* file = rcOpenData(path, opened);
    if (file == nullptr) rcMessage("RC:(rcLoadTexture) No Texture File: %s\n", rcPrintableText(*opened).c_str());
    return file;
}

void specifyImage(GLint components, int width, int height, GLenum format, GLenum type, const unsigned char* texels) {
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelZoom(1.0f, 1.0f);
    glTexImage2D(GL_TEXTURE_2D, 0, components, width, height, 0, format, type, texels);
}

// Allocates a picture's texels, or reports the memory error and returns null.
unsigned char* allocatePicture(int width, int height, int bytesPerPixel, std::size_t* size) {
    unsigned char* texels = nullptr;
    if (rcTextureByteCount(width, height, bytesPerPixel, size)) texels = allocateTexels(*size);
    if (texels == nullptr) rcMessage("RC:(rcLoadTexture) Memory Error\n");
    return texels;
}

} // namespace

namespace {

// Reads a picture file into a new buffer, in the loaders' order of checks:
// the file, its format, its type, then the memory. Returns the texels (which
// the caller frees) with their bytes per pixel and size, or null after the
// failure's message. *opened receives the path read.
unsigned char* readPicture(const char* path, GLenum format, GLenum type, int width, int height,
                             int* bytesPerPixel, std::size_t* size, std::string* opened) {
    std::FILE* file = openTextureFile(path, opened);
    if (file == nullptr) return nullptr;
    unsigned char* texels = nullptr;
    *bytesPerPixel = rcTextureBytesPerPixel(format);
    if (*bytesPerPixel == 0) {
        rcMessage("RC:(rcLoadTexture) Unsupported Format\n");
    } else if (type != GL_UNSIGNED_BYTE) {
        rcMessage("RC:(rcLoadTexture) Unsupported Type\n");
    } else {
        texels = allocatePicture(width, height, *bytesPerPixel, size);
        // A short file loads with its missing texels black rather than
        // whatever the heap held.
        if (texels != nullptr) rcReadRawTexels(file, texels, *size);
    }
    std::fclose(file);
    return texels;
}

} // namespace

int rcLoadTexture(const char* path, GLenum format, GLenum type, int width, int height) {
    if (path == nullptr) return 0;
    int bytesPerPixel = 0;
    std::size_t size = 0;
    std::string opened;
    unsigned char* texels = readPicture(path, format, type, width, height, &bytesPerPixel, &size, &opened);
    if (texels == nullptr) return 0;

    specifyImage(bytesPerPixel, width, height, format, type, texels);
    std::free(texels);
    if (rcDebugMessages()) rcMessage("RC:Loaded Texture %s\n", rcPrintableText(opened).c_str());
    return 1;
}

int rcLoadTextureKeyed(const char* path, GLenum format, int width, int height, unsigned char keyRed,
                       unsigned char keyGreen, unsigned char keyBlue) {
    if (path == nullptr) return 0;
    int bytesPerPixel = 0;
    std::size_t sourceSize = 0;
    std::string opened;
    unsigned char* source = readPicture(path, format, GL_UNSIGNED_BYTE, width, height, &bytesPerPixel, &sourceSize,
                                         &opened);
    if (source == nullptr) return 0;

    std::size_t outputSize = 0;
    unsigned char* output = allocatePicture(width, height, 4, &outputSize);
    if (output == nullptr) {
        std::free(source);
        return 0;
    }

    const std::size_t pixelCount = sourceSize / static_cast<std::size_t>(bytesPerPixel);
    rcKeyTexels(source, bytesPerPixel, pixelCount, output, keyRed, keyGreen, keyBlue);
    specifyImage(4, width, height, GL_RGBA, GL_UNSIGNED_BYTE, output);

    std::free(output);
    std::free(source);
    if (rcDebugMessages()) rcMessage("RC:Loaded Texture %s\n", rcPrintableText(opened).c_str());
    return 1;
}

void rcSetTextureFilters() {
    // No mipmaps are ever specified, so a mipmapping minification filter
    // would leave every picture incomplete.
    glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
}
