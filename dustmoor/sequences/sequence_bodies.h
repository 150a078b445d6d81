// The continuations that the automatic states end in: the rider handed back
// to control, the walks to an object or target, the drop from a carrier with
// an award, the jump where the ground ends and the split from the horse; and
// the small routines they and the states share. Each takes the record M (a
// main record or a second body); its auxiliary record is M + 0x80 and its
// carrier the record in auxiliary +0x5C.
#pragma once

#include <cstdint>

#include "dustmoor/stages/terrain_probe.h"

void return_player_to_control(uint32_t main);
void continue_auto_state_with_flag(uint32_t main);
void end_player_auto_sequence(uint32_t main);
// Direction code, angle and aim angle by the flip byte's bit 4 (facing left).
void set_player_direction_from_flip(uint32_t main);
void finish_walk_to_target(uint32_t main);
// Starts camera rate 3 with the flag byte at `flag` unless its bit 0 is set.
void set_camera_rate_3_once(uint32_t flag);
// Walks toward the record `object` (read through the bus: it may lie anywhere).
void start_walk_toward_object(uint32_t main, uint32_t object);

struct ground_ahead {
    bool ground;     // found, and its result code is not 3
    uint16_t result; // the probe's terrain result
};
ground_ahead probe_ground_ahead(uint32_t main);
// The walk's terrain step on the ground a probe found: with contact the y
// moved onto it and, up a slope rising right (ground code 1), the y speed's
// high byte set to the x speed's; then the facing by the probe's result word.
void step_on_probed_ground(uint32_t main, const terrain_probe_result& probe);
// quirk: ends with x speed +0x100 whatever way the side jump goes.
void jump_off_ground_edge(uint32_t main);

void update_carrier_side_byte(uint32_t main);
// Leaves the carrier in the second-address cell and carrier - rider in x and
// y in the low words of the x- and y-offset cells.
void measure_offset_to_carrier(uint32_t main);
void start_carrier_pose_41(uint32_t main);
void release_carrier_and_drop(uint32_t main);
// The award kind in the work cell (1 score, 2 repeat fire, 3 paired shots);
// the cell is 0 afterwards.
void drop_from_carrier_with_award(uint32_t main);
// The rider at its offset bytes from the carrier's sprite position; gives y.
uint16_t place_player_at_carrier_offset(uint32_t main);
void split_rider_from_horse(uint32_t main);
// True when the x word has reached the right edge at x `edge`: the board's
// bound, widened by the extended edition's margins (the left margin added to
// both sides of the 16-bit compare).
bool is_past_right_edge(uint16_t x_word, uint16_t edge);
