// The main loop: its set-up of the board, its turns over the job queue, the
// queueing routines, the layer-clearing job, the restart jobs and the
// clearing routines of the game flow.
#include "dustmoor/flow/main_loop.h"

#include "dustmoor/flow/board_io.h"
#include "dustmoor/flow/boot.h"
#include "dustmoor/flow/eeprom.h"
#include "dustmoor/flow/hardware_tests.h"
#include "dustmoor/flow/high_scores.h"
#include "dustmoor/flow/scores.h"
#include "dustmoor/flow/sound_queue.h"
#include "dustmoor/flow/text_jobs.h"
#include "dustmoor/flow/vblank.h"
#include "dustmoor/memory/register_cells.h"
#include "dustmoor/memory/work_ram.h"
#include "dustmoor/stages/palettes.h"
#include "dustmoor/stages/pictures.h"
#include "dustmoor/stages/stage_map.h"
#include "runtime/src/board.h"
#include "runtime/src/bus.h"
#include "runtime/src/m68k_runtime.h"
#include "runtime/src/ram_access.h"

namespace {

// Brings the board to a known state, then turns for good over a ring of job words in work RAM.
// queue_job stores at job_queue_write, run_main_loop takes from job_queue_read, and both step with
// next_job_slot, so words run in the order they were queued. A word's high byte selects the job
// and its low byte is the parameter. pending_jobs ties a caller to its job: the caller can add one
// before queueing, and clear_layers_job takes one off when it is done. The set-up has to come
// first, because it clears the RAM that holds the ring pointers.
constexpr uint32_t boot_palette_record = 0x00D1AA;

// job_queue_last is itself a slot: a step from job_queue_last - 2 lands on it, and the step after
// that wraps to job_queue_start. Reader and writer have to wrap alike or they would lose each
// other.
uint32_t next_job_slot(uint32_t slot) { return slot + 2 > job_queue_last ? job_queue_start : slot + 2; }

// Byte writes: the VT7310 takes one lane of a word write only.
void fill_tile_bytes(uint32_t start, uint32_t end, uint32_t attributes, uint32_t tiles)
{
    for (uint32_t a = start; a < end; a += 2) {
        // The bytes of a long are used from the highest down, one for each word address. Tiles of
        // 0x2C2D2E2F put 2C, 2D, 2E and 2F at offsets 1, 3, 5 and 7. The phase comes from the
        // address and not from the distance to start.
        uint32_t shift = 24 - 8 * ((a >> 1) & 3);
        bus_write_byte(a, uint8_t(attributes >> shift));
        bus_write_byte(a + 1, uint8_t(tiles >> shift));
    }
}

// Bytes 2 to 10 of the 64-byte record are skipped, so a value kept there outlives the clear.
void clear_player_record(uint32_t record)
{
    bus_write_byte(record + 0, 0);
    bus_write_byte(record + 1, 0);
    for (uint32_t k = 11; k < 64; ++k)
        bus_write_byte(record + k, 0);
}

void run_job(uint32_t job, uint8_t p)
{
    switch (job) {
    case 0: clear_layers_job(p); break;
    case 1: print_game_text_job(p); break;
    case 2: set_message_attribute_job(p); break;
    case 3: set_number_attribute_job(p); break;
    case 4: add_score_to_players(p); break;
    case 5: clear_scores_job(p); break;
    case 6: draw_status_bar_job(p); break;
    case 7: draw_background_pictures_job(p); break;
    case 8: tile_animation_job(p); break;
    case 9: draw_tile_strips_job(p); break;
    case 10: print_credits_job(p); break;
    case 11: print_icon_row_job(p); break;
    case 12: print_stage_header_job(p); break;
    case 13: break;
    case 14: print_extend_scores_job(p); break;
    case 15: print_stage_text_job(p); break;
    case 16: print_giant_text_job(p); break;
    case 17: fill_layers_job(p); break;
    case 18: sum_graphics_roms_job(p); break;
    case 19: build_stage_map(p); break;
    case 20: draw_screen_05a4d0(p); break;
    case 21: set_up_scene(p); break;
    case 22: clear_text_area_job(p); break;
    case 23: fill_layers_job(p); break;
    case 24: draw_screen_0a60da(p); break;
    case 25: print_message_job(p); break;
    case 26: draw_screen_0a56a4(p); break;
    case 27: draw_screen_05adae(p); break;
    case 28: draw_full_screen_map_job(p); break;
    case 29: save_eeprom_job(p); break;
    case 30: recheck_eeprom_job(p); break;
    // Jobs 31 and 32 have no break because their routines are declared noreturn; if job 31 could
    // return, it would run on into job 32.
    case 31: trap_restart_with_memory_tests(p);
    case 32: trap_restart_main_loop(p);
    default: break; // jobs 33-63 are taken from the queue and ignored
    }
}

void set_up_main_loop()
{
    for (uint32_t& value : register_file.cell)
        value = 0;

    write_work_byte(set_up_byte_1041b0, 0);
    wait_blanking_clear();
    bus_write_byte(0x5A000D, 0);
    // Each call covers 16 blocks of 256 bytes, so the three together fill 0x600000 to 0x602FFF
    // with attribute 0 and tile byte 0x10.
    fill_tile_blocks(15, 0x601000, 0x00000000, 0x10101010);
    fill_tile_blocks(15, 0x602000, 0x00000000, 0x10101010);
    fill_tile_blocks(15, 0x603000, 0x00000000, 0x10101010);

    bus_write_byte(0x603900, 0);
    bus_write_byte(0x603402, 0);
    bus_write_byte(0x603400, 0);
    bus_write_byte(0x603018, 0);
    bus_write_byte(0x603403, 0);
    bus_write_byte(0x603401, 0);
    bus_write_byte(0x603019, 0);

    wait_blanking_clear();
    // 64 blocks of 256 bytes are 0x4000 bytes, so this clears 0x180000 to 0x183FFF.
    clear_blocks_below(63, 0x184000);

    load_palettes(boot_palette_record);

    // Covers the first tile layer with a repeating two by two pattern: even rows alternate 2C and
    // 2D, odd rows 2E and 2F. A row is 64 cells of 2 bytes, hence the 128.
    for (uint32_t row = 0; row < 32; ++row)
        for (uint32_t column = 0; column < 64; ++column) {
            uint32_t a = 0x600000 + 128 * row + 2 * column;
            uint8_t tile = uint8_t((row & 1 ? 0x2E : 0x2C) + (column & 1));
            bus_write_byte(a, 0);
            bus_write_byte(a + 1, tile);
        }

    read_watchdog();
    for (int i = 0; i < 129; ++i)
        read_watchdog();

    // The clear is split in two so that it passes round the stack area and leaves its contents
    // alone. It must stay ahead of the ring pointers and coin records written below, which it
    // would wipe.
    for (uint32_t a = work_ram_start; a < stack_area; a += 4)
        write_work_long(a, 0);
    for (uint32_t a = stack_area_end; a < work_ram_start + work_ram_size; a += 4)
        write_work_long(a, 0);
    read_watchdog();

    write_work_word(calc_device_command, 0);
    write_work_long(job_queue_read, job_queue_start);
    write_work_long(job_queue_write, job_queue_start);
    for (uint32_t a = job_queue_start; a < job_queue_last; a += 2)
        write_work_word(a, 0xFFFF);

    write_work_long(sound_ring_read, sound_ring_start);
    write_work_long(sound_ring_write, sound_ring_start);
    for (uint32_t a = sound_ring_start; a <= sound_ring_last; ++a)
        write_work_byte(a, 0xFF);

    load_default_high_scores();
    read_eeprom_image();

    // The four coin records lie 5 bytes apart and start out alike. Byte 1 is the sum of settings
    // bytes 1 and 2, so settings of 1 and 2 give 3 there, with the plain 2 in byte 3. Byte 0 is
    // not written here.
    for (uint32_t k = 0; k < 4; ++k) {
        uint32_t record = coin_records + 5 * k;
        uint8_t coins_of_credit = read_work_byte(settings_copy + 2);
        uint8_t credits = read_work_byte(settings_copy + 3);
        write_work_byte(record + 1, uint8_t(coins_of_credit + read_work_byte(settings_copy + 1)));
        write_work_byte(record + 2, credits);
        write_work_byte(record + 3, coins_of_credit);
        write_work_byte(record + 4, credits);
    }

    write_work_word(set_up_word_104050, 0x00A1);
    write_work_byte(set_up_byte_104052, 0);
    write_work_byte(port_1c0300_shadow, 0);
    bus_write_byte(0x1C0301, 0);
    write_work_byte(port_1c0200_shadow, 0x10);
    bus_write_byte(0x1C0201, 0x10);

    bus_write_byte(0x5C0601, 0);
    bus_write_byte(0x5C0605, 0);

    // The upright offsets are set first and replaced when the flip setting is on. The two register
    // values are also kept in shadow bytes, so a change to either register has to update its
    // shadow too.
    set_sprite_offsets_upright();
    uint8_t r = 0;
    uint8_t t = 0;
    if (read_work_byte(live_flip_setting) != 0) {
        set_sprite_offsets_flipped();
        r = 1;
        t = 3;
    }
    bus_write_byte(0x603D00, r);
    write_work_byte(flip_shadow, r);
    bus_write_byte(0x5A0009, t);
    write_work_byte(sprite_register_shadow, t);

    // Interrupts are let in only now, with the RAM cleared and both rings pointing at their
    // starts. Earlier, anything a handler stored in the cleared RAM could be wiped by the loops
    // above.
    set_status_register(0);
    deliver_interrupts();

    set_vertical_blank_interrupt(true);
}

} // namespace

// quirk: the board's ring has no full test: a word queued onto a full ring
// overwrites the oldest one still waiting.
void queue_job(uint16_t word)
{
    // The main loop does not compare the two pointers but looks at bit 15 of the slot, so a job
    // word must have that bit clear. A word with it set would read as an empty slot and hold the
    // reader there.
    uint32_t slot = read_work_long(job_queue_write);
    write_work_word(slot, word);
    write_work_long(job_queue_write, next_job_slot(slot));
}

void queue_job_list(uint32_t address)
{
    // The list carries no length: it runs to the first 0xFFFF, which is not queued itself. A list
    // that begins with 0xFFFF queues nothing.
    for (uint32_t a = address;; a += 2) {
        uint16_t word = m68k_read_word(a);
        if (word == 0xFFFF)
            return;
        queue_job(word);
    }
}

void queue_scene_job(uint8_t parameter)
{
    // 0x15 in the high byte is job 21, set_up_scene. The flag is raised at queueing time, before
    // the job has run.
    queue_job(uint16_t(0x1500 | parameter));
    write_work_byte(screen_flag_1060ac, 1);
}

void queue_text_area_job(uint8_t parameter)
{
    // 0x16 in the high byte is job 22, clear_text_area_job.
    queue_job(uint16_t(0x1600 | parameter));
    write_work_byte(screen_flag_1060ac, 1);
}

void run_main_loop()
{
    set_up_main_loop();
    for (;;) {
        uint32_t slot = read_work_long(job_queue_read);
        main_loop_frame_hook();
        // The slot is read after the frame hook, so a job queued into it by the hook is taken in
        // this same turn. One that arrives during deliver_interrupts waits for the next turn.
        uint16_t word = read_work_word(slot);
        deliver_interrupts();
        if (word & 0x8000)
            continue;
        // The slot is freed and the read pointer moved on before the job runs, so a job can queue
        // others, and the restart jobs, which do not come back, leave no word behind to run twice.
        // As an example, 0x0FC3 gives job 15 with parameter 0xC3.
        write_work_word(slot, 0xFFFF);
        write_work_long(job_queue_read, next_job_slot(slot));
        run_job((word >> 8) & 0x3F, uint8_t(word));
    }
}

void clear_layers_job(uint8_t parameter)
{
    if (parameter & 0x01) {
        fill_tile_layer(0x601000, 0x00000000, 0x10101010);
        for (uint32_t row = 0; row < 32; ++row) {
            uint32_t line = 0x600000 + 128 * row;
            for (uint32_t column = 0; column < 64; ++column) {
                // Columns 14 to 49, 36 in all, keep the plain fill. The 14 columns on either side
                // get tile byte 0x90 instead.
                if (column >= 14 && column < 50)
                    continue;
                bus_write_byte(line + 2 * column, 0x00);
                bus_write_byte(line + 2 * column + 1, 0x90);
            }
        }
    }
    if (parameter & 0x02)
        fill_tile_layer(0x602000, 0x00000000, 0x10101010);
    if (parameter & 0x04)
        fill_tile_layer(0x603000, 0x00000000, 0x10101010);
    // The count drops even when the parameter selects no layer, so whoever queues this job must
    // add one to pending_jobs first; from 0 it would wrap to 255.
    write_work_byte(pending_jobs, uint8_t(read_work_byte(pending_jobs) - 1));
}

// The runtime normally restarts the program before these run (it knows the
// stubs' addresses in the job table); should they run, they take the same
// long jump, so a restart never nests a new boot on the task's stack.
// 0x05B024
void trap_restart_with_memory_tests(uint8_t) { restart_program_through_vector(0x22); }

// 0x05B026
void trap_restart_main_loop(uint8_t) { restart_program_through_vector(0x23); }

void finish_eeprom_recheck(uint8_t error_word, bool bad)
{
    write_work_byte(eeprom_check_failed, uint8_t(error_word + (bad ? 1 : 0)));
    unmask_interrupts();
    set_vertical_blank_interrupt(true);
    // The count is set to 0 outright and not lowered by one, so jobs still counted by other
    // callers are forgotten here.
    write_work_byte(pending_jobs, 0);
}

void fill_tile_layer(uint32_t end, uint32_t attributes, uint32_t tiles)
{
    fill_tile_blocks(15, end, attributes, tiles);
}

void fill_tile_blocks(uint32_t blocks_minus_one, uint32_t end, uint32_t attributes, uint32_t tiles)
{
    // The end address is exclusive: 15 and 0x601000 give a start of 0x600000. A count of 0 still
    // fills one block.
    uint32_t start = end - 256 * (blocks_minus_one + 1);
    fill_tile_bytes(start, end, attributes, tiles);
    *cell(cell_job_address) = start;
}

void clear_blocks_below(uint32_t blocks_minus_one, uint32_t end)
{
    for (uint32_t a = end - 256 * (blocks_minus_one + 1); a < end; a += 2)
        bus_write_word(a, 0, lane_both);
}

void fill_blocks_below(uint32_t blocks_minus_one, uint32_t end, const uint32_t longs[8])
{
    uint32_t start = end - 256 * (blocks_minus_one + 1);
    for (uint32_t a = start; a < end; a += 4) {
        // The pattern is eight longs, 32 bytes, and is indexed from start, so longs[0] lands on
        // the lowest address. Each long goes out as two words, high half first.
        uint32_t value = longs[((a - start) >> 2) & 7];
        bus_write_word(a, uint16_t(value >> 16), lane_both);
        bus_write_word(a + 2, uint16_t(value), lane_both);
    }
}

void wait_and_clear_sprite_ram()
{
    wait_blanking_clear();
    // This range also holds the projectile records that play_frame.cpp keeps from 0x183880, so
    // clearing the sprites empties those as well.
    for (uint32_t a = 0x180000; a < 0x184000; a += 2)
        bus_write_word(a, 0, lane_both);
}

void clear_colour_animation_slots()
{
    // The end is the start of the stack area, which must not be written.
    for (uint32_t a = colour_animation_slots; a < stack_area; a += 2)
        bus_write_word(a, 0, lane_both);
}

void clear_scene_memory()
{
    clear_colour_animation_slots();
    for (uint32_t a = tile_animation_slots; a < push_x_106000; a += 2)
        bus_write_word(a, 0, lane_both);
    write_work_word(calc_device_command, 0);
    wait_and_clear_sprite_ram();
}

void clear_bytes(uint32_t count_minus_one, uint32_t address)
{
    // The count is one less than the number of bytes: 0 clears one byte, and there is no way to
    // ask for none.
    for (uint32_t k = 0; k <= count_minus_one; ++k)
        bus_write_byte(address + k, 0);
}

void clear_player_1_record() { clear_player_record(player_stats); }
void clear_player_2_record() { clear_player_record(player_records_104240); }
void clear_player_3_record() { clear_player_record(player_stats + 2 * 0x40); }
void clear_player_4_record() { clear_player_record(player_stats + 3 * 0x40); }

void clear_game_record()
{
    // The sweep stops just short of free_play_setting, so the setting stays as it was.
    for (uint32_t a = stage_number; a < free_play_setting; a += 2)
        bus_write_word(a, 0, lane_both);
}

void clear_player_records()
{
    clear_player_1_record();
    clear_player_2_record();
    clear_player_3_record();
    clear_player_4_record();
    clear_game_record();
}

uint32_t return_minus_one() { return 0xFFFFFFFFu; }

uint32_t return_zero() { return 0; }
