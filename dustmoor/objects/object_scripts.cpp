#include "dustmoor/objects/object_scripts.h"

object_script_result start_object_script(uint32_t /*record*/, uint32_t /*script*/)
{
    return {0, 0, 0}; // not built yet
}
