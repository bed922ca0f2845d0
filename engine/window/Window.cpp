/*
 * Runs the engine inside one SDL2 window with an OpenGL context, carrying input and size in and
 * pictures and sound out. Open builds the parts in the order they depend on each other, and the
 * destructor takes them down in reverse need. Each frame pumps events into the input queue, steps
 * the engine, feeds the sound, draws, saves requested screenshots and then swaps buffers. Window
 * points and drawn pixels are kept as separate sizes, which ReportSize refreshes and the pointer
 * and touch conversions rely on. Display's version number tells a size asked for by the game from
 * one this window reported itself.
 */
#include "engine/window/Window.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>

#include "engine/Application.h"
#include "engine/Cursor.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/ScreenCapture.h"
#include "engine/Time.h"
#include "engine/device/Display.h"
#include "engine/input/InputSystem.h"
#include "engine/window/Gl.h"
#include "engine/window/KeyMap.h"

namespace engine::window {

namespace {
// Set once an SDL window exists and cleared by the destructor that destroys it. A failure later in
// Open destroys the half-built Window, which clears the flag, so Open can be tried again.
bool g_open = false;
}

std::unique_ptr<Window> Window::Open(const WindowOptions& options, std::string* error) {
    auto fail = [error](std::string why) -> std::unique_ptr<Window> {
        if (error) *error = std::move(why);
        return nullptr;
    };
    if (g_open) return fail("a window is already open");
    // Touches and the mouse stay apart: no mouse reports made up from touches, nor the reverse.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    // SDL counts subsystem starts, so a success here needs exactly one matching quit: on the
    // window failure path below, or in the destructor once a window exists.
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) return fail(std::string("SDL: ") + SDL_GetError());
    // SDL reads these attributes when it creates the window and the context, so they have to be
    // set before both.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    flags |= options.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
    std::unique_ptr<Window> w(new Window());
    w->_window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                  std::max(1, options.width), std::max(1, options.height), flags);
    if (!w->_window) {
        // The reason is copied before the subsystem quits, since later SDL calls may change the
        // error text. The quit is done by hand because the destructor skips it when there is no
        // window.
        std::string why = std::string("SDL window: ") + SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return fail(why);
    }
    g_open = true;  // from here the destructor closes what was opened
    w->_context = SDL_GL_CreateContext(w->_window);
    if (!w->_context) return fail(std::string("OpenGL 3.3 core context: ") + SDL_GetError());
    SDL_GL_MakeCurrent(w->_window, w->_context);
    // The swap interval belongs to the current context, so this follows SDL_GL_MakeCurrent.
    SDL_GL_SetSwapInterval(options.vsync ? 1 : 0);
    w->_renderer = std::make_unique<FrameRenderer>();
    if (!w->_renderer->Valid()) return fail("the drawing program did not build");
    w->_renderer->SetImageFolder(options.imageFolder);
    Log::Info(std::string("[Window] OpenGL ") + reinterpret_cast<const char*>(glGetString(GL_VERSION)) + " on " +
              w->GlRenderer());
    if (options.sound) {
        // Sound is optional: a failure is logged, _audio stays null and Frame skips the pump.
        std::string why;
        w->_audio = AudioDevice::Open(&why);
        if (w->_audio) {
            Log::Info("[Window] Sound on the default device at " + std::to_string(w->_audio->SampleRate()) + " Hz");
        } else {
            Log::Info("[Window] No sound: " + why);
        }
    }

    SDL_DisplayMode mode{};
    if (SDL_GetCurrentDisplayMode(SDL_GetWindowDisplayIndex(w->_window), &mode) == 0) {
        Resolution r;
        r.width = mode.w;
        r.height = mode.h;
        // SDL gives a refresh rate of 0 when it does not know it; 60 stands in then.
        r.refreshRate.numerator = mode.refresh_rate > 0 ? static_cast<std::uint32_t>(mode.refresh_rate) : 60u;
        Display::SetDisplayMode(r);
    }
    float dpi = 0.0f;
    if (SDL_GetDisplayDPI(SDL_GetWindowDisplayIndex(w->_window), &dpi, nullptr, nullptr) == 0 && dpi > 0.0f) {
        Display::SetDpi(dpi);
    }
    // Comes after the display mode and DPI are set, so the version it remembers includes whatever
    // those calls did and the first PumpEvents sees no size request in them.
    w->ReportSize();
    InputSystem::Queue(InputEvent::Attach(InputDevice::Keyboard));
    InputSystem::Queue(InputEvent::Attach(InputDevice::Mouse));
    // SDL sends SDL_TEXTINPUT only while text input is on.
    SDL_StartTextInput();
    return w;
}

Window::~Window() {
    // The default pointer goes back first, so none of the made cursors is on show while they are
    // freed.
    if (!_cursors.empty()) SDL_SetCursor(SDL_GetDefaultCursor());
    for (const MadeCursor& c : _cursors) SDL_FreeCursor(c.cursor);
    _audio.reset();
    // The renderer goes while the context still exists. Left to the member's own destruction, it
    // would run after this body, with the context already deleted.
    _renderer.reset();
    if (_context) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(_context));
    if (_window) {
        SDL_DestroyWindow(_window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        g_open = false;
    }
}

const char* Window::GlRenderer() const {
    // glGetString gives null on an error; callers get an empty string instead, which can be
    // appended to a log line.
    const GLubyte* name = glGetString(GL_RENDERER);
    return name ? reinterpret_cast<const char*>(name) : "";
}

void Window::ReportSize() {
    SDL_GetWindowSize(_window, &_windowWidth, &_windowHeight);
    SDL_GL_GetDrawableSize(_window, &_width, &_height);
    // A drawn size of at least 1 x 1 keeps later divisions and buffer sizes valid. The window size
    // in points is not clamped, so ToScreen tests it for zero.
    _width = std::max(1, _width);
    _height = std::max(1, _height);
    Display::SetWindowSize(_width, _height);
    _reportedWidth = _width;
    _reportedHeight = _height;
    // Taken after SetWindowSize, so this window's own report is not mistaken for a request by the
    // game in FollowRequestedSize.
    _displayVersion = Display::Version();
}

void Window::FollowRequestedSize() {
    if (Display::Version() == _displayVersion) return;
    _displayVersion = Display::Version();
    const bool full = Display::IsFullScreen();
    const bool isFull = (SDL_GetWindowFlags(_window) & SDL_WINDOW_FULLSCREEN) != 0;
    if (full != isFull) {
        SDL_SetWindowFullscreen(_window, full ? (Display::GetFullScreenMode() == FullScreenMode::ExclusiveFullScreen
                                                     ? SDL_WINDOW_FULLSCREEN
                                                     : SDL_WINDOW_FULLSCREEN_DESKTOP)
                                              : 0);
    }
    // Compared with the size last reported, so a version change that leaves the size alone does
    // not resize the window.
    if (!full && (Display::Width() != _reportedWidth || Display::Height() != _reportedHeight)) {
        SDL_SetWindowSize(_window, Display::Width(), Display::Height());
    }
    // The platform may grant another size than the one asked, so the real one is read back and
    // becomes Display's size.
    ReportSize();
}

Vector2 Window::ToScreen(float windowX, float windowY) const {
    // Window points to drawn pixels (they differ on high-density screens), y flipped up.
    const float sx = _windowWidth > 0 ? static_cast<float>(_width) / static_cast<float>(_windowWidth) : 1.0f;
    const float sy = _windowHeight > 0 ? static_cast<float>(_height) / static_cast<float>(_windowHeight) : 1.0f;
    // The -1 maps the top row to the last pixel row. With a 640 x 360 window drawn at 1280 x 720,
    // the point (10, 20) becomes (20, 720 - 1 - 40) = (20, 679).
    return {windowX * sx, static_cast<float>(_height) - 1.0f - windowY * sy};
}

Vector2 Window::PointerAt(int windowX, int windowY) const {
    // A locked pointer stays at the centre of the view, wherever the mouse moves.
    if (_cursorLock == static_cast<int>(CursorLockMode::Locked)) {
        return ToScreen(static_cast<float>(_windowWidth / 2), static_cast<float>(_windowHeight / 2));
    }
    return ToScreen(static_cast<float>(windowX), static_cast<float>(windowY));
}

// Gives each finger a small number from 1 up, kept until HandleEvent erases it on finger up. If
// SDL uses the same finger id again, the new touch gets a new number.
int Window::TouchId(std::int64_t finger) {
    auto it = _touches.find(finger);
    if (it != _touches.end()) return it->second;
    const int id = _nextTouch++;
    _touches.emplace(finger, id);
    return id;
}

void Window::HandleEvent(const SDL_Event& e) {
    switch (e.type) {
    case SDL_QUIT:
        // Only noted here; PumpEvents acts on it once the queue is empty.
        _closeAsked = true;
        break;
    case SDL_WINDOWEVENT:
        switch (e.window.event) {
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_RESIZED:
            // One resize can send both events. ReportSize asks SDL for the current size instead of
            // reading the event, so a second call just repeats the first.
            ReportSize();
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            Application::SetFocused(true);
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            Application::SetFocused(false);
            break;
        case SDL_WINDOWEVENT_CLOSE:
            _closeAsked = true;
            break;
        default:
            break;
        }
        break;
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        if (e.key.repeat) break;  // held, not pressed again
        const Key key = KeyFromScancode(e.key.keysym.scancode);
        if (key == Key::None) break;
        InputSystem::Queue(e.type == SDL_KEYDOWN ? InputEvent::KeyDown(key) : InputEvent::KeyUp(key));
        break;
    }
    case SDL_TEXTINPUT:
        // Typed text travels apart from the keys, so the repeat filter above does not stop text
        // that a held key repeats.
        InputSystem::Queue(InputEvent::Typed(e.text.text));
        break;
    case SDL_MOUSEMOTION:
        if (e.motion.which == SDL_TOUCH_MOUSEID) break;
        InputSystem::Queue(InputEvent::MouseMove(PointerAt(e.motion.x, e.motion.y)));
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        if (e.button.which == SDL_TOUCH_MOUSEID) break;
        MouseButton button;
        switch (e.button.button) {
        case SDL_BUTTON_LEFT:
            button = MouseButton::Left;
            break;
        case SDL_BUTTON_RIGHT:
            button = MouseButton::Right;
            break;
        case SDL_BUTTON_MIDDLE:
            button = MouseButton::Middle;
            break;
        case SDL_BUTTON_X1:
            button = MouseButton::Back;
            break;
        case SDL_BUTTON_X2:
            button = MouseButton::Forward;
            break;
        default:
            // Returns rather than breaks: a break would only leave the inner switch and queue a
            // press with button unset.
            return;
        }
        // The press happens where the event says, even without a motion report before it.
        InputSystem::Queue(InputEvent::MouseMove(PointerAt(e.button.x, e.button.y)));
        InputSystem::Queue(e.type == SDL_MOUSEBUTTONDOWN ? InputEvent::MouseDown(button) : InputEvent::MouseUp(button));
        break;
    }
    case SDL_MOUSEWHEEL: {
        if (e.wheel.which == SDL_TOUCH_MOUSEID) break;
        // SDL reports opposite signs when the system's scroll direction is flipped; a preciseY of
        // 1 then goes out as -1.
        const float flip = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
        InputSystem::Queue(InputEvent::Scroll({e.wheel.preciseX * flip, e.wheel.preciseY * flip}));
        break;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
        // SDL gives finger positions as fractions of the window. At 1280 x 720 with equal drawn
        // size, (0.5, 0.25) is the point (640, 180), which ToScreen turns into (640, 539).
        const Vector2 p =
            ToScreen(e.tfinger.x * static_cast<float>(_windowWidth), e.tfinger.y * static_cast<float>(_windowHeight));
        const int id = TouchId(e.tfinger.fingerId);
        if (e.type == SDL_FINGERDOWN) {
            InputSystem::Queue(InputEvent::TouchBegin(id, p));
        } else if (e.type == SDL_FINGERMOTION) {
            InputSystem::Queue(InputEvent::TouchMove(id, p));
        } else {
            InputSystem::Queue(InputEvent::TouchEnd(id, p));
            // Erased only after the end report is queued under the same number the touch began
            // with.
            _touches.erase(e.tfinger.fingerId);
        }
        break;
    }
    default:
        break;
    }
}

void Window::PumpEvents() {
    // Runs before the polling so that pointer positions in this batch are converted with the sizes
    // of the window as it now is.
    FollowRequestedSize();
    SDL_Event e;
    _closeAsked = false;
    while (SDL_PollEvent(&e)) HandleEvent(e);
    // Closing the last window sends both a window close and a quit: one request.
    if (!_closeAsked) return;
    _closeAsked = false;
    if (_closeHandler) {
        _closeHandler();
    } else {
        Application::Quit();
    }
}

void Window::Draw() {
    // Done here, after Engine::Step in Frame, so a cursor change made by a script shows in the
    // same frame.
    FollowCursor();
    _renderer->Draw(_width, _height);
}

// Returns null when the image cannot be used, and FollowCursor then shows the default pointer. The
// cursor returned stays owned by _cursors; the caller must not free it.
SDL_Cursor* Window::MakeCursor(const std::shared_ptr<Texture2D>& image, Vector2 hotspot) {
    if (!image->IsReadable()) return nullptr;
    const int w = image->Width(), h = image->Height();
    const auto pixels = image->GetPixels32();
    // The copy loop indexes by width and height, so a pixel count that disagrees with them is
    // refused.
    if (w <= 0 || h <= 0 || pixels.size() != static_cast<std::size_t>(w) * static_cast<std::size_t>(h)) return nullptr;
    // SDL needs the hotspot inside the image. For a 32 x 32 image, (40, 7.6) becomes (31, 8).
    const int hotX = std::clamp(static_cast<int>(std::lround(hotspot.x)), 0, w - 1);
    const int hotY = std::clamp(static_cast<int>(std::lround(hotspot.y)), 0, h - 1);
    const std::uint64_t applied = image->ApplyCount();
    // ApplyCount is part of the match, so pixels applied again give a new cursor. An expired image
    // locks to null and cannot match, even if a new texture has its old address.
    for (const MadeCursor& c : _cursors)
        if (c.image.lock() == image && c.applied == applied && c.hotX == hotX && c.hotY == hotY) return c.cursor;
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    if (!surface) return nullptr;
    // The image's rows run from the bottom, the pointer's from the top.
    for (int y = 0; y < h; ++y) {
        // Rows are stepped by pitch, in bytes, because SDL may pad a row beyond w * 4.
        auto* row = static_cast<std::uint8_t*>(surface->pixels) + static_cast<std::ptrdiff_t>(y) * surface->pitch;
        for (int x = 0; x < w; ++x) {
            const Color32 p = pixels[static_cast<std::size_t>(h - 1 - y) * w + x];
            row[x * 4 + 0] = p.r;
            row[x * 4 + 1] = p.g;
            row[x * 4 + 2] = p.b;
            row[x * 4 + 3] = p.a;
        }
    }
    SDL_Cursor* cursor = SDL_CreateColorCursor(surface, hotX, hotY);
    // The cursor keeps no hold on the surface, so it is freed here for success and failure alike.
    SDL_FreeSurface(surface);
    if (!cursor) {
        Log::Warning(std::string("[Window] The cursor image could not become a pointer: ") + SDL_GetError());
        return nullptr;
    }
    // Pointers of images no one holds any more go.
    std::erase_if(_cursors, [](const MadeCursor& c) {
        // The predicate also frees the SDL cursor, because erasing the entry drops the last
        // pointer to it.
        if (!c.image.expired()) return false;
        SDL_FreeCursor(c.cursor);
        return true;
    });
    _cursors.push_back({image, applied, hotX, hotY, cursor});
    ++_cursorsMade;
    return cursor;
}

void Window::FollowCursor() {
    const int visible = Cursor::Visible() ? 1 : 0;
    // _cursorVisible and _cursorLock start at -1, which matches no real state, so the first call
    // applies both.
    if (visible != _cursorVisible) {
        SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE);
        _cursorVisible = visible;
    }
    const int lock = static_cast<int>(Cursor::LockState());
    if (lock != _cursorLock) {
        // Locked: the pointer is hidden and held in the window, and reads the view's
        // centre; confined: it moves freely but cannot leave the window.
        const bool locked = lock == static_cast<int>(CursorLockMode::Locked);
        if (SDL_SetRelativeMouseMode(locked ? SDL_TRUE : SDL_FALSE) != 0 && locked) {
            Log::Warning(std::string("[Window] The pointer cannot be locked here: ") + SDL_GetError());
        }
        SDL_SetWindowGrab(_window, lock == static_cast<int>(CursorLockMode::Confined) ? SDL_TRUE : SDL_FALSE);
        // Set even when locking failed, so the warning does not repeat every frame. It must come
        // before PointerAt below, which reads it and, when locked, ignores the (0, 0) and gives
        // the centre.
        _cursorLock = lock;
        if (locked) InputSystem::Queue(InputEvent::MouseMove(PointerAt(0, 0)));
    }
    const std::shared_ptr<Texture2D>& image = Cursor::Image();
    const std::uint64_t applied = image ? image->ApplyCount() : 0;
    // The image pointer alone would miss pixels changed in place, which ApplyCount shows, and a
    // new hotspot for the same image, which is left to SetCount.
    if (Cursor::SetCount() == _cursorSetCount && image.get() == _cursorImage && applied == _cursorApplied) return;
    _cursorSetCount = Cursor::SetCount();
    _cursorImage = image.get();
    _cursorApplied = applied;
    SDL_Cursor* cursor = image ? MakeCursor(image, Cursor::Hotspot()) : nullptr;
    SDL_SetCursor(cursor ? cursor : SDL_GetDefaultCursor());
    _shownCursor = cursor ? image.get() : nullptr;
}

void Window::Present() {
    SDL_GL_SwapWindow(_window);
}

void Window::Frame() {
    // Events are queued before the step so that this frame's step can take them.
    PumpEvents();
    Engine::Step();
    if (_audio) _audio->Pump(Time::UnscaledDeltaTime());
    Draw();
    if (!_screenshotPath.empty()) {
        // Saved before Present, because the back buffer's contents are undefined after a swap. The
        // path is cleared whether or not the write worked, so a request is tried once.
        SaveScreenshot(_screenshotPath);
        _screenshotPath.clear();
    }
    SavePendingScreenshots();
    Present();
}

std::int64_t Window::RunMainLoop(std::int64_t maxFrames) {
    std::int64_t frames = 0;
    double next = Engine::Clock().Seconds();
    // A negative maxFrames sets no limit; 0 runs no frame at all.
    while ((maxFrames < 0 || frames < maxFrames) && !Application::IsQuitRequested()) {
        Frame();
        ++frames;
        if (Application::IsQuitRequested()) break;
        const int fps = Application::TargetFrameRate();
        // Without a target rate there is no sleep, and next stays behind. If a rate is set later,
        // the first paced frame finds itself late and starts the schedule from now.
        if (fps <= 0) continue;
        // Advances from the planned time, not from now, so a sleep that runs slightly long is made
        // up by the next one. At 50 frames per second the step is 0.02 s: a frame that took 0.005
        // s sleeps about 0.015 s.
        next += 1.0 / fps;
        const double now = Engine::Clock().Seconds();
        if (next > now) {
            std::this_thread::sleep_for(std::chrono::duration<double>(next - now));
        } else {
            next = now;  // behind: no burst of frames to catch up
        }
    }
    return frames;
}

Color32 Window::ReadPixel(int x, int y) const {
    std::uint8_t p[4] = {};
    // A point outside the drawn surface gives a default Color32 without asking GL. Row 0 is the
    // bottom one in GL too, so y needs no flip.
    if (x < 0 || y < 0 || x >= _width || y >= _height) return {};
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
    return {p[0], p[1], p[2], p[3]};
}

RgbaImage Window::ReadFrame() const {
    RgbaImage image;
    image.width = _width;
    image.height = _height;
    image.pixels.resize(static_cast<std::size_t>(_width) * _height * 4);
    std::vector<std::uint8_t> rows(image.pixels.size());
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, _width, _height, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
    // GL reads bottom up; pictures run top down.
    const std::size_t row = static_cast<std::size_t>(_width) * 4;
    for (int y = 0; y < _height; ++y) {
        // For a height of 720, GL's row 0 lands in picture row 719 and row 719 in picture row 0.
        std::copy_n(rows.data() + static_cast<std::size_t>(y) * row, row,
                    image.pixels.data() + static_cast<std::size_t>(_height - 1 - y) * row);
    }
    return image;
}

bool Window::SaveScreenshot(const std::string& path) const {
    return WritePng(path, ReadFrame());
}

void Window::SavePendingScreenshots() const {
    if (!ScreenCapture::HasPending()) return;
    // Every path gets its own read-back of the same back buffer, and one failed write is logged
    // without stopping the rest.
    for (const std::string& path : ScreenCapture::TakePending()) {
        if (!SaveScreenshot(path)) Log::Warning("[Window] The screenshot could not be written: " + path);
    }
}

}  // namespace engine::window
