#pragma once
// An SDL2 window with an OpenGL 3.3 core context (functions loaded through libepoxy). Tests and
// benchmarks open a hidden one; the desktop front end a visible, resizable one.
#include <string>
#include <string_view>

struct SDL_Window;

namespace engine::sdl {

struct WindowOptions {
    std::string title = "spherecast";
    int width = 1280;
    int height = 720;
    bool fullscreen = false;
    bool visible = true;
    bool resizable = true;
    bool vsync = true;
};

class GlWindow {
  public:
    GlWindow() = default;
    ~GlWindow();
    GlWindow(const GlWindow&) = delete;
    GlWindow& operator=(const GlWindow&) = delete;

    // False with error filled when there is no display or no OpenGL 3.3.
    bool Open(const WindowOptions& options, std::string& error);
    void Close();
    bool isOpen() const { return _window != nullptr; }

    SDL_Window* sdlWindow() const { return _window; }
    // The size of the drawable in pixels, and of the window in screen coordinates.
    void DrawableSize(int& width, int& height) const;
    void WindowSize(int& width, int& height) const;
    void Swap();
    bool vsync() const { return _vsync; }
    // True when the context came through EGL, false for GLX.
    bool egl() const { return std::string_view(_contextApi) == "EGL"; }
    // "OpenGL 4.5 (Core Profile) Mesa ... (llvmpipe ...) through EGL" style description for the
    // log: the version, the renderer and the API the context came through (EGL or GLX).
    std::string Describe() const;

  private:
    bool MakeWindowAndContext(const WindowOptions& options, std::string& error);
    void DropWindowAndContext();

    SDL_Window* _window = nullptr;
    void* _context = nullptr;
    bool _vsync = false;
    const char* _contextApi = "";
    bool _ownsVideo = false;
};

}  // namespace engine::sdl
