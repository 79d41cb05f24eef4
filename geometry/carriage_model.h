// The lead and ordinary carriage models, replayed from static strip tables
// into a plain and a textured display list each.
#pragma once

#include "geometry/object_record.h"

enum CarriageModel { RC_LEAD_CARRIAGE, RC_ORDINARY_CARRIAGE };

ObjectRecord rcBuildCarriageObject(CarriageModel model);
// Replays a strip table into the list being compiled.
void rcDrawStripTable(const float* table, int withTextureCoordinates);
