/*
 * Runs one boss as a state machine: each call of the handler ticks two countdowns, then hands the
 * record to the routine for its mode, which picks a step by the state byte. Mode 0 is the
 * entrance, mode 1 chooses the next move from floor, players, shots and countdowns, and the jumps,
 * the climb and the drop end in landing mode 10. Progress is kept in the object record, so a step
 * returns until its animation, countdown, signal or terrain contact is due. The random result cell
 * is shared, so the order of draws matters.
 */
#include "dustmoor/commands/boss_029adc.h"

#include "dustmoor/commands/command_frame.h"
#include "dustmoor/commands/mode_commands.h"
#include "dustmoor/flow/flow_bytes.h"
#include "dustmoor/flow/sound_queue.h"
#include "dustmoor/memory/player_block.h"
#include "dustmoor/memory/register_cells.h"
#include "dustmoor/memory/work_ram.h"
#include "dustmoor/objects/aiming.h"
#include "dustmoor/objects/attack_fire.h"
#include "dustmoor/objects/contact_tests.h"
#include "dustmoor/objects/object_maths.h"
#include "dustmoor/objects/object_scripts.h"
#include "dustmoor/objects/object_terrain.h"
#include "dustmoor/objects/part_priority.h"
#include "dustmoor/objects/random_numbers.h"
#include "dustmoor/riders/player_fields.h"
#include "dustmoor/riders/player_loop.h"
#include "dustmoor/sequences/auto_state_setup.h"
#include "dustmoor/sequences/pose_selection.h"
#include "dustmoor/stages/map_patches.h"
#include "dustmoor/stages/palettes.h"
#include "dustmoor/stages/stage_map.h"
#include "dustmoor/types/type_frame.h"
#include "extended/front_end_hooks.h"
#include "runtime/src/bus.h"
#include "runtime/src/game_program/program_table_names.h"
#include "runtime/src/ram_access.h"

namespace {

using namespace object_field;

// Eight records are the boss and its parts 1 to 7, changed as one block so that they show, hide
// and switch layer together; six is the block of a rider.
constexpr uint32_t eight_records = 8, six_records = 6;

// The command's own fields: the side of the last near player shot (+0x40),
// mode 12's sound step (+0x33) and last countdown (+0x34, a byte here), and
// the companion's signal byte (+0x42).
constexpr uint32_t shot_side = 0x40, sound_step = 0x33, last_countdown = 0x34;
// Set to 1 at two points of the entrance, in states 0 and 5; after each, the boss waits for an
// animation before it goes on.
constexpr uint32_t companion_signal = 0x42;
constexpr uint32_t part_1 = 1, part_3 = 3, part_4 = 4, part_7 = 7;

// The probe points: the foot point (0, -33) and the point 16 pixels ahead.
constexpr int16_t foot_y = -33, ahead_dx = 16;
// The knock-down probes 16 pixels higher than the foot point (-17 against -33), so a lying boss
// rests 16 pixels lower.
constexpr int16_t climb_probe_y = 40, knockdown_probe_y = -17;

// Results of the terrain probe: a step, and the raised-floor bit of the
// attribute.
constexpr uint8_t step_code = 3;
constexpr uint16_t raised_floor_bit = 0x800;

// +0x03 bit 5: the object stands on the raised floor; bit 4 the ground layer.
constexpr uint8_t on_raised_floor = 0x20, on_ground_layer = 0x10;
// +0x60 bit 6: the players' shots can hit it; bit 7 it strikes.
constexpr uint8_t hittable = 0x40, strikes = 0x80;
constexpr uint8_t shown = 0x80;

// Speeds are in 1/256 pixel and y grows upward, so 0xFFC0 is -64, a pull of a quarter pixel a
// frame.
constexpr uint16_t gravity = 0xFFC0;
constexpr uint16_t falling_one_pixel = 0xFF00;

constexpr uint32_t entrance_script = 0x029C7C;
constexpr uint32_t landing_patch = 0x029DF2;
constexpr uint32_t volley_attack = 0x015300, aimed_attack = 0x01531C;
// One byte pair a difficulty rank: the countdown after a volley, then the
// one between shots.
constexpr uint32_t volley_countdowns = 0x01540C;
constexpr uint32_t defeat_script = 0x02AE20;
constexpr uint32_t defeat_palettes = 0x06F120, stage_palettes = 0x010D9E;


constexpr uint32_t tile_ram_a = 0x601000, tile_ram_b = 0x602000, tile_ram_size = 0x1000;
constexpr uint32_t colour_base_a = 0x5C0712, colour_base_b = 0x5C0714;

constexpr uint8_t sound_first_toll = 55, sound_second_toll = 56;
// Height at which the defeated boss is left and the riders are placed for the scene.
constexpr uint16_t rest_height = 56;

// The named seeds of the draws: the result cell's low word.
void seed_draw(uint16_t seed)
{
    uint32_t* result = cell(cell_result);
    *result = (*result & 0xFFFF0000u) | seed;
}

// The number just drawn with its low byte masked to `mask` as the next seed.
void mask_seed(uint8_t mask) { *cell(cell_result) &= 0xFFFFFF00u | mask; }

// Plants the seed and draws at once, whereas passed_on_draw goes on from whatever the last user of
// the cell left. Swapping the two, or moving a draw, can change which move is chosen.
uint8_t draw(uint16_t seed)
{
    seed_draw(seed);
    return uint8_t(draw_random_number(cell(cell_result)));
}

uint8_t passed_on_draw() { return uint8_t(draw_random_number(cell(cell_result))); }

void countdown_with_seed(uint32_t record, uint16_t seed)
{
    // The countdown routine draws from the same cell, so the seed has to be planted right before
    // it.
    seed_draw(seed);
    set_random_countdown_by_difficulty(record);
}

// Mode m, cleared: the mode, state 0 and the four speed words 0.
void enter_mode_cleared(uint32_t record, uint8_t mode_number)
{
    // The new mode takes effect at the handler's next call. Writing the state after this would
    // make that mode open midway.
    set_object_byte(record, mode, mode_number);
    clear_state_and_speeds(record);
}

void face_right_and_drop(uint32_t record)
{
    // Facing 0 is right, nonzero is left. The drop is launched straight up and down, so the facing
    // is simply reset.
    set_object_byte(record, facing, 0);
    enter_mode_cleared(record, 9);
}

bool stands_raised(uint32_t record) { return (object_byte(record, status_2) & on_raised_floor) != 0; }

bool near_player(uint32_t record) { return is_any_player_within_40(record).contact; }

// The target after target_nearest_player: none, or its head.
player_pick nearest_target(uint32_t record)
{
    // The target is fetched once a live rider has been picked. Callers must test found before they
    // use head, which is 0 when there is none.
    if (!target_live_rider(record))
        return {false, 0};
    return get_target_player_object(record);
}

// A missing target counts as one on the ground, so a boss on the raised floor does not aim or jump
// at nobody.
bool target_on_ground(const player_pick& target) { return !target.found || !stands_raised(target.head); }

void add_to_y(uint32_t record, int32_t rise)
{
    set_object_word(record, y, uint16_t(object_word(record, y) + rise));
}

bool falling(uint32_t record) { return int16_t(object_word(record, y_speed)) < 0; }

object_probe_result probe_foot(uint32_t record, int16_t dy = foot_y) { return probe_object_terrain(record, 0, dy); }

// A step is no landing: a falling boss passes it, and a walking one takes it for the end of its
// floor.
bool lands_on(const object_probe_result& probe) { return probe.contact && probe.code != step_code; }

bool raised(const object_probe_result& probe) { return (probe.result_word & raised_floor_bit) != 0; }

void draw_bits_step(uint32_t record) { set_parts_draw_bits_entry(0, foot_y, record); }
void priority_step(uint32_t record, int16_t dy = foot_y) { set_parts_priority_entry(0, dy, record); }

// The companion: the record whose address the stage keeps at
// script_pointer_10615c.
uint32_t companion() { return read_work_long(script_pointer_10615c); }

// Shown or hidden: the eight records of the boss, the companion and its part 1.
void show_boss_and_companion(uint32_t record, bool show)
{
    uint32_t other = companion();
    if (show) {
        set_bits_of_records(record, eight_records, status, shown);
        set_bits_of_records(other, 2, status, shown);
    } else {
        clear_bits_of_records(record, eight_records, status, shown);
        clear_bits_of_records(other, 2, status, shown);
    }
}

// The start of a defeat: no hits, the pose, and a throw toward the screen
// centre while the boss faces away from it.
void throw_toward_centre(uint32_t record, uint8_t pose_number, uint16_t rise_speed)
{
    // Both contact bits are cleared before the throw begins. A mode that lets the boss fight on
    // afterwards has to set hittable again itself.
    clear_byte_bits(record, contact, hittable | strikes);
    set_state(record, 1);
    set_object_pose(record, pose_number);
    set_object_word(record, x_accel, 0);
    // At x = 200 the boss faces left (1) and flies right at 0x0180, 1.5 pixels a frame; at x = 300
    // it faces right and flies left at 0xFE80, the same speed negated.
    bool left_half = object_word(record, x) < 256;
    set_object_byte(record, facing, left_half ? 1 : 0);
    set_object_word(record, x_speed, left_half ? 0x0180 : 0xFE80);
    set_object_word(record, y_speed, rise_speed);
    set_object_word(record, y_accel, gravity);
}

// The walks' start: pose 2, state 1, direction 64 in all eight records and
// the walking speed toward the facing.
void start_walk(uint32_t record, bool left)
{
    set_object_pose(record, 2);
    set_state(record, 1);
    set_byte_of_records(record, eight_records, angle, 64);
    // Angles run 256 to a turn: 0 is up, 64 right and 192 left.
    set_velocity_from_angle(left ? 192 : 64, int16_t(object_word(record, speed)), record);
}

// The launch state of modes 5 to 7.
void launch_jump(uint32_t record, uint8_t angle_right, int16_t launch_speed)
{
    if (!animation_has_ended(record))
        return;
    // Negating the byte mirrors the angle about straight up: 32 becomes 224 and 8 becomes 248 when
    // the boss faces left.
    uint8_t direction = object_byte(record, facing) != 0 ? uint8_t(-angle_right) : angle_right;
    launch_with_gravity(direction, launch_speed, record);
    set_object_pose(record, 7);
    set_state(record, 2);
}

// Crouch, launch and flight of modes 6 and 7, which differ in launch speed alone. Mode 5 turns the
// boss first, so it has its own state 0 and shares the other two steps.
void jump_mode(uint32_t record, uint8_t angle_right, int16_t launch_speed)
{
    draw_bits_step(record);
    switch (object_byte(record, state)) {
    case 0: start_crouch_029adc(record); break;
    case 1: launch_jump(record, angle_right, launch_speed); break;
    case 2: fall_and_land_029adc(record); break;
    default: break;
    }
}

// The waits of the volley and the aimed attack: +0x74 counted again by the
// state, over when it reads 1, or 0 (the frame's count may skip the 1).
bool wait_74_over(uint32_t record)
{
    // The handler has already taken one off in this frame, so the wait runs at double rate. From
    // 11 the reads are 10, 8, 6, 4, 2 and 0, ending at the sixth call; from 10 they are 9, 7, 5, 3
    // and 1, ending at the fifth.
    uint8_t left = object_byte(record, countdown_74);
    if (left == 0)
        return true;
    set_object_byte(record, countdown_74, uint8_t(left - 1));
    return left == 1;
}

// A near player breaks off an attack only while variant_41 is 2; with other values the wait goes
// on.
bool quits_near_player(uint32_t record) { return object_byte(record, variant_41) == 2 && near_player(record); }

// Mode 3's shot states 2 and 6.
void take_aimed_shot(uint32_t record)
{
    // Bit 0x02 is looked at first and wins over 0x01: it breaks the attack off by way of state 8,
    // which returns to mode 1. With neither bit the state waits.
    if (take_signal_bits(record, 0x02)) {
        set_state(record, 8);
        return;
    }
    if (!take_signal_bits(record, 0x01))
        return;
    // The old animation-ended mark has to go first, since states 3 and 7 wait on it and would
    // otherwise pass at once.
    clear_animation_ended(record);
    clear_byte_bits(record, signal_bits, 0x10);
    // The state is stepped, not set, because both shots share this code: 2 goes on to 3, and 6 to
    // 7.
    next_state(record);
}

// Mode 3's wait states 1 and 5.
void wait_to_aim(uint32_t record)
{
    if (quits_near_player(record)) {
        set_mode_1_with_pose_3(record);
        return;
    }
    // This takes a second one off after the handler's, so the wait runs at double rate. While more
    // than 1 is left, pick_attack_mode_toward_player runs; at 1 or 0 control falls through to
    // face_eight_parts_toward_target.
    uint8_t left = object_byte(record, countdown_74);
    if (left != 0) {
        set_object_byte(record, countdown_74, uint8_t(left - 1));
        if (left != 1) {
            pick_attack_mode_toward_player(record);
            return;
        }
    }
    face_eight_parts_toward_target(record);
}

// A landing of the knock-down: any contact that is not raised floor.
bool knockdown_lands(uint32_t record, int32_t extra_rise)
{
    cap_fall_speed(record);
    object_probe_result probe = probe_foot(record, knockdown_probe_y);
    // Raised floor is refused, so a boss knocked down up there falls on to the lower floor. A step
    // does count here, unlike in lands_on.
    if (!probe.contact || raised(probe))
        return false;
    // The depth puts the probe point on the floor. The second landing adds 16 more, which makes up
    // for the higher probe: with the -17 point on the floor, 16 pixels up bring the -33 foot point
    // level with it.
    add_to_y(record, probe.depth + extra_rise);
    return true;
}

} // namespace

// 0x029ADC
void object_mode_handler_029adc(uint32_t head, uint32_t /*operands*/)
{
    // Both countdowns stop at 0 instead of wrapping, and they run in whatever mode the boss is.
    // Counting comes before the dispatch, so a state sees the value already reduced; a state that
    // takes off another one halves its wait.
    uint8_t left = object_byte(head, countdown_32);
    if (left != 0)
        set_object_byte(head, countdown_32, uint8_t(left - 1));
    left = object_byte(head, countdown_74);
    if (left != 0)
        set_object_byte(head, countdown_74, uint8_t(left - 1));
    // A state number without a case does nothing, which lets a mode come to rest, as mode 12 does
    // in state 8.
    switch (object_byte(head, mode)) {
    case 0:
        switch (object_byte(head, state)) {
        case 0: notify_special_object_10615c(head); break;
        case 1: await_special_part_animation(head); break;
        case 2: await_part1_then_pause(head); break;
        case 3: count_pause_then_pose_1(head); break;
        case 4: await_part1_then_start_script(head); break;
        case 5: await_part1_then_signal_special(head); break;
        case 6: release_parts_when_special_done(head); break;
        case 7: reappear_above_and_descend(head); break;
        case 8: land_after_entrance(head); break;
        default: break;
        }
        break;
    case 1: object_029adc_mode_1(head); break;
    case 2: object_029adc_mode_2(head); break;
    case 3: object_029adc_mode_3(head); break;
    case 4: object_029adc_mode_4(head); break;
    case 5: object_029adc_mode_5(head); break;
    case 6: object_029adc_mode_6(head); break;
    case 7: object_029adc_mode_7(head); break;
    case 8: object_029adc_mode_8(head); break;
    case 9: object_029adc_mode_9(head); break;
    case 10: object_029adc_mode_10(head); break;
    case 11: object_029adc_mode_11(head); break;
    case 12: object_029adc_mode_12(head); break;
    case 13: object_029adc_mode_13(head); break;
    case 14: object_029adc_mode_14(head); break;
    default: break;
    }
}

// Shared steps.

void set_mode_1_with_pose_3(uint32_t record)
{
    set_object_pose(record, 3);
    enter_boss_mode(record, 1);
}

// State 0 of modes 6 to 11: the pose set here plays while state 1 waits for its end.
void start_crouch_029adc(uint32_t record)
{
    next_state(record);
    set_object_pose(record, 9);
}

void advance_to_state_8_after_animation(uint32_t record)
{
    if (animation_has_ended(record))
        set_state(record, 8);
}

// Turns the boss toward the middle: x of 256 or more gives 1, left. The state is stepped here as
// well, so a caller must not step it again.
uint8_t face_by_screen_half(uint32_t record)
{
    uint8_t face = object_word(record, x) >= 256 ? 1 : 0;
    next_state(record);
    set_facing_byte(face, record);
    return face;
}

bool is_x_outside_bands(uint32_t record)
{
    uint16_t position = object_word(record, x);
    // Both ends belong to the bands: 160 and 239 are inside, while 240 to 279, the gap around the
    // middle, is outside.
    bool in_band = (position >= 160 && position <= 239) || (position >= 280 && position <= 335);
    return !in_band;
}

void stop_x_motion_at_screen_edge(uint32_t record)
{
    uint16_t left = left_margin_in_force(), right = right_margin_in_force();
    // quirk: X is unsigned, so a negative x counts as beyond the right edge.
    uint16_t position = uint16_t(object_word(record, x) + left);
    bool moving_left = int16_t(object_word(record, x_speed)) < 0;
    // Only outward motion is stopped, so a throw back toward the centre goes on. With margins of 0
    // that means leftward below x = 128 and rightward from 384 on.
    if ((position < 128 && moving_left) || (position >= uint16_t(left + right + 384) && !moving_left)) {
        set_object_word(record, x_speed, 0);
        set_object_word(record, x_accel, 0);
    }
}

bool is_boss_029adc_on_screen(uint32_t record)
{
    uint16_t left = left_margin_in_force(), right = right_margin_in_force();
    uint16_t position = object_word(record, x);
    // The first bound is compared signed: it is negative with a margin above 96.
    if (int16_t(position) < 96 - int32_t(left))
        return false;
    // The subtraction wraps below the left bound, so one unsigned compare tests both ends. With
    // margins of 0, x = 128 gives 0 and 383 gives 255, which pass; 384 gives 256 and 127 gives
    // 65535, which fail.
    return uint16_t(position + left - 128) < uint16_t(left + right + 256);
}

bool is_past_walk_bound(uint32_t record)
{
    uint16_t left = left_margin_in_force(), right = right_margin_in_force();
    uint16_t position = object_word(record, x);
    // One pixel wider on the right than is_boss_029adc_on_screen: with margins of 0, x = 384 gives
    // 256, still under 257. A negative x is past the bound whatever the margins are.
    return int16_t(position) < 0 || uint16_t(position + left - 128) >= uint16_t(left + right + 257);
}

// Mode 0, the entrance.

void notify_special_object_10615c(uint32_t record)
{
    // The entrance holds until the scroll flag is set, which jump_camera_and_rebuild_map does as
    // its last act.
    if (read_work_byte(scroll_flag_1060ad) == 0)
        return;
    set_object_byte(companion(), companion_signal, 1);
    set_state(record, 1);
}

void await_special_part_animation(uint32_t record)
{
    if (!animation_has_ended(part_record(companion(), part_1)))
        return;
    resume_records(part_record(record, part_1), 4);
    set_byte_of_records(record, eight_records, draw_layer, 32);
    set_state(record, 2);
}

void await_part1_then_pause(uint32_t record)
{
    if (!part_animation_has_ended(record, part_1))
        return;
    // The handler does not touch countdown_72, so these 66 counts are taken by state 3 alone.
    set_object_byte(record, countdown_72, 66);
    resume_records(part_record(record, part_1), 4);
    set_state(record, 3);
}

void count_pause_then_pose_1(uint32_t record)
{
    if (!count_down_72(record))
        return;
    set_object_pose(record, 1);
    set_state(record, 4);
}

void await_part1_then_start_script(uint32_t record)
{
    if (!part_animation_has_ended(record, part_1))
        return;
    resume_records(part_record(record, part_1), 4);
    set_state(record, 5);
    start_object_script(record, entrance_script);
}

void await_part1_then_signal_special(uint32_t record)
{
    if (!part_animation_has_ended(record, part_1))
        return;
    set_object_byte(companion(), companion_signal, 1);
    resume_records(part_record(record, part_1), 4);
    set_byte_of_records(record, eight_records, draw_layer, 8);
    set_state(record, 6);
}

void release_parts_when_special_done(uint32_t record)
{
    // The companion's own record is watched now, where state 1 watched its part 1. Once it is done
    // the boss stays hidden for 48 counts and comes back from above.
    if (!animation_has_ended(companion()))
        return;
    clear_bits_of_records(record, eight_records, status, shown);
    set_object_byte(record, countdown_72, 48);
    set_state(record, 7);
}

void reappear_above_and_descend(uint32_t record)
{
    if (!count_down_72(record))
        return;
    set_bits_of_records(record, eight_records, status, shown);
    set_object_pose(record, 3);
    // The boss is lifted 96 pixels and marked as on the raised floor, then sinks one pixel a
    // frame. The mark stays after the landing, so mode 1 opens with the raised choices.
    add_to_y(record, 96);
    set_object_byte(record, status_2, uint8_t((object_byte(record, status_2) & ~on_ground_layer) | on_raised_floor));
    set_object_word(record, y_speed, falling_one_pixel);
    set_state(record, 8);
}

void land_after_entrance(uint32_t record)
{
    priority_step(record);
    // Any contact ends the descent, a step included, unlike in lands_on.
    if (!probe_foot(record).contact)
        return;
    set_object_word(record, y_speed, 0);
    write_work_byte(object_flag_104318, 0);
    set_byte_bits(record, contact, hittable);
    // The terrain is patched after the floor has been found, so the patch has no part in the
    // landing itself.
    patch_terrain_at_point(104, 32, landing_patch);
    set_random_countdown_by_difficulty(record);
    enter_boss_mode(record, 1);
}

// Mode 1, choosing the next move.

void object_029adc_mode_1(uint32_t record)
{
    draw_bits_step(record);
    uint8_t state_number = object_byte(record, state);
    // The two floors have separate state tables, so state 1 means something different in each.
    // State 2 exists on the lower floor alone; on the raised floor the boss would stand idle in
    // it.
    if (!stands_raised(record)) {
        switch (state_number) {
        case 0: choose_next_move(record); break;
        case 1: react_to_near_player(record); break;
        case 2: choose_mode_by_x_band(record); break;
        default: break;
        }
        return;
    }
    switch (state_number) {
    case 0: choose_next_move_raised(record); break;
    case 1: check_ground_ahead_raised(record); break;
    default: break;
    }
}

bool is_player_shot_near(uint32_t record)
{
    uint16_t centre_x = object_word(record, box_x), centre_y = object_word(record, box_y);
    // The scan ends at the first near shot in pool order, which need not be the nearest. When none
    // is near, shot_side keeps its old value.
    for (uint32_t shot = shot_pool_start; shot < player_shots_end; shot += object_record_size) {
        if (object_byte(shot, status) == 0)
            continue;
        // Adding 56 folds both sides into one unsigned test for -56 to 55: a shot 60 to the left
        // gives -4, which wraps to 65532 and is out, and one 55 to the right gives 111 and is in.
        uint16_t dx = uint16_t(object_word(shot, x) - centre_x + 56);
        uint16_t dy = uint16_t(object_word(shot, y) - centre_y + 56);
        if (dx >= 112 || dy >= 112)
            continue;
        // As y grows upward, 1 marks a shot at or above box_y and 0 one below it.
        set_object_byte(record, shot_side, dy >= 56 ? 1 : 0);
        return true;
    }
    return false;
}

// The choice when a player is close, from the number drawn with the seed.
static void pick_move_near_player_seeded(uint32_t record, uint16_t seed)
{
    // Eight values, two for each outcome: 0 and 1 lead to the band choice of state 2, 2 and 3 to
    // the timed walk, 4 and 5 to start_walk_mode_2, 6 and 7 to the jump of mode 5.
    uint8_t r = draw(seed) & 7;
    if (r <= 1) {
        set_state(record, 2);
    } else if (r <= 3) {
        // r is made of bits of the drawn low byte, so masking with it leaves r itself there: 0x53
        // gives r = 3, and 0x53 & 3 is 3. The countdown's draw starts from that, so the mask must
        // come before it.
        mask_seed(r);
        set_random_countdown_by_difficulty(record);
        enter_mode_cleared(record, 4);
    } else if (r <= 5) {
        start_walk_mode_2(record);
    } else {
        enter_mode_cleared(record, 5);
    }
}

void pick_move_near_player(uint32_t record) { pick_move_near_player_seeded(record, 0); }

void pick_move_near_player_raised(uint32_t record)
{
    // The seed is the result cell as it stands.
    uint8_t r = passed_on_draw() & 15;
    // Values 8 to 15 start the timed walk and 0 to 7 the drop. Both paths share the clearing at
    // the end.
    if (r >= 8) {
        mask_seed(r);
        set_random_countdown_by_difficulty(record);
        set_object_byte(record, mode, 4);
    } else {
        set_object_byte(record, facing, 0);
        set_object_byte(record, mode, 9);
    }
    clear_state_and_speeds(record);
}

void choose_next_move(uint32_t record)
{
    // Off screen nothing is weighed: state 1 brings the boss back by a leap toward the middle,
    // unless a player is near.
    if (!is_boss_029adc_on_screen(record)) {
        set_state(record, 1);
        return;
    }
    if (near_player(record)) {
        pick_move_near_player_seeded(record, 0);
        return;
    }
    player_pick target = nearest_target(record);
    // Scanned before the branches because both use the result, and the second one also reads the
    // shot_side stored by the scan.
    bool shot = is_player_shot_near(record);
    bool no_wait_74 = object_byte(record, countdown_74) == 0;
    bool no_wait_32 = object_byte(record, countdown_32) == 0;
    // With the target raised or missing, a near shot gives start_walk_mode_2 for draws 0 to 4 and
    // the jump of mode 5 for 5 to 7. Without a shot, countdown_74 is looked at before
    // countdown_32.
    if (!target.found || stands_raised(target.head)) {
        if (shot) {
            uint8_t r = draw(0) & 7;
            if (r < 5) {
                start_walk_mode_2(record);
                return;
            }
            mask_seed(r);
            set_random_countdown_by_difficulty(record);
            enter_mode_cleared(record, 5);
        } else if (no_wait_74) {
            start_walk_mode_2(record);
        } else if (!no_wait_32) {
            set_state(record, 2);
        } else {
            countdown_with_seed(record, 0);
            enter_mode_cleared(record, 4);
        }
        return;
    }
    if (shot) {
        // The aimed attack answers a shot at or above box_y once countdown_74 has run out. For
        // other shots countdown_32 decides between state 1 and state 2.
        if (object_byte(record, shot_side) != 0 && no_wait_74) {
            enter_mode_cleared(record, 3);
        } else if (no_wait_32) {
            countdown_with_seed(record, 0);
            set_state(record, 1);
        } else {
            set_state(record, 2);
        }
        return;
    }
    if (no_wait_74) {
        start_walk_mode_2(record);
    } else if (!no_wait_32) {
        if (draw(0) & 0x10)
            set_state(record, 1);
        else
            enter_mode_cleared(record, 5);
    } else {
        // Two draws in a row share the cell: the countdown draws from seed 0 and the choice from
        // what that left. r is then 0 or 4, and a 4 stays behind as the low byte from which the
        // second countdown draws.
        countdown_with_seed(record, 0);
        // The draw passes on what the countdown's draw left.
        uint8_t r = passed_on_draw() & 4;
        if (r != 0) {
            mask_seed(r);
            set_random_countdown_by_difficulty(record);
            enter_mode_cleared(record, 4);
        } else {
            set_state(record, 2);
        }
    }
}

void react_to_near_player(uint32_t record)
{
    if (near_player(record)) {
        pick_move_near_player_seeded(record, 4);
        return;
    }
    uint16_t position = object_word(record, x);
    set_facing_byte(position >= 256 ? 1 : 0, record);
    // quirk: the facing is tested again with x signed, so a negative x faces
    // right although the unsigned test above faced it left.
    set_object_byte(record, facing, int16_t(position) >= 256 ? 1 : 0);
    enter_mode_cleared(record, 11);
}

void choose_mode_by_x_band(uint32_t record)
{
    // Inside a band the boss first walks to the middle in mode 14, which leads to the climb;
    // outside the bands it climbs straight away in mode 8.
    if (!is_x_outside_bands(record)) {
        set_object_byte(record, mode, 14);
    } else {
        set_object_byte(record, facing, 0);
        set_object_byte(record, mode, 8);
    }
    clear_state_and_speeds(record);
}

void choose_next_move_raised(uint32_t record)
{
    // variant_41 acts as the phase. At 0 the boss goes straight to start_walk_mode_2; at 1 it
    // drops to the lower floor, where drop_to_lower_floor turns the 1 into 2; at 2 it weighs
    // players, shots and countdown_74.
    uint8_t phase = object_byte(record, variant_41);
    if (phase == 0) {
        start_walk_mode_2(record);
        return;
    }
    if (phase == 1 || !is_boss_029adc_on_screen(record)) {
        face_right_and_drop(record);
        return;
    }
    if (near_player(record)) {
        pick_move_near_player_raised(record);
        return;
    }
    if (!is_player_shot_near(record)) {
        if (object_byte(record, countdown_74) == 0) {
            start_walk_mode_2(record);
            return;
        }
        // State 1 probes the ground on the side the boss faces, so it is turned toward the middle
        // first.
        uint8_t face = object_word(record, x) >= 256 ? 1 : 0;
        set_state(record, 1);
        set_facing_byte(face, record);
        return;
    }
    // The aimed attack needs both a shot at or above box_y and a target on the raised floor; if
    // either is missing, the draw decides.
    if (object_byte(record, shot_side) == 0 || target_on_ground(nearest_target(record)))
        pick_move_near_player_raised(record);
    else
        enter_mode_cleared(record, 3);
}

void check_ground_ahead_raised(uint32_t record)
{
    if (near_player(record)) {
        pick_move_near_player_raised(record);
        return;
    }
    if (object_byte(record, countdown_74) == 0) {
        start_walk_mode_2(record);
        return;
    }
    int16_t dx = object_byte(record, facing) != 0 ? int16_t(-ahead_dx) : ahead_dx;
    // The point ahead has four outcomes: no contact means the drop, plain floor the timed walk,
    // and a step the jump of mode 6 if the target is raised too, or a draw if it is below or
    // missing.
    object_probe_result ahead = probe_object_terrain(record, dx, foot_y);
    if (!ahead.contact) {
        face_right_and_drop(record);
    } else if (ahead.code != step_code) {
        set_random_countdown_by_difficulty(record);
        enter_mode_cleared(record, 4);
    } else if (target_on_ground(nearest_target(record))) {
        pick_move_near_player_raised(record);
    } else {
        enter_mode_cleared(record, 6);
    }
}

// Mode 2, the volley.

void object_029adc_mode_2(uint32_t record)
{
    priority_step(record);
    // Written again on each call, so a layer given to all eight records elsewhere does not stick
    // to part 7 during the volley.
    if (object_byte(record, variant_41) != 2)
        set_object_byte(part_record(record, part_7), draw_layer, 32);
    switch (object_byte(record, state)) {
    case 0: start_shots_when_on_screen(record); break;
    case 1: wait_then_face_player(record); break;
    case 2: clear_flag_bits_39(record); break;
    case 3: advance_step_after_animation(record); break;
    case 4: cycle_attack_pattern(record); break;
    default: break;
    }
}

void start_shots_when_on_screen(uint32_t record)
{
    if (!is_boss_029adc_on_screen(record)) {
        enter_boss_mode(record, 1);
        return;
    }
    // The low four bits of the rank scale the volley: 0 gives a first wait of 11 and 6 shots, 15 a
    // wait of 4 and 9 shots.
    uint8_t d = read_work_byte(difficulty_rank) & 15;
    set_object_long(record, attack_record, volley_attack);
    set_object_byte(record, target_player, 1);
    set_object_byte(record, countdown_74, uint8_t(11 - (d >> 1)));
    set_object_byte(record, sub_state, uint8_t((d >> 2) + 6));
    set_state(record, 1);
    // Left-over signals would be taken by state 2 as the answer to a shot not yet made, so they
    // are dropped.
    set_object_byte(record, signal_bits, 0);
}

void wait_then_face_player(uint32_t record)
{
    if (wait_74_over(record)) {
        aim_parts_at_target_player(record);
        return;
    }
    if (quits_near_player(record)) {
        enter_boss_mode(record, 1);
        return;
    }
    player_pick target = get_target_player_object(record);
    // A target that is gone, or whose status is 0, cannot be turned to, so the pattern moves on
    // without waiting out the count.
    if (target.found && object_byte(target.head, status) != 0)
        turn_eight_parts_toward_target(record, record, target.head);
    else
        cycle_attack_pattern(record);
}

void clear_flag_bits_39(uint32_t record)
{
    if (take_signal_bits(record, 0x02)) {
        enter_boss_mode(record, 1);
        return;
    }
    if (!take_signal_bits(record, 0x01))
        return;
    // State 3 watches the boss's mark and would pass at once on an old one; parts 4 and 7 are
    // cleared along with it.
    clear_animation_ended(record);
    clear_animation_ended(part_record(record, part_4));
    clear_animation_ended(part_record(record, part_7));
    clear_byte_bits(record, signal_bits, 0x10);
    set_state(record, 3);
}

void advance_step_after_animation(uint32_t record)
{
    if (!animation_has_ended(record))
        return;
    uint8_t shots = object_byte(record, sub_state);
    // The count stops at 0, so a spent volley cannot wrap to 255 shots.
    if (shots != 0)
        set_object_byte(record, sub_state, uint8_t(shots - 1));
    set_state(record, 4);
}

// Mode 3, the aimed attack.

void object_029adc_mode_3(uint32_t record)
{
    priority_step(record);
    // Two shots run through one set of steps: 1 aims, 2 shoots, 3 waits for the animation and 4
    // sets the pause; 5 and 6 aim and shoot again, 7 waits and 8 hands back to mode 1.
    switch (int8_t(object_byte(record, state))) {
    case 0: start_attack_when_on_screen(record); break;
    case 1:
    case 5: wait_to_aim(record); break;
    case 2:
    case 6: take_aimed_shot(record); break;
    case 3:
        if (animation_has_ended(record))
            set_state(record, 4);
        break;
    case 4:
        set_state(record, 5);
        // The + 1 picks the second byte of the rank's pair. The handler and wait_to_aim both count
        // it, so the pause lasts about half as many frames.
        set_object_byte(record, countdown_74, rank_table_byte(volley_countdowns + 1));
        break;
    case 7: advance_to_state_8_after_animation(record); break;
    case 8: set_mode_1_with_pose_3(record); break;
    default: break;
    }
}

void start_attack_when_on_screen(uint32_t record)
{
    if (!is_boss_029adc_on_screen(record)) {
        set_mode_1_with_pose_3(record);
        return;
    }
    set_object_long(record, attack_record, aimed_attack);
    set_object_pose(record, 4);
    if (!target_live_rider(record)) {
        pick_attack_mode_toward_player(record);
        return;
    }
    set_state(record, 1);
    set_object_byte(record, signal_bits, 0);
}

// Mode 4, the timed walk.

void object_029adc_mode_4(uint32_t record)
{
    draw_bits_step(record);
    switch (object_byte(record, state)) {
    case 0: start_timed_walk(record); break;
    case 1: continue_timed_walk(record); break;
    default: break;
    }
}

void start_timed_walk(uint32_t record)
{
    uint8_t r = passed_on_draw();
    // Gives 32 to 47 counts: a draw of 0x2B gives 11 + 32 = 43.
    set_object_byte(record, countdown_72, uint8_t((r & 15) + 32));
    start_walk(record, object_byte(record, facing) != 0);
}

void continue_timed_walk(uint32_t record)
{
    // The bound is tested first, so a walk that has left the range ends whatever its count.
    if (is_past_walk_bound(record) || count_down_72(record)) {
        set_mode_1_with_pose_3(record);
        return;
    }
    // Floor under the foot point lets the walk go on. A gap or a step ends it, on the lower floor
    // always with the jump of mode 6.
    if (lands_on(probe_foot(record)))
        return;
    if (!stands_raised(record)) {
        enter_mode_cleared(record, 6);
        return;
    }
    player_pick target = nearest_target(record);
    if (!target.found || stands_raised(target.head))
        face_right_and_drop(record);
    else
        enter_mode_cleared(record, 6);
}

// Mode 14, the walk toward the centre.

void object_029adc_mode_14(uint32_t record)
{
    draw_bits_step(record);
    switch (object_byte(record, state)) {
    case 0: start_walk_to_centre(record); break;
    case 1:
        if (is_past_walk_bound(record)) {
            set_mode_1_with_pose_3(record);
        } else if (is_x_outside_bands(record)) {
            set_object_byte(record, facing, 0);
            enter_mode_cleared(record, 8);
        }
        break;
    default: break;
    }
}

uint8_t start_walk_to_centre(uint32_t record)
{
    uint8_t face = object_word(record, x) >= 256 ? 1 : 0;
    set_object_byte(record, facing, face);
    start_walk(record, face != 0);
    return face;
}

// Mode 11, the leap attack.

void object_029adc_mode_11(uint32_t record)
{
    draw_bits_step(record);
    switch (int8_t(object_byte(record, state))) {
    case 0: start_crouch_029adc(record); break;
    case 1: launch_leap_029adc(record); break;
    case 2: land_after_leap(record); break;
    case 3:
        // Part 3 still has to follow after the landing, because the x speed is kept until
        // end_attack_on_anim_end clears it.
        place_part3_at_x(record);
        if (!animation_has_ended(record))
            return;
        set_object_byte(record, countdown_72, 12);
        set_state(record, 4);
        break;
    case 4: place_part3_beside_until_timer(record); break;
    case 5: end_attack_on_anim_end(record, 20); break;
    default: break;
    }
}

void launch_leap_029adc(uint32_t record)
{
    if (!animation_has_ended(record))
        return;
    // The boss cannot be hit from the launch until state 5 ends, where the bit is set again.
    clear_byte_bits(record, contact, hittable);
    set_x_speed_by_facing(record, 0x0300);
    // This is 3.25 pixels a frame upward and 13 times the pull of 0x40, so the boss rises for
    // about 13 frames.
    set_object_word(record, y_speed, 0x0340);
    set_object_word(record, y_accel, gravity);
    set_object_pose(record, 8);
    set_object_word(part_record(record, part_3), y, object_word(record, y));
    set_state(record, 2);
}

void land_after_leap(uint32_t record)
{
    place_part3_at_x(record);
    // Terrain is ignored while the boss rises, or the floor it is leaving would count as a
    // landing.
    if (!falling(record))
        return;
    cap_fall_speed(record);
    object_probe_result foot = probe_foot(record);
    if (!lands_on(foot))
        return;
    add_to_y(record, foot.depth);
    set_object_word(record, y_accel, 0);
    set_object_word(record, y_speed, 0);
    set_state(record, 3);
    resume_records(record, 4);
}

void place_part3_at_x(uint32_t record)
{
    uint32_t part = part_record(record, part_3);
    set_object_word(part, sprite_x, object_word(record, x));
    set_object_word(part, sprite_y, 24);
}

void place_part3_beside_until_timer(uint32_t record)
{
    uint32_t part = part_record(record, part_3);
    // Part 3 goes on the side the boss faces: at x = 200 it stands at 232 facing right and at 168
    // facing left, for the 12 counts set in state 3.
    int32_t beside = object_byte(record, facing) != 0 ? -32 : 32;
    set_object_word(part, sprite_x, uint16_t(object_word(record, x) + beside));
    set_object_word(part, sprite_y, 32);
    if (!count_down_72(record))
        return;
    set_object_pose(record, 12);
    set_state(record, 5);
}

void end_attack_on_anim_end(uint32_t record, uint16_t seed)
{
    if (!animation_has_ended(record))
        return;
    set_byte_bits(record, contact, hittable);
    set_object_word(record, x_speed, 0);
    countdown_with_seed(record, seed);
    start_walk_mode_2(record);
}

// Modes 5 to 10.

void object_029adc_mode_5(uint32_t record)
{
    draw_bits_step(record);
    switch (object_byte(record, state)) {
    case 0:
        // This call already steps the state, so start_crouch_029adc is not used here; it would
        // step it a second time.
        face_by_screen_half(record);
        set_object_pose(record, 9);
        break;
    case 1: launch_jump(record, 32, 1600); break;
    case 2: fall_and_land_029adc(record); break;
    default: break;
    }
}

void object_029adc_mode_6(uint32_t record) { jump_mode(record, 8, 1600); }

// quirk: nothing in the command enters mode 7; only a writer from outside
// reaches it.
void object_029adc_mode_7(uint32_t record) { jump_mode(record, 8, 640); }

void fall_and_land_029adc(uint32_t record)
{
    // As in the leap, the probe waits for the fall. Entering mode 10 clears the speeds, which is
    // what stops the flight.
    if (!falling(record))
        return;
    cap_fall_speed(record);
    object_probe_result foot = probe_foot(record);
    if (!lands_on(foot))
        return;
    add_to_y(record, foot.depth);
    enter_mode_cleared(record, 10);
}

void object_029adc_mode_8(uint32_t record)
{
    switch (object_byte(record, state)) {
    case 0: start_crouch_029adc(record); break;
    case 1:
        if (!animation_has_ended(record))
            return;
        clear_byte_bits(record, contact, hittable);
        // No acceleration is set and the mode was entered with the speed words cleared, so the
        // rise keeps 4 pixels a frame until raised floor is found.
        set_object_word(record, y_speed, 0x0400);
        set_object_pose(record, 5);
        set_state(record, 2);
        break;
    case 2: rise_to_raised_floor(record); break;
    case 3:
        set_parts_priority_normal(record);
        if (!animation_has_ended(record))
            return;
        // A push straight up carries the boss above the floor it hangs from, so that it can come
        // down on top of it.
        launch_with_gravity(0, 1600, record);
        resume_records(record, 3);
        set_state(record, 4);
        break;
    case 4: land_after_climb(record); break;
    default: break;
    }
}

void rise_to_raised_floor(uint32_t record)
{
    priority_step(record, climb_probe_y);
    object_probe_result above = probe_foot(record, climb_probe_y);
    // Floor without the raised bit is passed on the way up. Once raised floor is met the boss
    // hangs still until state 3 sees the animation end.
    if (!above.contact || !raised(above))
        return;
    add_to_y(record, above.depth);
    set_object_word(record, y_accel, 0);
    set_object_word(record, y_speed, 0);
    resume_records(record, 3);
    set_state(record, 3);
}

void land_after_climb(uint32_t record)
{
    // Parts keep normal priority while the boss rises and take it from the terrain once it falls.
    if (!falling(record)) {
        set_parts_priority_normal(record);
        return;
    }
    priority_step(record);
    cap_fall_speed(record);
    object_probe_result foot = probe_foot(record);
    if (!lands_on(foot))
        return;
    set_byte_bits(record, contact, hittable);
    set_random_countdown_by_difficulty(record);
    add_to_y(record, foot.depth);
    enter_mode_cleared(record, 10);
}

void object_029adc_mode_9(uint32_t record)
{
    switch (object_byte(record, state)) {
    case 0: start_crouch_029adc(record); break;
    case 1: launch_drop_029adc(record); break;
    case 2: drop_to_lower_floor(record); break;
    default: break;
    }
}

void launch_drop_029adc(uint32_t record)
{
    if (!animation_has_ended(record))
        return;
    // Hittable comes back at the landing if variant_41 goes from 1 to 2 there, otherwise at the
    // end of mode 10.
    clear_byte_bits(record, contact, hittable);
    launch_with_gravity(0, 1024, record);
    set_object_pose(record, 6);
    set_byte_of_records(record, eight_records, draw_layer, 16);
    set_state(record, 2);
}

void drop_to_lower_floor(uint32_t record)
{
    int16_t rise = int16_t(object_word(record, y_speed));
    if (rise >= 0) {
        // The pose goes on at the top of the hop, where the speed reads exactly 0; a launch speed
        // that is no multiple of the pull would skip that reading.
        if (rise == 0)
            resume_records(record, 4);
        priority_step(record);
        return;
    }
    set_parts_priority_normal(record);
    cap_fall_speed(record);
    object_probe_result foot = probe_foot(record);
    // Raised floor and steps are fallen through.
    if (!lands_on(foot) || raised(foot))
        return;
    set_random_countdown_by_difficulty(record);
    // From this landing on, choose_next_move_raised no longer forces a drop, and a near player can
    // break off the boss's attacks.
    if (object_byte(record, variant_41) == 1) {
        set_byte_bits(record, contact, hittable);
        set_object_byte(record, variant_41, 2);
    }
    add_to_y(record, foot.depth);
    enter_mode_cleared(record, 10);
}

// Landing shared by modes 5 to 9: the crouch plays out, hittable is set for those modes that
// cleared it, and start_walk_mode_2 follows.
void object_029adc_mode_10(uint32_t record)
{
    draw_bits_step(record);
    switch (object_byte(record, state)) {
    case 0: start_crouch_029adc(record); break;
    case 1:
        if (!animation_has_ended(record))
            return;
        set_byte_bits(record, contact, hittable);
        countdown_with_seed(record, 4);
        start_walk_mode_2(record);
        break;
    default: break;
    }
}

// Mode 13, the knock-down.

void object_029adc_mode_13(uint32_t record)
{
    priority_step(record, knockdown_probe_y);
    switch (object_byte(record, state)) {
    case 0: start_knockdown(record); break;
    case 1: knockdown_first_landing(record); break;
    case 2: knockdown_second_landing(record); break;
    case 3:
        if (!animation_has_ended(record))
            return;
        // throw_toward_centre cleared this bit, so it has to be set again before the boss returns
        // to mode 1 with its hit points refilled.
        set_byte_bits(record, contact, hittable);
        set_object_byte(record, type_state, 2);
        set_object_word(record, hit_points, object_word(record, initial_hit_points));
        set_object_byte(part_record(record, part_1), kind_byte_43, 1);
        write_work_byte(object_flag_104317, 0);
        write_work_byte(stage_flag_104308, 0);
        // quirk: +0x60 bit 7, cleared by the knock-down, is not set again.
        set_mode_1_with_pose_3(record);
        break;
    default: break;
    }
}

// 0x0600 is 24 times the pull of 0x40, so the speed can meet the exact 0 at which
// knockdown_first_landing resumes the pose.
void start_knockdown(uint32_t record) { throw_toward_centre(record, 14, 0x0600); }

void knockdown_first_landing(uint32_t record)
{
    stop_x_motion_at_screen_edge(record);
    int16_t rise = int16_t(object_word(record, y_speed));
    if (rise == 0)
        resume_records(record, 5);
    if (rise >= 0 || !knockdown_lands(record, 0))
        return;
    set_state(record, 2);
    // The first landing becomes a bounce at half the speed of the throw; the x speed is kept, so
    // the boss drifts on.
    set_object_word(record, y_speed, 0x0300);
    set_object_word(record, y_accel, gravity);
    resume_records(record, 5);
}

void knockdown_second_landing(uint32_t record)
{
    if (!falling(record) || !knockdown_lands(record, 16))
        return;
    set_state(record, 3);
    clear_speeds(record);
    resume_records(record, 5);
}

// Mode 12, the final defeat.

void object_029adc_mode_12(uint32_t record)
{
    priority_step(record);
    switch (object_byte(record, state)) {
    case 0: start_final_defeat(record); break;
    case 1: hide_scene_and_reset_riders(record); break;
    case 2: fill_layers_with_tile_31(record); break;
    case 3: start_defeat_scene_script(record); break;
    case 4: defeat_sound_countdown(record); break;
    case 5: wait_scene_object_then_jump_camera(record); break;
    case 6: end_defeat_scene(record); break;
    case 7: count_down_then_next_phase(record); break;
    default: break;
    }
}

void settle_defeated_boss(uint32_t record)
{
    stop_x_motion_at_screen_edge(record);
    // The boss may still be in the air when the scene moves on, so states 2 to 5 call this. It
    // stops the fall by height alone, without a terrain probe.
    if (falling(record) && object_word(record, y) < rest_height)
        clear_speeds(record);
}

void start_final_defeat(uint32_t record)
{
    // This stays 1 until end_defeat_scene writes 0, and the same holds for join_hold_1061a2 set in
    // state 1. Leaving the mode before state 6 would leave them set.
    write_work_byte(flash_off, 1);
    throw_toward_centre(record, 10, 0x0680);
    set_object_byte(record, countdown_32, 24);
    fill_palette_white();
}

void hide_scene_and_reset_riders(uint32_t record)
{
    cap_fall_speed(record);
    stop_x_motion_at_screen_edge(record);
    // Counted here and by the frame: 24 ends in the 12th frame.
    // quirk: an odd count would be read only at even values (0 becoming
    // 255) and never end; this mode stores only even ones.
    uint8_t left = object_byte(record, countdown_32);
    set_object_byte(record, countdown_32, uint8_t(left - 1));
    if (left != 1)
        return;
    write_work_byte(join_hold_1061a2, 1);
    set_object_byte(record, kind_byte_43, 1);
    show_boss_and_companion(record, false);
    // These bytes are written for all four player slots, while reset_rider_for_ending skips a slot
    // whose status is 0.
    for (uint32_t n = 0; n < 4; ++n) {
        write_work_byte(player_stats_of(n) + stats_pose_flags, 0);
        write_work_byte(player_stats_of(n) + stats_saved_status, 4);
    }
    for (uint32_t n = 0; n < 4; ++n)
        reset_rider_for_ending(player_head(n));
    bus_write_word(colour_base_a, 0x0404, lane_low);
    bus_write_word(colour_base_b, 0x3F3F, lane_low);
    set_state(record, 2);
}

void stop_player_and_select_auto_state(uint32_t head)
{
    clear_speeds(head);
    set_player_status(head, uint16_t(player_status(head) & ~0x0080));
    reset_player_pose_with_height(head);
    select_auto_state(head);
}

void reset_rider_for_ending(uint32_t head)
{
    if (object_byte(head, status) == 0)
        return;
    clear_bits_of_records(head, six_records, status, shown);
    set_player_status(head, 0x8100);
    stop_player_and_select_auto_state(head);
    set_player_byte(head, player_action, 0);
    set_player_byte(head, player_routine, 3);
    set_player_byte(head, player_state, 0);
    set_player_byte(head, player_stance_in_use, 0);
    reapply_player_pose_default(head, 0x153);
    reapply_saved_pose_blink(head);
    // The & 3 keeps the table index within 0 to 3.
    set_object_word(head, x, uint16_t(program_table_element(rider_spawn_x_by_kind, player_byte(head, player_kind) & 3)));
    set_object_word(head, y, rest_height);
    // Both floor bits are cleared before the ground layer is set, so a rider from the raised floor
    // does not keep its mark: 0x2A becomes 0x0A and then 0x1A.
    set_object_byte(head, status_2, uint8_t((object_byte(head, status_2) & ~0x30) | on_ground_layer));
}

void restore_rider_after_ending(uint32_t head)
{
    // The shown bit was cleared by reset_rider_for_ending, so a rider needs some other status bit
    // still set to be brought back here.
    if (object_byte(head, status) == 0)
        return;
    set_bits_of_records(head, six_records, status, shown);
    stop_player_and_select_auto_state(head);
    show_player_block(head);
}

void fill_layers_with_tile_31(uint32_t record)
{
    settle_defeated_boss(record);
    for (uint32_t a = tile_ram_b; a < tile_ram_b + tile_ram_size; a += 2) {
        // b lies 0x1000 below a, so one pass of 2048 words fills both areas. The byte lanes are
        // written apart: 0x00 at the even address and 0x31 at the odd one, together 0x0031.
        uint32_t b = a - (tile_ram_b - tile_ram_a);
        bus_write_word(a, 0x0000, lane_high);
        bus_write_word(b, 0x0000, lane_high);
        bus_write_word(a + 1, 0x0031, lane_low);
        bus_write_word(b + 1, 0x0031, lane_low);
    }
    set_state(record, 3);
}

void start_defeat_scene_script(uint32_t record)
{
    settle_defeated_boss(record);
    load_palettes(defeat_palettes);
    start_object_script(record, defeat_script);
    // The handler and state 4 both count this, so 96 lasts 48 frames; the 104 set after the first
    // sound lasts 52.
    set_object_byte(record, countdown_32, 96);
    set_state(record, 4);
    set_object_byte(record, sound_step, 0);
}

void defeat_sound_countdown(uint32_t record)
{
    settle_defeated_boss(record);
    uint8_t left = object_byte(record, countdown_32);
    set_object_byte(record, countdown_32, uint8_t(left - 1));
    if (left != 1)
        return;
    // The step tells the two passes apart, so it must start from 0: the first plays one sound and
    // sets the count again, the second plays the other and moves on.
    uint8_t step = uint8_t(object_byte(record, sound_step) + 1);
    set_object_byte(record, sound_step, step);
    if (step == 1) {
        queue_sound_code(sound_first_toll);
        set_object_byte(record, countdown_32, 104);
        return;
    }
    queue_sound_code(sound_second_toll);
    set_object_byte(record, countdown_32, 72);
    set_state(record, 5);
}

void wait_scene_object_then_jump_camera(uint32_t record)
{
    settle_defeated_boss(record);
    // quirk: the boss's own record is what its type routine left there, so
    // the wait ends only once another object has taken the place and is free.
    if (object_byte(read_work_long(script_pointer_106158), status) != 0)
        return;
    // The map is rebuilt while the boss, the companion and the riders are still hidden; state 6
    // shows them on the next call.
    jump_camera_and_rebuild_map();
    set_state(record, 6);
}

void jump_camera_and_rebuild_map()
{
    for (uint32_t a = push_x_106000; a < push_x_106000 + 8; ++a)
        write_work_byte(a, 0);
    write_work_byte(scroll_direction_104302, 0);
    uint8_t modes = read_work_byte(layer_mode_106008);
    // The mode byte and both layer positions are saved before they are changed; saved later, they
    // would hold the new values.
    write_work_byte(saved_layer_modes_1060ab, modes);
    // 0x6E clears bits 0, 4 and 7, and 0x11 sets 0 and 4, so bit 7 ends up off and the other five
    // bits stay: 0x82 becomes 0x13.
    write_work_byte(layer_mode_106008, uint8_t((modes & 0x6E) | 0x11));
    write_work_long(saved_layer_position_10609a, read_work_long(layer_a_x));
    write_work_long(saved_layer_position_10609e, read_work_long(layer_b_x));
    write_work_word(screen_flag_1060ac, 0x0100);
    write_work_byte(map_build_steps_1060aa, 88);
    uint8_t directions = read_work_byte(scroll_direction_106009);
    // Bit 0 of the direction byte goes with layer A and bit 2 with layer B. Both layers are moved
    // before build_stage_map runs.
    move_layer_back_a_screen(layer_a_x, speed_a_x, (directions & 0x01) != 0);
    move_layer_back_a_screen(layer_b_x, speed_b_x, (directions & 0x04) != 0);
    build_stage_map(0);
    write_work_byte(scroll_flag_1060ad, 1);
}

void end_defeat_scene(uint32_t record)
{
    set_state(record, 7);
    // Pose, height and palettes are set before anything is shown, so the boss does not appear as
    // the throw left it.
    set_object_pose(record, 11);
    set_object_word(record, y, rest_height);
    load_palettes(stage_palettes);
    show_boss_and_companion(record, true);
    for (uint32_t n = 0; n < 4; ++n)
        restore_rider_after_ending(player_head(n));
    write_work_byte(flash_off, 0);
    write_work_byte(join_hold_1061a2, 0);
    write_work_byte(scene_event_105830, 1);
    // The handler does not count this byte, so 24 means 24 calls of state 7, unlike the doubled
    // counts on countdown_32.
    set_object_byte(record, last_countdown, 24);
}

void count_down_then_next_phase(uint32_t record)
{
    uint8_t left = object_byte(record, last_countdown);
    set_object_byte(record, last_countdown, uint8_t(left - 1));
    if (left != 1)
        return;
    // Mode 12 has no case for state 8, so the game phase is advanced once and later calls do
    // nothing.
    set_state(record, 8);
    advance_game_phase_step();
}
