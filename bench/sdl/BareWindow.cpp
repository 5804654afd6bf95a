// The smallest SDL program that shows a frame the way the game does: SDL's video, events, timer and game
// controllers, one window, a renderer and a 384 × 216 streaming texture uploaded and shown every frame,
// until the window is closed (or SIGINT / SIGTERM). What the game's memory and start-up are measured
// against: run both under the same SDL_VIDEODRIVER (see bench/README.md).
#include <SDL.h>

#include <cstdint>
#include <vector>

int main(int, char**) {
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0) return 1;
    SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER);
    constexpr int W = 384, H = 216;
    SDL_Window* window = SDL_CreateWindow("bare window", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 3 * W, 3 * H,
                                          SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (window == nullptr) return 1;
    SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED);
    if (renderer == nullptr) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    if (renderer == nullptr) return 1;
    SDL_Texture* texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STREAMING, W, H);
    std::vector<uint8_t> pixels(static_cast<size_t>(W) * H * 4, 0);
    bool running = true;
    for (uint32_t frame = 0; running; ++frame) {
        SDL_Event e;
        while (SDL_PollEvent(&e))
            if (e.type == SDL_QUIT) running = false;
        for (size_t i = 0; i < pixels.size(); i += 4) pixels[i] = static_cast<uint8_t>(frame);
        SDL_UpdateTexture(texture, nullptr, pixels.data(), W * 4);
        SDL_RenderClear(renderer);
        SDL_RenderCopy(renderer, texture, nullptr, nullptr);
        SDL_RenderPresent(renderer);
        SDL_Delay(16);
    }
    SDL_DestroyTexture(texture);
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
