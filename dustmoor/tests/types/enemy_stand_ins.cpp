/*
 * Each double notes its call and does nothing else: the record stays as the caller left it, and a
 * test reads from call_log which step was chosen, for which record and with what argument.
 */
#include "dustmoor/tests/types/enemy_stand_ins.h"

#include <cstdint>

extern "C" {

void __wrap__Z28enter_behaviour_table_01c4d8jj(uint32_t head, uint32_t state4)
{
    log_call("enter_behaviour_table_01c4d8", head, state4);
}

void __wrap__Z24land_when_falling_029028j(uint32_t record) { log_call("land_when_falling_029028", record, 0); }

void __wrap__Z21start_wait_180_029028j(uint32_t record) { log_call("start_wait_180_029028", record, 0); }

void __wrap__Z27count_down_then_next_029028j(uint32_t record)
{
    log_call("count_down_then_next_029028", record, 0);
}

void __wrap__Z29move_and_blink_away_with_partjt(uint32_t record, uint16_t ground_x)
{
    log_call("move_and_blink_away_with_part", record, ground_x);
}
}
