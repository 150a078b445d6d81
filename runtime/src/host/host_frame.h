// The host's share of every board frame, and the pacing to the board's
// 59.1856 frames a second.
#pragma once

#include <cstdint>

// Installed as the board's frame_callback: events, inputs, sound, the EEPROM
// file, hash lines, the picture, the end test and the pacing.
void run_host_frame();

// Performance-counter ticks of one board frame (101376 / 6 MHz).
uint64_t frame_period_ticks();
// The next frame's deadline from the last one and now: one period on while at
// most four periods behind, else one period from now.
uint64_t next_pace_deadline(uint64_t deadline, uint64_t now, uint64_t period);
// Waits until the next frame is due: sleeps until 1 ms before it, then reads
// the counter until it has come.
void pace_frame();

// Runs the sound board to the end of the frame when it was started.
void finish_sound_frame();

// The three hash lines of the frame, for the files that are open.
void write_hash_lines();
// Closes the hash files; false after writing "%s: cannot be written" when a
// write or the close of one failed.
bool close_hash_files();
