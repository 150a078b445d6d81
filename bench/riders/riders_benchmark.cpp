// The riders' frame on the rider pack (runtime/tests/host/rider_pack.cpp), in
// this process as the arcade edition runs it with --fast (the window open on
// SDL's dummy driver, no hash file): four players join with coins and their
// buttons and, once all four are under control, 6,000 frames of scripted
// walking, jumping and shooting are timed. Printed: the host time a frame
// of the 68000 program (with the runtime) and of the whole frame, mean and
// worst in microseconds, and the program's share of the frame in percent.
//
// A run that fails (a rider not under control when the timed frames begin
// or out of play at their end, a rider that neither jumped, shot nor walked,
// fewer frames than asked, a stop of the 68000 program, which ends the child
// the frames run in) is printed and makes the
// benchmark exit non-zero.
//
//   riders_benchmark [FRAMES]   (default 6000)

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench/host/bench_support.h"
#include "bench/riders/four_player_script.h"
#include "runtime/src/board.h"
#include "dustmoor/memory/object_record.h"
#include "dustmoor/memory/player_block.h"
#include "dustmoor/riders/player_shots.h"
#include "runtime/src/host/eeprom_file.h"
#include "runtime/src/host/host_frame.h"
#include "runtime/src/host/host_input.h"
#include "runtime/src/host/host_state.h"
#include "runtime/src/host/input_script.h"
#include "runtime/src/host/picture_output.h"
#include "runtime/src/host/sound_output.h"
#include "runtime/src/m68k_runtime.h"
#include "runtime/src/ram_access.h"
#include "runtime/tests/host/rider_pack.h"

namespace {

constexpr uint64_t first_timed_frame = four_player_first_timed_frame;

struct timing {
    uint64_t timed_frames;
    double last_frame_end;
    double in_callbacks;      // host time outside the program in the current frame
    double program_sum, program_worst;
    double frame_sum, frame_worst;
    uint64_t measured;
    bool under_control, still_in_play;
    // What the script made the riders do in the timed frames, by player.
    uint32_t jumps[4], shots[4];
    int16_t least_x[4], most_x[4];
    bool airborne[4];
    uint8_t shot_status[4][8];
};
timing timed;

// Counts the jumps (the airborne bit newly set) and the shots (a shot
// record of the player's area newly taken) and keeps the range of x.
void note_riders()
{
    for (uint32_t n = 0; n < 4; ++n) {
        const bool up = read_sprite_word(player_head(n) + player_status_word) & 0x0002;
        timed.jumps[n] += up && !timed.airborne[n];
        timed.airborne[n] = up;
        const int16_t x = int16_t(read_sprite_word(player_head(n) + object_field::x));
        timed.least_x[n] = std::min(timed.least_x[n], x);
        timed.most_x[n] = std::max(timed.most_x[n], x);
        for (uint32_t k = 0; k < 8; ++k) {
            const uint8_t status = read_sprite_byte(player_shot_record(n, k) + object_field::status);
            timed.shots[n] += status != 0 && timed.shot_status[n][k] == 0;
            timed.shot_status[n][k] = status;
        }
    }
}

bool all_riders(uint8_t routine)
{
    for (uint32_t n = 0; n < 4; ++n)
        if (read_sprite_byte(player_head(n) + object_field::status) == 0 ||
            (routine != 0 && read_sprite_byte(player_head(n) + player_routine) != routine))
            return false;
    return true;
}

void timed_early_callback()
{
    double start = now_seconds();
    early_video_callback();
    timed.in_callbacks += now_seconds() - start;
}

void timed_late_callback()
{
    double start = now_seconds();
    late_video_callback();
    timed.in_callbacks += now_seconds() - start;
}

// The arcade edition's host frame (run_host_frame with --fast), and the
// frame's times once the timed frames have begun.
void timed_host_frame()
{
    double start = now_seconds();
    pump_events();
    feed_script(host.script, board.frame_count);
    finish_sound_frame();
    update_eeprom_file(false);
    queue_frame_sound(5);
    write_hash_lines();
    present_host_frame();
    // The benchmark's own look at the riders counts as host time, not as
    // the program's.
    const uint64_t frame = board.frame_count;
    if (frame == first_timed_frame) {
        timed.under_control = all_riders(3);
        for (uint32_t n = 0; n < 4; ++n)
            timed.least_x[n] = timed.most_x[n] = int16_t(read_sprite_word(player_head(n) + object_field::x));
    }
    if (frame > first_timed_frame)
        note_riders();
    const bool last = frame >= first_timed_frame + timed.timed_frames;
    if (last)
        timed.still_in_play = all_riders(0);
    double end = now_seconds();
    timed.in_callbacks += end - start;

    if (frame > first_timed_frame) {
        double whole = end - timed.last_frame_end;
        double program = whole - timed.in_callbacks;
        timed.frame_sum += whole;
        timed.program_sum += program;
        if (whole > timed.frame_worst)
            timed.frame_worst = whole;
        if (program > timed.program_worst)
            timed.program_worst = program;
        ++timed.measured;
    }
    timed.last_frame_end = end;
    timed.in_callbacks = 0;
    if (last)
        switch_to_main_fiber();
}

bool run_frames(const std::string& folder, const std::string& pack, uint64_t timed_frames)
{
    std::string script = folder + "/riders.script";
    if (std::FILE* file = std::fopen(script.c_str(), "w")) {
        std::fputs(four_player_script(timed_frames).c_str(), file);
        std::fclose(file);
    }
    if (!start_script_run(pack, script) ||
        !start_game_in_window(timed_early_callback, timed_late_callback, timed_host_frame))
        return false;
    timed = {};
    timed.timed_frames = timed_frames;
    timed.last_frame_end = now_seconds();
    start_program_fiber();
    end_script_run();

    if (!timed.under_control) {
        std::printf("FAILED: not all four riders were under control at frame %llu\n",
                    (unsigned long long)first_timed_frame);
        return false;
    }
    if (timed.measured != timed_frames || !timed.still_in_play) {
        std::printf("FAILED: %llu of %llu timed frames ran%s\n", (unsigned long long)timed.measured,
                    (unsigned long long)timed_frames, timed.still_in_play ? "" : ", a rider left play");
        return false;
    }
    for (uint32_t p = 0; p < 4; ++p)
        if (timed.jumps[p] == 0 || timed.shots[p] == 0 || timed.most_x[p] - timed.least_x[p] < 32) {
            std::printf("FAILED: player %u did not follow the script (%u jumps, %u shots, x %d to %d)\n", p + 1,
                        timed.jumps[p], timed.shots[p], timed.least_x[p], timed.most_x[p]);
            return false;
        }
    const double n = double(timed.measured);
    std::printf("rider pack, four players in play, %llu frames of walking, jumping and shooting:\n",
                (unsigned long long)timed.measured);
    std::printf("  68000 program a frame: mean %8.2f us, worst %8.2f us\n", timed.program_sum / n * 1e6,
                timed.program_worst * 1e6);
    std::printf("  whole frame:           mean %8.2f us, worst %8.2f us\n", timed.frame_sum / n * 1e6,
                timed.frame_worst * 1e6);
    std::printf("  the program's share:   %5.1f%%\n", timed.program_sum / timed.frame_sum * 100);
    for (uint32_t p = 0; p < 4; ++p)
        std::printf("  player %u: %u jumps, %u shots, x %d to %d\n", p + 1, timed.jumps[p], timed.shots[p],
                    timed.least_x[p], timed.most_x[p]);
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    uint64_t frames = 6000;
    if (argc > 1)
        frames = std::strtoull(argv[1], nullptr, 10);
    if (frames < 1)
        frames = 1;
    std::string folder = make_bench_folder();
    std::string pack = folder + "/riders.assets";
    bool failed = false;
    if (const char* message = write_rider_pack(pack.c_str())) {
        std::printf("FAILED: %s: %s\n", pack.c_str(), message);
        failed = true;
    } else {
        // The frames run in a child: a stop of the 68000 program ends only it.
        const int status = run_in_sdl_child([&] { return run_frames(folder, pack, frames); });
        if (status < 0) {
            std::printf("FAILED: the run could not be started\n");
            failed = true;
        } else if (status != 0) {
            std::printf("FAILED: the rider run exited with %d\n", status);
            failed = true;
        }
    }
    std::string remove = "rm -rf '" + folder + "'";
    failed = std::system(remove.c_str()) != 0 || failed;
    return failed ? 1 : 0;
}
