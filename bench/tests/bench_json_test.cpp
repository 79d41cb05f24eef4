/*
 * Tests of rcParseJson and rcJsonMember: every value kind, escapes decoded to UTF-8, refusal of
 * malformed text with a message, and a cap on nesting depth.
 */
#include <gtest/gtest.h>

#include <string>

#include "bench/program/bench_json.h"

TEST(BenchJson, ReadsEveryKindOfValue) {
    JsonValue value;
    std::string error;
    ASSERT_TRUE(rcParseJson(" {\"a\": [1, -2.5e3, 0.25, true, false, null], \"b\": {\"c\": \"x\\u00e9\\n\\\"\"},"
                            " \"d\": {}, \"e\": []}\n",
                            &value, &error))
        << error;
    ASSERT_EQ(value.kind, JsonValue::Object);
    const JsonValue* a = rcJsonMember(&value, "a");
    ASSERT_NE(a, nullptr);
    ASSERT_EQ(a->items.size(), 6u);
    EXPECT_EQ(a->items[0].number, 1.0);
    EXPECT_EQ(a->items[1].number, -2500.0);
    EXPECT_EQ(a->items[2].number, 0.25);
    EXPECT_TRUE(a->items[3].boolean);
    EXPECT_FALSE(a->items[4].boolean);
    EXPECT_EQ(a->items[5].kind, JsonValue::Null);
    const JsonValue* c = rcJsonMember(rcJsonMember(&value, "b"), "c");
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->text, "x\xc3\xa9\n\"");
    EXPECT_EQ(rcJsonMember(&value, "d")->kind, JsonValue::Object);
    EXPECT_EQ(rcJsonMember(&value, "e")->kind, JsonValue::Array);
    EXPECT_EQ(rcJsonMember(&value, "missing"), nullptr);
    // rcJsonMember on an array gives null, as it does for a missing key; it never looks into
    // items.
    EXPECT_EQ(rcJsonMember(a, "a"), nullptr);  // not an object
}

TEST(BenchJson, RefusesWhatIsNotJson) {
    // The cases are trailing commas, unquoted keys, leading zeros and numbers cut short. Also
    // refused are unterminated strings, a raw tab inside a string, bad escapes, partial literals,
    // nan, text after the value, and single quotes.
    const char* const cases[] = {
        "",
        "{",
        "{\"a\":1,}",
        "[1,]",
        "{a:1}",
        "{\"a\" 1}",
        "01",
        "1.",
        "-",
        "1e",
        "\"unterminated",
        "\"tab\there\"",
        "\"\\q\"",
        "\"\\u12g4\"",
        "tru",
        "nan",
        "{} {}",
        "{\"a\":1} x",
        "'single'",
    };
    for (const char* text : cases) {
        JsonValue value;
        std::string error;
        EXPECT_FALSE(rcParseJson(text, &value, &error)) << text;
        EXPECT_FALSE(error.empty()) << text;
    }
}

TEST(BenchJson, RefusesNestingBeyondTheLimitWithoutRecursingOn) {
    // Ten thousand opening brackets must be refused without deep recursion, while twenty levels
    // parse. So the limit lies between the two.
    std::string deep(10000, '[');
    JsonValue value;
    std::string error;
    EXPECT_FALSE(rcParseJson(deep, &value, &error));
    std::string fine = std::string(20, '[') + std::string(20, ']');
    EXPECT_TRUE(rcParseJson(fine, &value, &error)) << error;
}
