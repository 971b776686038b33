#pragma once
#include <SDL.h>

// A picture of the given size drawn by SDL's software renderer: the window's back end without a
// window, so a benchmark times the drawing the CPU does.
struct SoftwarePicture {
  SoftwarePicture(int width, int height, Uint32 format) {
    surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, format);
    renderer = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
  }
  ~SoftwarePicture() {
    if (renderer) SDL_DestroyRenderer(renderer);
    if (surface) SDL_FreeSurface(surface);
  }
  SoftwarePicture(const SoftwarePicture&) = delete;
  SoftwarePicture& operator=(const SoftwarePicture&) = delete;
  SDL_Surface* surface = nullptr;
  SDL_Renderer* renderer = nullptr;
};
