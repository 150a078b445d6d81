// The automatic states not built yet: each does nothing.
#include "dustmoor/sequences/auto_states.h"

void player_state_058206(uint32_t /*body*/) {} // 0x058206, not built yet
void player_state_05823a(uint32_t /*body*/) {} // 0x05823A, not built yet
void player_state_0582d8(uint32_t /*body*/) {} // 0x0582D8, not built yet
void player_state_058380(uint32_t /*body*/) {} // 0x058380, not built yet
void player_state_0583e0(uint32_t /*body*/) {} // 0x0583E0, not built yet
void player_state_058420(uint32_t /*body*/) {} // 0x058420, not built yet
void player_state_0584c6(uint32_t /*body*/) {} // 0x0584C6, not built yet
void player_state_05855c(uint32_t /*body*/) {} // 0x05855C, not built yet
void player_state_058572(uint32_t /*body*/) {} // 0x058572, not built yet
void player_state_0585e4(uint32_t /*body*/) {} // 0x0585E4, not built yet
void player_state_0586bc(uint32_t /*body*/) {} // 0x0586BC, not built yet
void player_state_05873c(uint32_t /*body*/) {} // 0x05873C, not built yet
void player_state_0587e0(uint32_t /*body*/) {} // 0x0587E0, not built yet
void player_state_0587fa(uint32_t /*body*/) {} // 0x0587FA, not built yet
void player_state_05882e(uint32_t /*body*/) {} // 0x05882E, not built yet
void player_state_058850(uint32_t /*body*/) {} // 0x058850, not built yet
void player_state_058864(uint32_t /*body*/) {} // 0x058864, not built yet
void player_state_058886(uint32_t /*body*/) {} // 0x058886, not built yet
void player_state_058894(uint32_t /*body*/) {} // 0x058894, not built yet
void player_state_0588d6(uint32_t /*body*/) {} // 0x0588D6, not built yet
void player_state_0588f4(uint32_t /*body*/) {} // 0x0588F4, not built yet
void player_state_05890a(uint32_t /*body*/) {} // 0x05890A, not built yet
void player_state_058936(uint32_t /*body*/) {} // 0x058936, not built yet
void player_state_058958(uint32_t /*body*/) {} // 0x058958, not built yet
void player_state_05898c(uint32_t /*body*/) {} // 0x05898C, not built yet
void player_state_0589b0(uint32_t /*body*/) {} // 0x0589B0, not built yet
void player_state_0589e6(uint32_t /*body*/) {} // 0x0589E6, not built yet
void player_state_058a02(uint32_t /*body*/) {} // 0x058A02, not built yet
