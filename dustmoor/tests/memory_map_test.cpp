// The names of the program's memory: no two work-RAM names for one address
// and width, each variable inside the work RAM, each register role in a cell
// that routines may write.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "dustmoor/memory/object_record.h"
#include "dustmoor/memory/player_block.h"
#include "dustmoor/memory/register_cells.h"
#include "dustmoor/memory/work_ram.h"
#include "runtime/src/board.h"

namespace {

// Also used for record fields, where the address is an offset from the start of the record.
struct ram_name {
    const char* name;
    uint32_t address;
    uint32_t width;
};

// What is wrong with a list of work-RAM names, a line a fault.
std::vector<std::string> work_ram_faults(std::vector<ram_name> names)
{
    // The list comes in by value, so the sort below leaves the caller's order as it was.
    std::vector<std::string> faults;
    // This runs before the sort, so these faults keep the order of the list. The end is exclusive:
    // four bytes at 0x107FFC fit, four at 0x107FFE do not. A width of 0 is reported here too.
    for (const ram_name& n : names)
        if (n.width == 0 || n.address < work_ram_start || n.address + n.width > work_ram_start + work_ram_size)
            faults.push_back(std::string(n.name) + " lies outside the work RAM");
    // Sorting by address and then width puts equal pairs next to each other, so comparing
    // neighbours is enough to find a second name.
    std::sort(names.begin(), names.end(), [](const ram_name& a, const ram_name& b) {
        return a.address != b.address ? a.address < b.address : a.width < b.width;
    });
    // Starting at 1 lets an empty list pass through. Three names for one variable give two faults,
    // one for each neighbouring pair.
    for (size_t k = 1; k < names.size(); ++k)
        if (names[k].address == names[k - 1].address && names[k].width == names[k - 1].width)
            faults.push_back(std::string(names[k - 1].name) + " and " + names[k].name + " name one variable");
    return faults;
}

// The names of the program's list, in its order, then those the runtime defines.
std::vector<ram_name> listed_names()
{
    std::vector<ram_name> names;
// The name is only turned into text here; the address comes from the list entry.
#define DUSTMOOR_LIST_WORK_RAM(name, address, width) names.push_back({#name, address, width});
    DUSTMOOR_WORK_RAM(DUSTMOOR_LIST_WORK_RAM)
#undef DUSTMOOR_LIST_WORK_RAM
    return names;
}

std::vector<ram_name> work_ram_names()
{
    std::vector<ram_name> names = listed_names();
// The runtime's list gives no address, so the name is used twice: as text and as the constant that
// holds the address.
#define DUSTMOOR_LIST_RUNTIME_WORK_RAM(name, width) names.push_back({#name, name, width});
    DUSTMOOR_RUNTIME_WORK_RAM(DUSTMOOR_LIST_RUNTIME_WORK_RAM)
#undef DUSTMOOR_LIST_RUNTIME_WORK_RAM
    return names;
}

TEST(memory_map, the_fault_finder_catches_a_second_name_and_a_name_outside_the_area)
{
    EXPECT_TRUE(work_ram_faults({{"a", 0x104001, 1}, {"b", 0x104001, 4}, {"c", 0x107FFC, 4}}).empty())
        << "a byte and the long that starts with it are two variables";
    // The third entry repeats the first with another name between them, so the fault shows only if
    // the list is sorted.
    EXPECT_EQ(work_ram_faults({{"a", 0x104001, 1}, {"b", 0x104002, 1}, {"c", 0x104001, 1}}),
              std::vector<std::string>{"a and c name one variable"});
    EXPECT_EQ(work_ram_faults({{"low", 0x103FFF, 1}, {"past", 0x107FFE, 4}, {"high", 0x180000, 1}}),
              (std::vector<std::string>{"low lies outside the work RAM", "past lies outside the work RAM",
                                        "high lies outside the work RAM"}));
}

TEST(memory_map, every_work_ram_name_has_its_own_variable_inside_the_work_ram)
{
    std::vector<ram_name> names = work_ram_names();
    // Without a lower bound on the count, a list that expanded to nothing would pass the checks
    // below.
    ASSERT_GT(names.size(), 100u);
    EXPECT_EQ(work_ram_faults(names), std::vector<std::string>{});
    // The list keeps address order, so that a maintainer finds a neighbour.
    std::vector<ram_name> listed = listed_names();
    // Equal addresses are allowed, since a byte and a long may start together. The runtime's names
    // stay out because they are appended after the list.
    for (size_t k = 1; k < listed.size(); ++k)
        EXPECT_LE(listed[k - 1].address, listed[k].address) << listed[k].name;
}

// The fields of a record: each inside the record, no two on one offset and width.
std::vector<std::string> field_faults(const std::vector<ram_name>& fields, uint32_t record_size)
{
    std::vector<std::string> faults;
    for (size_t k = 0; k < fields.size(); ++k) {
        // The end may equal the record size: with a size of 0x80, two bytes at 0x7E fit and two at
        // 0x7F do not.
        if (fields[k].address + fields[k].width > record_size)
            faults.push_back(std::string(fields[k].name) + " lies outside the record");
        // Comparing with the earlier fields only reports each pair once, with the name that comes
        // first in the list in front.
        for (size_t j = 0; j < k; ++j)
            if (fields[j].address == fields[k].address && fields[j].width == fields[k].width)
                faults.push_back(std::string(fields[j].name) + " and " + fields[k].name + " name one field");
    }
    return faults;
}

TEST(memory_map, the_record_fields_lie_inside_their_records_one_name_each)
{
    EXPECT_EQ(field_faults({{"a", 0x7E, 2}, {"b", 0x7F, 2}, {"c", 0x7E, 2}}, 0x80),
              (std::vector<std::string>{"b lies outside the record", "a and c name one field"}));

    std::vector<ram_name> object_fields, player_fields;
// The macro pushes through the pointer, so one definition fills both lists; the pointer must be
// moved to the player's list before the second expansion.
#define DUSTMOOR_LIST_FIELD(name, offset, width) fields->push_back({#name, offset, width});
    std::vector<ram_name>* fields = &object_fields;
    DUSTMOOR_OBJECT_RECORD(DUSTMOOR_LIST_FIELD)
    fields = &player_fields;
    DUSTMOOR_PLAYER_BLOCK(DUSTMOOR_LIST_FIELD)
#undef DUSTMOOR_LIST_FIELD
    EXPECT_EQ(field_faults(object_fields, object_record_size), std::vector<std::string>{});
    EXPECT_EQ(field_faults(player_fields, player_block_size), std::vector<std::string>{});
    EXPECT_EQ(object_field::y, 0x54u);
}

TEST(memory_map, every_register_role_lies_in_a_cell_that_routines_write)
{
    const int roles[] = {
#define DUSTMOOR_LIST_CELL(name) name,
        DUSTMOOR_REGISTER_CELLS(DUSTMOOR_LIST_CELL)
#undef DUSTMOOR_LIST_CELL
    };
    for (int role : roles) {
        EXPECT_GE(role, 0);
        EXPECT_LT(role, register_cell_count);
        // A role in one of these cells would be a name for a cell that has to stay zero.
        EXPECT_EQ(std::count(std::begin(always_zero_cells), std::end(always_zero_cells), role), 0)
            << "cell " << role;
    }
}

} // namespace
