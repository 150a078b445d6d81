/*
 * Builds a small made-up story and ending in a program image and runs the game's own story code on
 * it, frame by frame. put_story_data writes tables at fixed addresses that point to blocks filled
 * by simple formulas, so a test can compute what a cell or a colour should be. start loads that
 * image, empties the job and sound queues and blanks the layers, so it comes before the frame
 * methods. story_frame then runs the sequence and drains the job queue. Progress is kept in work
 * RAM, where the fixture's small readers look it up.
 */
#include "dustmoor/tests/story/story_test_support.h"
#include "dustmoor/memory/work_ram.h"

#include "dustmoor/flow/main_loop.h"
#include "dustmoor/flow/sound_queue.h"
#include "dustmoor/flow/story.h"
#include "dustmoor/stages/pictures.h"
#include "dustmoor/stages/stage_map.h"
#include "tests/support/queue_readers.h"

namespace {

constexpr uint32_t palette_set = 0x0B0000;   // four steps of 6 bytes
constexpr uint32_t palette_list_a = 0x0B0040; // 8 palette pointers
constexpr uint32_t palette_list_b = 0x0B0060;
constexpr uint32_t fade_target = 0x0B0300;
constexpr uint32_t empty_list = 0x0B0400;
constexpr uint32_t rider_script = 0x0B0410;
constexpr uint32_t credits_text = 0x0B0500; // two pages' text blocks, 0x40 apart
constexpr uint32_t ending_frames = 0x06AFC0;

void put_fade(synthetic_program& program, uint32_t at)
{
    put_word(program, at, 1);     // one entry
    put_word(program, at + 2, 2); // 4 frames
    put_word(program, at + 4, 0); // palette 0 of the first bank
    put_long(program, at + 6, fade_target);
}

// A layer map script that never fires.
void put_idle_layer_script(synthetic_program& program, uint32_t at) { put_long(program, at, 0xFFFFFFFF); }

void put_picture(synthetic_program& program, uint32_t k)
{
    uint32_t at = story_picture_base + 0x20 * k;
    put_long(program, at, story_picture_cell(k));
    put_long(program, at + 4, 0x602000);
    put_long(program, at + 8, story_metatiles);
    put_bytes(program, at + 12, {16, 1});
    put_bytes(program, at + 14, std::vector<uint8_t>(16, uint8_t(0x40 + k)));
}

void put_scene(synthetic_program& program, uint32_t scene)
{
    uint32_t record = 0x05A938 + 24 * scene;
    put_bytes(program, record, {0, 0, 0, 0, 0, 0, 0, 0, 0x88, 0x10, 0, 0});
    put_long(program, record + 12, story_piece(scene));
    put_long(program, record + 16, 0xFFFFFFFF);
    put_long(program, record + 20, 0);
    uint32_t piece = story_piece(scene);
    put_long(program, piece, 0x602000);
    put_long(program, piece + 4, 0x603000);
    put_long(program, piece + 8, story_metatiles);
    put_bytes(program, piece + 12, {16, 8, 0, 0});
    put_long(program, piece + 16, piece + 0x20);
    // Numbers run row by row and fill 128 bytes, up to piece + 0xA0, inside the 0x100 between
    // pieces. Scene 2 has 16 + 3 + 1 = 20 at column 3, row 1; scene 3 has 28 there, so a wrong
    // scene shows.
    std::vector<uint8_t> stream;
    for (uint32_t row = 0; row < 8; ++row)
        for (uint32_t column = 0; column < 16; ++column)
            stream.push_back(story_piece_metatile(scene, column, row));
    put_bytes(program, piece + 0x20, stream);
    put_long(program, 0x06D6C0 + 4 * scene, palette_set);
}

// A text block: its entries' characters, two rows apart.
void put_credits_page(synthetic_program& program, uint32_t page, const char* first, const char* second)
{
    uint32_t at = credits_text + 0x40 * page;
    std::vector<uint8_t> bytes;
    for (uint32_t entry = 0; entry < 2; ++entry) {
        uint32_t cell = credits_cell(page, entry, 0);
        for (int shift = 24; shift >= 0; shift -= 8)
            bytes.push_back(uint8_t(cell >> shift));
        bytes.push_back(credits_colour(entry));
        for (const char* c = entry == 0 ? first : second; *c; ++c)
            bytes.push_back(uint8_t(*c));
        // A '/' separates the two entries and '?' closes the block. "AB" and "CDE" take 8 + 9 = 17
        // bytes with their addresses and colours; a longer page 0 must stay within the 0x40 before
        // page 1.
        bytes.push_back(entry == 0 ? '/' : '?');
    }
    put_bytes(program, at, bytes);
}

// A group of three scene sprites: x 100, 116, 132 at y `y`, each shown by
// frame 0 (present byte 1; the scale is the depth's).
void put_rider_list(synthetic_program& program, uint32_t at, uint16_t y)
{
    // The count is stored less one, so 2 means three entries. At 8 bytes each the list is 26 bytes
    // long, exactly the distance from 0x069DC0 to 0x069DDA and on to 0x069DF4; a fourth sprite
    // would run into the next group.
    put_word(program, at, 2);
    for (uint32_t k = 0; k < 3; ++k) {
        put_word(program, at + 2 + 8 * k, uint16_t(100 + 16 * k));
        put_word(program, at + 4 + 8 * k, y);
        put_long(program, at + 6 + 8 * k, rider_script);
    }
}

} // namespace

void put_story_data(synthetic_program& program)
{
    for (uint32_t n = 0; n < 256; ++n)
        for (uint32_t k = 0; k < 16; ++k)
            put_bytes(program, story_metatiles + 32 * n + 2 * k, {uint8_t((n & 7) << 5), uint8_t(n)});

    // The palette set: step 0 loads layer A's bank 0x140800, step 1 layer
    // B's bank 0x140A00, the other two steps nothing.
    put_word(program, palette_set, 0x0002);
    put_long(program, palette_set + 2, palette_list_a);
    put_word(program, palette_set + 6, 0x0004);
    put_long(program, palette_set + 8, palette_list_b);
    for (uint32_t s = 2; s < 4; ++s) {
        put_word(program, palette_set + 6 * s, 0);
        put_long(program, palette_set + 6 * s + 2, 0);
    }
    // Both lists point at the same eight palettes, so the two layers' banks hold equal colours.
    // Palette 1, pen 0 is red 1, green 4, blue 31, packed as 0x7C81. The fade target does not
    // depend on k: each pass writes the same sixteen pens.
    for (uint32_t k = 0; k < 8; ++k) {
        put_long(program, palette_list_a + 4 * k, story_palettes + 32 * k);
        put_long(program, palette_list_b + 4 * k, story_palettes + 32 * k);
        for (uint32_t p = 0; p < 16; ++p) {
            put_word(program, story_palettes + 32 * k + 2 * p, story_colour(k, p));
            put_word(program, fade_target + 2 * p, fade_target_colour);
        }
    }
    put_long(program, 0x06D6C0, palette_set);
    for (uint32_t scene : {1u, 2u, 3u, 15u, 16u, 17u, 18u})
        put_scene(program, scene);
    put_long(program, 0x00CE52, 0x140A00); // the fades' bank tables
    put_long(program, 0x05C358, 0x140A00);
    for (uint32_t fade : {0x06D83Au, 0x06EE64u, 0x06F27Eu, 0x06F294u, 0x06F2AAu})
        put_fade(program, fade);

    // The story's scrolling steps and its first picture script.
    for (uint32_t script : {0x07039Eu, 0x0703EAu, 0x070436u, 0x0707DAu})
        put_idle_layer_script(program, script);
    for (uint32_t k = 0; k < 3; ++k)
        put_picture(program, k);
    put_long(program, 0x06FC98, story_picture_base);
    // 0x2004 is delay 4 with a sound word behind it, then picture offset 0. 0x1003 is delay 3 with
    // a long for the colour bases, then offset 0x20. 0x4000 jumps by the offset 0x0100. These
    // offsets count from story_picture_base and must follow put_picture's spacing of 0x20.
    put_word(program, 0x06FC9C, 0x2004);
    put_word(program, 0x06FC9E, story_script_sound);
    put_word(program, 0x06FCA0, 0x0000);
    put_word(program, 0x06FCA2, 0x1003);
    put_long(program, 0x06FCA4, 0x05C20A);
    put_word(program, 0x06FCA8, 0x0020);
    put_word(program, 0x06FCAA, 0x4000);
    put_word(program, 0x06FCAC, 0x0100);
    put_word(program, story_picture_base + 0x100, 0x0002);
    put_word(program, story_picture_base + 0x102, 0x0040);
    put_word(program, story_picture_base + 0x104, 0x8000);

    // Colour-animation lists without scripts; the screens' palette records
    // that load nothing.
    put_word(program, empty_list, 0);
    for (uint32_t list : {0x010F70u, 0x010F7Au, 0x011074u, 0x011086u})
        put_word(program, list, 0);
    put_word(program, 0x00E056, 0);
    put_word(program, 0x00D1AA, 0);

    // Two credits pages.
    put_credits_page(program, 0, "AB", "CDE");
    put_credits_page(program, 1, "FG", "H");
    put_word(program, 0x06AD78, credits_wait_first);
    put_long(program, 0x06AD7A, credits_text);
    put_bytes(program, 0x06AD7E, {0, credits_stay_first});
    put_word(program, 0x06AD80, credits_wait_second);
    put_long(program, 0x06AD82, credits_text + 0x40);
    put_bytes(program, 0x06AD86, {0, credits_stay_second});
    put_word(program, 0x06AD88, 0xFFFF);
    put_word(program, 0x06AD26, 0xFFFF); // the front end's list: no pages

    // The rider groups' lists, their script and frame, the scales.
    put_bytes(program, rider_script, {0x00, 50, 0x00, 0x00, 0x40, 0x00});
    put_long(program, rider_script + 6, rider_script);
    put_bytes(program, ending_frames, {0x01, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00});
    put_rider_list(program, 0x069DC0, 20);
    put_rider_list(program, 0x069D8C, 20);
    put_rider_list(program, 0x069DDA, 20);
    put_rider_list(program, 0x069DF4, 60);
    for (uint32_t s = 0; s < 64; ++s)
        put_word(program, 0x0134C0 + 2 * s, uint16_t(0x40 * s));
    // The value drops by one every four depths: 0x20 for 0 to 3, 0x1F for 4 to 7, and 0x0A at the
    // last, 88.
    for (uint32_t d = 0; d < 89; ++d)
        put_bytes(program, 0x05CAEA + d, {uint8_t(0x20 - d / 4)});
}

void put_story_tiles()
{
    for (uint32_t t = 0; t < tile_rom_size / 32; ++t)
        for (uint32_t row = 0; row < 8; ++row)
            for (uint32_t plane = 0; plane < 4; ++plane) {
                // One byte holds a row of one plane, leftmost pixel in bit 7. Tile 0x42 has pen 1
                // + 66 % 14 = 11, binary 1011, so below its top row planes 0, 1 and 3 are 0xFF and
                // plane 2 is 0x80, from the pen-15 left column alone.
                uint8_t bits = 0;
                if ((t & 0xFF) != 0x10)
                    for (uint32_t x = 0; x < 8; ++x) {
                        uint32_t pen = (row == 0 || x == 0) ? 15 : 1 + t % 14;
                        if ((pen >> plane) & 1)
                            bits = uint8_t(bits | (0x80 >> x));
                    }
                tile_rom[32 * t + 4 * row + plane] = bits;
            }
}

void story_test::start()
{
    // ASSERT_EQ returns from start() only, which therefore has to be void; the calling test body
    // goes on after a failure here.
    ASSERT_EQ(load_program(program), nullptr);
    ASSERT_EQ(load_program_tables(), nullptr);
    start_board_for_routines();
    write_work_long(job_queue_write, job_queue_start);
    write_work_long(job_queue_read, job_queue_start);
    // run_jobs takes a word with bit 15 set as the end of the queue. job_queue_last is itself a
    // slot, hence the <=.
    for (uint32_t a = job_queue_start; a <= job_queue_last; a += 2)
        write_work_word(a, 0xFFFF);
    write_work_long(sound_ring_write, sound_ring_start);
    write_work_long(sound_ring_read, sound_ring_start);
    set(game_mode, 1);    // attract mode
    set(demo_sound_enabled, 1);    // demo sound on
    set(game_in_progress, 0);    // no game in progress
    set(pending_jobs, 0);
    for (uint32_t layer : {0x600000u, 0x601000u, 0x602000u})
        for (uint32_t k = 0; k < 0x1000; k += 2) {
            bus_write_byte(layer + k, 0);
            bus_write_byte(layer + k + 1, 0x10);
        }
    jobs.clear();
}

void story_test::run_jobs()
{
    if (hold_jobs)
        return;
    for (;;) {
        uint32_t slot = read_work_long(job_queue_read);
        uint16_t word = read_work_word(slot);
        if (word & 0x8000)
            return;
        // The slot is freed and the read pointer moved on, wrapping after the last slot, before
        // the job runs. A job that queues another therefore finds the queue in order, and this
        // loop picks the new word up in the same call.
        write_work_word(slot, 0xFFFF);
        write_work_long(job_queue_read, slot + 2 > job_queue_last ? job_queue_start : slot + 2);
        jobs.push_back(word);
        // The low byte is the parameter and bits 8 to 13 are the job number: 0x1503 is job 21 with
        // parameter 3, which sets up scene 3.
        uint8_t parameter = uint8_t(word);
        switch ((word >> 8) & 0x3F) {
        case 0: clear_layers_job(parameter); break;
        case 21: set_up_scene(parameter); break;
        case 22: clear_text_area_job(parameter); break;
        default: break; // texts of the game-over screen: not drawn here
        }
    }
}

void story_test::story_frame()
{
    run_story_sequence();
    run_jobs();
}

// The step is compared before each frame, so a target already reached costs no frame. A step
// entered and left within one frame goes unnoticed. The comparison after the loop covers the frame
// that used up the limit.
bool story_test::story_until_step(uint8_t target, int limit)
{
    for (int f = 0; f < limit; ++f) {
        if (step() == target)
            return true;
        story_frame();
    }
    return step() == target;
}

std::vector<uint8_t> story_test::sounds() { return take_queued_sounds(); }
