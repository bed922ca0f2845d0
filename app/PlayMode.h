#pragma once
// The play mode (qelt_client --window --play): the client for a person, with
// nothing scripted. The set-up is the main job's (the client configuration,
// the texts, the scenes with the login screen); the person then types, clicks
// and plays until they quit:
// - on the login screen Escape asks the quit question, whose confirmation quits;
// - closing the window logs out first when the player is in the world (the HUD
//   menu bar's logout overlay with the server's countdown) and quits when the
//   logout completes; a close while that logout runs quits at once, and a logout
//   that ends without completing (cancelled, refused, timed out) withdraws the
//   close. Elsewhere the close quits at once.
// The remembered accounts, the settings and the key bindings go where the
// program keeps them: the preference and secret stores in place (by default the
// files under the user's configuration and data folders).
#include <string>

#include "app/MainRoad.h"
#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Ref.h"
#include "net/NetworkClient.h"

namespace QELT::App {

class PlaySession final : public engine::Component {
public:
    std::string_view TypeName() const override { return "PlaySession"; }

    // The session of this run, or nullptr.
    static PlaySession* Instance();

    // The window's close button (see the top of this file).
    void RequestClose();
    // The window's close handler: the session's RequestClose, or a plain quit without one.
    static void OnWindowClose();
    // A close waits for its logout.
    bool ClosingAfterLogout() const { return _closing; }

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    void EndClose();

    bool _closing = false;
    engine::EventToken _completeToken = 0;
    engine::Ref<Network::NetworkClient> _client;  // the network client the close's logout runs on
};

// Sets the client up for a person on the process's engine (PrepareClient),
// makes the persistent play session and asks for the login scene.
engine::Object* StartPlayMode(const Options& options);

// Where the in-process server of the play mode keeps the device tokens it
// issued (as digests, beside the client's secret file), so that a remembered
// account logs in with its token after a restart.
std::string LocalServerDeviceFile();

}  // namespace QELT::App
