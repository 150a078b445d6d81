// The pick-up items' state code and steps, and the hit wait that the items
// and their carriers share.
#pragma once

#include <cstdint>

// +0x72 counts two frames; then the pulse counter (the mode byte +0x2A) steps
// on and +0x0F takes the next of the 16 scale steps, with the redraw bit.
void pulse_scale_by_steps(uint32_t record);
// Resting (+0x75 = 0): without a floor 17 pixels below, gravity and falling.
// Falling: the capped fall stops dead on a floor there.
void settle_on_terrain(uint32_t record);
// The take-away: state 253, scale 8, rising at 128, colour 63, no blink.
void enter_type_state_253(uint32_t record);

// The lifetime with its pulse; at its end the blink, 60 frames of warning
// and the next state.
void object_state_023856(uint32_t record);
// The warning with its pulse; at its end the item is freed.
void object_state_02388c(uint32_t record);
// The floor members' forms of the two: the ride and the fall first.
void object_state_023844(uint32_t record);
void object_state_02387c(uint32_t record);
void object_state_023876(uint32_t record);
// The take-away: growing for 32 frames, then state 252 and 16 frames to the end.
void object_state_023926(uint32_t record);
void object_state_023942(uint32_t record);

// The hit waits' test: a negative type state (the kill mark) or a hit this frame.
bool killed_or_hit(uint32_t head);
// The low nibble of +0x6F: the kind of the last hitter.
uint8_t last_hitter_kind(uint32_t head);
// Back to state 1 with the contact flags cleared, the program one step on.
void return_to_state_1(uint32_t head);
