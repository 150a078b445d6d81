// The hash lines of --hashes, --video-hashes and --sound-hashes. At the end
// of a frame the main thread copies the bytes that the wanted hashes cover
// into a slot of a ring and goes on with the next frame; hashing threads
// carry the slots' FNV-1a chains, and the main thread writes each slot's
// lines in frame order once its hashes are known. The lines are those the
// hashes taken in the frame itself would give.
//
// A slot's picture and board state are tables of pieces (a picture line, a
// run of 256 bytes of board state), most of them those of the frame before,
// and a piece is shared by the slots that hold it until the last of them is
// written. The renderer writes only the lines that change into the one
// frame it keeps, and writes them into new pieces (host_frame gets them
// back when something reads it: complete_host_frame); a frame's board state
// differs from the one before's in a few runs, which a capture copies.
#include <pthread.h>
#ifdef __SSE2__
#include <emmintrin.h>
#endif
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
#include <deque>
#include <memory>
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

// Copies bytes for a hashing thread to read: past this core's caches where
// the processor can, so that the copy neither waits for cache lines that the
// thread read last nor pushes the frame's own data out of this core's
// caches. `to` is 16-byte aligned; copies_done orders the copies before the
// lock's release that hands them over.
void copy_for_reader(void* to, const void* from, size_t bytes)
{
#ifdef __SSE2__
    auto* out = static_cast<__m128i*>(to);
    const auto* in = static_cast<const uint8_t*>(from);
    size_t k = 0;
    for (; k + 16 <= bytes; k += 16)
        _mm_stream_si128(out++, _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + k)));
    if (k < bytes)
        std::memcpy(out, in + k, bytes - k);
#else
    std::memcpy(to, from, bytes);
#endif
}

void copies_done()
{
#ifdef __SSE2__
    _mm_sfence();
#endif
}

// A piece of a captured frame, shared by the slots whose frames hold it
// unchanged: whole cache lines, written only while no slot holds it.
template <class item, size_t count>
struct alignas(64) piece {
    item items[count];
};

// The main thread's pieces of one size: taken from a list of free ones,
// allocated a block at a time when it is empty, never handed back to the
// heap. A piece that a capture replaced is free again once every slot that
// holds it is written; the captures come in order, so those pieces do too.
template <class piece_type>
class piece_store {
public:
    piece_type* take()
    {
        if (free_pieces.empty()) {
            blocks.emplace_back(new piece_type[block_pieces]);
            for (size_t k = 0; k < block_pieces; ++k)
                free_pieces.push_back(&blocks.back()[block_pieces - 1 - k]);
        }
        piece_type* taken = free_pieces.back();
        free_pieces.pop_back();
        return taken;
    }
    void give(piece_type* given) { free_pieces.push_back(given); }
    // A piece replaced by the capture at `held_before` (its place in the
    // ring's order): the slots before it hold the piece.
    void retire(piece_type* retired_piece, uint64_t held_before) { retired.push_back({retired_piece, held_before}); }
    // The retired pieces that no slot yet to be written holds (`written`:
    // the slots written so far) given back.
    void release(uint64_t written)
    {
        while (!retired.empty() && retired.front().held_before <= written) {
            give(retired.front().retired_piece);
            retired.pop_front();
        }
    }

private:
    struct retired_record {
        piece_type* retired_piece;
        uint64_t held_before;
    };
    static constexpr size_t block_pieces = 32;
    std::vector<std::unique_ptr<piece_type[]>> blocks;
    std::vector<piece_type*> free_pieces;
    std::deque<retired_record> retired;
};

// The pieces of the bytes last captured, which the next capture compares with.
template <class piece_type>
struct piece_memory {
    std::vector<piece_type*> pieces;
    bool captured;
    piece_store<piece_type> store;

    // Piece `k` of a capture at `order` that changed (or the first capture's):
    // a new piece with `count` bytes from `bytes`, the one it replaces retired.
    const void* replace(size_t k, const void* bytes, size_t count, uint64_t order)
    {
        if (captured)
            store.retire(pieces[k], order);
        pieces[k] = store.take();
        copy_for_reader(pieces[k]->items, bytes, count);
        return pieces[k]->items;
    }
    // Every slot written (`written` of them) and every piece's bytes where
    // they belong: the pieces given back, and the next capture compares with
    // nothing.
    void forget(uint64_t written)
    {
        store.release(written);
        if (captured)
            for (piece_type* held : pieces)
                store.give(held);
        captured = false;
    }
};

constexpr size_t line_bytes = frame_width * sizeof(uint32_t);
using picture_line = piece<uint32_t, frame_width>;
constexpr size_t board_piece_bytes = 256;
using board_piece = piece<uint8_t, board_piece_bytes>;
size_t board_piece_count() { return (board_state_size + board_piece_bytes - 1) / board_piece_bytes; }

// What a run of frames remembers of the last picture captured and hashed.
// While the renderer writes its lines into pieces (render_line_into_piece),
// the pieces are the picture: a line written since the last capture is in
// a new piece, and host_frame holds its line again only when completed.
struct picture_memory : piece_memory<picture_line> {
    const uint32_t* kept_frame; // the frame the renderer keeps, when the last picture captured was it
    uint64_t kept_changes;      // the renderer's count of changes then
    uint64_t last_hash;         // the last picture hashed, in frame order
    bool rendered[frame_height]; // the line was rendered into a new piece since the last capture
    bool stale[frame_height];    // and host_frame's line is not yet that piece's
};

// Copies the lines that the renderer wrote into pieces back into `frame`.
void complete_frame(picture_memory& memory, uint32_t* frame)
{
    for (int y = 0; y < frame_height; ++y) {
        if (memory.stale[y]) {
            std::memcpy(frame + y * frame_width, memory.pieces[y]->items, line_bytes);
            memory.stale[y] = false;
        }
    }
}

// The board state last captured: its pieces, and a copy of its bytes as
// they lie in the board's memory (each span of board_state_spans where its
// bytes go in the board state, in the order of the memory).
struct board_memory : piece_memory<board_piece> {
    std::vector<uint8_t> copy;
};

// A frame's sound bytes, as their chains cover them.
struct sound_bytes {
    std::vector<uint8_t> output; // the chain's two spans, one after the other
    std::vector<uint8_t> ram;
};

// One frame in the ring: what it hashes, its bytes and its hashes.
struct captured_frame {
    uint64_t frame;
    uint64_t order; // its place in the ring's order: the slots queued before it
    bool board, picture, sound;
    bool picture_repeats; // the picture is the one captured last: it takes that one's hash
    // The items of its pieces: the picture's lines (when it is not
    // repeated) and the board state's runs.
    const void* lines[frame_height];
    std::vector<const void*> board_pieces;
    sound_bytes* sound_copy;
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

// Takes the picture of `frame` into the slot, line by line. A picture equal
// to the last one captured is not taken again: most frames repeat the one
// before. A line equal to the last picture's line is that line, shared; the
// others are copied. A frame the renderer keeps (keep_frame_output) needs no
// compare: while the renderer's count of changes stays, so does the picture,
// and a line stays when its own count is not above the count then. Any other
// frame's lines are compared with the last picture's.
void capture_picture(captured_frame& slot, picture_memory& memory, const uint32_t* frame)
{
    const bool kept = frame_output_kept() && frame == last_rendered_frame();
    const uint64_t changes = rendered_picture_changes();
    const bool same_frame = memory.captured && kept && memory.kept_frame == frame;
    if (same_frame && memory.kept_changes == changes) {
        slot.picture_repeats = true;
        return;
    }
    if (!same_frame)
        complete_frame(memory, const_cast<uint32_t*>(frame)); // its lines are compared
    memory.pieces.resize(frame_height);
    bool changed = !memory.captured;
    for (int y = 0; y < frame_height; ++y) {
        if (memory.rendered[y]) {
            // Rendered into its piece: the last capture's is retired.
            slot.lines[y] = memory.pieces[y]->items;
            memory.rendered[y] = false;
            changed = true;
            continue;
        }
        const uint32_t* pixels = frame + y * frame_width;
        const bool same = memory.captured && (same_frame ? rendered_line_changes(y) <= memory.kept_changes
                                                         : std::memcmp(memory.pieces[y]->items, pixels, line_bytes) == 0);
        if (same) {
            slot.lines[y] = memory.pieces[y]->items;
        } else {
            slot.lines[y] = memory.replace(y, pixels, line_bytes, slot.order);
            changed = true;
        }
    }
    slot.picture_repeats = !changed;
    memory.captured = true;
    memory.kept_frame = kept ? frame : nullptr;
    memory.kept_changes = changes;
}

// Whether `count` bytes at `a` and `b` are equal, read whole: most runs
// compared are, and a loop without a test per block outruns memcmp's calls.
inline bool equal_bytes(const uint8_t* a, const uint8_t* b, size_t count)
{
    size_t k = 0;
#ifdef __SSE2__
    __m128i differences = _mm_setzero_si128();
    for (; k + 16 <= count; k += 16)
        differences = _mm_or_si128(differences, _mm_xor_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(a + k)),
                                                              _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + k))));
    if (_mm_movemask_epi8(_mm_cmpeq_epi8(differences, _mm_setzero_si128())) != 0xFFFF)
        return false;
#endif
    for (; k < count; ++k)
        if (a[k] != b[k])
            return false;
    return true;
}

// Takes the board state into the slot, a piece at a time: a piece whose
// bytes in the board's memory equal the last capture's copy of them is that
// capture's piece; the others are gathered and copied.
void capture_board(captured_frame& slot, board_memory& memory)
{
    board_state_span spans[board_state_span_count];
    board_state_spans(spans);
    const size_t count = board_piece_count();
    memory.copy.resize(board_state_size);
    memory.pieces.resize(count);
    slot.board_pieces.resize(count);
    // One span's bytes within a piece: where they go in the board state
    // [from, to) and where they lie in the span's memory.
    struct run {
        const board_state_span* span;
        size_t from, to, at;
        size_t span_start; // the span's place in the board state
    };
    int first_span = 0;
    size_t first_start = 0;
    for (size_t k = 0; k < count; ++k) {
        const size_t begin = k * board_piece_bytes, end = std::min(begin + board_piece_bytes, board_state_size);
        run runs[board_state_span_count];
        int run_count = 0;
        size_t start = first_start;
        for (int s = first_span; s < board_state_span_count && start < end; start += spans[s++].count) {
            const size_t from = std::max(begin, start), to = std::min(end, start + spans[s].count);
            if (from >= to)
                continue;
            const size_t at = spans[s].reversed ? spans[s].count - (to - start) : from - start;
            runs[run_count++] = {&spans[s], from, to, at, start};
        }
        while (first_span < board_state_span_count && first_start + spans[first_span].count <= end)
            first_start += spans[first_span++].count;
        bool same = memory.captured;
        for (int r = 0; r < run_count && same; ++r)
            same = equal_bytes(runs[r].span->bytes + runs[r].at, &memory.copy[runs[r].span_start + runs[r].at],
                               runs[r].to - runs[r].from);
        if (same) {
            slot.board_pieces[k] = memory.pieces[k]->items;
            continue;
        }
        alignas(16) uint8_t bytes[board_piece_bytes];
        for (int r = 0; r < run_count; ++r) {
            const run& piece_run = runs[r];
            const uint8_t* from = piece_run.span->bytes + piece_run.at;
            const size_t n = piece_run.to - piece_run.from;
            std::memcpy(&memory.copy[piece_run.span_start + piece_run.at], from, n);
            if (piece_run.span->reversed)
                copy_reversed(bytes + (piece_run.from - begin), from, n);
            else
                std::memcpy(bytes + (piece_run.from - begin), from, n);
        }
        slot.board_pieces[k] = memory.replace(k, bytes, end - begin, slot.order);
    }
    memory.captured = true;
}

// Takes what the wanted hashes of this frame cover.
void capture_frame(captured_frame& slot, picture_memory& pictures, board_memory& boards, bool board_wanted,
                   bool picture_wanted, bool sound_wanted, const uint32_t* frame)
{
    slot.frame = board.frame_count;
    slot.board = board_wanted;
    slot.picture = picture_wanted;
    slot.sound = sound_wanted;
    slot.picture_repeats = false;
    if (board_wanted)
        capture_board(slot, boards);
    if (picture_wanted)
        capture_picture(slot, pictures, frame);
    if (sound_wanted) {
        copy_chain_bytes(sound_output_chain(), slot.sound_copy->output);
        copy_chain_bytes(sound_ram_chain(), slot.sound_copy->ram);
    }
    copies_done();
}

// Where a chain's hash goes once it is carried.
struct chain_job {
    fnv1a_chain chain;
    uint64_t* target;
    size_t length; // its bytes
};

// A chain over a table of pieces.
struct piece_job {
    const void* const* pieces;
    uint64_t* target;
};

// The chains of the slots taken together.
struct slot_jobs {
    std::vector<piece_job> pictures, boards;
    std::vector<chain_job> chains;
    void clear()
    {
        pictures.clear();
        boards.clear();
        chains.clear();
    }
};

// The chains of a slot's hashes, added to `jobs`; a repeated picture's is
// left to resolve_picture.
void add_slot_chains(captured_frame& slot, slot_jobs& jobs)
{
    slot.values = {};
    auto add = [&jobs](const fnv1a_chain& chain, uint64_t* target) {
        jobs.chains.push_back({chain, target, chain.counts[0] + chain.counts[1]});
    };
    if (slot.board)
        jobs.boards.push_back({slot.board_pieces.data(), &slot.values.board});
    if (slot.picture && !slot.picture_repeats)
        jobs.pictures.push_back({slot.lines, &slot.values.picture});
    if (slot.sound) {
        add(chain_of(slot.sound_copy->output), &slot.values.sound_output);
        add(chain_of(slot.sound_copy->ram), &slot.values.sound_ram);
    }
}

// Chains over tables of `count` pieces of `bytes` each (the last of
// `last_bytes`), fnv1a_max_chains together a piece at a time; the pieces
// are pixels (0x00RRGGBB) or bytes.
void carry_piece_chains(const std::vector<piece_job>& jobs, size_t count, size_t bytes, size_t last_bytes,
                        bool pixels)
{
    for (size_t first = 0; first < jobs.size(); first += fnv1a_max_chains) {
        const int together = int(std::min<size_t>(fnv1a_max_chains, jobs.size() - first));
        const piece_job* group = &jobs[first];
        fnv1a_chain chains[fnv1a_max_chains];
        for (int c = 0; c < together; ++c)
            chains[c] = {fnv1a_basis, {}, {}, nullptr, 0};
        for (size_t k = 0; k < count; ++k) {
            const size_t piece_bytes = k + 1 == count ? last_bytes : bytes;
            for (int c = 0; c < together; ++c) {
                const void* at = group[c].pieces[k];
                if (pixels) {
                    chains[c].pixels = static_cast<const uint32_t*>(at);
                    chains[c].pixel_count = piece_bytes / sizeof(uint32_t);
                } else {
                    chains[c].bytes[0] = static_cast<const uint8_t*>(at);
                    chains[c].counts[0] = piece_bytes;
                }
            }
            fnv1a_add_chains(chains, together);
        }
        for (int c = 0; c < together; ++c)
            *group[c].target = chains[c].hash;
    }
}

// Carries the chains of several frames together, fnv1a_max_chains at a time
// so that their multiplies overlap: the pictures together line by line, the
// board states together piece by piece, then the sound's chains the longest
// first, so that each loop's chains are about as long as one another and
// none of them runs on alone at the serial speed of one chain.
void carry_chains(slot_jobs& jobs)
{
    carry_piece_chains(jobs.pictures, frame_height, line_bytes, line_bytes, true);
    const size_t board_pieces = board_piece_count();
    carry_piece_chains(jobs.boards, board_pieces, board_piece_bytes,
                       board_state_size - (board_pieces - 1) * board_piece_bytes, false);
    std::vector<chain_job>& byte_jobs = jobs.chains;
    std::stable_sort(byte_jobs.begin(), byte_jobs.end(),
                     [](const chain_job& a, const chain_job& b) { return a.length > b.length; });
    for (size_t first = 0; first < byte_jobs.size(); first += fnv1a_max_chains) {
        const int count = int(std::min<size_t>(fnv1a_max_chains, byte_jobs.size() - first));
        fnv1a_chain chains[fnv1a_max_chains];
        for (int c = 0; c < count; ++c)
            chains[c] = byte_jobs[first + c].chain;
        fnv1a_add_chains(chains, count);
        for (int c = 0; c < count; ++c)
            *byte_jobs[first + c].target = chains[c].hash;
    }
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

// The pieces that no slot yet to be written holds given back (`written`: the
// slots written so far).
void release_pieces(picture_memory& pictures, board_memory& boards, uint64_t written)
{
    pictures.store.release(written);
    boards.store.release(written);
}

// A hash line's text: the frame in decimal, then each hash as 16 hex digits
// after a space ("%llu %016llx"), as printf writes it but without its parse.
struct hash_line_text {
    char text[80];
    size_t length = 0;
    explicit hash_line_text(uint64_t frame)
    {
        char digits[20];
        int n = 0;
        do {
            digits[n++] = char('0' + frame % 10);
            frame /= 10;
        } while (frame != 0);
        while (n > 0)
            text[length++] = digits[--n];
    }
    void add_hash(uint64_t hash)
    {
        text[length++] = ' ';
        for (int shift = 60; shift >= 0; shift -= 4)
            text[length++] = "0123456789abcdef"[(hash >> shift) & 15];
    }
    void write(std::FILE* file)
    {
        text[length++] = '\n';
        std::fwrite(text, 1, length, file);
    }
};

void write_hash_line(const hash_file_record& hash_file, uint64_t frame, uint64_t hash)
{
    if (!hash_file.file)
        return;
    hash_line_text line(frame);
    line.add_hash(hash);
    line.write(hash_file.file);
}

void write_slot_lines(const captured_frame& slot)
{
    write_hash_line(host_options.hashes, slot.frame, slot.values.board);
    write_hash_line(host_options.video_hashes, slot.frame, slot.values.picture);
    if (host_options.sound_hashes.file) {
        hash_line_text line(slot.frame);
        line.add_hash(slot.values.sound_output);
        line.add_hash(slot.values.sound_ram);
        line.write(host_options.sound_hashes.file);
    }
}

// ---- The hashing threads ----

// A frame whose picture changed takes a hashing thread longer than the main
// thread takes for the frame: up to three threads, each on a core the main
// thread leaves (one where the process may run on one or two cores, as a run
// pinned to two cores of a larger machine may). A thread takes every queued
// frame once four are queued (fewer only while the main thread waits for
// lines or stops the threads) and carries their chains together. The
// threads look for queued frames every millisecond; the main thread wakes
// them only when it must wait for a slot and when it stops them: on a loaded
// machine a thread it woke took its core (hundreds of microseconds a
// wake-up, more than the frame's capture), so queuing a frame wakes no one.
// The ring's 64 slots let the threads fall that far behind before the main
// thread waits. A slot's sound (about 10 KB) is taken from those of slots
// already written, a new one only when none is free. Its picture's lines
// (1152 bytes each) and board state's runs (256 bytes) are mostly those of
// the slot before: the pieces copied are the ones that changed, held until
// the last slot that holds them is written. At worst, every piece of every
// frame changing, that is 64 slots' and the last capture's: 16.9 MB of
// lines and 3.9 MB of board state, with 0.7 MB of sound.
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
    // The main thread's: the sound of slots whose lines are written, the one
    // freed last taken first, so that while the threads keep up the ring's
    // frames take turns in a few buffers; the last capture's picture and
    // board state, and the pieces of the slots.
    std::vector<sound_bytes*> free_sound;
    picture_memory pictures;
    board_memory boards;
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
bool lines_rendered_into_pieces;

// The renderer's target for line `y` while hash files are written: a new
// piece, which the next capture takes as it is in place of copying the line
// (the piece that it replaces is retired); the same piece again when the
// line is rendered twice before a capture.
uint32_t* render_line_into_piece(int y)
{
    hashing_record& h = *hashing;
    picture_memory& memory = h.pictures;
    if (!memory.rendered[y]) {
        memory.store.retire(memory.pieces[y], h.queued);
        memory.pieces[y] = memory.store.take();
        memory.rendered[y] = true;
    }
    memory.stale[y] = true;
    return memory.pieces[y]->items;
}

// host_frame's lines back from the pieces, and the renderer writing into it
// again.
void stop_rendering_into_pieces()
{
    if (!lines_rendered_into_pieces)
        return;
    complete_frame(hashing->pictures, host_frame);
    set_rendered_line_target(nullptr);
    lines_rendered_into_pieces = false;
}

double thread_cpu_now()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

void hashing_thread(int index)
{
    hashing_record& h = *hashing;
    slot_jobs jobs;
    std::unique_lock<std::mutex> held(h.lock);
    for (;;) {
        // Four frames at least, or what there is once the main thread waits
        // for lines or stops: a lone picture's chain runs at FNV-1a's serial
        // speed, four together take about half its time each.
        while (!h.stopping && (h.claimed == h.queued || (!h.main_waits && h.queued - h.claimed < claim_batch)))
            h.work_queued.wait_for(held, poll_period);
        if (h.claimed == h.queued)
            return; // stopping, and nothing left
        const uint64_t first = h.claimed, end = h.queued;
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
            h.free_sound.push_back(slot.sound_copy);
            slot.sound_copy = nullptr;
            held.lock();
            h.hashed[h.written % slot_count] = false;
            ++h.written;
            release_pieces(h.pictures, h.boards, h.written);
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
    stop_rendering_into_pieces();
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
    // A new run of hash lines compares with no frame before.
    h.pictures.forget(h.written);
    std::fill(std::begin(h.pictures.rendered), std::end(h.pictures.rendered), false);
    h.boards.forget(h.written);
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
    static sound_bytes sound;
    static captured_frame slot;
    static picture_memory pictures;
    static board_memory boards;
    slot.sound_copy = &sound;
    capture_frame(slot, pictures, boards, board_wanted, picture_wanted, sound_wanted, frame);
    slot_jobs jobs;
    add_slot_chains(slot, jobs);
    carry_chains(jobs);
    resolve_picture(slot, pictures);
    ++slot.order;
    release_pieces(pictures, boards, slot.order); // no slot holds the pieces it replaced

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
    if (h.free_sound.empty()) {
        slot.sound_copy = new sound_bytes();
    } else {
        slot.sound_copy = h.free_sound.back();
        h.free_sound.pop_back();
    }
    slot.order = h.queued;
    capture_frame(slot, h.pictures, h.boards, board_wanted, picture_wanted, sound_wanted, host_frame);
    // Once the renderer keeps host_frame and a picture is captured, it
    // renders the lines it writes into pieces.
    if (!lines_rendered_into_pieces && picture_wanted && h.pictures.captured && h.pictures.kept_frame == host_frame) {
        set_rendered_line_target(render_line_into_piece);
        lines_rendered_into_pieces = true;
    }
    {
        std::lock_guard<std::mutex> held(h.lock);
        ++h.queued;
    }
    write_hashed_slots(0);
}

void complete_host_frame()
{
    if (lines_rendered_into_pieces)
        complete_frame(hashing->pictures, host_frame);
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
