// Polygon totals per level of detail over the whole track.
#pragma once

#include <cstdint>
#include <string>

#include "geometry/object_record.h"
#include "ride/coaster_state.h"

// Adds up the polygonCount of every group's record at level k over every group g (sections
// and supports) into totals[k].
void rcCoasterStatsTotals(const CoasterState* state, int32_t totals[RC_LEVELS]);
// The report text for four totals, starting with a blank line.
std::string rcFormatCoasterStats(const int32_t totals[RC_LEVELS]);
// Writes the report with rcMessage.
void rcPrintCoasterStats(const CoasterState* state);
