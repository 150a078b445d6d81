// The level-4 interrupt routine: one game frame. It counts coins in every
// vertical blank, and runs the rest (inputs, sound, scroll registers and the
// frame routine of the game mode) only when no earlier game frame still runs.
#include "dustmoor/flow/vblank.h"

#include <initializer_list>

#include "dustmoor/flow/attract.h"
#include "dustmoor/flow/board_io.h"
#include "dustmoor/flow/boot.h"
#include "dustmoor/flow/coins.h"
#include "dustmoor/flow/flow_bytes.h"
#include "dustmoor/flow/game_modes.h"
#include "dustmoor/flow/sound_queue.h"
#include "dustmoor/flow/test_mode.h"
#include "dustmoor/memory/work_ram.h"
#include "runtime/src/bus.h"
#include "runtime/src/m68k_runtime.h"
#include "runtime/src/ram_access.h"
#if !DUSTMOOR_ARCADE
#include "extended/front_end_hooks.h"
#endif

namespace {

// Samples the inputs and moves scroll values from work RAM to the video registers before the mode
// routine runs, so what that routine changes in the shadows reaches the screen in a later frame.
// Three sets of scroll values are kept: the shadows, those last applied and those applied before.
// Input histories are kept the same way, newest first, and both are shifted from the oldest end.
// frame_guard is set across the whole frame, while interrupts are allowed again. The remaining
// routines set flip and scroll state, keeping registers and shadows in step.
void copy_long(uint32_t to, uint32_t from) { write_work_long(to, read_work_long(from)); }

void copy_byte(uint32_t to, uint32_t from) { write_work_byte(to, read_work_byte(from)); }

void run_game_mode_frame()
{
    // A mode above 3 runs nothing, and handle_vblank still finishes the frame and releases its
    // guard.
    switch (read_work_byte(game_mode)) {
    case 0: run_power_on_state(); break;
#if DUSTMOOR_ARCADE
    case 1: run_attract_state(); break;
    case 2: run_play_state(); break;
#else
    // In this build modes 1 and 2 go through the front-end hooks; the power-on and test states are
    // shared by both builds.
    case 1: attract_frame_hook(); break;
    case 2: game_frame_hook(); break;
#endif
    case 3: run_test_state(); break;
    default: break;
    }
}

} // namespace

// Only bit 2 changes. The other bits of the register come from the shadow, so they survive: a
// shadow of 0x0B becomes 0x0F when switched on.
void set_vertical_blank_interrupt(bool on)
{
    uint8_t shadow = read_work_byte(vblank_control_shadow);
    shadow = on ? uint8_t(shadow | 0x04) : uint8_t(shadow & ~0x04);
    write_work_byte(vblank_control_shadow, shadow);
    bus_write_byte(0x603A00, shadow);
}

// 0x001EF2
void handle_vblank()
{
    // The interrupt stays off while the coin history is shifted and counted, so another vertical
    // blank cannot break into a half-moved history.
    set_vertical_blank_interrupt(false);

    read_watchdog();
    // The oldest entry is overwritten first; in the opposite order the newest sample would fill
    // all four bytes.
    copy_byte(coin_history + 3, coin_history + 2);
    copy_byte(coin_history + 2, coin_history + 1);
    copy_byte(coin_history + 1, coin_history);
    // The port is inverted, so a low line becomes a set bit: 0xFE is stored as 0x01.
    write_work_byte(coin_history, uint8_t(~bus_read_byte(0x1C0101)));

    count_coins();

    set_vertical_blank_interrupt(true);

    // A set guard means that this interrupt arrived while an earlier frame was still running. Only
    // the coin work is done then, so vblank_count counts frames that ran, not every vertical
    // blank.
    if (read_work_byte(frame_guard) != 0) {
        return_from_interrupt();
        return;
    }
    // The guard must be set before the status register is lowered below; otherwise the next
    // interrupt could start a second frame inside this one.
    write_work_byte(frame_guard, 0xFF);

    bus_write_byte(0x5A000C, 0);
    // On the 68000 this clears the interrupt mask, so a long frame can be interrupted and coins
    // keep being counted.
    set_status_register(0);
    deliver_interrupts();

    write_work_word(vblank_count, uint16_t(read_work_word(vblank_count) + 1));
    send_sound_code();

    update_input_history();

    // Bit 2 chooses scroll values for each row; without it one value serves the whole layer.
    if (read_work_byte(scroll_mode_106118) & 0x04) {
        write_row_scroll(0x603400, scroll_register_shadow, band_scroll_a_1, band_scroll_a_2);
        // The bands keep their last three values. They are shifted after the registers are
        // written, and +8 is filled before +4 is overwritten.
        copy_long(band_scroll_a_1 + 8, band_scroll_a_1 + 4);
        copy_long(band_scroll_a_1 + 4, band_scroll_a_1);
        copy_long(band_scroll_a_2 + 8, band_scroll_a_2 + 4);
        copy_long(band_scroll_a_2 + 4, band_scroll_a_2);
    } else {
        // A shadow is a long with the whole number in its upper word. The high byte of that word
        // goes to 0x603402 and the low byte to 0x603400.
        bus_write_byte(0x603402, read_work_byte(scroll_register_shadow));
        bus_write_byte(0x603400, read_work_byte(scroll_register_shadow + 1));
    }
    // The applied value must move to the previous set before the new one replaces it, or both sets
    // would hold the same value.
    copy_long(previous_scroll_shadows, applied_scroll_shadows);
    copy_long(applied_scroll_shadows, scroll_register_shadow);
    bus_write_byte(0x603018, read_work_byte(scroll_register_shadow_a_y + 1));
    copy_long(previous_scroll_shadows + 4, applied_scroll_shadows + 4);
    copy_long(applied_scroll_shadows + 4, scroll_register_shadow_a_y);

    // The second layer works the same way, with registers one byte above those of the first.
    if (read_work_byte(scroll_mode_106119) & 0x04) {
        write_row_scroll(0x603401, scroll_register_shadow_b_x, band_scroll_b_1, band_scroll_b_2);
        copy_long(band_scroll_b_1 + 8, band_scroll_b_1 + 4);
        copy_long(band_scroll_b_1 + 4, band_scroll_b_1);
        copy_long(band_scroll_b_2 + 8, band_scroll_b_2 + 4);
        copy_long(band_scroll_b_2 + 4, band_scroll_b_2);
    } else {
        bus_write_byte(0x603403, read_work_byte(scroll_register_shadow_b_x));
        bus_write_byte(0x603401, read_work_byte(scroll_register_shadow_b_x + 1));
    }
    copy_long(previous_scroll_shadows + 8, applied_scroll_shadows + 8);
    copy_long(applied_scroll_shadows + 8, scroll_register_shadow_b_x);
    bus_write_byte(0x603019, read_work_byte(table_scroll_y + 1));
    copy_long(previous_scroll_shadows + 12, applied_scroll_shadows + 12);
    copy_long(applied_scroll_shadows + 12, table_scroll_y);
    // The third pair of shadows only moves through the history; no register is written from it
    // here.
    copy_long(previous_scroll_shadows + 16, applied_scroll_shadows + 16);
    copy_long(applied_scroll_shadows + 16, scroll_shadow_1040d8);
    copy_long(previous_scroll_shadows + 20, applied_scroll_shadows + 20);
    copy_long(applied_scroll_shadows + 20, scroll_shadow_1040dc);

    write_work_byte(collision_skip_104162, 0);
    wait_blanking_clear();

    run_game_mode_frame();

    // Cleared only after the mode routine has run, so that routine can still see the event.
    write_work_byte(coin_event_10404c, 0);
    // The guard is released last. A vertical blank arriving before this line still counts as an
    // overlap and skips its frame.
    write_work_byte(frame_guard, 0);
}

void write_row_scroll(uint32_t first_register, uint32_t common_source, uint32_t band_1_source,
                      uint32_t band_2_source)
{
    // The bands are stored as their height minus one, so neither can be empty. With bytes 3 and 5,
    // band 1 covers rows 0-3, band 2 rows 4-9 and the common value the rest.
    uint32_t band_1 = uint32_t(read_work_byte(row_scroll_band_1)) + 1;
    uint32_t band_2 = uint32_t(read_work_byte(row_scroll_band_2)) + 1;
    for (uint32_t i = 0; i < 32; ++i) {
        uint32_t source = i < band_1 ? band_1_source : i < band_1 + band_2 ? band_2_source : common_source;
        uint16_t word = read_work_word(source);
        uint32_t entry = first_register + 0x20 * i;
        // The low byte goes to the entry and the high byte two bytes on; the odd addresses between
        // belong to the other layer.
        bus_write_byte(entry, uint8_t(word));
        bus_write_byte(entry + 2, uint8_t(word >> 8));
    }
}

void update_input_history()
{
    copy_byte(coin_service_inputs + 3, coin_service_inputs + 2);
    copy_byte(coin_service_inputs + 2, coin_service_inputs + 1);
    copy_byte(coin_service_inputs + 1, coin_service_inputs);
    copy_byte(status_inputs + 3, status_inputs + 2);
    copy_byte(status_inputs + 2, status_inputs + 1);
    copy_byte(status_inputs + 1, status_inputs);
    for (uint32_t n = 0; n < 4; ++n)
        copy_byte(raw_inputs_3_frames_before + n, raw_inputs_2_frames_before + n);
    for (uint32_t n = 0; n < 4; ++n)
        copy_byte(raw_inputs_2_frames_before + n, raw_inputs_previous + n);
    for (uint32_t n = 0; n < 4; ++n)
        copy_byte(raw_inputs_previous + n, raw_inputs + n);

    // This port is also sampled for coin_history, but that history moves in every vertical blank
    // and this one only in frames that run.
    write_work_byte(coin_service_inputs, uint8_t(~bus_read_byte(0x1C0101)));
    uint8_t player_1 = uint8_t(~bus_read_byte(0x1C0001));
    write_work_byte(raw_inputs, player_1);
    uint8_t player_2 = uint8_t(~bus_read_byte(0x1C0003));
    write_work_byte(raw_inputs + 1, player_2);
    // The sum wraps at 256: 250 with inputs 0x01 and 0x10 gives 11.
    write_work_byte(input_mix, uint8_t(read_work_byte(input_mix) + player_1 + player_2));
    write_work_byte(raw_inputs + 2, uint8_t(~bus_read_byte(0x1C0005)));
    write_work_byte(raw_inputs + 3, uint8_t(~bus_read_byte(0x1C0007)));
    write_work_byte(status_inputs, uint8_t(~read_status_byte()));
}

void set_screen_flip()
{
    // The upright offsets are set first in every case, and the flipped ones replace them when the
    // setting is on. The other bits of both registers are kept through their shadows.
    set_sprite_offsets_upright();
    uint8_t flip_register = read_work_byte(flip_shadow);
    uint8_t sprite_register = read_work_byte(sprite_register_shadow);
    if (read_work_byte(live_flip_setting) != 0) {
        set_sprite_offsets_flipped();
        flip_register = uint8_t(flip_register | 0x01);
        sprite_register = uint8_t(sprite_register | 0x03);
    } else {
        flip_register = uint8_t(flip_register & ~0x01);
        sprite_register = uint8_t(sprite_register & ~0x03);
    }
    write_work_byte(flip_shadow, flip_register);
    write_work_byte(sprite_register_shadow, sprite_register);
    bus_write_byte(0x603D00, flip_register);
    bus_write_byte(0x5A0009, sprite_register);
}

void reset_scroll_registers()
{
    bus_write_byte(0x603900, 0);
    // The three x/y pairs of the shadows, the applied and the previous shadows.
    for (uint32_t x : {scroll_register_shadow, applied_scroll_shadows, previous_scroll_shadows})
        for (uint32_t k = 0; k < 24; k += 8)
            write_work_long(x + k, 0x60000);
    for (uint32_t y : {scroll_register_shadow_a_y, applied_scroll_shadows + 4, previous_scroll_shadows + 4})
        for (uint32_t k = 0; k < 24; k += 8)
            write_work_long(y + k, 0);
    // This clears everything from speed_a_x up to the third long of scroll_deltas, so it depends
    // on the layout of work RAM between them.
    for (uint32_t a = speed_a_x; a < scroll_deltas + 12; a += 4)
        write_work_long(a, 0);
    bus_write_byte(0x603400, 0x06);
    bus_write_byte(0x603402, 0);
    bus_write_byte(0x603018, 0);
    bus_write_byte(0x603401, 0x06);
    bus_write_byte(0x603403, 0);
    bus_write_byte(0x603019, 0);
}

void clear_row_scroll()
{
    bus_write_byte(0x603900, 0);
    // With bit 2 off, the next frame goes back to one scroll value per layer.
    write_work_byte(scroll_mode_106118, uint8_t(read_work_byte(scroll_mode_106118) & ~0x04));
    write_work_byte(scroll_mode_106119, uint8_t(read_work_byte(scroll_mode_106119) & ~0x04));
    for (uint32_t a : {band_scroll_a_1, band_scroll_a_1 + 4, band_scroll_b_1, band_scroll_b_1 + 4, band_scroll_a_1 + 8,
                       band_scroll_b_1 + 8, band_rates_a})
        write_work_long(a, 0);
    // Each entry holds both layers, the first at even and the second at odd addresses. Entry 0 is
    // also the whole-layer x registers, so these read 0 until the next frame writes the shadows
    // again.
    for (uint32_t i = 0; i < 32; ++i) {
        uint32_t entry = 0x603400 + 0x20 * i;
        bus_write_byte(entry, 0);
        bus_write_byte(entry + 1, 0);
        bus_write_byte(entry + 2, 0);
        bus_write_byte(entry + 3, 0);
    }
}

void nudge_scroll_shadow_1040d8()
{
    // Adds one to the whole part in the upper word and leaves the fraction as it is.
    write_work_long(scroll_shadow_1040d8, read_work_long(scroll_shadow_1040d8) + 0x10000);
}
