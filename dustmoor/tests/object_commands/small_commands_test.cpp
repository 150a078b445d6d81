// The small program commands, each run through the real interpreter on a
// one-step program: its operands and the fields it reads in; the fields it
// writes, the program step +0x71 and the re-run out. Every step after the
// first is the behaviour-table entry, so a re-run shows as a behaviour call
// at the step the command moved to.
#include <string>
#include <vector>

#include "dustmoor/memory/register_cells.h"
#include "dustmoor/objects/attack_fire.h"
#include "dustmoor/objects/object_program.h"
#include "dustmoor/objects/random_numbers.h"
#include "dustmoor/tests/object_commands/command_test_support.h"

namespace {

constexpr uint32_t head = 0x180400;
constexpr uint32_t header = 0x0A0000, base = 0x0A1000;
// The two entries lie 0x400 apart, which leaves room for the longest operand list:
// count_zero_offsets makes 514 bytes, and with the four bytes of the command code it ends at base
// + 0x206, below the behaviour entry.
constexpr uint32_t command_entry = base, behaviour_entry = base + 0x400;
constexpr uint32_t behaviour_command = 0x01BDBE;
constexpr uint32_t rank_table = 0x0B0000;
constexpr int8_t rank = 2;
// The rank table's bytes by rank: rank 2 reads 5.
const std::vector<uint8_t> rank_bytes = {10, 20, 5, 40};
// The player heads as distances from the head.
constexpr int32_t player_2 = 0x181F80 - 0x180400;
// As distances, 0x1B80 and 0x1E80, the player records can stand in a record_field like any other
// record, and the table rows set player flags through the same put_field.
constexpr int32_t player_3 = 0x182280 - 0x180400;

using bytes = std::vector<uint8_t>;
// Operands are stored high byte first: w(0x0105) gives 01 05. A distance before the head is
// written as its 16-bit complement, so w(0xFF80) stands for -0x80.
bytes w(uint16_t v) { return {uint8_t(v >> 8), uint8_t(v)}; }
bytes l(uint32_t v) { return {uint8_t(v >> 24), uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v)}; }
// Takes the left side by value, so joining leaves the named lists unchanged. Argument-dependent
// lookup does not search this unnamed namespace for a vector, so the operator has to be declared
// above its uses.
bytes operator+(bytes a, const bytes& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// One row of the table. The fields of `in` are written after the board starts, one frame runs, and
// the fields of `out` are then compared; a field named in neither is not checked. The behaviour
// list is compared whole, so an empty one demands that no behaviour call was made, and a negative
// `sound` demands that no sound was queued. The rows are filled by position, so a new member
// belongs at the end with a default, as `sound` has, or the rows shift.
struct command_case {
    const char* what;
    uint32_t command;
    bytes operands;
    std::vector<record_field> in;
    std::vector<record_field> out;
    uint8_t step;                         // +0x71 after the frame
    std::vector<uint8_t> behaviour_steps; // the behaviour table's calls, by the step they saw
    int sound = -1;                       // the sound code queued, if any
};

// The four speed and acceleration words.
std::vector<record_field> moving()
{
    // Four different non-zero words, so that a speed or acceleration the command fails to clear
    // shows up against stopped().
    return {{0, 0x78, 2, 0x0111}, {0, 0x7A, 2, 0x0222}, {0, 0x7C, 2, 0x0333}, {0, 0x7E, 2, 0x0444}};
}
std::vector<record_field> stopped() { return {{0, 0x78, 2, 0}, {0, 0x7A, 2, 0}, {0, 0x7C, 2, 0}, {0, 0x7E, 2, 0}}; }
// A braced list cannot be an operand of +, which is why the callers spell out
// std::vector<record_field> on the left side.
std::vector<record_field> operator+(std::vector<record_field> a, const std::vector<record_field>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// What start_hit_reaction leaves: step 8, mode 8, state 0, stopped, type state 1, sound 6.
std::vector<record_field> hit_reaction_out()
{
    return std::vector<record_field>{{0, 0x60, 1, 0}, {0, 0x2A, 1, 8}, {0, 0x73, 1, 0}, {0, 0x31, 1, 1}} + stopped();
}
// Bit 7 of +0x31 makes the hit: 0x80 here starts the reaction, while the "behave unless killed"
// row with 0x7F goes on to the behaviour table. The other fields start at values that differ from
// those the reaction leaves.
std::vector<record_field> hit_in()
{
    return std::vector<record_field>{{0, 0x31, 1, 0x80}, {0, 0x60, 1, 0xC0}, {0, 0x2A, 1, 3}, {0, 0x73, 1, 2}} +
           moving();
}

// The record fields of a hit fall (pose aside), from a blinking, striking head of map priority.
const std::vector<record_field> hit_fall_in = {{0, 0x02, 1, 0x05}, {0, 0x03, 1, 0x85}, {0, 0x19, 1, 0x4F},
                                               {0, 0x0F, 1, 32},   {0, 0x16, 1, 0x0C}, {0, 0x60, 1, 0xC0},
                                               {0, 0x74, 1, 0},    {0, 0x06, 1, 1}};
// The pose at +0x13 is left out because the two rows that share this list differ in it, 28 and 27,
// and add it themselves. Two bytes change in part: +0x03 goes from 0x85 to 0x05, losing bit 7, and
// +0x19 from 0x4F to 0x2F, keeping its low four bits.
const std::vector<record_field> hit_fall_out = {{0, 0x03, 1, 0x05}, {0, 0x31, 1, 253}, {0, 0x0F, 1, 8},
                                                {0, 0x7C, 2, 128},  {0, 0x74, 1, 32},  {0, 0x16, 1, 0},
                                                {0, 0x60, 1, 0},    {0, 0x6C, 1, 63},  {0, 0x19, 1, 0x2F},
                                                {0, 0x06, 1, 64}};

// Two hundred and fifty-six offsets: the last names the record at +0x100.
bytes count_zero_offsets()
{
    // The angle 0x50, then a count byte of 0. A command that took 0 as no offsets would leave
    // +0x80 alone, and one that stopped short of 256 would never reach the final offset, so the
    // row checks both +0x80 and +0x100.
    bytes b = {0x50, 0x00};
    for (int k = 0; k < 255; ++k)
        b = b + w(0x0080);
    return b + w(0x0100);
}

// The program starts at step 0, so step 1 is a move to the next entry, 2 skips one entry, and 8 is
// where the hit reaction goes. In the rank rows the byte for rank 2 is 5: the set-up frame loads
// it and counts once, leaving 4, and the frame that takes 1 to 0 moves on. The signal commands
// differ in what they clear: 0x0458DA turns 0x13 into 0x10, keeping bit 4, while 0x024398 turns
// 0x1B into 0x08, clearing bit 4 too.
const std::vector<command_case> command_cases = {
    {"hit fall pose 28", 0x023A26, {}, hit_fall_in, std::vector<record_field>{{0, 0x13, 1, 28}} + hit_fall_out, 1, {}},
    {"hit fall pose 27", 0x023A2E, {}, hit_fall_in, std::vector<record_field>{{0, 0x13, 1, 27}} + hit_fall_out, 1, {}},
    {"rearm with timer",
     0x023A72,
     {},
     {{0, 0x43, 1, 0x25}, {0, 0x6F, 1, 9}, {0, 0x0A, 2, 3}, {0, 0x62, 2, 0x0120}, {0, 0x31, 1, 2}},
     {{0, 0x6E, 1, 0x25}, {0, 0x60, 1, 0x80}, {0, 0x6F, 1, 0}, {0, 0x0A, 2, 0x0120}, {0, 0x32, 2, 420},
      {0, 0x31, 1, 3}},
     1,
     {}},
    {"player flag 1 clear in a live player: skip",
     0x023A98,
     {},
     {{0, 0x43, 1, 0x03}, {player_2, 0x02, 1, 1}, {player_2, 0x27, 1, 0x01}},
     {},
     2,
     {}},
    {"player flag set in the live players: advance",
     0x023A98,
     {},
     {{0, 0x43, 1, 0x01}, {player_2, 0x02, 1, 1}, {player_2, 0x27, 1, 0x02}, {player_3, 0x02, 1, 0},
      {player_3, 0x27, 1, 0}},
     {},
     1,
     {}},
    {"flag 0 read for an even kind", 0x023A98, {}, {{0, 0x43, 1, 0x02}, {player_2, 0x02, 1, 1}, {player_2, 0x27, 1, 0x02}}, {}, 2, {}},
    {"countdown 60", 0x023AE4, {}, {{0, 0x32, 2, 0x1234}}, {{0, 0x32, 2, 60}}, 1, {}},
    {"behave until countdown: hit", 0x023AF0, {}, hit_in(), hit_reaction_out(), 8, {}, 6},
    {"behave until countdown: runs out in mode 2",
     0x023AF0,
     {},
     std::vector<record_field>{{0, 0x2A, 1, 2}, {0, 0x32, 2, 0}, {0, 0x75, 1, 3}, {0, 0x16, 1, 0x04}} + moving(),
     std::vector<record_field>{{0, 0x2A, 1, 0}, {0, 0x32, 2, 0xFFFF}, {0, 0x75, 1, 0}, {0, 0x13, 1, 7},
                               {0, 0x16, 1, 0}} +
         stopped(),
     1,
     {}},
    {"behave until countdown: counting in mode 3", 0x023AF0, {}, {{0, 0x2A, 1, 3}, {0, 0x32, 2, 5}}, {{0, 0x32, 2, 4}}, 0, {0}},
    // quirk: in mode 1 the countdown runs on below 0.
    {"behave until countdown: mode 1 goes on below 0", 0x023AF0, {}, {{0, 0x2A, 1, 1}, {0, 0x32, 2, 0}},
     {{0, 0x32, 2, 0xFFFF}, {0, 0x2A, 1, 1}}, 0, {0}},
    {"behave unless killed: hit", 0x023B32, {}, hit_in(), hit_reaction_out(), 8, {}, 6},
    {"behave unless killed", 0x023B32, {}, {{0, 0x31, 1, 0x7F}}, {{0, 0x31, 1, 0x7F}}, 0, {0}},
    {"anim end unless killed: hit", 0x023B6C, {}, hit_in(), hit_reaction_out(), 8, {}, 6},
    {"anim end unless killed: ended", 0x023B6C, {}, {{0, 0x16, 1, 0x04}}, {}, 1, {}},
    {"anim end unless killed: running", 0x023B6C, {}, {{0, 0x16, 1, 0x0B}}, {}, 0, {}},
    {"start walk",
     0x023CD4,
     {},
     {{0, 0x60, 1, 0xC0}, {0, 0x31, 1, 2}, {0, 0x16, 1, 0x0C}},
     {{0, 0x78, 2, 256}, {0, 0x60, 1, 0}, {0, 0x31, 1, 4}, {0, 0x13, 1, 15}, {0, 0x16, 1, 0}},
     0,
     {}},
    {"pose by kind", 0x023D20, w(0x0105), {{0, 0x43, 1, 0}, {0, 0x16, 1, 0x04}}, {{0, 0x13, 1, 6}, {0, 0x16, 1, 0}}, 1, {}},
    {"pose by kind 14", 0x023D20, w(0x0105), {{0, 0x43, 1, 14}}, {{0, 0x13, 1, 5}}, 1, {}},
    {"angles of two records",
     0x0243C2,
     bytes{0x50, 2} + w(0xFF80) + w(0x0100),
     {{0x80, 0x26, 1, 7}},
     {{-0x80, 0x26, 1, 0x50}, {-0x80, 0x27, 1, 0x50}, {-0x80, 0x28, 1, 0x50}, {0x100, 0x26, 1, 0x50},
      {0x100, 0x27, 1, 0x50}, {0x100, 0x28, 1, 0x50}, {0, 0x26, 1, 0}, {0x80, 0x26, 1, 7}},
     1,
     {}},
    {"angles: a count of 0 is 256 offsets", 0x0243C2, count_zero_offsets(), {}, {{0x80, 0x28, 1, 0x50}, {0x100, 0x28, 1, 0x50}, {0, 0x26, 1, 0}}, 1, {}},
    {"anim end sets the timer", 0x02465C, w(0x0080), {{0x80, 0x16, 1, 0x04}, {0, 0x73, 1, 3}, {0, 0x74, 1, 0}},
     {{0, 0x74, 1, 12}, {0, 0x73, 1, 0}}, 1, {}},
    {"anim end sets the timer: waits", 0x02465C, w(0x0080), {{0, 0x16, 1, 0x04}, {0, 0x73, 1, 3}}, {{0, 0x73, 1, 3}}, 0, {}},
    {"x at the band's high end",
     0x024676,
     {},
     {{0x80, 0x40, 2, 100}, {0x80, 0x42, 2, 200}, {0, 0x50, 2, 200}, {0, 0x16, 1, 0x0F}, {0x80, 0x16, 1, 0x06}},
     {{0, 0x16, 1, 0x0B}, {0x80, 0x16, 1, 0x02}},
     1,
     {}},
    {"x at the band's low end", 0x024676, {}, {{0x80, 0x40, 2, 100}, {0x80, 0x42, 2, 200}, {0, 0x50, 2, 100}}, {}, 1, {}},
    {"x past the band", 0x024676, {}, {{0x80, 0x40, 2, 100}, {0x80, 0x42, 2, 200}, {0, 0x50, 2, 201}, {0, 0x16, 1, 0x04}},
     {{0, 0x16, 1, 0x04}}, 0, {}},
    {"x below the band, unsigned", 0x024676, {}, {{0x80, 0x40, 2, 100}, {0x80, 0x42, 2, 200}, {0, 0x50, 2, 0xFFF0}}, {}, 0, {}},
    {"aim for rank frames: the set-up frame counts once",
     0x0246E8,
     w(0x0080) + w(0x0009) + l(rank_table),
     {{0, 0x73, 1, 0}, {0, 0x74, 1, 3}},
     {{0, 0x72, 1, 4}, {0, 0x73, 1, 1}, {0, 0x74, 1, 2}},
     0,
     {}},
    {"aim for rank frames: the last frame",
     0x0246E8,
     w(0x0080) + w(0x0009) + l(rank_table),
     {{0, 0x73, 1, 1}, {0, 0x72, 1, 1}, {0, 0x74, 1, 3}},
     {{0, 0x72, 1, 0}, {0, 0x73, 1, 0}, {0, 0x74, 1, 2}},
     1,
     {}},
    {"skip steps", 0x0456F6, w(0x0103), {{0, 0x70, 1, 9}}, {{0, 0x70, 1, 0}}, 3, {}},
    // quirk: only the low byte of the count is added.
    {"skip steps 0x0100 adds 0", 0x0456F6, w(0x0100), {{0, 0x70, 1, 9}}, {{0, 0x70, 1, 0}}, 0, {}},
    {"chain angle and pose",
     0x045702,
     {1, 0xC0, 4, 9},
     {{0x180, 0x26, 1, 0x11}},
     {{0, 0x2B, 1, 1},     {0, 0x13, 1, 9},      {0, 0x26, 1, 0xC0},   {0, 0x27, 1, 0xC0},   {0, 0x28, 1, 0xC0},
      {0, 0x06, 1, 4},     {0x80, 0x26, 1, 0xC0}, {0x100, 0x27, 1, 0xC0}, {0x100, 0x06, 1, 4}, {0x180, 0x26, 1, 0x11}},
     1,
     {}},
    {"mode toward the centre from the left",
     0x045736,
     bytes{1, 0x99, 2, 5} + w(0x0180),
     {{0, 0x50, 2, 255}},
     {{0, 0x2B, 1, 1}, {0, 0x2A, 1, 5}, {0, 0x76, 2, 0x0180}, {0, 0x26, 1, 64}, {0x100, 0x28, 1, 64},
      {0x80, 0x06, 1, 2}},
     1,
     {1}},
    {"mode toward the centre from x 256",
     0x045736,
     bytes{0, 0x99, 2, 5} + w(0x0180),
     {{0, 0x50, 2, 256}},
     {{0, 0x26, 1, 192}, {0x80, 0x27, 1, 192}, {0x100, 0x28, 1, 192}},
     1,
     {1}},
    {"wait inside the rectangle: the low corner", 0x0457E4, w(10) + w(20) + w(30) + w(40), {{0, 0x50, 2, 10}, {0, 0x54, 2, 30}}, {}, 1, {}},
    {"wait inside the rectangle: x at x1", 0x0457E4, w(10) + w(20) + w(30) + w(40), {{0, 0x50, 2, 20}, {0, 0x54, 2, 30}}, {}, 0, {}},
    {"wait inside the rectangle: y at y1", 0x0457E4, w(10) + w(20) + w(30) + w(40), {{0, 0x50, 2, 19}, {0, 0x54, 2, 40}}, {}, 0, {}},
    {"wait inside the rectangle: negative x is far right", 0x0457E4, w(10) + w(20) + w(30) + w(40),
     {{0, 0x50, 2, 0xFFF0}, {0, 0x54, 2, 35}}, {}, 0, {}},
    {"skip inside the rectangle", 0x045808, w(10) + w(20) + w(30) + w(40), {{0, 0x50, 2, 19}, {0, 0x54, 2, 39}}, {}, 2, {}},
    {"skip inside the rectangle: outside", 0x045808, w(10) + w(20) + w(30) + w(40), {{0, 0x50, 2, 9}, {0, 0x54, 2, 39}}, {}, 1, {}},
    {"skip if the target is set", 0x045842, w(0x0080), {{0x80, 0x12, 1, 3}}, {}, 2, {}},
    {"skip if the target is set: none", 0x045842, w(0x0080), {{0x80, 0x12, 1, 0}, {0, 0x12, 1, 2}}, {}, 1, {}},
    {"clear the chain's ended bits",
     0x04588C,
     {},
     {{0, 0x16, 1, 0x0F}, {0x80, 0x16, 1, 0x0F}, {0x100, 0x16, 1, 0x04}, {0x180, 0x16, 1, 0x04}},
     {{0, 0x16, 1, 0x0B}, {0x80, 0x16, 1, 0x0B}, {0x100, 0x16, 1, 0}, {0x180, 0x16, 1, 0x04}},
     1,
     {}},
    {"anim end of the record before the head", 0x0458AA, w(0xFF80), {{-0x80, 0x16, 1, 0x04}}, {}, 1, {}},
    {"anim end: waits", 0x0458AA, w(0xFF80), {{0, 0x16, 1, 0x04}}, {}, 0, {}},
    {"set pose", 0x0458BA, w(0x0212), {{0, 0x16, 1, 0x0C}}, {{0, 0x13, 1, 0x12}, {0, 0x16, 1, 0}}, 1, {}},
    {"set the signal", 0x0458CC, w(0x0100), {{0x100, 0x39, 1, 0x01}}, {{0x100, 0x39, 1, 0x11}, {0, 0x39, 1, 0}}, 1, {}},
    // quirk: both bits set advance by one.
    {"signal bits 0 and 1", 0x0458DA, w(0x0080), {{0x80, 0x39, 1, 0x13}}, {{0x80, 0x39, 1, 0x10}}, 1, {1}},
    {"signal bit 0", 0x0458DA, w(0x0080), {{0x80, 0x39, 1, 0x11}}, {{0x80, 0x39, 1, 0x10}}, 2, {2}},
    {"no signal bit", 0x0458DA, w(0x0080), {{0x80, 0x39, 1, 0x10}}, {{0x80, 0x39, 1, 0x10}}, 0, {}},
    {"skip unless the signal: set", 0x045904, w(0x0080), {{0x80, 0x39, 1, 0x10}}, {{0x80, 0x39, 1, 0x10}}, 1, {1}},
    {"skip unless the signal: clear", 0x045904, w(0x0080), {{0x80, 0x39, 1, 0x03}}, {{0x80, 0x39, 1, 0x03}}, 2, {2}},
    {"rank frames: the set-up frame counts once", 0x045958, l(rank_table), {{0, 0x73, 1, 0}}, {{0, 0x72, 1, 4}, {0, 0x73, 1, 1}}, 0, {}},
    {"rank frames: the last", 0x045958, l(rank_table), {{0, 0x73, 1, 1}, {0, 0x72, 1, 1}}, {{0, 0x72, 1, 0}, {0, 0x73, 1, 0}}, 1, {}},
    {"rank frames: 0 wraps to 255", 0x045958, l(rank_table), {{0, 0x73, 1, 1}, {0, 0x72, 1, 0}}, {{0, 0x72, 1, 255}, {0, 0x73, 1, 1}}, 0, {}},
    {"speed and velocity rightward",
     0x04599A,
     w(0x0200),
     {{0, 0x26, 1, 64}},
     {{0, 0x76, 2, 0x0200}, {0, 0x78, 2, 0x0200}, {0, 0x7C, 2, 0}},
     1,
     {}},
    {"wait for a part's signal bits 0 and 1", 0x024398, w(0x0080), {{0x80, 0x39, 1, 0x1B}}, {{0x80, 0x39, 1, 0x08}}, 1, {1}},
    {"wait for a part's signal bit 0", 0x024398, w(0x0080), {{0x80, 0x39, 1, 0x15}}, {{0x80, 0x39, 1, 0x04}}, 2, {2}},
    {"wait for a part's signal: none", 0x024398, w(0x0080), {{0x80, 0x39, 1, 0x1C}}, {{0x80, 0x39, 1, 0x1C}}, 0, {}},
};

struct small_command_test : command_test {
    // Program 5: step 0 is the command, steps 1-15 the behaviour table.
    void start_program(uint32_t command, const bytes& operands)
    {
        // Sixteen step offsets from the base: 0 leads to the command, and the fifteen others share
        // one entry, so a command may land on any later step, such as 8 after a hit, and still
        // find valid code there.
        put_object_program(program, 5, header, base,
                           {0, 0x400, 0x400, 0x400, 0x400, 0x400, 0x400, 0x400, 0x400, 0x400, 0x400, 0x400, 0x400,
                            0x400, 0x400, 0x400});
        // The command code takes four bytes, which puts the operands at command_entry + 4.
        put_long(program, command_entry, command);
        put_bytes(program, command_entry + 4, operands);
        put_long(program, behaviour_entry, behaviour_command);
        put_rank_byte_table(program, rank_table, rank_bytes);
        // Loads the image, so the program and the rank table have to be in it by now. The head and
        // the rank live in work RAM and follow the start of the board; the head names program 5,
        // the number used above.
        start();
        put_head(head, 0x01, 3, 0, 5);
        write_work_byte(difficulty_rank, uint8_t(rank));
    }
};

TEST_F(small_command_test, each_command_reads_its_operands_and_writes_its_fields_step_and_rerun)
{
    for (const command_case& c : command_cases) {
        SCOPED_TRACE(c.what);
        // Begins again from fresh data, so that the operands of an earlier, longer row do not lie
        // behind those of this one.
        program = object_program_data();
        start_program(c.command, c.operands);
        for (const record_field& f : c.in)
            put_field(head, f);
        // A single frame. A command that re-runs goes on to its new step within this call, which
        // is how a behaviour call can appear in the log with step 1 or 2.
        run_object_program(head);
        for (const record_field& f : c.out)
            EXPECT_EQ(field_value(head, f), f.value) << "record " << f.record << " +0x" << std::hex << f.offset;
        EXPECT_EQ(record_byte(head, 0x71), c.step);
        EXPECT_EQ(command_stand_ins.behaviour_steps, c.behaviour_steps) << "re-runs and behaviour calls";
        std::vector<command_call> sounds = calls_of("queue_sound_code");
        if (c.sound < 0)
            EXPECT_TRUE(sounds.empty());
        else
            EXPECT_EQ(sounds, (std::vector<command_call>{{"queue_sound_code", {uint32_t(c.sound)}}}));
    }
}

TEST_F(small_command_test, the_behaviour_commands_hand_their_operand_pointer_on)
{
    // This command has no operands, yet the pointer it hands on is still the address just after
    // its code, 0x0A1004.
    start_program(0x023B32, {});
    run_object_program(head);
    EXPECT_EQ(calls_of("enter_behaviour_table_01bdd8"),
              (std::vector<command_call>{{"enter_behaviour_table_01bdd8", {head, command_entry + 4}}}));
}

TEST_F(small_command_test, the_rank_tables_are_indexed_by_the_rank_as_a_signed_byte)
{
    // Puts the 9 where rank -1 has to find it, below the start of the table proper. It goes in
    // before start_program, which loads the data and writes rank 2; the 0xFF is written afterwards
    // to replace that rank. Read unsigned, 0xFF would index 255 entries up instead of one down.
    put_rank_byte_table(program, rank_table - 2, {9});
    start_program(0x045958, l(rank_table));
    write_work_byte(difficulty_rank, 0xFF);
    run_object_program(head);
    EXPECT_EQ(record_byte(head, 0x72), 8) << "rank -1 loads 9 and counts it once";
}

// The random commands: the number they draw with the step word (0) in the
// result register, as the same draw from the same seeds gives it.
struct random_command_test : small_command_test {
    // Foretells the number a command is about to draw. The draw works on a local copy of the
    // register value, and both seed words are put back, so the command starts from the same seeds.
    // Call it after the seed is written and before the program runs, with the value the register
    // will hold when the command draws.
    uint16_t next_number(uint32_t register_value)
    {
        uint16_t seeds[2] = {read_work_word(game_random_seed), read_work_word(random_seed)};
        uint32_t r = register_value;
        uint16_t number = draw_random_number(&r);
        write_work_word(game_random_seed, seeds[0]);
        write_work_word(random_seed, seeds[1]);
        return number;
    }
};

TEST_F(random_command_test, the_x_band_is_picked_by_bits_2_to_4_of_the_number)
{
    // Nine limits make eight bands, and neighbouring bands share a limit, so an index of 7 still
    // has an upper end, 180.
    put_x_bands(program, {100, 110, 120, 130, 140, 150, 160, 170, 180});
    for (uint16_t seed : {0x0000, 0x1234, 0xBEEF, 0x7777}) {
        SCOPED_TRACE(seed);
        start_program(0x0246A0, {});
        write_work_word(random_seed, seed);
        *cell(cell_result) = 0;
        // Bits 2 to 4 give an index from 0 to 7. A number of 0x0014, for example, gives 5, and the
        // band is then 150 to 160.
        uint32_t i = (next_number(0) >> 2) & 7;
        run_object_program(head);
        EXPECT_EQ(record_word(head + 0x80, 0x40), 100 + 10 * i);
        EXPECT_EQ(record_word(head + 0x80, 0x42), 110 + 10 * i);
        EXPECT_EQ(record_byte(head, 0x71), 1);
    }
}

TEST_F(random_command_test, the_random_speed_is_added_left_of_the_centre_and_subtracted_right_of_it)
{
    struct row {
        uint16_t x;
        uint16_t base, add, range;
    };
    // 255 and 256 stand on the two sides of the centre, and 256 already counts as right of it. The
    // rows with range 0xFFFF and a small base let the sum or difference leave the 16-bit range.
    for (row r : {row{100, 0x0300, 0x0040, 0x0100}, row{256, 0x0300, 0x0040, 0x0100}, row{255, 0x0010, 0x0020, 0xFFFF},
                  row{300, 0x0010, 0x0020, 0xFFFF}}) {
        SCOPED_TRACE(r.x);
        // The four bytes go to +0x2B, to the angles of the chain, to +0x06 and to the mode at
        // +0x2A, as the checks below read them back.
        start_program(0x045786, bytes{1, 0xC0, 8, 17} + w(r.base) + w(r.add) + w(r.range));
        put_record_word(head, 0x50, r.x);
        write_work_word(random_seed, 0x4321);
        // Scales the number to the range and adds the fixed part. With number 0x8000, add 0x0040
        // and range 0x0100, k is 0x0040 + 0x0080 = 0x00C0, so a base of 0x0300 becomes 0x03C0 on
        // the left and 0x0240 on the right. The cast keeps the product unsigned: 0xFFFF times
        // 0xFFFF fits in 32 bits but not in an int.
        uint32_t k = r.add + ((uint32_t(next_number(0)) * r.range) >> 16);
        run_object_program(head);
        // The result wraps at 16 bits. With base 0x0010 and x 300, a number of 0x8000 gives k
        // 0x801F, and the speed becomes 0x7FF1.
        EXPECT_EQ(record_word(head, 0x76), uint16_t(r.x < 256 ? r.base + k : r.base - k));
        EXPECT_EQ(record_byte(head, 0x2B), 1);
        EXPECT_EQ(record_byte(head, 0x2A), 17);
        EXPECT_EQ(record_byte(head + 0x100, 0x27), 0xC0);
        EXPECT_EQ(record_byte(head + 0x80, 0x06), 8);
        EXPECT_EQ(record_byte(head, 0x71), 1);
        EXPECT_EQ(command_stand_ins.behaviour_steps, std::vector<uint8_t>{1}) << "re-run";
    }
}

TEST_F(random_command_test, random_frames_load_a_word_from_lo_below_hi_and_count_it_on_the_same_frame)
{
    start_program(0x045920, w(30) + w(90));
    write_work_word(random_seed, 0x9999);
    // The draw is made with the span 90 - 30 = 60 in the register rather than 0. The scaled number
    // lies between 0 and 59, so the count runs from 30 to 89; 0x8000 would give 30 + 30 = 60.
    uint16_t frames = uint16_t(30 + ((uint32_t(next_number(60)) * 60) >> 16));
    ASSERT_GE(frames, 30);
    ASSERT_LT(frames, 90);
    run_object_program(head);
    EXPECT_EQ(record_word(head, 0x74), frames - 1);
    EXPECT_EQ(record_byte(head, 0x73), 1);
    // The first run has already counted once, so this loop makes frames - 2 more runs and leaves 1
    // in the counter. For 60 frames that is 59 after the first run, then 58 runs down to 1, and
    // the sixtieth run reaches 0 and advances.
    for (int frame = 2; frame < frames; ++frame)
        run_object_program(head);
    EXPECT_EQ(record_byte(head, 0x71), 0) << "one frame short";
    run_object_program(head);
    EXPECT_EQ(record_byte(head, 0x71), 1) << "on the loaded count's frame";
    EXPECT_EQ(record_byte(head, 0x73), 0);
}

TEST_F(random_command_test, a_word_countdown_of_0_wraps_to_65535)
{
    start_program(0x045920, w(30) + w(90));
    // State 1 skips the set-up, so the 0 written below is counted as it stands and not replaced by
    // a fresh number. The count drops before it is tested, hence 65535 and no advance.
    put_record_byte(head, 0x73, 1);
    put_record_word(head, 0x74, 0);
    run_object_program(head);
    EXPECT_EQ(record_word(head, 0x74), 0xFFFF);
    EXPECT_EQ(record_byte(head, 0x71), 0);
}

// The commands that measure and aim at players: player 2 stands right of
// the head, touchable, and nearer than player 3.
struct player_command_test : small_command_test {
    static constexpr uint32_t p2 = 0x181F80, p3 = 0x182280;
    // Gives both players the same flags, so the distance alone decides between them. It writes
    // records in work RAM and so belongs after start_program.
    void put_players()
    {
        for (uint32_t p : {p2, p3}) {
            put_record_byte(p, 0x02, 1);
            put_record_byte(p, 0x60, 0x80);
        }
        put_record_word(head, 0x3C, 100);
        put_record_word(head, 0x3E, 100);
        put_record_word(p2, 0x3C, 140); // 40 right
        put_record_word(p2, 0x3E, 100);
        put_record_word(p3, 0x3C, 100);
        put_record_word(p3, 0x3E, 200); // 100 up
    }
};

TEST_F(player_command_test, the_nearest_player_is_stored_in_the_record_at_d)
{
    start_program(0x045830, w(0x0080));
    put_players();
    run_object_program(head);
    // The part receives the player's number, 2, and the distance, 140 - 100 = 40, which beats the
    // 100 of player 3.
    EXPECT_EQ(record_byte(head + 0x80, 0x12), 2);
    EXPECT_EQ(record_word(head + 0x80, 0x5E), 40);
    EXPECT_EQ(record_byte(head, 0x12), 0) << "measured from the head, stored in the part";
    EXPECT_EQ(record_byte(head, 0x71), 1);
}

TEST_F(player_command_test, records_are_aimed_at_the_target_in_n_records_from_q_on)
{
    start_program(0x045858, w(0x0080) + w(2));
    put_players();
    // The target is set by hand because this command aims at a target already stored in the record
    // at the first operand's distance and does not have to search for one.
    put_record_byte(head + 0x80, 0x12, 2);
    put_record_byte(head + 0x180, 0x26, 0x11);
    run_object_program(head);
    uint8_t aim = record_byte(head + 0x80, 0x28);
    // A full turn is 256, so 64 is a quarter turn. Both records named by the count of 2, at +0x80
    // and +0x100, get it, while the head, from which the direction is taken, keeps its own angle
    // of 0.
    EXPECT_EQ(aim, 64) << "player 2 is straight right of the head";
    EXPECT_EQ(record_byte(head + 0x80, 0x26), 64);
    EXPECT_EQ(record_byte(head + 0x100, 0x26), 64);
    EXPECT_EQ(record_byte(head + 0x100, 0x28), 64);
    EXPECT_EQ(record_byte(head + 0x180, 0x26), 0x11) << "only n records";
    EXPECT_EQ(record_byte(head, 0x26), 0);
    EXPECT_EQ(record_byte(head, 0x71), 1);
}

TEST_F(player_command_test, without_a_target_the_records_keep_their_angles_and_the_program_advances)
{
    start_program(0x045858, w(0x0080) + w(2));
    // The players are there, but no target is stored in the part, so it is the empty target at
    // +0x12 that holds the aim back, not a lack of players.
    put_players();
    put_record_byte(head + 0x80, 0x26, 0x33);
    run_object_program(head);
    EXPECT_EQ(record_byte(head + 0x80, 0x26), 0x33);
    EXPECT_EQ(record_byte(head + 0x80, 0x28), 0);
    EXPECT_EQ(record_byte(head, 0x71), 1);
}

TEST_F(player_command_test, the_aim_step_aims_the_part_every_8_frames_and_sets_the_pose)
{
    start_program(0x045830, {});
    put_players();
    // A count of 1 runs out on this call, so the part is aimed at once and the count reloads to 8.
    // Later calls pass pose 10 instead of 9, which shows the exact call that aims again: seven
    // calls take 8 down to 1, and the next one sets the pose.
    put_record_byte(head, 0x74, 1);
    put_record_byte(head, 0x16, 0x04);
    aim_part_on_countdown(9, 0x80, head);
    EXPECT_EQ(record_byte(head + 0x80, 0x12), 2);
    EXPECT_EQ(record_byte(head + 0x80, 0x28), 64);
    EXPECT_EQ(record_byte(head + 0x80, 0x26), 64);
    EXPECT_EQ(record_byte(head, 0x13), 9);
    EXPECT_EQ(record_byte(head, 0x16), 0);
    EXPECT_EQ(record_byte(head, 0x74), 8);
    // Seven frames count; the eighth aims again.
    for (int frame = 0; frame < 7; ++frame)
        aim_part_on_countdown(10, 0x80, head);
    EXPECT_EQ(record_byte(head, 0x13), 9);
    EXPECT_EQ(record_byte(head, 0x74), 1);
    aim_part_on_countdown(10, 0x80, head);
    EXPECT_EQ(record_byte(head, 0x13), 10);
}

TEST_F(player_command_test, without_a_target_the_aim_step_searches_again_every_frame)
{
    start_program(0x045830, {});
    // With no player set up the count has to stay at 1, so that the search falls due again on the
    // next call; a reload to 8 would delay the aim after a player appears. The pose 3 must outlast
    // the failed searches.
    put_record_byte(head, 0x74, 1);
    put_record_byte(head, 0x13, 3);
    for (int frame = 0; frame < 3; ++frame) {
        aim_part_on_countdown(9, 0x80, head);
        EXPECT_EQ(record_byte(head, 0x74), 1) << frame;
        EXPECT_EQ(record_byte(head + 0x80, 0x12), 0);
        EXPECT_EQ(record_word(head + 0x80, 0x5E), 0xFFFF) << "the search ran: no player";
        // Wipes the 0xFFFF that the failed search left, so that the next pass of the loop sees it
        // again only if a new search ran.
        put_record_word(head + 0x80, 0x5E, 0);
    }
    EXPECT_EQ(record_byte(head, 0x13), 3);
    put_players();
    aim_part_on_countdown(9, 0x80, head);
    EXPECT_EQ(record_byte(head + 0x80, 0x12), 2);
    EXPECT_EQ(record_byte(head, 0x13), 9);
    EXPECT_EQ(record_byte(head, 0x74), 8);
}

TEST_F(player_command_test, the_aim_for_rank_frames_command_aims_the_part_at_d_with_the_pose_of_p)
{
    // The first operand is -0x80, the part before the head. Of 0x0307 the low byte 7 becomes the
    // pose.
    start_program(0x0246E8, w(0xFF80) + w(0x0307) + l(rank_table));
    put_players();
    // Makes the aim fall due on this frame; the table rows for this command start at 3 and merely
    // count to 2. The rank count still runs beside it, from 5 to 4, so the program stays at step
    // 0.
    put_record_byte(head, 0x74, 1);
    run_object_program(head);
    EXPECT_EQ(record_byte(head - 0x80, 0x12), 2) << "the part before the head";
    EXPECT_EQ(record_byte(head, 0x13), 7);
    EXPECT_EQ(record_byte(head, 0x72), 4);
    EXPECT_EQ(record_byte(head, 0x71), 0);
}

} // namespace
