// The objects of a stage's scripted moments: the hopping special object and
// the caption walker, the jumper that leaps and walks off, and the object
// that approaches the special object with its four timed sounds.
#include "dustmoor/types/scripted_objects.h"

#include <initializer_list>

#include "dustmoor/flow/sound_queue.h"
#include "dustmoor/flow/text_printing.h"
#include "dustmoor/memory/player_block.h"
#include "dustmoor/memory/work_ram.h"
#include "dustmoor/objects/object_records.h"
#include "dustmoor/objects/object_scripts.h"
#include "dustmoor/objects/part_priority.h"
#include "dustmoor/stages/scene_routines.h"
#include "dustmoor/stages/terrain_probe.h"
#include "dustmoor/types/explosions.h"
#include "dustmoor/types/object_types.h"
#include "dustmoor/types/stage_object_steps.h"
#include "dustmoor/types/type_frame.h"
#include "extended/front_end_hooks.h"
#include "runtime/src/m68k_runtime.h"
#include "runtime/src/ram_access.h"

namespace {

using namespace object_field;

constexpr uint32_t stage_animations = 0x038F64;
constexpr uint32_t walker_parts = 0x0264CA;
constexpr uint32_t caption = 0x02691E;
constexpr uint32_t walker_variants = 0x026664;
constexpr uint32_t approach_sounds = 0x026B17;
// The hopping object and the jumper wait for this byte to become nonzero; the caption walker
// counts its remaining animation runs in it.
constexpr uint32_t signal_42 = 0x42;
constexpr uint32_t landing_line = 0x40; // the jumper's y to land on, a word
constexpr uint32_t kept_pose = 0x40;    // the approacher's pose for the end of its animation
constexpr uint32_t caption_step = 0x33;
constexpr uint32_t caption_timer = countdown_34;
// The low byte of the word timer at +0x34, so it may change only once that timer has run out.
constexpr uint32_t caption_count = 0x35;
// -64 as a signed word. Since y grows upwards, this pulls down.
constexpr uint16_t gravity = 0xFFC0;
constexpr uint16_t middle_x = 288;

uint32_t record_b(uint32_t a) { return a + object_record_size; }
uint32_t record_c(uint32_t a) { return a + 2 * object_record_size; }

uint8_t program_byte(uint32_t address) { return *m68k_byte_pointer(address); }

void set_shown(uint32_t record, uint32_t count, bool shown)
{
    for (uint32_t k = 0; k < count; ++k)
        set_record_drawn(record + object_record_size * k, shown);
}

// ---- The hopping special object ----

void set_up_object_026430(uint32_t a)
{
    set_object_long(a, stream_table, stage_animations);
    set_up_part_chain(a, walker_parts);
    set_byte_of_records(a, 3, draw_layer, 4);
    set_object_byte(a, pose, 13);
    set_object_word(a, x, middle_x);
    set_object_word(a, y, 112);
    // B holds the straight line of descent, C the height of the hop above it, and A's y is rebuilt
    // from both in each falling frame.
    set_object_word(record_b(a), y, 112);
    set_object_word(a, x_speed, 0xFF00);
    set_object_word(record_b(a), y_speed, 0xFE00);
    set_object_word(record_c(a), y_speed, 0x0500);
    set_object_word(record_c(a), y_accel, gravity);
    // The pointer is not tested for 0: a missing special object stops the
    // program at the record access.
    set_object_byte(read_work_long(script_pointer_10615c), signal_42, 1);
    write_work_long(script_pointer_106158, a);
    add_to_type_state(a, 1);
}

// A sinks along B's line with C's hop height on top until it finds the floor.
void drift_and_bounce_to_floor(uint32_t a)
{
    uint32_t b = record_b(a), c = record_c(a);
    // C's speed starts at 1280 and loses 64 a frame, so the first step adds 1216. From height 0
    // the hop peaks at 12160, or 47.5 pixels at 256 to the pixel, and is back at 0 after 39
    // frames.
    uint16_t hop_speed = uint16_t(object_word(c, y_speed) + object_word(c, y_accel));
    set_object_word(c, y_speed, hop_speed);
    int16_t height = int16_t(object_word(c, y) + hop_speed);
    // The height is held at 0 while the speed goes on falling, so there is one hop and A then
    // follows B's line alone.
    set_object_word(c, y, uint16_t(height < 0 ? 0 : height));
    // Speeds have 8 fraction bits and the long position has 16, hence the factor 256: B's speed of
    // -512 lowers the line by 2 pixels a frame.
    set_object_long(b, y, object_long(b, y) + uint32_t(int32_t(int16_t(object_word(b, y_speed))) * 256));
    set_object_long(a, y, (uint32_t(object_word(c, y)) << 8) + object_long(b, y));
    // The probe is given A's record, so A's new y has to be stored before it.
    terrain_probe_result probe = probe_terrain_16_plain(a, 0, -25, 0);
    if (!probe.contact)
        return;
    set_object_word(a, y, uint16_t(object_word(a, y) + probe.height - 8));
    set_object_word(a, x_speed, 0);
    set_object_word(a, y_speed, 0);
    set_byte_of_records(a, 3, draw_layer, 64);
    set_object_pose(a, 14);
    add_to_type_state(a, 1);
    queue_sound_code(78);
}

// Serves two waiting states. The signal is cleared on the way out, or the second wait would end at
// once on the first one's signal.
void restart_animation_on_signal(uint32_t a)
{
    if (object_byte(a, signal_42) == 0)
        return;
    resume_records(a, 2);
    set_object_byte(a, signal_42, 0);
    add_to_type_state(a, 1);
}

// ---- The caption walker ----

void set_up_object_0265ae(uint32_t a)
{
    set_object_long(a, stream_table, stage_animations);
    set_up_part_chain(a, walker_parts);
    set_byte_of_records(a, 3, draw_layer, 1);
    set_byte_of_records(a, 3, angle, 192);
    set_object_byte(a, pose, 19);
    set_object_word(a, x, 312);
    set_object_word(a, y, 144);
    set_object_word(a, x_speed, 0xFF00);
    uint8_t variant = read_work_byte(scene_signal_106185);
    // The record keeps its own copy because the last caption step raises the scene signal itself.
    set_object_byte(a, kind_byte_43, variant);
    if (variant == 2)
        write_work_long(script_pointer_106158, a);
    // Two bytes a variant, the walking frames and then the colour: variant 2 reads 0x026668 and
    // 0x026669.
    uint32_t entry = walker_variants + 2u * variant;
    set_object_byte(a, countdown_72, program_byte(entry));
    set_byte_of_records(a, 3, colour_override, program_byte(entry + 1));
    add_to_type_state(a, 1);
}

void stop_and_turn_0265ae(uint32_t a)
{
    if (!count_down_byte(a, countdown_72))
        return;
    set_object_word(a, x_speed, 0);
    set_byte_of_records(a, 3, angle, 64);
    set_byte_of_records(a, 3, draw_layer, 4);
    set_object_pose(a, 20);
    // The number of animation runs that the next state counts down.
    set_object_byte(a, signal_42, 2);
    add_to_type_state(a, 1);
}

void play_animation_twice_0265ae(uint32_t a)
{
    if (!animation_ended(a))
        return;
    // The first end takes the count from 2 to 1 and restarts the animation with the parts turned;
    // the second takes it to 0 and moves on.
    if (count_down_byte(a, signal_42)) {
        add_to_type_state(a, 1);
        return;
    }
    set_byte_of_records(a, 3, angle, 192);
    resume_records(a, 3);
}

void choose_pose_by_variant_0265ae(uint32_t a)
{
    if (object_byte(a, kind_byte_43) == 2) {
        set_object_pose(a, 23);
        set_object_byte(a, countdown_72, 64);
        add_to_type_state(a, 1);
    } else {
        set_object_pose(a, 22);
        // Three steps on skips the caption: the state offset goes from 12 to 24, for which the
        // type has no case.
        add_to_type_state(a, 3);
    }
}

void start_caption_timer_0265ae(uint32_t a)
{
    if (!count_down_byte(a, countdown_72))
        return;
    set_object_word(a, caption_timer, 720);
    set_object_byte(a, caption_step, 0);
    add_to_type_state(a, 1);
}

// The caption's cells back to the blank tile in the record's colour.
void erase_text_records(uint32_t records) { walk_text_records(records, erase_plain_character); }

// Runs inside one type state with its own step byte: print, hold, then erase. The type state moves
// on only after the erasing.
void run_caption_0265ae(uint32_t a)
{
    switch (object_byte(a, caption_step)) {
    case 0:
        set_object_pose(a, 21);
        queue_sound_code(73);
        set_object_byte(a, caption_step, 1);
        print_text_records(caption);
        return;
    case 1:
        // The timer starts at 720 and is tested before it counts, so the flag is written once, 120
        // frames after this step begins.
        if (object_word(a, caption_timer) == 600)
            write_work_byte(sequence_flag_106157, 2);
        if (!count_down_word(a, caption_timer))
            return;
        set_object_pose(a, 22);
        set_object_byte(a, countdown_72, 64);
        set_object_byte(a, caption_step, 2);
        set_object_byte(a, caption_count, uint8_t(object_byte(a, caption_count) + 1));
        return;
    case 2:
        if (!count_down_byte(a, countdown_72))
            return;
        // Walks the same records that step 0 printed, so the cells erased are those of the
        // caption.
        erase_text_records(caption);
        write_work_byte(scene_signal_106185, uint8_t(read_work_byte(scene_signal_106185) + 1));
        add_to_type_state(a, 1);
        return;
    default: return;
    }
}

// ---- The jumper ----

void face_by_middle(uint32_t a)
{
    // Angle 64 goes with moving right and 192 with moving left, so the jumper faces the middle. An
    // x of exactly 288 counts as the right half.
    set_byte_of_records(a, 2, angle, object_word(a, x) < middle_x ? 64 : 192);
}

// 0x0267CA
void object_state_0267ca(uint32_t a)
{
    set_object_long(a, stream_table, stage_animations);
    set_up_part_chain(a, 0x026820);
    set_parts_priority_from_map(a, 0, -21);
    set_byte_of_records(a, 2, draw_layer, 1);
    set_object_word(a, y, uint16_t(object_word(a, y) + 4));
    face_by_middle(a);
    set_object_byte(a, pose, 24);
    add_to_type_state(a, 1);
}

// The jumper leaves towards the side of the screen it is on, so the angles are the reverse of
// those in face_by_middle.
void leave_sideways_0267a2(uint32_t a)
{
    set_object_pose(a, 19);
    bool left_half = object_word(a, x) < middle_x;
    set_object_word(a, x_speed, left_half ? 0xFF00 : 0x0100);
    set_byte_of_records(a, 2, angle, left_half ? 192 : 64);
    // One of the two paths to this step has hidden both parts while waiting for the signal.
    set_shown(a, 2, true);
    set_object_byte(a, signal_42, 0);
    add_to_type_state(a, -1);
}

// ---- The approacher ----

void set_up_object_0269be(uint32_t a)
{
    set_object_long(a, stream_table, 0x03E9D6);
    set_object_byte(a, facing, 1);
    set_up_part_chain(a, 0x026A3A);
    set_byte_of_records(a, 4, draw_layer, 8);
    set_object_byte(a, pose, 12);
    // Starts beyond the right edge, moved out by the margin in force, and comes in at -384, which
    // is 1.5 pixels a frame to the left.
    set_object_word(a, x, uint16_t(416 + right_margin_in_force()));
    set_object_word(a, y, 56);
    set_object_word(a, x_speed, 0xFE80);
    write_work_long(script_pointer_106158, a);
    add_to_type_state(a, 1);
    // The index of the first sound record to play, not a time.
    set_object_byte(a, countdown_72, 3);
}

// The sound records 3 down to 0, each after the delay of the one before (a
// delay of 0 goes on in the next frame).
void play_timed_sounds_0269be(uint32_t a)
{
    uint8_t wait = object_byte(a, countdown_74);
    if (wait != 0) {
        set_object_byte(a, countdown_74, uint8_t(wait - 1));
        // The frame that takes the wait from 1 to 0 also plays the next sound, so delays of 0 and
        // 1 both lead to the next frame.
        if (wait != 1)
            return;
    }
    int8_t step = int8_t(object_byte(a, countdown_72));
    // After record 0 the index becomes 255, which is negative as a signed byte and ends the
    // sounds.
    if (step < 0)
        return;
    // Records are 12 bytes apart, with the delay in byte 0 and the sound code in byte 2: step 3
    // starts at 0x026B3B.
    uint32_t sound_record = approach_sounds + 12u * uint8_t(step);
    set_object_byte(a, countdown_74, program_byte(sound_record));
    queue_sound_code(program_byte(sound_record + 2));
    set_object_byte(a, countdown_72, uint8_t(step - 1));
}

void approach_special_object_x(uint32_t a)
{
    play_timed_sounds_0269be(a);
    // Not tested for 0: a missing special object stops the program here.
    uint32_t special = read_work_long(script_pointer_10615c);
    uint16_t target_x = object_word(special, x);
    // True when x is more than 2 pixels off on either side: 2 to the left gives 0 and stays in, 3
    // to the left wraps to 65535. The window of five positions is wider than the 1.5 pixel step,
    // so the approach can't jump over it.
    if (uint16_t(object_word(a, x) - target_x + 2) > 4)
        return;
    set_object_word(a, x, target_x);
    set_object_byte(a, facing, object_byte(special, facing));
    set_object_word(a, x_speed, 0);
    player_in_play player = find_player_in_play();
    // Pose 11 when the player is further right, otherwise 10. It is kept in the record because the
    // last state sets it again.
    uint8_t facing_pose = object_word(a, x) < object_word(player.head, x) ? 11 : 10;
    set_object_pose(a, facing_pose);
    set_object_byte(a, kept_pose, facing_pose);
    add_to_type_state(a, 1);
}

} // namespace

player_in_play find_player_in_play()
{
    for (uint32_t n : {1u, 0u, 2u, 3u})
        if (!record_pair_is_free_05b0f0(player_head(n)))
            return {player_head(n), false};
    // quirk: with nobody in play player 4's record stands in.
    return {player_head(3), true};
}

// 0x026430
void object_type_026430(uint32_t state4, uint32_t record)
{
    // The offset is four times the type state, so each step of 1 in type_state moves on by one
    // case of 4.
    switch (int16_t(state4)) {
    case 0: set_up_object_026430(record); return;
    case 4: drift_and_bounce_to_floor(record); return;
    case 8:
    case 16: advance_state_after_animation(record); return;
    case 12:
    case 20: restart_animation_on_signal(record); return;
    case 24:
        // The signal is left set here, unlike in the two earlier waits; no later case reads it.
        if (object_byte(record, signal_42) != 0)
            add_to_type_state(record, 1);
        return;
    default: return;
    }
}

// 0x0265AE
void object_type_0265ae(uint32_t state4, uint32_t record)
{
    switch (int16_t(state4)) {
    case 0: set_up_object_0265ae(record); return;
    case 4: stop_and_turn_0265ae(record); return;
    case 8: play_animation_twice_0265ae(record); return;
    case 12: choose_pose_by_variant_0265ae(record); return;
    case 16: start_caption_timer_0265ae(record); return;
    case 20: run_caption_0265ae(record); return;
    default: return;
    }
}

// 0x0267A2
void object_type_0267a2(uint32_t state4, uint32_t a)
{
    // The steps are picked by table entry because the type state doesn't only count up: set-up
    // adds 1, the trigger sets 255, and each finished step from there on subtracts 1.
    switch (state_table_entry(0x0267C2, state4)) {
    case 0x0267CA: object_state_0267ca(a); return;
    case 0x026830:
        // Either the shared flag or the jumper's own signal sets off the leap.
        if (read_work_byte(object_flag_104317) == 0 && object_byte(a, signal_42) == 0)
            return;
        set_object_byte(a, signal_42, 0);
        set_object_byte(a, contact, 0);
        set_object_byte(a, type_state, 255);
        return;
    case 0x02684E:
        set_object_word(a, y_accel, gravity);
        set_object_word(a, y_speed, 0x0380);
        set_object_pose(a, 25);
        set_object_word(a, y, uint16_t(object_word(a, y) + 12));
        // Stored after the 12 pixels are added, so the jumper lands 12 higher than it stood.
        set_object_word(a, landing_line, object_word(a, y));
        add_to_type_state(a, -1);
        return;
    case 0x026876:
        // An equal y counts as landed, so the leap must have moved the jumper up before this test
        // first runs.
        if (object_word(a, y) > object_word(a, landing_line))
            return;
        set_object_word(a, y, object_word(a, landing_line));
        set_object_word(a, y_accel, 0);
        set_object_word(a, y_speed, 0);
        // Without this, an end mark left from the leap would let the next step pass at once.
        clear_animation_ended(a);
        add_to_type_state(a, -1);
        return;
    case 0x026894:
        if (!animation_ended(a))
            return;
        if (read_work_byte(object_flag_104317) != 0) {
            // Together with the step inside leave_sideways_0267a2 this goes back two states,
            // passing over the wait for the signal that the hidden jumper goes through.
            add_to_type_state(a, -1);
            leave_sideways_0267a2(a);
        } else {
            set_shown(a, 2, false);
            add_to_type_state(a, -1);
        }
        return;
    case 0x0268BC:
        if (object_byte(a, signal_42) != 0)
            leave_sideways_0267a2(a);
        return;
    default: return;
    }
}

// 0x0269BE
void object_type_0269be(uint32_t state4, uint32_t a)
{
    switch (int16_t(state4)) {
    case 0: set_up_object_0269be(a); return;
    case 4: approach_special_object_x(a); return;
    case 8:
        play_timed_sounds_0269be(a);
        // Goes on once the last sound is queued; its delay is still in +0x74 and is what the next
        // state counts down.
        if (int8_t(object_byte(a, countdown_72)) < 0) {
            clear_animation_ended(a + 3 * object_record_size);
            add_to_type_state(a, 1);
        }
        return;
    case 12:
        if (!count_down_byte(a, countdown_74))
            return;
        set_object_pose(a, object_byte(a, kept_pose));
        add_to_type_state(a, 1);
        return;
    default: return;
    }
}
