// Installs what the connection (net/) calls up to: the handler list, the
// session reset, the remembered profile, texts, the loading overlay and the
// settings the client sends; and the account store's link to the session (the
// remembered account and its device token).
#include "session/SessionHooks.h"

#include "net/SessionHooks.h"

#include "input/SettingsData.h"
#include "handlers/AccountHandlers.h"
#include "handlers/HandlerList.h"
#include "session/ClientSessionCoordinator.h"
#include "session/LocalPlayerSetup.h"
#include "session/RememberedAccountsStore.h"
#include "session/SessionReset.h"
#include "state/AccountClientState.h"
#include "state/LocalPlayerCache.h"
#include "ui/LoadingScreenController.h"
#include "ui/Loc.h"

namespace QELT::Network {
namespace {

SessionHooks MakeSessionHooks() {
    SessionHooks hooks;
    hooks.RegisterHandlers = &Handlers::RegisterAllHandlers;
    hooks.ResetStores = &SessionReset::ResetStores;
    hooks.CurrentProfile = []() -> std::optional<SessionProfile> {
        ClientSessionCoordinator* coordinator = ClientSessionCoordinator::Instance();
        if (!coordinator) return std::nullopt;
        const std::string& name = State::LocalPlayerCache::PlayerName();
        if (name.empty()) return std::nullopt;
        return SessionProfile{coordinator->SessionEmail(), coordinator->SessionServer(), name,
                              State::LocalPlayerCache::Level(), State::LocalPlayerCache::DesignId()};
    };
    hooks.RememberProfile = [](const SessionProfile& p) {
        RememberedAccountsStore::UpdateProfile(p.email, p.server, p.playerName, p.level, p.designId);
    };
    hooks.Localise = [](std::string_view key, std::span<const engine::FormatArg> args) {
        return args.empty() ? UI::Loc::L(key) : UI::Loc::LArgs(key, args);
    };
    hooks.IsLoadingOverlayVisible = [] {
        UI::LoadingScreenController* overlay = UI::LoadingScreenController::Instance();
        return overlay && overlay->IsVisible();
    };
    hooks.HideLoadingOverlay = [] {
        if (UI::LoadingScreenController* overlay = UI::LoadingScreenController::Instance()) overlay->HideImmediate();
    };
    hooks.HideBattleParticipants = [] { return Input::SettingsData::HideBattleParticipants(); };
    hooks.Language = [] { return Input::SettingsData::Language(); };
    hooks.SubscribeHideBattleParticipants = [](std::function<void()> onChange) {
        return Input::SettingsData::HideBattleParticipantsChanged().Subscribe(std::move(onChange));
    };
    hooks.UnsubscribeHideBattleParticipants = [](engine::EventToken token) {
        Input::SettingsData::HideBattleParticipantsChanged().Unsubscribe(token);
    };
    return hooks;
}

}  // namespace

void InstallSessionHooks() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    SessionHooks::Install(MakeSessionHooks());
    Handlers::PlayerShipDataResponseHandler::SetOwnShipApplier(&LocalPlayerSetup::Apply);
    State::AccountClientState::SetSessionLink({
        [] {
            const ClientSessionCoordinator* coordinator = ClientSessionCoordinator::Instance();
            return coordinator && coordinator->IsSessionRemembered();
        },
        [](const std::string& deviceToken) {
            if (ClientSessionCoordinator* coordinator = ClientSessionCoordinator::Instance()) {
                coordinator->ReplaceSessionDeviceToken(deviceToken);
            }
        },
    });
}

}  // namespace QELT::Network
