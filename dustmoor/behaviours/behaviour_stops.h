// The behaviour handlers' mode setters that stop an object, and the start of
// a ride on a carrier object.
#pragma once

#include <cstdint>

// Mode 7, 1 or 38; state 0; the four speed words 0.
void set_mode_7_and_stop(uint32_t record);
void set_mode_1_and_stop(uint32_t record);
void set_mode_38_and_stop(uint32_t record);
// The carrier into the long +0x40 of the part at +0x80, the carrier's words
// +0x52 and +0x56 copied, mode 11, state and speeds cleared.
void ride_object_mode_11(uint32_t record, uint32_t carrier);
