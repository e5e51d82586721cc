#include "engine/platform/desktop/DesktopHost.h"

#include "engine/assets/FileSystem.h"
#include "engine/core/Log.h"
#include "engine/platform/desktop/SurfaceCopy.h"
#include "engine/platform/posix/FramePacer.h"
#include "engine/platform/posix/PosixPaths.h"
#include "engine/render/Image.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <optional>
#include <thread>

namespace engine {

namespace {

constexpr const char* kHeadlessHint = "run with --headless to play without a window";
// Rectangles the first present may send instead of the whole frame.
constexpr int kFirstPresentBands = 8;
// An idle wait sleeps in slices this long (see waitForEvents), at most this long in all.
constexpr long long kWaitSliceMilliseconds = 500;
constexpr double kLongestWait = 24 * 3600;

bool hasValue(const char* text) {
    return text && *text;
}

// The keys the game reads (engine/scene/KeyFocus.h); Escape and Backspace stand for the back key.
KeyCode keyOf(const SDL_Keysym& key) {
    switch (key.sym) {
    case SDLK_ESCAPE:
    case SDLK_AC_BACK:
    case SDLK_BACKSPACE:
        return KeyCode::Back;
    case SDLK_TAB:
        return (key.mod & KMOD_SHIFT) ? KeyCode::BackTab : KeyCode::Tab;
    case SDLK_LEFT:
        return KeyCode::Left;
    case SDLK_RIGHT:
        return KeyCode::Right;
    case SDLK_UP:
        return KeyCode::Up;
    case SDLK_DOWN:
        return KeyCode::Down;
    case SDLK_PAGEUP:
        return KeyCode::PageUp;
    case SDLK_PAGEDOWN:
        return KeyCode::PageDown;
    case SDLK_HOME:
        return KeyCode::Home;
    case SDLK_END:
        return KeyCode::End;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
        return KeyCode::Enter;
    case SDLK_SPACE:
        return KeyCode::Space;
    case SDLK_1:
    case SDLK_KP_1:
        return KeyCode::Digit1;
    case SDLK_2:
    case SDLK_KP_2:
        return KeyCode::Digit2;
    case SDLK_3:
    case SDLK_KP_3:
        return KeyCode::Digit3;
    case SDLK_4:
    case SDLK_KP_4:
        return KeyCode::Digit4;
    case SDLK_5:
    case SDLK_KP_5:
        return KeyCode::Digit5;
    case SDLK_d:
        return KeyCode::D;
    default:
        return KeyCode::Unknown;
    }
}

// Held down, only the keys that move the focus or a slider repeat.
bool repeats(KeyCode key) {
    return key == KeyCode::Tab || key == KeyCode::BackTab || key == KeyCode::Left ||
           key == KeyCode::Right || key == KeyCode::Up || key == KeyCode::Down ||
           key == KeyCode::PageUp || key == KeyCode::PageDown;
}

// Asks the X server to paint the (not yet shown) window black wherever it has no picture of its
// own, as on being mapped. Left to the library a window has no background, so until the first
// whole frame arrives it shows whatever the screen held; black, the first present need only send
// the frame's parts that are not black. False where the display is no X server.
bool paintBlackBehind(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11)
        return false;
    Display* display = info.info.x11.display;
    XSetWindowBackground(display, info.info.x11.window,
                         BlackPixel(display, DefaultScreen(display)));
    return true;
#else
    (void)window;
    return false;
#endif
}

class DesktopHost : public Host {
public:
    // The window's surface is new memory the system hands out page by page on first touch: about
    // 10 ms at 1920 x 1080. A thread of its own pages it in (painting it black) while the game
    // starts and draws its first frame, instead of the first present paying for it. Before a
    // window that shows black anyway (`blackBehind`, see paintBlackBehind) the first present
    // touches only its few bands, so the thread starts after it, between the first frames.
    // Every present copies what it sends into the surface first, so the black never shows.
    DesktopHost(SDL_Window* window, SDL_Surface* surface, bool blackBehind)
        : window_(window), blank_(blackBehind) {
        if (!blank_)
            pageInSurface(surface);
    }

    ~DesktopHost() override {
        awaitSurface();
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

    void setIcon(const std::string& assetName) override {
        std::optional<Image> icon = loadImageFile(file_system::assetPath(assetName));
        if (!icon) {
            logf("desktop: cannot read the window icon '%s'", assetName.c_str());
            return;
        }
        // The window system takes straight alpha.
        std::vector<uint8_t>& p = icon->pixels;
        for (std::size_t i = 0; i < p.size(); i += 4)
            if (uint8_t a = p[i + 3]; a != 0 && a != 255)
                for (std::size_t c = i; c < i + 3; ++c)
                    p[c] = static_cast<uint8_t>(std::min(255, (p[c] * 255 + a / 2) / a));
        SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
            p.data(), icon->width, icon->height, 32, icon->width * 4, SDL_PIXELFORMAT_RGBA32);
        if (!surface) {
            logf("desktop: cannot set the window icon: %s", SDL_GetError());
            return;
        }
        SDL_SetWindowIcon(window_, surface);
        SDL_FreeSurface(surface);
    }

    int pixelWidth() const override { return pixelSize().first; }
    int pixelHeight() const override { return pixelSize().second; }

    // The window is sized in points; on a high-DPI screen a point is more than one pixel.
    void resizeSurface(int width, int height) override {
        awaitSurface(); // the library replaces the surface of a resized window
        int winW = 0, winH = 0;
        SDL_GetWindowSize(window_, &winW, &winH);
        auto [pixW, pixH] = pixelSize();
        double sx = pixW > 0 ? static_cast<double>(winW) / pixW : 1;
        double sy = pixH > 0 ? static_cast<double>(winH) / pixH : 1;
        // In points, as large as a window may be (X11's largest), whatever the ratio.
        auto points = [](double v) { return static_cast<int>(std::clamp(v, 1.0, 65535.0)); };
        SDL_SetWindowSize(window_, points(std::round(width * sx)), points(std::round(height * sy)));
    }

    // Only what changed goes into the window's surface and on to the screen. A new surface (the
    // window was resized) or a window that lost its picture gets the whole frame.
    void present(const Image& frame, const PixelRect& changed) override {
        if (frame.empty())
            return;
        awaitSurface();
        // The library makes a surface of the window's size, and past the engine's limits that
        // size can overflow or exhaust the memory (a window set to 65535 x 65535): such a window
        // is asked back to the frame's size instead, and shown once it is there.
        if (auto [w, h] = pixelSize(); !fitsImageLimits(w, h)) {
            if (!shrinkAsked_)
                resizeSurface(frame.width, frame.height);
            shrinkAsked_ = true;
            wholeFrameDue_ = true;
            return;
        }
        shrinkAsked_ = false;
        SDL_Surface* surface = SDL_GetWindowSurface(window_);
        if (!surface) {
            SDL_Log("cannot reach the window's surface: %s", SDL_GetError());
            return;
        }
        bool resized = surface->w != surfaceWidth_ || surface->h != surfaceHeight_;
        bool whole =
            wholeFrameDue_ || resized || surface->w != frame.width || surface->h != frame.height;
        if (whole && blank_) {
            presentOnBlack(frame, *surface);
            return;
        }
        PixelRect rect = whole ? PixelRect{0, 0, frame.width, frame.height} : changed;
        if (!desktop::copyToSurface(frame, rect, *surface)) {
            SDL_Log("cannot write the window's surface: %s", SDL_GetError());
            wholeFrameDue_ = true;
            return;
        }
        SDL_Rect update{rect.x, rect.y, rect.width, rect.height};
        if (whole) {
            desktop::blackOutside(frame.width, frame.height, *surface);
            update = {0, 0, surface->w, surface->h};
        }
        SDL_Rect onSurface;
        SDL_Rect all{0, 0, surface->w, surface->h};
        if (SDL_IntersectRect(&update, &all, &onSurface))
            SDL_UpdateWindowSurfaceRects(window_, &onSurface, 1);
        surfaceWidth_ = surface->w;
        surfaceHeight_ = surface->h;
        wholeFrameDue_ = false;
        blank_ = false;
    }

    // The first frame onto a window the server has painted black: only its parts that are not
    // black go to the screen (at 1920 x 1080 the whole frame is 8 MB for the server to copy).
    void presentOnBlack(const Image& frame, SDL_Surface& surface) {
        SDL_Rect all{0, 0, surface.w, surface.h};
        std::vector<SDL_Rect> update;
        for (const PixelRect& band : desktop::nonBlackBands(frame, kFirstPresentBands)) {
            if (!desktop::copyToSurface(frame, band, surface)) {
                SDL_Log("cannot write the window's surface: %s", SDL_GetError());
                wholeFrameDue_ = true;
                return;
            }
            SDL_Rect rect{band.x, band.y, band.width, band.height}, onSurface;
            if (SDL_IntersectRect(&rect, &all, &onSurface))
                update.push_back(onSurface);
        }
        if (!update.empty())
            SDL_UpdateWindowSurfaceRects(window_, update.data(), static_cast<int>(update.size()));
        surfaceWidth_ = surface.w;
        surfaceHeight_ = surface.h;
        wholeFrameDue_ = false;
        blank_ = false;
        pageInSurface(&surface);
    }

    void pollEvents(std::vector<HostEvent>& out) override {
        SDL_Event event;
        while (SDL_PollEvent(&event))
            translate(event, out);
    }

    void paceFrame(double interval) override { pacer_.waitForNextFrame(interval); }
    // The library's wait sleeps on the display's connection. It is cut into slices so that a
    // SIGINT or SIGTERM landing just before the wait begins (its handler only marks a quit for
    // the next pump) still ends the run within a slice.
    void waitForEvents(double seconds) override {
        using namespace std::chrono;
        auto until = steady_clock::now() + duration_cast<steady_clock::duration>(
                                               duration<double>(std::min(seconds, kLongestWait)));
        for (;;) {
            auto left = duration_cast<milliseconds>(until - steady_clock::now()).count();
            if (left <= 0)
                return;
            if (SDL_WaitEventTimeout(nullptr, static_cast<int>(std::min<long long>(
                                                  left, kWaitSliceMilliseconds))) == 1)
                return;
        }
    }
    bool hasLoaderThread() const override { return true; }
    std::string defaultAssetRoot() const override { return posix::defaultAssetRoot(); }
    std::string dataFolder(const std::string& name) const override {
        return posix::userDataFolder(name);
    }

private:
    void pageInSurface(SDL_Surface* surface) {
        surfaceReady_ = std::thread(
            [surface] { SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0)); });
    }

    void awaitSurface() {
        if (surfaceReady_.joinable())
            surfaceReady_.join();
    }

    // The window in physical pixels, as its surface has them (more than its points on high-DPI
    // screens).
    std::pair<int, int> pixelSize() const {
        int w = 0, h = 0;
        SDL_GetWindowSizeInPixels(window_, &w, &h);
        return {w, h};
    }

    // Mouse positions come in window points; the frame is in drawable pixels (high-DPI screens).
    HostEvent touch(TouchPhase phase, int x, int y) const {
        int winW = 0, winH = 0;
        SDL_GetWindowSize(window_, &winW, &winH);
        auto [pixW, pixH] = pixelSize();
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
            if (KeyCode key = keyOf(event.key.keysym);
                key != KeyCode::Unknown && (!event.key.repeat || repeats(key))) {
                HostEvent e{HostEvent::Kind::Key};
                e.key = key;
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
            wholeFrameDue_ = true;
            HostEvent e{HostEvent::Kind::Resize};
            std::tie(e.width, e.height) = pixelSize();
            out.push_back(e);
            break;
        }
        // The screen lost what the window showed (uncovered, restored, resized).
        case SDL_WINDOWEVENT_EXPOSED:
            wholeFrameDue_ = true;
            out.push_back({HostEvent::Kind::Exposed});
            break;
        default:
            break;
        }
    }

    SDL_Window* window_;
    int surfaceWidth_ = 0, surfaceHeight_ = 0; // of the surface presented into last
    bool wholeFrameDue_ = true;
    bool shrinkAsked_ = false; // the window is past the limits, and was asked back to the frame's
    bool blank_;               // nothing presented yet, and the server shows black meanwhile
    bool open_ = false;
    bool touchDown_ = false;
    bool background_ = false;
    int lastX_ = 0, lastY_ = 0;
    posix::FramePacer pacer_;
    std::thread surfaceReady_; // until joined, it alone touches the surface's pixels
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
    // The frame is drawn on the CPU: the window's plain surface shows it. Left to itself the
    // library would create an OpenGL context first to see whether one is fast, which costs a
    // driver's load time and memory for nothing. SDL_FRAMEBUFFER_ACCELERATION, when set, wins.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    // The game reads no typed text, only keys, yet on X the library opens an input method, which
    // parses the locale's whole table of compose sequences first: a quarter of the start-up
    // before the first frame on a busy machine. An empty table skips that; a table the user
    // names is kept.
    SDL_setenv("XCOMPOSEFILE", "/dev/null", /*overwrite=*/0);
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
    SDL_Surface* surface = SDL_GetWindowSurface(window);
    if (!surface) {
        auto result = noDisplay("window surface");
        SDL_DestroyWindow(window);
        SDL_Quit();
        return result;
    }
    return std::make_unique<DesktopHost>(window, surface, paintBlackBehind(window));
}

} // namespace engine
