// What the routines under test queued: the job words of the main loop's job
// queue and the codes of the sound ring, read from their read pointers to
// their write pointers (both rings wrap).
#pragma once

#include <cstdint>
#include <vector>

std::vector<uint16_t> queued_jobs();
std::vector<uint8_t> queued_sounds();
// Marks everything queued so far as taken.
void clear_queues();
// The queued words or codes, then marked as taken.
std::vector<uint16_t> take_queued_jobs();
std::vector<uint8_t> take_queued_sounds();
