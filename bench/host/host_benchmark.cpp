// The speed of a regression run, on two synthetic packs: the boot pack (its
// program stops at frame 1076, so it runs 1,000 frames) and the attract pack
// (runtime/tests/host/attract_pack.cpp, 5,000 frames).
//
// For each pack: the real dustmoor-arcade --fast on a script of that many
// frames, with no hash file and with all three, and its frames a second (the
// time of a two-frame run, its start and end, is printed beside them); then
// the same frames in this process through the host's frame steps, with the
// window open on SDL's dummy driver and the three hash files written, one
// frame's time split into its parts (they add up to the whole).
//
// A run that fails (a child that exits non-zero, or writes fewer hash lines
// than frames; the frames in this process run in a child as well) is printed
// and makes the benchmark exit non-zero.
//
//   host_benchmark [--program PATH] [BOOT_FRAMES [ATTRACT_FRAMES]]
//                                   (defaults 1000 and 5000; PATH: the
//                                   dustmoor-arcade to run, default this build's)
//   host_benchmark --pack PATH      writes the boot pack and exits
//   host_benchmark --attract-pack PATH  writes the attract pack and exits
#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include "assets/assets_finding.h"
#include "bench/host/bench_support.h"
#include "runtime/src/board.h"
#include "runtime/src/host/eeprom_file.h"
#include "runtime/src/host/host_frame.h"
#include "runtime/src/host/host_input.h"
#include "runtime/src/host/host_state.h"
#include "runtime/src/host/input_script.h"
#include "runtime/src/host/picture_output.h"
#include "runtime/src/host/sound_output.h"
#include "runtime/src/m68k_runtime.h"
#include "runtime/src/video/renderer.h"
#include "runtime/tests/host/attract_pack.h"
#include "tests/support/boot_pack.h"

namespace {

struct pack_case {
    const char* name;
    const char* (*write)(const char* path);
    uint64_t frames;
};

std::string read_file_text(const std::string& path)
{
    std::string text;
    if (std::FILE* file = std::fopen(path.c_str(), "rb")) {
        char buffer[4096];
        size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0)
            text.append(buffer, n);
        std::fclose(file);
    }
    return text;
}

size_t line_count(const std::string& path)
{
    std::string text = read_file_text(path);
    size_t lines = 0;
    for (char c : text)
        lines += c == '\n';
    return lines;
}

std::string write_script(const std::string& folder, uint64_t frames)
{
    std::string script = folder + "/run.script";
    if (std::FILE* file = std::fopen(script.c_str(), "w")) {
        std::fprintf(file, "%llu end\n", (unsigned long long)(frames - 1));
        std::fclose(file);
    }
    return script;
}

// Runs the program on the pack for `frames` frames with --fast, with the
// three hash files or none; the seconds it took, or a negative value after
// printing why the run failed.
double run_program(const std::string& program, const std::string& folder, const std::string& pack, uint64_t frames,
                   bool hash_files)
{
    std::string script = write_script(folder, frames);
    std::string hashes[3] = {folder + "/h.txt", folder + "/v.txt", folder + "/s.txt"};
    std::string errors = folder + "/err.txt";
    for (const std::string& path : hashes)
        std::remove(path.c_str());
    double start = now_seconds();
    pid_t child = fork();
    if (child == 0) {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        int err = open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (err < 0 || dup2(err, 2) < 0)
            _exit(126);
        const char* p = program.c_str();
        if (hash_files)
            execl(p, p, "--assets", pack.c_str(), "--script", script.c_str(), "--fast", "--hashes",
                  hashes[0].c_str(), "--video-hashes", hashes[1].c_str(), "--sound-hashes", hashes[2].c_str(),
                  static_cast<char*>(nullptr));
        else
            execl(p, p, "--assets", pack.c_str(), "--script", script.c_str(), "--fast", static_cast<char*>(nullptr));
        _exit(127);
    }
    int wait_status = 0;
    waitpid(child, &wait_status, 0);
    double seconds = now_seconds() - start;
    int status = WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : 128 + WTERMSIG(wait_status);
    bool complete = true;
    if (hash_files)
        for (const std::string& path : hashes)
            complete = complete && line_count(path) == frames;
    if (status == 0 && complete)
        return seconds;
    std::printf("FAILED: %s on %s, %llu frames: exit %d%s; its standard error:\n%s", program.c_str(), pack.c_str(),
                (unsigned long long)frames, status, complete ? "" : ", hash files short of the frames",
                read_file_text(errors).c_str());
    return -1;
}

// ---- The frames in this process ----

struct frame_split {
    double capture, render, events, sound, hashes, present, other;
    double in_callbacks; // all of the above
    uint64_t frames, limit;
};
frame_split split;

inline double since(double& mark)
{
    double now = now_seconds();
    double elapsed = now - mark;
    mark = now;
    return elapsed;
}

void timed_early_callback()
{
    double mark = now_seconds(), start = mark;
    early_video_callback();
    split.capture += since(mark);
    split.in_callbacks += mark - start;
}

void timed_late_callback()
{
    double mark = now_seconds(), start = mark;
    late_video_callback();
    split.render += since(mark);
    split.in_callbacks += mark - start;
}

// The arcade edition's host frame (run_host_frame) step by step, each step timed.
void timed_host_frame()
{
    double mark = now_seconds(), start = mark;
    pump_events();
    feed_script(host.script, board.frame_count);
    split.events += since(mark);
    finish_sound_frame();
    split.sound += since(mark);
    update_eeprom_file(false);
    queue_frame_sound(5);
    split.other += since(mark);
    write_hash_lines();
    split.hashes += since(mark);
    present_host_frame();
    split.present += since(mark);
    split.in_callbacks += mark - start;
    if (++split.frames >= split.limit)
        switch_to_main_fiber();
}

bool open_hash_file(hash_file_record& record, const std::string& path)
{
    record.path = strdup(path.c_str());
    record.file = std::fopen(path.c_str(), "w");
    return record.file != nullptr;
}

// The pack's frames in this process as the program runs them with --fast and
// the three hash files; false after printing why it could not run.
bool run_in_process(const std::string& folder, const std::string& pack, uint64_t frames)
{
    std::string script = write_script(folder, frames);
    if (!start_script_run(pack, script))
        return false;
    if (!open_hash_file(host_options.hashes, folder + "/ih.txt") ||
        !open_hash_file(host_options.video_hashes, folder + "/iv.txt") ||
        !open_hash_file(host_options.sound_hashes, folder + "/is.txt")) {
        std::printf("FAILED: the hash files cannot be opened in %s\n", folder.c_str());
        return false;
    }
    if (!start_game_in_window(timed_early_callback, timed_late_callback, timed_host_frame))
        return false;
    split = {};
    split.limit = frames;

    double start = now_seconds();
    start_program_fiber();
    double total = now_seconds() - start;
    bool written = close_hash_files();
    end_script_run();
    if (split.frames != frames || !written) {
        std::printf("FAILED: in this process %llu of %llu frames ran%s\n", (unsigned long long)split.frames,
                    (unsigned long long)frames, written ? "" : ", the hash files were not written");
        return false;
    }
    double n = double(frames);
    auto line = [n, total](const char* part, double seconds) {
        std::printf("    %-26s %8.2f us %5.1f%%\n", part, seconds / n * 1e6, seconds / total * 100);
    };
    std::printf("  in this process, three hash files: %.0f frames a second; one frame %.2f us:\n", n / total,
                total / n * 1e6);
    line("68000 program and runtime", total - split.in_callbacks);
    line("renderer (capture)", split.capture);
    line("renderer (frame)", split.render);
    line("events and script", split.events);
    line("sound board", split.sound);
    line("EEPROM file and sound out", split.other);
    line("hashes", split.hashes);
    line("presentation", split.present);
    return true;
}

// run_in_process in a child of this process: a program that stops (the
// runtime then ends the process) is a failed run that is reported, and the
// next pack still runs.
bool run_in_child(const std::string& folder, const std::string& pack, uint64_t frames)
{
    const int status = run_in_sdl_child([&] { return run_in_process(folder, pack, frames); });
    if (status < 0) {
        std::printf("FAILED: the run in this process could not be started\n");
        return false;
    }
    if (status == 0)
        return true;
    std::printf("FAILED: the frames in this process on %s, %llu frames: exit %d\n", pack.c_str(),
                (unsigned long long)frames, status);
    return false;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && (std::strcmp(argv[1], "--pack") == 0 || std::strcmp(argv[1], "--attract-pack") == 0)) {
        const char* message = argv[1][2] == 'p' ? write_boot_pack(argv[2]) : write_attract_pack(argv[2]);
        if (message)
            std::fprintf(stderr, "%s: %s\n", argv[2], message);
        return message ? 1 : 0;
    }
    std::string program = DUSTMOOR_ARCADE_PROGRAM;
    int next = 1;
    if (argc > 2 && std::strcmp(argv[1], "--program") == 0) {
        program = argv[2];
        next = 3;
    }
    pack_case packs[2] = {{"boot pack", write_boot_pack, 1000}, {"attract pack", write_attract_pack, 5000}};
    for (int k = 0; k < 2 && next + k < argc; ++k) {
        packs[k].frames = std::strtoull(argv[next + k], nullptr, 10);
        if (packs[k].frames < 2)
            packs[k].frames = 2;
    }

    std::string folder = make_bench_folder();
    bool failed = false;
    std::printf("%s --fast\n", program.c_str());
    for (const pack_case& c : packs) {
        std::string pack = folder + "/" + (c.write == write_boot_pack ? "boot" : "attract") + ".assets";
        if (const char* message = c.write(pack.c_str())) {
            std::printf("FAILED: %s: %s\n", pack.c_str(), message);
            failed = true;
            continue;
        }
        std::printf("%s, %llu frames:\n", c.name, (unsigned long long)c.frames);
        // The start (the pack read, the window, the board) and the end are in
        // every run's figure: a run of two frames shows their share.
        double alone = run_program(program, folder, pack, 2, false);
        if (alone < 0)
            failed = true;
        else
            std::printf("  %-18s %8.3f s\n", "start and end:", alone);
        for (bool hash_files : {false, true}) {
            double seconds = run_program(program, folder, pack, c.frames, hash_files);
            if (seconds < 0) {
                failed = true;
                continue;
            }
            std::printf("  %-18s %8.0f frames a second (%.3f s)\n", hash_files ? "three hash files:" : "no hash file:",
                        double(c.frames) / seconds, seconds);
        }
        failed = !run_in_child(folder, pack, c.frames) || failed;
    }
    std::string remove = "rm -rf '" + folder + "'";
    failed = std::system(remove.c_str()) != 0 || failed;
    return failed ? 1 : 0;
}
