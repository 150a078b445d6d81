// Runs a piece of a test in a forked child, so that a stop of the 68000
// program (which ends the process) can be checked from the parent.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

struct child_result {
    int exit_status;         // the child's exit status, or 128 + signal
    std::string error_text;  // everything the child wrote to standard error
};

// The child runs `body` and then exits with 0.
child_result run_in_child(const std::function<void()>& body);

// The exact stop line of the 68000 runtime, as the tests expect it.
std::string stop_line(const char* text, unsigned address, const char* suffix, unsigned long long frame,
                      unsigned sr, unsigned depth);

// Memory that a forked child writes and the parent reads afterwards (a run's
// record of its frames): `size` zeroed bytes shared with every child forked
// later, nullptr when they cannot be had.
void* map_shared_memory(std::size_t size);
void unmap_shared_memory(void* memory, std::size_t size);
