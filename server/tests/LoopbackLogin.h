#pragma once
// The login that the single-player loopback tests begin with: the login scene,
// the development account's login against the local server, and the waits
// until gameplay is ready and, when asked, until the loading overlay is gone;
// and the English texts the loopback tests read the screens in.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "AssetsDir.h"
#include "content/Scenes.h"
#include "engine/Localisation.h"
#include "engine/Log.h"
#include "engine/SceneGraph.h"
#include "session/ClientSessionCoordinator.h"
#include "testing/EndToEnd.h"
#include "ui/LoadingScreenController.h"
#include "ui/Loc.h"

namespace QELT::Testing::TestSupport {

// The program's English texts while a fixture holds it (a member). Without a
// locale Loc::L gives the bare key and drops its arguments, so a test that
// compares a shown text with Loc::L would miss a wrong or missing argument.
class EnglishTexts {
public:
    EnglishTexts() { UI::Loc::Start(std::string(QELT_ASSETS_DIR) + "/Localization", std::string("en"), "en"); }
    ~EnglishTexts() {
        engine::Localisation::Instance().Clear();
        UI::Loc::ResetWarnings();
    }
    EnglishTexts(const EnglishTexts&) = delete;
    EnglishTexts& operator=(const EnglishTexts&) = delete;
};

enum class LoginWait { GameplayReady, WorldShown };

// The result names the wait that ran out, with the captured log. Callers assert
// on it: an assertion inside this helper would end only the helper, not the test.
inline ::testing::AssertionResult LogInOverLoopback(RealTimeStepper& stepper, std::uint16_t port,
                                                    const engine::LogCapture& log,
                                                    LoginWait wait = LoginWait::WorldShown, double seconds = 5.0) {
    using Network::ClientSessionCoordinator;
    engine::SceneManager::LoadScene(std::string(LoginSceneName));
    stepper.Step();
    ClientSessionCoordinator* coordinator = ClientSessionCoordinator::Instance();
    if (!coordinator) return ::testing::AssertionFailure() << "the login scene made no session coordinator";
    coordinator->StartLogin("dev@localhost", "dev-password", "127.0.0.1", port, false);
    if (!stepper.Until(
            [] {
                return ClientSessionCoordinator::Instance()->State() == Network::ClientSessionState::GameplayReady;
            },
            seconds))
        return ::testing::AssertionFailure() << "gameplay was not ready in time\n" << log.AllText();
    if (wait == LoginWait::WorldShown && !stepper.Until(
                                             [] {
                                                 auto* overlay = UI::LoadingScreenController::Instance();
                                                 return overlay && !overlay->IsVisible();
                                             },
                                             seconds))
        return ::testing::AssertionFailure() << "the loading overlay did not go\n" << log.AllText();
    return ::testing::AssertionSuccess();
}

}  // namespace QELT::Testing::TestSupport
