#pragma once
// The desktop window: an SDL2 window with an OpenGL 3.3 core context that draws
// the engine's state every frame (FrameRenderer) and turns SDL's events into the
// engine's own input and platform state:
//   - keys (by scan code, as the fixed key numbers), typed text, mouse moves,
//     buttons and wheel, and touches become reports on InputSystem's queue, so
//     the devices take them at the start of the next frame like any script's;
//   - a new window size reaches Display::SetWindowSize (the screen size every
//     camera and canvas follows), focus changes Application::SetFocused, and the
//     close button Application::Quit (or the close handler, when one is set);
//   - a window size the game asks through Display::SetResolution is applied;
//   - the engine's cursor image (Cursor::Image, with its hotspot) is the mouse's
//     pointer over the window, made from the image's pixels once per image and
//     hotspot, the platform's arrow when there is none or it cannot be read;
//     Cursor::Visible shows or hides it.
// Positions are pixels of the drawn surface with the origin at the bottom left,
// as the engine's devices keep them.
//
// With WindowOptions::sound the playing audio sources go to the speakers.
//
// Nothing opens until Open is called; only one window exists at a time.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/render/Mesh.h"
#include "engine/render/Texture2D.h"
#include "engine/window/AudioDevice.h"
#include "engine/window/FrameRenderer.h"
#include "engine/window/PngFile.h"

union SDL_Event;
struct SDL_Window;
struct SDL_Cursor;

namespace engine::window {

struct WindowOptions {
    std::string title = "QELT";
    int width = 1280;
    int height = 720;
    // Hidden windows draw and answer events too (tests).
    bool hidden = false;
    // Wait for the display's refresh at every buffer swap.
    bool vsync = true;
    // Where interface sprites' pictures are looked up ("<folder>/<name>.png").
    std::string imageFolder;
    // Play the audio sources through the default sound device (AudioDevice.h);
    // without a device the window stays silent.
    bool sound = false;
};

class Window {
public:
    // Opens the window; none (and the reason in error) when no display or no
    // OpenGL 3.3 context is available.
    static std::unique_ptr<Window> Open(const WindowOptions& options, std::string* error = nullptr);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Size of the drawn surface in pixels.
    int Width() const { return _width; }
    int Height() const { return _height; }

    // Hands SDL's waiting events to the engine (see the top of this file).
    void PumpEvents();
    // Draws the engine's current state into the back buffer.
    void Draw();
    // Shows the back buffer.
    void Present();
    // One frame of the program: events, Engine::Step, drawing, a screenshot when
    // one was asked, presenting.
    void Frame();
    // Frames at Application::TargetFrameRate until Application::Quit() or
    // maxFrames (when >= 0); returns the frames run.
    std::int64_t RunMainLoop(std::int64_t maxFrames = -1);

    // The back buffer as drawn (call between Draw and Present). x, y from the bottom left.
    Color32 ReadPixel(int x, int y) const;
    RgbaImage ReadFrame() const;
    // Writes the back buffer as a PNG file now.
    bool SaveScreenshot(const std::string& path) const;
    // Writes the next frame Frame draws to path.
    void RequestScreenshot(std::string path) { _screenshotPath = std::move(path); }
    // Writes the frame as drawn to every file that ScreenCapture::CaptureScreenshot
    // asked for since the last call (Frame calls it after drawing).
    void SavePendingScreenshots() const;

    // What the close button (and the system's quit) does instead of
    // Application::Quit: an owner with something to finish first quits itself.
    // Called at most once per PumpEvents, however many close events it met.
    void SetCloseHandler(std::function<void()> handler) { _closeHandler = std::move(handler); }

    FrameRenderer& Renderer() { return *_renderer; }
    // The cursor image the pointer shows now (nullptr: the platform's arrow), and
    // how many pointers were made from images so far.
    const Texture2D* ShownCursor() const { return _shownCursor; }
    int CursorsMade() const { return _cursorsMade; }
    const char* GlRenderer() const;

private:
    Window() = default;
    void HandleEvent(const SDL_Event& event);
    Vector2 ToScreen(float windowX, float windowY) const;
    // Where a mouse event at the window point puts the engine's pointer.
    Vector2 PointerAt(int windowX, int windowY) const;
    void ReportSize();
    void FollowRequestedSize();
    int TouchId(std::int64_t finger);
    // Shows the engine's cursor image when it changed since the last call.
    void FollowCursor();
    SDL_Cursor* MakeCursor(const std::shared_ptr<Texture2D>& image, Vector2 hotspot);

    SDL_Window* _window = nullptr;
    void* _context = nullptr;  // SDL_GLContext
    std::unique_ptr<FrameRenderer> _renderer;
    std::unique_ptr<AudioDevice> _audio;
    int _width = 0, _height = 0;
    int _windowWidth = 0, _windowHeight = 0;
    int _reportedWidth = 0, _reportedHeight = 0;
    std::uint64_t _displayVersion = 0;
    std::unordered_map<std::int64_t, int> _touches;
    int _nextTouch = 1;
    std::string _screenshotPath;
    std::function<void()> _closeHandler;
    bool _closeAsked = false;  // within one PumpEvents
    // Pointers made from cursor images, by image, its pixels' version and hotspot.
    struct MadeCursor {
        std::weak_ptr<Texture2D> image;
        std::uint64_t applied;
        int hotX, hotY;
        SDL_Cursor* cursor;
    };
    std::vector<MadeCursor> _cursors;
    std::uint64_t _cursorSetCount = UINT64_MAX;  // Cursor::SetCount when last followed
    const Texture2D* _cursorImage = nullptr;      // Cursor::Image then
    std::uint64_t _cursorApplied = 0;
    const Texture2D* _shownCursor = nullptr;
    int _cursorsMade = 0;
    int _cursorVisible = -1;
    int _cursorLock = -1;  // the CursorLockMode last applied
};

}  // namespace engine::window
