#include "bench/program/outputs/yaml_tree.h"

#include <yaml.h>

#include <cstdio>
#include <utility>

namespace {

// The libyaml parser of one text, released with it.
struct Parser {
    yaml_parser_t parser;
    bool ready;
    explicit Parser(const std::string& text) {
        ready = yaml_parser_initialize(&parser) != 0;
        if (ready)
            yaml_parser_set_input_string(&parser, reinterpret_cast<const unsigned char*>(text.data()), text.size());
    }
    ~Parser() {
        if (ready) yaml_parser_delete(&parser);
    }
    // The next event; false with the reason.
    bool next(yaml_event_t* event, std::string* error) {
        if (yaml_parser_parse(&parser, event) != 0) return true;
        *error = std::string("not YAML: ") + (parser.problem != nullptr ? parser.problem : "unreadable") + " at line " +
                 std::to_string(parser.problem_mark.line + 1);
        return false;
    }
};

// One event released when it goes out of scope.
struct Event {
    yaml_event_t event;
    bool held = false;
    ~Event() {
        if (held) yaml_event_delete(&event);
    }
    bool next(Parser* parser, std::string* error) {
        if (held) yaml_event_delete(&event);
        held = parser->next(&event, error);
        return held;
    }
};

// The node whose first event is *first, read to its end.
bool readNode(Parser* parser, const yaml_event_t* first, YamlNode* node, int depth, std::string* error) {
    if (depth > 64) {
        *error = "nested too deep";
        return false;
    }
    switch (first->type) {
        case YAML_SCALAR_EVENT:
            *node = rcBenchYamlScalar(std::string(reinterpret_cast<const char*>(first->data.scalar.value), first->data.scalar.length),
                           first->data.scalar.style == YAML_PLAIN_SCALAR_STYLE ? YamlNode::PLAIN : YamlNode::QUOTED);
            return true;
        case YAML_ALIAS_EVENT:
            *error = "anchors and aliases are not kept";
            return false;
        case YAML_SEQUENCE_START_EVENT:
        case YAML_MAPPING_START_EVENT: {
            const bool mapping = first->type == YAML_MAPPING_START_EVENT;
            *node = rcBenchYamlCollection(mapping ? YamlNode::MAPPING : YamlNode::SEQUENCE);
            const yaml_event_type_t end = mapping ? YAML_MAPPING_END_EVENT : YAML_SEQUENCE_END_EVENT;
            for (;;) {
                Event event;
                if (!event.next(parser, error)) return false;
                if (event.event.type == end) return true;
                YamlNode child;
                if (!readNode(parser, &event.event, &child, depth + 1, error)) return false;
                if (!mapping) {
                    node->items.push_back(std::move(child));
                    continue;
                }
                if (child.kind != YamlNode::SCALAR) {
                    *error = "a mapping's key is not a text";
                    return false;
                }
                Event value;
                if (!value.next(parser, error)) return false;
                YamlNode valueNode;
                if (!readNode(parser, &value.event, &valueNode, depth + 1, error)) return false;
                node->pairs.emplace_back(child.text, std::move(valueNode));
            }
        }
        default:
            *error = "an unexpected YAML event";
            return false;
    }
}

// Whether YAML reads the text, written plain in block context, back as the
// same text: safe characters only, and not a number, a truth value or
// null, which a plain scalar of those characters can also be.
bool plainText(const std::string& text) {
    if (text.empty()) return false;
    bool letter = false, otherLetter = false;
    for (const char c : text) {
        const bool alpha = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        const bool safe = alpha || (c >= '0' && c <= '9') || c == '_' || c == '-' || c == '.' || c == '/';
        if (!safe) return false;
        letter = letter || alpha;
        otherLetter = otherLetter || (alpha && c != 'e' && c != 'E');
    }
    const char first = text.front();
    if (first == '-' || first == '.') return false;
    // A number is digits, with at most an exponent's e; a word of letters
    // may be a truth value or null (yes, no, on, off, true, false, null, y, n).
    if (!otherLetter) return false;
    std::string lower;
    for (const char c : text) lower += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    for (const char* word : {"yes", "no", "on", "off", "true", "false", "null", "y", "n"})
        if (lower == word) return false;
    return letter;
}

std::string quotedText(const std::string& text) {
    std::string out = "\"";
    for (const char c : text) {
        const unsigned char u = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (u < 0x20 || u == 0x7f) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\x%02x", u);
            out += escape;
        } else {
            out += c;
        }
    }
    return out + "\"";
}

// A scalar as the file writes it: one the file had plain stays plain, so
// that it reads back as the same number, truth value or text (a null as
// ~); a new text is plain where that reads back as the same text.
std::string scalarText(const YamlNode* node) {
    if (node->style == YamlNode::PLAIN) {
        if (rcBenchYamlIsNull(node)) return "~";
        const std::string& text = node->text;
        if (text.find_first_of("\n\r") == std::string::npos && text.find(": ") == std::string::npos &&
            text.find(" #") == std::string::npos && text.back() != ':' && text.back() != ' ' &&
            std::string("-?:,[]{}#&*!|>'\"%@` ").find(text.front()) == std::string::npos)
            return text;
    }
    if (node->style == YamlNode::NEW && plainText(node->text)) return node->text;
    return quotedText(node->text);
}

// A value that fits on its key's line: a scalar or an empty collection.
bool inlineValue(const YamlNode* node) {
    return node->kind == YamlNode::SCALAR || (node->kind == YamlNode::SEQUENCE && node->items.empty()) ||
           (node->kind == YamlNode::MAPPING && node->pairs.empty());
}

std::string inlineText(const YamlNode* node) {
    if (node->kind == YamlNode::SEQUENCE) return "[]";
    if (node->kind == YamlNode::MAPPING) return "{}";
    return scalarText(node);
}

// A collection in block style at the indent given, each line ending in a
// line break; a list's items begin with "- ", the first key of a mapping
// in a list on the dash's line.
void writeBlock(const YamlNode* node, size_t indent, std::string* out) {
    const std::string pad(indent, ' ');
    if (node->kind == YamlNode::MAPPING) {
        for (const auto& pair : node->pairs) {
            const YamlNode key = rcBenchYamlScalar(pair.first, YamlNode::NEW);
            *out += pad + scalarText(&key) + ":";
            if (inlineValue(&pair.second)) {
                *out += " " + inlineText(&pair.second) + "\n";
                continue;
            }
            *out += "\n";
            writeBlock(&pair.second, indent + 2, out);
        }
        return;
    }
    for (const YamlNode& item : node->items) {
        if (inlineValue(&item)) {
            *out += pad + "- " + inlineText(&item) + "\n";
            continue;
        }
        std::string nested;
        writeBlock(&item, indent + 2, &nested);
        *out += pad + "- " + nested.substr(indent + 2);
    }
}

}  // namespace

YamlNode rcBenchYamlScalar(const std::string& text, YamlNode::Style style) {
    YamlNode node;
    node.text = text;
    node.style = style;
    return node;
}

YamlNode rcBenchYamlCollection(YamlNode::Kind kind) {
    YamlNode node;
    node.kind = kind;
    return node;
}

YamlNode* rcBenchYamlValue(YamlNode* mapping, const std::string& key) {
    for (auto& pair : mapping->pairs)
        if (pair.first == key) return &pair.second;
    return nullptr;
}

bool rcBenchYamlIsNull(const YamlNode* node) {
    return node->kind == YamlNode::SCALAR && node->style == YamlNode::PLAIN &&
           (node->text.empty() || node->text == "~" || node->text == "null" || node->text == "Null" ||
            node->text == "NULL");
}

bool rcBenchReadYaml(const std::string& text, YamlNode* root, std::string* error) {
    Parser parser(text);
    if (!parser.ready) {
        *error = "out of memory";
        return false;
    }
    *root = rcBenchYamlCollection(YamlNode::MAPPING);
    bool seen = false;
    for (;;) {
        Event event;
        if (!event.next(&parser, error)) return false;
        switch (event.event.type) {
            case YAML_STREAM_END_EVENT: return true;
            case YAML_STREAM_START_EVENT:
            case YAML_DOCUMENT_START_EVENT:
            case YAML_DOCUMENT_END_EVENT: break;
            default:
                if (seen) {
                    *error = "more than one document";
                    return false;
                }
                seen = true;
                if (!readNode(&parser, &event.event, root, 0, error)) return false;
        }
    }
}

void rcBenchWriteYaml(const YamlNode* node, std::string* out) {
    if (inlineValue(node))
        *out += inlineText(node) + "\n";
    else
        writeBlock(node, 0, out);
}
