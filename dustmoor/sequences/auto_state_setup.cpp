/*
 * Picks a rider's next kind state from the stage number; outside stage 5, x 287 clears the flip
 * byte and x 288 sets it to left.
 */
#include "dustmoor/sequences/auto_state_setup.h"

#include "dustmoor/memory/work_ram.h"
#include "dustmoor/riders/player_fields.h"

uint8_t select_auto_state(uint32_t main)
{
    if (read_work_byte(stage_number) == 5) {
        set_player_byte(main, player_kind_state, 13);
        return 0;
    }
    const uint8_t flip = player_word(main, object_field::x) >= 288 ? player_flip_left : 0;
    set_player_byte(main, player_flip, flip);
    set_player_byte(main, player_kind_state, 5);
    return flip;
}
