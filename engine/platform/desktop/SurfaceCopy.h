#pragma once
// Copying part of a finished frame into the window's own surface, in whatever pixel format the
// display chose for it.

#include "engine/render/Canvas.h"
#include "engine/render/Image.h"

#include <SDL.h>

namespace engine::desktop {

// Copies `rect` of `frame` (opaque RGBA8) to the same place of `surface`, clipped to both.
// Everything else of the surface is left as it was. False, with SDL's error set, when the surface
// cannot be written.
bool copyToSurface(const Image& frame, PixelRect rect, SDL_Surface& surface);

// Fills the parts of `surface` that lie outside a frame of `width` x `height` pixels placed at its
// top left with black, so a surface larger than the frame shows nothing stale.
void blackOutside(int width, int height, SDL_Surface& surface);

} // namespace engine::desktop
