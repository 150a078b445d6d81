// The speed of a regression run, on three synthetic packs: the boot pack (its
// program stops at frame 1076, so it runs 1,000 frames), the attract pack
// (runtime/tests/host/attract_pack.cpp, 5,000 frames) and the rider pack with
// the four-player script (bench/riders/four_player_script.h, 6,700 frames).
//
// Start-up first: the CPU time and the wall time of a two-frame run of the
// boot pack (its start and end), and beside it the CPU time of the SDL-only
// program (bench/host/sdl_window_only.c: SDL started, the window, renderer
// and texture opened, one picture shown), then in this process the boot
// pack's read (checks and all) and the part of it that its checksums take:
// one CRC-32 pass over the pack's bytes in memory; then the same two-frame
// run on the ROM-set pack (tests/support/boot_pack.h: the boot program with a
// ROM set's four chips in its checksum table, so that the boot ROM test reads
// the whole program region as on a pack converted from a set). Then for each
// pack: the real
// dustmoor-arcade --fast on a script of that many frames, with no hash file
// and with all three, in frames a second, and the run's CPU time against its
// wall time (the hashing threads' share shows as CPU time over the wall time)
// and its peak memory (the largest resident set); then the same frames in
// this process through the host's frame steps, with the window open on SDL's
// dummy driver and the three hash files written, one frame's time split into
// its parts (they add up to the whole), and the hashing threads' CPU time a
// frame. Each figure is taken several times
// (--runs, default 5) and printed as its minimum, median and maximum.
//
// With --compare OLD, each run of the program alternates with the same run
// of OLD (another build's dustmoor-arcade), and each figure is printed for
// both with the ratio of their medians and the range of the ratios of the
// runs taken side by side.
//
// Then paced play: the program paced on the boot pack for 180 frames, its
// CPU over its wall time (its frames and presents as well as the pacing),
// and host_pacing_benchmark's figures (this build's, and with --compare the
// one beside the other build's program, BUILD/bench/host/, when it is there).
//
// Last, the goals these runs measure (with --compare, the other build's
// beside each): the four-player run's speed with the three hash files over
// its speed without them, the start-up's CPU time on the boot pack and on
// the ROM-set pack over the SDL-only program's (ratios of medians), paced
// play's share of a core and its
// deviation from the board's grid, the least ratio of a run's median speed
// to the other build's (no run slower than before: at least 1), and the
// largest median peak memory of a run.
//
// Every run is checked: a child that exits non-zero, a hash file that does
// not hold one line a frame, a run without hash files that does not show the
// program's start in its standard error, or frames in this process short of
// the script, is printed and makes the benchmark exit non-zero.
//
//   host_benchmark [--program PATH] [--compare PATH] [--runs N]
//                  [BOOT_FRAMES [ATTRACT_FRAMES [FOUR_PLAYER_TIMED_FRAMES]]]
//                                   (defaults 1000, 5000 and 6000; PATH: the
//                                   dustmoor-arcade to run, default this build's)
//   host_benchmark --pack PATH      writes the boot pack and exits
//   host_benchmark --attract-pack PATH  writes the attract pack and exits
//   host_benchmark --rider-pack PATH    writes the rider pack and, beside it as
//                                   PATH.script, the four-player script of the
//                                   default frames, and exits (for a profiler)
//   host_benchmark --rom-set-pack PATH  writes the ROM-set pack and exits
#include <SDL.h>
#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <vector>
#include <unistd.h>

#include "assets/assets_finding.h"
#include "bench/host/bench_support.h"
#include "bench/riders/four_player_script.h"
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
#include "runtime/tests/host/rider_pack.h"
#include "tests/support/boot_pack.h"

namespace {

struct pack_case {
    const char* name;
    const char* (*write)(const char* path);
    uint64_t frames;
    std::string (*script)(uint64_t frames); // none: a script that only ends the run
    std::string path;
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

// The script of a run: the pack's own, or one that ends the run after
// `frames` frames.
std::string write_script(const std::string& folder, const pack_case& pack, uint64_t frames)
{
    std::string script = folder + "/run.script";
    if (std::FILE* file = std::fopen(script.c_str(), "w")) {
        if (pack.script)
            std::fputs(pack.script(frames).c_str(), file);
        else
            std::fprintf(file, "%llu end\n", (unsigned long long)(frames - 1));
        std::fclose(file);
    }
    return script;
}

struct run_result {
    bool ok;
    double wall, cpu; // seconds
    double peak_mb;   // the largest resident set, in MB
};

struct spawned_run {
    bool started;
    int status; // the exit status, or 128 + the signal
    double wall, cpu; // seconds
    double peak_mb;   // the largest resident set, in MB
};

// The high-water mark of a running process's resident set (VmHWM), in KB; 0
// once it has ended.
double resident_peak_kb(pid_t pid)
{
    char path[64];
    std::snprintf(path, sizeof path, "/proc/%d/status", int(pid));
    FILE* file = std::fopen(path, "r");
    if (!file)
        return 0;
    char line[256];
    double kb = 0;
    while (std::fgets(line, sizeof line, file))
        if (std::strncmp(line, "VmHWM:", 6) == 0)
            kb = std::atof(line + 6);
    std::fclose(file);
    return kb;
}

// Runs `args` (the program first) on SDL's dummy drivers with its standard
// error to `errors` and waits for it: its exit status, wall and CPU seconds.
spawned_run spawn_and_wait(std::vector<std::string> args, const std::string& errors, const std::string& output = "")
{
    // Started with posix_spawn, not fork: a forked child's CPU time would
    // hold the tear-down of its copy of this process at exec, about a third
    // of a short run's.
    std::vector<char*> argv;
    for (std::string& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    std::vector<std::string> environment_text = {"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy"};
    for (char** e = environ; *e; ++e)
        if (std::strncmp(*e, "SDL_VIDEODRIVER=", 16) != 0 && std::strncmp(*e, "SDL_AUDIODRIVER=", 16) != 0)
            environment_text.push_back(*e);
    std::vector<char*> environment;
    for (std::string& entry : environment_text)
        environment.push_back(entry.data());
    environment.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 2, errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (!output.empty())
        posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    double start = now_seconds();
    pid_t child = 0;
    int spawned = posix_spawn(&child, args[0].c_str(), &actions, nullptr, argv.data(), environment.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        std::printf("FAILED: %s cannot be started: %s\n", args[0].c_str(), std::strerror(spawned));
        return {false, 0, 0, 0, 0};
    }
    // The child's peak memory is read while it runs, every few milliseconds
    // by a thread of its own, so that the wait sees its end at once: the
    // rusage's maxrss would count this process's own, which posix_spawn's
    // child shares until it execs.
    std::atomic<bool> ended{false};
    std::atomic<double> peak_kb{0};
    std::thread watcher([&ended, &peak_kb, child] {
        while (!ended.load()) {
            peak_kb.store(std::max(peak_kb.load(), resident_peak_kb(child)));
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    });
    int wait_status = 0;
    rusage usage{};
    wait4(child, &wait_status, 0, &usage);
    double seconds = now_seconds() - start;
    ended.store(true);
    watcher.join();
    double cpu = double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                 double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
    int status = WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : 128 + WTERMSIG(wait_status);
    return {true, status, seconds, cpu, peak_kb.load() / 1024.0};
}

// Runs the program on the pack for `frames` frames with --fast, with the
// three hash files or none; its wall and CPU seconds, or not ok after
// printing why the run failed.
run_result run_program(const std::string& program, const std::string& folder, const pack_case& pack,
                       uint64_t frames, bool hash_files, bool fast = true)
{
    std::string script = write_script(folder, pack, frames);
    std::string hashes[3] = {folder + "/h.txt", folder + "/v.txt", folder + "/s.txt"};
    std::string errors = folder + "/err.txt";
    for (const std::string& path : hashes)
        std::remove(path.c_str());
    std::vector<std::string> args = {program, "--assets", pack.path, "--script", script};
    if (fast)
        args.push_back("--fast");
    if (hash_files)
        args.insert(args.end(), {"--hashes", hashes[0], "--video-hashes", hashes[1], "--sound-hashes", hashes[2]});
    const spawned_run run = spawn_and_wait(args, errors);
    if (!run.started)
        return {false, 0, 0, 0};
    const int status = run.status;
    const double seconds = run.wall, cpu = run.cpu;
    const std::string error_text = read_file_text(errors);
    // Without hash files the frames leave no trace: the script's end is the
    // only way a --fast run exits with 0, once the program's start is seen.
    bool complete = error_text.find("Renderer: ") != std::string::npos;
    if (hash_files)
        for (const std::string& path : hashes)
            complete = complete && line_count(path) == frames;
    if (status == 0 && complete)
        return {true, seconds, cpu, run.peak_mb};
    std::printf("FAILED: %s on %s, %llu frames: exit %d%s; its standard error:\n%s", program.c_str(),
                pack.path.c_str(), (unsigned long long)frames, status,
                complete ? "" : hash_files ? ", hash files short of the frames" : ", the program's start not seen",
                error_text.c_str());
    return {false, seconds, cpu, run.peak_mb};
}

// ---- Figures taken several times ----

struct spread {
    double least, median, most;
};

spread spread_of(std::vector<double> values)
{
    if (values.empty())
        return {0, 0, 0};
    std::sort(values.begin(), values.end());
    size_t n = values.size();
    double median = n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
    return {values.front(), median, values.back()};
}

// The runs of one figure, for this build's program and for the one it is
// compared with.
struct figure_runs {
    std::vector<double> ours, theirs;
};

// One figure's line: min, median and max, then the compared program's and
// the ratios (ours over theirs: the median's, and of the runs side by side).
void print_figure(const char* label, const char* unit, const figure_runs& runs, double scale)
{
    std::vector<double> ours, theirs, ratios;
    for (double v : runs.ours)
        ours.push_back(v * scale);
    for (double v : runs.theirs)
        theirs.push_back(v * scale);
    for (size_t i = 0; i < ours.size() && i < theirs.size(); ++i)
        ratios.push_back(theirs[i] != 0 ? ours[i] / theirs[i] : 0);
    spread a = spread_of(ours);
    std::printf("  %-26s %9.1f %9.1f %9.1f %s", label, a.least, a.median, a.most, unit);
    if (!theirs.empty()) {
        spread b = spread_of(theirs), r = spread_of(ratios);
        std::printf(" | compared: %9.1f %9.1f %9.1f | ratio %.2f (runs %.2f to %.2f)", b.least, b.median, b.most,
                    b.median != 0 ? a.median / b.median : 0, r.least, r.most);
    }
    std::printf("\n");
}

// The pack's read in this process, and one CRC-32 pass over its bytes in
// memory (what its checks add to the read); false when the pack does not load.
bool time_pack_read(const std::string& pack, int runs, figure_runs& read, figure_runs& check, size_t* size)
{
    std::string bytes = read_file_text(pack);
    *size = bytes.size();
    for (int run = 0; run < runs; ++run) {
        double start = now_seconds();
        if (const char* message = load_game_assets(pack.c_str())) {
            std::printf("FAILED: %s: %s\n", pack.c_str(), message);
            return false;
        }
        read.ours.push_back(now_seconds() - start);
        start = now_seconds();
        volatile uLong crc = crc32(0, reinterpret_cast<const Bytef*>(bytes.data()), uInt(bytes.size()));
        (void)crc;
        check.ours.push_back(now_seconds() - start);
    }
    return true;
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
bool run_in_process(const std::string& folder, const pack_case& pack, uint64_t frames)
{
    std::string script = write_script(folder, pack, frames);
    if (!start_script_run(pack.path, script))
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
    double hashing_cpu = hash_thread_cpu_seconds();
    end_script_run();
    bool complete = true;
    for (const char* name : {"/ih.txt", "/iv.txt", "/is.txt"})
        complete = complete && line_count(folder + name) == frames;
    if (split.frames != frames || !written || !complete) {
        std::printf("FAILED: in this process %llu of %llu frames ran%s\n", (unsigned long long)split.frames,
                    (unsigned long long)frames,
                    !written ? ", the hash files were not written" : complete ? "" : ", hash files short of the frames");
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
    line("hashes (the copy)", split.hashes);
    line("presentation", split.present);
    std::printf("    hashing threads' CPU time: %8.2f us a frame (%.0f%% of one core)\n", hashing_cpu / n * 1e6,
                hashing_cpu / total * 100);
    return true;
}

// run_in_process in a child of this process: a program that stops (the
// runtime then ends the process) is a failed run that is reported, and the
// next pack still runs.
bool run_in_child(const std::string& folder, const pack_case& pack, uint64_t frames)
{
    const int status = run_in_sdl_child([&] { return run_in_process(folder, pack, frames); });
    if (status < 0) {
        std::printf("FAILED: the run in this process could not be started\n");
        return false;
    }
    if (status == 0)
        return true;
    std::printf("FAILED: the frames in this process on %s, %llu frames: exit %d\n", pack.path.c_str(),
                (unsigned long long)frames, status);
    return false;
}

std::string four_player_run(uint64_t frames)
{
    return four_player_script(frames > four_player_first_timed_frame ? frames - four_player_first_timed_frame : 1);
}

// The runs of one figure: `runs` of this build's program, each followed by
// one of the compared program's when there is one. False when a run failed.
bool take_runs(const std::string& program, const std::string& compared, const std::string& folder,
               const pack_case& pack, uint64_t frames, bool hash_files, int runs, figure_runs& wall,
               figure_runs& cpu, figure_runs* peak_mb = nullptr, bool fast = true)
{
    for (int k = 0; k < runs; ++k) {
        run_result ours = run_program(program, folder, pack, frames, hash_files, fast);
        if (!ours.ok)
            return false;
        wall.ours.push_back(ours.wall);
        cpu.ours.push_back(ours.cpu);
        if (peak_mb)
            peak_mb->ours.push_back(ours.peak_mb);
        if (compared.empty())
            continue;
        run_result theirs = run_program(compared, folder, pack, frames, hash_files, fast);
        if (!theirs.ok)
            return false;
        wall.theirs.push_back(theirs.wall);
        cpu.theirs.push_back(theirs.cpu);
        if (peak_mb)
            peak_mb->theirs.push_back(theirs.peak_mb);
    }
    return true;
}

// Frames a second of each run from its seconds.
figure_runs frame_rates(const figure_runs& seconds, uint64_t frames)
{
    figure_runs rates;
    for (double s : seconds.ours)
        rates.ours.push_back(double(frames) / s);
    for (double s : seconds.theirs)
        rates.theirs.push_back(double(frames) / s);
    return rates;
}

// CPU time over wall time of each run.
figure_runs cpu_shares(const figure_runs& cpu, const figure_runs& wall)
{
    figure_runs shares;
    for (size_t i = 0; i < cpu.ours.size(); ++i)
        shares.ours.push_back(cpu.ours[i] / wall.ours[i] * 100);
    for (size_t i = 0; i < cpu.theirs.size(); ++i)
        shares.theirs.push_back(cpu.theirs[i] / wall.theirs[i] * 100);
    return shares;
}

double median_of(const std::vector<double>& values) { return spread_of(values).median; }

// The SDL-only program's CPU seconds, `runs` times; false after printing why
// a run failed.
bool take_sdl_only_runs(const std::string& folder, int runs, figure_runs& cpu)
{
    const std::string errors = folder + "/sdl_err.txt";
    for (int k = 0; k < runs; ++k) {
        const spawned_run run = spawn_and_wait({SDL_WINDOW_ONLY_PROGRAM}, errors);
        if (!run.started)
            return false;
        if (run.status != 0 || read_file_text(errors).find("Renderer: ") == std::string::npos) {
            std::printf("FAILED: %s: exit %d; its standard error:\n%s", SDL_WINDOW_ONLY_PROGRAM, run.status,
                        read_file_text(errors).c_str());
            return false;
        }
        cpu.ours.push_back(run.cpu);
    }
    return true;
}

// One goal's line: this build's figure, and the compared build's from the
// same runs when there is one.
void print_goal(const char* what, const char* goal, double ours, double theirs, bool compared)
{
    if (ours <= 0) {
        std::printf("  %-62s not measured (%s)\n", what, goal);
        return;
    }
    std::printf("  %-62s %7.2f (%s)", what, ours, goal);
    if (compared && theirs > 0)
        std::printf(" | compared: %7.2f", theirs);
    std::printf("\n");
}

double ratio_of_medians(const std::vector<double>& a, const std::vector<double>& b)
{
    return a.empty() || b.empty() || median_of(b) == 0 ? 0 : median_of(a) / median_of(b);
}

// What host_pacing_benchmark printed: the frame starts' mean and worst
// deviation from the board's grid (microseconds) and its CPU share (%).
struct pacing_figures {
    bool measured;
    double mean_us, worst_us, cpu_percent;
};

// Runs a build's host_pacing_benchmark (`frames` frames paced in its own
// process); not measured when it is not there or does not print its figures.
pacing_figures run_pacing_benchmark(const std::string& path, const std::string& folder, int frames)
{
    if (path.empty() || access(path.c_str(), X_OK) != 0)
        return {false, 0, 0, 0};
    const std::string output = folder + "/pacing.txt";
    const spawned_run run = spawn_and_wait({path, std::to_string(frames)}, folder + "/pacing_err.txt", output);
    const std::string text = read_file_text(output);
    pacing_figures figures{false, 0, 0, 0};
    const size_t deviation = text.find("mean deviation "), share = text.find("CPU while paced: ");
    if (!run.started || run.status != 0 || deviation == std::string::npos || share == std::string::npos ||
        std::sscanf(text.c_str() + deviation, "mean deviation %lf us, worst %lf us", &figures.mean_us,
                    &figures.worst_us) != 2 ||
        std::sscanf(text.c_str() + text.find('(', share), "(%lf%%)", &figures.cpu_percent) != 1) {
        std::printf("FAILED: %s: exit %d; its output:\n%s", path.c_str(), run.status, text.c_str());
        return figures;
    }
    figures.measured = true;
    return figures;
}

// The host_pacing_benchmark beside a build's dustmoor-arcade (BUILD/bin/
// dustmoor-arcade, BUILD/bench/host/host_pacing_benchmark), or none.
std::string pacing_benchmark_beside(const std::string& program)
{
    const size_t bin = program.rfind("/bin/");
    if (bin == std::string::npos)
        return "";
    const std::string path = program.substr(0, bin) + "/bench/host/host_pacing_benchmark";
    return access(path.c_str(), X_OK) == 0 ? path : "";
}

// The figures of the goals, as the runs took them.
struct goal_figures {
    figure_runs four_player_rates[2];    // without and with the hash files
    figure_runs boot_cpu, rom_set_cpu, sdl_cpu; // start-up's CPU seconds
    figure_runs paced_share;             // a paced run's CPU over its wall time (%)
    pacing_figures pacing[2];            // host_pacing_benchmark's: this build's, the compared one's
    double least_speed_ratio = 0;        // with --compare: the least ratio of a run's median speed to the other's
    double peak_mb[2] = {0, 0};          // the largest median peak memory of a run: ours, theirs
};

// The goals that these runs measure.
void print_goals(const goal_figures& g)
{
    const bool compared = !g.four_player_rates[0].theirs.empty() || !g.boot_cpu.theirs.empty();
    std::printf("goals:\n");
    print_goal("four players, three hash files: speed over that of none", "at least 0.85",
               ratio_of_medians(g.four_player_rates[1].ours, g.four_player_rates[0].ours),
               ratio_of_medians(g.four_player_rates[1].theirs, g.four_player_rates[0].theirs), compared);
    print_goal("start-up on the boot pack: CPU over the SDL-only program's", "at most 2",
               ratio_of_medians(g.boot_cpu.ours, g.sdl_cpu.ours), ratio_of_medians(g.boot_cpu.theirs, g.sdl_cpu.ours),
               compared);
    print_goal("start-up on the ROM-set pack: CPU over the SDL-only program's", "at most 2",
               ratio_of_medians(g.rom_set_cpu.ours, g.sdl_cpu.ours),
               ratio_of_medians(g.rom_set_cpu.theirs, g.sdl_cpu.ours), compared);
    print_goal("paced play of the program: CPU over wall time (%)", "its frames and presents too",
               median_of(g.paced_share.ours), median_of(g.paced_share.theirs), compared);
    const pacing_figures& ours = g.pacing[0];
    const pacing_figures& theirs = g.pacing[1];
    print_goal("paced play (host_pacing_benchmark): CPU over wall time (%)", "at most 2",
               ours.measured ? ours.cpu_percent : 0, theirs.measured ? theirs.cpu_percent : 0, compared);
    print_goal("paced play (host_pacing_benchmark): mean deviation (ms)", "at most 0.5 on a quiet machine",
               ours.measured ? ours.mean_us / 1000 : 0, theirs.measured ? theirs.mean_us / 1000 : 0, compared);
    print_goal("paced play (host_pacing_benchmark): worst deviation (ms)", "at most 2 on a quiet machine",
               ours.measured ? ours.worst_us / 1000 : 0, theirs.measured ? theirs.worst_us / 1000 : 0, compared);
    if (compared)
        print_goal("no run slower: the least speed over the compared build's", "at least 1", g.least_speed_ratio, 0,
                   false);
    print_goal("peak memory: the largest run's median (MB)", "stated", g.peak_mb[0], g.peak_mb[1], compared);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && (std::strcmp(argv[1], "--pack") == 0 || std::strcmp(argv[1], "--attract-pack") == 0 ||
                      std::strcmp(argv[1], "--rom-set-pack") == 0)) {
        const char* message = argv[1][2] == 'p'   ? write_boot_pack(argv[2])
                              : argv[1][2] == 'r' ? write_rom_set_boot_pack(argv[2])
                                                  : write_attract_pack(argv[2]);
        if (message)
            std::fprintf(stderr, "%s: %s\n", argv[2], message);
        return message ? 1 : 0;
    }
    if (argc == 3 && std::strcmp(argv[1], "--rider-pack") == 0) {
        const char* message = write_rider_pack(argv[2]);
        std::FILE* script = message ? nullptr : std::fopen((std::string(argv[2]) + ".script").c_str(), "w");
        if (script) {
            std::fputs(four_player_run(four_player_first_timed_frame + 6000).c_str(), script);
            message = std::fclose(script) == 0 ? nullptr : "the script cannot be written";
        } else if (!message) {
            message = "the script cannot be written";
        }
        if (message)
            std::fprintf(stderr, "%s: %s\n", argv[2], message);
        return message ? 1 : 0;
    }
    std::string program = DUSTMOOR_ARCADE_PROGRAM, compared;
    int runs = 5;
    int next = 1;
    while (next + 1 < argc && argv[next][0] == '-' && argv[next][1] == '-') {
        if (std::strcmp(argv[next], "--program") == 0)
            program = argv[next + 1];
        else if (std::strcmp(argv[next], "--compare") == 0)
            compared = argv[next + 1];
        else if (std::strcmp(argv[next], "--runs") == 0)
            runs = std::max(1, std::atoi(argv[next + 1]));
        else
            break;
        next += 2;
    }
    pack_case packs[3] = {{"boot pack", write_boot_pack, 1000, nullptr, ""},
                          {"attract pack", write_attract_pack, 5000, nullptr, ""},
                          {"rider pack, the four-player script", write_rider_pack,
                           four_player_first_timed_frame + 6000, four_player_run, ""}};
    for (int k = 0; k < 3 && next + k < argc; ++k) {
        uint64_t frames = std::strtoull(argv[next + k], nullptr, 10);
        packs[k].frames = k == 2 ? four_player_first_timed_frame + std::max<uint64_t>(frames, 1)
                                 : std::max<uint64_t>(frames, 2);
    }

    std::string folder = make_bench_folder();
    bool failed = false;
    for (pack_case& c : packs) {
        c.path = folder + "/" + (c.write == write_boot_pack ? "boot" : c.write == write_attract_pack ? "attract" : "riders") +
                 ".assets";
        if (const char* message = c.write(c.path.c_str())) {
            std::printf("FAILED: %s: %s\n", c.path.c_str(), message);
            failed = true;
        }
    }
    pack_case rom_set_pack = {"ROM-set pack", write_rom_set_boot_pack, 2, nullptr, folder + "/rom_set.assets"};
    if (const char* message = failed ? nullptr : rom_set_pack.write(rom_set_pack.path.c_str())) {
        std::printf("FAILED: %s: %s\n", rom_set_pack.path.c_str(), message);
        failed = true;
    }
    std::printf("%s --fast, %d runs a figure (min, median, max)%s%s\n", program.c_str(), runs,
                compared.empty() ? "" : ", alternating with ", compared.c_str());

    // Start-up: a run of two frames is the start (the pack read, the window,
    // the board) and the end; beside it, the SDL-only program.
    goal_figures goals;
    figure_runs start_wall;
    figure_runs& start_cpu = goals.boot_cpu;
    figure_runs& sdl_cpu = goals.sdl_cpu;
    if (!failed && take_runs(program, compared, folder, packs[0], 2, false, runs, start_wall, start_cpu) &&
        take_sdl_only_runs(folder, runs, sdl_cpu)) {
        std::printf("start-up, a two-frame run of the boot pack:\n");
        print_figure("CPU time", "ms", start_cpu, 1e3);
        print_figure("wall time", "ms", start_wall, 1e3);
        print_figure("the SDL-only program's CPU", "ms", sdl_cpu, 1e3);
        figure_runs read, check;
        size_t size = 0;
        if (time_pack_read(packs[0].path, runs, read, check, &size)) {
            print_figure("the pack's read here", "ms", read, 1e3);
            print_figure("  its CRC-32 pass", "ms", check, 1e3);
            double crc = spread_of(check.ours).median;
            std::printf("  the CRC-32 pass over %.1f MB: %.1f GB/s, %.1f%% of the read, %.1f%% of start-up's wall "
                        "time (medians)\n",
                        double(size) / 1e6, crc > 0 ? double(size) / crc / 1e9 : 0,
                        crc / spread_of(read.ours).median * 100, crc / spread_of(start_wall.ours).median * 100);
        } else {
            failed = true;
        }
    } else {
        failed = true;
    }
    // The same start on the ROM-set pack, whose boot ROM test reads the whole
    // program region.
    figure_runs rom_set_start_wall;
    figure_runs& rom_set_start_cpu = goals.rom_set_cpu;
    if (!failed && take_runs(program, compared, folder, rom_set_pack, 2, false, runs, rom_set_start_wall,
                             rom_set_start_cpu)) {
        std::printf("start-up, a two-frame run of the ROM-set pack:\n");
        print_figure("CPU time", "ms", rom_set_start_cpu, 1e3);
        print_figure("wall time", "ms", rom_set_start_wall, 1e3);
    } else {
        failed = true;
    }

    for (const pack_case& c : packs) {
        if (failed && c.path.empty())
            continue;
        std::printf("%s, %llu frames:\n", c.name, (unsigned long long)c.frames);
        for (bool hash_files : {false, true}) {
            figure_runs wall, cpu, peak_mb;
            if (!take_runs(program, compared, folder, c, c.frames, hash_files, runs, wall, cpu, &peak_mb)) {
                failed = true;
                continue;
            }
            print_figure(hash_files ? "three hash files (fps)" : "no hash file (fps)", "", frame_rates(wall, c.frames),
                         1);
            const figure_runs rates = frame_rates(wall, c.frames);
            if (c.script == four_player_run)
                goals.four_player_rates[hash_files] = rates;
            if (!rates.theirs.empty()) {
                const double ratio = ratio_of_medians(rates.ours, rates.theirs);
                if (goals.least_speed_ratio == 0 || ratio < goals.least_speed_ratio)
                    goals.least_speed_ratio = ratio;
            }
            goals.peak_mb[0] = std::max(goals.peak_mb[0], median_of(peak_mb.ours));
            if (!peak_mb.theirs.empty())
                goals.peak_mb[1] = std::max(goals.peak_mb[1], median_of(peak_mb.theirs));
            print_figure("  CPU over wall time", "%", cpu_shares(cpu, wall), 1);
            print_figure("  peak memory (MB)", "", peak_mb, 1);
            if (!hash_files && c.write == write_boot_pack && !start_cpu.ours.empty()) {
                std::printf("  start-up's share of the run: %.1f%% of its CPU time, %.1f%% of its wall time (medians)",
                            median_of(start_cpu.ours) / median_of(cpu.ours) * 100,
                            median_of(start_wall.ours) / median_of(wall.ours) * 100);
                if (!start_cpu.theirs.empty())
                    std::printf(" | compared: %.1f%%, %.1f%%", median_of(start_cpu.theirs) / median_of(cpu.theirs) * 100,
                                median_of(start_wall.theirs) / median_of(wall.theirs) * 100);
                std::printf("\n");
            }
        }
        failed = !run_in_child(folder, c, c.frames) || failed;
    }
    // Paced play: the program paced to the board's rate (no --fast) on the
    // boot pack, its CPU over its wall time; then host_pacing_benchmark's
    // frame starts against the grid, this build's and the compared one's
    // where it is beside that build's program.
    const uint64_t paced_frames = 180;
    figure_runs paced_wall, paced_cpu;
    if (take_runs(program, compared, folder, packs[0], paced_frames, false, runs, paced_wall, paced_cpu, nullptr,
                  false)) {
        goals.paced_share = cpu_shares(paced_cpu, paced_wall);
        std::printf("paced play, %llu frames of the boot pack:\n", (unsigned long long)paced_frames);
        print_figure("CPU over wall time", "%", goals.paced_share, 1);
    } else {
        failed = true;
    }
    goals.pacing[0] = run_pacing_benchmark(HOST_PACING_BENCHMARK_PROGRAM, folder, 300);
    if (!compared.empty())
        goals.pacing[1] = run_pacing_benchmark(pacing_benchmark_beside(compared), folder, 300);
    failed = !goals.pacing[0].measured || failed;
    print_goals(goals);
    std::string remove = "rm -rf '" + folder + "'";
    failed = std::system(remove.c_str()) != 0 || failed;
    return failed ? 1 : 0;
}
