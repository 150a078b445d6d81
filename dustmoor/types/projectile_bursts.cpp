/*
 * Copies a projectile list from program memory into a work-RAM launch list, then turns each entry
 * into a projectile record. The builder settles every entry's direction and position first; the
 * launcher then carries one slot cursor through the records, so later entries don't search the
 * passed slots again. The remaining steps change the launching part's attack fields after a shot:
 * give up, retry in the next frame, or count the shot and wait for the next.
 */
#include "dustmoor/types/projectile_bursts.h"

#include <cstdio>

#include "dustmoor/memory/work_ram.h"
#include "dustmoor/objects/attack_fire.h"
#include "dustmoor/objects/object_maths.h"
#include "dustmoor/objects/object_records.h"
#include "dustmoor/objects/projectiles.h"
#include "runtime/src/m68k_runtime.h"

namespace {

using namespace object_field;

// A work-RAM entry is a type byte, a direction byte, then the x, y and speed words.
constexpr uint32_t list_entry_size = 8;
constexpr uint32_t program_entry_size = 6;
constexpr uint8_t slot_taken = 0x01;
// Where the slot search stops: just past the last projectile slot.
constexpr uint32_t projectile_slots_end = projectile_slots_first + projectile_slot_count * object_record_size;

// The attack marks that the burst steps leave.
constexpr uint8_t marks_burst_finished = 0x01;
constexpr uint8_t marks_burst_given_up = 0x02;
constexpr uint8_t mark_shot_fired = 0x01;

// The lists whose count was cut down to the list's room, each logged once.
constexpr uint32_t logged_list_room = 32;
uint32_t logged_lists[logged_list_room];
uint32_t logged_list_count = 0;

void log_long_list_once(uint32_t projectile_list, uint32_t count)
{
    for (uint32_t i = 0; i < logged_list_count; ++i)
        if (logged_lists[i] == projectile_list)
            return;
    if (logged_list_count < logged_list_room)
        logged_lists[logged_list_count++] = projectile_list;
    std::fprintf(stderr, "projectile list %06X holds %u entries; only the first %u are launched\n",
                 projectile_list & 0xFFFFFF, count, projectile_list_capacity);
}

uint8_t program_byte(uint32_t address) { return *m68k_byte_pointer(address); }

} // namespace

uint8_t launch_projectile_burst(uint8_t aim_angle, uint16_t launch_parameter, uint16_t x, uint16_t y,
                                uint32_t part, uint32_t projectile_list)
{
    uint32_t entries = build_projectile_list(aim_angle, launch_parameter, x, y, part, projectile_list);
    uint32_t slot = projectile_slots_first;
    // The cursor stays on the slot just filled, and the next call finds it taken and moves on.
    // After a failure it stands past the last slot, so the loop must stop there.
    for (uint32_t k = 0; k < entries; ++k)
        if (!launch_projectile_from_list(projectile_launch_list + list_entry_size * k, &slot))
            return 3;
    return 0;
}

uint32_t build_projectile_list(uint8_t aim_angle, uint16_t speed, uint16_t x, uint16_t y, uint32_t part,
                               uint32_t projectile_list)
{
    // Bit 0 is set before the count is read, so an empty list marks a launch too.
    write_work_byte(burst_launched_105c10, uint8_t(read_work_byte(burst_launched_105c10) | 1));
    uint32_t count = program_byte(projectile_list);
    // The work-RAM list has room for 16 entries and a longer one would run
    // into the spawn group counters after it: a longer list launches its
    // first 16, an empty one nothing.
    if (count > projectile_list_capacity) {
        log_long_list_once(projectile_list, count);
        count = projectile_list_capacity;
    }
    // The last index, not the count: 16 entries store 15, while 0 and 1 entries both store 0.
    write_work_word(projectile_list_last_105c12, uint16_t(count == 0 ? 0 : count - 1));
    for (uint32_t k = 0; k < count; ++k) {
        uint32_t from = projectile_list + 1 + program_entry_size * k;
        uint32_t to = projectile_launch_list + list_entry_size * k;
        uint8_t base = program_byte(from + 3) != 0 ? object_byte(part, angle) : aim_angle;
        write_work_byte(to, program_byte(from));
        // The mask comes before the addition: base 0x47, mask 0xF0 and addend 0x08 give 0x48. A
        // mask of 0 makes the addend a fixed direction, and the sum wraps at 256.
        write_work_byte(to + 1, uint8_t((base & program_byte(from + 4)) + program_byte(from + 5)));
        // The offsets are signed bytes: 0xF8 moves the start by -8.
        write_work_word(to + 2, uint16_t(x + int8_t(program_byte(from + 1))));
        write_work_word(to + 4, uint16_t(y + int8_t(program_byte(from + 2))));
        write_work_word(to + 6, speed);
    }
    return count;
}

bool launch_projectile_from_list(uint32_t entry, uint32_t* slot)
{
    while (object_byte(*slot, status) & slot_taken) {
        *slot += object_record_size;
        // The end is tested by equality, so the cursor must start on a slot boundary below it.
        if (*slot == projectile_slots_end)
            return false;
    }
    uint32_t record = *slot;
    uint8_t direction = read_work_byte(entry + 1);
    uint16_t speed_word = read_work_word(entry + 6);
    clear_object_record(record);
    set_object_byte(record, status, slot_taken);
    set_object_byte(record, type, read_work_byte(entry));
    set_object_byte(record, chain_length, 1);
    set_object_word(record, speed, speed_word);
    set_object_byte(record, angle, direction);
    set_velocity_from_angle(direction, int16_t(speed_word), record);
    set_object_word(record, x, read_work_word(entry + 2));
    set_object_word(record, y, read_work_word(entry + 4));
    return true;
}

void give_up_burst(uint32_t part)
{
    // The whole byte is replaced, so earlier shot marks are lost.
    set_object_byte(part, signal_bits, marks_burst_given_up);
    set_object_byte(part, attack_state, uint8_t(object_byte(part, attack_state) - 1));
}

void retry_shot_next_frame(uint32_t part)
{
    // As one word: +0x36 stays and +0x37 becomes 1, so that the countdown
    // runs out again in the next frame.
    set_object_word(part, attack_state, uint16_t((object_word(part, attack_state) & 0xFF01) | 1));
}

// The burst ends when the count was 1 before the step. A count of 0 wraps to 255 and the burst
// goes on.
uint32_t count_shot_of_burst(uint32_t part, uint32_t attack_record)
{
    uint8_t shots = object_byte(part, shots_left);
    set_object_byte(part, shots_left, uint8_t(shots - 1));
    if (shots == 1) {
        set_object_byte(part, signal_bits, marks_burst_finished);
        set_object_byte(part, attack_state, uint8_t(object_byte(part, attack_state) - 1));
        return attack_record;
    }
    // Earlier shots keep the other bits; the last shot above overwrites them.
    set_object_byte(part, signal_bits, uint8_t(object_byte(part, signal_bits) | mark_shot_fired));
    // Only the low byte of the rank word becomes the wait before the next shot.
    set_object_byte(part, attack_countdown, uint8_t(attack_rank_word(attack_record, 0) & 0xFF));
    return attack_record;
}
