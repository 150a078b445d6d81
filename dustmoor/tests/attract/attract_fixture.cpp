/*
 * Fills a synthetic program image with the tables the attract sequence reads, and plays the parts
 * of the vertical-blank handler and the main loop around it. Many values follow a formula or a
 * named constant, so a test can work out what it expects instead of copying it. The data must be
 * in the image before it is loaded, and the board must be started before the queues are emptied.
 * After that a test alternates between running a frame and taking the queued jobs, because the
 * screens wait until pending_jobs is 0.
 */
#include "dustmoor/tests/attract/attract_fixture.h"
#include "dustmoor/memory/work_ram.h"

#include "dustmoor/flow/attract.h"
#include "dustmoor/flow/main_loop.h"
#include "dustmoor/flow/sound_queue.h"
#include "runtime/src/ram_access.h"
#include "tests/support/queue_readers.h"

namespace {

constexpr uint32_t palette_list = 0x0B5000;   // eight palettes, all the same block
constexpr uint32_t colour_block = 0x0B5040;
constexpr uint32_t colour_script = 0x0B5100;  // palette 0, colour 5, looping
constexpr uint32_t demo_records = 0x0B4000;   // + 0x10 d
constexpr uint32_t logo_script = 0x06FBF0;
constexpr uint32_t picture_record = 0x0B6000;
constexpr uint32_t logo_metatile = 0x0B6100;

void put_words(synthetic_program& program, uint32_t address, std::initializer_list<uint16_t> words)
{
    for (uint16_t word : words) {
        put_word(program, address, word);
        address += 2;
    }
}

// An entry is seven words, 14 bytes, which is the spacing used wherever entries follow one
// another.
void put_sprite_entry(synthetic_program& program, uint32_t address, const attract_sprite_entry& entry)
{
    for (uint32_t k = 0; k < 7; ++k)
        put_word(program, address + 2 * k, entry.words[k]);
}

attract_sprite_entry star_entry(uint16_t x) { return {{0x0100, 0x2000, 0x0000, 120, x, 0x0000, 0x0000}}; }

void put_palette_record(synthetic_program& program, uint32_t record)
{
    put_word(program, record, 0x0001);
    put_long(program, record + 2, palette_list);
}

void put_panel_list(synthetic_program& program, uint32_t list, uint8_t code)
{
    put_bytes(program, list, {0x00, code, 0x00, 0xFF});
}

} // namespace

void put_colour_list(synthetic_program& program, uint32_t list)
{
    put_word(program, list, 1);
    put_long(program, list + 2, colour_script);
}


// Every field depends on player or entry, so a mixed-up record shows. Player 2, entry 1 gives
// 0x4999, code 0x1021, y 116 and x 170; the low byte 0x99 matches no high byte, so copying the
// wrong half is noticed.
attract_sprite_entry attract_credit_entry(uint32_t player, uint32_t k)
{
    return {{uint16_t((0x40 + 4 * player + k) << 8 | 0x99), uint16_t(0x1000 + 0x10 * player + k),
             uint16_t(0x0100 + player), uint16_t(100 + 16 * k), uint16_t(50 + 60 * player), uint16_t(0x0800 + k),
             uint16_t(0x0900 + k)}};
}

void put_attract_data(synthetic_program& program)
{
    // Credit screen.
    for (uint32_t n = 0; n < 4; ++n) {
        put_word(program, attract_credit_list(n), 2);
        for (uint32_t k = 0; k < 2; ++k)
            put_sprite_entry(program, attract_credit_list(n) + 2 + 14 * k, attract_credit_entry(n, k));
    }
    // Job lists end with 0xFFFF.
    put_words(program, 0x002C88, {attract_credit_jobs[0], attract_credit_jobs[1], 0xFFFF});
    put_words(program, 0x002C94, {attract_credit_jobs_full, 0xFFFF});

    // Title: the stars, their scale steps and the title's list.
    put_word(program, 0x002F2E, 2);
    put_sprite_entry(program, 0x002F30, star_entry(attract_left_star_x));
    put_sprite_entry(program, 0x002F3E, star_entry(attract_right_star_x));
    for (uint32_t i = 0; i < 24; ++i) {
        // The x steps fill 24 words from 0x003012 and end exactly where the y steps begin, at
        // 0x003042.
        put_word(program, 0x003012 + 2 * i, attract_star_x_step(i));
        put_word(program, 0x003042 + 2 * i, attract_star_y_step(i));
    }
    for (uint32_t s = 0; s < 256; ++s)
        put_word(program, 0x0134C0 + 2 * s, attract_scale(s));
    put_word(program, 0x0030A8, 1);
    put_sprite_entry(program, 0x0030AA, {{0x0100, attract_title_code, 0x0000, 80, 144, 0x0000, 0x0000}});
    put_words(program, 0x0030D4, {attract_title_jobs, 0xFFFF});

    // Demos: the table of record addresses, the records and the streams.
    for (uint32_t d = 0; d < 2; ++d) {
        put_long(program, 0x00324A + 4 * d, demo_records + 0x10 * d);
        std::vector<uint8_t> bytes(attract_demos[d].bytes, attract_demos[d].bytes + 10);
        put_bytes(program, demo_records + 0x10 * d, bytes);
        for (uint32_t n = 0; n < 4; ++n) {
            put_long(program, 0x003266 + 16 * d + 4 * n, attract_demo_stream(d, n));
            // Each pair holds 0xFF, and 64 times 255 is 16320, which is above the 14400 frames of
            // the demo's timer.
            for (uint32_t k = 0; k < attract_demo_pairs; ++k)
                put_bytes(program, attract_demo_stream(d, n) + 2 * k, {0x00, 0xFF});
        }
    }

    // Palettes of the credit, title, logo and high-score screens.
    for (uint32_t k = 0; k < 8; ++k)
        put_long(program, palette_list + 4 * k, colour_block);
    for (uint32_t k = 0; k < 16; ++k)
        put_word(program, colour_block + 2 * k, attract_palette_colour);
    for (uint32_t record : {0x00DBBCu, 0x00DDE0u, 0x00DEA4u, 0x00DA40u})
        put_palette_record(program, record);

    // Colour animations of the credit, title and high-score screens.
    put_long(program, 0x00CE52, 0x140000);
    // The link at +8 leads back to +2, past the first word, so the script repeats without end.
    // Colour 5 of the bank at 0x140000 is the word at 0x14000A.
    put_words(program, colour_script, {0x0005, 0x0008, 0x7FFF, 0x4000});
    put_long(program, colour_script + 8, colour_script + 2);
    for (uint32_t list : {0x010DA4u, 0x01116Au, 0x011098u})
        put_colour_list(program, list);

    // The player panels of the credit screen.
    put_panel_list(program, 0x004A02, attract_panel_waiting);
    put_panel_list(program, 0x004A2A, attract_panel_credits);
    put_panel_list(program, 0x004A52, 0x63);
    put_panel_list(program, 0x004A7A, 0x64);
    put_panel_list(program, 0x004ACA, 0x65);
    for (uint32_t n = 0; n < 4; ++n)
        put_long(program, 0x004834 + 4 * n, player_credits + 2 * n);
    // Powers of two as six BCD digits in three bytes, high byte first: k = 10 gives 1024, stored
    // as 00 10 24. The largest, 32768, still fits.
    for (uint32_t k = 0; k < 16; ++k) {
        uint32_t power = 1u << k, bcd = 0;
        for (uint32_t shift = 0; power != 0; power /= 10, shift += 4)
            bcd |= (power % 10) << shift;
        put_bytes(program, 0x008BBE + 3 * k, {uint8_t(bcd >> 16), uint8_t(bcd >> 8), uint8_t(bcd)});
    }

    // Logo: scene sprite list, its script and frame table, the picture script.
    put_word(program, 0x06FBE0, 0);
    put_words(program, 0x06FBE2, {40, 60});
    put_long(program, 0x06FBE6, logo_script);
    // The second entry, with flag byte 0x80, lies at 0x06FBF4; the scene-sprite test points its
    // records straight at it.
    put_bytes(program, logo_script, {0x00, attract_logo_delay, 0x00, 0x00, 0x80, 0x00});
    put_bytes(program, 0x06FC08,
              {0x01, 0x20, uint8_t(attract_logo_code >> 8), uint8_t(attract_logo_code), 0x00, 0x00, 0x00, 0x00});
    // step_picture_script finds its base in the long before the script, here picture_record. The
    // first word gives 3 frames without link or sound, and the offset 0 then selects the picture
    // at the base itself.
    put_long(program, 0x0710A2, picture_record);
    put_words(program, 0x0710A6, {attract_logo_picture_frames, 0x0000, 0x8000});
    put_long(program, picture_record, 0x602118);
    put_long(program, picture_record + 4, 0x603000);
    put_long(program, picture_record + 8, logo_metatile);
    put_bytes(program, picture_record + 12, {1, 1, 0});
    // Sixteen cells of two bytes make up the 32 bytes of one metatile.
    for (uint32_t k = 0; k < 16; ++k)
        put_bytes(program, logo_metatile + 2 * k, {0x00, 0x41});
}

void prepare_attract_board()
{
    // Equal read and write pointers make the queue empty.
    write_work_long(job_queue_read, job_queue_start);
    write_work_long(job_queue_write, job_queue_start);
    for (uint32_t a = job_queue_start; a < job_queue_last; a += 2)
        write_work_word(a, 0xFFFF);
    write_work_long(sound_ring_read, sound_ring_start);
    write_work_long(sound_ring_write, sound_ring_start);
    write_work_byte(pending_jobs, 0);
    write_work_byte(demo_sound_enabled, 1);
}

// The count rises before the routine runs, so the routine sees the new value. The coin event is
// cleared after it, so a coin set by a test is seen in exactly one frame.
void attract_frame()
{
    write_work_word(vblank_count, uint16_t(read_work_word(vblank_count) + 1));
    run_attract_state();
    write_work_byte(coin_event_10404c, 0);
}

std::vector<uint16_t> take_attract_jobs()
{
    std::vector<uint16_t> words = take_queued_jobs();
    // Without this the screens that wait for their cleared layers would never go on.
    write_work_byte(pending_jobs, 0);
    return words;
}

std::vector<uint8_t> take_attract_sounds() { return take_queued_sounds(); }
