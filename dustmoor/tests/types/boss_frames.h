// The bosses' fight tests on the type fixture: frames run with the sounds
// they queue kept, frames run until a condition, an animation's end that the
// boss's command sees, and a solid floor object for the bosses to land on.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <vector>

#include "dustmoor/objects/attack_records.h"
#include "tests/support/object_data_commands.h"
#include "tests/support/queue_readers.h"
#include "tests/support/type_frames.h"

// What a state table holds where a state has no entry of its own: code
// bytes of the program, no target of any routine (the resting state 254 of a
// defeated boss reads them).
constexpr uint32_t code_bytes = 0x4E754E75;

inline int count_of(const std::vector<uint8_t>& sounds, uint8_t code)
{
    return int(std::count(sounds.begin(), sounds.end(), code));
}

// An attack record of kind 0x0139B8 (no frame or stage flag holds it back)
// whose series is two shots at rank 0: the first 2 frames after firing is
// allowed, the second 3 after the first; each launches the list of one
// projectile of kind 0x41 at `shot_list`.
inline void put_two_shot_attack(synthetic_program& program, uint32_t record, uint32_t tables, uint32_t shot_list)
{
    put_attack_record(program, record, tables, same_attack_at_every_rank(attack_kind_0139b8, 1, 0x0203, 2, 0x0100, shot_list));
    put_bytes(program, shot_list, {1, 0x41, 0, 0, 0, 0xFF, 0});
}

struct boss_frames : ::testing::Test {
    synthetic_program program = object_program_data();
    // Every sound the frames queued, in order.
    std::vector<uint8_t> sounds;

    void frames(uint32_t n)
    {
        for (uint32_t k = 0; k < n; ++k) {
            run_type_frames(1);
            std::vector<uint8_t> taken = take_queued_sounds();
            sounds.insert(sounds.end(), taken.begin(), taken.end());
        }
    }
    // Frames until `done`; the number of frames it took (at most `limit`).
    uint32_t frames_until(const std::function<bool()>& done, uint32_t limit)
    {
        for (uint32_t k = 1; k <= limit; ++k) {
            frames(1);
            if (done())
                return k;
        }
        ADD_FAILURE() << "not reached in " << limit << " frames";
        return limit;
    }
    // The record's animation ends in the next frame (the streams run after
    // the command), and the command sees it in the frame after.
    void animation_ends(uint32_t record)
    {
        end_animation_at(record, type_frames.frame + 1);
        frames(2);
    }
    // A solid object at `record` whose top is at y `top`, 300 pixels wide
    // from x 0, of the surface kind in the high nibble of `kind`; it takes
    // no part in the loops (+0x02 is 0).
    void put_floor(uint32_t record, int16_t top, uint8_t kind)
    {
        put_record_byte(record, 0x60, 0x20);
        put_record_byte(record, 0x6E, kind);
        put_record_word(record, 0x3C, 150);
        put_record_word(record, 0x3E, uint16_t(top - 10));
        put_record_word(record, 0x64, 150);
        put_record_word(record, 0x66, 10);
    }
};
