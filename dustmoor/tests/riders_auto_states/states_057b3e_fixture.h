// The fixture of the automatic states 0x057B3E-0x05818C: the states' program
// data, rider 1 with its body tables, a carrier record and the special object
// named by script_pointer_106158; the probes answer "no contact" until a test
// says otherwise.
#pragma once

#include "dustmoor/memory/work_ram.h"
#include "dustmoor/sequences/pose_routines.h"
#include "dustmoor/tests/riders_auto_states/auto_state_fixture.h"
#include "dustmoor/tests/riders_auto_states/states_057b3e_stand_ins.h"
#include "extended/front_end_hooks.h"
#include "tests/support/rider_data_auto_057b3e.h"

struct states_057b3e_test : auto_state_test {
    static constexpr uint32_t carrier = 0x180400;
    states_057b3e_test() { program = rider_auto_057b3e_program_data(); }
    // Rider 1 in the automatic routine in the state that leads to `routine`.
    void start_in(uint32_t routine, int16_t x = 200, int16_t y = 100, uint8_t kind = 0)
    {
        start(5, state_of(routine), x, y);
        set_long(0x4C, auto_057b3e_pose_table);
        set_long(0x80 + 0x24, auto_057b3e_script_table);
        set_long(0x80 + 0x28, aux);
        set_byte(0x20, kind);
        set_byte(0x38, 1);
        set_word(0x10, 64);
        set_word(0x14, 64);
        set_long(0x80 + 0x5C, carrier);
        write_sprite_byte(carrier + 0x02, 0x01);
        write_sprite_byte(special_object + 0x02, 0x01);
        write_work_long(script_pointer_106158, special_object);
        probe_answer = {};
    }
    void frames(int n = 1)
    {
        for (int i = 0; i < n; ++i)
            run_player_auto_state(main);
    }
    // From now on the terrain step finds the terrain: bit 6 of +0x37.
    void touch_ground_on_move()
    {
        call_log.action = [this](const std::string& name, uint32_t, uint32_t) {
            if (name == "move_player_on_terrain")
                set_word(0x36, uint16_t(word(0x36) | 0x0040));
        };
    }
    uint8_t state() { return byte(0x35); }
    uint16_t body_pose() { return word(0x80 + 0x6C); }
    uint16_t upper_pose() { return word(0x62); }
    void TearDown() override
    {
        auto_state_test::TearDown();
        probe_answer = {};
        set_margins(0, 0);
    }
    // The wide picture's margins (the arcade edition has none).
    static void set_margins([[maybe_unused]] uint16_t left, [[maybe_unused]] uint16_t right)
    {
#if !DUSTMOOR_ARCADE
        wide_left_margin = left;
        wide_right_margin = right;
#endif
    }
};

// A probe answer with contact, the result word and the height step.
inline terrain_probe_result ground(uint16_t result, int16_t height = 0)
{
    terrain_probe_result probe{};
    probe.contact = true;
    probe.surface = result;
    probe.height = height;
    return probe;
}
