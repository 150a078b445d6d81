// The state code of the bosses' type routines that other routines name.
#pragma once

#include <cstdint>

// The kill mark of boss 0x027852: beaten only once its +0x43 is set.
void object_state_0278c8(uint32_t record);
// The fight state of boss 0x0291B8: part 1's hit step in mode 1, the tune.
void object_state_029288(uint32_t record);
