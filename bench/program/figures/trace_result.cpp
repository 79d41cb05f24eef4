/*
 * Derives what a traces run needs to know about its pictures and devices: the checksum of a
 * picture's pixels, the device name for a driver's expectations, whether a configuration is left
 * out, and whether a replay's checksum may stand as an expectation. Each function stands alone and
 * keeps no state.
 */
#include "bench/program/figures/trace_result.h"

#include <nettle/md5.h>


namespace {

// The first word of a GL string, lower case: its first run of ASCII
// letters and digits ("Mesa/X.org" gives mesa, "VMware, Inc." vmware).
std::string firstWord(const std::string& text) {
    std::string word;
    // Characters before the first letter or digit are skipped, and the first one after the run
    // ends it, so " VMware, Inc." gives vmware.
    for (const char c : text) {
        const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        if (letter)
            word += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
        else if (!word.empty())
            break;
    }
    return word;
}

}  // namespace

const char* const rcBenchTracesFileName = "traces.yml";

const char* const rcBenchTracesUntraced =
    "The load figures (triangles and area a frame) are not traced: feedback mode hands them to the program in a "
    "buffer and draws no picture, and a replay compares pictures only.";

std::string rcBenchTraceLeftOut(const BenchConfig* config) {
    if (rcBenchConfigOptions(config).antialias)
        return "surfaceless EGL has no accumulation buffer: the trace would hold the stand-in that sums the passes "
               "in textures with a shader, not the glAccum calls this configuration is for";
    return "";
}

bool rcBenchReplaySound(const BenchTraceReplay* replay) {
    // A replay never compared with the reference (RC_BENCH_NOT_VALIDATED) still counts; only a
    // failed comparison rules it out.
    return replay->replayed && !replay->checksum.empty() && replay->validation != RC_BENCH_FAIL;
}

std::string rcBenchPictureChecksum(const std::vector<uint8_t>& pixels) {
    md5_ctx context;
    md5_init(&context);
    md5_update(&context, pixels.size(), pixels.data());
    uint8_t digest[MD5_DIGEST_SIZE];
    md5_digest(&context, MD5_DIGEST_SIZE, digest);
    static const char kDigits[] = "0123456789abcdef";
    std::string text;
    // Each of the 16 digest bytes becomes two digits, high nibble first (0xa5 gives "a5"), which
    // makes 32 digits.
    for (const uint8_t byte : digest) {
        text += kDigits[byte >> 4];
        text += kDigits[byte & 15];
    }
    return text;
}

std::string rcBenchTraceDeviceName(const std::string& vendor, const std::string& renderer) {
    std::string name = "gl";
    // An empty word adds nothing, so a vendor and renderer with no letter or digit give plain
    // "gl".
    for (const std::string& word : {firstWord(vendor), firstWord(renderer)})
        if (!word.empty()) name += "-" + word;
    return name;
}
