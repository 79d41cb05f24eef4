// Polygon totals per level of detail over the whole track.
#pragma once

#include <cstdint>
#include <string>

#include "ride/coaster_state.h"

enum { RC_LEVELS = 4 };

// Adds up segmentObjects[4g + k].polygonCount over every group g (sections
// and supports) into totals[k].
void rcCoasterStatsTotals(const CoasterState* state, int32_t totals[RC_LEVELS]);
// The report text for four totals, starting with a blank line.
std::string rcFormatCoasterStats(const int32_t totals[RC_LEVELS]);
// Writes the report with rcMessage.
void rcPrintCoasterStats(const CoasterState* state);
