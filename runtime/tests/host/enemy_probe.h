// The enemies' modes under a frame probe: each frame the records of the
// enemies' slot groups as the mode probes read them, and the enemies' lives
// from them.
#pragma once

#include <cstdint>
#include <vector>

#include "dustmoor/tests/flow_test_support.h"
#include "runtime/src/board.h"
#include "runtime/tests/host/enemy_lives.h"

// A record's status (+0x02), mode (+0x2A), chain (+0x21, the head's record
// count), program (+0x22), x and y.
struct enemy_mode_slot {
    uint8_t status;
    uint8_t mode;
    uint8_t chain;
    uint16_t program;
    int16_t x, y;
};

// A record's status (+0x02), mode (+0x2A), state (+0x73), sub-state
// (+0x75), chain (+0x21), program (+0x22), x and y, for the probes of the
// enemies' modes and their states.
struct enemy_state_slot {
    uint8_t status, mode, state, sub_state;
    uint8_t chain;
    uint16_t program;
    int16_t x, y;
};
inline enemy_state_slot read_enemy_state_slot(uint32_t r)
{
    return {read_sprite_byte(r + 0x02),          read_sprite_byte(r + 0x2A),         read_sprite_byte(r + 0x73),
            read_sprite_byte(r + 0x75),          read_sprite_byte(r + 0x21),         read_sprite_word(r + 0x22),
            int16_t(read_sprite_word(r + 0x50)), int16_t(read_sprite_word(r + 0x54))};
}

// Frames 1 to `max_frames` of `slots` records.
template <int max_frames, uint32_t slots>
struct enemy_mode_record {
    int frames;
    bool halted;
    enemy_mode_slot states[max_frames + 1][slots];

    // Reads frame `frame` from the records from slot `first_slot` on.
    void read_frame(int frame, uint32_t first_slot)
    {
        for (uint32_t k = 0; k < slots; ++k) {
            const uint32_t r = 0x180000 + 0x80 * (first_slot + k);
            states[frame][k] = {read_sprite_byte(r + 0x02),          read_sprite_byte(r + 0x2A),
                                read_sprite_byte(r + 0x21),          read_sprite_word(r + 0x22),
                                int16_t(read_sprite_word(r + 0x50)), int16_t(read_sprite_word(r + 0x54))};
        }
        this->frames = frame;
    }
    // The lives of the heads of `chain` records, each following its modes.
    std::vector<enemy_life> lives(uint8_t chain) const
    {
        return enemy_lives(frames, slots, chain, [this](int frame, uint32_t slot) {
            const enemy_mode_slot& s = states[frame][slot];
            return enemy_slot_view{s.status, s.chain, s.program, s.x, s.y, s.mode};
        });
    }
};
