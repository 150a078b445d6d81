// A started board with the fonts and panel pictures that every stage-end
// frame draws, and the queues of job words and sound codes drained into lists.
#pragma once

#include <cstdint>
#include <vector>

#include "dustmoor/flow/flow_bytes.h"
#include "dustmoor/flow/main_loop.h"
#include "dustmoor/flow/sound_queue.h"
#include "dustmoor/tests/print_test_support.h"
#include "tests/support/queue_readers.h"

// Flow bytes and the stage-end work RAM.
constexpr uint32_t brighten_countdown = 0x104008;
constexpr uint32_t tally_countdown = 0x10400C;
constexpr uint32_t tally_state = 0x10400D;
constexpr uint32_t tally_ticks = 0x10400E;
constexpr uint32_t shadow_1040a0 = 0x1040A0;
constexpr uint32_t shadow_1040ad = 0x1040AD;
constexpr uint32_t pending = 0x104136;
constexpr uint32_t joined = 0x104170;
constexpr uint32_t stage = 0x104300;
constexpr uint32_t hits_of_player = 0x105820;
constexpr uint32_t payments_of_player = 0x105824;
constexpr uint32_t sequence_flag = 0x106157;
constexpr uint32_t object_10615c = 0x10615C;
constexpr uint32_t object_106158 = 0x106158;

// The priority register 0x5C070C as the bus keeps it.
uint8_t priority_70c();

// Each panel picture is one cell, so the panels read only these four bytes.
void put_panel_lists(synthetic_program& program);

struct stage_end_test : print_test {
    void SetUp() override
    {
        print_test::SetUp();
        put_panel_lists(program);
    }
    // Starts the board with a game in progress (so that every sound is queued)
    // and empty queues.
    void start_game()
    {
        start();
        write_work_long(job_queue_read, job_queue_start);
        write_work_long(job_queue_write, job_queue_start);
        write_work_long(sound_ring_read, sound_ring_start);
        write_work_long(sound_ring_write, sound_ring_start);
        write_work_byte(0x10418C, 1);
    }
};
