// The riders' scenes at the end of stages 3 and 6. Each puts every player in
// play into the automatic-sequence routine at a fixed starting state and then
// waits: stage 6 until every rider has reached state 40 at the right edge,
// stage 3 for a timed run of object scripts on the scene's special object
// (which the players may skip once an object routine allows it). Either ends
// by clearing sequence_flag_106157, on which the stage-end step moves on.
#include "dustmoor/sequences/stage_end_sequences.h"

#include <cstdint>

#include "dustmoor/flow/coins.h"
#include "dustmoor/flow/flow_bytes.h"
#include "dustmoor/flow/sound_queue.h"
#include "dustmoor/memory/player_block.h"
#include "dustmoor/memory/work_ram.h"
#include "dustmoor/objects/object_records.h"
#include "dustmoor/objects/object_scripts.h"
#include "dustmoor/riders/player_fields.h"

using namespace object_field;

namespace {

constexpr uint8_t routine_automatic = 5;
constexpr uint8_t state_picked_stage_6 = 60;
constexpr uint8_t state_other_stage_6 = 63;
constexpr uint8_t state_stage_3 = 91;
constexpr uint8_t state_at_right_edge = 40;

constexpr uint8_t sound_boss_appears = 149;
constexpr uint8_t sound_boss = 139;
constexpr uint8_t sound_stage_3_scene = 104;
constexpr uint8_t sound_stage_3_end = 254;

// The special object's scripts.
constexpr uint32_t script_opening = 0x05B356;
constexpr uint32_t script_delayed = 0x05B35E;
constexpr uint32_t script_repeated = 0x05B34E;

// The skip allowed by an object routine (any newly pressed button skips).
constexpr uint8_t flag_skip_allowed = 2;
// sequence_timer 112 and sequence_step 4, written as one word.
constexpr uint16_t timer_112_step_4 = 0x7004;
constexpr uint8_t end_step = 4;
constexpr uint8_t repeat_frames = 32;
constexpr uint8_t scripts_in_step_1 = 3;
constexpr uint8_t step_2_frames = 20;
constexpr uint8_t delay_frames = 20;

bool in_play(uint32_t main) { return object_byte(main, status) != 0; }
uint32_t special_object() { return read_work_long(script_pointer_10615c); }
void end_sequence() { set_byte(sequence_flag_106157, 0); }

void start_timed_end()
{
    queue_sound_code(sound_stage_3_end);
    write_work_word(sequence_timer, timer_112_step_4);
}

// The starting state of one block's rider, when the block is in play: the
// automatic-sequence routine, in stage 6 state 60 for the picked rider and
// 63 for the others, in stage 3 state 91.
void set_rider_end_state_stage_6(uint32_t main)
{
    if (!in_play(main))
        return;
    set_player_byte(main, player_routine, routine_automatic);
    set_player_byte(main, player_state,
                    player_byte(main, player_picked) != 0 ? state_picked_stage_6 : state_other_stage_6);
}

void set_rider_end_state_stage_3(uint32_t main)
{
    if (!in_play(main))
        return;
    set_player_byte(main, player_routine, routine_automatic);
    set_player_byte(main, player_state, state_stage_3);
}

// The block is in play and its rider has not yet reached state 40.
bool rider_end_state_pending(uint32_t main)
{
    return in_play(main) && player_byte(main, player_state) != state_at_right_edge;
}

// Steps 0 and 1 of the stage-3 sequence: the riders' states, the special
// object's opening script; then its three timed scripts.
void start_rider_sequence_stage_3()
{
    set_byte(sequence_flag_106157, 1);
    for (uint32_t n = 0; n < 4; ++n)
        set_rider_end_state_stage_3(player_head(n));
    set_byte(sequence_step, 1);
    set_byte(sequence_timer, 1);
    set_byte(scene_signal_106185, 0);
    uint32_t object = special_object();
    if (object == 0) {
        end_sequence();
        return;
    }
    start_object_script(object, script_opening);
    set_byte(flow_countdown, delay_frames);
    queue_sound_code(sound_boss);
}

void run_stage_3_object_scripts()
{
    // The board starts the delayed script without testing the pointer; with
    // no special object that start would write into record 0, so it is
    // skipped as the other two starts are, and the timer runs on.
    if (byte_at(flow_countdown) != 0 && count_down(flow_countdown) && special_object() != 0)
        start_object_script(special_object(), script_delayed);
    if (!sequence_timer_ran_out())
        return;
    uint32_t object = special_object();
    if (object == 0) {
        end_sequence();
        return;
    }
    start_object_script(object, script_repeated);
    add_to_byte(scene_signal_106185, 1);
    set_sequence_timer(repeat_frames);
    if (byte_at(scene_signal_106185) != scripts_in_step_1)
        return;
    set_byte(sequence_step, 2);
    set_byte(scene_signal_106185, 0);
    set_sequence_timer(step_2_frames);
    set_byte(flow_countdown, delay_frames);
}

} // namespace

void run_rider_sequence_stage_6()
{
    switch (byte_at(sequence_step)) {
    case 0:
        for (uint32_t n = 0; n < 4; ++n)
            set_rider_end_state_stage_6(player_head(n));
        set_byte(sequence_step, 1);
        queue_sound_code(sound_boss_appears);
        break;
    case 1:
        for (uint32_t n = 0; n < 4; ++n)
            if (rider_end_state_pending(player_head(n)))
                return;
        end_sequence();
        break;
    default: break;
    }
}

void run_rider_sequence_stage_3()
{
    if (byte_at(sequence_flag_106157) == flag_skip_allowed && any_new_button_press()) {
        if (byte_at(sequence_step) < end_step)
            start_timed_end();
        return;
    }
    switch (byte_at(sequence_step)) {
    case 0: start_rider_sequence_stage_3(); break;
    case 1: run_stage_3_object_scripts(); break;
    case 2:
        if (sequence_timer_ran_out()) {
            queue_sound_code(sound_stage_3_scene);
            set_byte(sequence_step, 3);
        }
        break;
    case 3:
        if (byte_at(scene_signal_106185) != 0)
            start_timed_end();
        break;
    case 4:
        if (sequence_timer_ran_out())
            end_sequence();
        break;
    default: break;
    }
}
