// The state routines of the automatic sequences: each runs one state of a
// rider's automatic routine or kind state on a main record or its second
// body, named after its 68000 address. Both dispatchers reach them.
#pragma once

#include <cstdint>

// Declares the state handlers as functions of one record address, so what lasts between frames
// lies in the records and in work memory. In the carrier sequence a handler returns early while
// its condition fails and acts once it holds, then sets the next state directly or through
// advance_player_state. The approach starts with player_state_056b72, which runs
// player_state_056b82 in the same call; boarding, the carrier's poses, the drop and the landing
// follow.
void player_state_056b72(uint32_t body);
void player_state_056b82(uint32_t body);
// On boarding, the rider takes the carrier's x and y with both fractions cleared, then sets the
// carrier's signal to 1.
void player_state_056c04(uint32_t body);
// A carrier side of 0 sends the rider to state 11 with an upper pose. With the side already set,
// stage 2 first gives 16 frames of downward speed in state 3, and other stages go straight to
// carrier pose 41.
void player_state_056c72(uint32_t body);
void player_state_056d3a(uint32_t body);
void player_state_056d48(uint32_t body);
// When the timer ends, rider kinds from 2 up jump to state 7, while lower kinds go one state on.
void player_state_056d6a(uint32_t body);
void player_state_056dbc(uint32_t body);
// The state moves on only when the spawn call gives 0; with another result the spawn is tried
// again on the next call that meets the same pose conditions.
void player_state_056dd8(uint32_t body);
void player_state_056e18(uint32_t body);
void player_state_056e30(uint32_t body);
void player_state_056e4c(uint32_t body);
void player_state_056e70(uint32_t body);
// Ends the carrier sequence: after landing, the status is replaced by 0x0100, the routine becomes
// 3 with state 0, and the sprite byte saved by player_state_056b82 comes back.
void player_state_056eca(uint32_t body);
void player_state_056f3c(uint32_t body);
void player_state_057054(uint32_t body);
// The scene flag is tested before the rest position, so a released rider is split from its horse
// even while still riding.
void player_state_057078(uint32_t body);
void player_state_05719e(uint32_t body);
void player_state_0571c2(uint32_t body);
void player_state_05721a(uint32_t body);
// Expects the second body, not the main record. Once the horse stands still, the main record takes
// over the rider's position, and the object address cell is pointed at it for the rest of the
// frame.
void player_state_057240(uint32_t body);
void player_state_0572e8(uint32_t body);
void player_state_0573ca(uint32_t body);
void player_state_057482(uint32_t body);
void player_state_057504(uint32_t body);
void player_state_057558(uint32_t body);
void player_state_057564(uint32_t body);
void player_state_057576(uint32_t body);
void player_state_0575b2(uint32_t body);
void player_state_0575fe(uint32_t body);
void player_state_05762c(uint32_t body);
void player_state_057654(uint32_t body);
void player_state_05768c(uint32_t body);
void player_state_0576dc(uint32_t body);
void player_state_0576f6(uint32_t body);
void player_state_0576fe(uint32_t body);
void player_state_057726(uint32_t body);
void player_state_057738(uint32_t body);
void player_state_05774c(uint32_t body);
void player_state_057762(uint32_t body);
void player_state_05777e(uint32_t body);
void player_state_05779c(uint32_t body);
void player_state_057880(uint32_t body);
void player_state_05799a(uint32_t body);
void player_state_0579d6(uint32_t body);
void player_state_057a16(uint32_t body);
void player_state_057a70(uint32_t body);
void player_state_057a92(uint32_t body);
void player_state_057aa8(uint32_t body);
void player_state_057b3e(uint32_t body);
void player_state_057bac(uint32_t body);
void player_state_057c04(uint32_t body);
void player_state_057c54(uint32_t body);
void player_state_057c88(uint32_t body);
void player_state_057cd0(uint32_t body);
void player_state_057cdc(uint32_t body);
void player_state_057d3e(uint32_t body);
void player_state_057d72(uint32_t body);
void player_state_057dba(uint32_t body);
void player_state_057dca(uint32_t body);
void player_state_057e56(uint32_t body);
void player_state_057e80(uint32_t body);
void player_state_057e94(uint32_t body);
void player_state_057eb4(uint32_t body);
void player_state_057f14(uint32_t body);
void player_state_057f60(uint32_t body);
void player_state_057f86(uint32_t body);
void player_state_057fa6(uint32_t body);
void player_state_057fc8(uint32_t body);
void player_state_057fd4(uint32_t body);
void player_state_058018(uint32_t body);
void player_state_058076(uint32_t body);
void player_state_0580be(uint32_t body);
void player_state_058104(uint32_t body);
void player_state_05812a(uint32_t body);
void player_state_058158(uint32_t body);
void player_state_058184(uint32_t body);
void player_state_05818c(uint32_t body);
void player_state_058206(uint32_t body);
void player_state_05823a(uint32_t body);
void player_state_0582d8(uint32_t body);
void player_state_058380(uint32_t body);
void player_state_05839c(uint32_t body);

void player_state_0583e0(uint32_t body);
void player_state_058420(uint32_t body);
void player_state_0584c6(uint32_t body);
void player_state_05855c(uint32_t body);
void player_state_058572(uint32_t body);
void player_state_0585e4(uint32_t body);
void player_state_0586bc(uint32_t body);
void player_state_05873c(uint32_t body);
void player_state_0587e0(uint32_t body);
void player_state_0587fa(uint32_t body);
void player_state_05882e(uint32_t body);
void player_state_058850(uint32_t body);
void player_state_058864(uint32_t body);
void player_state_058886(uint32_t body);
void player_state_058894(uint32_t body);
void player_state_0588d6(uint32_t body);
void player_state_0588f4(uint32_t body);
void player_state_05890a(uint32_t body);
void player_state_058936(uint32_t body);
void player_state_058958(uint32_t body);
void player_state_05898c(uint32_t body);
void player_state_0589b0(uint32_t body);
void player_state_0589e6(uint32_t body);
void player_state_058a02(uint32_t body);

// Runs the state routine at a 68000 address on a record; returns false,
// running nothing, for an address that names none of them.
bool run_player_state_routine(uint32_t address, uint32_t body);
