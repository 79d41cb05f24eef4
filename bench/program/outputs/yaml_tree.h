// A YAML document as a tree of plain records, read with libyaml and written
// back in block style: what the traces file of --traces needs to add to a
// file others wrote without losing what it holds. Comments, anchors and
// tags are not kept (a file with anchors is refused).
#pragma once

#include <string>
#include <utility>
#include <vector>

// A node: a scalar (its text, and how the file wrote it, so that a plain 12
// stays a number and a quoted "12" a text), a list, or a mapping with text
// keys in the file's order.
struct YamlNode {
    enum Kind { SCALAR, SEQUENCE, MAPPING } kind = SCALAR;
    enum Style { NEW, PLAIN, QUOTED } style = NEW;  // NEW: made here, not read
    std::string text;
    std::vector<YamlNode> items;
    std::vector<std::pair<std::string, YamlNode>> pairs;
};

YamlNode rcBenchYamlScalar(const std::string& text, YamlNode::Style style);
YamlNode rcBenchYamlCollection(YamlNode::Kind kind);

// The value of a mapping's key; nullptr when it has none.
YamlNode* rcBenchYamlValue(YamlNode* mapping, const std::string& key);

// Whether the node is YAML's null: a plain scalar empty, "~" or "null".
bool rcBenchYamlIsNull(const YamlNode* node);

// The one document of the text (an empty mapping for a text without one);
// false with the reason for a text that is not YAML, holds more than one
// document, an alias, or a key that is not a scalar.
bool rcBenchReadYaml(const std::string& text, YamlNode* root, std::string* error);

// Appends the node in block style, two spaces an indent. A scalar read
// plain stays plain; a new one is plain only where YAML reads it back as
// the same text (not a number, a truth value or null), else double-quoted.
void rcBenchWriteYaml(const YamlNode* node, std::string* out);
