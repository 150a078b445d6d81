// The story told between the credit screen and the title, by scenes and
// picture scripts.
#pragma once

void run_story_sequence();
// One frame of the picture script in the record 0x105900.
void run_picture_script();
