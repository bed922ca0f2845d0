/*
 * Sets the frame rate by window focus: Awake allows running in the background and applies the
 * foreground rate, then Update polls the focus and switches the rate when it changes. The focus
 * and pause callbacks only log.
 */
#include "net/RunInBackgroundHelper.h"

#include "engine/Application.h"
#include "engine/Format.h"
#include "engine/Log.h"

namespace QELT::Network {

void RunInBackgroundHelper::Awake() {
    engine::Application::SetRunInBackground(true);
    engine::Application::SetTargetFrameRate(targetFrameRate);
    engine::Log::Info(
        engine::Format("[RunInBackgroundHelper] Initialized - runInBackground=TRUE, targetFPS={0}", targetFrameRate));
}

void RunInBackgroundHelper::Update() {
    const bool focused = engine::Application::IsFocused();
    // wasApplicationFocused starts true, matching the rate set in Awake, so a client started
    // without focus drops to the background rate on its first Update. A rate field edited later
    // takes effect at the next focus change.
    if (focused == wasApplicationFocused) return;
    wasApplicationFocused = focused;
    const int rate = focused ? targetFrameRate : backgroundFrameRate;
    engine::Application::SetTargetFrameRate(rate);
    if (showDebugInfo) {
        engine::Log::Info(engine::Format(focused ? "[RunInBackgroundHelper] Window FOCUSED - FPS target: {0}"
                                                 : "[RunInBackgroundHelper] Window UNFOCUSED - FPS target: {0}",
                                         rate));
    }
}

void RunInBackgroundHelper::OnApplicationFocus(bool focused) {
    if (showDebugInfo) engine::Log::Info(engine::Format("[RunInBackgroundHelper] OnApplicationFocus: {0}", focused));
}

void RunInBackgroundHelper::OnApplicationPause(bool paused) {
    if (showDebugInfo) engine::Log::Info(engine::Format("[RunInBackgroundHelper] OnApplicationPause: {0}", paused));
}

}  // namespace QELT::Network
