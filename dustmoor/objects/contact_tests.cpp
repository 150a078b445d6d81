#include "dustmoor/objects/contact_tests.h"

#include "dustmoor/objects/object_records.h"

void mark_live_player(uint8_t bit, uint32_t head, uint32_t* mask)
{
    using namespace object_field;
    if (object_byte(head, status) != 0 && (object_byte(head, contact) & 0x80))
        *mask |= bit;
}
