/*
 * Writes and reads 8-bit RGB and RGBA PNG files through libpng. A write goes into a partial file
 * beside the target, is flushed to the disk and is only then renamed over the target, so a failure
 * at any step removes the partial file and leaves the target untouched. Reads check the signature,
 * then refuse any depth, colour type or size outside what the callers expect before they allocate.
 * The pixel buffers on both sides are top row first, without row padding.
 */
#include "base/png_file.h"

#include <png.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <vector>

#include "base/durable_file.h"

namespace {

struct FileCloser {
    void operator()(FILE* file) const {
        if (file != nullptr) std::fclose(file);
    }
};
using File = std::unique_ptr<FILE, FileCloser>;

}  // namespace

bool rcWritePng(const std::string& path, const RgbImage* image, std::string* error) {
    // The buffer must hold exactly width × height RGB triples: a 4 × 2 picture needs 24 bytes, and
    // any other size is refused before a file is made.
    if (image->pixels.size() != static_cast<size_t>(image->width) * image->height * 3) {
        *error = "no picture to write";
        return false;
    }
    return rcWritePngPixels(path, image->width, image->height, 3, image->pixels.data(), error);
}

// libpng reports errors by jumping back to the setjmp of the function that
// called it. Everything with a destructor is made before that point and stays
// in scope, so a jump never skips one.
bool rcWritePngPixels(const std::string& path, int width, int height, int channels, const uint8_t* pixels,
                      std::string* error) {
    if (width <= 0 || height <= 0 || (channels != 3 && channels != 4) || pixels == nullptr) {
        *error = "no picture to write";
        return false;
    }
    // Written beside its place and renamed into it once whole and on the
    // disk, so a write that fails part-way (a full disk) or a power cut
    // leaves no torn picture.
    std::string partial;
    const int fd = rcOpenPartialFile(path, &partial);
    // If fdopen fails, the descriptor is still open, so it is closed and the empty partial file
    // removed.
    File file(fd >= 0 ? fdopen(fd, "wb") : nullptr);
    if (!file) {
        if (fd >= 0) {
            close(fd);
            std::remove(partial.c_str());
        }
        *error = "cannot create " + path;
        return false;
    }
    const size_t rowBytes = static_cast<size_t>(width) * channels;
    std::vector<png_bytep> rows(static_cast<size_t>(height));
    // Row y begins y × rowBytes into the caller's buffer. libpng's row type is not const, but
    // writing only reads through these pointers.
    for (int y = 0; y < height; ++y) rows[static_cast<size_t>(y)] = const_cast<png_bytep>(pixels + y * rowBytes);

    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
    // A failed png_create_write_struct also leaves info null, so this one test covers both
    // allocations.
    if (info == nullptr) {
        png_destroy_write_struct(&png, nullptr);
        *error = "out of memory writing " + path;
        return false;
    }
    FILE* raw = file.get();
    // On a libpng error, control returns here: the structs are freed, the file is closed through
    // its holder and the partial file is deleted.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        file.reset();
        std::remove(partial.c_str());
        *error = "cannot write " + path;
        return false;
    }
    png_init_io(png, raw);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 channels == 4 ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    // Level 9 is the strongest zlib compression: the smallest files, at the cost of the longest
    // encoding.
    png_set_compression_level(png, 9);
    png_write_info(png, info);
    png_write_image(png, rows.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    // The order matters. fflush moves the stdio buffer into the file, ferror catches any earlier
    // failed write, fsync puts the data on the disk before the rename can expose it, and release
    // hands the FILE to fclose so that the holder cannot close it a second time.
    const bool written = std::fflush(raw) == 0 && !std::ferror(raw) && rcSyncFile(fileno(raw)) == 0 &&
                         std::fclose(file.release()) == 0;
    if (!written || rcRenameDurably(partial, path) != 0) {
        // If fclose already took the file, the holder is empty and reset does nothing; after an
        // earlier failure it closes the file here.
        file.reset();
        std::remove(partial.c_str());
        *error = "cannot write " + path;
        return false;
    }
    return true;
}

namespace {

// An 8-bit RGB or RGBA file's pixels, its alpha dropped where stripAlpha
// asks; *channels the channels kept.
bool readPng(const std::string& path, bool stripAlpha, int* width, int* height, int* channels,
             std::vector<uint8_t>* pixels, std::string* error) {
    File file(std::fopen(path.c_str(), "rb"));
    if (!file) {
        *error = "cannot open " + path;
        return false;
    }
    png_byte signature[8];
    // The first 8 bytes must be the PNG signature. A shorter file or a different start is refused
    // before libpng is set up.
    if (std::fread(signature, 1, 8, file.get()) != 8 || png_sig_cmp(signature, 0, 8) != 0) {
        *error = path + " is not a PNG file";
        return false;
    }
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
    if (info == nullptr) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        *error = "out of memory reading " + path;
        return false;
    }
    // Filled before any call that can jump; only plain values change after.
    std::vector<uint8_t> result;
    std::vector<png_bytep> rows;
    FILE* raw = file.get();
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        *error = path + " is damaged";
        return false;
    }
    png_init_io(png, raw);
    // Tells libpng the signature has already been read, so it starts at the next byte.
    png_set_sig_bytes(png, 8);
    png_read_info(png, info);
    png_uint_32 w = png_get_image_width(png, info);
    png_uint_32 h = png_get_image_height(png, info);
    int depth = png_get_bit_depth(png, info);
    int colour = png_get_color_type(png, info);
    // Only 8 bits per channel and RGB or RGBA are accepted, and each side from 1 to 16384 pixels.
    // A 16384 × 16384 RGBA picture is 1 GiB, which bounds the allocation below.
    if (depth != 8 || (colour != PNG_COLOR_TYPE_RGB && colour != PNG_COLOR_TYPE_RGB_ALPHA) || w == 0 ||
        h == 0 || w > 16384 || h > 16384) {
        png_destroy_read_struct(&png, &info, nullptr);
        *error = path + " is not an 8-bit RGB picture of a sensible size";
        return false;
    }
    int kept = colour == PNG_COLOR_TYPE_RGB_ALPHA ? 4 : 3;
    if (kept == 4 && stripAlpha) {
        // The alpha transform only takes effect once png_read_update_info below has run, and it
        // must be set before that call.
        png_set_strip_alpha(png);
        kept = 3;
    }
    png_read_update_info(png, info);
    // One row's bytes: 100 pixels with 3 kept channels make a 300-byte stride.
    const size_t stride = static_cast<size_t>(w) * static_cast<size_t>(kept);
    result.resize(stride * h);
    rows.resize(h);
    for (png_uint_32 y = 0; y < h; ++y) rows[y] = result.data() + static_cast<size_t>(y) * stride;
    png_read_image(png, rows.data());
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    *width = static_cast<int>(w);
    *height = static_cast<int>(h);
    *channels = kept;
    *pixels = std::move(result);
    return true;
}

}  // namespace

bool rcReadPng(const std::string& path, RgbImage* image, std::string* error) {
    RgbImage result;
    int channels = 0;
    // Reads into a local image first, so *image changes only when the whole file has been read.
    if (!readPng(path, true, &result.width, &result.height, &channels, &result.pixels, error)) return false;
    *image = std::move(result);
    return true;
}

bool rcReadPngPixels(const std::string& path, int* width, int* height, int* channels, std::vector<uint8_t>* pixels,
                     std::string* error) {
    // Unlike rcReadPng, keeps the alpha channel, so *channels comes back as 3 or 4.
    return readPng(path, false, width, height, channels, pixels, error);
}
