// The fixture of the automatic states 0x058206-0x058A02: the common fixture on
// rider_auto_058206_program_data(), the terrain answer reset after each test,
// and the two dispatchers run on a rider with a given state or kind state.
#pragma once

#include "dustmoor/memory/player_block.h"
#include "dustmoor/sequences/pose_routines.h"
#include "dustmoor/tests/riders_auto_states/auto_state_fixture.h"
#include "dustmoor/tests/riders_auto_states/states_058206_stand_ins.h"
#include "tests/support/rider_data_auto_058206.h"

struct states_058206_test : auto_state_test {
    states_058206_test() { program = rider_auto_058206_program_data(); }
    void TearDown() override
    {
        terrain_for_test = nullptr;
        auto_state_test::TearDown();
    }
    // The common start, with the pose tables on player 1's rider.
    void start(uint8_t routine = 3, uint8_t state = 0, int16_t x = 200, int16_t y = 100)
    {
        auto_state_test::start(routine, state, x, y);
        put_rider_in_play(0, routine, state, x, y);
    }
    static uint32_t head(uint32_t n) { return player_head(n); }
    uint8_t aux_byte(uint32_t offset, uint32_t rider = main) { return read_sprite_byte(rider + 0x80 + offset); }
    uint16_t aux_word(uint32_t offset, uint32_t rider = main) { return read_sprite_word(rider + 0x80 + offset); }
    void set_aux_byte(uint32_t offset, uint8_t v, uint32_t rider = main) { write_sprite_byte(rider + 0x80 + offset, v); }
    void set_aux_word(uint32_t offset, uint16_t v, uint32_t rider = main) { write_sprite_word(rider + 0x80 + offset, v); }
    uint8_t kind_state(uint32_t rider = main) { return aux_byte(0x4D, rider); }
    // One frame of the kind state `routine` of the generator's table.
    void run_kind_state(uint32_t routine, uint32_t rider = main)
    {
        set_aux_byte(0x4D, kind_index_of(routine), rider);
        run_player_kind_state(rider);
    }
    void run_state(uint8_t state)
    {
        set_byte(0x35, state);
        run_player_auto_state(main);
    }
};
