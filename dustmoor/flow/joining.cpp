#include "dustmoor/flow/joining.h"

void join_from_attract() {}                             // not built yet
void join_during_game() {}                              // not built yet
void give_lives_to_player(uint8_t /*player*/) {}        // not built yet
void check_extra_lives() {}                             // not built yet
void check_player_extra_life(uint32_t /*record*/) {}    // not built yet
void check_lives() {}                                   // not built yet
void run_continue_and_game_over() {}                    // not built yet
void run_continue_countdown() {}                        // not built yet
void end_game() {}                                      // not built yet
