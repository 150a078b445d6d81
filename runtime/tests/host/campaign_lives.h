// The lives of the campaign's stage objects as a frame probe logs them: an
// event each time a head of a watched type comes, changes its type state or
// leaves, and the lives read back from the log for the checks.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "runtime/src/ram_access.h"

constexpr uint8_t campaign_freed = 0xFF; // the state of a head's leaving

// For an on_frame: calls `log(k, type, state)` for each of `count` records
// (`record_of(k)`) whose head of a watched type has come or changed its type
// state since the frame before, and with `campaign_freed` for each that has
// left. `last_state` and `last_type` keep the frame before, one a record.
template <typename Watched, typename Log>
void log_state_changes(uint32_t count, uint32_t (*record_of)(uint32_t), uint8_t* last_state, uint8_t* last_type,
                       Watched watched, Log log)
{
    for (uint32_t k = 0; k < count; ++k) {
        const uint32_t r = record_of(k);
        const uint8_t type = read_sprite_byte(r + 0x20), state = read_sprite_byte(r + 0x31);
        const bool live = read_sprite_byte(r + 0x02) != 0 && watched(type) && state != 0;
        const uint8_t seen = live ? state : 0;
        if (seen != 0 && seen != last_state[k])
            log(k, type, seen);
        else if (seen == 0 && last_state[k] != 0)
            log(k, last_type[k], campaign_freed);
        last_state[k] = seen;
        last_type[k] = type;
    }
}

// The lives of `type` that came in `stage` among the logged events (each
// with its frame, stage, record, type, state and position): each its events
// from its coming to its leaving (or the log's end), by its record, in the
// order they came.
template <typename Event>
std::vector<std::vector<Event>> campaign_lives(const Event* events, uint32_t count, uint32_t records, uint8_t type,
                                               uint8_t stage)
{
    std::vector<std::vector<Event>> lives;
    std::vector<int> open(records, -1); // a record's life being followed
    for (uint32_t e = 0; e < count; ++e) {
        const Event& ev = events[e];
        if (ev.type != type)
            continue;
        int& life = open[ev.record];
        if (life < 0) {
            if (ev.stage != stage || ev.state == campaign_freed)
                continue;
            life = int(lives.size());
            lives.emplace_back();
        }
        lives[size_t(life)].push_back(ev);
        if (ev.state == campaign_freed)
            life = -1;
    }
    return lives;
}

template <typename Event> std::vector<uint8_t> campaign_states(const std::vector<Event>& life)
{
    std::vector<uint8_t> states;
    for (const Event& e : life)
        states.push_back(e.state);
    return states;
}

template <typename Event> std::string campaign_life_text(const std::vector<Event>& life)
{
    std::string s;
    for (const Event& e : life)
        s += " [frame " + std::to_string(e.frame) + " state " + std::to_string(e.state) + " at " +
             std::to_string(e.x) + "," + std::to_string(e.y) + "]";
    return s;
}
