#include "dustmoor/flow/story.h"

void run_story_sequence() {} // not built yet
void run_picture_script() {} // not built yet
