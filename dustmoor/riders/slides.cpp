#include "dustmoor/riders/slides.h"

void dive_player(uint32_t /*main*/) {} // not built yet
void slide_player(uint32_t /*main*/) {} // not built yet
void rise_from_slide(uint32_t /*main*/) {} // not built yet
void slide_when_action_ends(uint32_t /*main*/) {} // not built yet
