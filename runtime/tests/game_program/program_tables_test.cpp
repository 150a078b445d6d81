// The program tables' shared heap copy and their checked element reader.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <string>

#include "assets/assets_loader.h"
#include "runtime/src/game_program/program_tables.h"
#include "tests/support/board_fixture.h"

namespace {

program_table_record& table_at(uint32_t address)
{
    program_table_record* table = find_program_table(address);
    EXPECT_NE(table, nullptr) << std::hex << address;
    return *table;
}

uint32_t big_endian(const synthetic_program& program, uint32_t address, uint32_t width)
{
    uint32_t value = 0;
    for (uint32_t k = 0; k < width; ++k) {
        uint32_t a = address + k;
        value = (value << 8) | (a < program_rom_size && program.presence[a] ? program.image[a] : 0);
    }
    return value;
}

TEST(program_table_list, holds_254_tables_in_ascending_address_order)
{
    ASSERT_EQ(program_table_count, 254);
    std::set<std::string> names;
    int by_size[11] = {};
    for (int i = 0; i < program_table_count; ++i) {
        const program_table_record& table = program_table_records[i];
        ASSERT_NE(table.name, nullptr);
        EXPECT_TRUE(names.insert(table.name).second) << table.name;
        uint32_t size = table.element_size;
        ASSERT_TRUE(size == 1 || size == 2 || size == 4 || size == 10) << table.name;
        ++by_size[size];
        EXPECT_LT(table.address, program_rom_size) << table.name;
        if (i > 0) {
            EXPECT_LT(program_table_records[i - 1].address, table.address) << table.name;
        }
    }
    EXPECT_EQ(by_size[1], 49);
    EXPECT_EQ(by_size[2], 54);
    EXPECT_EQ(by_size[4], 150);
    EXPECT_EQ(by_size[10], 1);

    EXPECT_STREQ(program_table_records[0].name, "code_table_00158e");
    EXPECT_STREQ(program_table_records[program_table_count - 1].name, "palette_table_06d6c0");
    EXPECT_STREQ(table_at(0x058F9A).name, "player_shot_part_poses");
    EXPECT_EQ(table_at(0x058F9A).element_size, 10u);
    EXPECT_STREQ(table_at(0x0147FA).name, "angle_table");
    EXPECT_EQ(table_at(0x0147FA).element_size, 1u);
    EXPECT_STREQ(table_at(0x0134C0).name, "scale_table");
    EXPECT_EQ(table_at(0x0134C0).element_size, 2u);
}

TEST(program_table_list, finds_every_table_by_its_24_bit_address_and_nothing_else)
{
    for (program_table_record& table : program_table_records) {
        EXPECT_EQ(find_program_table(table.address), &table) << table.name;
        EXPECT_EQ(find_program_table(table.address | 0xFF000000u), &table) << table.name;
    }
    EXPECT_EQ(find_program_table(0x000000), nullptr);
    EXPECT_EQ(find_program_table(0x00158F), nullptr);
    EXPECT_EQ(find_program_table(0x06D6C1), nullptr);
    EXPECT_EQ(find_program_table(0xFFFFFF), nullptr);
}

class program_tables : public ::testing::Test {
protected:
    void SetUp() override { program = base_program(); }

    void load()
    {
        ASSERT_EQ(load_program(program), nullptr);
        ASSERT_EQ(load_program_tables(), nullptr);
    }

    static std::vector<uint8_t> copy_bytes(const program_table_record& table, uint32_t n)
    {
        return std::vector<uint8_t>(table.copy, table.copy + n);
    }

    synthetic_program program;
};

TEST_F(program_tables, a_word_table_reads_its_words_then_its_trailing_byte_then_zeros)
{
    put_bytes(program, 0x00AA52, {0x12, 0x34, 0x56});
    load();
    const program_table_record& table = table_at(0x00AA52);
    ASSERT_EQ(table.copy_length, 3u);
    EXPECT_EQ(copy_bytes(table, 3), (std::vector<uint8_t>{0x12, 0x34, 0x56}));
    EXPECT_EQ(program_table_element(table, 0), 0x1234u);
    // Past the whole elements: the program data, with 0 for the byte it lacks.
    EXPECT_EQ(program_table_element(table, 1), 0x5600u);
    EXPECT_EQ(program_table_element(table, 2), 0x0000u);
}

TEST_F(program_tables, long_and_byte_tables_and_overlapping_tables)
{
    put_bytes(program, 0x001DC6, {0xAA, 0xBB, 0xCC});
    load();
    const program_table_record& jobs = table_at(0x00158E);
    ASSERT_EQ(jobs.copy_length, 33u * 4);
    EXPECT_EQ(copy_bytes(jobs, 4 * 31 + 4)[4 * 31 + 3], 0x24);
    EXPECT_EQ(program_table_element(jobs, 31), 0x05B024u);
    EXPECT_EQ(program_table_element(jobs, 32), 0x05B026u);
    EXPECT_EQ(program_table_element(jobs, 33), 0u) << "no program data after the table";

    const program_table_record& entries = table_at(0x001DC6);
    const program_table_record& bytes = table_at(0x001DC7);
    EXPECT_EQ(entries.copy_length, 3u);
    EXPECT_EQ(bytes.copy_length, 2u);
    EXPECT_EQ(bytes.copy, entries.copy + 1) << "overlapping tables share their bytes";
    EXPECT_EQ(copy_bytes(entries, 3), (std::vector<uint8_t>{0xAA, 0xBB, 0xCC}));
    EXPECT_EQ(program_table_element(entries, 1), 0xBBu);
    EXPECT_EQ(program_table_element(bytes, 0), 0xBBu);
    EXPECT_EQ(program_table_element(bytes, 1), 0xCCu);
}

TEST_F(program_tables, the_fields_of_a_ten_byte_table)
{
    std::vector<uint8_t> data;
    for (uint8_t b = 0x01; b <= 0x17; ++b)
        data.push_back(b); // two elements and three trailing bytes
    put_bytes(program, 0x058F9A, data);
    load();
    const program_table_record& poses = table_at(0x058F9A);
    ASSERT_EQ(poses.copy_length, 23u);
    EXPECT_EQ(program_table_field(poses, 0, 0, 2), 0x0102u);
    EXPECT_EQ(program_table_field(poses, 0, 8, 2), 0x090Au);
    EXPECT_EQ(program_table_field(poses, 0, 9, 1), 0x0Au);
    EXPECT_EQ(program_table_field(poses, 1, 6, 4), 0x11121314u);
    EXPECT_EQ(program_table_element(poses, 1), 0x0B0C0D0Eu);
    EXPECT_EQ(program_table_field(poses, 2, 0, 2), 0x1516u);
    EXPECT_EQ(program_table_field(poses, 2, 2, 2), 0x1700u);
}

// The tables as they were copied before they shared one block: each its own
// heap copy of up to 64 KB with every whole element's bytes reversed, and the
// readers on it. The shared copies must give every value these give.
struct separate_copy {
    std::vector<uint8_t> bytes;
    uint32_t length;
};

separate_copy separate_copy_of(const program_table_record& table)
{
    separate_copy copy{{}, 0};
    while (copy.length < 0x10000) {
        const uint8_t* byte = find_program_byte((table.address + copy.length) & 0xFFFFFF);
        if (!byte)
            break;
        copy.bytes.push_back(*byte);
        ++copy.length;
    }
    uint32_t size = table.element_size;
    for (uint32_t base = 0; base + size <= copy.length; base += size)
        std::reverse(copy.bytes.begin() + base, copy.bytes.begin() + base + size);
    return copy;
}

uint32_t separate_field(const program_table_record& table, const separate_copy& copy, uint32_t index,
                        uint32_t offset, uint32_t width)
{
    uint64_t size = table.element_size;
    uint64_t element = uint64_t(index) * size;
    uint32_t value = 0;
    if (element + size <= copy.length / size * size && uint64_t(offset) + width <= size) {
        const uint8_t* low = copy.bytes.data() + element + (size - offset - width);
        for (uint32_t k = width; k-- > 0;)
            value = (value << 8) | low[k];
        return value;
    }
    uint32_t address = uint32_t((table.address + element + offset) & 0xFFFFFF);
    for (uint32_t k = 0; k < width; ++k) {
        const uint8_t* byte = find_program_byte(address + k);
        value = (value << 8) | (byte ? *byte : 0);
    }
    return value;
}

// Program data shaped like a ROM set's: data everywhere but in gaps of every
// length in the lower part (the areas of code the assets do not hold), some
// of which cut tables short inside an element; the upper part has none, so
// its tables run on for 64 KB over each other. Every table's first element
// is kept.
synthetic_program program_with_gaps()
{
    synthetic_program program = base_program();
    uint32_t seed = 0x2545F491;
    auto next = [&seed] {
        seed ^= seed << 13;
        seed ^= seed >> 17;
        seed ^= seed << 5;
        return seed;
    };
    for (uint32_t a = 0; a < program_rom_size; ++a) {
        program.image[a] = uint8_t(next());
        program.presence[a] = 1;
    }
    constexpr uint32_t gaps_end = 0x040000;
    for (int gap = 0; gap < 300; ++gap) {
        uint32_t start = next() % gaps_end;
        uint32_t length = 1 + next() % (gap % 10 == 0 ? 6000 : 40);
        remove_bytes(program, start, std::min(length, gaps_end - start));
    }
    for (const program_table_record& table : program_table_records)
        for (uint32_t k = 0; k < table.element_size; ++k)
            program.presence[table.address + k] = 1;
    return program;
}

TEST_F(program_tables, every_reader_gives_the_values_of_separate_reversed_copies)
{
    program = program_with_gaps();
    load();
    std::vector<separate_copy> separate;
    for (const program_table_record& table : program_table_records)
        separate.push_back(separate_copy_of(table));
    // The copies hold the data as it was at the loading: bytes changed since
    // (inside and past the copies) must read alike through both.
    for (uint32_t a = 0x1000; a < program_rom_size; a += 997)
        if (uint8_t* byte = find_program_byte(a))
            *byte = uint8_t(~*byte);

    uint32_t short_copies = 0, full_copies = 0;
    for (int t = 0; t < program_table_count; ++t) {
        const program_table_record& table = program_table_records[t];
        const separate_copy& copy = separate[size_t(t)];
        ASSERT_EQ(table.copy_length, copy.length) << table.name;
        short_copies += copy.length < 0x10000;
        full_copies += copy.length == 0x10000;
        const uint32_t size = table.element_size, whole = copy.length / size;
        std::vector<uint32_t> indexes;
        for (uint32_t index = 0; index < whole + 3; ++index)
            indexes.push_back(index);
        for (uint32_t index : {0x10000u / size + 1, 40000u, 0x01000000u / size, 0xFFFFFFFFu})
            indexes.push_back(index);
        for (uint32_t index : indexes) {
            uint32_t width = size <= 4 ? size : 4;
            ASSERT_EQ(program_table_element(table, index), separate_field(table, copy, index, 0, width))
                << table.name << " index " << index;
            // Every field of some elements, and of the last ones inside and
            // past the copy; fields that cross the element's end too.
            if (index % 7 != 0 && index + 3 < whole)
                continue;
            for (uint32_t field_width : {1u, 2u, 4u})
                for (uint32_t offset = 0; offset <= size; ++offset)
                    ASSERT_EQ(program_table_field(table, index, offset, field_width),
                              separate_field(table, copy, index, offset, field_width))
                        << table.name << " index " << index << " offset " << offset << " width " << field_width;
        }
    }
    EXPECT_GT(short_copies, 20u) << "the gaps cut copies short";
    EXPECT_GT(full_copies, 20u);
}

TEST_F(program_tables, copies_stop_at_64_kb_and_the_reader_agrees_with_the_program_data_everywhere)
{
    for (uint32_t a = 0; a < program_rom_size; ++a) {
        program.image[a] = uint8_t(a * 7 ^ (a >> 8) ^ (a >> 16));
        program.presence[a] = 1;
    }
    load();
    for (const program_table_record& table : program_table_records) {
        ASSERT_EQ(table.copy_length, 0x10000u) << table.name;
        uint32_t size = table.element_size;
        uint32_t width = size <= 4 ? size : 4;
        uint32_t last_whole = 0x10000 / size - 1;
        const uint32_t indexes[] = {0, 1, 2, 77, last_whole, last_whole + 1, last_whole + 2, 40000};
        for (uint32_t index : indexes) {
            EXPECT_EQ(program_table_element(table, index), big_endian(program, table.address + index * size, width))
                << table.name << " index " << index;
        }
    }
    const program_table_record& last = program_table_records[program_table_count - 1];
    EXPECT_EQ(copy_bytes(last, 0x10004)[0x10000], 0) << "zero bytes after the furthest copy";
    EXPECT_EQ(copy_bytes(last, 0x10004)[0x10003], 0);
    const program_table_record& poses = table_at(0x058F9A);
    for (uint32_t index : {0u, 6553u, 6554u})
        for (uint32_t offset = 0; offset + 2 <= 10; offset += 2)
            EXPECT_EQ(program_table_field(poses, index, offset, 2),
                      big_endian(program, 0x058F9A + index * 10 + offset, 2))
                << index << " " << offset;
}

TEST_F(program_tables, an_index_past_the_program_data_reads_zero_and_addresses_stay_24_bit)
{
    put_long(program, 0x06D6C0, 0xDEADBEEF);
    load();
    const program_table_record& last = table_at(0x06D6C0);
    EXPECT_EQ(program_table_element(last, 0), 0xDEADBEEFu);
    EXPECT_EQ(program_table_element(last, 1), 0u);
    EXPECT_EQ(program_table_element(last, 0x00400000u), 0xDEADBEEFu) << "16 MB on: the same address";
    EXPECT_EQ(program_table_element(last, 0xFFFFFFFFu), 0u);
    EXPECT_EQ(program_table_field(last, 0, 2, 2), 0xBEEFu);
}

TEST_F(program_tables, a_table_the_assets_lack_ends_the_loading)
{
    struct lack_case {
        uint32_t address;
        uint32_t held_bytes; // bytes kept of its first element
        const char* message;
    };
    const lack_case cases[] = {
        {0x00AA52, 0, "the program's table initials_accept_sound_by_player (00AA52) is in no asset"},
        {0x00AA52, 1, "the program's table initials_accept_sound_by_player (00AA52) is in no asset"},
        {0x00158E, 3, "the program's table code_table_00158e (00158E) is in no asset"},
        {0x058F9A, 9, "the program's table player_shot_part_poses (058F9A) is in no asset"},
    };
    for (const lack_case& c : cases) {
        synthetic_program lacking = base_program();
        const program_table_record& table = table_at(c.address);
        remove_bytes(lacking, c.address + c.held_bytes, table.element_size - c.held_bytes);
        ASSERT_EQ(load_program(lacking), nullptr);
        const char* message = load_program_tables();
        ASSERT_NE(message, nullptr) << c.message;
        EXPECT_STREQ(message, c.message);
        int at = int(&table - program_table_records);
        EXPECT_EQ(table.copy, nullptr);
        if (at > 0) {
            EXPECT_NE(program_table_records[at - 1].copy, nullptr) << "tables before it are copied";
        }
        if (at + 1 < program_table_count) {
            EXPECT_EQ(program_table_records[at + 1].copy, nullptr) << "no table after it is copied";
        }
    }
}

TEST_F(program_tables, a_copy_runs_on_across_pieces_that_touch)
{
    remove_bytes(program, 0x0147FA, 1);
    assets_region_target targets[assets_max_regions];
    board_region_targets(targets);
    ASSERT_EQ(begin_assets_load(assets_pack_spec, targets), nullptr);
    ASSERT_TRUE(add_region_runs(region_program, program.image.data(), program.presence.data()));
    const uint8_t first[] = {0x01, 0x02, 0x03};
    const uint8_t second[] = {0x04, 0x05};
    ASSERT_TRUE(add_region_piece(region_program, 0x0147FD, second, 2));
    ASSERT_TRUE(add_region_piece(region_program, 0x0147FA, first, 3));
    ASSERT_EQ(finish_assets_load(), nullptr);
    ASSERT_EQ(load_program_tables(), nullptr);
    const program_table_record& angles = table_at(0x0147FA);
    ASSERT_EQ(angles.copy_length, 5u);
    EXPECT_EQ(copy_bytes(angles, 5), (std::vector<uint8_t>{1, 2, 3, 4, 5}));
}

TEST_F(program_tables, loading_again_copies_the_new_data)
{
    put_bytes(program, 0x0147FA, {0x11});
    load();
    EXPECT_EQ(program_table_element(table_at(0x0147FA), 0), 0x11u);
    put_bytes(program, 0x0147FA, {0x22, 0x33});
    load();
    EXPECT_EQ(table_at(0x0147FA).copy_length, 2u);
    EXPECT_EQ(program_table_element(table_at(0x0147FA), 1), 0x33u);
}

} // namespace

#include "runtime/src/game_program/program_table_names.h"

TEST(program_table_names, each_handle_is_the_record_of_its_name)
{
    EXPECT_STREQ(code_table_00158e.name, "code_table_00158e");
    EXPECT_EQ(code_table_00158e.address, 0x00158Eu);
    EXPECT_STREQ(angle_table.name, "angle_table");
    EXPECT_EQ(angle_table.address, 0x0147FAu);
    EXPECT_STREQ(player_shot_part_poses.name, "player_shot_part_poses");
    EXPECT_EQ(player_shot_part_poses.element_size, 10u);
    EXPECT_STREQ(palette_table_06d6c0.name, "palette_table_06d6c0");
    EXPECT_EQ(&palette_table_06d6c0, &program_table_records[program_table_count - 1]);
}
