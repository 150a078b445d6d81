// Behaviour tables as the packs give them: a table's handler addresses by
// mode. The handlers of the two small tables, 0x01BDD8 and 0x0205E0, follow
// their tables in the order of their modes.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "tests/support/motion_data.h"

struct behaviour_table {
    behaviour_entry_data entry;
    std::vector<std::pair<uint8_t, uint32_t>> handlers;
};

// Start (0), walk (1), the slope walks at angles 32 and 96 (2, 3), the
// leap and the jump (4, 5), the fall (6), the landing (7), the leap that
// moves the object program on (8).
const behaviour_table& behaviour_table_01bdd8();
// Start (0), walk (1), the slope walks at angles 32 and 96 (2, 3), the fall
// (4).
const behaviour_table& behaviour_table_0205e0();
