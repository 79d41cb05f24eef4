/*
 * Sums polygon counts per level of detail over every track group and turns them into a short
 * report. rcPrintCoasterStats totals with rcCoasterStatsTotals, formats with rcFormatCoasterStats
 * and writes the text through rcMessage.
 */
#include "geometry/coaster_stats.h"

#include <cstdio>

#include "base/diagnostics.h"
#include "geometry/object_record.h"

void rcCoasterStatsTotals(const CoasterState* state, int32_t totals[RC_LEVELS]) {
    for (int k = 0; k < RC_LEVELS; ++k) totals[k] = 0;
    // Without segment objects the totals stay zero and the report shows zeros.
    if (state->segmentObjects == nullptr) return;
    const int groups = state->numSections + state->numSupports;
    for (int g = 0; g < groups; ++g) {
        for (int k = 0; k < RC_LEVELS; ++k) {
            totals[k] += state->segmentObjects[rcGroupRecord(g, k)].polygonCount;
        }
    }
}

std::string rcFormatCoasterStats(const int32_t totals[RC_LEVELS]) {
    // The blanks after each label put "Polygons" in one column.
    static const char* const lines[RC_LEVELS] = {
        "%05i LOD1 (High)   Polygons\n",
        "%05i LOD2 (Medium) Polygons\n",
        "%05i LOD3 (Low)    Polygons\n",
        "%05i LOD4 (Shadow) Polygons\n",
    };
    std::string text = "\nCoaster Stats\n";
    for (int k = 0; k < RC_LEVELS; ++k) {
        char line[64];
        // %05i pads to five digits, so 42 prints as 00042; a larger total only widens the field.
        std::snprintf(line, sizeof line, lines[k], static_cast<int>(totals[k]));
        text += line;
    }
    return text;
}

void rcPrintCoasterStats(const CoasterState* state) {
    int32_t totals[RC_LEVELS];
    rcCoasterStatsTotals(state, totals);
    rcMessage("%s", rcFormatCoasterStats(totals).c_str());
}
