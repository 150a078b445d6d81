// The enemies' lives in a probed run: from the slots' heads frame by frame,
// each enemy's creation, its freeing and the steps it goes through (its
// modes, or its modes and their states), each change once, with the place
// and height at each.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// A slot's record as the probe saw it in a frame; `step` is what the life
// follows (a mode, or mode_and_state).
struct enemy_slot_view {
    uint8_t status;
    uint8_t chain; // the head's record count
    uint16_t program;
    int16_t x, y;
    uint16_t step;
};
constexpr uint16_t mode_and_state(uint8_t mode, uint8_t state) { return uint16_t(mode << 8 | state); }

struct enemy_life {
    uint32_t slot;
    uint16_t program;
    int created = 0, freed = 0;
    std::vector<uint16_t> steps;
    std::vector<int16_t> heights, places;
    std::vector<int> frames;
};
// The lives of the heads of `chain` records in `slots` slots over frames 1
// to `frames`, in the order they came: created (with their x set; their
// parts start at 0), or made heads of `chain` records out of a longer
// object's part.
std::vector<enemy_life> enemy_lives(int frames, uint32_t slots, uint8_t chain,
                                    const std::function<enemy_slot_view(int frame, uint32_t slot)>& at);

// A step an enemy enters, at the height it stands at then (any when none).
struct step_at {
    uint16_t step;
    int16_t y = any_height;
    static constexpr int16_t any_height = -1000;
};
// Whether `wanted` appears in the life's steps in order (others may lie
// between).
bool in_order(const enemy_life& life, const std::vector<step_at>& wanted);
// The life's steps with their places, heights and frames; with
// `with_state`, each step as mode.state.
std::string life_text(const enemy_life& life, bool with_state = false);
