#pragma once
// The desktop window. Only this folder knows the windowing library; the rest sees a Host.

#include "engine/platform/Host.h"

#include <memory>
#include <string>

namespace engine {

// Opens the display and a window of `width` x `height` points, hidden until openSurface().
// Nothing, with `error` saying why, when no display can be had. A scripted run leaves the
// interrupt signals alone, so Ctrl-C works while the script waits for input.
std::unique_ptr<Host> openDesktopHost(int width, int height, bool scripted, std::string& error);

} // namespace engine
