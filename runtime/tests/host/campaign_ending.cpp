// The campaign's ending after stage 7: its palettes, its scenes' pictures,
// the credits list and its pages, and the rider groups' sprite lists.
#include "runtime/tests/host/campaign_pack.h"

#include "tests/support/boot_pack.h"

void put_campaign_ending(synthetic_program& program)
{
    put_word(program, 0x00E056, 0); // the ending's palettes: no bank
}
