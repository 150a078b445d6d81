// Palette loading and the colour bases. Palette RAM holds 128 palettes of 16
// colours; the loaders fill five banks of it from lists of palette pointers
// in the program data, all through the bus.
#include "dustmoor/stages/palettes.h"
#include "dustmoor/memory/work_ram.h"

#include "dustmoor/flow/text_printing.h"
#include "runtime/src/bus.h"
#include "runtime/src/game_program/program_table_names.h"
#include "runtime/src/ram_access.h"

namespace {

// Sixteen colours of two bytes each, which is also the distance from one palette to the next.
constexpr uint32_t palette_bytes = 32;
constexpr uint32_t bank_140c00 = 0x140C00;

// The banks of mask bits 0-3 and their palette counts minus one.
constexpr uint32_t mask_banks[4] = {0x140000, 0x140800, 0x140A00, 0x140400};
// The copy loop includes the count itself, so 7 means eight palettes and 31 means 32. The bank at
// 0x140400 thus takes 0x400 bytes and ends where the one at 0x140800 begins.
constexpr uint32_t mask_counts[4] = {7, 7, 7, 31};

void write_colour(uint32_t address, uint16_t colour) { bus_write_word(address, colour, lane_both); }

void set_colour_bases(uint8_t base_0712, uint8_t base_0714)
{
    bus_write_byte(0x5C0713, base_0712);
    bus_write_byte(0x5C0715, base_0714);
}

// The banks of the mask bits 0-3 from lists at the cursor, then the fill of bit 4.
void load_masked_banks(uint8_t mask, uint32_t cursor)
{
    // The cursor moves on only for a set bit, so a list holds the pointers of the chosen banks
    // without gaps: mask 0x05 takes the first long for 0x140000 and the second for 0x140A00.
    for (uint32_t bit = 0; bit < 4; ++bit)
        if (mask & (1u << bit))
            load_palette_list(mask_banks[bit], mask_counts[bit], &cursor);
    // Bit 4 takes no pointer from the list.
    if (mask & 0x10)
        fill_palette_blocks(bank_140c00, 31);
}

bool step_stage_palettes(const program_table_record& lists, const program_table_record& step_bits)
{
    uint8_t step = read_work_byte(palette_step_counter);
    write_work_byte(palette_step_counter, uint8_t(step + 1));
    uint32_t list = program_table_element(lists, read_work_byte(stage_number) & 0x3Fu);
    // Each step starts one long after the previous one, whatever number of banks that one loaded.
    // The offset wraps within a byte, so step 64 would start at the list's head again.
    uint32_t cursor = list + ((4u * step) & 0xFF);
    uint8_t mask = uint8_t(program_table_element(step_bits, step));
    load_masked_banks(mask, cursor);
    // Counted from 0, four calls return true, true, true, false. The steps only count up, so the
    // counter must be zeroed before a new series.
    return uint8_t(step + 1) < 4;
}

} // namespace

void load_palettes(uint32_t record)
{
    // The pointers follow the mask word directly; only the word's low byte counts.
    uint16_t mask = m68k_read_word(record);
    load_masked_banks(uint8_t(mask), record + 2);
}

// 0x00DEA4
void load_palettes_00dea4() { load_palettes(0x00DEA4); }

void load_palette_list(uint32_t bank, uint32_t count, uint32_t* cursor)
{
    // The cursor points to the address of a list, and that list in turn holds the addresses of the
    // palettes.
    uint32_t list = m68k_read_long(*cursor);
    *cursor += 4;
    copy_palette_blocks(bank, count, list);
}

void copy_palette_blocks(uint32_t destination, uint32_t count, uint32_t list)
{
    // A count of 0 still copies one palette.
    for (uint32_t n = 0; n <= count; ++n, list += 4, destination += palette_bytes) {
        uint32_t colours = m68k_read_long(list);
        for (uint32_t k = 0; k < 16; ++k)
            write_colour(destination + 2 * k, m68k_read_word(colours + 2 * k));
    }
}

void fill_palette_blocks(uint32_t destination, uint32_t count)
{
    // Count 31 from 0x140C00 stops just before 0x141000. The colour has only its five low bits
    // set, the red component as the fades split it.
    for (uint32_t a = destination; a < destination + palette_bytes * (count + 1); a += 2)
        write_colour(a, 0x001F);
}

void fill_palette_bank_140c00(uint32_t colours)
{
    for (uint32_t a = bank_140c00; a < 0x141000; a += 4) {
        // The high word goes to the even colours and the low word to the odd ones.
        write_colour(a, uint16_t(colours >> 16));
        write_colour(a + 2, uint16_t(colours));
    }
}

void fill_palette_white() { fill_palette_bank_140c00(0x7FFF7FFF); }

void clear_palette_bank_140c00()
{
    for (uint32_t a = bank_140c00; a < 0x140E00; a += 2)
        write_colour(a, 0x0000);
    // Eight palettes turn white after sixteen black ones; the bank's last eight, from 0x140F00,
    // keep their colours.
    for (uint32_t a = 0x140E00; a < 0x140F00; a += 2)
        write_colour(a, 0x7FFF);
}

// 0x00D3C2
bool step_stage_palettes_00d3c2() { return step_stage_palettes(palette_table_00d3c2, palette_step_bits_00d000); }

// 0x00D18A
bool step_stage_palettes_00d18a() { return step_stage_palettes(palette_table_00d18a, palette_step_bits_00d046); }

bool load_next_palette_set(uint16_t set_number)
{
    uint8_t step = read_work_byte(palette_step_counter);
    write_work_byte(palette_step_counter, uint8_t(step + 1));
    // A record is a mask word and one long, so step 2 reads at offset 12 and each mask has a
    // pointer for one bank.
    uint32_t record = program_table_element(palette_table_06d6c0, set_number & 0x3FFFu) + 6u * step;
    load_masked_banks(uint8_t(m68k_read_word(record)), record + 2);
    return uint8_t(step + 1) < 4;
}

// 0x05C20A
void set_colour_bases_normal() { set_colour_bases(0x04, 0x25); }

// 0x05C21C
void black_out_layers()
{
    set_colour_bases(0x0C, 0x36);
    fill_palette_bank_140c00(0x00000000);
}

// 0x05C236
void set_colour_bases_36() { set_colour_bases(0x04, 0x36); }

// 0x05C248
void white_out_layers()
{
    set_colour_bases(0x0C, 0x36);
    fill_palette_bank_140c00(0x7FFF7FFF);
}

// 0x05C262
void set_colour_bases_3f() { set_colour_bases(0x04, 0x3F); }
