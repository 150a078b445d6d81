#include "runtime/src/host/picture_output.h"

#include <SDL.h>

#include <cstdio>

#include "runtime/src/host/host_frame.h"
#include "runtime/src/host/host_services.h"
#include "runtime/src/host/host_state.h"

#if !DUSTMOOR_ARCADE
#include "extended/host/front_end_calls.h"
#include "extended/host/settings.h"
#endif

uint32_t host_frame[frame_pixel_count];

namespace {

#if !DUSTMOOR_ARCADE
constexpr int wide_extra_widths[4] = {0, 55, 105, 35};

int picture_width()
{
    int mode = current_wide_mode();
    return frame_width + 2 * wide_extra_widths[mode >= 0 && mode <= 3 ? mode : 0];
}
#endif

[[noreturn]] void window_failure()
{
    char text[600];
    std::snprintf(text, sizeof text, "The window cannot be opened: %s", SDL_GetError());
    fatal_error(text);
}

// Whether a present now would come later than one frame after its deadline.
bool present_is_late()
{
    return host.vsync_state && host.pace_deadline != 0 &&
           SDL_GetPerformanceCounter() > host.pace_deadline + frame_period_ticks();
}

void present_picture()
{
    int w = 0, h = 0;
    if (SDL_GetRendererOutputSize(host.renderer, &w, &h) != 0)
        return;
    int picture_w = host.frame_texture_width;
    float s = float(w) / float(picture_w);
    if (float(h) / frame_height < s)
        s = float(h) / frame_height;
    int dw = int(float(picture_w) * s), dh = int(frame_height * s);
    SDL_Rect destination = {(w - dw) / 2, (h - dh) / 2, dw, dh};
    SDL_SetRenderDrawColor(host.renderer, 0, 0, 0, 255);
    SDL_RenderClear(host.renderer);
    SDL_RenderCopy(host.renderer, host.frame_texture, nullptr, &destination);
    if (!present_is_late())
        SDL_RenderPresent(host.renderer);
}

} // namespace

void early_video_callback() { capture_video_state(); }

void late_video_callback() { render_video(host_frame); }

void open_window()
{
#if DUSTMOOR_ARCADE
    int width = 864, height = 672;
    int texture_width = frame_width;
#else
    int texture_width = picture_width();
    int width = texture_width * settings.window_scale, height = frame_height * settings.window_scale;
#endif
    host.window = SDL_CreateWindow(window_title, SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, width, height,
                                   SDL_WINDOW_RESIZABLE);
    if (!host.window)
        window_failure();
    host.renderer = SDL_CreateRenderer(host.window, -1, 0);
    if (!host.renderer)
        window_failure();
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(host.renderer, &info) == 0)
        std::fprintf(stderr, "Renderer: %s\n", info.name);
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    host.frame_texture = SDL_CreateTexture(host.renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING,
                                           texture_width, frame_height);
    if (!host.frame_texture)
        window_failure();
    SDL_SetTextureScaleMode(host.frame_texture, SDL_ScaleModeNearest);
    host.frame_texture_width = texture_width;
    SDL_RaiseWindow(host.window);
}

void close_window()
{
    if (host.frame_texture)
        SDL_DestroyTexture(host.frame_texture);
    if (host.renderer)
        SDL_DestroyRenderer(host.renderer);
    if (host.window)
        SDL_DestroyWindow(host.window);
    host.frame_texture = nullptr;
    host.renderer = nullptr;
    host.window = nullptr;
}

void apply_vsync(bool wanted)
{
    if (!host.renderer || wanted == host.vsync_state)
        return;
    host.vsync_state = wanted && SDL_RenderSetVSync(host.renderer, wanted ? 1 : 0) == 0;
}

void compose_and_present()
{
    if (!host.renderer || !host.frame_texture)
        return;
    // The board's frame, centred in the frame texture (wider in a wide mode).
    int left = (host.frame_texture_width - frame_width) / 2;
    SDL_Rect area = {left, 0, frame_width, frame_height};
    SDL_UpdateTexture(host.frame_texture, &area, host_frame, frame_width * 4);
    present_picture();
}
