// The part streams: the animation of every record of an object's chain.
#pragma once

#include <cstdint>

// Runs the streams of the object's records once.
void run_part_streams(uint32_t head);
