// The main loop's jobs that print and erase texts, set the attributes the
// texts use, draw the status bar, fill layers with one cell and hand the
// background pictures and tile animations to the stage routines. Indices
// from the job words read the program's tables through the checked table
// reader: an index past a table reads the program data that follows it.
#include "dustmoor/flow/text_jobs.h"

#include "dustmoor/flow/flow_bytes.h"
#include "dustmoor/flow/main_loop.h"
#include "dustmoor/flow/scores.h"
#include "dustmoor/flow/text_printing.h"
#include "dustmoor/memory/register_cells.h"
#include "dustmoor/memory/work_ram.h"
#include "dustmoor/stages/metatiles.h"
#include "dustmoor/stages/palettes.h"
#include "dustmoor/stages/pictures.h"
#include "dustmoor/stages/tile_animations.h"
#include "runtime/src/bus.h"
#include "runtime/src/game_program/program_table_names.h"
#include "runtime/src/ram_access.h"

namespace {

// Turns one-byte job parameters into writes of tilemap cells. The bits of a parameter choose a
// table entry, a text size, erasing instead of printing, or the layers to draw, and the jobs then
// write cells themselves or hand record addresses to the printers of text_printing. Jobs share
// state through work RAM: message_attribute and number_attribute stay set for later prints, and
// last_job_parameter keeps the parameter of some of them. The picture, animation and layer-fill
// jobs lower pending_jobs once when their drawing is done, and the full-screen map sets it to
// zero; the text jobs leave that count alone.
constexpr uint32_t second_extend_shown = 0x104395;
constexpr uint32_t stage_map_pairs = 0x008DFE;
constexpr uint32_t vertical_bar_addresses = 0x009892;
constexpr uint32_t full_screen_picture = 0x05D502;
constexpr uint32_t icon_row = 0x600208;

// Each pair is a tile list and the tile address of its top left cell. The addresses lie 0x12 bytes
// apart, so the four panels start nine cells from each other in the same row.
constexpr uint32_t status_bar_lists[4][2] = {
    {0x008A28, 0x60011C}, {0x008A64, 0x60012E}, {0x008AA0, 0x600140}, {0x008ADC, 0x600152}};

// The byte wraps, so a call at 0 would leave 255 jobs pending. Each counted job must therefore
// lower it exactly once.
void lower_pending_jobs() { write_work_byte(pending_jobs, uint8_t(read_work_byte(pending_jobs) - 1)); }

void fill_layer(uint32_t start, uint8_t attribute, uint8_t code)
{
    // 0x1000 bytes are 2048 cells of two bytes, or 32 rows of 128 bytes.
    for (uint32_t a = start; a < start + 0x1000; a += 2)
        write_cell(a, attribute, code);
}

using picture_routine = void (*)(uint32_t);
void decode_picture_of_list(uint32_t address) { decode_tilemap_picture(address); }
// The order is the bit order of the job parameter: entry n runs for bit n. Moving an entry changes
// which picture address reaches which routine.
constexpr picture_routine background_pictures[7] = {
    draw_metatile_window_600118, draw_metatile_window_601118, draw_metatile_window_602118,
    draw_metatiles_601000,       draw_metatiles_602000,       draw_metatile_block,
    decode_picture_of_list,
};

} // namespace

// Bit 7 asks for erasing and the low seven bits pick the text, so 0x85 erases text 5. These
// records hold only a tile address before their characters; the attribute comes from
// message_attribute, which must be set before this job runs.
void print_game_text_job(uint8_t parameter)
{
    bool erase = parameter & 0x80;
    uint8_t attribute = read_work_byte(message_attribute);
    uint32_t records = program_table_element(game_texts, parameter & 0x7Fu);
    for (;;) {
        uint32_t address = m68k_read_long(records);
        uint32_t text = records + 4;
        for (;; ++text, address += 2) {
            uint8_t character = program_byte(text);
            if (character == text_end)
                return;
            if (character == record_end)
                break;
            // Erasing is tested before '[', so a bracket is blanked like any other character. The
            // blank keeps the message attribute.
            if (erase)
                write_cell(address, attribute, blank_tile);
            else if (character == '[')
                write_cell(address, uint8_t(attribute | 0x01), 0xED);
            else
                write_cell(address, attribute, glyph_of(character));
        }
        records = text + 1;
    }
}

void set_message_attribute_job(uint8_t parameter) { write_work_byte(message_attribute, parameter); }

void set_number_attribute_job(uint8_t parameter) { write_work_byte(number_attribute, parameter); }

// Bit 0 of the parameter prints all four scores; without it only joined players get one. With
// parameter 0 and joined_players 0x05, players 0 and 2 are printed. The panels are drawn first, so
// a score wins in any cell they share.
void draw_status_bar_job(uint8_t parameter)
{
    for (const auto& list : status_bar_lists)
        draw_tile_list(list[1], list[0]);
    uint8_t joined = read_work_byte(joined_players);
    for (uint8_t player = 0; player < 4; ++player)
        if ((parameter & 0x01) || (joined & (1u << player)))
            print_player_score(player);
}

// A parameter other than zero draws the pictures of its set bits from the list at
// picture_list_pointer; zero draws the two metatile pictures of the current stage. A parameter of
// 0x80 has no picture bit and draws nothing, yet still lowers the count.
void draw_background_pictures_job(uint8_t parameter)
{
    write_work_byte(last_job_parameter, parameter);
    if (parameter != 0) {
        uint32_t list = read_work_long(picture_list_pointer);
        for (uint32_t bit = 0; bit < 7; ++bit) {
            if (!(parameter & (1u << bit)))
                continue;
            // The list is packed: only set bits consume an address. With parameter 0x12, the first
            // long goes to entry 1 and the second to entry 4.
            uint32_t picture = m68k_read_long(list);
            list += 4;
            background_pictures[bit](picture);
        }
    } else {
        // Every stage has two longs, so stage 3 reads its pair at 0x008DFE + 24 = 0x008E16.
        uint32_t pair = stage_map_pairs + 8u * read_work_byte(stage_number);
        draw_metatiles_601000(m68k_read_long(pair));
        draw_metatiles_602000(m68k_read_long(pair + 4));
    }
    lower_pending_jobs();
}

// Bit 0 starts the animations from the address in cell_job_address, which must be filled before
// the job runs. Without the bit, the animations already started move on one step.
void tile_animation_job(uint8_t parameter)
{
    write_work_byte(last_job_parameter, parameter);
    if (parameter & 0x01)
        start_tile_animations(*cell(cell_job_address));
    else
        step_tile_animations();
    lower_pending_jobs();
}

// The list is a word with the number of strips, a six-byte header for each strip (address, count,
// attribute), then the codes of all strips end to end. With two strips the codes begin at offset
// 14.
void draw_tile_strips_job(uint8_t parameter)
{
    uint32_t list = program_table_element(stage_texts, parameter);
    uint16_t strips = m68k_read_word(list);
    uint32_t codes = list + 2 + 6u * strips;
    for (uint32_t s = 0; s < strips; ++s) {
        uint32_t header = list + 2 + 6 * s;
        uint32_t address = m68k_read_long(header);
        uint8_t count = program_byte(header + 4);
        uint8_t attribute = program_byte(header + 5);
        // The codes pointer runs on from strip to strip, so a wrong count in one header shifts the
        // codes of all later strips. The codes are tile numbers and do not pass through glyph_of.
        for (uint32_t k = 0; k < count; ++k, address += 2)
            write_cell(address, attribute, program_byte(codes++));
    }
}

// Free play is tested first, so text 4 is shown whatever the credit count. Otherwise zero credits
// give text 3, and text 0 is printed with the number after it.
void print_credits_job(uint8_t)
{
    if (read_work_byte(free_play_setting) != 0) {
        print_rom_test_text(4);
        return;
    }
    uint8_t credits = read_work_byte(player_credits);
    if (credits == 0) {
        print_rom_test_text(3);
        return;
    }
    print_rom_test_text(0);
    // The number goes 14 bytes, or seven cells, past the address read from the table, and is
    // printed after the text so that it stays on top.
    print_three_digit_number(6, credits, program_table_element(rom_test_texts_0, 0) + 14);
}

void print_icon_row_job(uint8_t)
{
    // The row is blanked first because a smaller count writes fewer tiles than the one before.
    for (uint32_t k = 0; k < 4; ++k)
        write_cell(icon_row + 2 * k, 0, blank_tile);
    uint8_t count = program_byte(0x000000);
    if (count < 2)
        return;
    // One less than the count is shown: 5 puts out four tiles, while 6 puts out one tile followed
    // by the number 5.
    if (count <= 5) {
        uint32_t address = icon_row;
        for (uint32_t k = 0; k + 1 < count; ++k)
            address = put_tile(0x78, address);
        return;
    }
    put_tile(0x78, icon_row);
    // The number is printed with number_attribute at 0. The old value is put back because later
    // prints rely on what job 3 set.
    uint8_t kept = read_work_byte(number_attribute);
    write_work_byte(number_attribute, 0);
    print_six_digit_number(uint16_t(count - 1), icon_row + 2);
    write_work_byte(number_attribute, kept);
}

// The size flag is set before anything else because the erasers take their glyph width from it.
// Bit 7 erases both texts whatever round_flag_10430b holds now, as the flag may differ from when
// they were printed.
void print_stage_header_job(uint8_t parameter)
{
    set_text_size(0);
    if (parameter & 0x80) {
        erase_font_text_records(program_table_element(stage_texts, 10));
        erase_font_text_records(program_table_element(stage_texts, 2));
        return;
    }
    write_work_byte(last_job_parameter, parameter);
    uint32_t table = program_table_element(font_table_0090e4, 0);
    if (read_work_byte(round_flag_10430b) != 0)
        print_font_text_records(table, program_table_element(stage_texts, 10));
    print_font_text_records(table, program_table_element(stage_texts, 2));
    // Stage 2 with parameter 0 gives glyph 3, the digit '3'. The sum is drawn as a single glyph
    // and is not split into digits.
    uint8_t glyph = uint8_t(read_work_byte(stage_number) + read_work_byte(last_job_parameter) + 1);
    // The shift keeps the low three bits of the table value and moves them to the colour bits 5-7,
    // so 5 becomes 0xA0.
    uint8_t colour = uint8_t(program_table_element(stage_header_text_attribute, 0) << 5);
    draw_tall_glyph_in_colour(colour, glyph, program_table_element(stage_texts_2, 0) + 12, tall_glyph_table);
}

// The first amount is printed in both cases. second_extend_shown decides whether the second amount
// follows with text 7, or text 6 is printed alone.
void print_extend_scores_job(uint8_t)
{
    print_bcd_amount_in_tiles(program_table_element(first_extend_line_tile_position, 0) + 15, first_extend_score);
    if (read_work_byte(second_extend_shown) != 0) {
        print_bcd_amount_in_tiles(program_table_element(rom_test_texts_7, 0) + 15, second_extend_score);
        print_rom_test_text(7);
    } else {
        print_rom_test_text(6);
    }
}

// Bit 7 erases, bit 6 picks the big font and the low six bits pick the text, so 0xC3 erases text 3
// in the big size. The size is set for both directions because erasing must step as wide as
// printing did.
void print_stage_text_job(uint8_t parameter)
{
    uint8_t size = (parameter & 0x40) ? 1 : 0;
    uint32_t records = program_table_element(stage_texts, parameter & 0x3Fu);
    set_text_size(size);
    if (parameter & 0x80)
        erase_font_text_records(records);
    else
        print_font_text_records(program_table_element(font_table_0090e4, size), records);
}

void print_giant_text_job(uint8_t parameter)
{
    bool erase = parameter & 0x80;
    uint32_t records = program_table_element(stage_texts_33, parameter & 0x7Fu);
    for (;;) {
        uint32_t address = m68k_read_long(records);
        uint8_t colour = uint8_t((program_byte(records + 4) & 7) << 5);
        uint32_t text = records + 5;
        for (;; ++text) {
            uint8_t character = program_byte(text);
            if (character == text_end)
                return;
            if (character == record_end)
                break;
            // Both routines move on four bytes for each character, the gap included, so erasing
            // covers the same cells that were drawn.
            address = erase ? erase_giant_glyph(address) : draw_giant_glyph(colour, glyph_of(character), address);
        }
        records = text + 1;
    }
}

// The high nibble picks the fill cell and bits 0-2 the layers. Parameter 0x23 takes the bytes at
// index 4 of both tables and fills the layers at 0x600000 and 0x601000.
void fill_layers_job(uint8_t parameter)
{
    uint32_t pair = 2u * (parameter >> 4);
    uint8_t attribute = uint8_t(program_table_element(text_colour_pairs, pair));
    uint8_t code = uint8_t(program_table_element(char_group_background_fill_bytes, pair));
    if (parameter & 0x01)
        fill_layer(0x600000, attribute, code);
    if (parameter & 0x02)
        fill_layer(0x601000, attribute, code);
    if (parameter & 0x04)
        fill_layer(0x602000, attribute, code);
    lower_pending_jobs();
}

void draw_full_screen_map_job(uint8_t)
{
    uint32_t destination = program_table_element(full_screen_tile_map_destination, 0);
    uint32_t source = full_screen_picture;
    // A row writes 36 cells, or 72 bytes; the 56 added after it complete the 128 bytes of a
    // tilemap row. The source has no such gap between rows.
    for (uint32_t row = 0; row < 28; ++row, destination += 56)
        for (uint32_t column = 0; column < 36; ++column, source += 2, destination += 2)
            write_cell(destination, program_byte(source), program_byte(source + 1));
    // The count is cleared here instead of lowered, so other jobs still counted at this point stop
    // being pending too.
    write_work_byte(pending_jobs, 0);
}

void draw_vertical_bars()
{
    for (uint32_t bar = 0; bar < 3; ++bar) {
        uint32_t address = m68k_read_long(vertical_bar_addresses + 4 * bar);
        // A step of 128 bytes is one row down, so each bar is one cell wide and 18 rows high.
        for (uint32_t k = 0; k < 18; ++k, address += 128)
            write_cell(address, 0xC1, 0xFD);
    }
}

void step_palette_sequence()
{
    uint8_t sequence = read_work_byte(sequence_flag_106157);
    // While load_next_palette_set returns true, nothing else happens in this call. On false the
    // scene job is queued and sequence_step moves on.
    if (load_next_palette_set(sequence))
        return;
    queue_scene_job(read_work_byte(sequence_flag_106157));
    write_work_byte(sequence_step, uint8_t(read_work_byte(sequence_step) + 1));
}
