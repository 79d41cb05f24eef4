// The key-code contract of the window toolkit and its per-code dispatch.
#include <gtest/gtest.h>

#include <string>

#include "platform/toolkit.h"

TEST(ToolkitKeyCodes, CharactersArriveAsTheirCodesAndOthersAreIgnored) {
    struct Case {
        unsigned char character;
        int code;
    };
    const Case cases[] = {
        {'0', 48}, {'9', 57}, {'A', 65}, {'Z', 90}, {'a', 97}, {'z', 122}, {'\r', 13}, {27, 27}, {' ', 32},
        // Punctuation whose ASCII codes equal the arrow codes must not pass as arrows.
        {'%', -1}, {'&', -1}, {'(', -1}, {')', -1}, {'\t', -1}, {127, -1}, {200, -1},
    };
    for (const Case& c : cases) EXPECT_EQ(tkKeyCodeForCharacter(c.character), c.code) << int(c.character);
}

TEST(ToolkitKeyDispatch, CallsEveryCallbackOfTheCodeInRegistrationOrder) {
    std::string trace;
    auto first = [](void* data) { *static_cast<std::string*>(data) += "1"; };
    auto second = [](void* data) { *static_cast<std::string*>(data) += "2"; };
    const int code = 9001;  // a code of its own, so other registrations cannot interfere
    tkKeyDownFunc(code, first, &trace);
    tkKeyDownFunc(code, second, &trace);
    EXPECT_EQ(tkDispatchKey(code), 2);
    EXPECT_EQ(trace, "12");
    EXPECT_EQ(tkDispatchKey(9002), 0);
    EXPECT_EQ(trace, "12");
}
