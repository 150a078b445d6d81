// The host's share of every board frame, and the pacing to the board's
// 59.1856 frames a second.
#pragma once

#include <cstdint>

// Installed as the board's frame_callback: events, inputs, sound, the EEPROM
// file, hash lines, the picture, the end test and the pacing.
void run_host_frame();

// Starts host.script's input for a run: its frame-0 events fed, and its own
// view of input ports 1-4 taken from the board's.
void start_script_input();

// A host-input script's next pass: its count up by one and its events fed.
// Called at the start of every host pass (frame callback, pause-menu pass,
// network wait); nothing for other runs.
void next_script_pass();
// The script's end frame has come (board frames, or a host-input script's passes).
bool script_has_ended();
// Composes and presents the picture, and writes the shots due in this pass.
void compose_with_shots();

// Performance-counter ticks of one board frame (101376 / 6 MHz).
uint64_t frame_period_ticks();
// The next frame's deadline from the last one and now: one period on while at
// most four periods behind, else one period from now.
uint64_t next_pace_deadline(uint64_t deadline, uint64_t now, uint64_t period);
// Waits until the next frame is due: sleeps until 0.2 ms before it, then reads
// the counter until it has come.
void pace_frame();

// With --fast, whether this frame's picture is presented: at the script's
// last frame, at the first present, and once at least 1/60 s (`frequency`
// counter ticks a second) has passed since the last present; a person sees
// no more than that, and the hashes are taken before the present.
bool fast_present_due(uint64_t now, uint64_t last_present, uint64_t frequency, bool last_frame);
// Composes and presents the frame: every frame, or with --fast when
// fast_present_due says so.
void present_host_frame();

// Runs the sound board to the end of the frame when it was started.
void finish_sound_frame();

// The frame's hashes, those wanted computed in one loop (the others 0): the
// board state, the picture of `frame` (a picture equal to the last one hashed
// takes its hash again), the sound output and the sound RAM.
struct frame_hash_values {
    uint64_t board, picture, sound_output, sound_ram;
};
frame_hash_values compute_frame_hashes(bool board_wanted, bool picture_wanted, bool sound_wanted,
                                       const uint32_t* frame);

// The three hash lines of the frame, for the files that are open: the bytes
// they cover are hashed on threads of their own while the next frames run,
// the board state and the sound copied, the picture's changed lines taken
// where the renderer wrote them; the lines are written in frame order. A
// process that ends with exit (a stop of the program) still writes the lines
// of every frame before.
void write_hash_lines();
// While hash files are written the renderer writes the lines it changes
// into the pieces that the hashing threads read, and host_frame holds them
// again only after this call: before anything reads host_frame.
void complete_host_frame();
// Writes the lines of every frame before and closes the hash files; false
// after writing "%s: cannot be written" when a write or the close of one
// failed.
bool close_hash_files();
// CPU seconds the hashing threads have used (0 before the first hash line).
double hash_thread_cpu_seconds();
