// Palette fades: up to six palettes move from their current colours to
// target palettes over 2^n frames, each component in 8.8 fixed point.
#include "dustmoor/flow/main_loop.h"
#include "runtime/src/calculation_device.h"
#include "dustmoor/stages/palettes.h"
#include "runtime/src/bus.h"
#include "runtime/src/game_program/program_table_names.h"
#include "runtime/src/ram_access.h"

namespace {


uint32_t slot_address(uint32_t slot) { return fade_slots + fade_slot_size * slot; }
// The value word of component c (0 red, 1 green, 2 blue) of colour k; its step follows.
uint32_t component_address(uint32_t slot, uint32_t k, uint32_t c) { return slot_address(slot) + 4 + 12 * k + 4 * c; }

// The signed 16-bit difference shifted right arithmetically by n, as the
// 68000's word shift does for any count.
uint16_t fade_step(uint16_t target, uint16_t value, uint32_t n)
{
    int16_t difference = int16_t(uint16_t(target - value));
    if (n > 15)
        n = 15;
    return uint16_t(int16_t(difference >> n));
}

// Slots and targets of a fade record; `destination` gives the palette of an entry word.
void fill_fade_slots(uint32_t record, uint32_t (*destination)(uint16_t))
{
    for (uint32_t slot = 0; slot < fade_slot_count; ++slot)
        write_work_long(slot_address(slot), 0);
    uint16_t count = m68k_read_word(record);
    if (count == 0)
        return;
    uint32_t n = m68k_read_word(record + 2) & 0x3Fu;
    write_work_word(fade_frames_left, uint16_t(n < 16 ? 1u << n : 0));

    // The slots end where the step counter and the fade's own counters begin:
    // a record with more entries than slots fades its first six.
    uint32_t entries = count < fade_slot_count ? count : fade_slot_count;
    for (uint32_t e = 0; e < entries; ++e) {
        uint32_t entry = record + 4 + 6 * e;
        uint32_t palette = destination(m68k_read_word(entry));
        uint32_t targets = m68k_read_long(entry + 2);
        write_work_long(slot_address(e), palette);
        for (uint32_t k = 0; k < 16; ++k) {
            uint16_t current = bus_read_word(palette + 2 * k, lane_both);
            uint16_t target = m68k_read_word(targets + 2 * k);
            uint16_t values[3] = {uint16_t((current & 0x1F) << 8), uint16_t((current & 0x3E0) << 3),
                                  uint16_t((current >> 2) & 0x1F00)};
            uint16_t goals[3] = {uint16_t((target & 0x1F) << 8), uint16_t((target & 0x3E0) << 3),
                                 uint16_t((target >> 2) & 0x1F00)};
            for (uint32_t c = 0; c < 3; ++c) {
                write_work_word(component_address(e, k, c), values[c]);
                write_work_word(component_address(e, k, c) + 2, fade_step(goals[c], values[c], n));
            }
        }
    }
}

uint32_t banked_palette(uint16_t word)
{
    return program_table_element(palette_banks_00ce52, (word >> 8) & 3u) + 32u * (word & 0xFFu);
}

uint32_t offset_palette(uint16_t word)
{
    write_work_word(calc_device_command, 0x6007);
    write_work_word(calc_device_argument, word);
    int16_t answer = int16_t(bus_read_word(0x1C0800, lane_both));
    return program_table_element(palette_banks_05c358, (word >> 8) & 7u) + uint32_t(32 * int32_t(answer));
}

} // namespace

void start_palette_fade(uint32_t record)
{
    write_work_word(fade_frames_left, 0);
    fill_fade_slots(record, banked_palette);
}

void start_palette_fade_offset(uint32_t record) { fill_fade_slots(record, offset_palette); }

bool step_palette_fade()
{
    uint16_t frames = read_work_word(fade_frames_left);
    if (frames == 0)
        return true;
    for (uint32_t slot = 0; slot < fade_slot_count; ++slot) {
        uint32_t palette = read_work_long(slot_address(slot));
        if (palette == 0)
            continue;
        for (uint32_t k = 0; k < 16; ++k) {
            uint16_t values[3];
            for (uint32_t c = 0; c < 3; ++c) {
                uint32_t at = component_address(slot, k, c);
                values[c] = uint16_t(read_work_word(at) + read_work_word(at + 2));
                write_work_word(at, values[c]);
            }
            uint16_t colour = uint16_t(uint16_t(((values[0] >> 5) | (values[1] & 0x1F00)) >> 3) |
                                       uint16_t((values[2] & 0x1F00) << 2));
            bus_write_word(palette + 2 * k, colour, lane_both);
        }
    }
    write_work_word(fade_frames_left, uint16_t(frames - 1));
    return frames == 1;
}
