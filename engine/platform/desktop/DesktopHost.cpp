#include "engine/platform/desktop/DesktopHost.h"

#include "engine/platform/posix/FramePacer.h"
#include "engine/platform/posix/PosixPaths.h"

#include <SDL.h>

namespace engine {

namespace {

constexpr const char* kHeadlessHint = "run with --headless to play without a window";

bool hasValue(const char* text) {
    return text && *text;
}

bool isBackKey(SDL_Keycode key) {
    return key == SDLK_ESCAPE || key == SDLK_AC_BACK || key == SDLK_BACKSPACE;
}

class DesktopHost : public Host {
public:
    DesktopHost(SDL_Window* window, SDL_Renderer* renderer)
        : window_(window), renderer_(renderer) {}

    ~DesktopHost() override {
        if (texture_)
            SDL_DestroyTexture(texture_);
        SDL_DestroyRenderer(renderer_);
        SDL_DestroyWindow(window_);
        SDL_Quit();
    }

    bool openSurface(const std::string& title) override {
        SDL_SetWindowTitle(window_, title.c_str());
        SDL_ShowWindow(window_);
        open_ = true;
        return true;
    }

    bool hasSurface() const override { return open_; }

    int pixelWidth() const override { return outputSize().first; }
    int pixelHeight() const override { return outputSize().second; }

    // The whole frame goes up each time: one texture upload is cheap next to drawing it.
    void present(const Image& frame, const PixelRect&) override {
        if (frame.empty())
            return;
        if (!texture_ || frame.width != textureWidth_ || frame.height != textureHeight_) {
            if (texture_)
                SDL_DestroyTexture(texture_);
            // Bytes R, G, B, A in memory on any byte order; the frame is opaque, so no blending.
            texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32,
                                         SDL_TEXTUREACCESS_STREAMING, frame.width, frame.height);
            if (!texture_) {
                SDL_Log("cannot create the window's texture: %s", SDL_GetError());
                return;
            }
            SDL_SetTextureBlendMode(texture_, SDL_BLENDMODE_NONE);
            textureWidth_ = frame.width;
            textureHeight_ = frame.height;
        }
        SDL_UpdateTexture(texture_, nullptr, frame.pixels.data(), frame.width * 4);
        show();
    }

    void pollEvents(std::vector<HostEvent>& out) override {
        SDL_Event event;
        while (SDL_PollEvent(&event))
            translate(event, out);
    }

    void paceFrame(double interval) override { pacer_.waitForNextFrame(interval); }
    bool hasLoaderThread() const override { return true; }
    std::string defaultAssetRoot() const override { return posix::defaultAssetRoot(); }
    std::string dataFolder(const std::string& name) const override {
        return posix::userDataFolder(name);
    }

private:
    std::pair<int, int> outputSize() const {
        int w = 0, h = 0;
        SDL_GetRendererOutputSize(renderer_, &w, &h);
        return {w, h};
    }

    // Shows the last presented frame, stretched to the window if the two sizes differ.
    void show() {
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderClear(renderer_);
        if (texture_)
            SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
        SDL_RenderPresent(renderer_);
    }

    // Mouse positions come in window points; the frame is in drawable pixels (high-DPI screens).
    HostEvent touch(TouchPhase phase, int x, int y) const {
        int winW = 0, winH = 0;
        SDL_GetWindowSize(window_, &winW, &winH);
        auto [pixW, pixH] = outputSize();
        float sx = winW > 0 ? static_cast<float>(pixW) / winW : 1;
        float sy = winH > 0 ? static_cast<float>(pixH) / winH : 1;
        HostEvent e{HostEvent::Kind::Touch};
        e.phase = phase;
        e.x = x * sx;
        e.y = y * sy;
        return e;
    }

    void cancelTouch(std::vector<HostEvent>& out, int x, int y) {
        if (!touchDown_)
            return;
        touchDown_ = false;
        out.push_back(touch(TouchPhase::Cancelled, x, y));
    }

    void translate(const SDL_Event& event, std::vector<HostEvent>& out) {
        switch (event.type) {
        case SDL_QUIT:
            out.push_back({HostEvent::Kind::Quit});
            break;
        case SDL_MOUSEBUTTONDOWN:
            if (event.button.button == SDL_BUTTON_LEFT && !touchDown_) {
                touchDown_ = true;
                lastX_ = event.button.x;
                lastY_ = event.button.y;
                out.push_back(touch(TouchPhase::Began, lastX_, lastY_));
            }
            break;
        case SDL_MOUSEMOTION:
            if (touchDown_) {
                lastX_ = event.motion.x;
                lastY_ = event.motion.y;
                out.push_back(touch(TouchPhase::Moved, lastX_, lastY_));
            }
            break;
        case SDL_MOUSEBUTTONUP:
            if (event.button.button == SDL_BUTTON_LEFT && touchDown_) {
                touchDown_ = false;
                out.push_back(touch(TouchPhase::Ended, event.button.x, event.button.y));
            }
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            if (!event.key.repeat && isBackKey(event.key.keysym.sym)) {
                HostEvent e{HostEvent::Kind::Key};
                e.key = KeyCode::Back;
                e.pressed = event.type == SDL_KEYDOWN;
                out.push_back(e);
            }
            break;
        case SDL_WINDOWEVENT:
            translateWindow(event.window, out);
            break;
        default:
            break;
        }
    }

    void translateWindow(const SDL_WindowEvent& event, std::vector<HostEvent>& out) {
        switch (event.event) {
        case SDL_WINDOWEVENT_MINIMIZED:
            cancelTouch(out, lastX_, lastY_);
            if (!background_) {
                background_ = true;
                out.push_back({HostEvent::Kind::Background});
            }
            break;
        // Restored also follows an un-maximise; only a window coming back from the task bar
        // returns to the foreground.
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
            if (background_) {
                background_ = false;
                out.push_back({HostEvent::Kind::Foreground});
            }
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            cancelTouch(out, lastX_, lastY_);
            break;
        case SDL_WINDOWEVENT_SIZE_CHANGED: {
            HostEvent e{HostEvent::Kind::Resize};
            std::tie(e.width, e.height) = outputSize();
            out.push_back(e);
            break;
        }
        case SDL_WINDOWEVENT_EXPOSED:
            show();
            break;
        default:
            break;
        }
    }

    SDL_Window* window_;
    SDL_Renderer* renderer_;
    SDL_Texture* texture_ = nullptr;
    int textureWidth_ = 0, textureHeight_ = 0;
    bool open_ = false;
    bool touchDown_ = false;
    bool background_ = false;
    int lastX_ = 0, lastY_ = 0;
    posix::FramePacer pacer_;
};

} // namespace

std::unique_ptr<Host> openDesktopHost(int width, int height, bool scripted, std::string& error) {
    auto noDisplay = [&](const char* what) {
        error = std::string("no display could be opened (") + what + ": " + SDL_GetError() + "); " +
                kHeadlessHint;
        return nullptr;
    };
    if (scripted)
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // Left to itself the library falls back to an invisible off-screen window when there is no
    // display, so offer it only the display systems the environment names. SDL_VIDEODRIVER, when
    // set, is the user's own choice and is kept.
    if (!hasValue(SDL_getenv("SDL_VIDEODRIVER"))) {
        std::string drivers;
        if (hasValue(SDL_getenv("DISPLAY")))
            drivers = "x11";
        if (hasValue(SDL_getenv("WAYLAND_DISPLAY")))
            drivers += drivers.empty() ? "wayland" : ",wayland";
        if (drivers.empty()) {
            error = "no display could be opened (neither DISPLAY nor WAYLAND_DISPLAY is set); " +
                    std::string(kHeadlessHint);
            return nullptr;
        }
        SDL_SetHint(SDL_HINT_VIDEODRIVER, drivers.c_str());
    }
    if (SDL_Init(SDL_INIT_VIDEO) != 0)
        return noDisplay("video");
    // Hidden and untitled until the game asks for its view, so it appears with the game's title.
    SDL_Window* window =
        SDL_CreateWindow("", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                         SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_HIDDEN);
    if (!window) {
        auto result = noDisplay("window");
        SDL_Quit();
        return result;
    }
    SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, 0);
    if (!renderer)
        renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer) {
        auto result = noDisplay("renderer");
        SDL_DestroyWindow(window);
        SDL_Quit();
        return result;
    }
    return std::make_unique<DesktopHost>(window, renderer);
}

} // namespace engine
