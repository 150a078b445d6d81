#include "dustmoor/types/object_types.h"

