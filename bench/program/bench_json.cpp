/*
 * Parses one JSON text into a JsonValue tree and looks up object members in it. rcParseJson builds
 * a Reader over the text and calls value(). value() reads containers by calling itself for each
 * member or item, and passes scalars to string(), number() or literal(). Each of these moves the
 * shared offset `at` forward past what it read. The first failure records a reason and the offset
 * in `error`. The result is copied out only when the whole text, apart from trailing white space,
 * is one value.
 */
#include "bench/program/bench_json.h"

#include <cstdlib>
#include <cstring>

namespace {

// Nesting deeper than this is refused rather than recursed into.
const int maxDepth = 64;

// Recursive-descent state over one text: `at` is the offset of the next unread character, and
// `error` keeps the first failure's message.
struct Reader {
    const std::string& text;
    size_t at;
    std::string error;

    // The first reason wins. An inner failure is not replaced by the messages of the enclosing
    // calls that return false after it.
    bool fail(const char* reason) {
        if (error.empty()) error = std::string(reason) + " at offset " + std::to_string(at);
        return false;
    }
    void skipSpace() {
        while (at < text.size() && (text[at] == ' ' || text[at] == '\t' || text[at] == '\n' || text[at] == '\r')) ++at;
    }
    // Checks only the whole word at `at`. "tru" at the end of the text compares unequal to "true"
    // and fails.
    bool literal(const char* word) {
        size_t n = std::strlen(word);
        if (text.compare(at, n, word) != 0) return fail("unknown word");
        at += n;
        return true;
    }
    // Value of one hex digit in either case, for example 'b' or 'B' gives 11, and -1 for any other
    // character.
    static int hexDigit(char c) {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    }
    // Encodes a code point below 0x10000 (four hex digits at most) as one to three UTF-8 bytes.
    // For example, 0xE9 becomes 0xC3 0xA9: 0xC0|(0xE9>>6) and 0x80|(0xE9&0x3F).
    void appendUtf8(std::string* out, unsigned code) {
        if (code < 0x80) {
            *out += static_cast<char>(code);
        } else if (code < 0x800) {
            *out += static_cast<char>(0xC0 | (code >> 6));
            *out += static_cast<char>(0x80 | (code & 0x3F));
        } else {
            *out += static_cast<char>(0xE0 | (code >> 12));
            *out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            *out += static_cast<char>(0x80 | (code & 0x3F));
        }
    }
    // Expects `at` on the opening quote. Leaves `at` just past the closing quote, with the
    // unescaped text appended to *out. Bytes of 0x80 and above are copied without checking.
    bool string(std::string* out) {
        ++at;  // the opening quote
        while (at < text.size()) {
            unsigned char c = static_cast<unsigned char>(text[at]);
            if (c == '"') {
                ++at;
                return true;
            }
            // Raw bytes below 0x20 (tab, newline and the like) must be escaped inside a JSON
            // string, so they fail here.
            if (c < 0x20) return fail("control character in a string");
            if (c != '\\') {
                *out += static_cast<char>(c);
                ++at;
                continue;
            }
            // A backslash as the last character leaves the loop and is reported as an unterminated
            // string.
            if (++at >= text.size()) break;
            char e = text[at++];
            switch (e) {
                case '"': *out += '"'; break;
                case '\\': *out += '\\'; break;
                case '/': *out += '/'; break;
                case 'b': *out += '\b'; break;
                case 'f': *out += '\f'; break;
                case 'n': *out += '\n'; break;
                case 'r': *out += '\r'; break;
                case 't': *out += '\t'; break;
                case 'u': {
                    unsigned code = 0;
                    for (int i = 0; i < 4; ++i) {
                        int d = at < text.size() ? hexDigit(text[at]) : -1;
                        if (d < 0) return fail("bad \\u escape");
                        code = code * 16 + static_cast<unsigned>(d);
                        ++at;
                    }
                    // Surrogate halves are kept as they are; the benchmark never writes them.
                    appendUtf8(out, code);
                    break;
                }
                default: return fail("bad escape");
            }
        }
        return fail("unterminated string");
    }
    // Skips a run of decimal digits; true when there was at least one.
    bool digits() {
        size_t start = at;
        while (at < text.size() && text[at] >= '0' && text[at] <= '9') ++at;
        return at > start;
    }
    // Checks the JSON number grammar, then converts the checked span with strtod. For "-0.5e+3" it
    // accepts the sign, the single 0, ".5" and "e+3", then converts to -500. value() only calls it
    // with `at` in range.
    bool number(double* out) {
        size_t start = at;
        if (text[at] == '-') ++at;
        // A leading 0 takes no more integer digits. "012" stops after the 0, and the caller then
        // fails on the '1' it cannot place.
        if (at < text.size() && text[at] == '0') {
            ++at;
        } else if (!digits()) {
            return fail("bad number");
        }
        if (at < text.size() && text[at] == '.') {
            ++at;
            if (!digits()) return fail("bad fraction");
        }
        if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
            ++at;
            if (at < text.size() && (text[at] == '+' || text[at] == '-')) ++at;
            if (!digits()) return fail("bad exponent");
        }
        *out = std::strtod(text.substr(start, at - start).c_str(), nullptr);
        return true;
    }
    bool value(JsonValue* out, int depth) {
        // The top value has depth 0 and each member or item one more. A value deeper than 64 fails
        // before it is read, which bounds the recursion.
        if (depth > maxDepth) return fail("nested too deeply");
        skipSpace();
        if (at >= text.size()) return fail("value expected");
        char c = text[at];
        if (c == '{') {
            // The kind is set before the contents are read. A failed parse may leave a partial
            // value, which rcParseJson drops.
            out->kind = JsonValue::Object;
            ++at;
            skipSpace();
            if (at < text.size() && text[at] == '}') {
                ++at;
                return true;
            }
            for (;;) {
                skipSpace();
                if (at >= text.size() || text[at] != '"') return fail("member name expected");
                std::string key;
                if (!string(&key)) return false;
                skipSpace();
                if (at >= text.size() || text[at] != ':') return fail("':' expected");
                ++at;
                JsonValue member;
                if (!value(&member, depth + 1)) return false;
                // Duplicate keys are all kept in their order; rcJsonMember returns the first.
                out->members.emplace_back(std::move(key), std::move(member));
                skipSpace();
                if (at < text.size() && text[at] == ',') {
                    ++at;
                    continue;
                }
                if (at < text.size() && text[at] == '}') {
                    ++at;
                    return true;
                }
                return fail("',' or '}' expected");
            }
        }
        if (c == '[') {
            out->kind = JsonValue::Array;
            ++at;
            skipSpace();
            if (at < text.size() && text[at] == ']') {
                ++at;
                return true;
            }
            for (;;) {
                JsonValue item;
                if (!value(&item, depth + 1)) return false;
                out->items.push_back(std::move(item));
                skipSpace();
                if (at < text.size() && text[at] == ',') {
                    ++at;
                    continue;
                }
                if (at < text.size() && text[at] == ']') {
                    ++at;
                    return true;
                }
                return fail("',' or ']' expected");
            }
        }
        if (c == '"') {
            out->kind = JsonValue::String;
            return string(&out->text);
        }
        if (c == 't' || c == 'f') {
            out->kind = JsonValue::Bool;
            out->boolean = c == 't';
            return literal(c == 't' ? "true" : "false");
        }
        if (c == 'n') {
            out->kind = JsonValue::Null;
            return literal("null");
        }
        if (c == '-' || (c >= '0' && c <= '9')) {
            out->kind = JsonValue::Number;
            return number(&out->number);
        }
        return fail("unexpected character");
    }
};

}  // namespace

// *value is written only on success and *error only on failure. A trailing "x" after a valid value
// fails with "text after the value".
bool rcParseJson(const std::string& text, JsonValue* value, std::string* error) {
    Reader reader{text, 0, std::string()};
    JsonValue result;
    bool ok = reader.value(&result, 0);
    if (ok) {
        reader.skipSpace();
        if (reader.at != text.size()) ok = reader.fail("text after the value");
    }
    if (!ok) {
        *error = reader.error;
        return false;
    }
    *value = std::move(result);
    return true;
}

// Linear search in member order. With duplicate keys the first one found is returned.
const JsonValue* rcJsonMember(const JsonValue* object, const char* key) {
    if (object == nullptr || object->kind != JsonValue::Object) return nullptr;
    for (const auto& member : object->members)
        if (member.first == key) return &member.second;
    return nullptr;
}
