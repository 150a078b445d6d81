#include "dustmoor/flow/scores.h"

void add_score_to_players(uint8_t) {} // not built yet
void clear_scores_job(uint8_t) {}     // not built yet
uint32_t print_hex_word(uint16_t, uint32_t long_address) { return long_address + 4; } // not built yet
