/* The least a frame can cost: clear the window and present it, 45 times a second,
 * through the same SDL renderer the game uses. bench/redraw/run builds and times it. */
#include <SDL.h>
#include <stdio.h>
#include <stdlib.h>

/* Opens a window of the given size, runs a fixed number of paced frames that draw nothing but a
   black clear, then tears SDL down; it prints only errors, so any timing is taken from outside. */
int main(int argc, char** argv) {
    /* The default 450 frames last about 10 seconds at 45 a second; text that is not a number gives
       0 and skips the loop. */
    int frames = argc > 1 ? atoi(argv[1]) : 450;
    int width = argc > 2 ? atoi(argv[2]) : 1366;
    int height = argc > 3 ? atoi(argv[3]) : 768;
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        fprintf(stderr, "floor: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Window* window =
        SDL_CreateWindow("floor", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, width, height, 0);
    SDL_Renderer* renderer =
        window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE) : NULL;
    if (!renderer)
        renderer = window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE) : NULL;
    /* A failed window leaves the renderer NULL too, so this one check covers both. */
    if (!renderer) {
        fprintf(stderr, "floor: %s\n", SDL_GetError());
        return 1;
    }
    const double step = SDL_GetPerformanceFrequency() / 45.0;
    double next = (double)SDL_GetPerformanceCounter();
    for (int i = 0; i < frames; ++i) {
        SDL_Event event;
        /* Drains the queue and discards the events, so a request to close the window does not end
           the run early. */
        while (SDL_PollEvent(&event)) {
        }
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderClear(renderer);
        SDL_RenderPresent(renderer);
        /* The deadline moves by a fixed step, not from the current time, so late wake-ups do not
           add up; after a slow frame the next ones skip the delay until caught up. */
        next += step;
        double now = (double)SDL_GetPerformanceCounter();
        /* The cast drops the fraction: 12.7 ms left sleeps 12. The test keeps a negative
           difference from reaching the unsigned cast. */
        if (next > now)
            SDL_Delay((Uint32)((next - now) * 1000.0 / SDL_GetPerformanceFrequency()));
    }
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
