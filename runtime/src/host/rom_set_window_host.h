// The ROM-set window's SDL side: its font and its event loop, installed as
// the assets' rom_set_window_display.
#pragma once

#include <cstddef>

#include <SDL.h>

#include "assets/rom_set_window.h"

struct window_font {
    SDL_Texture* texture;
    int widths[window_font_glyphs];
};

// Loads "%sfont.bmp" from the base path: the glyph widths and a texture with
// black as its colour key.
bool load_window_font(SDL_Renderer* renderer, const char* base_path, window_font* font);
void free_window_font(window_font* font);

// One line (the first `length` characters of text) centred in the window's width.
void draw_window_text(SDL_Renderer* renderer, const window_font& font, const char* text, int length, int y,
                      int scale, SDL_Color colour);

// The window: true once a dropped set was converted into the pack; false
// when it was closed, or, after a message box, when it could not open.
bool show_rom_set_window(const char* title, const char* base_path, const char* pack_path, char* message,
                         size_t message_size);
