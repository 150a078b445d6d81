/*
 * Lets a test see what was queued by walking each ring from its read pointer to its write pointer.
 * Looking changes nothing; taking or clearing moves the read pointer up to the write pointer and
 * leaves the entries themselves in memory.
 */
#include "tests/support/queue_readers.h"

#include "dustmoor/flow/main_loop.h"
#include "dustmoor/flow/sound_queue.h"
#include "runtime/src/ram_access.h"

std::vector<uint16_t> queued_jobs()
{
    std::vector<uint16_t> words;
    // Equal pointers mean an empty queue. The step past job_queue_last goes back to
    // job_queue_start, so words come out oldest first across the wrap.
    for (uint32_t a = read_work_long(job_queue_read); a != read_work_long(job_queue_write);
         a = a + 2 > job_queue_last ? job_queue_start : a + 2)
        words.push_back(read_work_word(a));
    return words;
}

std::vector<uint8_t> queued_sounds()
{
    std::vector<uint8_t> codes;
    for (uint32_t a = read_work_long(sound_ring_read); a != read_work_long(sound_ring_write);
         a = a + 1 > sound_ring_last ? sound_ring_start : a + 1)
        codes.push_back(read_work_byte(a));
    return codes;
}

void clear_queues()
{
    write_work_long(job_queue_read, read_work_long(job_queue_write));
    write_work_long(sound_ring_read, read_work_long(sound_ring_write));
}

std::vector<uint16_t> take_queued_jobs()
{
    // Copied before the read pointer moves, since afterwards the walk would find nothing.
    std::vector<uint16_t> words = queued_jobs();
    write_work_long(job_queue_read, read_work_long(job_queue_write));
    return words;
}

std::vector<uint8_t> take_queued_sounds()
{
    std::vector<uint8_t> codes = queued_sounds();
    write_work_long(sound_ring_read, read_work_long(sound_ring_write));
    return codes;
}
