#include "tests/support/type_frames.h"

#include <gtest/gtest.h>

#include "dustmoor/memory/work_ram.h"
#include "dustmoor/objects/object_loop.h"
#include "dustmoor/objects/projectiles.h"
#include "runtime/src/game_program/program_tables.h"
#include "runtime/src/ram_access.h"
#include "tests/support/boot_fixture.h"
#include "tests/support/object_data_creation.h"

type_frame_record type_frames;

void put_type_with_command(synthetic_program& program, int8_t type, uint32_t routine, uint16_t program_index,
                           uint32_t command, std::initializer_list<uint8_t> operands)
{
    put_type_entry(program, type, routine);
    // Index 0 means the type has no object program, so the command and operands are ignored.
    if (program_index == 0)
        return;
    // Index 3 puts the header at 0x0B8060 and the step entry at 0x0B8068.
    uint32_t header = type_program_header(program_index);
    put_object_program(program, program_index, header, type_program_entry(program_index), {0x0000, 0x8000});
    put_step_entry(program, type_program_entry(program_index), command, operands);
}

void start_type_frames(synthetic_program program)
{
    put_wave_list(program, type_wave_list_address, {unreached_wave});
    // A failed ASSERT leaves only this function; the calling test goes on unless it checks for
    // fatal failures.
    ASSERT_EQ(load_program(program), nullptr);
    ASSERT_EQ(load_program_tables(), nullptr);
    start_board_for_routines();
    write_work_byte(game_mode, 2);
    write_work_byte(game_in_progress, 1);
    write_work_long(wave_list_a, type_wave_list_address);
    write_work_long(wave_list_b, type_wave_list_address);
    // Equal read and write pointers make a ring empty.
    write_work_long(sound_ring_write, sound_ring_start);
    write_work_long(sound_ring_read, sound_ring_start);
    write_work_long(job_queue_write, job_queue_start);
    write_work_long(job_queue_read, job_queue_start);
    // This drops all marks, so end_animation_at must be called after the start.
    type_frames = {};
}

void put_type_object(uint32_t record, int8_t type, uint8_t chain, uint16_t program_index, int16_t x, int16_t y)
{
    put_head(record, 0x80, chain, type, program_index);
    put_record_word(record, 0x50, uint16_t(x));
    put_record_word(record, 0x54, uint16_t(y));
}

void run_type_frames(uint32_t count)
{
    for (uint32_t k = 0; k < count; ++k) {
        // Counting before the loop runs makes the first frame 1, the number marks use.
        ++type_frames.frame;
        write_work_word(vblank_count, uint16_t(read_work_word(vblank_count) + 1));
        run_object_loop();
        if (type_frames.run_projectiles)
            run_projectiles();
    }
}

void end_animation_at(uint32_t record, uint32_t frame) { type_frames.stream_ends.push_back({record, frame}); }

// The part streams' stand-in: marks the chain's records whose animation end
// falls in this frame.
extern "C" void __wrap__Z16run_part_streamsj(uint32_t head)
{
    type_frames.stream_heads.push_back(head);
    uint32_t chain = record_byte(head, 0x21);
    // A chain count of 0 is taken as one record. A head at 0x182880 with chain 3 covers records
    // below 0x182A00.
    uint32_t chain_end = head + 0x80u * (chain == 0 ? 1 : chain);
    for (const stream_end_mark& mark : type_frames.stream_ends)
        if (mark.frame == type_frames.frame && mark.record >= head && mark.record < chain_end)
            put_record_byte(mark.record, 0x16, uint8_t(record_byte(mark.record, 0x16) | 0x04));
}
