// The tilemap layers' full-screen pictures: the run-length picture decoder,
// the picture jobs, the text-area fills and the flip register.
#pragma once

#include <cstdint>

// The run routines of the picture format, by their 68000 addresses.
constexpr uint32_t picture_run_repeat_address = 0x00C54A;
constexpr uint32_t picture_run_end_address = 0x00C56A;
constexpr uint32_t picture_run_codes_address = 0x00C57C;
constexpr uint32_t picture_run_pairs_address = 0x00C5AC;
constexpr uint32_t picture_run_attribute_address = 0x00C5DC;
constexpr uint32_t picture_run_sequence_address = 0x00C5E2;
constexpr uint32_t code_table_00c532 = 0x00C532;

// The decoder's registers that its run routines share.
struct picture_cursor_record {
    uint32_t data;        // the next byte of the picture
    uint32_t destination; // the next cell
    uint32_t row_skip;    // added after a row's last cell
    uint32_t width;       // cells a row (1-256)
    uint32_t columns;     // cells left in this row; 0 before a row's first cell
    uint32_t rows;        // rows left
    bool done;            // the last row is complete or the picture ended
};

// Draws the picture; returns the address after the data it consumed.
uint32_t decode_tilemap_picture(uint32_t address);
void picture_run_repeat(picture_cursor_record* cursor);
void picture_run_end(picture_cursor_record* cursor);
void picture_run_codes(picture_cursor_record* cursor);
void picture_run_pairs(picture_cursor_record* cursor);
void picture_run_attribute(picture_cursor_record* cursor);
void picture_run_sequence(picture_cursor_record* cursor);

void draw_screen_05a4d0(uint8_t parameter);  // job 20
void clear_text_area_job(uint8_t parameter); // job 22
void draw_screen_0a60da(uint8_t parameter);  // job 24
void print_message_job(uint8_t parameter);   // job 25
void draw_screen_0a56a4(uint8_t parameter);  // job 26
void draw_screen_05adae(uint8_t parameter);  // job 27

void clear_text_window(uint8_t flags);
void fill_tile_rectangle(uint8_t attribute, uint8_t code, uint32_t columns, uint32_t rows, uint32_t destination);
void set_tilemap_flip(uint8_t value);
void apply_setting_values(uint32_t record);
