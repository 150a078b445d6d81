// The control-state tests' fixture: a rider in play in block 0 under the
// control routine, the frame as the control routine runs it (the ground
// contact of the frame's terrain step, the state, then y moved by the y
// speed), and readers of the rider's fields by 68000 offset.
#pragma once

#include "dustmoor/riders/control_states.h"
#include "dustmoor/riders/knockdown.h"
#include "dustmoor/riders/player_jumps.h"
#include "dustmoor/tests/riders/rider_test_support.h"
#include "tests/support/rider_data_states.h"

struct state_test : rider_test {
    uint32_t main = block_0, aux = block_0 + 0x80;
    // A floor at this whole-pixel y: the contact bit is set at or below it.
    int16_t floor = -1000;
    state_test() { program = rider_state_program_data(); }
    void start_rider(uint8_t state = 0, int16_t x = 200, int16_t y = 100)
    {
        start();
        rider_stand_ins.real_terrain_step = false;
        put_player_in_play(0, 3, state, x, y);
    }
    uint8_t byte(uint32_t offset) { return read_sprite_byte(main + offset); }
    uint16_t word(uint32_t offset) { return read_sprite_word(main + offset); }
    uint32_t long_at(uint32_t offset) { return read_sprite_long(main + offset); }
    uint8_t state() { return byte(0x35); }
    int16_t y_pixel() { return int16_t(word(0x54)); }
    void frame()
    {
        uint16_t contact = word(0x36) & ~0x0040;
        if (y_pixel() <= floor)
            contact |= 0x0040;
        write_sprite_word(main + 0x36, contact);
        run_player_control_state(main);
        write_sprite_long(main + 0x54, long_at(0x54) + uint32_t(int32_t(int16_t(word(0x7C))) * 256));
    }
    std::vector<uint32_t> sounds() { return arguments_of("queue_sound_code"); }
};
