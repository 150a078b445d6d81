/* The least a program of this kind does to start: SDL with the subsystems
   the game starts (video, game controllers, events), a window of the arcade
   program's size with a renderer and a streaming texture of the board's
   picture, one picture shown, and the end. The host
   benchmark runs it on SDL's dummy drivers beside the game's start-up, whose
   CPU time it is measured against. Exits 0 when every step worked, 1 with
   SDL's message otherwise. */
#include <SDL.h>
#include <stdio.h>
#include <string.h>

static int failed(const char* step)
{
    fprintf(stderr, "%s: %s\n", step, SDL_GetError());
    SDL_Quit();
    return 1;
}

int main(int argc, char** argv)
{
    static Uint32 pixels[288 * 224];
    SDL_Window* window;
    SDL_Renderer* renderer;
    SDL_Texture* texture;
    SDL_RendererInfo info;
    (void)argc;
    (void)argv;
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS) != 0)
        return failed("SDL_Init");
    window = SDL_CreateWindow("SDL window only", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, 864, 672,
                              SDL_WINDOW_RESIZABLE);
    if (!window)
        return failed("SDL_CreateWindow");
    renderer = SDL_CreateRenderer(window, -1, 0);
    if (!renderer)
        return failed("SDL_CreateRenderer");
    if (SDL_GetRendererInfo(renderer, &info) == 0)
        fprintf(stderr, "Renderer: %s\n", info.name);
    texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, 288, 224);
    if (!texture)
        return failed("SDL_CreateTexture");
    memset(pixels, 0, sizeof pixels);
    if (SDL_UpdateTexture(texture, NULL, pixels, 288 * 4) != 0 || SDL_RenderClear(renderer) != 0 ||
        SDL_RenderCopy(renderer, texture, NULL, NULL) != 0)
        return failed("the picture");
    SDL_RenderPresent(renderer);
    SDL_DestroyTexture(texture);
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
