/*
 * Gives the object type routines their table lookups and shared steps on object records. A state
 * lookup passes from state_table_entry through logged_table_entry to program_long_or_zero, and one
 * file-wide list keeps the log to a single line per table. The tune helpers share a counter in the
 * object's record, so arm_boss_tune_delay must run before start_tune_after_delay can do anything.
 * The last two functions choose the arcade or the extended routine at compile time.
 */
#include "dustmoor/types/type_frame.h"

#include "dustmoor/flow/sound_queue.h"
#include "dustmoor/memory/work_ram.h"
#include "dustmoor/objects/hit_damage.h"
#include "dustmoor/objects/object_maths.h"
#include "dustmoor/objects/object_records.h"
#include "runtime/src/game_program/program_tables.h"
#include "runtime/src/ram_access.h"

#if !DUSTMOOR_ARCADE
#include "extended/front_end_hooks.h"
#endif

#include <cstdio>

namespace {

using namespace object_field;

constexpr uint8_t boss_tune_frames = 128;
constexpr uint8_t tune_delay_sound = 253;
constexpr uint32_t eight_records = 8;

// The tables whose missing entry was already logged.
struct logged_table_list {
    uint32_t count;
    uint32_t tables[256];
};
logged_table_list logged_tables = {0, {}};

// True the first time a table is named; later calls and a full list give false.
bool first_miss_of_table(uint32_t table)
{
    for (uint32_t i = 0; i < logged_tables.count; ++i)
        if (logged_tables.tables[i] == table)
            return false;
    // After 256 different tables the list is full, and a miss in a further table goes unlogged.
    if (logged_tables.count == sizeof logged_tables.tables / sizeof logged_tables.tables[0])
        return false;
    logged_tables.tables[logged_tables.count++] = table;
    return true;
}

} // namespace

uint32_t program_long_or_zero(uint32_t address, bool* missing)
{
    uint32_t value = 0;
    *missing = false;
    for (uint32_t k = 0; k < 4; ++k) {
        // The mask is applied to each byte's address, so a long that starts at 0xFFFFFE takes its
        // last two bytes from 0x000000 and 0x000001.
        const uint8_t* byte = program_rom_byte((address + k) & 0xFFFFFF);
        if (!byte) {
            *missing = true;
            return 0;
        }
        value = (value << 8) | *byte;
    }
    return value;
}

uint32_t logged_table_entry(const char* what, uint32_t table, uint32_t offset)
{
    // The low word of the offset is signed: table 0x024000 with offset 0xFFFC gives 0x023FFC, four
    // bytes before the table.
    uint32_t address = (table + uint32_t(int32_t(int16_t(offset)))) & 0xFFFFFF;
    bool missing = false;
    uint32_t entry = program_long_or_zero(address, &missing);
    if (missing && first_miss_of_table(table & 0xFFFFFF)) {
        std::fprintf(stderr, "%s at %06X in the assets\n", what, address);
        std::fflush(stderr);
    }
    return entry;
}

uint32_t state_table_entry(uint32_t table, uint32_t state4)
{
    return logged_table_entry("Object types: no state entry", table, state4);
}

// 0x0239FE
void free_multi_part_object(uint32_t record)
{
    uint32_t records = object_byte(record, chain_length);
    // A head whose chain length is 0 frees itself only.
    if (records == 0)
        records = 1;
    // The chain's records lie one after another in memory. The length was read before the loop, so
    // freeing the head cannot change how many are freed.
    for (uint32_t k = 0; k < records; ++k)
        free_record(record + object_record_size * k);
}

void arm_boss_tune_delay(uint32_t record)
{
    set_object_byte(record, boss_tune_delay, boss_tune_frames);
    write_work_byte(current_tune_code, 0);
    queue_sound_code(tune_delay_sound);
}

void start_tune_after_delay(uint8_t tune, uint32_t record)
{
    uint8_t delay = object_byte(record, boss_tune_delay);
    if (delay == 0)
        return;
    set_object_byte(record, boss_tune_delay, uint8_t(delay - 1));
    if (delay != 1)
        return;
    write_work_byte(current_tune_code, tune);
    queue_sound_code(tune);
}

void set_direction_of_eight_parts(uint8_t direction, uint32_t leader)
{
    set_object_byte(leader, aim_angle, direction);
    for (uint32_t k = 0; k < eight_records; ++k) {
        uint32_t record = leader + object_record_size * k;
        set_object_byte(record, angle, direction);
        set_object_byte(record, stream_flags, uint8_t(object_byte(record, stream_flags) | 0x01));
    }
}

void face_eight_parts_toward_target(uint32_t leader)
{
    player_pick target = get_target_player_object(leader);
    // The board would take record 0 for a missing target and stop; waiting
    // for a target keeps the object's mode going.
    if (!target.found)
        return;
    // The exact angle only picks the side: 127 gives 64 and 128 gives 192. The call below then
    // stores that direction, not the angle, in the leader's aim_angle.
    uint8_t aim = aim_angle_toward_object(leader, leader, target.head).angle;
    set_direction_of_eight_parts(aim < 128 ? 64 : 192, leader);
    set_object_byte(leader, state, uint8_t(object_byte(leader, state) + 1));
    set_object_byte(leader, signal_bits, uint8_t(object_byte(leader, signal_bits) | 0x10));
}

void angle_byte_27_toward_object(uint32_t from, uint32_t receiver, uint32_t to)
{
    // Narrowing to 16 bits keeps the short signed distance across the word's wrap: 0x0010 - 0xFFF0
    // gives 32.
    int16_t dx = int16_t(object_word(to, box_x) - object_word(from, box_x));
    int16_t dy = int16_t(object_word(to, box_y) - object_word(from, box_y));
    set_object_byte(receiver, angle_2, angle_from_delta(dx, dy).angle);
}

void set_boss_hit_points(uint32_t record, uint32_t table)
{
#if DUSTMOOR_ARCADE
    set_hit_points_by_player_count(record, table);
#else
    hit_points_hook(record, table);
#endif
}

void take_part_hit(uint32_t record)
{
#if DUSTMOOR_ARCADE
    handle_object_hit(record);
#else
    object_hit_hook(record);
#endif
}
