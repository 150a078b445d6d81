#include "dustmoor/flow/high_scores.h"

void load_default_high_scores() {}                                  // not built yet
high_score_place insert_high_score(uint32_t /*score*/) { return {10, false}; } // not built yet
void check_high_scores() {}                                         // not built yet
void run_initials_entry() {}                                        // not built yet
void show_high_score_screen() {}                                    // not built yet
void scroll_high_score_table() {}                                   // not built yet
