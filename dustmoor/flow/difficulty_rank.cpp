// The difficulty rank: once a frame the game works out a level of 0-15 from
// the difficulty setting, the stage and round, and the lives lost so far; the
// enemy and boss routines index their tables by it. It is 0 outside a paid
// game. The same routine counts the players in the game.
#include "dustmoor/flow/difficulty_rank.h"

#include <bit>

#include "dustmoor/flow/flow_bytes.h"
#include "dustmoor/flow/scores.h"
#include "dustmoor/memory/work_ram.h"
#include "runtime/src/bus.h"
#include "runtime/src/game_program/program_table_names.h"
#include "runtime/src/game_program/program_tables.h"
#include "runtime/src/ram_access.h"

namespace {

// The last step table, for nine or more lives lost.
constexpr uint32_t most_deaths = 8;
// A base and step that overflow a byte give the top of the scale.
constexpr uint8_t overflow_value = 240;

// The index of the step table: the lives lost, at most 8; a sum that carries
// past a byte counts as the most.
uint32_t step_table_index()
{
    uint32_t sum = 0;
    bool carried = false;
    for (uint32_t player = 0; player < 4; ++player) {
        sum += read_work_byte(deaths_counters + player);
        if (sum > 0xFF) {
            carried = true;
            sum &= 0xFF;
        }
    }
    return carried || sum > most_deaths ? most_deaths : sum;
}

} // namespace

uint8_t update_difficulty_rank()
{
    write_work_byte(player_count, uint8_t(std::popcount(unsigned(read_work_byte(joined_players) & 0x0F))));

    uint8_t base = uint8_t(program_table_element(rank_bases, read_work_byte(difficulty_setting)));
    uint32_t steps = program_table_element(rank_steps, step_table_index());
    uint8_t offset = uint8_t(read_work_byte(stage_number) + read_work_byte(round_flag_10430b));
    uint8_t step = bus_read_byte(steps + offset);

    uint32_t sum = uint32_t(base) + step;
    uint8_t value = sum > 0xFF ? overflow_value : uint8_t(sum);
    uint8_t rank = read_work_byte(game_in_progress) != 0 ? uint8_t(value / 16) : 0;
    write_work_byte(difficulty_rank, rank);
    return rank;
}
