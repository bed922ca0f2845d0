// The client program: a headless frame loop on the real clock.
//
// For now it loads a small "LoginScene" whose one persistent object logs a line
// for its first frames and then asks the application to quit.
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>

#include "engine/Application.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/SceneGraph.h"

namespace {

class DemoHeartbeat : public engine::Component {
public:
    explicit DemoHeartbeat(int frames) : frames_(frames) {}

    void Awake() override { engine::Log::Info(LogTag() + "Awake in scene " + engine::SceneManager::ActiveSceneName()); }
    void Update() override {
        ++updates_;
        engine::Log::Info(LogTag() + "frame " + std::to_string(engine::Time::FrameCount()) + ", dt " +
                          std::to_string(engine::Time::UnscaledDeltaTime()) + " s");
        if (updates_ >= frames_) engine::Application::Quit();
    }
    void OnApplicationQuit() override { engine::Log::Info(LogTag() + "quitting after " + std::to_string(updates_) + " updates"); }

private:
    int frames_;
    int updates_ = 0;
};

}  // namespace

int main() {
    using engine::Application;
    engine::Log::Info("[Client] starting");
    engine::Application::SetUrlOpener(std::make_shared<engine::DesktopUrlOpener>());
    Application::SetTargetFrameRate(60);

    engine::SceneManager::RegisterScene("LoginScene", [](engine::Scene&) {
        engine::Object* bootstrap = engine::Object::Create("Bootstrap");
        bootstrap->AddComponent<DemoHeartbeat>(5);
        engine::DontDestroyOnLoad(bootstrap);
    });
    engine::SceneManager::LoadScene("LoginScene");

    auto started = std::chrono::steady_clock::now();
    std::int64_t frames = engine::Engine::RunMainLoop(120);  // a safety limit of about 2 s
    double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    engine::Engine::DestroyAllObjects();

    std::printf("frames %lld, elapsed %.3f s, quit requested %s\n", static_cast<long long>(frames), elapsed,
                Application::IsQuitRequested() ? "yes" : "no");
    return 0;
}
