// A started board with what the player panels, the continue screen's bars and
// the difficulty rank read of the program data, empty job and sound queues,
// and helpers that name the player state bytes.
#pragma once

#include <cstdint>
#include <vector>

#include "dustmoor/memory/work_ram.h"
#include "tests/support/queue_readers.h"

#include "dustmoor/flow/flow_bytes.h"
#include "dustmoor/tests/print_test_support.h"

// The continue screen's three bars start at these cells.
constexpr uint32_t bar_cell(uint32_t bar) { return 0x600000 + 128 * 5 + 2 * (10 + 8 * bar); }

// Player n's record, credits and fields (n = 0-3).
constexpr uint32_t record_of(uint32_t n) { return player_stats_of(n); }
constexpr uint32_t credits_of(uint32_t n) { return player_credits + 2 * n; }
inline uint8_t lives_of(uint32_t n) { return read_work_byte(record_of(n)); }
inline void set_lives(uint32_t n, uint8_t lives) { write_work_byte(record_of(n), lives); }

// A new press of shoot by player n (held shoot is no new press).
void press(uint32_t n);
void hold(uint32_t n);

struct joining_test : print_test {
    void SetUp() override;
    void start();
};
