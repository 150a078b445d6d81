// Files for runs of the real programs in a real window: an assets pack whose
// boot screens show readable white texts, and a generated font.bmp.
#pragma once

#include <string>

// The boot fixture's program with its texts and a font in the tile region;
// returns the failure's text, or none.
const char* write_picture_pack(const char* path);

// A font.bmp of 16 x 16 cells, 16 a row, for the characters 0x20-0x7E: the
// digits and capital letters (small letters drawn as capitals) in a 5 x 7
// pattern at twice its size, other characters a small block. False when it
// cannot be written.
bool write_window_font(const std::string& path);
