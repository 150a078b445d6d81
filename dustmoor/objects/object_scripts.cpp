#include "dustmoor/objects/object_scripts.h"

void start_object_script(uint32_t /*record*/, uint32_t /*script*/) {} // not built yet
