#pragma once
// The application: version, focus and pause, background running, frame-rate
// target, quit request and opening web addresses.
//
// SetFocused / SetPaused are what the platform (or a test) reports: on a change
// every active, enabled component gets OnApplicationFocus / OnApplicationPause
// at once (execution order), then the FocusChanged / PauseChanged event is raised.
// Quit() only asks: the main loop reads IsQuitRequested(), and at the end of the
// frame every active, enabled component gets OnApplicationQuit once.
//
// OpenURL records every request (tests read OpenedUrls()); it reaches the system
// only through an installed opener. None is installed by default (tests); the
// program installs DesktopUrlOpener, which accepts only http:// and https://
// addresses and runs xdg-open with the address as its one argument, no shell.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Event.h"

namespace engine {

class IUrlOpener {
public:
    virtual ~IUrlOpener() = default;
    // True when the address was handed to the system.
    virtual bool Open(const std::string& url) = 0;
};

class DesktopUrlOpener final : public IUrlOpener {
public:
    // program: the opener run with the address as its only argument (looked up on PATH).
    explicit DesktopUrlOpener(std::string program = "xdg-open") : _program(std::move(program)) {}
    bool Open(const std::string& url) override;

    // An absolute http:// or https:// address (scheme in any case) with a host, and
    // no whitespace, control characters or non-ASCII bytes.
    static bool IsOpenableUrl(std::string_view url);

private:
    std::string _program;
};

class Application {
public:
    static const std::string& Version();
    static void SetVersion(std::string version);
    // The platform the program was built for ("Linux", "Windows", "macOS", "Android").
    static std::string_view Platform();
    // The version of this engine layer.
    static std::string_view EngineVersion() { return "qelt-engine 1"; }

    static bool IsFocused();
    static void SetFocused(bool focused);
    static bool IsPaused();
    static void SetPaused(bool paused);
    static Event<bool>& FocusChanged();
    static Event<bool>& PauseChanged();

    static bool RunInBackground();
    static void SetRunInBackground(bool run);
    // Frames per second the main loop aims at; 0 or less means as fast as possible.
    static int TargetFrameRate();
    static void SetTargetFrameRate(int fps);

    static void Quit();
    static bool IsQuitRequested();
    static Event<>& QuitRequested();

    // Records the address and hands it to the opener when one is installed.
    // Returns whether the opener accepted it (false without an opener).
    static bool OpenURL(std::string_view url);
    static const std::vector<std::string>& OpenedUrls();
    // "" when none.
    static std::string LastOpenedUrl();
    static void SetUrlOpener(std::shared_ptr<IUrlOpener> opener);

    static void ResetForTests();

    // For the frame loop: true once after Quit(), when OnApplicationQuit is due.
    static bool TakeQuitNotification();
};

}  // namespace engine
