// The campaign's bonus stages, after stages 1 and 4: the bonus stage data
// of the test support (the targets' whole state table, the sights, the
// score and scenery objects, the screen, the target scripts and the
// tally's texts), with its own tables in this pack's region.
#include <cstdio>
#include <cstdlib>

#include "runtime/tests/host/campaign_pack.h"
#include "tests/support/bonus_stage_data.h"

namespace {

constexpr uint32_t campaign_bonus_tables = 0x0A1000;

} // namespace

void expect_free_program_bytes(const synthetic_program& program, uint32_t from, uint32_t bytes)
{
    for (uint32_t a = from; a < from + bytes; ++a)
        if (program.presence[a]) {
            std::fprintf(stderr, "campaign pack: %06X is already written\n", unsigned(a));
            std::abort();
        }
}

void put_campaign_bonus_stages(synthetic_program& program)
{
    expect_free_program_bytes(program, campaign_bonus_tables, bonus_stage_table_bytes);
    put_bonus_stage_data(program, campaign_bonus_tables);
}
