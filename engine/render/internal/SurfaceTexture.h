#pragma once
// Inside engine/render only: SDL surfaces to our textures.
#include "engine/render/Renderer.h"

#include <SDL2/SDL.h>

#include <string>

namespace engine::render_internal {

// Copies any SDL surface into an RGBA texture (the caller still owns and frees `surface`).
TextureHandle SurfaceToTexture(SDL_Surface* surface, TextureFilter filter, const std::string& name);

} // namespace engine::render_internal
