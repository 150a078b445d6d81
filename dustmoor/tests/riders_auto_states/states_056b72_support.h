// The fixture of the automatic states 0x056B72-0x057240: the shared fixture
// on this range's program data, the rider linked to the carrier record, the
// doubles of the stand-ins reset, no wide-picture margins; a state runs
// through the automatic dispatch.
#pragma once

#include "dustmoor/sequences/pose_routines.h"
#include "dustmoor/tests/riders_auto_states/auto_state_fixture.h"
#include "dustmoor/tests/riders_auto_states/states_056b72_stand_ins.h"
#include "tests/support/rider_data_auto_056b72.h"

#if !DUSTMOOR_ARCADE
#include "extended/front_end_hooks.h"
#endif

struct states_056b72_test : auto_state_test {
    static constexpr uint32_t carrier = carrier_record;
    static constexpr uint32_t second = main + 0x100, second_aux = main + 0x180;

    states_056b72_test() { program = rider_auto_056b72_program_data(); }
    // Player 1 in the automatic routine in `state`, at (x, y), its carrier
    // linked and at (carrier_x, carrier_y).
    void begin(uint8_t state, int16_t x = 200, int16_t y = 100, int16_t carrier_x = 200, int16_t carrier_y = 100)
    {
        start(5, state, x, y);
        doubles_056b72 = {};
        set_margins(0, 0);
        write_sprite_long(aux + 0x5C, carrier);
        write_sprite_byte(carrier + 0x02, 0x01);
        write_sprite_word(carrier + 0x50, uint16_t(carrier_x));
        write_sprite_word(carrier + 0x54, uint16_t(carrier_y));
    }
    void TearDown() override
    {
        doubles_056b72 = {};
        set_margins(0, 0);
        auto_state_test::TearDown();
    }
    static void set_margins([[maybe_unused]] uint16_t left, [[maybe_unused]] uint16_t right)
    {
#if !DUSTMOOR_ARCADE
        wide_left_margin = left;
        wide_right_margin = right;
#endif
    }
    // One run of the automatic dispatch on the main record.
    void step() { run_player_auto_state(main); }
    uint8_t state() { return byte(0x35); }
    uint8_t aux_byte(uint32_t offset) { return read_sprite_byte(aux + offset); }
    uint16_t aux_word(uint32_t offset) { return read_sprite_word(aux + offset); }
    void set_aux_byte(uint32_t offset, uint8_t v) { write_sprite_byte(aux + offset, v); }
    void set_aux_word(uint32_t offset, uint16_t v) { write_sprite_word(aux + offset, v); }
    uint8_t carrier_byte(uint32_t offset) { return read_sprite_byte(carrier + offset); }
    void set_carrier_byte(uint32_t offset, uint8_t v) { write_sprite_byte(carrier + offset, v); }
};
