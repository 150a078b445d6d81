// The hash lines of --hashes, --video-hashes and --sound-hashes. At the end
// of a frame the main thread copies the bytes that the wanted hashes cover
// into a slot of a small ring and goes on with the next frame; hashing
// threads carry the slots' FNV-1a chains, and the main thread writes each
// slot's lines in frame order once its hashes are known. The lines are those
// the hashes taken in the frame itself would give.
#include <pthread.h>
#ifdef __linux__
#include <sched.h>
#endif

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <mutex>
#include <thread>
#include <vector>

#include "runtime/src/board.h"
#include "runtime/src/host/host_frame.h"
#include "runtime/src/host/host_state.h"
#include "runtime/src/host/picture_output.h"
#include "runtime/src/video/renderer.h"
#include "sound/sound_board.h"

namespace {

// One frame's copied bytes, as its chains cover them.
struct frame_bytes {
    std::vector<uint8_t> board_bytes;
    std::vector<uint32_t> pixels;
    std::vector<uint8_t> sound_output; // the chain's two spans, one after the other
    std::vector<uint8_t> sound_ram;
};

// One frame in the ring: what it hashes, its bytes and its hashes.
struct captured_frame {
    uint64_t frame;
    bool board, picture, sound;
    bool picture_repeats; // the picture is the one captured last: it takes that one's hash
    frame_bytes* bytes;
    // The pixels its picture chain reads: its bytes' copy, or the rendered
    // frame itself, held (not rendered into again) until its lines are written.
    const uint32_t* pixels;
    bool holds_frame;
    frame_hash_values values;
};

// Copies a chain's bytes (its two spans) to `out`.
void copy_chain_bytes(const fnv1a_chain& chain, std::vector<uint8_t>& out)
{
    out.resize(chain.counts[0] + chain.counts[1]);
    if (chain.counts[0])
        std::memcpy(out.data(), chain.bytes[0], chain.counts[0]);
    if (chain.counts[1])
        std::memcpy(out.data() + chain.counts[0], chain.bytes[1], chain.counts[1]);
}

fnv1a_chain chain_of(const std::vector<uint8_t>& bytes)
{
    return {fnv1a_basis, {bytes.data(), nullptr}, {bytes.size(), 0}, nullptr, 0};
}

// What a run of frames remembers of the last picture captured and hashed.
struct picture_memory {
    std::vector<uint32_t> compared; // the last picture captured, when it was not a kept frame
    bool captured;
    bool kept;             // the picture captured last was a frame the renderer keeps
    uint64_t kept_changes; // the renderer's count of changes then
    uint64_t last_hash; // the last picture hashed, in frame order
};

// Takes what the wanted hashes of this frame cover. A picture equal to the
// last one captured is not copied again: most frames repeat the one before.
// A frame the renderer keeps (keep_frame_output) needs no compare: it is the
// same as long as the renderer's count of changes stays; any other frame is
// compared with a copy of the last one. With `hold`, a kept frame is not
// copied: the slot reads the frame itself, which the caller must leave as it
// is until the slot's lines are written.
void capture_frame(captured_frame& slot, picture_memory& memory, bool board_wanted, bool picture_wanted,
                   bool sound_wanted, const uint32_t* frame, bool hold)
{
    slot.frame = board.frame_count;
    slot.board = board_wanted;
    slot.picture = picture_wanted;
    slot.sound = sound_wanted;
    slot.picture_repeats = false;
    slot.pixels = nullptr;
    slot.holds_frame = false;
    if (board_wanted) {
        slot.bytes->board_bytes.resize(board_state_size);
        gather_board_state(slot.bytes->board_bytes.data());
    }
    if (picture_wanted) {
        const bool kept = frame_output_kept() && frame == last_rendered_frame();
        const size_t bytes = frame_pixel_count * sizeof(uint32_t);
        if (memory.captured && (kept ? memory.kept && memory.kept_changes == rendered_picture_changes()
                                     : !memory.kept && std::memcmp(memory.compared.data(), frame, bytes) == 0)) {
            slot.picture_repeats = true;
        } else {
            if (kept && hold) {
                slot.pixels = frame;
                slot.holds_frame = true;
            } else {
                slot.bytes->pixels.resize(frame_pixel_count);
                std::memcpy(slot.bytes->pixels.data(), frame, bytes);
                slot.pixels = slot.bytes->pixels.data();
            }
            if (!kept)
                memory.compared = slot.bytes->pixels;
            memory.kept = kept;
            memory.kept_changes = rendered_picture_changes();
            memory.captured = true;
        }
    }
    if (sound_wanted) {
        copy_chain_bytes(sound_output_chain(), slot.bytes->sound_output);
        copy_chain_bytes(sound_ram_chain(), slot.bytes->sound_ram);
    }
}

// Where a chain's hash goes once it is carried.
struct chain_job {
    fnv1a_chain chain;
    uint64_t* target;
    size_t length; // its bytes, pictures counted three to a pixel
};

// The chains of a slot's hashes, added to `jobs`; a repeated picture's is
// left to resolve_picture.
void add_slot_chains(captured_frame& slot, std::vector<chain_job>& jobs)
{
    slot.values = {};
    auto add = [&jobs](const fnv1a_chain& chain, uint64_t* target) {
        jobs.push_back({chain, target, chain.counts[0] + chain.counts[1] + 3 * chain.pixel_count});
    };
    if (slot.board)
        add(chain_of(slot.bytes->board_bytes), &slot.values.board);
    if (slot.picture && !slot.picture_repeats)
        add(picture_chain(slot.pixels), &slot.values.picture);
    if (slot.sound) {
        add(chain_of(slot.bytes->sound_output), &slot.values.sound_output);
        add(chain_of(slot.bytes->sound_ram), &slot.values.sound_ram);
    }
}

// Carries the chains of several frames together, fnv1a_max_chains at a time:
// the longest first, so that each loop's chains are about as long as one
// another (the pictures together, then the board states) and none of them
// runs on alone at the serial speed of one chain.
void carry_chains(std::vector<chain_job>& jobs)
{
    std::stable_sort(jobs.begin(), jobs.end(),
                     [](const chain_job& a, const chain_job& b) { return a.length > b.length; });
    for (size_t first = 0; first < jobs.size(); first += fnv1a_max_chains) {
        const int count = int(std::min<size_t>(fnv1a_max_chains, jobs.size() - first));
        fnv1a_chain chains[fnv1a_max_chains];
        for (int c = 0; c < count; ++c)
            chains[c] = jobs[first + c].chain;
        fnv1a_add_chains(chains, count);
        for (int c = 0; c < count; ++c)
            *jobs[first + c].target = chains[c].hash;
    }
}

void hash_frame(captured_frame& slot)
{
    std::vector<chain_job> jobs;
    add_slot_chains(slot, jobs);
    carry_chains(jobs);
}

// In frame order: a repeated picture takes the hash of the one before.
void resolve_picture(captured_frame& slot, picture_memory& memory)
{
    if (!slot.picture)
        return;
    if (slot.picture_repeats)
        slot.values.picture = memory.last_hash;
    else
        memory.last_hash = slot.values.picture;
}

void write_hash_line(const hash_file_record& hash_file, uint64_t frame, uint64_t hash)
{
    if (hash_file.file)
        std::fprintf(hash_file.file, "%llu %016llx\n", (unsigned long long)frame, (unsigned long long)hash);
}

void write_slot_lines(const captured_frame& slot)
{
    write_hash_line(host_options.hashes, slot.frame, slot.values.board);
    write_hash_line(host_options.video_hashes, slot.frame, slot.values.picture);
    if (host_options.sound_hashes.file)
        std::fprintf(host_options.sound_hashes.file, "%llu %016llx %016llx\n", (unsigned long long)slot.frame,
                     (unsigned long long)slot.values.sound_output, (unsigned long long)slot.values.sound_ram);
}

// ---- The hashing threads ----

// A frame whose picture changed takes a hashing thread longer than the main
// thread takes for the frame: up to three threads, each on a core the main
// thread leaves (one where the process may run on one or two cores, as a run
// pinned to two cores of a larger machine may). A thread takes four
// queued frames at a time and carries their chains together (fewer only
// while the main thread waits for lines or stops the threads). The
// threads look for queued frames every millisecond; the main thread wakes
// them only when it must wait for a slot and when it stops them: on a loaded
// machine a thread it woke took its core (hundreds of microseconds a
// wake-up, more than the frame's capture), so queuing a frame wakes no one.
// The ring's 64 slots let the threads fall that far behind before the main
// thread waits. A queued frame's board state and sound (about 70 KB) and the
// frame its picture holds (258 KB) are taken from those of frames already
// written, a new one only when none is free: there are as many as the frames
// the threads fell behind by, never more than 64 (about 21 MB in all).
constexpr int max_hash_threads = 3;
constexpr uint64_t slot_count = 64;
constexpr uint64_t claim_batch = 4;
constexpr std::chrono::milliseconds poll_period(1);

struct hashing_record {
    std::mutex lock;
    std::condition_variable work_queued; // a slot to hash, or the threads to stop
    std::condition_variable work_hashed; // a slot's hashes are known
    captured_frame slots[slot_count];
    bool hashed[slot_count];
    // The main thread's: the bytes of slots whose lines are written, the one
    // freed last taken first, so that while the threads keep up the ring's
    // frames take turns in a few buffers; the same for the frames the
    // renderer draws into, and whether host_frame is held by a slot.
    std::vector<frame_bytes*> free_bytes;
    std::vector<uint32_t*> free_frames;
    bool host_frame_held;
    picture_memory pictures; // the main thread's
    uint64_t queued;  // slots handed to the threads
    uint64_t claimed; // slots a thread has taken
    uint64_t written; // slots whose lines are written
    bool main_waits;  // the main thread waits for a slot's lines: any queued slot is taken
    bool stopping;
    bool started;
    int thread_count;
    std::thread threads[max_hash_threads];
    double thread_cpu_seconds[max_hash_threads];
};

hashing_record* hashing;

double thread_cpu_now()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

void hashing_thread(int index)
{
    hashing_record& h = *hashing;
    std::vector<chain_job> jobs;
    std::unique_lock<std::mutex> held(h.lock);
    for (;;) {
        // A whole batch, or what there is once the main thread waits for
        // lines or stops: a lone picture's chain runs at FNV-1a's serial
        // speed, four together take about half its time each.
        while (!h.stopping && (h.claimed == h.queued || (!h.main_waits && h.queued - h.claimed < claim_batch)))
            h.work_queued.wait_for(held, poll_period);
        if (h.claimed == h.queued)
            return; // stopping, and nothing left
        const uint64_t first = h.claimed;
        const uint64_t end = std::min(h.queued, first + claim_batch);
        h.claimed = end;
        held.unlock();
        jobs.clear();
        for (uint64_t k = first; k < end; ++k)
            add_slot_chains(h.slots[k % slot_count], jobs);
        carry_chains(jobs);
        held.lock();
        for (uint64_t k = first; k < end; ++k)
            h.hashed[k % slot_count] = true;
        h.thread_cpu_seconds[index] = thread_cpu_now();
        h.work_hashed.notify_all();
    }
}

// Writes the lines of the slots whose hashes are known, in frame order; with
// `wait_for`, waits until that many slots are written.
void write_hashed_slots(uint64_t wait_for)
{
    hashing_record& h = *hashing;
    std::unique_lock<std::mutex> held(h.lock);
    for (;;) {
        if (h.written < h.queued && h.hashed[h.written % slot_count]) {
            captured_frame& slot = h.slots[h.written % slot_count];
            held.unlock();
            resolve_picture(slot, h.pictures);
            write_slot_lines(slot);
            h.free_bytes.push_back(slot.bytes);
            slot.bytes = nullptr;
            if (slot.holds_frame) {
                // A frame the renderer no longer draws into is free again.
                if (slot.pixels == host_frame)
                    h.host_frame_held = false;
                else
                    h.free_frames.push_back(const_cast<uint32_t*>(slot.pixels));
                slot.holds_frame = false;
            }
            held.lock();
            h.hashed[h.written % slot_count] = false;
            ++h.written;
            continue;
        }
        if (h.written >= wait_for) {
            h.main_waits = false;
            return;
        }
        h.main_waits = true;
        if (h.claimed < h.queued)
            h.work_queued.notify_all(); // slots no thread has taken yet
        h.work_hashed.wait(held);
    }
}

// Every queued frame's lines written, and the threads ended.
void stop_hashing()
{
    if (!hashing || !hashing->started)
        return;
    hashing_record& h = *hashing;
    write_hashed_slots(h.queued);
    {
        std::lock_guard<std::mutex> held(h.lock);
        h.stopping = true;
    }
    h.work_queued.notify_all();
    for (int i = 0; i < h.thread_count; ++i)
        h.threads[i].join();
    h.started = false;
    h.stopping = false;
}

// The cores this process may run on: those of its affinity mask (a run
// pinned to two cores of a large machine has two), else the machine's.
int usable_cores()
{
#ifdef __linux__
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0)
        return CPU_COUNT(&set);
#endif
    return int(std::thread::hardware_concurrency());
}

void start_hashing()
{
    if (!hashing) {
        hashing = new hashing_record();
        // A program that stops ends the process with exit: the lines up to the
        // stop are written before the files are flushed.
        std::atexit(stop_hashing);
    }
    hashing_record& h = *hashing;
    h.pictures = {}; // a new run of hash lines
    const int cores = usable_cores();
    h.thread_count = cores - 1 < 1 ? 1 : cores - 1 > max_hash_threads ? max_hash_threads : cores - 1;
    for (int i = 0; i < h.thread_count; ++i)
        h.threads[i] = std::thread(hashing_thread, i);
    h.started = true;
}

} // namespace

frame_hash_values compute_frame_hashes(bool board_wanted, bool picture_wanted, bool sound_wanted,
                                       const uint32_t* frame)
{
    // Its own memory of the last picture: a run's hash lines keep theirs.
    static frame_bytes bytes;
    static captured_frame slot;
    static picture_memory pictures;
    slot.bytes = &bytes;
    capture_frame(slot, pictures, board_wanted, picture_wanted, sound_wanted, frame, false);
    hash_frame(slot);
    resolve_picture(slot, pictures);
    return slot.values;
}

void write_hash_lines()
{
    bool board_wanted = host_options.hashes.file, picture_wanted = host_options.video_hashes.file;
    bool sound_wanted = host_options.sound_hashes.file;
    if (!board_wanted && !picture_wanted && !sound_wanted)
        return;
    if (!hashing || !hashing->started)
        start_hashing();
    hashing_record& h = *hashing;
    // The slot to fill must have had its lines written.
    if (h.queued - h.written == slot_count)
        write_hashed_slots(h.written + 1);
    captured_frame& slot = h.slots[h.queued % slot_count];
    if (h.free_bytes.empty()) {
        slot.bytes = new frame_bytes();
    } else {
        slot.bytes = h.free_bytes.back();
        h.free_bytes.pop_back();
    }
    capture_frame(slot, h.pictures, board_wanted, picture_wanted, sound_wanted, host_frame, true);
    h.host_frame_held = h.host_frame_held || slot.holds_frame;
    {
        std::lock_guard<std::mutex> held(h.lock);
        ++h.queued;
    }
    write_hashed_slots(0);
}

uint32_t* frame_to_render()
{
    if (!hashing || !hashing->started || !hashing->host_frame_held)
        return nullptr;
    hashing_record& h = *hashing;
    uint32_t* frame;
    if (h.free_frames.empty()) {
        frame = new uint32_t[frame_pixel_count];
    } else {
        frame = h.free_frames.back();
        h.free_frames.pop_back();
    }
    h.host_frame_held = false; // the frame that becomes host_frame is no slot's
    return frame;
}

double hash_thread_cpu_seconds()
{
    if (!hashing)
        return 0;
    std::lock_guard<std::mutex> held(hashing->lock);
    double sum = 0;
    for (double seconds : hashing->thread_cpu_seconds)
        sum += seconds;
    return sum;
}

namespace {

bool close_hash_file(hash_file_record& hash_file)
{
    if (!hash_file.file)
        return true;
    bool failed = std::ferror(hash_file.file) != 0;
    failed = std::fclose(hash_file.file) != 0 || failed;
    hash_file.file = nullptr;
    if (failed)
        std::fprintf(stderr, "%s: cannot be written\n", hash_file.path);
    return !failed;
}

} // namespace

bool close_hash_files()
{
    stop_hashing();
    bool all_written = close_hash_file(host_options.hashes);
    all_written = close_hash_file(host_options.video_hashes) && all_written;
    return close_hash_file(host_options.sound_hashes) && all_written;
}
