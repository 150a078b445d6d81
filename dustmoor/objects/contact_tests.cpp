#include "dustmoor/objects/contact_tests.h"

void mark_live_player(uint8_t /*bit*/, uint32_t /*head*/, uint32_t* /*mask*/) {} // not built yet
