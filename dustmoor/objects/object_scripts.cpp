#include "dustmoor/objects/object_scripts.h"

#include "dustmoor/memory/work_ram.h"
#include "dustmoor/objects/object_records.h"
#include "runtime/src/m68k_runtime.h"
#include "runtime/src/ram_access.h"

namespace {

using namespace object_field;

// Program tables of the creators.
constexpr uint32_t object_slot_groups_013fb4 = 0x013FB4; // (start, end) longs, 8 bytes a group
constexpr uint32_t object_part_counts_015128 = 0x015128; // a byte a type, indexed signed

uint8_t program_byte_at(uint32_t address) { return *m68k_byte_pointer(address); }

struct slot_group {
    uint32_t start;
    uint32_t end; // exclusive
};

slot_group group_of(uint8_t index)
{
    uint32_t entry = object_slot_groups_013fb4 + 8 * uint32_t(index & 0x0F);
    return {m68k_read_long(entry), m68k_read_long(entry + 4)};
}

// The records of a type's object, head included. The search counts a byte,
// so a count of 0 asks for a run of 256 records.
uint8_t part_count(uint8_t type)
{
    return program_byte_at(uint32_t(int32_t(object_part_counts_015128) + int8_t(type)));
}
uint32_t run_length(uint8_t count) { return count == 0 ? 256 : count; }

// The records of a group in the search's order: upward from the start while
// below the end, downward from the record below the end while not below the
// start; the first record is visited before the bound is tested.
template <typename Visit>
void visit_group(slot_group group, bool downward, Visit visit)
{
    if (downward) {
        uint32_t record = group.end - object_record_size;
        do {
            if (visit(record))
                return;
            record -= object_record_size;
        } while (record >= group.start);
    } else {
        uint32_t record = group.start;
        do {
            if (visit(record))
                return;
            record += object_record_size;
        } while (record < group.end);
    }
}

// The head (lowest record) of the first run of `count` free records in the
// search's order, or 0 when the group has none.
uint32_t find_free_run(slot_group group, uint8_t count, bool downward)
{
    uint8_t left = count;
    uint32_t head = 0;
    visit_group(group, downward, [&](uint32_t record) {
        if (object_byte(record, status) & 0x01) {
            left = count;
            return false;
        }
        if (left-- != 1)
            return false;
        // Upward the run ends at its highest record, downward at its lowest.
        head = downward ? record : record - object_record_size * (run_length(count) - 1);
        return true;
    });
    return head;
}

// Clears one record of a new object and gives it the object's type, program
// and chain length.
void write_created_record(uint32_t record, uint8_t type_byte, uint16_t program, uint8_t count)
{
    clear_object_record(record);
    set_object_byte(record, status, 1);
    set_object_byte(record, type, type_byte);
    set_object_word(record, program_index, program);
    set_object_byte(record, chain_length, count);
}

// Writes the run at `head` in the search's order: upward runs are found at
// their highest record and written downward (the head last), downward runs
// from the head upward.
void write_created_run(uint32_t head, uint8_t type_byte, uint16_t program, uint8_t count, bool downward)
{
    uint32_t records = run_length(count);
    for (uint32_t k = 0; k < records; ++k) {
        uint32_t index = downward ? k : records - 1 - k;
        write_created_record(head + object_record_size * index, type_byte, program, count);
    }
}

void count_spawn(uint8_t group)
{
    uint32_t counter = spawn_group_counters + group;
    uint8_t live = read_work_byte(counter);
    if (live != 255)
        write_work_byte(counter, uint8_t(live + 1));
}

spawn_result spawn_parts(uint32_t record, uint32_t script_record, bool downward)
{
    uint8_t groups = program_byte_at(script_record + 2);
    uint8_t type_byte = program_byte_at(script_record + 3);
    uint8_t count = part_count(type_byte);
    uint32_t head = find_free_run(group_of(groups), count, downward);
    if (head == 0)
        return {false, 0};
    write_created_run(head, type_byte, m68k_read_word(script_record + 4), count, downward);
    int32_t dx = int8_t(program_byte_at(script_record + 6)), dy = int8_t(program_byte_at(script_record + 7));
    set_object_long(head, x, object_long(record, x) + uint32_t(dx * 65536));
    set_object_long(head, y, object_long(record, y) + uint32_t(dy * 65536));
    set_object_byte(head, spawn_group, uint8_t(groups >> 4));
    count_spawn(uint8_t(groups >> 4));
    return {true, head};
}

// The types that clear their whole slot group when it is full.
bool is_forced_type(uint8_t type_byte)
{
    return type_byte == 0x1D || type_byte == 0x2C || type_byte == 0xB5 || type_byte == 0xBF;
}

// A signed 7-bit field.
int32_t s7(uint32_t field) { return int32_t(field & 0x3F) - int32_t(field & 0x40); }

} // namespace

object_script_result start_object_script(uint32_t record, uint32_t script)
{
    set_object_long(record, script_record, script);
    set_object_byte(record, script_timer, program_byte_at(script + 1));
    return step_object_script(record);
}

// A script is a run of object_script_record items of 8 bytes, walked forward.
object_script_result step_object_script(uint32_t record)
{
    object_script_result result{0, 0, 0};
    uint32_t at = object_long(record, script_record);
    uint8_t timer = object_byte(record, script_timer);
    if (timer == 0) {
        result.value = 15;
        return result;
    }
    set_object_byte(record, script_timer, uint8_t(timer - 1));
    if (timer != 1)
        return result;
    uint8_t control = program_byte_at(at);
    result.control = control;
    result.value = control & 0x0F;
    if (control & 0x80)
        return result;
    // A jump keeps its own result nibble; the target record gives the rest.
    if (control & 0x40)
        at = m68k_read_long(at + 2);
    bool upward = (program_byte_at(at) & 0x10) != 0;
    spawn_result spawn = upward ? spawn_parts_upward(record, at) : spawn_parts_downward(record, at);
    if (spawn.spawned)
        result.new_head = spawn.new_head;
    else
        result.value = 0;
    at += 8;
    set_object_byte(record, script_timer, program_byte_at(at + 1));
    set_object_long(record, script_record, at);
    return result;
}

object_script_result step_object_script_entry(uint32_t record) { return step_object_script(record); }

spawn_result spawn_parts_upward(uint32_t record, uint32_t script_record)
{
    return spawn_parts(record, script_record, false);
}

spawn_result spawn_parts_downward(uint32_t record, uint32_t script_record)
{
    return spawn_parts(record, script_record, true);
}

uint32_t create_object_in_slot_group(uint8_t argument, uint8_t type_byte, uint16_t program, uint32_t position)
{
    if (read_work_byte(stage_flag_104308) != 0)
        return position + 2;
    slot_group group = group_of(argument);
    uint8_t count = part_count(type_byte);
    bool downward = (argument & 0x80) != 0;
    uint32_t head = find_free_run(group, count, downward);
    if (head == 0 && is_forced_type(type_byte)) {
        // These types always appear: the whole group is freed and searched
        // once more. A second miss (a part count of 0 or one larger than the
        // group) creates nothing rather than searching for ever.
        visit_group(group, downward, [](uint32_t record) {
            set_object_long(record, sprite_control, 0);
            set_object_long(record, sprite_code, 0);
            set_object_long(record, contact, 0);
            return false;
        });
        head = find_free_run(group, count, downward);
    }
    if (head == 0)
        return position + 2;
    write_created_run(head, type_byte, program, count, downward);
    uint8_t group_number = uint8_t((argument >> 4) & 7);
    set_object_byte(head, spawn_group, group_number);
    count_spawn(group_number);
    set_object_byte(head, status_2, uint8_t(read_work_byte(spawn_flags_105841) & 0x40));
    uint16_t word = m68k_read_word(position);
    set_object_long(head, x, read_work_long(spawn_base_x) + uint32_t(4 * s7(uint32_t(word >> 7)) * 65536));
    set_object_long(head, y, read_work_long(spawn_base_y) + uint32_t(4 * s7(word) * 65536));
    return position + 2;
}

// The list holds one part_chain_item of 8 bytes a record, head first.
part_chain_result set_up_part_chain(uint32_t head, uint32_t list)
{
    uint16_t parameter = 0;
    uint32_t records = chain_records(head);
    for (uint32_t k = 0; k < records; ++k) {
        uint32_t record = head + object_record_size * k;
        uint16_t flags = m68k_read_word(list);
        set_object_word(record, status, uint16_t(object_word(record, status) | flags));
        set_object_word(record, contact, m68k_read_word(list + 2));
        uint16_t points = m68k_read_word(list + 4);
        set_object_word(record, hit_points, points);
        set_object_word(record, initial_hit_points, points);
        set_object_byte(record, kind, program_byte_at(list + 6));
        parameter = uint16_t((flags & 0xFF00) | program_byte_at(list + 7));
        list += 8;
    }
    return {parameter, list};
}
