// The effect-object tests on the bosses' frame fixture: the culling
// rectangles of the types (each x 0..200, y 0..200, inside the object loop's
// own, so that a type's own cull shows), the terrain double of the core
// probe and chosen random numbers.
#pragma once

#include <cstdint>

#include "dustmoor/tests/types/boss_frames.h"
#include "dustmoor/tests/types/chosen_randoms.h"
#include "dustmoor/tests/types/stage_object_fixture.h"

struct effect_test : boss_frames {
    void SetUp() override
    {
        for (uint32_t rectangle : {0x01449Eu, 0x01448Eu, 0x014496u, 0x025E2Cu, 0x025944u})
            put_rectangle(program, rectangle, 0, 200, 0, 200);
    }
    void start()
    {
        start_type_frames(program);
        terrain_double = {};
        forget_chosen_randoms();
        sounds.clear();
    }
    // The sounds queued so far, the frames' and those of direct calls.
    std::vector<uint8_t> all_sounds()
    {
        std::vector<uint8_t> taken = take_queued_sounds();
        sounds.insert(sounds.end(), taken.begin(), taken.end());
        return sounds;
    }
    // The map under every probe: contact with this height step and result word.
    void floor_of(int8_t height, uint16_t surface)
    {
        terrain_double.contact = true;
        terrain_double.height = height;
        terrain_double.surface = surface;
    }
};
