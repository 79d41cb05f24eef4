#include "platform/buffer_request.h"
#include "platform/offscreen.h"

namespace {

// Of two configurations that both draw like the window, whether a is the
// nearer to its buffers.
bool better(const OffscreenConfigBits& a, const OffscreenConfigBits& b) {
    if (a.depth != b.depth) return a.depth > b.depth;
    if ((a.alpha == 0) != (b.alpha == 0)) return a.alpha == 0;
    return a.stencil < b.stencil;
}

bool drawsLikeTheWindow(const OffscreenConfigBits& c) {
    return c.red == 8 && c.green == 8 && c.blue == 8 && c.samples <= 1 && c.depth >= TK_MIN_DEPTH_BITS;
}

}  // namespace

int tkChooseOffscreenConfig(const std::vector<OffscreenConfigBits>& configs) {
    int chosen = -1;
    for (size_t i = 0; i < configs.size(); ++i)
        if (drawsLikeTheWindow(configs[i]) && (chosen < 0 || better(configs[i], configs[chosen])))
            chosen = static_cast<int>(i);
    return chosen;
}
