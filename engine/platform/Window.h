#pragma once
// Window: the SDL2 window and its OpenGL 3.3 core context (GL entry points through libepoxy).
//
// How to use it:
//   - The app loop opens the one window of a run with Window::Create(config). It owns the window,
//     the GL context, the buffer swap and screenshots: after Engine::RunFrame() returns it calls
//     ReadPixels()/SavePng() if a screenshot is wanted, then Swap().
//   - Anything that draws (the 3D renderer, the UI canvases) reads Window::Current() for the
//     drawable size in pixels (drawableWidth()/drawableHeight()); nullptr means headless (no
//     window, no GL context): skip drawing but keep the simulation running.
//   - Tests that need real GL without a display call Window::CreateHidden(w, h): a hidden window
//     with a current GL 3.3 core context. With no display it selects SDL's "offscreen" video driver
//     (EGL on Mesa llvmpipe). It returns nullptr (logged) when no GL is available, so a test can
//     GTEST_SKIP(). Draw into its default framebuffer or your own framebuffer object.
//   - At most one Window exists at a time; destroying it closes the window and the context.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

struct SDL_Window;

namespace engine {

struct WindowConfig {
    std::string title = "ZRacer";
    int width = 540;  // window size in screen coordinates (portrait by default)
    int height = 960;
    bool resizable = true;
    bool highDpi = true;  // the drawable may be larger than the window on high-DPI screens
    bool hidden = false;
    bool vsync = true;
    int msaaSamples = 0;  // multisampled default framebuffer (0: none)
};

class Window {
public:
    // Opens the window with a current GL 3.3 core context; nullptr (logged) when that fails.
    static std::unique_ptr<Window> Create(const WindowConfig& config);
    // A hidden window with a current GL context for tests (see above); nullptr when unavailable.
    static std::unique_ptr<Window> CreateHidden(int width = 64, int height = 64);
    // The open window of this run, or nullptr when headless.
    static Window* Current();

    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    SDL_Window* sdlWindow() const { return m_window; }
    void* glContext() const { return m_context; }
    std::uint32_t windowId() const;

    // Size of the window in screen coordinates, and of its GL drawable in pixels.
    int width() const;
    int height() const;
    int drawableWidth() const;
    int drawableHeight() const;

    void MakeCurrent();
    // Shows the back buffer. With vsync this waits for the display's refresh.
    void Swap();
    void SetVsync(bool on);
    void SetTitle(const std::string& title);

    // The pixels of the back buffer (read before Swap), RGBA, rows top first.
    std::vector<std::uint8_t> ReadPixels(int& width, int& height) const;
    // Writes the back buffer as a PNG file; false (logged) on failure.
    bool SavePng(const std::filesystem::path& file) const;

private:
    Window() = default;
    static std::unique_ptr<Window> Open(const WindowConfig& config);

    SDL_Window* m_window = nullptr;
    void* m_context = nullptr;
};

}  // namespace engine
