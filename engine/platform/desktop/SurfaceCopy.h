#pragma once
// Copying part of a finished frame into the window's own surface, in whatever pixel format the
// display chose for it.

#include "engine/render/Canvas.h"
#include "engine/render/Image.h"

#include <SDL.h>
#include <vector>

namespace engine::desktop {

// Copies `rect` of `frame` (opaque RGBA8) to the same place of `surface`, clipped to both.
// Everything else of the surface is left as it was. False, with SDL's error set, when the surface
// cannot be written.
bool copyToSurface(const Image& frame, PixelRect rect, SDL_Surface& surface);

// Fills the parts of `surface` that lie outside a frame of `width` x `height` pixels placed at its
// top left with black, so a surface larger than the frame shows nothing stale.
void blackOutside(int width, int height, SDL_Surface& surface);

// Where `frame` is not black (any colour channel set; alpha does not show), as a few disjoint
// bands of rows, top first, each as narrow as its pixels allow: a window whose server has
// already painted it black needs only these to show the frame. Rows closer than a few pixels
// share a band; at most `maxBands` (one, the bounding box, when that many would not do). Empty
// for an all-black frame.
std::vector<PixelRect> nonBlackBands(const Image& frame, int maxBands);

} // namespace engine::desktop
