// The key commands as data: every code to what it changes, the codes that
// are not bound, the carriage-count rules and the float arithmetic. Every
// key is pressed through the toolkit's dispatch, as a key press arrives.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <set>
#include <vector>

#include "app/app_context.h"
#include "app/keys.h"
#include "platform/toolkit.h"

namespace {

// Registration lasts for the process, so the keys are registered once, with
// one context; each case starts it again from the start values.
AppContext* registeredContext() {
    static AppContext* app = [] {
        auto* a = new AppContext;
        rcResetContext(a);
        rcRegisterKeys(a);
        return a;
    }();
    return app;
}

void startValues(AppContext* app) {
    rcResetContext(app);
    app->state.speed = 2.0f;
    app->state.camera.chaseDistance = 0.5f;
}

AppContext* freshContext() {
    AppContext* app = registeredContext();
    startValues(app);
    return app;
}

std::unique_ptr<AppContext> expectedContext() {
    auto app = std::make_unique<AppContext>();
    startValues(app.get());
    return app;
}

int press(int code) { return tkDispatchKey(code); }

// Everything a key may change, compared whole.
void expectSameKeyState(const AppContext* actual, const AppContext* expected, int code) {
    EXPECT_EQ(std::memcmp(&actual->options, &expected->options, sizeof actual->options), 0)
        << "options differ after code " << code;
    EXPECT_EQ(actual->state.speed, expected->state.speed) << code;
    EXPECT_EQ(actual->state.camera.chaseDistance, expected->state.camera.chaseDistance) << code;
}

// Codes whose actions leave the option record: n and N in the GL tests, Esc
// and F end to end.
bool reachesBeyondOptions(int code) { return code == 27 || code == 'F' || code == 'n' || code == 'N'; }

struct KeyCase {
    std::vector<int> codes;
    std::function<void(AppContext*)> expect;  // applied to a fresh context
};

std::vector<KeyCase> keyCases() {
    auto toggle = [](int32_t DisplayOptions::*field) {
        return [field](AppContext* a) { a->options.*field = a->options.*field ? 0 : 1; };
    };
    auto none = [](AppContext*) {};
    return {
        {{'0'}, [](AppContext* a) { a->options.rideCarriage = 0; }},
        // No carriage 1 to 3 on a train of one: nothing changes.
        {{'1', '2', '3'}, none},
        {{'a', 'A', 'b', 'B', 'e', 'E', 'l', 'm', 'M'}, none},
        {{'c', 'C'}, toggle(&DisplayOptions::appCulling)},
        {{'d', 'D'}, toggle(&DisplayOptions::dither)},
        {{'f'}, toggle(&DisplayOptions::showViewVolume)},
        {{'g', 'G'}, [](AppContext* a) { a->options.paused = 0; }},
        {{'h', 'H'}, toggle(&DisplayOptions::showHelp)},
        {{'I'}, [](AppContext* a) { a->options.captureRequest = 1; }},
        {{'j', 'J'}, toggle(&DisplayOptions::showCarriages)},
        {{'k', 'K'}, toggle(&DisplayOptions::shadows)},
        {{'L'}, toggle(&DisplayOptions::lodColours)},
        {{'o', 'O'}, toggle(&DisplayOptions::fog)},
        {{'p', 'P'}, toggle(&DisplayOptions::onBoardView)},
        {{'q', 'Q'}, toggle(&DisplayOptions::smoothShading)},
        {{'r', 'R'}, toggle(&DisplayOptions::backfaceRemoval)},
        {{'s', 'S'}, [](AppContext* a) { a->options.paused = 1; }},
        {{'t'}, [](AppContext* a) { a->options.lastCarriage = 1; }},
        {{'T'}, none},
        {{'u', 'U'}, toggle(&DisplayOptions::antialias)},
        {{'V'}, [](AppContext* a) { a->state.speed = 2.1f; }},
        {{'v'}, [](AppContext* a) { a->state.speed = 1.9f; }},
        {{'w', 'W'}, toggle(&DisplayOptions::wireFrame)},
        {{'x', 'X'}, toggle(&DisplayOptions::texturedCarriages)},
        {{'y', 'Y'}, toggle(&DisplayOptions::feedbackMode)},
        {{'z'}, [](AppContext* a) { a->state.camera.chaseDistance = 0.6f; }},
        {{'Z'}, [](AppContext* a) { a->state.camera.chaseDistance = 0.4f; }},
        {{13}, [](AppContext* a) { a->options.stepRequest = 1; }},
        {{32}, toggle(&DisplayOptions::showFrameRate)},
        {{37}, [](AppContext* a) { a->options.lookYaw = -1.0f; }},
        {{39}, [](AppContext* a) { a->options.lookYaw = 1.0f; }},
        {{38}, [](AppContext* a) { a->options.lookPitch = 61.0f; }},
        {{40}, [](AppContext* a) { a->options.lookPitch = 59.0f; }},
    };
}

}  // namespace

TEST(KeyTable, RegistrationOrderOneBindingPerCode) {
    const int expected[] = {48, 49, 50, 51, 97, 65, 98, 66, 99, 67, 100, 68, 101, 69, 102, 70,
                            103, 71, 104, 72, 73, 106, 74, 107, 75, 108, 76, 109, 77, 110, 78, 79,
                            111, 80, 112, 113, 81, 114, 82, 83, 115, 116, 84, 117, 85, 86, 118, 119,
                            87, 120, 88, 121, 89, 122, 90, 13, 27, 32, 37, 39, 38, 40};
    ASSERT_EQ(rcKeyTableSize, static_cast<int>(sizeof expected / sizeof expected[0]));
    std::set<int> seen;
    for (int i = 0; i < rcKeyTableSize; ++i) {
        EXPECT_EQ(rcKeyTable[i].code, expected[i]) << "entry " << i;
        EXPECT_NE(rcKeyTable[i].action, nullptr) << "entry " << i;
        EXPECT_TRUE(seen.insert(rcKeyTable[i].code).second) << "code bound twice: " << rcKeyTable[i].code;
    }
}

TEST(KeyTable, EveryCodeDoesWhatItsCommandSays) {
    std::set<int> covered;
    for (const KeyCase& c : keyCases()) {
        for (int code : c.codes) {
            auto app = freshContext();
            auto expected = expectedContext();
            c.expect(expected.get());
            EXPECT_EQ(press(code), 1) << code;
            expectSameKeyState(app, expected.get(), code);
            covered.insert(code);
        }
    }
    // Every bound code is either in the cases above or one of the few that
    // leave the option record; every other code runs nothing.
    for (int i = 0; i < rcKeyTableSize; ++i) {
        const int code = rcKeyTable[i].code;
        EXPECT_TRUE(covered.count(code) || reachesBeyondOptions(code)) << "no case for " << code;
    }
    for (int code = -1; code < 600; ++code) {
        bool bound = false;
        for (int i = 0; i < rcKeyTableSize; ++i) bound = bound || rcKeyTable[i].code == code;
        if (bound) continue;
        auto app = freshContext();
        auto expected = expectedContext();
        EXPECT_EQ(press(code), 0) << code;
        expectSameKeyState(app, expected.get(), code);
    }
}

TEST(KeyTable, DigitsFourToNineAndLetterINeverBound) {
    auto app = freshContext();
    for (int code : {'4', '5', '6', '7', '8', '9', 'i'}) EXPECT_EQ(press(code), 0) << code;
    EXPECT_EQ(press('I'), 1);
    EXPECT_EQ(app->options.captureRequest, 1);
}

TEST(CarriageKeys, CountAndSeatRules) {
    struct Step {
        int code;
        int32_t lastCarriage, rideCarriage;  // after the key
    };
    struct Case {
        const char* what;
        int32_t lastCarriage, rideCarriage;  // before
        std::vector<Step> steps;
    };
    const Case cases[] = {
        {"T on a train of one stays at one", 0, 0, {{'T', 0, 0}, {'T', 0, 0}}},
        {"T lowers both count and seat", 2, 2, {{'T', 1, 1}, {'T', 0, 0}}},
        {"T keeps a seat that still exists", 3, 1, {{'T', 2, 1}, {'T', 1, 1}, {'T', 0, 0}}},
        {"3 needs a fourth carriage; after t it has one", 2, 0, {{'3', 2, 0}, {'t', 3, 0}, {'3', 3, 3}}},
        {"seats 1 and 2", 2, 0, {{'1', 2, 1}, {'2', 2, 2}, {'1', 2, 1}}},
        {"0 always sets seat 0", 5, 3, {{'0', 5, 0}, {'0', 5, 0}}},
        {"no seat past 3 however long the train", 9, 3, {{'3', 9, 3}, {'t', 10, 3}}},
        {"t has no upper limit but never overflows", 2147483646, 0,
         {{'t', 2147483647, 0}, {'t', 2147483647, 0}, {'T', 2147483646, 0}}},
    };
    for (const Case& c : cases) {
        auto app = freshContext();
        app->options.lastCarriage = c.lastCarriage;
        app->options.rideCarriage = c.rideCarriage;
        for (const Step& s : c.steps) {
            press(s.code);
            EXPECT_EQ(app->options.lastCarriage, s.lastCarriage) << c.what << ", key " << char(s.code);
            EXPECT_EQ(app->options.rideCarriage, s.rideCarriage) << c.what << ", key " << char(s.code);
            EXPECT_GE(app->options.rideCarriage, 0);
            EXPECT_LE(app->options.rideCarriage, 3);
            EXPECT_LE(app->options.rideCarriage, app->options.lastCarriage);
        }
    }
}

TEST(ValueKeys, DoubleConstantsOnStoredFloats) {
    auto app = freshContext();
    // Five Z presses from 0.5 leave a tiny positive remainder (0.1 is a
    // double constant, so 0.1f - 0.1 is not zero); the sixth goes negative.
    for (int i = 0; i < 5; ++i) press('Z');
    EXPECT_GT(app->state.camera.chaseDistance, 0.0f);
    EXPECT_LT(app->state.camera.chaseDistance, 1e-6f);
    press('Z');
    EXPECT_LT(app->state.camera.chaseDistance, 0.0f);

    // Speed: each step rounds to float, both ways.
    app->state.speed = 2.0f;
    press('V');
    EXPECT_EQ(app->state.speed, static_cast<float>(2.0f * 1.05));
    press('v');
    EXPECT_EQ(app->state.speed, static_cast<float>(static_cast<float>(2.0f * 1.05) * 0.95));

    // Look angles grow without bound.
    for (int i = 0; i < 720; ++i) press(39);
    EXPECT_EQ(app->options.lookYaw, 720.0f);
    for (int i = 0; i < 200; ++i) press(40);
    EXPECT_EQ(app->options.lookPitch, -140.0f);
}
