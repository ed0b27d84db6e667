/*
 * Opens an SDL window with an OpenGL context, answers size queries from SDL and copies the back
 * buffer to memory or a PNG. Create and CreateHidden differ only in their configuration; both end
 * in Open, which starts SDL video, sets the GL attributes, and makes the window, then the context.
 * Open publishes the window in g_current as its last step, and the destructor withdraws it, which
 * lets another window open afterwards. Sizes are asked for on each call, so they follow a resize.
 */
#include "engine/platform/Window.h"

#include <cstdlib>

#include <SDL.h>
#include <epoxy/gl.h>

#include "engine/core/Log.h"
#include "engine/platform/Png.h"

namespace engine {
namespace {

Window* g_current = nullptr;

// A variable that is set but empty counts as no display.
bool HasDisplay() {
    const char* x = std::getenv("DISPLAY");
    const char* w = std::getenv("WAYLAND_DISPLAY");
    return (x && *x) || (w && *w);
}

}  // namespace

std::unique_ptr<Window> Window::Create(const WindowConfig& config) {
    return Open(config);
}

std::unique_ptr<Window> Window::CreateHidden(int width, int height) {
    // Without a display (CI, tests), SDL's offscreen driver gives an EGL context on llvmpipe.
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    // An SDL_VIDEODRIVER already in the environment wins. The hint has to be set before Open
    // starts the video subsystem, since SDL picks its driver there.
    if ((!driver || !*driver) && !HasDisplay()) SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    WindowConfig c;
    c.title = "ZRacer test";
    c.width = width;
    c.height = height;
    c.hidden = true;
    c.resizable = false;
    c.highDpi = false;
    c.vsync = false;
    return Open(c);
}

Window* Window::Current() {
    return g_current;
}

std::unique_ptr<Window> Window::Open(const WindowConfig& config) {
    if (g_current) {
        log::Error("Window: a window is already open; only one is supported");
        return nullptr;
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        log::Errorf("Window: SDL video could not start: {}", SDL_GetError());
        return nullptr;
    }
    // SDL reads these attributes while it creates the window and the context, so they must be set
    // before both; setting them later would not change either one.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, config.msaaSamples > 0 ? 1 : 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, config.msaaSamples > 0 ? config.msaaSamples : 0);

    Uint32 flags = SDL_WINDOW_OPENGL;
    if (config.resizable) flags |= SDL_WINDOW_RESIZABLE;
    if (config.highDpi) flags |= SDL_WINDOW_ALLOW_HIGHDPI;
    flags |= config.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;

    // The constructor is private, so std::make_unique cannot reach it.
    std::unique_ptr<Window> w(new Window());
    w->m_window = SDL_CreateWindow(config.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                   config.width, config.height, flags);
    if (!w->m_window) {
        log::Errorf("Window: SDL_CreateWindow failed: {}", SDL_GetError());
        // The destructor leaves SDL video alone when m_window is null, so this path has to balance
        // the SDL_InitSubSystem call itself.
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    w->m_context = SDL_GL_CreateContext(w->m_window);
    if (!w->m_context) {
        log::Errorf("Window: no OpenGL 3.3 core context: {}", SDL_GetError());
        SDL_DestroyWindow(w->m_window);
        // Cleared because the destructor still runs when w goes out of scope; with the pointer
        // left set it would destroy the window and quit the subsystem a second time.
        w->m_window = nullptr;
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    SDL_GL_MakeCurrent(w->m_window, w->m_context);
    // The swap interval belongs to the current context, so this comes after SDL_GL_MakeCurrent.
    w->SetVsync(config.vsync);
    log::Infof("Window: {}x{} (drawable {}x{}), {} / {}", w->width(), w->height(), w->drawableWidth(),
               w->drawableHeight(), reinterpret_cast<const char*>(glGetString(GL_VERSION)),
               reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
    // Set only after every step has succeeded, so a failed open leaves the slot free for another
    // try.
    g_current = w.get();
    return w;
}

// Tears down in reverse order of Open: context, window, then the video subsystem, once for the one
// start in Open.
Window::~Window() {
    if (g_current == this) g_current = nullptr;
    if (m_context) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(m_context));
    if (m_window) SDL_DestroyWindow(m_window);
    if (m_window) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

std::uint32_t Window::windowId() const {
    return SDL_GetWindowID(m_window);
}

int Window::width() const {
    int w = 0, h = 0;
    SDL_GetWindowSize(m_window, &w, &h);
    return w;
}

int Window::height() const {
    int w = 0, h = 0;
    SDL_GetWindowSize(m_window, &w, &h);
    return h;
}

int Window::drawableWidth() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(m_window, &w, &h);
    return w;
}

int Window::drawableHeight() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(m_window, &w, &h);
    return h;
}

void Window::MakeCurrent() {
    SDL_GL_MakeCurrent(m_window, static_cast<SDL_GLContext>(m_context));
}

void Window::Swap() {
    SDL_GL_SwapWindow(m_window);
}

void Window::SetVsync(bool on) {
    if (!on) {
        SDL_GL_SetSwapInterval(0);
        return;
    }
    // Adaptive vsync first (tears instead of halving the rate on a late frame), then plain vsync.
    if (SDL_GL_SetSwapInterval(-1) != 0 && SDL_GL_SetSwapInterval(1) != 0)
        log::Debugf("Window: vsync unavailable: {}", SDL_GetError());
}

void Window::SetTitle(const std::string& title) {
    SDL_SetWindowTitle(m_window, title.c_str());
}

// Needs this window's context to be current, because the GL calls act on whichever context is.
// Width and height are filled in even when the result is empty, as with a drawable of zero size.
std::vector<std::uint8_t> Window::ReadPixels(int& width, int& height) const {
    width = drawableWidth();
    height = drawableHeight();
    std::vector<std::uint8_t> pixels(static_cast<size_t>(width) * static_cast<size_t>(height) * 4u);
    if (pixels.empty()) return pixels;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glReadBuffer(GL_BACK);
    // Packs rows without padding, as the buffer size assumes. With an alignment of 8, a 3 pixel
    // row of 12 bytes would take 16 and overrun the buffer.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    // GL rows come bottom first; images are stored top first.
    const size_t row = static_cast<size_t>(width) * 4u;
    std::vector<std::uint8_t> tmp(row);
    // Swaps rows in pairs from the outside in, through tmp. With height 5, rows 0 and 4 swap, then
    // 1 and 3, and row 2 stays where it is.
    for (int y = 0; y < height / 2; ++y) {
        std::uint8_t* a = pixels.data() + static_cast<size_t>(y) * row;
        std::uint8_t* b = pixels.data() + static_cast<size_t>(height - 1 - y) * row;
        std::copy(a, a + row, tmp.begin());
        std::copy(b, b + row, a);
        std::copy(tmp.begin(), tmp.end(), b);
    }
    for (size_t i = 3; i < pixels.size(); i += 4) pixels[i] = 255;  // the window is opaque
    return pixels;
}

bool Window::SavePng(const std::filesystem::path& file) const {
    int w = 0, h = 0;
    auto pixels = ReadPixels(w, h);
    if (pixels.empty()) {
        log::Errorf("Window: nothing to save in {}", file.string());
        return false;
    }
    return WritePng(file, pixels.data(), w, h);
}

}  // namespace engine
