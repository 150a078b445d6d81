#include "dustmoor/objects/object_maths.h"
