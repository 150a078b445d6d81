/*
 * Turns per-frame slot snapshots into one record per enemy life, then matches or prints those
 * records. Each slot is scanned over the whole run before the next, and the parallel vectors of a
 * life grow together, so one index reads step, place, height and frame.
 */
#include "runtime/tests/host/enemy_lives.h"

#include <algorithm>

std::vector<enemy_life> enemy_lives(int frames, uint32_t slots, uint8_t chain,
                                    const std::function<enemy_slot_view(int frame, uint32_t slot)>& at)
{
    std::vector<enemy_life> found;
    for (uint32_t k = 0; k < slots; ++k) {
        enemy_life* life = nullptr;
        // Frame 0 is only the baseline: a matching head already there starts no life.
        enemy_slot_view before = at(0, k);
        for (int f = 1; f <= frames; ++f) {
            const enemy_slot_view s = at(f, k);
            if (s.status != 0 && s.chain == chain && s.x != 0 && (before.status == 0 || before.chain != chain)) {
                found.push_back({k, s.program, f, 0, {}, {}, {}, {}});
                // A later push_back may move the elements, so the pointer is taken afresh after
                // each one.
                life = &found.back();
            }
            before = s;
            if (life == nullptr)
                continue;
            if (s.status == 0) {
                // A life still open at the last frame keeps freed at 0.
                life->freed = f;
                life = nullptr;
                continue;
            }
            // Steps 1, 1, 2, 1 are kept as 1, 2, 1.
            if (life->steps.empty() || life->steps.back() != s.step) {
                life->steps.push_back(s.step);
                life->heights.push_back(s.y);
                life->places.push_back(s.x);
                life->frames.push_back(f);
            }
        }
    }
    // Lives were found slot by slot; those created in the same frame get no fixed order.
    std::sort(found.begin(), found.end(),
              [](const enemy_life& a, const enemy_life& b) { return a.created < b.created; });
    return found;
}

bool in_order(const enemy_life& life, const std::vector<step_at>& wanted)
{
    size_t next = 0;
    // Each recorded step meets at most one wanted entry, and an empty list passes.
    for (size_t m = 0; m < life.steps.size() && next < wanted.size(); ++m)
        if (life.steps[m] == wanted[next].step &&
            (wanted[next].y == step_at::any_height || life.heights[m] == wanted[next].y))
            ++next;
    return next == wanted.size();
}

std::string life_text(const enemy_life& life, bool with_state)
{
    std::string text = "slot " + std::to_string(life.slot) + ", frames " + std::to_string(life.created) + " to " +
                       std::to_string(life.freed) + ":";
    for (size_t m = 0; m < life.steps.size(); ++m) {
        const uint16_t step = life.steps[m];
        // Step 0x0502 prints as 5.2 with state, otherwise as 1282.
        text += " " + (with_state ? std::to_string(step >> 8) + "." + std::to_string(step & 0xFF) : std::to_string(step));
        text += "@" + std::to_string(life.places[m]) + "," + std::to_string(life.heights[m]) + "/" +
                std::to_string(life.frames[m]);
    }
    return text;
}
