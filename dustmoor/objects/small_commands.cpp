/*
 * Carries out single steps of an object's program, each called with the head record and the
 * address of its operands. A command that has finished advances the head's program step, by 2
 * where it skips the following one; a wait returns without advancing, so its step stays current.
 * Timed waits use the head's state byte to tell the set-up call, which loads the countdown, from
 * the counting calls, and clear it on leaving. Several commands work in pairs through record
 * fields: one stores an x band, a countdown, a target or a signal bit that another tests later.
 */
#include "dustmoor/objects/small_commands.h"

#include "dustmoor/behaviours/behaviour_tables.h"
#include "dustmoor/flow/sound_queue.h"
#include "dustmoor/memory/player_block.h"
#include "dustmoor/memory/register_cells.h"
#include "dustmoor/memory/work_ram.h"
#include "dustmoor/objects/attack_fire.h"
#include "dustmoor/objects/mode_setters.h"
#include "dustmoor/objects/object_maths.h"
#include "dustmoor/objects/object_records.h"
#include "dustmoor/objects/object_terrain.h"
#include "dustmoor/objects/part_priority.h"
#include "dustmoor/objects/program_steps.h"
#include "dustmoor/objects/random_numbers.h"
#include "runtime/src/m68k_runtime.h"

namespace {

using namespace object_field;

// Kept apart from the low two signal bits, which wait_signal_bits_0458da consumes; that command
// leaves this bit as it is.
constexpr uint8_t signal_bit = 0x10;
// The x bands that 0x0246A0 picks from: element i of each at 2 × i.
constexpr uint32_t pick_random_x_range_base_values = 0x0246C8;
// Starts one word after the base values, so the end of band i is the same word as the base of band
// i + 1: both lists are one run of nine words.
constexpr uint32_t random_x_band_ends = 0x0246CA;

// The operands in the order they follow the step entry.
struct operand_reader {
    // Each read moves this on, so operands must be read in their stored order and an unwanted one
    // still has to be read.
    uint32_t at;
    uint8_t byte() { return *m68k_byte_pointer(at++); }
    uint16_t word()
    {
        uint16_t w = m68k_read_word(at);
        at += 2;
        return w;
    }
    uint32_t address() // a long
    {
        uint32_t l = m68k_read_long(at);
        at += 4;
        return l;
    }
    // The record at a signed word's distance from the head.
    uint32_t record(uint32_t head) { return head + uint32_t(int32_t(int16_t(word()))); }
};

// Keeps the bits of the byte that are not named in the mask.
void clear_bits(uint32_t record, uint32_t offset, uint8_t bits)
{
    set_object_byte(record, offset, uint8_t(object_byte(record, offset) & ~bits));
}

bool anim_has_ended(uint32_t record) { return (object_byte(record, stream_flags) & stream_flag_animation_ended) != 0; }
// Bit 7 of type_state marks the hit; start_hit_reaction overwrites the byte and so takes the mark
// away.
bool is_hit(uint32_t head) { return (object_byte(head, type_state) & 0x80) != 0; }

// The waits whose set-up frame loads +0x72 from a rank table and counts it
// once: the loading half, and the counting half with its advance.
void load_rank_countdown(uint32_t head, uint32_t table)
{
    // A non-zero state means the countdown is already running and must not be loaded again.
    if (object_byte(head, state) != 0)
        return;
    set_object_byte(head, countdown_72, rank_table_byte(table));
    set_object_byte(head, state, 1);
}
void count_rank_countdown(uint32_t head)
{
    // The count is tested before the decrement: a loaded 1 advances in the same call, a loaded 3
    // on the third call, and a loaded 0 wraps to 255 and takes 256 calls.
    uint8_t count = object_byte(head, countdown_72);
    set_object_byte(head, countdown_72, uint8_t(count - 1));
    if (count != 1)
        return;
    advance_program_step(head);
    set_object_byte(head, countdown_72, 0);
    // Back to 0 so that a following wait loads its own countdown.
    set_object_byte(head, state, 0);
}

// The chain's direction bytes +0x26-+0x28 and layer byte in each of its +0x21 records.
void set_chain_angles_and_layer(uint32_t head, uint8_t direction, uint8_t layer)
{
    // The length is taken once from the head; the records lie one after another from the head
    // itself.
    uint32_t records = chain_records(head);
    for (uint32_t k = 0; k < records; ++k) {
        uint32_t r = head + object_record_size * k;
        set_object_byte(r, angle, direction);
        set_object_byte(r, angle_2, direction);
        set_object_byte(r, aim_angle, direction);
        set_object_byte(r, draw_layer, layer);
    }
}

bool left_of_centre(uint32_t head) { return object_word(head, x) < 256; }

// x0 ≤ x < x1 and y0 ≤ y < y1, all unsigned.
bool inside_rect(uint32_t head, operand_reader& in)
{
    // The reader is passed by reference, so the caller's position moves on by these four words
    // whether or not the point is inside.
    uint16_t x0 = in.word(), x1 = in.word(), y0 = in.word(), y1 = in.word();
    uint16_t px = object_word(head, x), py = object_word(head, y);
    return x0 <= px && px < x1 && y0 <= py && py < y1;
}

// The common tail of the two hit-fall commands.
void start_hit_fall(uint32_t head)
{
    advance_program_step(head);
    clear_bits(head, status_2, 0x80);
    set_object_byte(head, type_state, 253);
    set_object_byte(head, zoom_index, 8);
    set_object_word(head, y_speed, 128);
    set_object_byte(head, countdown_74, 32);
    // This drops more than the ended mark: with bit 0x20 clear, the frame layout lets the non-zero
    // colour override below replace the frame's own colour.
    set_object_byte(head, stream_flags, 0);
    set_object_byte(head, contact, 0);
    set_object_byte(head, colour_override, 63);
    set_parts_priority_normal(head);
    set_object_byte(head, draw_layer, 64);
}

// A hit object's program jumps to its step 8.
void start_hit_reaction(uint32_t head)
{
    // The step is set outright, so callers must not advance it afterwards.
    set_object_byte(head, program_step, 8);
    set_object_byte(head, contact, 0);
    switch_mode_and_stop(head, 8);
    // Writing 1 removes the hit bit, so the next is_hit test does not start the reaction again.
    set_object_byte(head, type_state, 1);
    queue_sound_code(6);
}

// A live player head whose flag bit n of +0x27 is clear.
bool is_player_flag_clear(uint8_t n, uint32_t player_head)
{
    // A player with status 0 is not counted, whatever its flag says.
    return object_byte(player_head, status) != 0 && (object_byte(player_head, angle_2) & (1u << n)) == 0;
}

} // namespace

// 0x023A26
void start_hit_fall_pose_28_023a26(uint32_t head, uint32_t /*operands*/)
{
    set_object_byte(head, pose, 28);
    start_hit_fall(head);
}

// 0x023A2E
void start_hit_fall_pose_27_023a2e(uint32_t head, uint32_t /*operands*/)
{
    set_object_byte(head, pose, 27);
    start_hit_fall(head);
}

// 0x023A72
void rearm_with_timer_023a72(uint32_t head, uint32_t /*operands*/)
{
    // Kind and hit points are restored from the copies kept in the record, so those copies must be
    // intact before this step runs.
    set_object_byte(head, kind, object_byte(head, kind_byte_43));
    set_object_byte(head, contact, 0x80);
    set_object_byte(head, struck_by, 0);
    set_object_word(head, hit_points, object_word(head, initial_hit_points));
    // The same word that behave_until_countdown_023af0 counts down.
    set_object_word(head, countdown_32, 420);
    set_object_byte(head, type_state, uint8_t(object_byte(head, type_state) + 1));
    advance_program_step(head);
}

// 0x023A98
void skip_if_player_flag_clear_023a98(uint32_t head, uint32_t /*operands*/)
{
    // The low bit of the kind byte chooses which of two player flags is looked at: an odd kind
    // tests bit 1, an even one bit 0.
    uint8_t n = object_byte(head, kind_byte_43) & 1;
    bool any = false;
    for (uint32_t player = 0; player < 4; ++player)
        any = is_player_flag_clear(n, player_head(player)) || any;
    // One live player with the flag clear is enough to skip the next step.
    advance_program_step(head, any ? 2 : 1);
}

// 0x023AE4
void set_countdown_60_023ae4(uint32_t head, uint32_t /*operands*/)
{
    // Loads only; the counting is left to a later step such as behave_until_countdown_023af0.
    set_object_word(head, countdown_32, 60);
    advance_program_step(head);
}

// 0x023AF0
void behave_until_countdown_023af0(uint32_t head, uint32_t operands)
{
    // The hit is tested first, so a call that starts the reaction does not use up a count.
    if (is_hit(head)) {
        start_hit_reaction(head);
        return;
    }
    // The limit is below 0, not 0: from 60 the count is 0 after 60 calls, and the 61st makes it -1
    // and can end the behaviour.
    uint16_t count = uint16_t(object_word(head, countdown_32) - 1);
    set_object_word(head, countdown_32, count);
    uint8_t m = object_byte(head, mode);
    // quirk: in the other modes the countdown runs on below 0 and never stops the behaviour.
    if ((m == 2 || m == 3) && int16_t(count) < 0) {
        advance_program_step(head);
        // Mode, sub-state and speeds are cleared so that nothing of the behaviour carries over
        // into the next step.
        set_object_byte(head, mode, 0);
        set_object_byte(head, sub_state, 0);
        clear_speeds(head);
        set_object_pose(head, 7);
        return;
    }
    enter_behaviour_table_01bdd8(head, operands);
}

// 0x023B32
void behave_unless_killed_023b32(uint32_t head, uint32_t operands)
{
    // There is no countdown here, and the command itself does not advance the step.
    if (is_hit(head))
        start_hit_reaction(head);
    else
        enter_behaviour_table_01bdd8(head, operands);
}

// 0x023B6C
void wait_anim_end_unless_killed_023b6c(uint32_t head, uint32_t /*operands*/)
{
    // A hit takes precedence over an animation that ends at the same time.
    if (is_hit(head))
        start_hit_reaction(head);
    else if (anim_has_ended(head))
        advance_program_step(head);
}

// 0x023CD4
void start_walk_023cd4(uint32_t head, uint32_t /*operands*/)
{
    // The program step is left as it is; the change shows in type_state, speed and pose.
    set_object_word(head, x_speed, 256);
    set_object_byte(head, contact, 0);
    set_object_byte(head, type_state, 4);
    set_object_pose(head, 15);
}

// 0x023D20
void set_pose_by_kind_023d20(uint32_t head, uint32_t operands)
{
    // The operand fills a word but only its low byte is the pose. An operand of 20 gives pose 20
    // for kind 14 and pose 21 for other kinds.
    uint8_t p = uint8_t(operand_reader{operands}.word());
    if (object_byte(head, kind_byte_43) != 14)
        p = uint8_t(p + 1);
    set_object_pose(head, p);
    advance_program_step(head);
}

// 0x0243C2
void set_angles_of_records_0243c2(uint32_t head, uint32_t operands)
{
    operand_reader in{operands};
    uint8_t v = in.byte();
    // A count of 0 is taken as 256 offsets.
    uint32_t n = in.byte();
    if (n == 0)
        n = 256;
    for (uint32_t k = 0; k < n; ++k) {
        // Each offset is a signed word from the head, so the records need not be neighbours and
        // may lie before it.
        uint32_t r = in.record(head);
        set_object_byte(r, angle, v);
        set_object_byte(r, angle_2, v);
        set_object_byte(r, aim_angle, v);
    }
    advance_program_step(head);
}

// 0x02465C
void wait_anim_end_set_timer_02465c(uint32_t head, uint32_t operands)
{
    // The animation is watched on the operand's record, while the step, timer and state belong to
    // the head.
    if (!anim_has_ended(operand_reader{operands}.record(head)))
        return;
    advance_program_step(head);
    set_object_byte(head, countdown_74, 12);
    set_object_byte(head, state, 0);
}

// 0x024676
void wait_x_in_band_024676(uint32_t head, uint32_t /*operands*/)
{
    // The band lies in the record after the head, where pick_random_x_band_0246a0 stores it; that
    // command has to run first.
    uint32_t part = head + object_record_size;
    uint16_t lo = object_word(part, type_data), hi = object_word(part, type_data + 2);
    uint16_t px = object_word(head, x);
    // Both ends belong to the band, unlike the rectangle test, which leaves out its upper edges.
    if (px < lo || px > hi)
        return;
    clear_animation_ended(head);
    clear_animation_ended(part);
    advance_program_step(head);
}

// 0x0246A0
void pick_random_x_band_0246a0(uint32_t head, uint32_t /*operands*/)
{
    // Bits 2-4 of the draw choose one of eight bands: a draw of 0x2D gives 3, so the band runs
    // from the word at 0x0246CE to the one at 0x0246D0.
    uint32_t i = (draw_random_number(cell(cell_result)) >> 2) & 7;
    uint32_t part = head + object_record_size;
    set_object_word(part, type_data, m68k_read_word(pick_random_x_range_base_values + 2 * i));
    set_object_word(part, type_data + 2, m68k_read_word(random_x_band_ends + 2 * i));
    advance_program_step(head);
}

// 0x0246E8
void aim_for_rank_frames_0246e8(uint32_t head, uint32_t operands)
{
    operand_reader in{operands};
    int16_t d = int16_t(in.word());
    uint8_t p = uint8_t(in.word());
    // Loading comes before the aiming and counting after it, so the aim call sees the countdown as
    // loaded on the first frame and as 1 on the last.
    load_rank_countdown(head, in.address());
    aim_part_on_countdown(p, d, head);
    count_rank_countdown(head);
}

// 0x0456F6
void skip_steps_0456f6(uint32_t head, uint32_t operands)
{
    // quirk: only the low byte of the count is added.
    advance_program_step(head, uint8_t(operand_reader{operands}.word()));
    // The second step counter starts again from 0 at the step skipped to.
    set_object_byte(head, program_step_2, 0);
}

// 0x045702
void set_chain_angle_and_pose_045702(uint32_t head, uint32_t operands)
{
    operand_reader in{operands};
    // Separate declarators are evaluated from left to right, which keeps the reads in operand
    // order.
    uint8_t f = in.byte(), a = in.byte(), l = in.byte(), p = in.byte();
    set_object_byte(head, facing, f);
    set_object_byte(head, pose, p);
    set_chain_angles_and_layer(head, a, l);
    advance_program_step(head);
}

// 0x045736
void start_mode_toward_centre_045736(uint32_t head, uint32_t operands)
{
    operand_reader in{operands};
    uint8_t f = in.byte();
    // This byte is passed over to keep the later operands in line; the direction comes from the
    // side of the centre instead.
    in.byte();
    uint8_t l = in.byte(), m = in.byte();
    uint16_t s = in.word();
    set_object_byte(head, facing, f);
    set_object_byte(head, mode, m);
    set_object_word(head, speed, s);
    // The two directions are half a turn of 256 apart: x = 100 gives 64 and x = 300 gives 192.
    set_chain_angles_and_layer(head, left_of_centre(head) ? 64 : 192, l);
    advance_program_step(head);
    request_program_rerun();
}

// 0x045786
void start_mode_random_speed_045786(uint32_t head, uint32_t operands)
{
    operand_reader in{operands};
    uint8_t f = in.byte(), a = in.byte(), l = in.byte(), m = in.byte();
    uint16_t base = in.word(), add = in.word(), range = in.word();
    set_object_byte(head, facing, f);
    set_object_byte(head, mode, m);
    // The draw is scaled to the range by its high word instead of a remainder: draw 0x8000 with
    // range 256 gives 128, and with add 512 k is 640. The range itself is not reached.
    uint32_t k = add + ((uint32_t(draw_random_number(cell(cell_result))) * range) >> 16);
    // With base 1000 and k 640 the left half gets 1640 and the right half 360; a result below 0 is
    // kept as a 16-bit two's complement value.
    set_object_word(head, speed, uint16_t(left_of_centre(head) ? base + k : base - k));
    set_chain_angles_and_layer(head, a, l);
    advance_program_step(head);
    request_program_rerun();
}

// 0x0457E4
void wait_inside_rect_0457e4(uint32_t head, uint32_t operands)
{
    operand_reader in{operands};
    if (inside_rect(head, in))
        advance_program_step(head);
}

// 0x045808
void skip_if_inside_rect_045808(uint32_t head, uint32_t operands)
{
    operand_reader in{operands};
    advance_program_step(head, inside_rect(head, in) ? 2 : 1);
}

// 0x045830
void target_nearest_player_045830(uint32_t head, uint32_t operands)
{
    target_nearest_player_for(head, operand_reader{operands}.record(head));
    advance_program_step(head);
}

// 0x045842
void skip_if_target_set_045842(uint32_t head, uint32_t operands)
{
    // A target_player of 0 stands for no target.
    advance_program_step(head, object_byte(operand_reader{operands}.record(head), target_player) != 0 ? 2 : 1);
}

// 0x045858
void aim_records_at_target_045858(uint32_t head, uint32_t operands)
{
    operand_reader in{operands};
    uint32_t q = in.record(head);
    uint16_t n = in.word();
    player_pick target = get_target_player_object(q);
    if (target.found) {
        // The angle is worked out once, for record q, and copied to the n records from q on, so
        // they point the same way instead of each aiming for itself. Without a target the old
        // angles stay and the step still advances.
        aim_angle_toward_object(head, q, target.head);
        uint8_t aim = object_byte(q, aim_angle);
        for (uint32_t k = 0; k < n; ++k) {
            set_object_byte(q + object_record_size * k, aim_angle, aim);
            set_object_byte(q + object_record_size * k, angle, aim);
        }
    }
    advance_program_step(head);
}

// 0x04588C
void clear_chain_anim_ended_04588c(uint32_t head, uint32_t /*operands*/)
{
    // An ended mark left from an earlier animation would let a later wait_anim_end_0458aa pass at
    // once.
    uint32_t records = chain_records(head);
    for (uint32_t k = 0; k < records; ++k)
        clear_animation_ended(head + object_record_size * k);
    advance_program_step(head);
}

// 0x0458AA
void wait_anim_end_0458aa(uint32_t head, uint32_t operands)
{
    if (anim_has_ended(operand_reader{operands}.record(head)))
        advance_program_step(head);
}

// 0x0458BA
void set_pose_0458ba(uint32_t head, uint32_t operands)
{
    set_object_pose(head, uint8_t(operand_reader{operands}.word()));
    advance_program_step(head);
}

// 0x0458CC
void set_signal_0458cc(uint32_t head, uint32_t operands)
{
    uint32_t r = operand_reader{operands}.record(head);
    set_object_byte(r, signal_bits, uint8_t(object_byte(r, signal_bits) | signal_bit));
    advance_program_step(head);
}

// 0x0458DA
void wait_signal_bits_0458da(uint32_t head, uint32_t operands)
{
    uint32_t r = operand_reader{operands}.record(head);
    uint8_t signals = object_byte(r, signal_bits);
    // The signals decide how far the program moves, so they can choose between the steps that
    // follow; 0 means keep waiting.
    uint8_t steps = signal_steps(signals);
    if (steps == 0)
        return;
    advance_program_step(head, steps);
    // Only the two low bits are used up, so the next wait on this record needs a new signal.
    set_object_byte(r, signal_bits, uint8_t(signals & ~0x03));
    request_program_rerun();
}

// 0x045904
void skip_unless_signal_045904(uint32_t head, uint32_t operands)
{
    uint32_t r = operand_reader{operands}.record(head);
    // The bit is read without being cleared, so later tests of the same record give the same
    // answer.
    advance_program_step(head, (object_byte(r, signal_bits) & signal_bit) ? 1 : 2);
    request_program_rerun();
}

// 0x045920
void wait_random_frames_045920(uint32_t head, uint32_t operands)
{
    operand_reader in{operands};
    uint16_t lo = in.word(), hi = in.word();
    if (object_byte(head, state) == 0) {
        // This wait uses countdown_74 as a word, while start_hit_fall writes a byte at the same
        // offset.
        set_object_word(head, countdown_74, uint16_t(random_in_range(lo, hi)));
        set_object_byte(head, state, 1);
    }
    uint16_t count = object_word(head, countdown_74);
    set_object_word(head, countdown_74, uint16_t(count - 1));
    // As in the rank waits, a drawn 1 advances at once; a drawn 0 wraps and takes 65536 calls.
    if (count != 1)
        return;
    advance_program_step(head);
    set_object_byte(head, state, 0);
}

// 0x045958
void wait_rank_frames_045958(uint32_t head, uint32_t operands)
{
    load_rank_countdown(head, operand_reader{operands}.address());
    count_rank_countdown(head);
}

// 0x04599A
void set_speed_and_velocity_04599a(uint32_t head, uint32_t operands)
{
    // The speed is stored first so that the velocity is worked out from the new value.
    set_object_word(head, speed, operand_reader{operands}.word());
    set_velocity_from_own_angle(head);
    advance_program_step(head);
}
