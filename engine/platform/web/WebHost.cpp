#include "engine/platform/web/WebHost.h"

#include "engine/core/Log.h"

#include <algorithm>
#include <emscripten/emscripten.h>

namespace {

// web/page.js puts the rectangle (x, y, w, h) of the frame (width x height RGBA bytes at
// `pixels`) on the canvas, resizing the canvas first when its size differs.
// JavaScript, which the C++ formatter would mangle.
// clang-format off
EM_JS(void, pagePresent, (const uint8_t* pixels, int width, int height, int x, int y, int w, int h),
      { Module.enginePresent(pixels, width, height, x, y, w, h); });

EM_JS(void, pageWake, (), { if (Module.engineWake) Module.engineWake(); });

EM_JS(void, pageSetTitle, (const char* title), { document.title = UTF8ToString(title); });
// clang-format on

} // namespace

namespace engine {

WebHost::WebHost(int width, int height)
    : width_(width > 0 ? width : 1), height_(height > 0 ? height : 1) {}

bool WebHost::openSurface(const std::string& title) {
    pageSetTitle(title.c_str());
    open_ = true;
    return true;
}

void WebHost::present(const Image& frame, const PixelRect& changed) {
    if (frame.empty())
        return;
    int x0 = std::max(changed.x, 0), y0 = std::max(changed.y, 0);
    int x1 = std::min(changed.x + changed.width, frame.width);
    int y1 = std::min(changed.y + changed.height, frame.height);
    if (x1 <= x0 || y1 <= y0)
        return;
    pagePresent(frame.pixels.data(), frame.width, frame.height, x0, y0, x1 - x0, y1 - y0);
    ++copies_.frames;
    copies_.pixels += static_cast<uint64_t>(x1 - x0) * static_cast<uint64_t>(y1 - y0);
}

void WebHost::push(const HostEvent& event) {
    queued_.push_back(event);
    pageWake();
}

void WebHost::pollEvents(std::vector<HostEvent>& out) {
    out.insert(out.end(), queued_.begin(), queued_.end());
    queued_.clear();
}

void WebHost::resizeSurface(int width, int height) {
    if (width > 0 && height > 0) {
        width_ = width;
        height_ = height;
    }
}

void WebHost::resize(int width, int height) {
    if (width <= 0 || height <= 0) {
        logf("web: the canvas has no area (%d x %d); the game keeps its %d x %d frame", width,
             height, width_, height_);
        return;
    }
    if (width == width_ && height == height_)
        return;
    width_ = width;
    height_ = height;
    HostEvent event{HostEvent::Kind::Resize};
    event.width = width;
    event.height = height;
    push(event);
}

} // namespace engine
