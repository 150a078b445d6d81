/*
 * Builds the synthetic stage inside a program image and then sets a running board up to look at
 * it. put_test_stage writes the tables, maps, descriptors and scroll record into the image, so it
 * has to run before that image is loaded. place_test_window and fill_layer write work RAM and
 * layer memory instead, and so belong after the board has started. window_cell turns a point into
 * a terrain address, but its constants hold only for the scroll position that place_test_window
 * leaves behind.
 */
#include "dustmoor/tests/stages/stage_test_support.h"
#include "dustmoor/memory/work_ram.h"
#include "dustmoor/stages/scrolling.h"

#include <vector>

// The set number sits from bit 9 up and the metatile number below it. Column 3, row 6 gives 0x0200
// | 31 = 0x021F. The largest number, 128 at column 15, row 7, stays clear of the set bits.
uint16_t test_map_a_word(uint32_t c, uint32_t r)
{
    uint16_t set = r >= 6 ? set_solid : set_free;
    return uint16_t((set << 9) | (8 * c + r + 1));
}

uint8_t test_map_b_byte(uint32_t c) { return uint8_t(0x80 + c); }

void fill_layer(uint32_t layer, uint8_t attribute, uint8_t code)
{
    // A layer is 0x1000 bytes, 64 by 32 cells of two bytes: the attribute at the even address, the
    // code at the odd one.
    for (uint32_t k = 0; k < 0x1000; k += 2) {
        bus_write_byte(layer + k, attribute);
        bus_write_byte(layer + k + 1, code);
    }
}

namespace {

// The fields are consecutive longs, so a value's place in the list is its offset: the fifth lands
// at 16. Zeros in the lists hold places and cannot be dropped.
void put_descriptor(synthetic_program& program, uint32_t at, std::initializer_list<uint32_t> fields)
{
    uint32_t offset = 0;
    for (uint32_t field : fields) {
        put_long(program, at + offset, field);
        offset += 4;
    }
}

} // namespace

void put_test_stage(synthetic_program& program)
{
    // A cell names its own origin: the code is the metatile number and the attribute the position
    // in it, plus 0x20 for layer B. One cell read back thus tells which metatile, position and
    // base were used.
    for (uint32_t n = 0; n < 256; ++n)
        for (uint32_t k = 0; k < 16; ++k) {
            put_bytes(program, test_base_a + 32 * n + 2 * k, {uint8_t(k), uint8_t(n)});
            put_bytes(program, test_base_b + 32 * n + 2 * k, {uint8_t(0x20 + k), uint8_t(n)});
        }
    const uint8_t sets[5][16] = {
        {},
        {solid, solid, solid, solid, solid, solid, solid, solid, solid, solid, solid, solid, solid, solid, solid,
         solid},
        {slope_right, slope_right, slope_right, slope_right, slope_right, slope_right, slope_right, slope_right,
         slope_right, slope_right, slope_right, slope_right, slope_right, slope_right, slope_right, slope_right},
        {0, 0, 0, 0, solid, solid, solid, solid, solid, solid, solid, solid, solid, solid, solid, solid},
        {0x3B, 0x3B, 0x3B, 0x3B, 0x3B, 0x3B, 0x3B, 0x3B, 0x3B, 0x3B, 0x3B, 0x3B, 0x3B, 0x3B, 0x3B, 0x3B},
    };
    // The sets without a row above are filled with 0, which is free. The 128 sets of 16 bytes end
    // at 0x05E9DA, exactly where the attribute words begin.
    for (uint32_t s = 0; s < 128; ++s)
        for (uint32_t k = 0; k < 16; ++k)
            put_bytes(program, 0x05E1DA + 16 * s + k, {s < 5 ? sets[s][k] : uint8_t(0)});
    for (uint32_t b = 0; b < 256; ++b)
        put_word(program, 0x05E9DA + 2 * b, uint16_t(b));

    // Two strips of eight metatile columns, eight rows each.
    for (uint32_t c = 0; c < 16; ++c)
        for (uint32_t r = 0; r < 8; ++r) {
            // Strips are stored one after the other, each row by row. Column 10, row 3 is entry 64
            // + 24 + 2 = 90: byte 180 of layer A's map, byte 90 of layer B's.
            uint32_t entry = 64 * (c >> 3) + 8 * r + (c & 7);
            put_word(program, test_map_a + 2 * entry, test_map_a_word(c, r));
            put_bytes(program, test_map_b + entry, {test_map_b_byte(c)});
        }

    // Chunks of 64 map words: chunk n holds metatile 0x40 + n, chunk 0 in the solid set.
    for (uint32_t n = 0; n < 4; ++n)
        for (uint32_t e = 0; e < 64; ++e)
            put_word(program, test_chunk_data + 128 * n + 2 * e,
                     uint16_t(((n == 0 ? set_solid : set_free) << 9) | (0x40 + n)));
    put_bytes(program, test_chunk_table, {1, 2});
    // Patch layer records: layer A and layer B.
    put_descriptor(program, 0x00C3AA, {layer_a_x, layer_a_y, 0x601000, 0x602000, metatile_base_a});
    put_descriptor(program, 0x00C3BE, {layer_b_x, layer_b_y, 0x602000, 0x603000, metatile_base_b});

    put_descriptor(program, 0x04F352,
                   {0, layer_a_x, previous_a_x, column_phase_a, 0x04EA60, 0x04EC98, 0x04EDF4, 0x04F078, 0, map_start_a,
                    preload_chunk_count_a, preload_chunk_list_a, eeprom_check_failed, preload_chunk_data_a});
    put_descriptor(program, 0x04F38A,
                   {0, layer_b_x, previous_b_x, column_phase_b, 0x04EAA2, 0x04ECD0, 0x04EE32, 0, 0, map_start_b});
    put_descriptor(program, 0x04F55E,
                   {row_stream_enable_a, layer_a_y, previous_a_y, row_phase_a, 0x04EB8E, 0x04ED2C, 0x04EF2C, 0x04F124, 0,
                    map_start_a});
    put_descriptor(program, 0x04F586,
                   {row_stream_enable_b, layer_b_y, previous_b_y, row_phase_b, 0x04EBCA, 0x04ED6A, 0x04EF66, 0, 0, map_start_b});
    // Scroll events 1-3, camera rates, the sway script.
    put_descriptor(program, 0x04E1FA, {0, 0x04E292, 0x04E2F0, 0x04E2B4});
    put_long(program, 0x04E1FA + 4 * 24, 0x04E2F0);
    put_descriptor(program, 0x04E430, {0x00400200, 0xFFC00080});
    put_descriptor(program, 0x04E5CE, {0x04E5DE, 0x04E5F8, 0x04E608, 0x04E630});
    put_descriptor(program, 0x04F2FE, {0x04F30E, 0x04F316, 0x04F32C, 0x04F346});
    put_descriptor(program, 0x04F51C, {0x04F528, 0x04F538, 0x04F552});

    // Eight stage numbers share one record, so a test that changes the stage changes only what
    // depends on the number itself.
    for (uint32_t stage = 0; stage < 8; ++stage)
        put_long(program, 0x06917A + 4 * stage, test_record);
    std::vector<uint8_t> record(114, 0);
    // Values go in high byte first, and a long as two such words.
    auto word = [&](uint32_t at, uint16_t v) { record[at] = uint8_t(v >> 8), record[at + 1] = uint8_t(v); };
    auto lng = [&](uint32_t at, uint32_t v) { word(at, uint16_t(v >> 16)), word(at + 2, uint16_t(v)); };
    record[0] = 0x02; // layer A map words, both push-driven
    record[1] = 1;
    word(2, 512);
    word(4, 512);
    record[6] = 1;
    record[7] = 0;
    word(8, 0x0400);
    lng(10, test_script_a);
    lng(14, test_script_b);
    lng(18, test_base_a);
    lng(22, test_base_b);
    lng(26, test_map_a);
    lng(30, test_map_b);
    // The last entry of each map: two strips of 64 make 128 entries, two bytes each for layer A
    // and one for layer B.
    lng(42, test_map_a + 2 * 128 - 2);
    lng(46, test_map_b + 128 - 1);
    word(50, 352);
    word(52, 232);
    word(54, 352);
    word(56, 232);
    lng(58, 0x10000);
    lng(66, 0x10000);
    record[78] = 0x34;
    record[79] = 0x2C;
    record[80] = 0x10;
    record[81] = 0x32;
    record[82] = solid; // beyond the far end
    record[83] = solid; // before the near end
    record[84] = 1;     // past the right edge: clamped
    record[85] = 0;     // left of the left edge: nothing
    record[86] = solid;
    record[87] = solid;
    record[88] = 1;
    record[89] = 0;
    lng(90, test_record + 0x300); // empty spawn lists
    lng(94, test_record + 0x300);
    lng(98, test_map_a);
    lng(102, test_map_b);
    // The record is assembled locally, so it goes into the program only after its last field is
    // set.
    put_bytes(program, test_record, record);
    // Layer A's script: at 256 pixels the speed doubles, with event 0.
    put_bytes(program, test_script_a, {0x01, 0x00, 0x00, 0x02, 0x00, 0x00, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF});
    put_bytes(program, test_script_b, {0xFF, 0xFF});
    put_bytes(program, test_record + 0x300, {0xFF, 0xFF});
}

void place_test_window(uint8_t stage)
{
    write_work_byte(stage_number, stage);
    init_stage_scroll();
    // The high word becomes 352 - 346 = 6. The y shadow below becomes -(232 + 8) = -240, 0xFF10 in
    // its high word.
    write_work_long(scroll_register_shadow, (352u << 16) - 0x15A0000);
    write_work_long(scroll_register_shadow_a_y, uint32_t(-(232 << 16) - 0x80000));
    // This follows init_stage_scroll so that the pointer set here is the one the probes find.
    write_work_long(map_data_b, test_map_a);
}

uint32_t window_cell(int x, int y)
{
    // At (40, 96) the row is 28 - 7 = 21 and the column 5 + 12 = 17, so the offset is 64 * 21 + 17
    // = 1361. The masks wrap both around the 32 by 64 cell map; y = 0 gives row 33, which becomes
    // 1.
    return terrain_attributes + 64 * ((0xFFFC - ((y - 40) >> 3)) & 0x1F) + ((x / 8 + 12) & 0x3F);
}
