// The mode setters and the dying check that the mode handlers of the motion
// engines, the behaviour tables and the mode commands switch modes with: a
// setter writes the new mode +0x2A and puts the state +0x73 back to 0, so
// that the new mode's handler starts with its set-up.
#pragma once

#include <cstdint>

// Mode `new_mode`, state 0 and the object stopped (clear_speeds): the setters'
// common step.
void switch_mode_and_stop(uint32_t record, uint8_t new_mode);

// Mode n, state 0 and the four speed and acceleration words 0.
void switch_to_mode_1(uint32_t record);
void switch_to_mode_2(uint32_t record);
void switch_to_mode_5(uint32_t record);
void switch_to_mode_6(uint32_t record);
void switch_to_mode_7(uint32_t record);
void switch_to_mode_14(uint32_t record);
void switch_to_mode_15(uint32_t record);
void switch_to_mode_17(uint32_t record);
void switch_to_mode_38(uint32_t record);
// The slope walks: mode 4 (or 3) when the direction +0x26 is leftward, else 3 (or 4).
void switch_to_mode_4_if_angle_bit7_else_3(uint32_t record);
void switch_to_mode_3_if_angle_bit7_else_4(uint32_t record);
// Mode 7 and state 0 with a horizontal direction that keeps left or right,
// also in the records at +0x80 and +0x100; the speeds stay.
void switch_to_mode_7_level(uint32_t record);
// The hit-and-dying mode 32 on the ground: y 16, the second scroll pair, no
// contacts, mode 32 and the object stopped.
void switch_to_mode_32_on_ground(uint32_t record);
// A killed object (+0x02 bit 3) enters mode 32, stopped and placed from x/y;
// true then, false (nothing changed) otherwise.
bool enter_dying_if_killed(uint32_t record);
// The sub-state 6 at an animation's end.
void set_substate_6_on_anim_end(uint32_t record);
// The next sub-state and the signal bit at an animation's end.
void advance_substate_on_anim_end(uint32_t record);
// The normal part priority; the next state once the object falls.
void next_state_when_falling(uint32_t record);
