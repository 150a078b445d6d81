// The behaviour handlers' mode setters: each writes the new mode +0x2A, puts
// the state +0x73 back to 0 and stops the object (the four speed words 0), so
// that the next frame's dispatch starts the mode's set-up. Where a mode has a
// switch_to_mode_N (dustmoor/objects/mode_setters.h) the handlers use that;
// these are the others, on the same body.
#pragma once

#include <cstdint>

void set_mode_1_and_stop(uint32_t record);
void set_mode_4_and_stop(uint32_t record);
void set_mode_7_and_stop(uint32_t record);
void set_mode_38_and_stop(uint32_t record);
// By the facing byte +0x2B (any value but 0 faces left).
void set_mode_4_if_facing_else_3(uint32_t record);
void set_mode_3_if_facing_else_4(uint32_t record);
void set_behaviour_mode_2_or_3(uint32_t record);
void set_behaviour_mode_3_or_2(uint32_t record);
// By bit 7 of the direction +0x26.
void set_behaviour_mode_3_or_2_by_angle(uint32_t record);
void set_behaviour_mode_2_or_3_by_angle(uint32_t record);
// Mode 8 on the jump mark 0x200 of the probe's result word, else 9 on the
// mark 0x400, else 5.
void set_behaviour_jump_mode(uint32_t record, uint16_t result_word);
// The ride on a carrier (terrain result 10): the carrier into the long +0x40
// of the record at +0x80, the carrier's fraction words +0x52 and +0x56
// copied, then mode 11 and stopped.
void ride_object_mode_11(uint32_t record, uint32_t carrier);
