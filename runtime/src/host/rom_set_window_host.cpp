// The ROM-set window on the screen: a 640 x 448 window with a bitmap font
// (font.bmp beside the program) that converts the set dropped on it.
#include "runtime/src/host/rom_set_window_host.h"

#include <SDL.h>

#include <cstdio>

#include "assets/rom_set_import.h"
#include "assets/rom_set_window.h"
#include "runtime/src/host/host_services.h"
#include "runtime/src/host/message_box.h"

namespace {

// Indexed by the colour number that window_screen_lines gives each line, so that number must stay
// within 0 to 2.
const SDL_Color colours[3] = {{255, 190, 60, 255}, {255, 255, 255, 255}, {255, 110, 90, 255}};

// Repaints the whole window from nothing, so it is called again after each change of message or
// busy state and whenever the window is exposed.
void draw_screen(SDL_Renderer* renderer, const window_font& font, const char* title, const char* message, bool busy)
{
    SDL_SetRenderDrawColor(renderer, 60, 30, 20, 255);
    SDL_RenderClear(renderer);
    // window_screen_lines is not told the size of this array, so a layout of more than ten lines
    // needs a larger one here.
    window_text_line lines[10];
    int count = window_screen_lines(font.widths, title, message, busy, lines);
    for (int k = 0; k < count; ++k)
        draw_window_text(renderer, font, lines[k].text, lines[k].length, lines[k].y, lines[k].scale,
                         colours[lines[k].colour]);
    SDL_RenderPresent(renderer);
}

// The text goes to standard error in every case; the box is added only where one can be shown.
void show_missing_box(const char* title, const char* message)
{
    char text[1000];
    rom_set_window_missing_text(message, text, sizeof text);
    std::fprintf(stderr, "%s\n", text);
    if (message_box_possible())
        show_message_box(SDL_MESSAGEBOX_INFORMATION, title, text);
}

} // namespace

bool load_window_font(SDL_Renderer* renderer, const char* base_path, window_font* font)
{
    char path[1100];
    std::snprintf(path, sizeof path, "%sfont.bmp", base_path ? base_path : "");
    SDL_Surface* loaded = SDL_LoadBMP(path);
    if (!loaded)
        return false;
    // The glyphs are measured as 32-bit pixels, so whatever depth the file has is converted first;
    // pitch / 4 below is then the row length in pixels.
    SDL_Surface* surface = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(loaded);
    if (!surface)
        return false;
    // Some surfaces must be locked before their pixels are read. If the lock fails, the widths
    // stay unmeasured and no texture is made, so the load as a whole returns false.
    bool locked = !SDL_MUSTLOCK(surface) || SDL_LockSurface(surface) == 0;
    if (locked) {
        measure_window_font(static_cast<const unsigned*>(surface->pixels), surface->w, surface->h, surface->pitch / 4,
                            font->widths);
        if (SDL_MUSTLOCK(surface))
            SDL_UnlockSurface(surface);
    }
    // The key has to be set before the texture is made, because SDL turns keyed pixels transparent
    // during that conversion; set later, the glyphs would stand in black boxes.
    SDL_SetColorKey(surface, SDL_TRUE, SDL_MapRGB(surface->format, 0, 0, 0));
    font->texture = locked ? SDL_CreateTextureFromSurface(renderer, surface) : nullptr;
    SDL_FreeSurface(surface);
    if (!font->texture)
        return false;
    SDL_SetTextureScaleMode(font->texture, SDL_ScaleModeNearest);
    return true;
}

// Accepts a font that never loaded, and must run before the renderer is destroyed, since the
// texture belongs to it.
void free_window_font(window_font* font)
{
    if (font->texture)
        SDL_DestroyTexture(font->texture);
    font->texture = nullptr;
}

void draw_window_text(SDL_Renderer* renderer, const window_font& font, const char* text, int length, int y,
                      int scale, SDL_Color colour)
{
    SDL_SetTextureColorMod(font.texture, colour.r, colour.g, colour.b);
    int x = (window_width - window_text_width(font.widths, text, length, scale)) / 2;
    for (int k = 0; k < length; ++k) {
        unsigned char c = static_cast<unsigned char>(text[k]);
        // Characters outside printable ASCII have no glyph: they are neither drawn nor given any
        // advance.
        if (c < 0x20 || c > 0x7E)
            continue;
        int glyph = c - 0x20;
        int width = font.widths[glyph];
        int shown = width > 1 ? width : 1;
        // The sheet holds 16 glyphs a row in cells of 16 x 16. 'A' (0x41) is glyph 33, so its
        // source starts at x 16, y 32.
        SDL_Rect source = {(glyph % 16) * 16, (glyph / 16) * 16, shown, 16};
        SDL_Rect destination = {x, y, scale * shown, scale * 16};
        if (c != ' ')
            SDL_RenderCopy(renderer, font.texture, &source, &destination);
        // Two blank columns follow each glyph, scaled with it: a width of 6 at scale 2 moves x by
        // 16. A space only advances.
        x += scale * (width + 2);
    }
}

bool show_rom_set_window(const char* title, const char* base_path, const char* pack_path, char* message,
                         size_t message_size)
{
    // Without a display (or with SDL's dummy driver) nobody could see the window.
    SDL_Window* window = message_box_possible()
                             ? SDL_CreateWindow(title, SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, window_width,
                                                window_height, 0)
                             : nullptr;
    SDL_Renderer* renderer = window ? SDL_CreateRenderer(window, -1, 0) : nullptr;
    window_font font{};
    // Each step runs only if the one before succeeded. The zeroed font lets the failure path below
    // free it whichever step failed.
    bool ready = renderer && SDL_RenderSetLogicalSize(renderer, window_width, window_height) == 0 &&
                 SDL_RenderSetIntegerScale(renderer, SDL_TRUE) == 0 && load_window_font(renderer, base_path, &font);
    if (!ready) {
        free_window_font(&font);
        if (renderer)
            SDL_DestroyRenderer(renderer);
        if (window)
            SDL_DestroyWindow(window);
        show_missing_box(title, message);
        return false;
    }
    SDL_EventState(SDL_DROPFILE, SDL_ENABLE);
    draw_screen(renderer, font, title, message, false);
    bool converted = false;
    SDL_Event event;
    // Ends on a conversion, on a quit event or when SDL_WaitEvent itself fails; only the first
    // leaves converted true.
    while (!converted && SDL_WaitEvent(&event)) {
        if (event.type == SDL_QUIT)
            break;
        if (event.type == SDL_DROPFILE) {
            if (event.drop.file) {
                // The conversion runs on this thread and no events are handled meanwhile, so the
                // busy screen must be presented before it starts.
                draw_screen(renderer, font, title, message, true);
                // The dropped path is only read as a set; nothing runs or writes it.
                converted = convert_rom_set(event.drop.file, pack_path, message, message_size);
                // SDL hands the dropped path over to the receiver, which frees it once the
                // conversion no longer needs it.
                SDL_free(event.drop.file);
                if (!converted)
                    draw_screen(renderer, font, title, message, false);
            }
        } else if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_EXPOSED) {
            draw_screen(renderer, font, title, message, false);
        }
    }
    SDL_EventState(SDL_DROPFILE, SDL_DISABLE);
    free_window_font(&font);
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    return converted;
}
