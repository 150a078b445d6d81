/*
 * Steps the pool of player shots once per call. run_player_shots sorts the records: the anchored
 * kind and frozen shots take short paths, the others run the code table entry for their state byte
 * and then a common step for stream, zoom, motion, edges and colour. States hand a shot on by
 * adding to that byte, so the order of the table entries matters. What they share lies in the
 * shot's record, its owner's record and the register cells. A terrain probe has to run before
 * terrain_impact_stream, which reads the contact word the probe leaves.
 */
#include "dustmoor/riders/player_shots.h"

#include "dustmoor/flow/boot.h"
#include "dustmoor/memory/register_cells.h"
#include "dustmoor/memory/work_ram.h"
#include "dustmoor/objects/object_loop.h"
#include "dustmoor/objects/object_maths.h"
#include "dustmoor/objects/sprite_streams.h"
#include "dustmoor/riders/code_tables.h"
#include "dustmoor/riders/part_routines.h"
#include "dustmoor/riders/player_fields.h"
#include "dustmoor/riders/rider_helpers.h"
#include "dustmoor/riders/shot_steps.h"
#include "runtime/src/game_program/program_table_names.h"
#include "runtime/src/m68k_runtime.h"

#include "extended/front_end_hooks.h"

using namespace object_field;
using namespace shot_field;

namespace {

// A record of this kind skips the state table and lives by run_anchored_shot alone.
constexpr uint8_t anchored_kind = 5;
constexpr uint8_t stream_ended = 0xFF;
// split_shot leaves the first shot through set_shot_speed_and_advance, which adds 1 to the state:
// 4 becomes 5, the number given to the partner, so both halves go on in the same state.
constexpr uint8_t split_state = 4;
constexpr uint8_t partner_state = 5;

// The picture's edges in the pool's coordinates (x less 96; y less 16).
constexpr uint16_t picture_left = 96;
constexpr uint16_t picture_width = 304;
constexpr uint16_t picture_bottom = 16;
constexpr uint16_t picture_height = 224;

// Sprite streams of the shot states.
constexpr uint32_t launch_streams_058eda = 0x058EDA;
constexpr uint32_t launch_streams_058f3a = 0x058F3A;
constexpr uint32_t stream_067486 = 0x067486;
constexpr uint32_t stream_0674a8 = 0x0674A8;
constexpr uint32_t stream_067752 = 0x067752;
constexpr uint32_t stream_067774 = 0x067774;
constexpr uint32_t stream_0677ca = 0x0677CA;
constexpr uint32_t stream_0677e0 = 0x0677E0;
constexpr uint32_t stream_06781a = 0x06781A;
constexpr uint32_t stream_067892 = 0x067892;
constexpr uint32_t stream_0678ec = 0x0678EC;

// x outside the picture, widened by the margins (16-bit unsigned: a
// negative x lies far beyond the right edge).
bool outside_picture_x(uint32_t shot)
{
    const uint16_t left = left_margin_in_force();
    // With both margins 0, x from 96 to 399 is inside. A left margin of 40 moves the first inside
    // column to 56: 56 - 96 + 40 is 0, while 55 wraps to 65535.
    return uint16_t(object_word(shot, x) - picture_left + left) >= uint16_t(left + right_margin_in_force() + picture_width);
}

bool outside_picture_y(uint32_t shot)
{
    // Inside is y from 16 to 239; 15 wraps to 65535 and counts as outside. The vertical edges take
    // no margin, unlike the horizontal ones.
    return uint16_t(object_word(shot, y) - picture_bottom) >= picture_height;
}

uint32_t owner_of(uint32_t shot) { return object_long(shot, shot_field::owner); }

void add_to_word(uint32_t record, uint32_t offset, uint16_t amount)
{
    set_object_word(record, offset, uint16_t(object_word(record, offset) + amount));
}

void add_to_byte(uint32_t record, uint32_t offset, uint8_t amount)
{
    set_object_byte(record, offset, uint8_t(object_byte(record, offset) + amount));
}

// The byte counts down; true when it was 1.
bool count_down_byte(uint32_t record, uint32_t offset)
{
    const uint8_t count = object_byte(record, offset);
    // A count of 0 wraps to 255 and gives false, so a counter started at 0 runs for 256 calls, not
    // none.
    set_object_byte(record, offset, uint8_t(count - 1));
    return count == 1;
}

bool count_down_word(uint32_t record, uint32_t offset)
{
    const uint16_t count = object_word(record, offset);
    // The word form wraps in the same way: 0 becomes 65535. Used on the countdown, it also covers
    // the byte after it.
    set_object_word(record, offset, uint16_t(count - 1));
    return count == 1;
}

void copy_stream_offsets(uint32_t shot)
{
    // The stream's offsets go over unscaled; shot_state_fallback divides them by the zoom instead.
    set_object_word(shot, sprite_offset_x, object_word(shot, stream_offset_x));
    set_object_word(shot, sprite_offset_y, object_word(shot, stream_offset_y));
}

void set_box(uint32_t shot, uint16_t half_size)
{
    set_object_word(shot, box_half_width, half_size);
    set_object_word(shot, box_half_height, half_size);
}

// The size bits 4-5 of +0x00 from a table byte.
void set_size_bits(uint32_t shot, uint8_t bits)
{
    // The table byte is ORed in unmasked, so a bit outside 4-5 in the table would also stay set in
    // the control byte.
    set_object_byte(shot, sprite_control, uint8_t((object_byte(shot, sprite_control) & 0xCF) | bits));
}

// An anchored shot's release: its record is free, the owner's count of
// shots in flight stays as it was.
void release_anchored_shot(uint32_t shot)
{
    set_object_word(shot, sprite_control, 0);
    // A status of 0 is what is_free tests, so from here the pool loop passes over the record.
    set_object_byte(shot, status, 0);
    set_object_byte(shot, status_2, 0);
    set_object_word(shot, contact, 0);
    set_object_byte(shot, draw_layer, 0);
    set_object_byte(shot, layout_byte_07, 0);
    set_object_byte(shot, record_kind, 0);
}

// Colour bits 5-7 of +0x19 from +0x72, or +0x38 when +0x72 is 0.
void colour_shot(uint32_t shot)
{
    uint8_t c = object_byte(shot, shot_field::colour);
    if (c == 0)
        c = object_byte(shot, default_colour);
    // The cast to a byte keeps three bits of the colour: 3 gives 0x60, and 9 gives 0x20, the same
    // as 1. The low five attribute bits stay.
    set_object_byte(shot, sprite_attributes + 1,
                    uint8_t((object_byte(shot, sprite_attributes + 1) & 0x1F) | uint8_t(c << 5)));
}

// The signed 32-by-16 division of the board: a quotient that does not fit
// 16 bits leaves the dividend's low word.
uint16_t divide_word(int32_t dividend, int16_t divisor)
{
    // The divisor must not be 0; scale_offset tests for that first. The quotient is cut toward
    // zero.
    const int32_t quotient = dividend / divisor;
    // Example: 1000 * 64 = 64000 divided by 1 does not fit, so the result is the low word of
    // 64000, 0xFA00.
    if (quotient < -32768 || quotient > 32767)
        return uint16_t(dividend);
    return uint16_t(quotient);
}

// One scaled offset of the fallback state; false when the zoom is 0 (the
// board traps into its endless loop).
bool scale_offset(uint32_t shot, uint32_t target, uint32_t source, uint32_t zoom)
{
    const int16_t divisor = int16_t(object_word(shot, zoom));
    if (divisor == 0) {
        loop_forever();
        return false;
    }
    // A zoom of 64 leaves the offset as it is, and 32 doubles it: 10 * 64 / 32 = 20. The offset is
    // signed, so negative ones scale the same way.
    const int32_t dividend = int32_t(int16_t(object_word(shot, source))) * 64;
    set_object_word(shot, target, divide_word(dividend, divisor));
    return true;
}

// After an impact: the impact stream, then the shot stops.
void start_impact(uint32_t shot, uint32_t stream)
{
    step_sprite_stream(shot, stream);
    stop_shot_and_advance(shot);
}

// The stream of a terrain impact: a step ahead, other ground (raised onto it
// by the height step), or none (the shot flies on).
uint32_t terrain_impact_stream(uint32_t shot, uint32_t step_stream, uint32_t ground_stream)
{
    const uint16_t c = object_word(shot, terrain_contact);
    // The step marks win when both kinds are set, and then the shot is not raised.
    if (c & 0x30)
        return step_stream;
    // Callers take 0 as no impact, so no real stream may have that address.
    if ((c & 0x40) == 0)
        return 0;
    add_y_delta(shot);
    // The low three bits come from the surface word that keep_probe_answer ORs in; a surface
    // ending in 4 has its own stream.
    return (c & 7) == 4 ? stream_0674a8 : ground_stream;
}

void anchor_to_owner(uint32_t shot, uint32_t owner)
{
    const record_search anchor = skip_rider_part_records(owner);
    // With no anchor record the shot keeps its position, box and status.
    if (anchor.none)
        return;
    const uint32_t a = anchor.record;
    const bool own_sprite = object_word(shot, sprite_code) != 0;
    // Bit 7 is dropped first and comes back only for a shot with a sprite code of its own, so the
    // status follows the sprite code each time.
    set_object_byte(shot, status, object_byte(shot, status) & 0x7F);
    // Without a sprite code the place comes from the owner itself: 8 to the side it faces by the
    // flip bit, and 14 or 16 up. With one, it comes from the anchor record's sprite position plus
    // the shot's offsets.
    uint16_t px = uint16_t(object_word(owner, x) + ((object_byte(owner, player_flip) & 0x10) ? -8 : 8));
    if (own_sprite) {
        px = uint16_t(object_word(a, sprite_x) + object_word(shot, offset_x));
        set_object_byte(shot, status, object_byte(shot, status) | 0x80);
    }
    set_object_word(shot, x, px);
    const bool low = (object_word(owner, player_status_word) & 0x0001) != 0;
    uint16_t py = uint16_t(object_word(owner, y) + (low ? 14 : 16));
    uint16_t half_width = low ? 4 : 8;
    if (own_sprite) {
        py = uint16_t(object_word(a, sprite_y) + object_word(shot, offset_y));
        half_width = 8;
    }
    set_object_word(shot, y, py);
    set_object_word(shot, box_half_width, half_width);
}

void launch_shot(uint32_t shot, uint32_t owner)
{
    const uint32_t table = (object_byte(owner, player_pose_flags) & 0x01) ? launch_streams_058f3a
                                                                          : launch_streams_058eda;
    // Sixteen entries of 6 bytes, one for each 16 steps of the angle: a word with the size bits,
    // then the stream's address. Angle 0x48 gives entry 4, at table + 24.
    const uint32_t entry = table + 6u * (object_byte(shot, angle) >> 4);
    set_size_bits(shot, uint8_t(m68k_read_word(entry)));
    step_sprite_stream(shot, m68k_read_long(entry + 2));
    set_box(shot, 2);
    set_shot_speed_and_advance(shot);
}

void split_shot(uint32_t shot, uint32_t owner)
{
    // The partner is the record right after the shot, and whatever it held is written over. The
    // caller must have kept that record for it. Since the pool is walked upward, the partner gets
    // its turn later in the same pass.
    const uint32_t partner = shot + object_record_size;
    // Eight sectors of 32 angle steps each, against the sixteen of launch_shot.
    const uint32_t sector = object_byte(shot, angle) >> 5;
    const uint32_t stream = (object_byte(owner, player_pose_flags) & 0x01) ? stream_067892 : stream_0677ca;
    auto pose_byte = [sector](uint32_t offset) {
        return uint8_t(program_table_field(player_shot_part_poses, sector, offset, 1));
    };
    set_size_bits(shot, pose_byte(0));
    set_object_byte(shot, zoom_index, 16);
    step_sprite_stream(shot, stream);
    set_size_bits(partner, pose_byte(1));

    // Variant 0 leaves its position with the owner and the other variants start from it, so a
    // variant 0 shot has to split before those that are to share its point.
    if (object_byte(shot, variant) != 0) {
        set_object_word(shot, x, player_word(owner, player_pair_shot_x));
        set_object_word(shot, y, player_word(owner, player_pair_shot_y));
    } else {
        set_player_word(owner, player_pair_shot_x, object_word(shot, x));
        set_player_word(owner, player_pair_shot_y, object_word(shot, y));
    }

    const uint16_t owner_status = object_word(owner, player_status_word);
    // The nudge needs pose bit 1 set and status bit 4 clear, and it is off when status bits 0 and
    // 3 are both set; one of those two alone does not stop it.
    const bool nudged = (object_byte(owner, player_pose_flags) & 0x02) && (owner_status & 0x0010) == 0 &&
                        (owner_status & 0x0009) != 0x0009;
    if (nudged) {
        uint16_t ndx = uint16_t(program_table_field(player_shot_part_nudges, sector, 0, 2));
        const uint16_t ndy = uint16_t(program_table_field(player_shot_part_nudges, sector, 2, 2));
        const uint8_t a = object_byte(shot, angle);
        // Only sectors 0 and 4 (angles 0-31 and 128-159) are mirrored by the flip bit; the other
        // sectors use the table's x nudge as it stands.
        if ((a < 32 || (a >= 128 && a < 160)) && (object_byte(owner, player_flip) & 0x10))
            ndx = uint16_t(-ndx);
        add_to_word(shot, x, ndx);
        add_to_word(shot, y, ndy);
    }
    // The partner takes the nudged point before the shot's own offset is added, so the two offsets
    // spread from one common point.
    set_object_word(partner, x, object_word(shot, x));
    set_object_word(partner, y, object_word(shot, y));

    // The four offset words: the spread row of the variant under the nudge,
    // else the pose record's bytes 2-9.
    uint16_t o[4];
    // Sector 2 with variant 1 gives row 9: the shot's two words come from row 9 and the partner's
    // from row 10.
    const uint32_t row = 4 * sector + (object_byte(shot, variant) & 3);
    for (uint32_t k = 0; k < 4; ++k)
        o[k] = nudged ? uint16_t(program_table_field(player_shot_part_spreads, row + k / 2, 2 * (k % 2), 2))
                      : uint16_t(program_table_field(player_shot_part_poses, sector, 2 + 2 * k, 2));
    add_to_word(shot, x, o[0]);
    // Growth feeds shot_state_059142, which adds it times 256 to the 16.16 position. An offset of
    // 8 gives 128, half a unit a step, so the 16 steps from zoom 16 to 32 add another 8. Offsets
    // outside -2048 to 2047 would overflow the word.
    set_object_word(shot, growth_x, uint16_t(o[0] * 16));
    add_to_word(shot, y, o[1]);
    set_object_word(shot, growth_y, uint16_t(o[1] * 16));
    add_to_word(partner, x, o[2]);
    set_object_word(partner, growth_x, uint16_t(o[2] * 16));
    add_to_word(partner, y, o[3]);
    set_object_word(partner, growth_y, uint16_t(o[3] * 16));

    set_object_byte(shot, countdown, 1);
    set_box(shot, 2);
    // The speed must be set before the partner copies it below; both halves then fly in parallel.
    set_shot_speed_and_advance(shot);
    set_object_byte(shot, chain_length, 1);

    set_object_byte(partner, sprite_control, object_byte(shot, sprite_control));
    set_object_byte(partner, zoom_index, 16);
    step_sprite_stream(partner, stream);
    set_object_word(partner, x_speed, object_word(shot, x_speed));
    set_object_word(partner, y_speed, object_word(shot, y_speed));
    set_box(partner, 2);
    set_object_byte(partner, type_state, partner_state);
    set_object_byte(partner, countdown, 1);
    // Bit 7 makes the status nonzero, which takes the partner's record into use for the pool loop.
    set_object_byte(partner, status, object_byte(partner, status) | 0x80);
    set_object_byte(partner, contact, object_byte(shot, contact));
    set_object_byte(partner, frozen, 0);
    set_object_byte(partner, chain_length, 1);
    set_object_word(partner, sprite_code, object_word(shot, sprite_code));
    set_object_byte(partner, sprite_attributes + 1, object_byte(shot, sprite_attributes + 1));
}

// Step 4 of the pool's run: the stream, the zoom, the motion, the edges.
void run_shot_after_state(uint32_t shot)
{
    step_shot_stream(shot);
    copy_stream_offsets(shot);
    set_shot_zoom_from_step(shot);
    follow_scroll(shot);
    integrate_object_motion(shot);
    // A shot with no x speed is not tested, so an impact stopped by stop_shot_and_advance is not
    // cut off at the side edges.
    if (object_word(shot, x_speed) != 0 && outside_picture_x(shot)) {
        free_shot_chain(shot);
        return;
    }
    // Each vertical edge only for a shot moving toward it; the y test of
    // move_shot_and_test_edges has no such condition.
    const int16_t vy = int16_t(object_word(shot, y_speed));
    const uint16_t py = object_word(shot, y);
    // The limits match outside_picture_y: 15 is the last row below the picture, and 240 (16 + 224)
    // the first above it.
    if ((vy < 0 && py <= 15) || (vy > 0 && py >= 240)) {
        free_shot_chain(shot);
        return;
    }
    shot_screen_test(shot);
    colour_shot(shot);
}

void run_anchored_shot(uint32_t shot)
{
    // The countdown word takes in the state byte +0x31 as its low byte; an
    // anchored shot runs no state.
    if (count_down_word(shot, countdown)) {
        // A countdown byte of 2 with a state byte of 0 makes the word 512, so the release comes on
        // the 512th call.
        release_anchored_shot(shot);
        return;
    }
    // The place is taken from the owner anew on each call, before the stream offsets and the
    // scroll are applied.
    place_at_offset_059fb2(owner_of(shot), shot);
    copy_stream_offsets(shot);
    if (move_shot_and_test_edges(shot)) {
        release_anchored_shot(shot);
        return;
    }
    colour_shot(shot);
}

void run_shot_state(uint32_t shot)
{
    *cell(cell_object_address) = shot;
    uint32_t& work = *cell(cell_work);
    // The state number replaces the low byte alone; the upper 24 bits of the work cell are kept.
    // The jump is given just the table, so the shot and its state travel in the cells.
    work = (work & ~0xFFu) | object_byte(shot, type_state);
    jump_through_code_table(shot_state_table);
}

bool is_free(uint32_t shot) { return object_byte(shot, status) == 0; }

} // namespace

void run_player_shots()
{
    // The last record is included, so shot_pool_last is the address of a record and not the pool's
    // end.
    for (uint32_t shot = shot_pool_start; shot <= shot_pool_last; shot += object_record_size) {
        if (is_free(shot))
            continue;
        if (object_byte(shot, record_kind) == anchored_kind) {
            run_anchored_shot(shot);
            continue;
        }
        // A frozen shot runs no state, stream or motion, but is still tested against the screen
        // and coloured.
        if (object_byte(shot, frozen) != 0) {
            shot_screen_test(shot);
            colour_shot(shot);
            continue;
        }
        run_shot_state(shot);
        // A state may have freed its own record; stepping it further would work on a free slot.
        if (is_free(shot))
            continue;
        // quirk: the states that step their stream and move themselves are
        // stepped and moved here again, twice a frame on the board.
        run_shot_after_state(shot);
    }
}

bool move_shot_and_test_edges(uint32_t shot)
{
    // The record is not freed here. The answer is returned and also left in the done flag cell,
    // and the caller decides what to do with a shot that is gone.
    follow_scroll(shot);
    integrate_object_motion(shot);
    bool gone = false;
    // An anchored shot never counts as gone by the edges; its countdown ends it.
    if (object_byte(shot, record_kind) != anchored_kind)
        gone = outside_picture_x(shot) || outside_picture_y(shot);
    if (!gone)
        shot_screen_test(shot);
    *cell(cell_done_flag) = gone ? 1 : 0;
    return gone;
}

void set_shot_speed_and_advance(uint32_t shot)
{
    // The angle is a byte and the speed is signed. Both must be in the record beforehand, as the
    // velocity is worked out once here and then kept.
    const velocity_components v =
        velocity_from_angle(object_byte(shot, angle), int16_t(object_word(shot, flight_speed)));
    set_object_word(shot, x_speed, uint16_t(v.x));
    set_object_word(shot, y_speed, uint16_t(v.y));
    add_to_byte(shot, type_state, 1);
}

void stop_shot_and_advance(uint32_t shot)
{
    set_object_word(shot, x_speed, 0);
    set_object_word(shot, y_speed, 0);
    // shot_state_058bee reads a contact byte of 0 as the sign for an impact.
    set_object_byte(shot, contact, 0);
    add_to_byte(shot, type_state, 1);
}

void mark_shot_terrain_contact(uint16_t code, int16_t height, uint32_t shot)
{
    // Marks are added to those already there, so the probes clear the word before they call this.
    uint16_t c = object_word(shot, terrain_contact);
    // Code 0x13 sets 0x30, the marks of a step ahead, and leaves the height step alone; code 0x04
    // sets 0x40 and stores the height that raises the shot onto the ground.
    if ((code & 0x0F) == 3) {
        c |= 0x30;
    } else {
        c |= 0x40;
        set_object_word(shot, height_step, uint16_t(height));
    }
    set_object_word(shot, terrain_contact, c);
}

namespace {

// A probe's answer into +0x36: the contact marks and the result word.
void keep_probe_answer(uint32_t shot, const terrain_probe_result& probe)
{
    if (probe.contact)
        mark_shot_terrain_contact(probe.surface, probe.height, shot);
    // The surface bits go in even without a contact. They come after the marks because the marking
    // call rewrites the whole word.
    set_object_word(shot, terrain_contact, uint16_t(object_word(shot, terrain_contact) | probe.surface));
}

int16_t step_by_sign(uint16_t speed, int16_t step)
{
    const int16_t s = int16_t(speed);
    return s > 0 ? step : s < 0 ? int16_t(-step) : int16_t(0);
}

} // namespace

terrain_probe_result probe_shot_ahead(uint32_t shot)
{
    // The probe looks 4 across and 8 up or down in the direction of flight. An axis with no speed
    // gives 0, so a shot at rest probes its own position.
    const int16_t dx = step_by_sign(object_word(shot, x_speed), 4);
    const int16_t dy = step_by_sign(object_word(shot, y_speed), 8);
    set_object_word(shot, terrain_contact, 0);
    const terrain_probe_result probe = probe_terrain_32(shot, dx, dy, 0);
    keep_probe_answer(shot, probe);
    return probe;
}

terrain_probe_result probe_shot_below(uint32_t shot)
{
    set_object_word(shot, terrain_contact, 0);
    const terrain_probe_result probe = probe_terrain_8(shot, 0, -12, 0);
    keep_probe_answer(shot, probe);
    // On stage 2 the floor height counts as ground too. It sets just the contact bit: the height
    // step is not written, and the returned probe does not show it.
    if (read_work_byte(stage_number) == 2 && object_word(shot, floor_height) >= object_word(shot, y))
        set_object_word(shot, terrain_contact, uint16_t(object_word(shot, terrain_contact) | 0x40));
    return probe;
}

void run_shot_vanish_sequence(uint32_t shot)
{
    switch (object_byte(shot, vanish_phase)) {
    case 0:
        return;
    case 1:
        step_sprite_stream(shot, stream_0678ec);
        // Phase 2 runs 32 calls, raising the zoom step from 8 to 40 and y by 32 halves, 16 in all.
        // Phase 3 then holds the shot for 16 calls before it is freed.
        set_object_byte(shot, zoom_index, 8);
        set_shot_zoom_from_step(shot);
        set_object_byte(shot, vanish_timer, 32);
        set_object_byte(shot, draw_layer, 64);
        set_object_byte(shot, vanish_phase, 2);
        return;
    case 3:
        if (count_down_byte(shot, vanish_timer)) {
            // quirk: the owner's count of shots in flight stays as it was.
            set_object_byte(shot, record_kind, 0);
            set_object_byte(shot, status, 0);
            set_object_byte(shot, status_2, 0);
        }
        return;
    default:
        // 0x8000 is half a unit of the 16.16 position, so y rises by one every second call.
        set_object_long(shot, y, object_long(shot, y) + 0x8000);
        add_to_byte(shot, zoom_index, 1);
        set_shot_zoom_from_step(shot);
        if (count_down_byte(shot, vanish_timer)) {
            set_object_byte(shot, vanish_timer, 16);
            add_to_byte(shot, vanish_phase, 1);
        }
        return;
    }
}

// 0x058BEE
void shot_state_058bee(uint32_t shot)
{
    const uint32_t owner = owner_of(shot);
    if (object_word(owner, player_status_word) & 0x0200)
        anchor_to_owner(shot, owner);
    // A shot with a sprite code loses this mark at once, since probe_shot_ahead starts the word
    // from 0.
    set_object_word(shot, terrain_contact, uint16_t(object_word(shot, terrain_contact) | 0x80));
    if (object_word(shot, sprite_code) != 0) {
        probe_shot_ahead(shot);
        if (object_word(shot, terrain_contact) & 0x30)
            set_object_byte(shot, contact, 0);
    }
    if (object_byte(shot, contact) == 0) {
        // With the step inside start_impact the state rises by 2, passing over the flight state
        // that a launch would enter.
        add_to_byte(shot, type_state, 1);
        start_impact(shot, stream_067752);
        return;
    }
    // The shot waits in this state until its stream reports the end, 0xFF; only then is it
    // launched or split.
    if (object_byte(shot, stream_control) < stream_ended)
        return;
    if (object_byte(shot, type_state) == split_state)
        split_shot(shot, owner);
    else
        launch_shot(shot, owner);
}

// 0x05908A
void shot_state_05908a(uint32_t shot)
{
    probe_shot_ahead(shot);
    // A hit takes precedence over terrain, and then the shot is not raised onto the ground.
    const uint32_t stream = is_not_hit(shot) ? terrain_impact_stream(shot, stream_067752, stream_067486)
                                             : stream_067774;
    if (stream != 0)
        start_impact(shot, stream);
}

// 0x0590FC
void shot_state_0590fc(uint32_t shot)
{
    if (object_byte(shot, stream_control) < stream_ended)
        return;
    free_shot_chain(shot);
}

// 0x059108
void shot_state_059108(uint32_t shot)
{
    const record_search anchor = skip_rider_part_records(owner_of(shot));
    // Without an anchor record the position stays, but the countdown below still runs.
    if (!anchor.none) {
        set_object_word(shot, x, uint16_t(object_word(anchor.record, sprite_x) + object_word(shot, offset_x)));
        set_object_word(shot, y, uint16_t(object_word(anchor.record, sprite_y) + object_word(shot, offset_y)));
    }
    if (count_down_byte(shot, countdown)) {
        set_object_byte(shot, status, 0x81);
        // The byte wraps, so adding -3 takes the state three back, for example from 7 to 4.
        add_to_byte(shot, type_state, uint8_t(-3));
        set_object_byte(shot, contact, 0x80);
    }
}

// 0x059142
void shot_state_059142(uint32_t shot)
{
    if (count_down_byte(shot, countdown)) {
        // Set back to 1, the countdown expires on every call, so the pair grows one step each time
        // until the zoom step is 32.
        set_object_byte(shot, countdown, 1);
        const uint8_t step = object_byte(shot, zoom_index);
        if (step < 32) {
            set_object_byte(shot, zoom_index, uint8_t(step + 1));
            set_object_long(shot, x, object_long(shot, x) + uint32_t(int32_t(int16_t(object_word(shot, growth_x))) * 256));
            set_object_long(shot, y, object_long(shot, y) + uint32_t(int32_t(int16_t(object_word(shot, growth_y))) * 256));
            // The box grows with the zoom: step 17 gives a half size of 2, 24 gives 3 and 32 gives
            // 4.
            set_box(shot, uint16_t((step + 1) >> 3));
        }
    }
    probe_shot_ahead(shot);
    uint32_t stream = stream_067774;
    if (is_not_hit(shot)) {
        stream = terrain_impact_stream(shot, stream_06781a, stream_0677e0);
        if (stream == 0)
            return;
    }
    step_sprite_stream(shot, stream);
    // An impact before the growth is done jumps straight to the last zoom step.
    set_object_byte(shot, zoom_index, 32);
    stop_shot_and_advance(shot);
    add_to_word(shot, x, object_word(shot, impact_x));
    add_to_word(shot, y, uint16_t(object_word(shot, impact_y) + 4));
}

namespace {

// The tail of the states that step their own stream: while it runs, the
// offsets are copied and the shot moves.
void step_stream_and_move(uint32_t shot)
{
    step_shot_stream(shot);
    // At the stream's end the last offsets stay in place and no move is made here.
    if (object_byte(shot, stream_control) == stream_ended)
        return;
    copy_stream_offsets(shot);
    // The answer about the edges is not used here; run_shot_after_state tests them again and frees
    // the shot.
    move_shot_and_test_edges(shot);
}

} // namespace

// 0x059712
void shot_state_059712(uint32_t shot)
{
    if (is_free(shot))
        return;
    // The ground is dealt with before the stream step and the move, so these start from the
    // corrected record.
    land_shot_on_ground(shot);
    step_stream_and_move(shot);
}

// 0x05973C
void shot_state_05973c(uint32_t shot)
{
    if (is_free(shot))
        return;
    settle_shot_at_floor_height(shot);
    step_stream_and_move(shot);
}

// 0x059764
void shot_state_059764(uint32_t shot)
{
    if (is_free(shot))
        return;
    // quirk: the countdown word's low byte is the state byte +0x31, which
    // counts down with it.
    if (count_down_word(shot, countdown))
        return;
    // On the call where the countdown runs out this is not reached, and the shot stays where it
    // was.
    place_at_offset_059fb2(owner_of(shot), shot);
    copy_stream_offsets(shot);
    move_shot_and_test_edges(shot);
}

// 0x05978E
void shot_state_05978e(uint32_t shot)
{
    if (is_free(shot))
        return;
    step_stream_and_move(shot);
}

// 0x0597B4
void shot_state_0597b4(uint32_t shot)
{
    if (is_free(shot))
        return;
    spawn_part_on_owner_signal(shot);
    step_shot_stream(shot);
    const uint32_t owner = owner_of(shot);
    // The offsets are subtracted from the owner's position, whereas the anchored states add them
    // to the anchor's.
    set_object_word(shot, x, uint16_t(object_word(owner, x) - object_word(shot, offset_x)));
    set_object_word(shot, y, uint16_t(object_word(owner, y) - object_word(shot, offset_y)));
    copy_stream_offsets(shot);
    shot_screen_test(shot);
}

// 0x05982A
void shot_state_05982a(uint32_t shot)
{
    if (is_free(shot))
        return;
    // The vanish step comes first, so a stream it starts is stepped and shown in the same call.
    // Phase 0 leaves the shot to its normal run.
    run_shot_vanish_sequence(shot);
    step_shot_stream(shot);
    copy_stream_offsets(shot);
    move_shot_and_test_edges(shot);
}

void shot_state_fallback(uint32_t record)
{
    if (is_free(record))
        return;
    step_shot_stream(record);
    if (object_byte(record, stream_control) == stream_ended)
        return;
    // The x offset is stored before the y zoom is tested, so a zero y zoom leaves x scaled, y
    // unchanged and the shot unmoved.
    if (!scale_offset(record, sprite_offset_x, stream_offset_x, zoom_x))
        return;
    if (!scale_offset(record, sprite_offset_y, stream_offset_y, zoom_y))
        return;
    move_shot_and_test_edges(record);
}
