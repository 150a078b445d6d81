// The fields of an object_record: a 128-byte slot of sprite RAM that is at
// once a sprite (words 0 to 7, which the sprite chip copies) and an object.
// Each entry is X(name, offset, width in bytes); the offsets are added to the
// record's 68000 address. Fields without a name here are private to the
// routines that use them.
//
// Dual uses: +0x5C is, in the records of the object loop, two signed bytes
// (+0x5C the x offset, +0x5D the y offset of the sprite, written as one word
// by the stream operations), and in the rider sprite records one word, the x
// offset; +0x5E is the rider sprite records' y offset and the objects'
// distance to the nearest player; bit 2 of +0x16 is set by the part stream
// when an animation ends and cleared by every command that starts a new one.
#pragma once

#include <cstdint>

constexpr uint32_t object_record_size = 0x80;

#define DUSTMOOR_OBJECT_RECORD(X) \
    X(sprite_control, 0x00, 1) /* high byte of sprite word 0. Bit 7 = the sprite is shown: place_object_parts clears it and sets it again every frame from the status bits. Bits 0-6 ... */ \
    X(draw_order, 0x01, 1) /* low byte of sprite word 0: the sprite's draw order. number_sprite_slots writes the slot index 0-127; the priority sort renumbers it (below) */ \
    X(status, 0x02, 1) /* 0 = free record (every loop skips it). Bit 0: taken (slot search); bit 1: exempt from the object loop's removal outside the cull rectangle; bit 2: ... */ \
    X(status_2, 0x03, 1) /* bit 7: blinking (shown only on frames whose vblank_count bit 0 is 0); bits 4-5: collision levels; a record whose +0x02 and +0x03 are both 0 runs no ... */ \
    X(sprite_code, 0x04, 2) /* sprite word 1: sprite code (written by the frame layout and the sprite streams,, 5.121) */ \
    X(draw_layer, 0x06, 1) /* the layer by which the priority sort renumbers +0x01: one of 1, 2, 4, 8, 16, 32, 64, 128; any other value leaves +0x01 as it is */ \
    X(sprite_y, 0x08, 2) /* sprite word 2: sprite y */ \
    X(hit_points, 0x0A, 2) /* hit points; 0xFFFF = the object takes no damage */ \
    X(sprite_x, 0x0C, 2) /* sprite word 3: sprite x */ \
    X(zoom_index, 0x0F, 1) /* zoom index of the frame layout, 32 = unscaled; the hit-fall commands set 8 */ \
    X(zoom_y, 0x10, 2) /* sprite word 4: vertical zoom, 64 = normal size */ \
    X(target_player, 0x12, 1) /* number of the player the object aims at: 0 none, 1-4 */ \
    X(pose, 0x13, 1) /* animation number: index into the stream table +0x4C; the commands that set it also clear +0x16, so that the part streams start the new pose */ \
    X(zoom_x, 0x14, 2) /* sprite word 5: horizontal zoom, 64 = normal size */ \
    X(stream_flags, 0x16, 1) /* bit 2: the animation has ended (set by the part stream, cleared by the commands that start a new one); bit 3: the head has taken the new pose */ \
    X(stream_countdown, 0x17, 1) /* frames left of the current stream entry */ \
    X(sprite_attributes, 0x18, 2) /* sprite word 6: +0x18 mirror bits; +0x19 colour, whose bits 5-6 set the priority against the map */ \
    X(frame_number, 0x1A, 1) /* number of the current sprite frame */ \
    X(stream_control, 0x1B, 1) /* low nibble: control bits that the part streams OR in for the head this frame (cleared at the start of the streams' run); high nibble: cleared at the ... */ \
    X(stream_address, 0x1C, 4) /* address of the current stream entry; its high word is sprite word 7 */ \
    X(type, 0x20, 1) /* object type, signed: the type routine is the long at 0x014F98 + 4 × type */ \
    X(chain_length, 0x21, 1) /* records of the part chain, head included */ \
    X(program_index, 0x22, 2) /* object-program index; 0 = no program */ \
    X(angle, 0x26, 1) /* direction angle, 256 steps a turn: 0 up, 64 right, 128 down, 192 left (bit 7 = leftward) */ \
    X(angle_2, 0x27, 1) /* second angle (toward an object); on a player head, flag bits that commands and the collision pass test */ \
    X(aim_angle, 0x28, 1) /* angle toward the target (aim_angle_toward_object,) */ \
    X(mode, 0x2A, 1) /* mode of the behaviour, motion and mode-command routines (32 = hit and dying) */ \
    X(facing, 0x2B, 1) /* 1 = facing left, 0 = right */ \
    X(spawn_group, 0x2C, 1) /* spawn group of the object: the counter byte at spawn_group_counters + group (work RAM 0x105CA0) counts the group's live objects; for groups 0-7 it is ... */ \
    X(flash_countdown, 0x2F, 1) /* countdown of the hit flash; damage_flash_due sets it to 1 */ \
    X(type_state, 0x31, 1) /* state of the type routine, which gets 4 × this value; bit 7 set (255) = kill mark */ \
    X(countdown_32, 0x32, 1) /* byte countdown of some commands; some commands use +0x32 as a word */ \
    X(countdown_34, 0x34, 2) /* word countdown of some mode commands; its high byte alone is the fuse of the burn-out throws */ \
    X(table_index_35, 0x35, 1) /* index into a command's operand table (command 0x0242B4) */ \
    X(attack_state, 0x36, 1) /* on a part that carries an attack record: 0 = to be armed, 1 = running */ \
    X(attack_countdown, 0x37, 1) /* countdown of the attack record; 255 = stopped */ \
    X(shots_left, 0x38, 1) /* shots left in the attack record's burst */ \
    X(signal_bits, 0x39, 1) /* bit 4: signal (set by command 0x0458CC and at an animation's end, tested and cleared by commands; an attack runs only while it is set); bits 0-1: ... */ \
    X(script_timer, 0x3A, 1) /* object-script timer */ \
    X(box_x, 0x3C, 2) /* box centre x = head x + +0x68 (placed every frame) */ \
    X(box_y, 0x3E, 2) /* box centre y = head y + +0x6A */ \
    X(type_data, 0x40, 4) /* for the type's own use; also words +0x40/+0x42 (an x band low and high for commands 0x0246A0/0x024676, read on the first part) and byte +0x43 (a kind ... */ \
    X(script_record, 0x44, 4) /* current object-script record */ \
    X(attack_record, 0x48, 4) /* on a part: address of an attack record (0 = none); else for the type's own use */ \
    X(stream_table, 0x4C, 4) /* address of the stream table: the stream list of pose p is the long at +0x4C + 4 × p */ \
    X(x, 0x50, 4) /* x position, 16.16 (the high word +0x50 is the pixel) */ \
    X(x_fraction, 0x52, 2) /* the low word of x: the fraction that a rider copies from its carrier */ \
    X(y, 0x54, 4) /* y position, 16.16, upward positive */ \
    X(y_fraction, 0x56, 2) /* the low word of y: the fraction that a rider copies from its carrier */ \
    X(sprite_offset_x, 0x58, 2) /* added to x for the sprite */ \
    X(sprite_offset_y, 0x5A, 2) /* added to y for the sprite */ \
    X(stream_offset_x, 0x5C, 2) /* sprite offset: in the records of the object loop two signed bytes, +0x5C the x offset and +0x5D the y offset, written as one word by the stream ... */ \
    X(stream_offset_y, 0x5E, 2) /* in the rider sprite records the y offset of the sprite; in objects the distance to the nearest player, which the attack records test */ \
    X(contact, 0x60, 1) /* bit 7: strikes (on a player head: can be touched by objects); bit 6: can be struck; bit 5: solid object; bit 4: platform object; bit 1: hurt this ... */ \
    X(contact_2, 0x61, 1) /* low nibble: player bit(s) of the striker (1, 2, 4, 8 for players 1-4); bit 4: no hit flash; bit 5: exempt from the boss-phase kill; bit 6: the damage ... */ \
    X(initial_hit_points, 0x62, 2) /* hit points at creation */ \
    X(box_half_width, 0x64, 2) /* collision box */ \
    X(box_half_height, 0x66, 2) /* collision box */ \
    X(box_offset_x, 0x68, 2) /* offset of the box centre from the head's x */ \
    X(box_offset_y, 0x6A, 2) /* offset of the box centre from the head's y */ \
    X(colour_override, 0x6C, 1) /* when not 0, the colour that replaces the frame's colour; the hit-fall commands set 63 */ \
    X(boss_tune_delay, 0x6D, 1) /* frames until a boss's tune starts (0 = started or none) */ \
    X(kind, 0x6E, 1) /* high nibble: surface kind; low nibble: hit kind */ \
    X(struck_by, 0x6F, 1) /* what struck the record */ \
    X(program_step_2, 0x70, 1) /* cleared by the step jump command */ \
    X(program_step, 0x71, 1) /* step of the object program */ \
    X(countdown_72, 0x72, 1) /* byte countdown (wait commands) */ \
    X(state, 0x73, 1) /* state within the mode; 0 = set-up */ \
    X(countdown_74, 0x74, 1) /* byte or word countdown */ \
    X(sub_state, 0x75, 1) /* sub-state within the state */ \
    X(speed, 0x76, 2) /* speed along +0x26 */ \
    X(x_speed, 0x78, 2) /* signed, 1/256 pixel a frame */ \
    X(x_accel, 0x7A, 2) /* added to +0x78 every frame */ \
    X(y_speed, 0x7C, 2) /* signed, 1/256 pixel a frame */ \
    X(y_accel, 0x7E, 2) /* added to +0x7C every frame (gravity -64) */ \
    X(layout_byte_07, 0x07, 1) /* the frame layout's byte of the sub-frame (also set by a stream's attribute block) */ \
    X(held_colour, 0x0E, 1) /* colour held during a hit flash, put back into +0x19 when the flash ends */ \
    X(sub_frame_count, 0x24, 1) /* sub-frames of the current frame (|n| of its description) */ \
    X(sub_frame_index, 0x25, 1) /* sub-frame chosen by the angle; kept by a frame of no sub-frames */ \
    X(angle_base, 0x2E, 1) /* angle base of the current frame */ \
    X(kind_byte_43, 0x43, 1) /* the low byte of +0x40: a kind that commands and the stream operations read */ \
    X(carrier_motion_x, 0x40, 2) /* on a carrier object: its x motion a frame, 1/256 pixel (signed) */ \
    X(carrier_motion_y, 0x42, 2) /* on a carrier object: its y motion a frame, 1/256 pixel (signed) */ \
    X(variant_41, 0x41, 1) /* an eight-part enemy's variant: 2 may choose the close attack */ \
    X(turn_countdown, 0x30, 1) /* a projectile's turning countdown of its bending flight */

// The offsets by name: record + object_field::y.
namespace object_field {
#define DUSTMOOR_DEFINE_OBJECT_FIELD(name, offset, width) constexpr uint32_t name = offset;
DUSTMOOR_OBJECT_RECORD(DUSTMOOR_DEFINE_OBJECT_FIELD)
#undef DUSTMOOR_DEFINE_OBJECT_FIELD
} // namespace object_field

// Bit 2 of +0x16 (stream_flags): the animation has ended.
constexpr uint8_t stream_flag_animation_ended = 0x04;

// Fields of a zone object and of an operated or thrown object that the riders
// write.
namespace object_field {
constexpr uint32_t zone_rider_counter = 0x35; // frames a code-10 zone has carried a rider
constexpr uint32_t zone_taken = 0x42;         // 1 once a code-13 zone has taken a rider
constexpr uint32_t operated_power = 0x34;     // 1 << the operating player's number
} // namespace object_field

// Bytes of a carrier record's long +0x40 that the boarding riders write (the
// carrier's type routine reads them); each is written alone.
namespace object_field {
constexpr uint32_t carrier_signal = 0x42; // 1 aboard or dropping, 2 dropping from the upper pose
constexpr uint32_t carrier_side = 0x43;   // the side in use (0 or 1), 2 both sides
} // namespace object_field

// Fields of the stage obstacles, the stage event and the swinging objects.
namespace object_field {
constexpr uint32_t controller_signal = 0x41;     // the stage's controlling object: 1 once a barrier piece has opened the terrain
constexpr uint32_t flash_index = 0x33;           // the stage event: the next flash colour, 0-4
constexpr uint32_t swing_first_direction = 0x33; // a swinging flier: 1 swings to the left first, 0 to the right
constexpr uint32_t swing_slide_frames = 0x34;    // a swinging flier: frames of the entry slide
constexpr uint32_t swing_phase = 0x35;           // a swinging flier: 0 and 2 climbs, 1 the left arc, 3 the right arc
constexpr uint32_t swing_anchor_x = 0x40;        // a swinging flier: x word at the end of the slide (word)
constexpr uint32_t swing_anchor_y = 0x42;        // y word at the end of the slide (word)
constexpr uint32_t y_low_byte = 0x55;            // the low byte of the y word
} // namespace object_field

// Fields of the shooters, the pick-ups and their carriers, and the thrown
// explosive.
namespace object_field {
constexpr uint32_t gun_on_first_part = 0x40; // a shooter: 1 when its gun is part 1 (+0x80), 0 when part 2 (byte)
constexpr uint32_t throw_target = 0x40;      // the thrown explosive: the target player's head (long)
constexpr uint32_t throw_leftward = 0x40;    // its part 1: 1 when the target lay to the left (byte)
constexpr uint32_t item_falling = 0x75;      // a pick-up on the floor: 0 resting, else falling
} // namespace object_field

// Bit 0 of +0x16: lay the sprite out again (the scale byte +0x0F changed).
constexpr uint8_t stream_flag_redraw = 0x01;
// Bit 7 of +0x03: the record blinks.
constexpr uint8_t status_2_blink = 0x80;

// Fields of the motion engines' turning riders, their mounts and the carried
// enemies.
namespace object_field {
constexpr uint32_t turn_step = 0x29;      // the most +0x26 turns toward +0x27 in one step
constexpr uint32_t mount_signal = 0x34;   // a mount: cleared (byte) when a rider gets on
constexpr uint32_t carrier_kind = 0x30;   // a carrier of enemies: its kind, a signed index of the colour lists
constexpr uint32_t carried_colour = 0x5D; // a carried enemy: the colour byte from the carrier's list (the low byte of +0x5C)
} // namespace object_field

// Fields of the behaviour tables' dying objects and screen-entry scripts.
namespace object_field {
constexpr uint32_t part_follower = 0x40; // byte: not 0 when the part that blinks and lands with the record is +0x80, 0 when +0x100 (also gun_on_first_part)
constexpr uint32_t script_choice = 0x42; // byte: the object script start_chosen_object_script picks (2, 3, else by the stage); cleared after use
} // namespace object_field
