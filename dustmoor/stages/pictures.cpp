// Full-screen pictures of the tilemap layers. A picture is a rectangle of
// cells in run-length form: a header, then runs, each led by a kind byte
// that the program's table turns into one of six run routines.
#include "dustmoor/stages/pictures.h"
#include "dustmoor/memory/work_ram.h"
#include "runtime/src/calculation_device.h"

#include "dustmoor/flow/main_loop.h"
#include "dustmoor/flow/text_printing.h"
#include "dustmoor/flow/vblank.h"
#include "dustmoor/memory/register_cells.h"
#include "dustmoor/stages/palettes.h"
#include "dustmoor/stages/scene_routines.h"
#include "runtime/src/bus.h"
#include "runtime/src/game_program/program_table_names.h"
#include "runtime/src/ram_access.h"

namespace {

constexpr uint32_t picture_table_05adae = 0x05ADAE;
constexpr uint32_t picture_set_table_05a4d0 = 0x05A4D0;
constexpr uint8_t text_area_fill_tile = 0x90;
// Both end marks are tested before a character is drawn, so neither value can be printed.
constexpr uint8_t message_record_end = 0x7F;
constexpr uint8_t message_end = 0x7E;

// The attribute lives in a work cell and not in the cursor. The decoder does not reset it, so it
// carries over from one picture to the next.
uint8_t current_attribute() { return uint8_t(*cell(cell_picture_attribute)); }

// Counts of 0 stand for 256.
uint32_t run_count(uint8_t byte) { return byte == 0 ? 256 : byte; }

uint8_t next_data_byte(picture_cursor_record* cursor) { return program_byte(cursor->data++); }

// One cell of the rectangle; the last cell of the last row ends the picture.
void put_picture_cell(picture_cursor_record* cursor, uint8_t attribute, uint8_t code)
{
    // The width is reloaded at the next cell, not at the row's end, which lets a run stop at a
    // row's edge or cross it.
    if (cursor->columns == 0)
        cursor->columns = cursor->width;
    write_cell(cursor->destination, attribute, code);
    cursor->destination += 2;
    // After 40 cells the destination has moved 80 bytes and the skip adds 48, which makes the 128
    // bytes of a tilemap line.
    if (--cursor->columns == 0) {
        cursor->destination += cursor->row_skip;
        if (--cursor->rows == 0)
            cursor->done = true;
    }
}

// The answer of the calculation device to a command with the parameter as its argument.
uint16_t ask_calc_device(uint16_t command, uint8_t argument)
{
    write_work_word(calc_device_argument, argument);
    write_work_word(calc_device_command, command);
    // The answer is read only after both the argument and the command are written.
    return bus_read_word(0x1C0800, lane_both);
}

void set_layer_priorities(uint8_t register_0708, uint8_t register_0706)
{
    // The first argument belongs to the higher register address, the second to the lower.
    bus_write_byte(0x5C0709, register_0708);
    bus_write_byte(0x5C0707, register_0706);
}

void set_tile_banks(uint8_t bank_603b00, uint8_t bank_603e00)
{
    bus_write_byte(0x603B00, bank_603b00);
    bus_write_byte(0x603E00, bank_603e00);
}

void end_screen_job() { write_work_byte(screen_flag_1060ac, 0); }

} // namespace

uint32_t decode_tilemap_picture(uint32_t address)
{
    picture_cursor_record cursor{};
    // The header is six bytes: the long of the first cell's address, then the width and the rows,
    // where a 0 byte means 256.
    cursor.destination = m68k_read_long(address);
    cursor.width = run_count(program_byte(address + 4));
    cursor.rows = run_count(program_byte(address + 5));
    // For widths above 64 the subtraction wraps, and adding the result steps back: at width 256,
    // 512 bytes forward and 384 back still land one line below the row's start.
    cursor.row_skip = 128 - 2 * cursor.width;
    cursor.columns = 0;
    cursor.data = address + 6;
    while (!cursor.done) {
        // The kind is signed, so bytes from 0x80 up index below the table's address: 0xFF reads
        // the long at 0x00C52E.
        int8_t kind = int8_t(next_data_byte(&cursor));
        uint32_t routine = m68k_read_long(code_table_00c532 + uint32_t(4 * int32_t(kind))) & 0xFFFFFF;
        // The choice goes by the routine address found in the table, so the table alone decides
        // which kind byte means which run.
        switch (routine) {
        case picture_run_repeat_address: picture_run_repeat(&cursor); break;
        case picture_run_codes_address: picture_run_codes(&cursor); break;
        case picture_run_pairs_address: picture_run_pairs(&cursor); break;
        case picture_run_attribute_address: picture_run_attribute(&cursor); break;
        case picture_run_sequence_address: picture_run_sequence(&cursor); break;
        // A kind that names no run routine is a fault of the data: the
        // picture ends there, as at an end run, rather than running into code.
        case picture_run_end_address:
        default: picture_run_end(&cursor); break;
        }
    }
    // A picture that fills its last row stops at once without reading an end run, so the address
    // may lie in the middle of a run's data.
    return cursor.data;
}

// 0x00C54A
void picture_run_repeat(picture_cursor_record* cursor)
{
    uint32_t count = run_count(next_data_byte(cursor));
    uint8_t attribute = next_data_byte(cursor);
    uint8_t code = next_data_byte(cursor);
    *cell(cell_picture_attribute) = attribute;
    // A run may cross rows, but it is cut off when the rectangle is full, so it cannot write past
    // the last row.
    for (uint32_t n = 0; n < count && !cursor->done; ++n)
        put_picture_cell(cursor, attribute, code);
}

// 0x00C56A
void picture_run_end(picture_cursor_record* cursor) { cursor->done = true; }

// 0x00C57C
void picture_run_codes(picture_cursor_record* cursor)
{
    // The codes take the attribute last stored by a repeat or attribute run.
    uint32_t count = run_count(next_data_byte(cursor));
    for (uint32_t n = 0; n < count && !cursor->done; ++n)
        put_picture_cell(cursor, current_attribute(), next_data_byte(cursor));
}

// 0x00C5AC
void picture_run_pairs(picture_cursor_record* cursor)
{
    uint32_t count = run_count(next_data_byte(cursor));
    for (uint32_t n = 0; n < count && !cursor->done; ++n) {
        // The attributes of the pairs are not stored, so a later codes or sequence run still uses
        // the earlier one.
        uint8_t attribute = next_data_byte(cursor);
        uint8_t code = next_data_byte(cursor);
        put_picture_cell(cursor, attribute, code);
    }
}

// 0x00C5DC
void picture_run_attribute(picture_cursor_record* cursor) { *cell(cell_picture_attribute) = next_data_byte(cursor); }

// 0x00C5E2
void picture_run_sequence(picture_cursor_record* cursor)
{
    // Here the first code comes before the count, unlike the other counted runs. Codes wrap in a
    // byte: first 0xFE with count 4 gives 0xFE, 0xFF, 0x00, 0x01.
    uint8_t first = next_data_byte(cursor);
    uint32_t count = run_count(next_data_byte(cursor));
    for (uint32_t n = 0; n < count && !cursor->done; ++n)
        put_picture_cell(cursor, current_attribute(), uint8_t(first + n));
}

// 0x05A4D0
void draw_screen_05a4d0(uint8_t parameter)
{
    set_layer_priorities(0x34, 0x2C);
    set_tile_banks(0x10, 0x32);
    set_colour_bases_normal();
    clear_row_scroll();
    reset_scroll_registers();
    uint32_t i = ask_calc_device(0x6003, parameter);
    // The record's offset doubles as the window flags, of which bit 7 counts: index 10 gives 120
    // and clears 24 rows, index 11 gives 132 and clears 28.
    clear_text_window(uint8_t(12 * i));
    uint32_t record = picture_set_table_05a4d0 + 12 * i;
    // The record's third picture is drawn first, so the other two overwrite it wherever they share
    // cells.
    decode_tilemap_picture(m68k_read_long(record + 8));
    decode_tilemap_picture(m68k_read_long(record + 0));
    decode_tilemap_picture(m68k_read_long(record + 4));
    // Run after the pictures, this blanks whatever they put in the columns on either side of the
    // 36-column window; the other screens clear those columns before drawing.
    clear_tilemap_columns_600004();
    end_screen_job();
}

void clear_text_area_job(uint8_t parameter)
{
    // Parameter 0 clears 40 columns, two more on each side than the window forms; any other value
    // is passed on as window flags.
    if (parameter == 0)
        fill_tile_rectangle(0, text_area_fill_tile, 40, 28, 0x600118);
    else
        clear_text_window(parameter);
}

// 0x0A60DA
void draw_screen_0a60da(uint8_t)
{
    // The flag stays set while the screen is built and is cleared by the last call.
    write_work_byte(screen_flag_1060ac, 1);
    load_palettes(0x00E084);
    set_layer_priorities(0x34, 0x2C);
    set_tile_banks(0x10, 0x32);
    clear_row_scroll();
    reset_scroll_registers();
    clear_tilemap_columns_600004();
    decode_tilemap_picture(0x0A60DA);
    end_screen_job();
}

void print_message_job(uint8_t parameter)
{
    // Bit 7 selects erasing and the low seven bits the message, so 0x85 erases what 0x05 prints.
    bool erase = parameter & 0x80;
    uint32_t records = program_table_element(text_block_pointers, parameter & 0x7Fu);
    for (;;) {
        // A record is a long with the first cell's address, a colour byte and the text up to its
        // end mark.
        uint32_t address = m68k_read_long(records);
        uint8_t colour = program_byte(records + 4);
        uint32_t text = records + 5;
        for (;; ++text, address += 2) {
            uint8_t character = program_byte(text);
            if (character == message_end)
                return;
            if (character == message_record_end)
                break;
            // Erasing walks the same text and so blanks exactly the cells that printing filled.
            write_cell(address, colour, erase ? blank_tile : glyph_of(character));
        }
        // Records vary in length, so the next one is found only from the end mark of this one.
        records = text + 1;
    }
}

// 0x0A56A4
void draw_screen_0a56a4(uint8_t)
{
    set_layer_priorities(0x2C, 0x34);
    set_tile_banks(0x70, 0x32);
    clear_row_scroll();
    reset_scroll_registers();
    clear_tilemap_columns_600004();
    decode_tilemap_picture(0x0A56A4);
    // The second picture starts with the attribute the first one left, and it wins where they
    // overlap.
    decode_tilemap_picture(0x0A59F0);
    end_screen_job();
}

// 0x05ADAE
void draw_screen_05adae(uint8_t parameter)
{
    set_layer_priorities(0x34, 0x2C);
    uint32_t i = ask_calc_device(0x6000, parameter);
    // Each record is six bytes, two tile banks and the picture's address, so index 3 lies at
    // 0x05ADC0.
    uint32_t record = picture_table_05adae + 6 * i;
    set_tile_banks(program_byte(record), program_byte(record + 1));
    uint32_t picture = m68k_read_long(record + 2);
    clear_row_scroll();
    reset_scroll_registers();
    clear_tilemap_columns_600004();
    decode_tilemap_picture(picture);
    end_screen_job();
}

void clear_text_window(uint8_t flags)
{
    if (flags & 0x80)
        fill_tile_rectangle(0, blank_tile, 36, 28, 0x60011C);
    else
        fill_tile_rectangle(0, blank_tile, 36, 24, 0x60021C);
}

void fill_tile_rectangle(uint8_t attribute, uint8_t code, uint32_t columns, uint32_t rows, uint32_t destination)
{
    for (uint32_t row = 0; row < rows; ++row)
        for (uint32_t column = 0; column < columns; ++column)
            write_cell(destination + 128 * row + 2 * column, attribute, code);
    // Every fill clears the screen flag, so a caller that needs it set must set it after the fill.
    write_work_byte(screen_flag_1060ac, 0);
}

void set_tilemap_flip(uint8_t value)
{
    // Only bit 0 comes from the value; the other bits are kept from the shadow, so the register
    // write does not disturb them.
    uint8_t shadow = uint8_t((read_work_byte(flip_shadow) & ~0x01) | (value & 0x01));
    write_work_byte(flip_shadow, shadow);
    bus_write_byte(0x603D00, shadow);
}

void apply_setting_values(uint32_t record)
{
    for (uint32_t k = 0; k < 8; ++k)
        write_work_long(setting_values + 4 * k, m68k_read_long(record + 16 + 4 * k));
    // The flip byte is read after the copy of the 32 bytes that start at record + 16.
    set_tilemap_flip(read_work_byte(setting_flip_byte));
}
