// The host frame callback on the real boot, in this edition's form: scripted
// inputs reach the board's ports and the script's end ends the program.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "runtime/src/board.h"
#include "runtime/src/host/host_frame.h"
#include "runtime/src/host/host_state.h"
#include "runtime/src/host/input_script.h"
#include "runtime/src/host/picture_output.h"
#include "runtime/src/m68k_runtime.h"
#include "runtime/src/video/renderer.h"
#include "tests/support/boot_pack.h"
#include "tests/support/test_files.h"
#include "sound/sample_streams.h"
#include "sound/sound_board.h"
#include "tests/support/boot_fixture.h"
#if !DUSTMOOR_ARCADE
#include "extended/front_end.h"
#endif

namespace {

struct frame_ports {
    uint64_t frame;
    uint8_t ports[6];
};
std::vector<frame_ports> seen;

// The hashes by their plain definitions, byte by byte.
uint64_t plain_board_hash()
{
    uint64_t hash = fnv1a_basis;
    for (uint32_t address = work_ram_start; address < work_ram_start + work_ram_size; ++address)
        if (!(address >= 0x104700 && address < 0x10473C) && !(address >= 0x104A00 && address < 0x104E00))
            hash = fnv1a_add(hash, &board.work_ram[0x3FFF - (address & 0x3FFF)], 1);
    for (auto [bytes, count] : {std::pair<const uint8_t*, size_t>{board.palette_ram, sizeof board.palette_ram},
                                {board.tile_ram, sizeof board.tile_ram},
                                {board.sprite_ram, sizeof board.sprite_ram},
                                {board.vs7320_registers, 6},
                                {board.vs7320_registers + 8, 8},
                                {board.priority_registers, sizeof board.priority_registers},
                                {board.io_ram_1c0500, sizeof board.io_ram_1c0500},
                                {board.eeprom_image, sizeof board.eeprom_image}})
        hash = fnv1a_add(hash, bytes, count);
    return hash;
}

uint64_t plain_picture_hash(const uint32_t* frame)
{
    uint64_t hash = fnv1a_basis;
    for (int i = 0; i < frame_pixel_count; ++i) {
        const uint8_t rgb[3] = {uint8_t(frame[i] >> 16), uint8_t(frame[i] >> 8), uint8_t(frame[i])};
        hash = fnv1a_add(hash, rgb, 3);
    }
    return hash;
}

uint64_t plain_sound_output_hash()
{
    uint64_t hash = fnv1a_add(fnv1a_basis, reinterpret_cast<const uint8_t*>(fm_stream.taken),
                              fm_stream.taken_count * sizeof(float));
    return fnv1a_add(hash, reinterpret_cast<const uint8_t*>(pcm_stream.taken), pcm_stream.taken_count * sizeof(float));
}

std::vector<uint64_t> mismatched_frames;
// The lines the three hash files must hold, by the plain definitions, frame by frame.
std::vector<std::string> expected_lines[3];

void expect_plain_lines()
{
    char line[80];
    std::snprintf(line, sizeof line, "%llu %016llx", (unsigned long long)board.frame_count,
                  (unsigned long long)plain_board_hash());
    expected_lines[0].push_back(line);
    std::snprintf(line, sizeof line, "%llu %016llx", (unsigned long long)board.frame_count,
                  (unsigned long long)plain_picture_hash(host_frame));
    expected_lines[1].push_back(line);
    uint64_t ram = fnv1a_add(fnv1a_add(fnv1a_basis, z80_ram, 0x780), sound_board_state.sound_to_main, 2);
    std::snprintf(line, sizeof line, "%llu %016llx %016llx", (unsigned long long)board.frame_count,
                  (unsigned long long)plain_sound_output_hash(), (unsigned long long)ram);
    expected_lines[2].push_back(line);
}

void recording_frame()
{
    run_host_frame();
    // While hash files are written the renderer's lines reach host_frame
    // when something reads it: here as the pause menu's background does, so
    // that the plain hashes below see what that reader sees.
#if DUSTMOOR_ARCADE
    complete_host_frame();
#else
    place_frame(frame_canvas);
#endif
    if (host_options.hashes.file)
        expect_plain_lines();
    frame_hash_values values = compute_frame_hashes(true, true, true, host_frame);
    uint64_t ram = fnv1a_add(fnv1a_add(fnv1a_basis, z80_ram, 0x780), sound_board_state.sound_to_main, 2);
    if (values.board != plain_board_hash() || values.picture != plain_picture_hash(host_frame) ||
        values.sound_output != plain_sound_output_hash() || values.sound_ram != ram)
        mismatched_frames.push_back(board.frame_count);
    frame_ports record{board.frame_count, {}};
    for (int port = 0; port < 6; ++port)
        record.ports[port] = board.input_ports[port];
    seen.push_back(record);
}

struct host_frame_run : testing::Test {
    std::string folder;
    void SetUp() override
    {
        folder = make_test_folder("host_frame");
        // The same assets as the real programs' runs: the pack's whole spans.
        const char* message = write_boot_pack((folder + "/dustmoor.assets").c_str());
        ASSERT_EQ(message, nullptr) << message;
        seen.clear();
#if !DUSTMOOR_ARCADE
        front_end = initial_front_end;
#endif
    }
    void TearDown() override
    {
        free_script(host.script);
        host = {};
        host_options = {};
        board.frame_callback = nullptr;
        keep_frame_output(false);
        for (std::vector<std::string>& lines : expected_lines)
            lines.clear();
        remove_folder(folder);
    }
    // Runs the program as main does for a scripted --fast run.
    void run_script(const std::string& text)
    {
        write_text(folder + "/run.script", text);
        char message[256];
        host.script = read_script((folder + "/run.script").c_str(), message, sizeof message);
        ASSERT_NE(host.script, nullptr) << message;
        host.script_end_frame = script_end_frame(host.script);
        host_options.fast = true;
        ASSERT_EQ(start_game_program(false, true), nullptr);
        start_run_video();
        start_script_input();
        board.frame_callback = recording_frame;
        start_program_fiber();
    }
};

TEST_F(host_frame_run, scripted_inputs_reach_the_ports_and_the_end_frame_ends_the_run)
{
    run_script("0 hold coin1\n2 hold left1\n5 press jump2 2\n9 end\n");
    // Frames 1 to 9 came back from the host frame; frame 10 ended the run.
    ASSERT_EQ(seen.size(), 9u);
    for (const frame_ports& record : seen) {
        uint64_t f = record.frame;
#if DUSTMOOR_ARCADE
        // The ports are exactly what the script made.
        EXPECT_EQ(record.ports[0], 0xFE) << f;
        EXPECT_EQ(record.ports[1], f >= 2 ? 0xFE : 0xFF) << f;
        EXPECT_EQ(record.ports[2], f >= 5 && f < 7 ? 0xDF : 0xFF) << f;
#else
        // The extended edition's front end holds the ports: its presentation
        // sends the game nothing, and the coin lines are its own.
        for (int port = 0; port < 5; ++port)
            EXPECT_EQ(record.ports[port], 0xFF) << f << " " << port;
#endif
        EXPECT_EQ(record.ports[5], 1) << f;
    }
#if !DUSTMOOR_ARCADE
    // The script's players reached the front end: player 2's jump was the
    // last new press.
    EXPECT_EQ(front_end.active_player, 1);
#endif
    EXPECT_EQ(board.frame_count, 10u);
}

TEST_F(host_frame_run, the_frame_hashes_of_a_boot_are_those_of_the_plain_definition)
{
    mismatched_frames.clear();
    run_script("199 end\n");
    ASSERT_EQ(seen.size(), 199u);
    EXPECT_TRUE(mismatched_frames.empty()) << "first at frame " << mismatched_frames[0];
}

// The hash files of a run are written while the next frames run: their lines
// must be those of each frame itself, in frame order, every frame to the last.
TEST_F(host_frame_run, the_hash_files_hold_each_frames_own_hashes_in_frame_order)
{
    const std::string paths[3] = {folder + "/h", folder + "/v", folder + "/s"};
    hash_file_record* files[3] = {&host_options.hashes, &host_options.video_hashes, &host_options.sound_hashes};
    for (int k = 0; k < 3; ++k) {
        files[k]->path = paths[k].c_str();
        files[k]->file = std::fopen(paths[k].c_str(), "w");
        ASSERT_NE(files[k]->file, nullptr);
    }
    run_script("15 press coin1\n40 hold shoot1\n299 end\n");
    ASSERT_TRUE(close_hash_files());
    // Frame 300 ends the run inside its host frame, after its lines.
    for (int k = 0; k < 3; ++k) {
        ASSERT_EQ(expected_lines[k].size(), 299u);
        std::vector<std::string> lines = lines_of(read_text(paths[k]));
        ASSERT_EQ(lines.size(), 300u) << paths[k];
        EXPECT_EQ(lines.back().substr(0, 4), "300 ") << paths[k];
        lines.pop_back();
        EXPECT_EQ(lines, expected_lines[k]) << paths[k];
    }
    EXPECT_GT(hash_thread_cpu_seconds(), 0.0);
}

// The hash files written while frames are queued faster than the threads
// hash them (more frames than the ring holds): the pieces a frame shares with
// the frames before must be its own bytes. The pictures change a few lines a
// frame, now and then none or all of them, and a line often goes back to what
// it was; the board state changes at a few places a frame, some at the edges
// of its spans. A second run of hash lines starts from no frame before.
TEST(frame_hash_ring, frames_that_share_pieces_hash_as_their_own_bytes)
{
    const std::string folder = make_test_folder("frame_hash_ring");
    std::unique_ptr<board_record> saved(new board_record(board));
    std::vector<uint32_t> saved_frame(host_frame, host_frame + frame_pixel_count);
    keep_frame_output(false); // the lines are compared with the last picture's
    // Pixels a line may hold: the last one stands for black.
    const uint32_t line_values[] = {0x00102030u, 0x00FF00FFu, 0x7F000001u, 0x00000100u, 0};
    // Places in the board's memory that change: the work RAM's ends and the
    // edges of the ranges the board state leaves out, and the other memories.
    uint8_t* const places[] = {&board.work_ram[0], &board.work_ram[0x3FFF], &board.work_ram[0x3FFF - 0x6FF],
                               &board.work_ram[0x3FFF - 0x73C], &board.work_ram[0x3FFF - 0x9FF],
                               &board.work_ram[0x3FFF - 0xE00], &board.work_ram[0x2000], &board.palette_ram[17],
                               &board.tile_ram[0x5FFF], &board.sprite_ram[0x200], &board.eeprom_image[127]};
    uint32_t seed = 12345;
    auto next = [&seed](uint32_t below) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 8) % below;
    };
    for (int run = 0; run < 2; ++run) {
        const std::string paths[2] = {folder + "/h" + std::to_string(run), folder + "/v" + std::to_string(run)};
        hash_file_record* files[2] = {&host_options.hashes, &host_options.video_hashes};
        for (int k = 0; k < 2; ++k) {
            files[k]->path = paths[k].c_str();
            files[k]->file = std::fopen(paths[k].c_str(), "w");
            ASSERT_NE(files[k]->file, nullptr);
        }
        std::vector<std::string> expected[2];
        const int frames = run == 0 ? 300 : 40;
        for (int f = 0; f < frames; ++f) {
            board.frame_count = uint64_t(f);
            const uint32_t kind = next(10);
            const int changed_lines = kind == 0 ? 0 : kind == 1 ? frame_height : int(1 + next(6));
            for (int k = 0; k < changed_lines; ++k) {
                const int y = kind == 1 ? k : int(next(frame_height));
                std::fill(host_frame + y * frame_width, host_frame + (y + 1) * frame_width,
                          line_values[next(std::size(line_values))]);
            }
            for (int k = 0; k < 3; ++k)
                *places[next(std::size(places))] = uint8_t(next(256));
            char line[64];
            std::snprintf(line, sizeof line, "%d %016llx", f, (unsigned long long)plain_board_hash());
            expected[0].push_back(line);
            std::snprintf(line, sizeof line, "%d %016llx", f, (unsigned long long)plain_picture_hash(host_frame));
            expected[1].push_back(line);
            write_hash_lines();
        }
        ASSERT_TRUE(close_hash_files());
        for (int k = 0; k < 2; ++k)
            EXPECT_EQ(lines_of(read_text(paths[k])), expected[k]) << paths[k] << ", run " << run;
    }
    host_options = {};
    board = *saved;
    std::copy(saved_frame.begin(), saved_frame.end(), host_frame);
    remove_folder(folder);
}

// While hash files are written, a frame the renderer keeps gets its
// rewritten lines back when it is read (the window's picture, the pause
// menu's background, a shot): each frame's hash line and what its reader
// sees are the same picture. The frames change colour every third frame, so
// that every line is rewritten, and stay the same between.
TEST(frame_hash_ring, a_kept_frame_read_while_hash_files_are_written_is_the_hashed_picture)
{
    const std::string folder = make_test_folder("frame_hash_reader");
    std::unique_ptr<board_record> saved(new board_record(board));
    const std::string path = folder + "/v";
    host_options.video_hashes.path = path.c_str();
    host_options.video_hashes.file = std::fopen(path.c_str(), "w");
    ASSERT_NE(host_options.video_hashes.file, nullptr);
    reset_renderer();
    keep_frame_output(true);
    std::vector<std::string> expected;
    for (int f = 0; f < 90; ++f) {
        board.frame_count = uint64_t(f);
        if (f % 3 == 0) {
            board.palette_ram[0] = uint8_t(f * 7);
            board.palette_ram[1] = uint8_t(f * 13 + 1);
        }
        capture_video_state();
        render_video(host_frame);
        write_hash_lines();
#if DUSTMOOR_ARCADE
        complete_host_frame(); // as the arcade edition's present and shots do
#else
        place_frame(frame_canvas); // as the pause menu's background does
#endif
        char line[64];
        std::snprintf(line, sizeof line, "%d %016llx", f, (unsigned long long)plain_picture_hash(host_frame));
        expected.push_back(line);
    }
    ASSERT_TRUE(close_hash_files());
    EXPECT_EQ(lines_of(read_text(path)), expected);
    keep_frame_output(false);
    host_options = {};
    board = *saved;
    remove_folder(folder);
}

} // namespace
