// The toolkit's key callbacks and its key-code contract, the same on every
// window system: each implementation turns its key events into these codes
// and dispatches them here.
#include "platform/toolkit.h"

#include <cstddef>
#include <vector>

namespace {

struct KeyCallback {
    int code;
    TkCallback callback;
    void* data;
};

// Registered once at start-up and kept for the process.
std::vector<KeyCallback> keyCallbacks;

}  // namespace

void tkKeyDownFunc(int code, TkCallback callback, void* data) {
    keyCallbacks.push_back(KeyCallback{code, callback, data});
}

int tkDispatchKey(int code) {
    int called = 0;
    // Index loop: a callback may register further keys.
    for (std::size_t i = 0; i < keyCallbacks.size(); ++i) {
        if (keyCallbacks[i].code != code) continue;
        keyCallbacks[i].callback(keyCallbacks[i].data);
        ++called;
    }
    return called;
}

int tkKeyCodeForCharacter(unsigned char character) {
    if ((character >= '0' && character <= '9') || (character >= 'A' && character <= 'Z') ||
        (character >= 'a' && character <= 'z'))
        return character;
    if (character == '\r' || character == '\n') return TK_RETURN;
    if (character == 27) return TK_ESCAPE;
    if (character == ' ') return TK_SPACE;
    return -1;
}
