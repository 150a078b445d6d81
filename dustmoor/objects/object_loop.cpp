#include "dustmoor/objects/object_loop.h"

void run_object_loop() {}                 // not built yet
void run_scene_object_loop() {}           // not built yet
void follow_scroll(uint32_t /*record*/) {} // not built yet
