// Sprite streams and the rider sprite records.
//
// A sprite stream is a list of 8-byte frames in program data (marker,
// duration, sprite bits, colour and shape, sprite word, x and y offset), with
// 0x80 entries that jump to the long in their bytes 2-5 and an 0xFF entry
// that ends it. Player shots, the riders' effect parts and the records
// attached to a rider's body run such streams.
#pragma once

#include <cstdint>

#include "dustmoor/sequences/player_parts.h"

// Jumps followed in one step: after the last one the step ends with +0x1C on
// the entry reached and a countdown of 1 (a jump cycle in edited data would
// freeze the frame otherwise).
constexpr int sprite_stream_jump_limit = 64;

// The aim stream tables (eight streams, one an aim sector) and the frame
// tables of the attached records (a long a rider kind; + 0x148 while riding).
constexpr uint32_t aim_stream_table_067364 = 0x067364;
constexpr uint32_t aim_stream_table_067384 = 0x067384;
constexpr uint32_t attached_frame_table_067aa6 = 0x067AA6;
constexpr uint32_t attached_frame_table_067d36 = 0x067D36;
constexpr uint32_t attached_frame_table_067fc6 = 0x067FC6;
constexpr uint32_t attached_frame_table_068096 = 0x068096;
constexpr uint32_t placement_offsets_059fb2 = 0x059FB2;
constexpr uint32_t placement_offsets_059fc2 = 0x059FC2;
constexpr uint32_t rider_effect_stream_0678e2 = 0x0678E2;

// Reads the stream's next frame at `address` into the record.
void step_sprite_stream(uint32_t record, uint32_t address);

// The free record (or pair) for an attached sprite in the window of records
// from the head's +0x1C, and a second one when +0x27 bit 1 asks for two.
record_search find_free_rider_sprite_record(uint32_t head);
// True when the head's attached count +0x16 plus +0x27 bit 1 reaches +0x1B.
bool stream_count_reached(uint32_t head);
// Attaches the found records along the aim by the rider's stance.
void select_rider_body_stream(uint32_t head, uint32_t record, uint32_t second);
// Sets up the target record as a sprite attached along the aim; gives the
// record set up (the one before `record` when the head's +0x2D is 2).
uint32_t attach_rider_aim_sprite(uint8_t angle_offset, uint8_t tag, uint32_t head, uint32_t aim_table,
                                 uint32_t frame_table, uint32_t record);
// The same turned 16 steps toward the aim's side, from the frame table 0x068096.
void attach_rider_aim_sprite_turned(uint8_t tag, uint32_t head, uint32_t record);
// Clears the sixth record when its stream reached frame 5; true while it is below 5.
bool remove_part5_at_stream_mark(uint32_t head);
// The first free of the eight records from the head's +0x1C + 0x380 downward.
record_search find_free_record_downward(uint32_t head);
// The effect object of the rider's kind and offset index in the record.
void start_rider_effect_object(uint32_t head, uint32_t record);
// Places the record at the head's position plus the offset of its index.
void place_at_offset_059fb2(uint32_t head, uint32_t record);
// The effect 0x0678E2 in a free spare record of the block, if there is one.
void spawn_rider_effect_0678e2(uint32_t head);
