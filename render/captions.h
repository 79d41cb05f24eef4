// The frame-rate caption and the help screen.
#pragma once

#include <cstdint>

#include "app/frame_clock.h"
#include "render/state_cache.h"
#include "ride/coaster_state.h"

void rcDrawFrameRate(const CoasterState* state, RenderStateCache* cache, const FrameClock* clock,
                     uint32_t fontListBase);
void rcDrawHelpScreen(const CoasterState* state, RenderStateCache* cache, uint32_t fontListBase);
