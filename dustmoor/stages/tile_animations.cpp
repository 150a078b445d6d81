// Tile animations. Each slot runs a script of 4-byte entries (flags, delay,
// metatile word); an entry's metatile is drawn at the slot's destination when
// its turn comes.
#include "dustmoor/stages/tile_animations.h"
#include "dustmoor/memory/work_ram.h"

#include "dustmoor/flow/sound_queue.h"
#include "dustmoor/flow/text_printing.h"
#include "dustmoor/stages/metatiles.h"
#include "runtime/src/bus.h"
#include "runtime/src/game_program/program_table_names.h"
#include "runtime/src/game_program/program_tables.h"
#include "runtime/src/m68k_runtime.h"
#include "runtime/src/ram_access.h"

namespace {

// Copies one metatile of 32 bytes. The source holds its four rows of 8 bytes one after another,
// while the rows at the destination lie 128 bytes apart; metatile 3 is read from base + 96.
void draw_animation_metatile(uint32_t base, uint8_t number, uint32_t destination)
{
    uint32_t source = base + 32u * number;
    for (uint32_t j = 0; j < 4; ++j)
        for (uint32_t k = 0; k < 8; ++k)
            bus_write_byte(destination + 128 * j + k, program_byte(source + 8 * j + k));
}

} // namespace

void start_tile_animations(uint32_t table)
{
    uint32_t record = m68k_read_long(table + 4u * (read_work_byte(stage_part) & 0x3F));
    // The long just before the record is the address that the definition offsets further down are
    // added to.
    uint32_t definitions = m68k_read_long(record - 4);
    uint32_t base = m68k_read_long(record);
    uint32_t count = m68k_read_word(record + 4);
    uint32_t slot = tile_animation_slots;
    for (uint32_t k = 0; k < count; ++k) {
        // The search goes on from the last slot filled and never turns back. When no slot is free,
        // the rest of the stage's list is dropped.
        while (slot < tile_animation_slots_end && read_work_byte(slot + slot_delay) != 0)
            slot += 16;
        if (slot >= tile_animation_slots_end)
            return;
        // Offsets are signed 16-bit words, so a definition may also lie before the base address.
        uint32_t definition = definitions + uint32_t(int32_t(int16_t(m68k_read_word(record + 6 + 2 * k))));
        uint8_t row = program_byte(definition);
        uint8_t place = program_byte(definition + 1);
        // The low four bits of place step 8 bytes across and the high four step 512 bytes, which
        // is four rows down: 0x23 adds 24 + 1024.
        uint32_t destination = program_table_element(tile_row_base_offsets, row & 0x3Fu) + 8u * (place & 0x0F) +
                               512u * (place >> 4);
        uint32_t entry = definition + 2;
        while (m68k_read_word(entry) & 0x8000)
            entry = m68k_read_long(entry + 2);
        write_work_byte(slot + slot_flags, 0);
        // The delay also marks the slot as taken, so an entry delay of 0 would draw its metatile
        // once and leave the slot free.
        write_work_byte(slot + slot_delay, program_byte(entry + 1));
        write_work_long(slot + slot_next, entry + 4);
        write_work_long(slot + slot_destination, destination);
        write_work_long(slot + slot_base, base);
        draw_animation_metatile(base, program_byte(entry + 3), destination);
        slot += 16;
    }
}

void step_tile_animations()
{
    write_work_byte(tile_event_bits, 0);
    for (uint32_t slot = tile_animation_slots; slot < tile_animation_slots_end; slot += 16) {
        uint8_t delay = read_work_byte(slot + slot_delay);
        if (delay == 0)
            continue;
        write_work_byte(slot + slot_delay, uint8_t(delay - 1));
        // A delay of 1 has just become 0, which means the next entry is due now. Every way out of
        // the loop below that stores no new delay therefore leaves the slot free, with its last
        // metatile still on screen.
        if (delay != 1)
            continue;
        uint32_t entry = read_work_long(slot + slot_next);
        // A script of links only would never end: a slot follows at most 64.
        for (int links = 0; links < 64; ++links) {
            uint8_t flags = program_byte(entry);
            // Event bits are gathered from every entry passed in this frame, links and ends
            // included, over all slots.
            write_work_byte(tile_event_bits, read_work_byte(tile_event_bits) | (flags & 0x0F));
            if (flags & 0x80) {
                write_work_byte(slot + slot_delay, 0);
                break;
            }
            if (flags & 0x40) {
                entry = m68k_read_long(entry + 2);
                continue;
            }
            if (flags & 0x20)
                break;
            uint8_t own = read_work_byte(slot + slot_flags);
            if (flags & 0x10) {
                // Bit 0x10 turns the direction, and the turning entry itself is still drawn. At
                // entry 0x1008 a slot now running backwards goes on to 0x1004, one running
                // forwards to 0x100C.
                own ^= 0x10;
                write_work_byte(slot + slot_flags, own);
            }
            write_work_byte(slot + slot_delay, program_byte(entry + 1));
            draw_animation_metatile(read_work_long(slot + slot_base), program_byte(entry + 3),
                                    read_work_long(slot + slot_destination));
            write_work_long(slot + slot_next, (own & 0x10) ? entry - 4 : entry + 4);
            break;
        }
    }
}

void step_picture_script(uint32_t script)
{
    uint32_t base = m68k_read_long(script - 4);
    write_work_long(picture_script_record + 2, base);
    uint32_t c = script;
    // Links here are signed offsets from the base in front of the script, unlike the full
    // addresses of the tile animations.
    for (int links = 0; links < 64 && (m68k_read_word(c) & 0x8000); ++links)
        c = base + uint32_t(int32_t(int16_t(m68k_read_word(c + 2))));
    uint16_t w = m68k_read_word(c);
    c += 2;
    // With bit 0x2000 a sound word stands between the head word and the picture's offset, so c
    // must pass it first.
    if (w & 0x2000) {
        queue_sound_code(uint8_t(m68k_read_word(c)));
        c += 2;
    }
    write_work_byte(picture_script_record + 1, uint8_t(w));
    draw_metatile_picture(base + uint32_t(int32_t(int16_t(m68k_read_word(c)))));
    write_work_long(picture_script_record + 6, c + 2);
}
