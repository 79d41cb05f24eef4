// The vector font: one display list per character code, a string drawn with
// one glCallLists.
#pragma once

#include <cstdint>

// Allocates the 256 lists and compiles the glyphs; returns the list base
// (0 when the lists could not be allocated).
uint32_t rcMakeCharacterFont();
// Compiles every glyph of the table into base + code; true at the end record.
bool tkCreateStrokeFont(uint32_t base);
// Draws a zero-terminated string at the current origin in the current colour;
// leaves the model-view matrix advanced past it.
void rcDrawString(uint32_t fontListBase, const char* text);
