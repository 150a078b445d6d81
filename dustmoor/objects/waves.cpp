#include "dustmoor/objects/waves.h"

#include "dustmoor/memory/work_ram.h"
#include "dustmoor/objects/object_scripts.h"
#include "dustmoor/stages/scrolling.h"
#include "runtime/src/game_program/program_table_names.h"
#include "runtime/src/m68k_runtime.h"
#include "runtime/src/ram_access.h"

#if !DUSTMOOR_ARCADE
#include "extended/front_end_hooks.h"
#endif

namespace {

// Program data of the waves and the stall timer: each stall_record is 10
// bytes; a wave list is a run of wave_list_entry items of 4 bytes, sorted by
// position.
constexpr uint32_t wave_scripts_015fec = 0x015FEC; // a long a wave script, indexed signed
constexpr uint32_t stall_records_0161ec[5] = {0x0161EC, 0x0161F6, 0x016200, 0x01620A, 0x016214};

constexpr uint16_t wave_start_x = 432;
constexpr uint16_t left_entry_shift = 352;

// Slot fields (68000 offsets).
constexpr uint32_t slot_flags = 0x00, slot_tags = 0x01, slot_records_left = 0x02, slot_delay = 0x03;
constexpr uint32_t slot_x = 0x04, slot_y = 0x08, slot_record = 0x0C, slot_entry_bits = 0x10;
constexpr uint32_t slot_lateness = 0x12, slot_script_index = 0x16;

// Slot flag bits.
constexpr uint8_t flag_open = 0x01, flag_new = 0x02, flag_wait_mode = 0x04, flag_from_left = 0x08;
constexpr uint8_t flag_second_pair = 0x20, flag_x_fixed = 0x40, flag_y_fixed = 0x80;
// Tag bits (+0x01), taken from the script's flags B.
constexpr uint8_t tag_group = 0x07, tag_cancel = 0x08, tag_wait_group = 0x10, tag_pause = 0x20;

constexpr uint16_t stall_step = 900, stall_cycle = 3600, stall_long_wait = 14400;

uint8_t program_byte_at(uint32_t address) { return *m68k_byte_pointer(address); }

uint16_t right_margin()
{
#if DUSTMOOR_ARCADE
    return 0;
#else
    return wide_right_margin;
#endif
}

// A list entry's position: its high ten bits, shifted right logically by the
// list's shift (taken modulo 64; a 16-bit shift of 16 or more leaves 0).
uint16_t entry_position(uint16_t word, uint8_t shift)
{
    uint32_t by = shift & 63u;
    return by >= 16 ? 0 : uint16_t((word & 0xFFC0u) >> by);
}

// An entry's y in pixels: 8 × the low six bits, 384 or more taken as the low
// byte signed.
int32_t entry_y(uint16_t word)
{
    int32_t y = int32_t(word & 0x3F) * 8;
    return y >= 384 ? int8_t(uint8_t(y)) : y;
}

bool entry_passed_over(uint8_t conditions)
{
    uint8_t players = read_work_byte(player_count);
    return ((conditions & 0x01) && players < 2) || ((conditions & 0x02) && players < 3) ||
           ((conditions & 0x04) && players < 4) || ((conditions & 0x08) && read_work_byte(round_flag_10430b) == 0);
}

// Every access to a slot lies in work RAM: the whole 32 bytes are checked.
void check_slot(uint32_t slot) { (void)work_ram_offset(slot, wave_slot_size); }

void free_slot(uint32_t slot)
{
    write_work_byte(slot + slot_flags, 0);
    write_work_byte(slot + slot_tags, 0);
}

bool group_alive(uint8_t group)
{
    return group != 0 && read_work_byte(spawn_group_counters + group) != 0;
}

void run_wave_command(uint8_t command)
{
    switch (command) {
    case 0: select_scroll_sound_94(); return;
    case 1: select_scroll_sound_14(); return;
    case 2: write_work_byte(object_flag_104318, 1); return;
    case 3: write_work_byte(object_flag_104318, 0); return;
    case 4: write_work_byte(wave_flag_10432b, 1); return;
    case 5: start_screen_sway(); return;
    case 6: stop_screen_sway(); return;
    default: return; // quirk: commands 7-255 do nothing but still take their 3 bytes
    }
}

// Runs the slot's record at +0x0C, and the ones after it while their delay
// is 0; frees the slot after its last record.
void run_wave_records(uint32_t slot)
{
    for (;;) {
        uint32_t record = read_work_long(slot + slot_record);
        uint8_t type_byte = program_byte_at(record + 1);
        uint32_t length = 3;
        if (type_byte != 0) {
            // quirk: the tags go into the spawn flags, so list B's objects
            // (tag 64) get +0x03 bit 6.
            write_work_byte(spawn_flags_105841, read_work_byte(slot + slot_tags));
            write_work_long(spawn_base_x, read_work_long(slot + slot_x));
            write_work_long(spawn_base_y, read_work_long(slot + slot_y));
            uint16_t program = uint16_t(int16_t(m68k_read_word(record + 2)) >> 6);
            create_object_in_slot_group(program_byte_at(record), type_byte, program, record + 3);
            length = 5;
        } else {
            run_wave_command(program_byte_at(record + 2));
        }
        uint8_t left = read_work_byte(slot + slot_records_left);
        write_work_byte(slot + slot_records_left, uint8_t(left - 1));
        if (left == 1) {
            free_slot(slot);
            return;
        }
        uint8_t delay = program_byte_at(record + length);
        write_work_byte(slot + slot_delay, delay);
        write_work_long(slot + slot_record, record + length + 1);
        if (delay != 0)
            return;
    }
}

// A new slot reads its script's header; false when the wave is cancelled or
// waits for its first record.
bool open_new_slot(uint32_t slot)
{
    int16_t index = int16_t(read_work_word(slot + slot_script_index));
    uint32_t script = m68k_read_long(uint32_t(int32_t(wave_scripts_015fec) + 4 * int32_t(index)));
    uint8_t flags_a = program_byte_at(script), flags_b = program_byte_at(script + 1);
    uint8_t group = flags_b & tag_group;
    bool late = read_work_word(slot + slot_lateness) != 0;
    if ((late && (flags_a & 0x10) == 0) || ((flags_b & tag_cancel) && read_work_byte(object_flag_104317) != 0) ||
        group_alive(group)) {
        free_slot(slot);
        return false;
    }
    uint8_t flags = read_work_byte(slot + slot_flags);
    if (flags_a & flag_from_left) {
        write_work_word(slot + slot_x, uint16_t(read_work_word(slot + slot_x) - left_entry_shift));
        flags |= flag_from_left;
    }
    flags = uint8_t((flags | (flags_a & (flag_y_fixed | flag_x_fixed | flag_second_pair | flag_wait_mode))) & ~flag_new);
    write_work_byte(slot + slot_flags, flags);
    uint8_t tags = read_work_byte(slot + slot_tags);
    write_work_byte(slot + slot_tags, uint8_t(tags | group | (flags_b & (tag_cancel | tag_wait_group | tag_pause))));
    write_work_byte(slot + slot_records_left, program_byte_at(script + 3));
    write_work_byte(slot + slot_delay, program_byte_at(script + 4));
    write_work_long(slot + slot_record, script + 5);
    return program_byte_at(script + 4) == 0;
}

// An open slot follows the scroll and counts its delay; true when its next
// record is due. False too when the slot was cancelled.
bool step_open_slot(uint32_t slot)
{
    uint8_t flags = read_work_byte(slot + slot_flags);
    uint8_t tags = read_work_byte(slot + slot_tags);
    if ((tags & tag_cancel) && read_work_byte(object_flag_104317) != 0) {
        free_slot(slot);
        return false;
    }
    bool second = (flags & flag_second_pair) != 0;
    uint16_t dx = read_work_word(second ? scroll_delta_104114 : scroll_delta_104110);
    uint16_t dy = read_work_word(second ? scroll_delta_104116 : scroll_delta_104112);
    if ((flags & flag_y_fixed) == 0)
        write_work_word(slot + slot_y, uint16_t(read_work_word(slot + slot_y) + dy));
    if ((flags & flag_x_fixed) == 0)
        write_work_word(slot + slot_x, uint16_t(read_work_word(slot + slot_x) - dx));
    bool counts;
    if (flags & flag_wait_mode) {
        uint8_t next_group = uint8_t((program_byte_at(read_work_long(slot + slot_record)) >> 4) & 7);
        counts = !((tags & tag_pause) && read_work_byte(object_flag_104318) != 0) &&
                 !((tags & tag_wait_group) && group_alive(next_group));
    } else {
        counts = dx != 0 || dy != 0;
    }
    if (!counts)
        return false;
    uint8_t delay = read_work_byte(slot + slot_delay);
    write_work_byte(slot + slot_delay, uint8_t(delay - 1));
    return delay == 1;
}

} // namespace

wave_walk start_waves_at_scroll(uint8_t list_tag, uint8_t shift, uint32_t position, wave_walk walk)
{
    uint16_t scroll = uint16_t(position >> 16);
    for (;;) {
        uint32_t entry = walk.list_pointer;
        uint16_t word_0 = m68k_read_word(entry);
        uint16_t at = entry_position(word_0, shift);
        if (scroll < at)
            return walk;
        uint8_t conditions = program_byte_at(entry + 3);
        if (entry_passed_over(conditions)) {
            walk.list_pointer += 4;
            continue;
        }
        check_slot(walk.slot_pointer);
        while (read_work_byte(walk.slot_pointer + slot_flags) != 0) {
            walk.slot_pointer += wave_slot_size;
            if (walk.slot_counter-- == 0)
                return walk;
            check_slot(walk.slot_pointer);
        }
        uint32_t slot = walk.slot_pointer;
        uint32_t lateness = uint32_t(uint16_t(at - scroll)) << 16;
        write_work_byte(slot + slot_flags, flag_open | flag_new);
        write_work_byte(slot + slot_tags, list_tag);
        write_work_long(slot + slot_lateness, lateness);
        write_work_long(slot + slot_x, (uint32_t(uint16_t(wave_start_x + right_margin())) << 16) + lateness);
        write_work_long(slot + slot_y, uint32_t(entry_y(word_0) * 65536));
        write_work_word(slot + slot_script_index, uint16_t(int16_t(m68k_read_word(entry + 2)) >> 6));
        write_work_byte(slot + slot_entry_bits, uint8_t(conditions & 0x3F));
        write_work_byte(slot + slot_records_left, 0);
        write_work_byte(slot + slot_delay, 0);
        walk.list_pointer += 4;
        walk.slot_pointer += wave_slot_size;
        if (walk.slot_counter-- == 0)
            return walk;
    }
}

void run_wave_scripts()
{
    for (uint32_t i = 0; i < wave_slot_total; ++i) {
        uint32_t slot = wave_slots + wave_slot_size * i;
        check_slot(slot);
        uint8_t flags = read_work_byte(slot + slot_flags);
        if ((flags & flag_open) == 0)
            continue;
        // quirk: a new slot neither follows the scroll nor counts on the
        // frame it reads its script.
        bool due = (flags & flag_new) ? open_new_slot(slot) : step_open_slot(slot);
        if (due)
            run_wave_records(slot);
    }
}

void run_stall_timer()
{
    uint16_t count = read_work_word(stall_counter);
    uint16_t last = read_work_word(stall_last_scroll);
    uint16_t scroll = read_work_word(map_scroll_x);
    write_work_word(stall_counter, 0);
    write_work_word(stall_last_scroll, scroll);
    if (scroll != last)
        return;
    if (program_table_element(area_bytes_012fbc, read_work_byte(stage_number)) == 0 ||
        read_work_byte(game_phase_step) != 0 || read_work_byte(object_flag_104318) != 0)
        return;
    count = uint16_t(count + 1);
    write_work_word(stall_counter, count);
    if (read_work_byte(wave_flag_10432b) != 0 || read_work_byte(scroll_flag_1060ad) != 0) {
        if (count >= stall_long_wait) {
            spawn_from_stall_record(stall_records_0161ec[4]);
            write_work_word(stall_counter, 0);
        }
        return;
    }
    if (count >= stall_cycle) {
        spawn_from_stall_record(stall_records_0161ec[3]);
        write_work_word(stall_counter, 0);
    } else if (count % stall_step == 0) {
        spawn_from_stall_record(stall_records_0161ec[count / stall_step - 1]);
    }
}

void spawn_from_stall_record(uint32_t record)
{
    write_work_long(spawn_base_x, uint32_t(m68k_read_word(record)) << 16);
    write_work_long(spawn_base_y, uint32_t(m68k_read_word(record + 2)) << 16);
    write_work_byte(spawn_flags_105841, program_byte_at(record + 4));
    uint16_t program = uint16_t(int16_t(m68k_read_word(record + 7)) >> 6);
    create_object_in_slot_group(program_byte_at(record + 5), program_byte_at(record + 6), program, record + 8);
}
