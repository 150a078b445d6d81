// What the host benchmarks share: the synthetic pack and the board's frames
// run in this process.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

// A fresh folder under the temporary folder.
std::string make_bench_folder();

// Loads the boot fixture's pack (written to `pack`) into this process.
void load_bench_pack(const std::string& pack);

// Runs `run` in a child of this process, with SDL started on its dummy video
// and audio drivers, so that a stop of the 68000 program (which ends the
// process) ends only the child. Answers the child's exit status: 0 when run
// answered true, 1 when it answered false or SDL did not start (printed as
// "FAILED: SDL does not start: ..."), 128 + the signal when a signal ended
// it, and -1 when no child could be started.
int run_in_sdl_child(const std::function<bool()>& run);

// Seconds on the monotonic clock.
double now_seconds();

// A scripted run of the game program in this process, as `dustmoor-arcade
// --fast --script` runs it. start_script_run loads the pack and reads the
// script into the host; start_game_in_window then opens the window on SDL's
// driver, starts the program with the renderer's output kept and no vsync,
// hooks the callbacks around the video and at each frame's end, and feeds
// the script from frame 0. The caller runs the program's fiber until a
// callback switches back, then calls end_script_run. A failure is printed as
// "FAILED: ..." and answered false.
bool start_script_run(const std::string& pack, const std::string& script);
bool start_game_in_window(void (*video_early)(), void (*video_late)(), void (*frame_end)());
void end_script_run();
