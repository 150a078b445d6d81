#include "dustmoor/commands/mode_commands.h"

