// The message box's text painter, kept for the window systems whose box
// the program draws (platform/message_box.h).
#include "platform/message_box.h"

namespace {

struct PainterSlot {
    TkTextPainter painter{};
    bool set = false;
};

PainterSlot slot;

}  // namespace

void tkSetTextPainter(const TkTextPainter* painter) {
    slot.set = painter != nullptr;
    if (painter != nullptr) slot.painter = *painter;
}

const TkTextPainter* tkTextPainter() { return slot.set ? &slot.painter : nullptr; }
