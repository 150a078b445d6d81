#include "dustmoor/commands/brothers_boss_028788.h"

#include "dustmoor/commands/mode_commands.h"
#include "dustmoor/flow/flow_bytes.h"
#include "dustmoor/flow/sound_queue.h"
#include "dustmoor/memory/player_block.h"
#include "dustmoor/memory/work_ram.h"
#include "dustmoor/objects/contact_tests.h"
#include "dustmoor/objects/object_records.h"
#include "dustmoor/objects/object_scripts.h"
#include "dustmoor/objects/random_numbers.h"
#include "dustmoor/types/boss_steps.h"
#include "dustmoor/types/lobbed_bombs.h"
#include "runtime/src/game_program/program_table_names.h"
#include "runtime/src/game_program/program_tables.h"
#include "runtime/src/ram_access.h"

namespace {

using namespace object_field;

// The head and parts 1 to 3 act together.
constexpr uint32_t four_records = 4;
constexpr uint32_t ending_script = 0x028B66;
constexpr uint8_t script_over = 15;
constexpr uint16_t ground_y = 96;

uint8_t signal() { return read_work_byte(scene_signal_106185); }

// Open to the riders and their shots, into the fight (mode 2) with a pose.
void enter_fight(uint32_t record, uint8_t pose_number)
{
    set_bits_of_records(record, 1, contact, 0xC0);
    enter_boss_mode(record, 2);
    set_object_pose(record, pose_number);
}

} // namespace

// 0x028788
void brother_boss_mode_handler_028788(uint32_t head, uint32_t /*operands*/)
{
    switch (object_byte(head, mode)) {
    case 0: object_028788_mode_0(head); return;
    case 1: object_028788_mode_1(head); return;
    case 2:
        switch (object_byte(head, state)) {
        case 0: start_brother_countdown(head); return;
        case 1: wait_for_player_then_resume(head); return;
        case 2: start_brother_script_on_anim_end(head); return;
        case 3: reset_state_when_anim_ends(head); return;
        default: return;
        }
    case 3: object_028788_mode_3(head); return;
    default: return;
    }
}

// The waiting brother: it turns when the leader raises the signal, plays
// pose 7, lowers the signal 16 frames later and joins the fight once the
// leader has let the attacks go.
void object_028788_mode_0(uint32_t record)
{
    switch (object_byte(record, state)) {
    case 0:
        if (signal() == 0)
            return;
        set_state(record, 1);
        resume_records(record, 3);
        set_object_byte(record, facing, 1);
        return;
    case 1:
        if (!animation_has_ended(record))
            return;
        set_object_pose(record, 7);
        set_state(record, 2);
        set_object_byte(record, countdown_72, 16);
        return;
    case 2:
        if (!count_down_72(record))
            return;
        set_state(record, 3);
        write_work_byte(scene_signal_106185, 0);
        return;
    case 3:
        if (read_work_byte(object_flag_104318) == 0)
            enter_fight(record, 2);
        return;
    default: return;
    }
}

// The leading brother: it turns right, plays pose 8, raises the signal and,
// once the waiting brother has lowered it, lets the attacks go and fights.
void object_028788_mode_1(uint32_t record)
{
    switch (object_byte(record, state)) {
    case 0:
        set_state(record, 1);
        set_byte_of_records(record, four_records, angle, 64);
        return;
    case 1:
        if (!animation_has_ended(record))
            return;
        set_object_pose(record, 8);
        set_state(record, 2);
        return;
    case 2:
        if (!animation_has_ended(record))
            return;
        write_work_byte(scene_signal_106185, 1);
        set_state(record, 3);
        return;
    case 3:
        if (signal() != 0)
            return;
        write_work_byte(object_flag_104318, 0);
        enter_fight(record, 3);
        return;
    default: return;
    }
}

// The delay before the next script: a random word of the kind's range, its
// low byte less the rank's table value.
void start_brother_countdown(uint32_t record)
{
    bool second_kind = object_byte(record, kind_byte_43) != 0;
    bool nobody_high = signal() == 0 && !first_active_player_record();
    uint16_t lo, hi;
    if (second_kind) {
        lo = nobody_high ? 0xFF98 : 0xFF80; // -104 : -128
        hi = nobody_high ? 0xFFB0 : 0xFF90; // -80 : -112
    } else {
        lo = nobody_high ? 88 : 80;
        hi = 104;
    }
    uint8_t drawn = uint8_t(random_in_range(lo, hi));
    uint8_t shortening = uint8_t(program_table_element(brother_spawn_delay_table, read_work_byte(difficulty_rank) & 15));
    // quirk: the byte wraps when the table's value is the larger.
    set_object_byte(record, countdown_72, uint8_t(drawn - shortening));
    set_state(record, 1);
}

// At the delay's end, the first live rider open to objects lets the brother
// go on; without one the test repeats every frame.
void wait_for_player_then_resume(uint32_t record)
{
    if (!count_down_72(record))
        return;
    for (uint32_t n = 0; n < 4; ++n)
        if (check_object_live_and_contact(player_head(n))) {
            set_state(record, 2);
            resume_records(record, four_records);
            return;
        }
    set_object_byte(record, countdown_72, 1);
}

void start_brother_script_on_anim_end(uint32_t record)
{
    if (!animation_has_ended(record))
        return;
    start_brother_script(record);
    set_state(record, 3);
    resume_records(record, four_records);
}

void reset_state_when_anim_ends(uint32_t record)
{
    if (animation_has_ended(record))
        set_state(record, 0);
}

void start_brother_script(uint32_t record)
{
    start_object_script(record, object_byte(record, kind_byte_43) != 0 ? 0x028BC0 : 0x028BC8);
}

bool first_active_player_record()
{
    for (uint32_t n = 0; n < 4; ++n)
        if (test_active_bits_60_03(player_head(n)))
            return true;
    return false;
}

void object_028788_mode_3(uint32_t record)
{
    switch (object_byte(record, state)) {
    case 0: object_028788_mode_3_state_0(record); return;
    case 1:
        if (count_down_72(record))
            set_state(record, 9);
        return;
    case 2:
        if (!count_down_72(record))
            return;
        set_state(record, 3);
        set_object_pose(record, 9);
        return;
    case 3:
        if (!animation_has_ended(record))
            return;
        set_object_word(record, y_accel, 0xFFC0);
        set_state(record, 4);
        return;
    case 4: object_028788_mode_3_state_4(record); return;
    case 5: object_028788_mode_3_state_5(record); return;
    case 6: object_028788_mode_3_state_6(record); return;
    case 7: object_028788_mode_3_state_7(record); return;
    default: return;
    }
}

// The first brother down raises the signal and rests after 78 frames; the
// second, seeing it raised, plays the ending that ends the stage.
// quirk: a brother set up later lowers the signal again (its set-up clears
// it), so the ending goes by what the signal says in this frame.
void object_028788_mode_3_state_0(uint32_t record)
{
    set_object_byte(record, facing, 0);
    if (signal() != 0) {
        set_state(record, 2);
        set_object_pose(record, 5);
        queue_sound_code(47);
        queue_sound_code(254);
        set_object_byte(record, countdown_72, 96);
        return;
    }
    write_work_byte(scene_signal_106185, 1);
    set_state(record, 1);
    set_object_pose(record, 4);
    queue_sound_code(46);
    set_object_byte(record, countdown_72, 78);
}

// Falls to the ground line at y 96 and runs the ending script.
void object_028788_mode_3_state_4(uint32_t record)
{
    if (object_word(record, y) > ground_y)
        return;
    set_object_word(record, y, ground_y);
    set_object_word(record, y_accel, 0);
    set_object_word(record, y_speed, 0);
    queue_sound_code(78);
    start_object_script(record, ending_script);
    set_state(record, 5);
    set_object_byte(record, countdown_32, 40);
}

// 40 frames in, the four records are hidden; the script runs to its end.
void object_028788_mode_3_state_5(uint32_t record)
{
    if (count_down_byte(record, countdown_32))
        for (uint32_t k = 0; k < four_records; ++k)
            set_record_drawn(record + object_record_size * k, false);
    if (step_object_script_entry(record).value != script_over)
        return;
    set_object_word(record, countdown_34, 40);
    set_state(record, 6);
}

void object_028788_mode_3_state_6(uint32_t record)
{
    if (!count_down_word(record, countdown_34))
        return;
    set_object_word(record, countdown_34, 300);
    set_state(record, 7);
    write_work_byte(scene_event_105830, 1);
}

void object_028788_mode_3_state_7(uint32_t record)
{
    if (!count_down_word(record, countdown_34))
        return;
    set_state(record, 8);
    advance_game_phase_step();
}
