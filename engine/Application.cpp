/*
 * Keeps the application's state in one process-wide record that every static function reads or
 * changes through App(). Focus and pause reports pass through one helper, which stores the new
 * value before it tells the components and the listeners. A quit is a flag that stays set, with a
 * second flag that lets the frame loop collect the notification once. Web addresses are recorded
 * first and then go to the installed opener, which checks them before it starts a program. Nothing
 * here takes a lock, so calls must not overlap between threads.
 */
#include "engine/Application.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <thread>

#include "engine/EngineInternal.h"
#include "engine/Log.h"

// POSIX leaves this declaration to the program; it passes the current environment on to the
// opener.
extern char** environ;

namespace engine {

namespace {

// ResetForTests sets these same starting values by hand, so a new field or a changed default has
// to be entered there too.
struct AppState {
    std::string version = "1.0.0";
    bool focused = true;
    bool paused = false;
    bool runInBackground = false;
    int targetFrameRate = -1;
    bool quitRequested = false;
    bool quitNotified = false;
    std::vector<std::string> urls;
    std::shared_ptr<IUrlOpener> opener;
    Event<bool> focusChanged;
    Event<bool> pauseChanged;
    Event<> quitEvent;
};

AppState& App() {
    static AppState* state = new AppState();  // outlives every component
    return *state;
}

// Only text is lowered, so prefix must be given in lower case. The range test covers ASCII letters
// and does not depend on the locale.
bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i) {
        char c = text[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != prefix[i]) return false;
    }
    return true;
}

}  // namespace

bool DesktopUrlOpener::IsOpenableUrl(std::string_view url) {
    constexpr size_t MaxLength = 8192;
    if (url.size() > MaxLength) return false;
    size_t schemeLength = 0;
    if (StartsWithNoCase(url, "https://"))
        schemeLength = 8;
    else if (StartsWithNoCase(url, "http://"))
        schemeLength = 7;
    else
        return false;
    for (char ch : url) {
        auto b = static_cast<unsigned char>(ch);
        if (b <= 0x20 || b >= 0x7f) return false;  // whitespace, control, non-ASCII
    }
    std::string_view rest = url.substr(schemeLength);
    // Without a path, query or fragment this is npos, and substr then takes everything that is
    // left.
    size_t hostEnd = rest.find_first_of("/?#");
    std::string_view authority = rest.substr(0, hostEnd);
    // User details may stand before the host, so the host begins after the last @. The authority
    // "user@:80" leaves ":80", a port without a host, and is refused.
    size_t at = authority.rfind('@');
    std::string_view host = at == std::string_view::npos ? authority : authority.substr(at + 1);
    return !host.empty() && host[0] != ':';
}

bool DesktopUrlOpener::Open(const std::string& url) {
    if (!IsOpenableUrl(url)) {
        Log::Warning("[Application] Refused to open an address that is not a plain http or https address");
        return false;
    }
    // argv needs writable characters, so the name and the address are copied into local strings
    // that last through the call.
    std::string program = _program;
    std::string argument = url;
    char* argv[] = {program.data(), argument.data(), nullptr};
    pid_t pid = 0;
    // The call returns its error number instead of setting errno, so the message is made from rc.
    // Zero means only that the program was started.
    int rc = posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ);
    if (rc != 0) {
        Log::Warning("[Application] Could not start " + _program + ": " + std::strerror(rc));
        return false;
    }
    // Reap the opener without holding up the frame.
    std::thread([pid] {
        int status = 0;
        // A signal can interrupt the wait, which is then repeated. Without a wait the finished
        // child would stay in the process table; its exit status is not used.
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
    }).detach();
    return true;
}

const std::string& Application::Version() {
    return App().version;
}
std::string_view Application::Platform() {
#if defined(__ANDROID__)
    return "Android";
#elif defined(_WIN32)
    return "Windows";
#elif defined(__APPLE__)
    return "macOS";
#else
    return "Linux";
#endif
}

void Application::SetVersion(std::string version) {
    App().version = std::move(version);
}

bool Application::IsFocused() {
    return App().focused;
}

namespace {
// Stores a new platform state, tells every live component, then raises the event.
void ChangeState(bool& field, bool value, const char* callback, void (Component::*notify)(bool), Event<bool>& changed) {
    if (field == value) return;
    // Stored before anyone is told, so a callback that asks for the state gets the new value, and
    // one that reports the same value again returns at once.
    field = value;
    detail::EngineAccess::ForEachLiveComponent(
        [&](Component* c) { detail::EngineAccess::Invoke(c, callback, [&] { (c->*notify)(value); }); });
    changed.Raise(value);
}
}  // namespace

void Application::SetFocused(bool focused) {
    AppState& app = App();
    ChangeState(app.focused, focused, "OnApplicationFocus", &Component::OnApplicationFocus, app.focusChanged);
}

bool Application::IsPaused() {
    return App().paused;
}

void Application::SetPaused(bool paused) {
    AppState& app = App();
    ChangeState(app.paused, paused, "OnApplicationPause", &Component::OnApplicationPause, app.pauseChanged);
}

Event<bool>& Application::FocusChanged() {
    return App().focusChanged;
}
Event<bool>& Application::PauseChanged() {
    return App().pauseChanged;
}

bool Application::RunInBackground() {
    return App().runInBackground;
}
void Application::SetRunInBackground(bool run) {
    App().runInBackground = run;
}
int Application::TargetFrameRate() {
    return App().targetFrameRate;
}
void Application::SetTargetFrameRate(int fps) {
    App().targetFrameRate = fps;
}

void Application::Quit() {
    AppState& app = App();
    if (app.quitRequested) return;
    // Set before the event is raised, so a listener that calls Quit again does not raise it a
    // second time.
    app.quitRequested = true;
    app.quitEvent.Raise();
}

bool Application::IsQuitRequested() {
    return App().quitRequested;
}
Event<>& Application::QuitRequested() {
    return App().quitEvent;
}

// The first call after a quit uses the notification up; later calls return false until the state
// is reset.
bool Application::TakeQuitNotification() {
    AppState& app = App();
    if (!app.quitRequested || app.quitNotified) return false;
    app.quitNotified = true;
    return true;
}

bool Application::OpenURL(std::string_view url) {
    AppState& app = App();
    // Recorded before the opener is looked at, so refused addresses and those without an opener
    // are listed too.
    app.urls.emplace_back(url);
    if (!app.opener) return false;
    // This copy keeps the opener alive through the call even if it is replaced meanwhile.
    std::shared_ptr<IUrlOpener> opener = app.opener;
    std::string address(url);
    return opener->Open(address);
}

const std::vector<std::string>& Application::OpenedUrls() {
    return App().urls;
}

std::string Application::LastOpenedUrl() {
    const auto& urls = App().urls;
    return urls.empty() ? std::string() : urls.back();
}

void Application::SetUrlOpener(std::shared_ptr<IUrlOpener> opener) {
    App().opener = std::move(opener);
}

// Writes the fields directly, so no component or listener hears of the change, and drops the
// listeners so that none carries over into the next test.
void Application::ResetForTests() {
    AppState& app = App();
    app.version = "1.0.0";
    app.focused = true;
    app.paused = false;
    app.runInBackground = false;
    app.targetFrameRate = -1;
    app.quitRequested = false;
    app.quitNotified = false;
    app.urls.clear();
    app.opener.reset();
    app.focusChanged.Clear();
    app.pauseChanged.Clear();
    app.quitEvent.Clear();
}

}  // namespace engine
