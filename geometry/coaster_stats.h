// Polygon totals per level of detail over the whole track.
#pragma once

#include "ride/coaster_state.h"

void rcPrintCoasterStats(const CoasterState* state);
