/*
 * Brings the board's picture to the window: the late video callback renders into host_frame, and
 * compose_and_present completes it, uploads it to a streaming texture and draws that scaled and
 * centred. The arcade edition uploads the frame directly. The other one first copies it, or a
 * wider picture, onto frame_canvas, draws the overlays there and follows the settings for window
 * size, width and filter. open_window must have made the renderer and texture before anything is
 * shown; without them the frame is still composed.
 */
#include "runtime/src/host/picture_output.h"

#include <SDL.h>

#include <cmath>
#include <cstdio>
#include <cstring>

#include "runtime/src/board.h"
#include "runtime/src/host/host_frame.h"
#include "runtime/src/host/host_services.h"
#include "runtime/src/host/host_state.h"

#if !DUSTMOOR_ARCADE
#include "extended/host/front_end_calls.h"
#include "extended/host/settings.h"
#endif

namespace {
uint32_t first_host_frame[frame_pixel_count];
}
// Read anew at each use, so the pointer may be set to another buffer of the same size between
// frames.
uint32_t* host_frame = first_host_frame;

namespace {

// Call it directly after the SDL call that failed, before another one can replace SDL's error
// text.
[[noreturn]] void window_failure()
{
    char text[600];
    std::snprintf(text, sizeof text, "The window cannot be opened: %s", SDL_GetError());
    fatal_error(text);
}

// Whether a present now would come later than one frame after its deadline.
bool present_is_late()
{
    // A deadline of 0 means none is set. With a deadline at 1000 ticks and a period of 100,
    // presents are left out from tick 1101 on: with vsync each may block until the display's
    // refresh and put the run further behind.
    return host.vsync_state && host.pace_deadline != 0 &&
           SDL_GetPerformanceCounter() > host.pace_deadline + frame_period_ticks();
}

SDL_Texture* create_frame_texture(int width)
{
    // RGB888 is SDL's 32-bit format with an unused top byte, which is why the uploads count 4
    // bytes a pixel.
    SDL_Texture* texture =
        SDL_CreateTexture(host.renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, width, frame_height);
    if (texture)
        SDL_SetTextureScaleMode(texture, SDL_ScaleModeNearest);
    return texture;
}

#if !DUSTMOOR_ARCADE

// The upscale texture of the smooth and crt filters, with its whole factor.
SDL_Texture* upscale_texture;
// Also set to -1 while the texture still exists, to have draw_upscaled replace it.
int upscale_factor = -1;
// The CRT mask, with its size.
SDL_Texture* crt_mask;
int crt_mask_width = -1, crt_mask_height = -1;

// What the window upkeep applied last (-1: nothing yet; the scale is the
// setting's, which the window may undercut to fit the display) and the last
// screen size measured.
int applied_scale = -1, applied_full_screen = -1, applied_width = -1;
int measured_w = -1, measured_h = -1;

// The frames-a-second count.
uint32_t fps_start;
int fps_count;

void destroy_upscale_texture()
{
    if (upscale_texture)
        SDL_DestroyTexture(upscale_texture);
    upscale_texture = nullptr;
    upscale_factor = -1;
}

// Finds the size of the whole screen, not of the window: a window asks for its display's desktop
// mode, while full screen, or a failed query, takes the renderer's output. The wide mode is chosen
// again only when that size changes.
void measure_screen()
{
    int w = 0, h = 0;
    SDL_DisplayMode mode{};
    // SDL's desktop full-screen flag contains this bit, so both kinds of full screen pass the
    // test.
    bool full = host.window && (SDL_GetWindowFlags(host.window) & SDL_WINDOW_FULLSCREEN) != 0;
    if (host.window && !full && SDL_GetDesktopDisplayMode(SDL_GetWindowDisplayIndex(host.window), &mode) == 0) {
        w = mode.w;
        h = mode.h;
    } else if (host.renderer) {
        SDL_GetRendererOutputSize(host.renderer, &w, &h);
    }
    if (w > 0 && h > 0 && (w != measured_w || h != measured_h)) {
        measured_w = w;
        measured_h = h;
        set_auto_wide_mode(auto_wide_mode_for(w, h));
    }
}

// The usable bounds of the display the window is on (of the first display
// before there is a window), less the window's borders where they are known;
// 0 x 0 when SDL does not know them.
void usable_window_area(int* w, int* h)
{
    *w = *h = 0;
    int display = host.window ? SDL_GetWindowDisplayIndex(host.window) : 0;
    SDL_Rect bounds{};
    if (display < 0 || SDL_GetDisplayUsableBounds(display, &bounds) != 0)
        return;
    int top = 0, left = 0, bottom = 0, right = 0;
    // Unknown borders count as 0, so the area may come out slightly too large rather than not at
    // all.
    if (!host.window || SDL_GetWindowBordersSize(host.window, &top, &left, &bottom, &right) != 0)
        top = left = bottom = right = 0;
    *w = bounds.w - left - right;
    *h = bounds.h - top - bottom;
}

// The window scale in force for a picture `width` wide: the setting, or the
// largest that fits the display when the setting does not. Outside a script
// the front end is told the largest that fits, so that VIDEO shows the scale
// in force (a script's shots stay the same on every display).
int window_scale_in_force(int width)
{
    // Left at 0 x 0 when SDL knows no bounds, which fitting_window_scale takes as no limit.
    int usable_w = 0, usable_h = 0;
    usable_window_area(&usable_w, &usable_h);
    int largest = fitting_window_scale(largest_window_scale, width, usable_w, usable_h);
    if (!host.script)
        set_window_scale_limit(largest);
    return settings.window_scale < largest ? settings.window_scale : largest;
}

// Counts composed frames, including those that are not presented. The unsigned difference stays
// right when SDL's millisecond counter wraps.
void count_frames(const frame_canvas_view& canvas)
{
    ++fps_count;
    uint32_t now = SDL_GetTicks();
    if (now - fps_start >= 1000) {
        fps_shown = fps_count;
        fps_count = 0;
        fps_start = now;
    }
    if (settings.fps && fps_shown >= 0) {
        char text[16];
        std::snprintf(text, sizeof text, "%d", fps_shown);
        // Counted from the board frame's left edge, so the number keeps its place over the game at
        // any picture width.
        draw_small_text(canvas, canvas.left_extra + 264, 4, text);
    }
}

// The smooth and crt filters: a whole-factor upscale with nearest pixels on
// the GPU, then the remaining factor filtered linearly.
void draw_upscaled(const SDL_Rect& destination, float scale)
{
    // At a scale of 3.6 the factor is 3 and the linear step only stretches by 1.2, which keeps
    // pixel edges narrow. Below 1 the factor stays 1, since 0 would give an empty texture.
    int factor = scale >= 1 ? int(scale) : 1;
    if (!upscale_texture || upscale_factor != factor) {
        destroy_upscale_texture();
        upscale_texture = SDL_CreateTexture(host.renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                                            host.frame_texture_width * factor, frame_height * factor);
        if (upscale_texture) {
            SDL_SetTextureScaleMode(upscale_texture, SDL_ScaleModeLinear);
            SDL_SetTextureBlendMode(upscale_texture, SDL_BLENDMODE_NONE);
            upscale_factor = factor;
        }
    }
    // Without a target texture the picture is still shown, by a plain copy.
    if (!upscale_texture) {
        SDL_RenderCopy(host.renderer, host.frame_texture, nullptr, &destination);
        return;
    }
    SDL_SetRenderTarget(host.renderer, upscale_texture);
    SDL_RenderCopy(host.renderer, host.frame_texture, nullptr, nullptr);
    SDL_SetRenderTarget(host.renderer, nullptr);
    SDL_SetRenderDrawColor(host.renderer, 0, 0, 0, 255);
    SDL_RenderClear(host.renderer);
    SDL_RenderCopy(host.renderer, upscale_texture, nullptr, &destination);
}

#else

// The arcade edition's picture: 288 x 224 from the board's frame.
void present_arcade_picture()
{
    int w = 0, h = 0;
    if (SDL_GetRendererOutputSize(host.renderer, &w, &h) != 0)
        return;
    SDL_Rect destination = picture_rectangle(w, h, frame_width, arcade_picture.integer_scale);
    SDL_SetTextureScaleMode(host.frame_texture, arcade_picture.smooth ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
    SDL_SetRenderDrawColor(host.renderer, 0, 0, 0, 255);
    SDL_RenderClear(host.renderer);
    SDL_RenderCopy(host.renderer, host.frame_texture, nullptr, &destination);
    if (!present_is_late())
        SDL_RenderPresent(host.renderer);
}

#endif

} // namespace

// Takes the smaller of the two ratios so the whole picture fits, and centres it. For 1920 x 1080
// and a width of 288 the ratios are 6.67 and 4.82; with integer_scale the scale is 4, giving 1152
// x 896 at (384, 92).
SDL_Rect picture_rectangle(int w, int h, int picture_w, bool integer_scale, float* scale)
{
    float s = float(w) / float(picture_w);
    if (float(h) / float(frame_height) < s)
        s = float(h) / float(frame_height);
    // Not rounded below 1, where floor would give 0 and no picture.
    if (integer_scale && s >= 1)
        s = std::floor(s);
    if (scale)
        *scale = s;
    int dw = int(float(picture_w) * s), dh = int(float(frame_height) * s);
    return SDL_Rect{(w - dw) / 2, (h - dh) / 2, dw, dh};
}

// With 1920 x 1000 usable and a picture 288 x 224, a wanted 5 needs 1120 rows and is lowered to 4
// (896 rows). The result does not go below 1 for a wanted scale of 1 or more, even if that does
// not fit; an unknown area leaves the wish as it is.
int fitting_window_scale(int wanted, int picture_width, int usable_w, int usable_h)
{
    if (usable_w <= 0 || usable_h <= 0 || picture_width <= 0)
        return wanted;
    int scale = wanted;
    while (scale > 1 && (picture_width * scale > usable_w || frame_height * scale > usable_h))
        --scale;
    return scale;
}

// Compares the aspect ratio by whole-number products, so exact ratios are met without rounding; a
// portrait screen counts as its landscape turn. 1920 x 1080 gives 17280 on both sides of the
// second test, hence 1; 1920 x 1200 gives 3, 1024 x 768 gives 0. The tests must run from widest to
// narrowest, and the mode numbers do not follow that order.
int auto_wide_mode_for(int w, int h)
{
    long long larger = w > h ? w : h, smaller = w > h ? h : w;
    if (larger >= 2 * smaller)
        return 2;
    if (9 * larger >= 16 * smaller)
        return 1;
    if (2 * larger >= 3 * smaller)
        return 3;
    return 0;
}

uint32_t crt_mask_pixel(int column, int row, int width, int height)
{
    // The row's place in board lines; its fraction runs through half a sine, bright in the middle
    // of a line and dark at its edges. At a height of 672 (three rows a line) the fractions 1/6,
    // 1/2 and 5/6 give scan values of 0.775, 1 and 0.775.
    double p = (row + 0.5) * 224.0 / height;
    double f = std::sin((p - std::floor(p)) * M_PI);
    double scan = 1 - (1 - f) * 0.45;
    double y = 2.0 * row / height - 1;
    double x = 2.0 * column / width - 1;
    // The product of both squares darkens the corners by 18 percent and leaves the middle row and
    // column untouched. At 672 rows the top left pixel gets 0.82 * 0.775 * 255 = 162, with green
    // and blue at 129.
    double b = (1 - x * x * y * y * 0.18) * scan * 255;
    static const double weights[3][3] = {{1, 0.8, 0.8}, {0.8, 1, 0.8}, {0.8, 0.8, 1}};
    const double* weight = weights[column % 3];
    uint32_t red = uint32_t(b * weight[0]), green = uint32_t(b * weight[1]), blue = uint32_t(b * weight[2]);
    return 0xFF000000u | red << 16 | green << 8 | blue;
}

void early_video_callback() { capture_video_state(); }

void late_video_callback() { render_video(host_frame); }

void start_run_video()
{
    reset_renderer();
    keep_frame_output(true);
    board.video_callback_early = early_video_callback;
    board.video_callback_late = late_video_callback;
}

void open_window()
{
#if DUSTMOOR_ARCADE
    // Three times the 288 x 224 picture.
    int width = 864, height = 672;
    int texture_width = frame_width;
#else
    int texture_width = picture_width();
    int scale = window_scale_in_force(texture_width);
    int width = texture_width * scale, height = frame_height * scale;
#endif
    host.window = SDL_CreateWindow(window_title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                   SDL_WINDOW_RESIZABLE);
    if (!host.window)
        window_failure();
    host.renderer = SDL_CreateRenderer(host.window, -1, 0);
    // window_failure does not return, so past this point both the window and the renderer exist.
    if (!host.renderer)
        window_failure();
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(host.renderer, &info) == 0)
        std::fprintf(stderr, "Renderer: %s\n", info.name);
    host.frame_texture = create_frame_texture(texture_width);
    if (!host.frame_texture)
        window_failure();
    host.frame_texture_width = texture_width;
    SDL_RaiseWindow(host.window);
}

// Textures go before their renderer, because destroying the renderer frees them too and would
// leave these pointers dangling. Null pointers are passed over, so it may be called with nothing
// open.
void close_window()
{
#if !DUSTMOOR_ARCADE
    if (crt_mask)
        SDL_DestroyTexture(crt_mask);
    crt_mask = nullptr;
    crt_mask_width = crt_mask_height = -1;
    destroy_upscale_texture();
    // Forgotten so that a window opened later has its size and full-screen state applied afresh.
    applied_scale = applied_full_screen = applied_width = -1;
#endif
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

#if DUSTMOOR_ARCADE

arcade_picture_record arcade_picture;

void compose_and_present()
{
    complete_host_frame();
    if (!host.renderer || !host.frame_texture)
        return;
    SDL_UpdateTexture(host.frame_texture, nullptr, host_frame, frame_width * 4);
    present_arcade_picture();
}

#else

// Rows are canvas_stride pixels apart whatever the picture's width; a narrower picture fills just
// the left part of each row.
uint32_t frame_canvas[frame_height * canvas_stride];
int fps_shown = -1;

int picture_width()
{
    int mode = current_wide_mode();
    // The extra width is added on both sides; a mode outside 0 to 3 falls back to entry 0.
    return frame_width + 2 * wide_extra_widths[mode >= 0 && mode <= 3 ? mode : 0];
}

// Runs before each frame is placed and brings the window and frame texture in line with the
// settings. Under a script the screen is not measured, so the display does not pick the picture's
// width.
void update_window()
{
    if (!host.script)
        measure_screen();
    int width = picture_width();
    apply_vsync(settings.vsync && !host_options.fast);
    if (!host.window)
        return;
    if (host.frame_texture_width != width && host.renderer) {
        if (host.frame_texture)
            SDL_DestroyTexture(host.frame_texture);
        host.frame_texture = create_frame_texture(width);
        // After a failure -1 matches no width, so the next pass tries again.
        host.frame_texture_width = host.frame_texture ? width : -1;
        upscale_factor = -1; // the next present builds it again
    }
    int full = settings.full_screen ? 1 : 0;
    // Compares the setting, not the scale in force: a window lowered to fit the display would
    // otherwise be resized on each pass. A size the player drags also stays until one of these
    // values changes.
    if (settings.window_scale == applied_scale && full == applied_full_screen && host.frame_texture_width == applied_width)
        return;
    applied_scale = settings.window_scale;
    applied_full_screen = full;
    applied_width = host.frame_texture_width;
    SDL_SetWindowFullscreen(host.window, full ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    // Called in full screen as well, since outside a script it also tells the front end the
    // largest scale.
    int scale = window_scale_in_force(width);
    if (full)
        return;
    // Centred again on its display after each size change.
    SDL_SetWindowSize(host.window, width * scale, frame_height * scale);
    int display = SDL_GetWindowDisplayIndex(host.window);
    int centred = int(SDL_WINDOWPOS_CENTERED_DISPLAY(display < 0 ? 0 : display));
    SDL_SetWindowPosition(host.window, centred, centred);
}

// Centres the picture on the canvas and returns how much lies left and right of the board's frame,
// so overlays can be placed relative to it. With a width of 400 and the plain 288 frame, d is 56
// and both sides are 56. With a wide picture of 384 whose frame starts at 40, d is 8 and the sides
// are 48 and 64.
frame_canvas_view place_frame(uint32_t* canvas)
{
    int width = picture_width();
    wide_picture_view wide = get_wide_picture();
    complete_host_frame();
    const uint32_t* source = host_frame;
    int stride = frame_width, a = wide.width, c = 0;
    // The wide picture is used only when it has pixels, is wider than the frame and fits the
    // present width; otherwise the plain frame stands between black bars.
    if (a <= frame_width || a > width || !wide.pixels) {
        a = frame_width;
    } else {
        source = wide.pixels;
        stride = wide_picture_stride;
        c = wide_picture_left();
    }
    int d = (width - a) / 2;
    for (int row = 0; row < frame_height; ++row) {
        uint32_t* line = canvas + row * canvas_stride;
        std::memset(line, 0, size_t(width) * 4);
        std::memcpy(line + d, source + row * stride, size_t(a) * 4);
    }
    return frame_canvas_view{canvas, canvas_stride, d + c, width - d - c - frame_width};
}

// Rebuilt only when the size changes, as each pixel costs a sine. On failure crt_mask is null and
// the sizes are -1, so the picture is shown without a mask and the next frame tries again.
void update_crt_mask(int width, int height)
{
    if (crt_mask && crt_mask_width == width && crt_mask_height == height)
        return;
    if (crt_mask)
        SDL_DestroyTexture(crt_mask);
    crt_mask = nullptr;
    crt_mask_width = crt_mask_height = -1;
    if (width <= 0 || height <= 0)
        return;
    crt_mask = SDL_CreateTexture(host.renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, width, height);
    if (!crt_mask)
        return;
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(crt_mask, nullptr, &pixels, &pitch) != 0) {
        SDL_DestroyTexture(crt_mask);
        crt_mask = nullptr;
        return;
    }
    for (int row = 0; row < height; ++row) {
        // The pitch is in bytes and may be larger than width * 4, so rows are stepped by it.
        uint32_t* line = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(pixels) + size_t(row) * size_t(pitch));
        for (int column = 0; column < width; ++column)
            line[column] = crt_mask_pixel(column, row, width, height);
    }
    SDL_UnlockTexture(crt_mask);
    // Modulate multiplies the picture below by the mask: 255 leaves a colour as it is, smaller
    // values darken it.
    SDL_SetTextureBlendMode(crt_mask, SDL_BLENDMODE_MOD);
    crt_mask_width = width;
    crt_mask_height = height;
}

void present_picture()
{
    int w = 0, h = 0;
    if (SDL_GetRendererOutputSize(host.renderer, &w, &h) != 0)
        return;
    float s = 1;
    SDL_Rect destination = picture_rectangle(w, h, host.frame_texture_width, settings.integer_scale, &s);
    int pixels = settings.pixels;
    // Only the value 2 stretches the frame texture linearly; 1 and 3 need it nearest for the
    // whole-factor step in draw_upscaled.
    SDL_SetTextureScaleMode(host.frame_texture, pixels == 2 ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
    SDL_SetRenderDrawColor(host.renderer, 0, 0, 0, 255);
    SDL_RenderClear(host.renderer);
    if (pixels == 1 || pixels == 3)
        draw_upscaled(destination, s);
    else
        SDL_RenderCopy(host.renderer, host.frame_texture, nullptr, &destination);
    if (pixels == 3) {
        // Made at the destination's size, so that one mask pixel falls on one screen pixel and the
        // fine pattern is not rescaled.
        update_crt_mask(destination.w, destination.h);
        if (crt_mask)
            SDL_RenderCopy(host.renderer, crt_mask, nullptr, &destination);
    }
    if (!present_is_late())
        SDL_RenderPresent(host.renderer);
}

void compose_and_present()
{
    // Comes first, since it may replace the texture for a new width, which place_frame then uses
    // as well. The overlays follow place_frame, which overwrites the canvas rows.
    update_window();
    frame_canvas_view canvas = place_frame(frame_canvas);
    draw_front_end_overlay(canvas);
    draw_control_glyphs(canvas);
    count_frames(canvas);
    if (!host.renderer || !host.frame_texture)
        return;
    SDL_UpdateTexture(host.frame_texture, nullptr, frame_canvas, canvas_stride * 4);
    present_picture();
}

#endif
