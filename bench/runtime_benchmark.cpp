// Prints the cost of the runtime's hot accessors in nanoseconds a call.
#include <chrono>
#include <cstdio>
#include <vector>

#include "assets/assets_loader.h"
#include "runtime/src/board.h"
#include "runtime/src/bus.h"
#include "runtime/src/m68k_runtime.h"

namespace {

// Volatile makes each store of a result mandatory, so the compiler cannot drop the measured loops
// as dead code.
volatile uint32_t sink;

// Taking the body as a template parameter lets a lambda be inlined; the figure still includes the
// loop and the store. calls divides the time, so it must not be zero.
template <typename body>
double nanoseconds_per_call(uint32_t calls, body run)
{
    auto start = std::chrono::steady_clock::now();
    for (uint32_t i = 0; i < calls; ++i)
        run(i);
    auto end = std::chrono::steady_clock::now();
    return std::chrono::duration<double, std::nano>(end - start).count() / calls;
}

// A program region of 11,809 pieces of 16 bytes with gaps of 48 bytes between them.
constexpr uint32_t piece_count = 11809;
constexpr uint32_t piece_length = 16;
constexpr uint32_t piece_stride = 64;

void load_pieces()
{
    assets_region_target targets[assets_max_regions];
    board_region_targets(targets);
    begin_assets_load(assets_pack_spec, targets);
    std::vector<uint8_t> bytes(piece_length, 0x5A);
    for (uint32_t i = 0; i < piece_count; ++i)
        add_region_piece(region_program, i * piece_stride, bytes.data(), piece_length);
    if (const char* message = finish_assets_load())
        std::fprintf(stderr, "load failed: %s\n", message);
}

} // namespace

int main()
{
    load_pieces();
    reset_board();
    const uint32_t calls = 20'000'000;

    // 0x1000 is 64 strides, so the mask keeps every address inside the 16 bytes of piece 64.
    double hit = nanoseconds_per_call(calls, [](uint32_t i) { sink = *find_program_byte(0x1000 + (i & 15)); });
    // Every call in another piece, spread over the region, defeats the cached index.
    double miss = nanoseconds_per_call(calls, [](uint32_t i) {
        // 7919 and 11809 share no factor, so successive calls change piece: i = 1 gives 7919, i =
        // 2 gives 4029. The 32-bit wrap of the product only shifts the sequence.
        uint32_t piece = (i * 7919u) % piece_count;
        sink = *find_program_byte(piece * piece_stride + (i & 15));
    });
    double record = nanoseconds_per_call(calls, [](uint32_t i) {
        // The offset is 0, 64, 128 or 192, each a piece's start, so the record never reaches into
        // a gap.
        sink = *m68k_read_record(0x001000 + (i & 0x30) * 4, 16);
    });
    double ram_word = nanoseconds_per_call(calls, [](uint32_t i) {
        // Cycles through the 8192 even addresses from 0x104000 to 0x107FFE.
        sink = bus_read_word(0x104000 + ((i * 2) & 0x3FFE), lane_both);
    });
    double io_word = nanoseconds_per_call(calls, [](uint32_t i) {
        sink = bus_read_word(0x1C0000 + ((i * 2) & 6), lane_both);
    });

    std::printf("find_program_byte, hit of the cached piece: %.2f ns\n", hit);
    std::printf("find_program_byte, miss over %u pieces: %.2f ns\n", piece_count, miss);
    std::printf("m68k_read_record of 16 program bytes: %.2f ns\n", record);
    std::printf("bus_read_word of a work-RAM word: %.2f ns\n", ram_word);
    std::printf("bus_read_word of an input port: %.2f ns\n", io_word);
    return 0;
}
