// Files for runs of the real programs in a real window: an assets pack whose
// boot screens show readable white texts.
#pragma once

#include <string>

// The boot fixture's program with its texts and a font in the tile region;
// returns the failure's text, or none.
const char* write_picture_pack(const char* path);
