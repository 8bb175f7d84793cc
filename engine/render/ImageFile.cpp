#include "engine/render/ImageFile.h"

#include <SDL.h>
#include <SDL_image.h>

namespace engine {

std::optional<std::string> WritePng(const std::string& file, int width, int height, const unsigned char* rgba) {
  // SDL only reads the pixels here; the surface does not own them.
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<unsigned char*>(rgba), width, height, 32,
                                                            width * 4, SDL_PIXELFORMAT_RGBA32);
  if (!surface) return std::string("cannot make an image of ") + file + ": " + SDL_GetError();
  const int rc = IMG_SavePNG(surface, file.c_str());
  SDL_FreeSurface(surface);
  if (rc != 0) return "cannot write " + file + ": " + IMG_GetError();
  return std::nullopt;
}

}  // namespace engine
