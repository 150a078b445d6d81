// The message boxes of the host shell. SDL's X11 message box does not wrap
// its text, so a long message would be one line wider than the screen: the
// text is broken into short lines first.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr int message_box_line_length = 70;

// Copies text to out (size bytes, always 0-terminated; a text too long is
// cut) with its lines broken to at most `width` characters: at the last
// space that fits (the space gives way to the line break), else after the
// last '/' or '\' that fits, else after `width` characters. Line breaks in
// the text stay where they are.
void wrap_message_text(const char* text, int width, char* out, size_t size);

// Shows the text, wrapped, in a simple message box (SDL's flags); false
// when the box could not be shown.
bool show_message_box(uint32_t flags, const char* title, const char* text);
