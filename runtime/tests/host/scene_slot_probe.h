// What the scene runs' frame probes read alike each frame: the terrain
// cells the frame changed, the object records as the object loop walks them,
// and the one life of an object type in the probe's record.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <vector>

#include "dustmoor/memory/work_ram.h"
#include "dustmoor/tests/flow_test_support.h"
#include "runtime/src/board.h"
#include "runtime/tests/host/campaign_probe.h"

// The terrain attributes as a probe saw them last.
using terrain_copy = uint8_t[terrain_attributes_end - terrain_attributes];

// How many terrain cells differ from `before` (none counted on frame 1,
// which only fills it); `before` takes the cells as they are now.
inline uint16_t changed_terrain_cells(terrain_copy& before, int frame)
{
    uint16_t changed = 0;
    for (uint32_t k = 0; k < sizeof before; ++k) {
        const uint8_t now = read_work_byte(terrain_attributes + k);
        changed = uint16_t(changed + (frame > 1 && before[k] != now));
        before[k] = now;
    }
    return changed;
}

// Reads status (+0x02), type (+0x20), state (+0x31) and chain (+0x21) of
// the records from slot `first_slot` on into `slots`, and marks as `head`
// each live record the object loop reaches: the one after the last chain.
template <typename slot_type, size_t count>
void read_slot_heads(slot_type (&slots)[count], uint32_t first_slot)
{
    uint32_t next_head = 0;
    for (uint32_t k = 0; k < count; ++k) {
        const uint32_t r = 0x180000 + 0x80 * (first_slot + k);
        slot_type& s = slots[k];
        s.status = read_sprite_byte(r + 0x02);
        s.type = read_sprite_byte(r + 0x20);
        s.state = read_sprite_byte(r + 0x31);
        s.chain = read_sprite_byte(r + 0x21);
        s.head = false;
        if (k < next_head)
            continue;
        s.head = s.status != 0;
        next_head = k + (s.head && s.chain != 0 ? s.chain : 1);
    }
}

// The one life of the object of `routine` (whose type is `type`), expected
// to come once in the run.
template <typename record_type>
slot_life routine_life(const record_type& record, uint32_t first_slot, uint32_t slot_count, uint8_t type,
                       uint32_t routine)
{
    const std::vector<slot_life> lives = slot_lives(record, first_slot, slot_count, type);
    EXPECT_EQ(lives.size(), 1u) << "the object of routine " << routine << " comes once";
    return lives.empty() ? slot_life{} : lives[0];
}

// A list of type states, for comparing with a life's.
inline std::vector<uint8_t> state_list(std::initializer_list<int> list)
{
    std::vector<uint8_t> v;
    for (int state : list)
        v.push_back(uint8_t(state));
    return v;
}

// The record of the scenes in which the riders strike, and lift, the
// objects while the camera holds: each frame's hold flag, kill flag, scroll
// mode, special pointer, changed terrain cells, the riders' x, and the
// object records with their contact (+0x60) and x (+0x50).
template <int max_frames, uint32_t slot_count>
struct held_scene_record {
    struct slot_state {
        uint8_t status, type, state, chain;
        bool head;
        uint8_t contact;
        uint16_t x;
    };
    int frames;
    bool halted;
    uint8_t hold[max_frames + 1];
    uint8_t kill_flag[max_frames + 1];
    uint8_t scroll_mode[max_frames + 1];
    uint16_t cells_changed[max_frames + 1];
    uint16_t rider_x[max_frames + 1][2];
    uint32_t special[max_frames + 1];
    slot_state slots[max_frames + 1][slot_count];

    // Fills frame `frame` from the records from slot `first_slot` on.
    void read_frame(int frame, uint32_t first_slot, terrain_copy& terrain_before)
    {
        constexpr uint32_t player_heads[2] = {0x181C80, 0x181F80};
        hold[frame] = read_work_byte(scroll_flag_1060ad);
        kill_flag[frame] = read_work_byte(object_flag_104317);
        scroll_mode[frame] = read_work_byte(scroll_mode_106118);
        special[frame] = read_work_long(script_pointer_106158);
        cells_changed[frame] = changed_terrain_cells(terrain_before, frame);
        read_slot_heads(slots[frame], first_slot);
        for (uint32_t k = 0; k < slot_count; ++k) {
            const uint32_t r = 0x180000 + 0x80 * (first_slot + k);
            slots[frame][k].contact = read_sprite_byte(r + 0x60);
            slots[frame][k].x = read_sprite_word(r + 0x50);
        }
        for (uint32_t p = 0; p < 2; ++p)
            rider_x[frame][p] = read_sprite_word(player_heads[p] + 0x50);
        this->frames = frame;
    }
};
