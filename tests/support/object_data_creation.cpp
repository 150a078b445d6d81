/*
 * Lays out the object-creation data that tests feed to the program: each function packs its
 * arguments into bytes, words or longs and writes them at a fixed table address or at one the
 * caller picks. Spawn offsets go through one packing, spawn_position_word, whose result
 * wave_creation embeds in a 24-bit field that put_stall_record then reuses. wave_creation and
 * wave_command only return bytes, which reach the program as the records of put_wave_script. The
 * last function differs in writing work RAM instead of program data.
 */
#include "tests/support/object_data_creation.h"

#include "dustmoor/memory/work_ram.h"
#include "runtime/src/ram_access.h"

namespace {

// Counts in steps of 4 pixels, kept as a 7-bit two's complement number: -4 gives 0x7F, -256 gives
// 0x40 and 252 gives 0x3F. The division rounds towards zero, so an offset that is not a multiple
// of 4 loses its remainder.
uint32_t s7_bits(int pixels) { return uint32_t(pixels / 4) & 0x7F; }

} // namespace

void put_slot_group(synthetic_program& program, uint8_t group, uint32_t start, uint32_t end)
{
    put_long(program, slot_groups_address + 8 * group, start);
    put_long(program, slot_groups_address + 8 * group + 4, end);
}

void put_part_count(synthetic_program& program, uint8_t type, uint8_t count)
{
    // The type is taken as signed, so 0x80-0xFF land below the table's base: type 0xFF is the byte
    // at 0x015127.
    put_bytes(program, uint32_t(int32_t(part_counts_address) + int8_t(type)), {count});
}

uint16_t spawn_position_word(int x, int y, uint16_t high_bits)
{
    // Two spare bits, seven bits of x, seven bits of y. For x = 8 and y = -4 this is 2 << 7 | 0x7F
    // = 0x017F.
    return uint16_t((high_bits << 14) | (s7_bits(x) << 7) | s7_bits(y));
}

script_record script_jump(uint8_t control, uint8_t delay, uint32_t target)
{
    // The target takes the place of groups, type and program, so that put_object_script writes its
    // four bytes high byte first at offsets 2-5. A target of 0x00012345 becomes groups 0x00, type
    // 0x01 and program 0x2345.
    return {uint8_t(control | 0x40), delay,          uint8_t(target >> 24), uint8_t(target >> 16),
            uint16_t(target),        0,              0};
}

void put_object_script(synthetic_program& program, uint32_t address, std::initializer_list<script_record> records)
{
    for (const script_record& r : records) {
        put_bytes(program, address,
                  {r.control, r.delay, r.groups, r.type, uint8_t(r.program >> 8), uint8_t(r.program), uint8_t(r.dx),
                   uint8_t(r.dy)});
        address += 8;
    }
}

void put_wave_list(synthetic_program& program, uint32_t address, const std::vector<wave_entry>& entries)
{
    for (const wave_entry& e : entries) {
        // The low six bits of position give way to y8, so positions differ only in steps of 0x40.
        put_word(program, address, uint16_t((e.position & 0xFFC0) | (e.y8 & 0x3F)));
        // Ten bits are left for the script index: -1 is stored as 0xFFC0 before the conditions are
        // added.
        put_word(program, address + 2, uint16_t((uint16_t(e.script) << 6) | (e.conditions & 0x3F)));
        address += 4;
    }
}

std::vector<uint8_t> wave_creation(uint8_t argument, uint8_t type, int16_t program, int x, int y)
{
    // Ten bits of program index sit above the 14 position bits. Program 5 at x = 8, y = -4 packs
    // to 0x01417F, giving the bytes 0x01, 0x41, 0x7F.
    uint32_t packed = ((uint32_t(uint16_t(program)) & 0x3FF) << 14) | (spawn_position_word(x, y) & 0x3FFF);
    return {argument, type, uint8_t(packed >> 16), uint8_t(packed >> 8), uint8_t(packed)};
}

std::vector<uint8_t> wave_command(uint8_t command) { return {0, 0, command}; }

void put_wave_script(synthetic_program& program, int16_t index, uint32_t address, uint8_t flags_a, uint8_t flags_b,
                     uint8_t first_delay, const std::vector<wave_step>& steps)
{
    // A negative index reaches an entry below the table's base.
    put_long(program, uint32_t(int32_t(wave_scripts_address) + 4 * index), address);
    // The fourth header byte is the number of records, so a script can hold at most 255 steps.
    std::vector<uint8_t> bytes = {flags_a, flags_b, 0, uint8_t(steps.size()), first_delay};
    for (size_t k = 0; k < steps.size(); ++k) {
        bytes.insert(bytes.end(), steps[k].record.begin(), steps[k].record.end());
        // Delays stand between records only: two creations take 5 + 5 + 1 + 5 = 16 bytes, header
        // included.
        if (k + 1 < steps.size())
            bytes.push_back(steps[k].next_delay);
    }
    put_bytes(program, address, bytes);
}

void put_stall_record(synthetic_program& program, uint32_t k, uint16_t base_x, uint16_t base_y, uint8_t flags,
                      uint8_t argument, uint8_t type, int16_t program_index, int x, int y)
{
    uint32_t address = stall_records_address + 10 * k;
    // Called for the three packed bytes at indexes 2-4; the first two only repeat argument and
    // type.
    std::vector<uint8_t> creation = wave_creation(argument, type, program_index, x, y);
    put_bytes(program, address,
              {uint8_t(base_x >> 8), uint8_t(base_x), uint8_t(base_y >> 8), uint8_t(base_y), flags, argument, type,
               creation[2], creation[3], creation[4]});
}

void put_area_byte(synthetic_program& program, uint8_t stage, uint8_t value)
{
    put_bytes(program, area_bytes_address + stage, {value});
}

uint32_t put_map_patch_script(synthetic_program& program, uint32_t address, const std::vector<map_patch_step>& steps)
{
    for (const map_patch_step& s : steps) {
        put_bytes(program, address, {s.delay, s.second});
        address += 2;
        // An end step is just its two bytes. The loop goes on after it, so several scripts can be
        // laid end to end in one call.
        if (s.second == 255)
            continue;
        put_bytes(program, address, {uint8_t(s.dx), s.dy, uint8_t(s.layer >> 8), uint8_t(s.layer)});
        put_bytes(program, address + 4, s.data);
        address += 4 + uint32_t(s.data.size());
    }
    return address;
}

void put_set_piece_tables(synthetic_program& program, uint32_t pattern_address,
                          const std::vector<std::vector<uint8_t>>& patterns, const std::vector<uint8_t>& spawn_list,
                          const std::vector<uint32_t>& spawn_scripts)
{
    for (uint32_t p = 0; p < patterns.size(); ++p) {
        // Patterns start 8 bytes apart, so one longer than that would run into its neighbour.
        put_long(program, set_piece_offset_tables_address + 4 * p, pattern_address + 8 * p);
        put_bytes(program, pattern_address + 8 * p, patterns[p]);
    }
    // Only four bytes lie between this address and the spawn scripts' longs, which bounds the
    // list's length.
    put_bytes(program, set_piece_spawn_list_address, spawn_list);
    for (uint32_t k = 0; k < spawn_scripts.size(); ++k)
        put_long(program, set_piece_spawn_scripts_address + 4 * k, spawn_scripts[k]);
}

void put_unreached_wave_lists(synthetic_program& program, uint32_t address, uint32_t stages)
{
    put_wave_list(program, address, {unreached_wave});
    // Eight stages of two longs fill the 0x40 bytes up to stage_wave_shifts_address exactly; a
    // ninth stage's longs would fall on the first stages' shifts.
    for (uint32_t stage = 0; stage < stages; ++stage) {
        put_long(program, stage_wave_lists_address + 8 * stage, address);
        put_long(program, stage_wave_lists_address + 8 * stage + 4, address);
        put_bytes(program, stage_wave_shifts_address + 2 * stage, {0, 0});
    }
}

void point_wave_lists_at(uint32_t address)
{
    write_work_long(wave_list_a, address);
    write_work_long(wave_list_b, address);
    write_work_byte(wave_shift_a, 0);
    write_work_byte(wave_shift_b, 0);
}
