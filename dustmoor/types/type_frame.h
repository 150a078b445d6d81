// The frame that the object type routines share: state-table entries read
// from the program data, the ends of an object, the boss tune helpers, the
// direction helpers of the eight-record enemies and the calls that the two
// editions make differently.
#pragma once

#include <cstdint>

// The big-endian long at this 24-bit address of the program data; 0 when the
// assets hold any of its four bytes not, and then *missing = true (else
// false). Reads nothing else and logs nothing.
uint32_t program_long_or_zero(uint32_t address, bool* missing);

// The entry at table + int16(offset) (24-bit) of a table of 68000 addresses
// in the program data, 0 where the assets lack one of its bytes. The first
// missing entry of each table writes one line to standard error,
// "<what> at <address> in the assets" (the entry's address as six hexadecimal
// digits), so a routine's catch-all runs instead of the program stopping.
uint32_t logged_table_entry(const char* what, uint32_t table, uint32_t offset);

// A type routine's state-table entry for its argument (4 × the signed state):
// logged as "Object types: no state entry".
uint32_t state_table_entry(uint32_t table, uint32_t state4);

// 0x0239FE as an object-program command too: frees each record of the chain
// (+0x21 records from the head; the head alone when +0x21 is 0) with
// free_record.
void free_multi_part_object(uint32_t record);

// +0x6D = 128, current_tune_code = 0, sound 253 queued.
void arm_boss_tune_delay(uint32_t record);
// Counts +0x6D down while it is not 0; in the call that finds 1 the tune
// becomes current_tune_code and is queued, so it starts once per arming, on
// the 128th call.
void start_tune_after_delay(uint8_t tune, uint32_t record);

// +0x28 and +0x26 of the leader and +0x26 of its seven parts = direction;
// bit 0 of +0x16 (lay the sprite out again) set in all eight records.
void set_direction_of_eight_parts(uint8_t direction, uint32_t leader);
// Aims +0x28 at the target player (+0x12), turns the eight records right (64)
// for an angle below 128 and left (192) otherwise, +0x73 + 1 and +0x39 bit 4
// set. Without a head for the target number it does nothing (the caller
// tries again next frame).
void face_eight_parts_toward_target(uint32_t leader);
// +0x27 of the receiver = the angle of (to - from) between the box centres
// +0x3C/+0x3E.
void angle_byte_27_toward_object(uint32_t from, uint32_t receiver, uint32_t to);

// The hit points of a boss by player count: hit_points_hook in the extended
// edition, set_hit_points_by_player_count in the arcade edition.
void set_boss_hit_points(uint32_t record, uint32_t table);
// The hit step of one part: object_hit_hook in the extended edition,
// handle_object_hit in the arcade edition.
void take_part_hit(uint32_t record);
