// A started board with the fonts and panel pictures that every stage-end
// frame draws, and the queues of job words and sound codes drained into lists.
#pragma once

#include <cstdint>
#include <vector>

#include "dustmoor/flow/flow_bytes.h"
#include "dustmoor/flow/main_loop.h"
#include "dustmoor/flow/sound_queue.h"
#include "dustmoor/memory/work_ram.h"
#include "dustmoor/tests/print_test_support.h"
#include "tests/support/object_data_creation.h"
#include "tests/support/queue_readers.h"

// The priority register 0x5C070C as the bus keeps it.
uint8_t priority_70c();

// Each panel picture is one cell, so the panels read only these four bytes.
void put_panel_lists(synthetic_program& program);

struct stage_end_test : print_test {
    void SetUp() override
    {
        print_test::SetUp();
        put_panel_lists(program);
        put_wave_list(program, unreached_wave_list, {unreached_wave});
    }
    // Starts the board with a game in progress (so that every sound is queued)
    // and empty queues.
    void start_game()
    {
        start();
        point_wave_lists_at(unreached_wave_list);
        write_work_long(job_queue_read, job_queue_start);
        write_work_long(job_queue_write, job_queue_start);
        write_work_long(sound_ring_read, sound_ring_start);
        write_work_long(sound_ring_write, sound_ring_start);
        write_work_byte(game_in_progress, 1);
    }
};
