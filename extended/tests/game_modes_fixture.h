// A started board for the extended modes and the menu picture: the print
// tests' program (fonts) with the front end and the settings as the program
// starts them, a game in work RAM, and helpers that read what the overlay
// draws.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "dustmoor/memory/work_ram.h"
#include "dustmoor/tests/print_test_support.h"
#include "extended/front_end.h"
#include "extended/host/settings.h"
#include "extended/overlay.h"
#include "runtime/src/ram_access.h"
#include "tests/support/test_files.h"

struct modes_canvas {
    std::vector<uint32_t> pixels = std::vector<uint32_t>(size_t(288) * 224, 0x808080);
    frame_canvas_view view() { return {pixels.data(), 288, 0, 0}; }
    uint32_t at(int x, int y) const { return pixels[size_t(y) * 288 + size_t(x)]; }
};

// The texts a drawing noted, one "x y size colour text" line each.
template <typename Draw> std::vector<std::string> texts_drawn(Draw draw, modes_canvas& canvas)
{
    start_overlay_text_log();
    draw(canvas.view());
    return lines_of(take_overlay_text_log());
}

struct modes_board_test : print_test {
    // Program data a test adds before start_modes_board.
    virtual void add_program() {}
    void SetUp() override
    {
        print_test::SetUp();
        add_program();
        ASSERT_NO_FATAL_FAILURE(start());
        front_end = initial_front_end;
        settings = default_settings;
        settings.difficulty = 3;
        settings.lives = 3;
        write_work_long(sound_ring_write, sound_ring_start);
        write_work_long(sound_ring_read, sound_ring_start);
    }
    // A game under way in front-end state 12 with the slots of the mask in play.
    static void in_game(int32_t mode, uint8_t slots = 0x01)
    {
        front_end.bounty_mode = mode;
        set_front_end_state(state_game);
        write_work_byte(game_mode, 2);
        write_work_byte(joined_players, slots);
    }
    static void at_phase(uint8_t phase, uint8_t step = 0)
    {
        write_work_byte(game_phase, phase);
        write_work_byte(game_phase_step, step);
    }
    static uint8_t lives_of(uint32_t slot) { return read_work_byte(player_stats_of(slot)); }
    static void set_lives(uint32_t slot, uint8_t lives) { write_work_byte(player_stats_of(slot), lives); }
};
