// The attack fire step, part aiming and the part-signal wait, and the steps
// that both kinds of attack record share.
#pragma once

#include <cstdint>

// Where a part's shot leaves and what the launcher is handed for it.
struct attack_launch {
    uint16_t parameter; // the launch parameter word of the rank
    uint16_t x;         // the launch point: the head's pixel words plus the sector's offsets
    uint16_t y;
};

// The difficulty rank, a signed byte.
int32_t signed_difficulty_rank();
// The rank's byte of a table of two bytes a rank: the byte at table + 2 × rank.
uint8_t rank_table_byte(uint32_t table);
// The attack record's table entry for the rank: the word at the long at
// attack_record + table_offset, + 2 × rank.
uint16_t attack_rank_word(uint32_t attack_record, uint32_t table_offset);

// The part's countdown +0x37 for one frame, while its attack may run (+0x39
// bit 4) and the countdown is not stopped (255): true when it runs out now.
bool attack_countdown_runs_out(uint32_t part);
// The launch of a shot that is due: false (and the burst given up) when the
// nearest player is nearer than the rank's least distance; else the launch
// parameter and the launch point by the part's aim and the head's facing.
bool prepare_attack_launch(uint32_t head, uint32_t part, uint32_t attack_record, attack_launch* launch);

// Launches the burst of the attack record's projectile list (its long +20)
// along the part's aim from the launch point: the launcher's result (0
// launched, 3 no projectile slot).
uint8_t launch_attack_burst(uint32_t part, uint32_t attack_record, const attack_launch& launch);

// One frame of a running attack record of kind 0x0139B8: counts down and
// fires; gives the attack record's address, replaced by the burst's count
// after a shot.
uint32_t fire_attack_record_step(uint32_t head, uint32_t part, uint32_t attack_record);
// Every 8 frames of +0x74: aims the part at `offset` at the nearest player
// and sets the object's pose.
void aim_part_on_countdown(uint8_t pose, int16_t offset, uint32_t object);

// The steps that a signal byte's bits 0-1 call for: 1 for bit 1, 2 for bit 0
// alone, 0 (wait) for neither.
uint8_t signal_steps(uint8_t signals);

// Object-program command: (head, operand pointer).
void wait_for_part_signal_024398(uint32_t head, uint32_t operands);
