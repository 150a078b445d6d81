// The accessors of 68000 memory and their stops.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "runtime/src/bus.h"
#include "runtime/src/m68k_runtime.h"
#include "runtime/src/ram_access.h"
#include "tests/support/board_fixture.h"
#include "tests/support/child_process.h"

namespace {

// These tests check how 68000 addresses become host memory. Each case starts from a small program
// loaded by the fixture and a freshly reset board, then compares an accessor's pointer or value
// with the reversed layout of work RAM. Accesses that must end the process run in a child, and its
// exit status and error text are compared with the expected stop. The last test sets an
// environment variable under which work RAM and sprite RAM overruns are logged and execution
// carries on.
struct accessors_test : ::testing::Test {
    void SetUp() override
    {
        synthetic_program program = empty_program();
        // Only 0x002000-0x002004 exist, so a six-byte record from here has one missing byte at its
        // end.
        put_bytes(program, 0x002000, {0x12, 0x34, 0x56, 0x78, 0x9A});
        put_bytes(program, 0x0BFFF0, std::vector<uint8_t>(16, 0xEE));
        ASSERT_EQ(load_program(program), nullptr);
        std::memset(factory_eeprom, 0, sizeof factory_eeprom);
        reset_board();
        register_file.sr = 0x2700;
    }
};

} // namespace

TEST_F(accessors_test, byte_pointer_reads_program_data_work_ram_and_the_bus)
{
    EXPECT_EQ(*m68k_byte_pointer(0x002001), 0x34);
    EXPECT_EQ(*m68k_byte_pointer(0xFF002001), 0x34); // bits above 23 are dropped
    write_work_byte(0x104123, 0x77);
    // Work RAM is stored backwards: offset 0x123 lies at index 0x3FFF - 0x123 = 0x3EDC, and the
    // pointer leads to the RAM itself.
    EXPECT_EQ(m68k_byte_pointer(0x104123), &board.work_ram[0x3FFF - 0x123]);
    board.input_ports[1] = 0x5A;
    EXPECT_EQ(*m68k_byte_pointer(0x1C0001), 0x5A);
    EXPECT_EQ(*m68k_byte_pointer(0x1C0000), 0x00);
    EXPECT_EQ(*m68k_byte_pointer(0x300000), 0xFF);
}

TEST_F(accessors_test, byte_pointer_ring_keeps_seven_answers)
{
    // A bus answer has no memory of its own to point at, so it sits in a shared slot. Seven more
    // reads make eight in all, and the last puts its 0xFF where the first answer was. A caller
    // must use the value before then.
    const uint8_t* first = m68k_byte_pointer(0x1C0001);
    board.input_ports[1] = 0x33;
    for (int i = 0; i < 7; ++i)
        m68k_byte_pointer(0x300000);
    EXPECT_EQ(*first, 0xFF) << "the eighth bus read reuses the first slot";
}

TEST_F(accessors_test, read_long_is_big_endian)
{
    EXPECT_EQ(m68k_read_long(0x002000), 0x12345678u);
    write_work_long(0x104010, 0xDEADBEEF);
    EXPECT_EQ(m68k_read_long(0x104010), 0xDEADBEEFu);
}

TEST_F(accessors_test, read_record_layout)
{
    // Inside work RAM the record points into work RAM itself.
    write_work_long(0x104100, 0x01020304);
    const uint8_t* record = m68k_read_record(0x104100, 4);
    // The record's last byte has the lowest host address, 0x4000 - 0x100 - 4 = 0x3EFC, so a
    // little-endian host reads the big-endian value from it directly.
    EXPECT_EQ(record, &board.work_ram[0x4000 - 0x100 - 4]);
    EXPECT_EQ(host_long(record), 0x01020304u);

    // From program data: byte k at host offset n - 1 - k; a missing byte reads 0.
    record = m68k_read_record(0x002000, 6);
    // The missing byte at 0x002005 becomes the leading 0x00. One present byte is enough for the
    // record to be served; a record with none stops, as the case at 0x003000 below shows.
    const uint8_t expected[6] = {0x00, 0x9A, 0x78, 0x56, 0x34, 0x12};
    EXPECT_EQ(std::memcmp(record, expected, 6), 0);

    // Crossing the end of work RAM: the part past it is unmapped bus space.
    for (uint32_t a = 0x107FF0; a < 0x108000; ++a)
        write_work_byte(a, uint8_t(a));
    record = m68k_read_record(0x107FF0, 0x20);
    // The first 16 bytes come from work RAM and fill the top half of the record, starting with
    // 0xF0 at offset 0x1F.
    for (uint32_t k = 0; k < 0x10; ++k)
        EXPECT_EQ(record[0x1F - k], uint8_t(0x107FF0 + k));
    for (uint32_t k = 0x10; k < 0x20; ++k)
        EXPECT_EQ(record[0x1F - k], 0xFF);

    // A long record inside work RAM is not copied, so it has no length limit.
    EXPECT_EQ(m68k_read_record(0x104100, 300), &board.work_ram[0x4000 - 0x100 - 300]);
}

namespace {

// The bytes the record cases read: work RAM holds a pattern; program data
// holds 0x0B0000-0x0B0100 and the fixture's 0xEE bytes at 0x0BFFF0-0x0BFFFF;
// other program addresses are missing (0); the bus above 0xC0000 outside
// work RAM is unmapped (0xFF).
uint8_t record_case_byte(uint32_t address)
{
    // Both patterns multiply by an odd number, so 256 consecutive addresses give 256 different
    // bytes and a record shifted by one byte cannot match.
    if (address >= 0x104000 && address < 0x108000)
        return uint8_t(address * 7 + 3);
    if (address >= 0x0B0000 && address <= 0x0B0100)
        return uint8_t(address * 5 + 1);
    if (address >= 0x0BFFF0 && address < 0x0C0000)
        return 0xEE;
    return address < 0x0C0000 ? 0x00 : 0xFF;
}

} // namespace

TEST_F(accessors_test, read_record_at_its_size_bounds)
{
    // A record wholly in work RAM is returned in place, other records are copied up to 256 bytes,
    // and a longer copy stops the program.
    enum kind { in_work_ram, copied, stops };
    struct record_case {
        const char* name;
        uint32_t address, n;
        kind result;
    };
    // The pairs sit one byte apart around both limits. 0x107F00 + 256 = 0x108000 just fits in work
    // RAM, while 0x107F01 + 256 = 0x108001 needs a copy; 0x107F00 + 257 also passes the end but is
    // too long to copy.
    const record_case cases[] = {
        {"255 in work RAM", 0x104100, 255, in_work_ram},
        {"256 in work RAM", 0x104100, 256, in_work_ram},
        {"257 in work RAM (no copy, no limit)", 0x104100, 257, in_work_ram},
        {"255 up to the end of work RAM", 0x107F01, 255, in_work_ram},
        {"256 up to the end of work RAM", 0x107F00, 256, in_work_ram},
        {"256 across the end of work RAM", 0x107F01, 256, copied},
        {"257 across the end of work RAM", 0x107F00, 257, stops},
        {"256 across the start of work RAM", 0x103FFF, 256, copied},
        {"255 of program data", 0x0B0000, 255, copied},
        {"256 of program data", 0x0B0000, 256, copied},
        {"257 of program data", 0x0B0000, 257, stops},
        {"256 across the end of program space", 0x0BFF01, 256, copied},
        {"257 across the end of program space", 0x0BFF00, 257, stops},
    };
    for (const record_case& c : cases) {
        SCOPED_TRACE(c.name);
        // A stop ends the process, so each case builds its own program and board in a child. Exit
        // codes 4 to 7 tell the failed checks apart and leave 3 to the runtime's stop.
        child_result result = run_in_child([&] {
            // 0x101 bytes reach 0x0B0100 inclusive, enough for the 257-byte case to fail on its
            // length and not on missing data.
            std::vector<uint8_t> data(0x101);
            for (uint32_t k = 0; k < data.size(); ++k)
                data[k] = record_case_byte(0x0B0000 + k);
            synthetic_program program = empty_program();
            put_bytes(program, 0x0B0000, data);
            put_bytes(program, 0x0BFFF0, std::vector<uint8_t>(16, 0xEE));
            if (load_program(program))
                std::exit(4);
            reset_board();
            register_file.sr = 0x2700;
            for (uint32_t a = 0x104000; a < 0x108000; ++a)
                write_work_byte(a, record_case_byte(a));
            const uint8_t* record = m68k_read_record(c.address, c.n);
            // The pointer alone tells whether the record was copied: a copy lies outside the
            // work_ram array.
            bool in_ram = record >= board.work_ram && record < board.work_ram + work_ram_size;
            if (in_ram != (c.result == in_work_ram))
                std::exit(5);
            // For 0x107F00 and 256 bytes the index is 0x4000 - 0x3F00 - 0x100 = 0, the very start
            // of the array.
            if (in_ram && record != &board.work_ram[0x4000 - (c.address & 0x3FFF) - c.n])
                std::exit(6);
            for (uint32_t k = 0; k < c.n; ++k)
                if (record[c.n - 1 - k] != record_case_byte(c.address + k)) {
                    std::fprintf(stderr, "byte %u\n", k);
                    std::exit(7);
                }
        });
        // For a stopping case the child never reaches the comparisons after the read, so only the
        // status and the text are checked.
        if (c.result == stops) {
            EXPECT_EQ(result.exit_status, 3);
            EXPECT_EQ(result.error_text, stop_line("the program read a record longer than the runtime copies at",
                                                   c.address, "", 0, 0x2700, 0));
        } else {
            EXPECT_EQ(result.exit_status, 0) << result.error_text;
        }
    }
}

TEST_F(accessors_test, work_ram_pointer_and_checked_accessors)
{
    // The index is that of the stretch's last byte: 0x4000 - 0x10 - 4 = 0x3FEC. The last long of
    // work RAM therefore starts at 0, and sprite RAM follows the same rule.
    EXPECT_EQ(work_ram_pointer(0x104010, 4), &board.work_ram[0x3FEC]);
    EXPECT_EQ(work_ram_offset(0x107FFC, 4), 0u);
    EXPECT_EQ(sprite_ram_offset(0x180000, 128), 0x4000u - 128);
}

TEST_F(accessors_test, stops_with_their_texts)
{
    struct stop_case {
        const char* what;
        // A plain function pointer, so the lambdas in the table can capture nothing and must spell
        // out their addresses.
        void (*access)();
        std::string expected;
    };
    // Several cases miss by the smallest step: 0x183F81 + 128 = 0x184001 is one byte past the
    // sprite RAM, and the word at 0x103FFE ends just below work RAM.
    const stop_case cases[] = {
        {"program data the assets lack", [] { m68k_byte_pointer(0x0A0000); },
         stop_line("the program read data at", 0x0A0000, ", where its assets have none", 0, 0x2700, 0)},
        {"a record longer than the buffers", [] { m68k_read_record(0x002000, 257); },
         stop_line("the program read a record longer than the runtime copies at", 0x002000, "", 0, 0x2700, 0)},
        {"a record wholly outside the assets", [] { m68k_read_record(0x003000, 8); },
         stop_line("the program read data at", 0x003000, ", where its assets have none", 0, 0x2700, 0)},
        {"sprite RAM overrun", [] { read_sprite_byte(0x184000); },
         stop_line("an object of the sprite RAM's at", 0x184000, ", outside the sprite RAM", 0, 0x2700, 0)},
        {"sprite record overrun", [] { sprite_ram_offset(0x183F81, 128); },
         stop_line("an object of the sprite RAM's at", 0x183F81, ", outside the sprite RAM", 0, 0x2700, 0)},
        {"work RAM overrun", [] { write_work_word(0x103FFE, 1); },
         stop_line("a structure of the work RAM's at", 0x103FFE, ", outside the work RAM", 0, 0x2700, 0)},
        {"work RAM stretch overrun", [] { work_ram_pointer(0x107FF0, 0x20); },
         stop_line("a structure of the work RAM's at", 0x107FF0, ", outside the work RAM", 0, 0x2700, 0)},
        {"no code at a vector target", [] { find_vector_target(0x001EF4); },
         stop_line("no code the board runs starts at", 0x001EF4, "", 0, 0x2700, 0)},
        {"code read as data", [] { report_code_read_as_data(0x001234); },
         stop_line("the program read its code at", 0x001234, " as data", 0, 0x2700, 0)},
    };
    for (const stop_case& c : cases) {
        child_result result = run_in_child([&] {
            // With this variable set in the surrounding environment, the overrun cases would log
            // and go on instead of stopping.
            unsetenv("DUSTMOOR_RAM_SURVEY");
            c.access();
        });
        EXPECT_EQ(result.exit_status, 3) << c.what;
        EXPECT_EQ(result.error_text, c.expected) << c.what;
    }
}

TEST_F(accessors_test, vector_targets)
{
    // The top eight address bits are set to show that the lookup ignores them.
    for (const vector_target& target : interrupt_vector_targets)
        EXPECT_EQ(find_vector_target(target.address | 0xFF000000), target.routine);
    // The table must stay in strictly ascending order of address, which also rules out duplicates.
    for (int i = 1; i < vector_target_count; ++i)
        EXPECT_LT(interrupt_vector_targets[i - 1].address, interrupt_vector_targets[i].address);
}

TEST_F(accessors_test, survey_logs_each_overrun_once_and_stays_inside_the_area)
{
    child_result result = run_in_child([] {
        setenv("DUSTMOOR_RAM_SURVEY", "1", 1);
        board.frame_count = 9;
        // The repeated word read adds no second line, but the long read at the same address does,
        // so the size counts in telling overruns apart.
        read_work_word(0x108000);
        read_work_word(0x108000);
        read_work_long(0x108000);
        // Past the end of the area: taken modulo 16 KB and kept inside.
        write_work_long(0x107FFE, 0x11223344);
        // The stretch runs 0x1000 bytes past the end of work RAM, yet the caller may use all
        // 0x2000 bytes of the result; the write to its last byte tries that.
        uint8_t* p = work_ram_pointer(0x107000, 0x2000);
        p[0x1FFF] = 1;
        read_sprite_byte(0x17FFFF);
        // This line appears in the expected text only if none of the overruns ended the child.
        std::fputs("carried on\n", stderr);
    });
    EXPECT_EQ(result.exit_status, 0);
    EXPECT_EQ(result.error_text,
              "outside the work RAM: 108000 size 2 frame 9, in the function 000000\n"
              "outside the work RAM: 108000 size 4 frame 9, in the function 000000\n"
              "outside the work RAM: 107FFE size 4 frame 9, in the function 000000\n"
              "outside the work RAM: 107000 size 8192 frame 9, in the function 000000\n"
              "outside the sprite RAM: 17FFFF size 1 frame 9, in the function 000000\n"
              "carried on\n");
}
