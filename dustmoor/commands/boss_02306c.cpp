/*
 * Runs a boss as a state machine in which the head record's mode and state bytes pick one short
 * step per call. Mode 0 is a chain of countdowns and poses that leads into mode 1, which loops
 * through arming, aiming and waiting for the attack step's report. Mode 2 falls, bounces, fires a
 * closing run of aims and then advances the game phase. Firing spans several calls: one state
 * turns the records and allows fire, and a later one reads the report and picks the next state.
 * The countdown at +0x72 and the aim counter in sub_state carry over between calls.
 */
#include "dustmoor/commands/boss_02306c.h"

#include "dustmoor/commands/command_frame.h"
#include "dustmoor/commands/mode_commands.h"
#include "dustmoor/flow/sound_queue.h"
#include "dustmoor/memory/register_cells.h"
#include "dustmoor/memory/work_ram.h"
#include "dustmoor/objects/attack_fire.h"
#include "dustmoor/objects/object_records.h"
#include "dustmoor/objects/object_terrain.h"
#include "dustmoor/objects/part_streams.h"
#include "dustmoor/objects/random_numbers.h"
#include "runtime/src/game_program/program_table_names.h"

namespace {

using namespace object_field;

// The head and its seven parts turn together.
constexpr uint32_t eight_records = 8;
// Byte offsets from the head: part n lies n records after it, so `record + part_3` can be passed
// wherever a record is expected.
constexpr uint32_t part_1 = object_record_size, part_3 = 3 * object_record_size, part_4 = 4 * object_record_size;

constexpr uint32_t attack_record_0158a8 = 0x0158A8;
constexpr uint32_t death_attack_record_0158c4 = 0x0158C4;
// The delays before the first shot of every eight aims, a byte every two by
// difficulty rank.
constexpr uint32_t shot_delays = 0x015A9C;

constexpr uint8_t redraw = 0x01;
constexpr uint8_t pose_request = 0x02;

// The part's attack record is armed again by the attack step next frame.
void arm_attack(uint32_t record, uint32_t attack)
{
    set_object_long(record, attack_record, attack);
    set_object_byte(record, attack_state, 0);
}

// The attack step's report; a shot resumes the streams and sounds.
shot_report take_report_of_shot(uint32_t record)
{
    shot_report report = take_shot_report(record);
    // Only a shot that went out resumes the streams and plays sound 10. The reports none and
    // broken_off pass through untouched, and the caller picks the next state in every case.
    if (report == shot_report::more_to_come || report == shot_report::last_shot) {
        resume_part_streams(record);
        queue_sound_code(10);
    }
    return report;
}

uint8_t program_byte(uint32_t address) { return *m68k_byte_pointer(address); }

} // namespace

// 0x02306C
void boss_mode_handler_02306c(uint32_t head, uint32_t /*operands*/)
{
    // One state runs per call. A state set during this call is first acted on in the next one, and
    // an unknown mode does nothing.
    switch (object_byte(head, mode)) {
    case 0: object_02306c_mode_0(head); break;
    case 1: object_02306c_mode_1(head); break;
    case 2: object_02306c_mode_2(head); break;
    default: break;
    }
}

void object_02306c_mode_0(uint32_t record)
{
    switch (object_byte(record, state)) {
    case 0:
        set_object_byte(record, countdown_72, 128);
        set_state(record, 1);
        set_object_byte(record, draw_layer, 2);
        break;
    case 1:
        if (!count_down_72(record))
            return;
        set_state(record, 2);
        resume_part_streams(record);
        set_object_byte(record, countdown_72, 109);
        break;
    case 2:
        if (!count_down_72(record))
            return;
        set_state(record, 3);
        set_object_byte(record, countdown_72, 112);
        set_object_pose(record, 1);
        break;
    case 3: boss_02306c_step(record); break;
    case 4:
        if (!animation_has_ended(record + part_1))
            return;
        set_state(record, 5);
        // A count of 1 is the shortest wait, so state 5 follows the clearing of the flag almost at
        // once.
        set_object_byte(record, countdown_72, 1);
        write_work_byte(object_flag_104318, 0);
        break;
    case 5:
        if (!count_down_72(record))
            return;
        enter_boss_mode(record, 1);
        set_object_byte(record, countdown_32, 64);
        break;
    default: break;
    }
}

void boss_02306c_step(uint32_t record)
{
    if (!count_down_72(record))
        return;
    set_state(record, 4);
    // All eight records get the same angle in one go, so the head and its parts stay aligned when
    // the pose changes.
    set_byte_of_records(record, eight_records, angle, 0xA0);
    set_object_pose(record, 2);
}

// The loop runs 0 (arm), 1 (aim), 2 (await the report). A broken-off series goes straight back to
// 0, the last shot goes there through state 3, and a shot with more to come goes through state 4
// back to 2 without a new aim.
void object_02306c_mode_1(uint32_t record)
{
    // quirk: the request comes before the state, so an aim in the same frame
    // leaves its own pose 3.
    if (object_byte(record, contact) & pose_request)
        set_object_pose(record, 4);
    switch (object_byte(record, state)) {
    case 0:
        arm_attack(record, attack_record_0158a8);
        set_state(record, 1);
        break;
    case 1: aim_parts_from_pattern_tables(record); break;
    case 2: object_02306c_mode_1_state_2(record); break;
    case 3: object_02306c_mode_1_state_3(record); break;
    // quirk: every state from 4 up is taken as state 4.
    default: object_02306c_mode_1_state_4(record); break;
    }
}

// The counter in sub_state picks everything here. At step 43, 43 & 31 is 11, so the stage is 11 >>
// 3 = 1 and the second byte of the pattern is used; 43 & 7 is 3, so the fourth index of that list
// gives the angle. Neither the pattern nor the delay is renewed at 43.
void aim_parts_from_pattern_tables(uint32_t record)
{
    uint8_t step = object_byte(record, sub_state);
    // A new pattern every 32 aims.
    if ((step & 0x1F) == 0)
        set_object_byte(record, countdown_74, uint8_t(draw_random_number(cell(cell_result)) & 3));
    uint32_t stage = uint32_t(step & 0x1F) >> 3;
    uint32_t pattern = program_table_element(enemy_aim_pattern_tables, object_byte(record, countdown_74));
    // The lookup has four links: the pattern's byte names an index list, the list's byte is an
    // index, and the index finds the angle that all eight records take.
    uint8_t frame_list = program_byte(pattern + stage);
    uint32_t indices = program_table_element(enemy_sprite_frame_pointers, frame_list);
    uint8_t index = program_byte(indices + (step & 7));
    aim_records(record, eight_records, uint8_t(program_table_element(enemy_aim_angle_lookup, index)));
    set_object_pose(record, 3);
    set_bits_of_records(record + part_4, 1, stream_flags, redraw);
    set_state(record, 2);
    // The first aim of every eight sets the delay before its shot.
    if ((step & 7) == 0)
        set_object_byte(record, attack_countdown, rank_table_byte(shot_delays));
    // The byte wraps from 255 to 0. As 256 is a multiple of 32, the wrap falls on the start of a
    // new pattern. The counter also moves on when the series is later broken off, so an aim is not
    // repeated.
    set_object_byte(record, sub_state, uint8_t(step + 1));
    allow_fire(record);
}

void object_02306c_mode_1_state_2(uint32_t record)
{
    switch (take_report_of_shot(record)) {
    case shot_report::none: break;
    case shot_report::broken_off: set_state(record, 0); break;
    case shot_report::more_to_come: set_state(record, 4); break;
    case shot_report::last_shot: set_state(record, 3); break;
    }
}

void object_02306c_mode_1_state_3(uint32_t record)
{
    if (animation_has_ended(record + part_1))
        set_state(record, 0);
}

// Only the permission to fire is renewed here. The angle and the aim counter stay as they are, so
// the remaining shots of the series keep the direction of the first.
void object_02306c_mode_1_state_4(uint32_t record)
{
    if (!animation_has_ended(record + part_1))
        return;
    set_state(record, 2);
    allow_fire(record);
}

// States 0 to 5 are the fall, the bounce and a pause; 6, 7 and 9 form the firing loop, which only
// the last shot leaves, through 8. States 10 and 11 finish, and 12 has no case, so the game phase
// is advanced just once.
void object_02306c_mode_2(uint32_t record)
{
    switch (object_byte(record, state)) {
    case 0:
        set_object_pose(record, 5);
        set_state(record, 1);
        queue_sound_code(254);
        queue_sound_code(9);
        break;
    case 1:
        if (!animation_has_ended(record))
            return;
        set_object_byte(record, draw_layer, 8);
        // Both are negative signed words, -32 and -320. Height grows upward, as the test for a
        // negative y speed in land_when_falling shows, so this acceleration pulls down.
        set_object_word(record, y_accel, 0xFFE0);
        set_object_word(record, x_speed, 0xFEC0);
        set_state(record, 2);
        break;
    case 2: land_and_bounce_up(record); break;
    case 3: land_when_falling(record); break;
    case 4:
        if (object_byte(record, stream_control) == 0)
            return;
        set_object_byte(record, countdown_72, 120);
        set_state(record, 5);
        break;
    case 5:
        if (!count_down_72(record))
            return;
        set_state(record, 6);
        // The attack is armed once for the whole firing loop, since state 6 does not arm it again.
        // Clearing the counter makes the first aim use angle entry 0.
        arm_attack(record, death_attack_record_0158c4);
        set_object_byte(record, sub_state, 0);
        break;
    case 6: object_02306c_mode_2_state_6(record); break;
    case 7: object_02306c_mode_2_state_7(record); break;
    case 8:
        if (!animation_has_ended(record + part_3))
            return;
        set_state(record, 10);
        set_object_pose(record, 7);
        break;
    case 9:
        if (animation_has_ended(record + part_3))
            set_state(record, 6);
        break;
    case 10:
        if (!animation_has_ended(record))
            return;
        set_state(record, 11);
        set_object_byte(record, countdown_72, 128);
        write_work_byte(scene_event_105830, 1);
        break;
    case 11:
        if (!count_down_72(record))
            return;
        set_state(record, 12);
        advance_game_phase_step();
        break;
    default: break;
    }
}

void land_and_bounce_up(uint32_t record)
{
    cap_fall_speed(record);
    if (!land_on_probe(record, -36, true))
        return;
    resume_part_streams(record);
    set_state(record, 3);
    bounce_straight_up(record);
}

void land_when_falling(uint32_t record)
{
    cap_fall_speed(record);
    // After the bounce the boss is still close to the ground it left. Without this test the probe
    // could land it again while it rises. Speed 0 still counts as not falling; 0xFFE0, which is
    // -32, does.
    if (int16_t(object_word(record, y_speed)) >= 0)
        return;
    if (!land_on_probe(record, -36, false))
        return;
    resume_part_streams(record);
    set_state(record, 4);
}

void object_02306c_mode_2_state_6(uint32_t record)
{
    uint8_t step = object_byte(record, sub_state);
    // The eight angles repeat in order, so step 9 uses entry 1 again. Unlike mode 1, each shot of
    // the series gets its own angle.
    aim_records(record, eight_records, uint8_t(program_table_element(enemy_pattern_init_angles, step & 7u)));
    set_object_pose(record, 6);
    set_state(record, 7);
    allow_fire(record);
    set_object_byte(record, sub_state, uint8_t(step + 1));
}

void object_02306c_mode_2_state_7(uint32_t record)
{
    switch (take_report_of_shot(record)) {
    case shot_report::none: break;
    // A broken-off series does not end the loop: it takes pose 7 and goes through state 9 to the
    // next aim, without arming the attack again.
    case shot_report::broken_off:
        set_state(record, 9);
        set_object_pose(record, 7);
        break;
    case shot_report::more_to_come: set_state(record, 9); break;
    case shot_report::last_shot: set_state(record, 8); break;
    }
}
