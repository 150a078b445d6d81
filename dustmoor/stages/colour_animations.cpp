// Colour animations. A slot (10 bytes) holds its flags (0x20 a bank-0
// colour, 0x10 running backwards), its delay (0 free), the next script entry
// and the palette address of its colour. Script entries are 4 bytes: flags,
// delay, colour word (or, for a link, the long of the entry to go on with).
#include "dustmoor/stages/colour_animations.h"
#include "dustmoor/memory/work_ram.h"

#include "dustmoor/flow/text_printing.h"
#include "dustmoor/stages/palettes.h"
#include "runtime/src/bus.h"
#include "runtime/src/game_program/program_table_names.h"
#include "runtime/src/game_program/program_tables.h"
#include "runtime/src/m68k_runtime.h"
#include "runtime/src/ram_access.h"

namespace {

constexpr uint32_t slots_end = colour_animation_slots + 10 * colour_animation_slot_count;

uint32_t colour_address(uint32_t script)
{
    // Bits 12-13 choose the palette bank and the low 12 bits the colour: 0x1005 is colour 5 of
    // bank 1, 10 bytes in.
    uint16_t head = m68k_read_word(script);
    return program_table_element(palette_banks_00ce52, (head >> 12) & 3u) + 2u * (head & 0xFFF);
}

void write_colour(uint32_t address, uint16_t colour) { bus_write_word(address, colour, 0xFFFF); }

void step_slots(bool flagged_only)
{
    // Cleared on each pass and then gathered from all slots, so the bits tell of this pass alone.
    write_work_byte(colour_event_bits, 0);
    for (uint32_t slot = colour_animation_slots; slot < slots_end; slot += 10) {
        uint8_t delay = read_work_byte(slot + 1);
        // With flagged_only set, slots outside bank 0 keep their delays untouched and resume where
        // they stood.
        if (delay == 0 || (flagged_only && !(read_work_byte(slot) & 0x20)))
            continue;
        write_work_byte(slot + 1, uint8_t(delay - 1));
        if (delay != 1)
            continue;
        uint32_t entry = read_work_long(slot + 2);
        // A script of links only would never end: a slot follows at most 64.
        for (int links = 0; links < 64; ++links) {
            uint8_t flags = program_byte(entry);
            // Gathered before the entry's kind is tested, so links and end entries can raise event
            // bits too.
            write_work_byte(colour_event_bits, read_work_byte(colour_event_bits) | (flags & 0x0F));
            if (flags & 0x80) {
                write_work_byte(slot + 1, 0);
                break;
            }
            if (flags & 0x40) {
                entry = m68k_read_long(entry + 2);
                continue;
            }
            // The delay has already counted down to 0, so leaving here frees the slot; the colour
            // stays as last written. Running out of links ends the same way.
            if (flags & 0x20)
                break;
            uint8_t own = read_work_byte(slot);
            // A turning entry still shows its own colour, then the script goes back the way it
            // came: a turn at the third entry is followed by the second.
            if (flags & 0x10) {
                own ^= 0x10;
                write_work_byte(slot, own);
            }
            write_work_byte(slot + 1, program_byte(entry + 1));
            write_colour(read_work_long(slot + 6), m68k_read_word(entry + 2));
            write_work_long(slot + 2, (own & 0x10) ? entry - 4 : entry + 4);
            break;
        }
    }
}

} // namespace

void start_colour_animations(uint32_t list)
{
    uint32_t count = m68k_read_word(list);
    uint32_t slot = colour_animation_slots;
    for (uint32_t k = 0; k < count; ++k) {
        // The search carries on from the last slot taken, so a list fills slots in rising order.
        // When none is left, the remaining scripts are not started.
        while (slot < slots_end && read_work_byte(slot + 1) != 0)
            slot += 10;
        if (slot >= slots_end)
            return;
        uint32_t script = m68k_read_long(list + 2 + 4 * k);
        uint32_t destination = colour_address(script);
        uint32_t entry = script + 2;
        // Finds the first entry with a colour, since a link's bytes hold an address instead. Its
        // event bits are not recorded here.
        for (int links = 0; links < 64 && (program_byte(entry) & 0x40); ++links)
            entry = m68k_read_long(entry + 2);
        // Marks bank-0 colours for step_flagged_colour_animations; the backwards bit starts clear,
        // so scripts begin forwards.
        write_work_byte(slot, (m68k_read_word(script) & 0x3000) == 0 ? 0x20 : 0);
        write_work_byte(slot + 1, program_byte(entry + 1));
        write_work_long(slot + 2, entry + 4);
        write_work_long(slot + 6, destination);
        write_colour(destination, m68k_read_word(entry + 2));
        slot += 10;
    }
}

void start_stage_colour_animations()
{
    uint32_t list = program_table_element(palette_table_00d16a, read_work_byte(stage_number));
    if (m68k_read_word(list) != 0)
        start_colour_animations(list);
}

void step_colour_animations() { step_slots(false); }
void step_flagged_colour_animations() { step_slots(true); }

// 0x04E388
void stop_colour_animations(uint32_t list)
{
    uint32_t count = m68k_read_word(list);
    uint32_t slot = colour_animation_slots;
    for (uint32_t k = 0; k < count; ++k) {
        uint32_t destination = colour_address(m68k_read_long(list + 2 + 4 * k));
        // Slots are matched by palette address, and the search does not go back after a match. The
        // list must therefore name its colours in slot order, as start_colour_animations fills
        // them; a colour not found ends the whole call.
        while (slot < slots_end && (read_work_byte(slot + 1) == 0 || read_work_long(slot + 6) != destination))
            slot += 10;
        if (slot >= slots_end)
            return;
        write_work_byte(slot + 1, 0);
        write_work_long(slot + 2, 0);
        write_work_long(slot + 6, 0);
        slot += 10;
    }
}

void run_colour_base_script(uint32_t script)
{
    uint8_t countdown = read_work_byte(flow_countdown);
    write_work_byte(flow_countdown, uint8_t(countdown - 1));
    // Acts only as the count goes from 1 to 0, so a caller starts the script with a countdown of
    // 1. A count of 0 wraps to 255.
    if (countdown != 1)
        return;
    uint8_t index = read_work_byte(flow_countdown_low);
    // Entries are 6 bytes, a frame count and a long that selects a routine: index 3 lies at script
    // + 18.
    uint32_t entry = script + 6u * index;
    uint16_t frames = m68k_read_word(entry);
    // The index is left on the end entry, so later calls do not run past it.
    if (frames == 0xFFFF)
        return;
    write_work_byte(flow_countdown, uint8_t(frames));
    // The long is compared as a key and not jumped to; an unlisted value changes no colours but
    // still takes its frames.
    switch (m68k_read_long(entry + 2)) {
    case 0x05C20A: set_colour_bases_normal(); break;
    case 0x05C21C: black_out_layers(); break;
    case 0x05C236: set_colour_bases_36(); break;
    case 0x05C248: white_out_layers(); break;
    case 0x05C262: set_colour_bases_3f(); break;
    default: break;
    }
    write_work_byte(flow_countdown_low, uint8_t(index + 1));
}
