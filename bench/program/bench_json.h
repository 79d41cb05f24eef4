// A small strict JSON reader, for checking the benchmark's JSON lines.
#pragma once

#include <string>
#include <utility>
#include <vector>

struct JsonValue {
    enum Kind { Null, Bool, Number, String, Array, Object };
    Kind kind = Null;
    bool boolean = false;
    double number = 0.0;
    std::string text;                                       // String
    std::vector<JsonValue> items;                           // Array
    std::vector<std::pair<std::string, JsonValue>> members; // Object, in order
};

// Parses one complete JSON text (surrounding white space allowed). Returns
// false with the reason and the offset in *error.
bool rcParseJson(const std::string& text, JsonValue* value, std::string* error);

// The member of an object with that key; nullptr when absent or not an object.
const JsonValue* rcJsonMember(const JsonValue* object, const char* key);
