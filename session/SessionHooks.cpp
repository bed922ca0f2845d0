// Installs what the connection (net/) calls up to: the handler list, the
// session reset, the remembered profile, texts, the loading overlay and the
// settings the client sends; and the account store's link to the session (the
// remembered account and its device token).
#include "session/SessionHooks.h"

#include "net/SessionHooks.h"

#include "effects/ResourceGainFeed.h"
#include "guidance/GuidanceSession.h"
#include "guidance/PrologueReplayPanel.h"
#include "guidance/PrologueSession.h"
#include "guidance/TutorialHintPresenter.h"
#include "handlers/AccountHandlers.h"
#include "handlers/HandlerList.h"
#include "input/settings/SettingsData.h"
#include "input/settings/SettingsMenuController.h"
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

// Builds the complete set of hooks. None of the lambdas captures anything: each looks up the
// coordinator, the overlay or the settings when it is called. The set can therefore be installed
// before those objects exist and keeps working when one of them is replaced.
SessionHooks MakeSessionHooks() {
    SessionHooks hooks;
    hooks.RegisterHandlers = &Handlers::RegisterAllHandlers;
    hooks.ResetStores = &SessionReset::ResetStores;
    // A profile exists only with a coordinator and a known player name. The e-mail and server come
    // from the session, the name, level and design from the player cache; an empty name gives
    // nullopt, so no blank profile is passed on.
    hooks.CurrentProfile = []() -> std::optional<SessionProfile> {
        ClientSessionCoordinator* coordinator = ClientSessionCoordinator::Instance();
        if (!coordinator) return std::nullopt;
        const std::string& name = State::LocalPlayerCache::PlayerName();
        if (name.empty()) return std::nullopt;
        return SessionProfile{coordinator->SessionEmail(), coordinator->SessionServer(), name,
                              State::LocalPlayerCache::Level(), State::LocalPlayerCache::DesignId()};
    };
    // The entry is found by e-mail and server together. An account that was not remembered is not
    // added by this, since UpdateProfile changes known entries only.
    hooks.RememberProfile = [](const SessionProfile& p) {
        RememberedAccountsStore::UpdateProfile(p.email, p.server, p.playerName, p.level, p.designId);
    };
    hooks.Localise = [](std::string_view key, std::span<const engine::FormatArg> args) {
        // A text without arguments takes the plain lookup; one or more arguments go through the
        // formatting one.
        return args.empty() ? UI::Loc::L(key) : UI::Loc::LArgs(key, args);
    };
    hooks.IsLoadingOverlayVisible = [] {
        UI::LoadingScreenController* overlay = UI::LoadingScreenController::Instance();
        // No overlay counts as not visible, so callers need no check of their own.
        return overlay && overlay->IsVisible();
    };
    hooks.HideLoadingOverlay = [] {
        if (UI::LoadingScreenController* overlay = UI::LoadingScreenController::Instance()) overlay->HideImmediate();
    };
    hooks.HideBattleParticipants = [] { return Settings::SettingsData::HideBattleParticipants(); };
    hooks.Language = [] {
        const std::string& language = Settings::SettingsData::Language();
        // An empty setting becomes nullopt, which lets the caller tell "no language set" from a
        // language. Otherwise the result is a copy, independent of later changes to the setting.
        return language.empty() ? std::nullopt : std::optional<std::string>(language);
    };
    hooks.SubscribeHideBattleParticipants = [](std::function<void()> onChange) {
        // The returned token is the only handle on this subscription; the caller keeps it and
        // passes it to UnsubscribeHideBattleParticipants.
        return Settings::SettingsData::HideBattleParticipantsChanged().Subscribe(std::move(onChange));
    };
    hooks.UnsubscribeHideBattleParticipants = [](engine::EventToken token) {
        Settings::SettingsData::HideBattleParticipantsChanged().Unsubscribe(token);
    };
    return hooks;
}

// The guidance reads the session through these slots (it lives below session/);
// its start hooks run here, before the first message can arrive.
void InstallGuidanceSession() {
    // The slots are filled before the Init calls below, so a start hook that reads the session
    // finds them set.
    Guidance::GuidanceSession& guidance = Guidance::GuidanceSession::Current();
    guidance.IsInWorld = [] { return ClientSessionCoordinator::IsInWorld(); };
    // Returns false when there is no coordinator yet. Nothing is subscribed then and onChanged is
    // dropped, so the caller has to ask again later. The state is passed on as a plain integer,
    // which spares the guidance the session's enum.
    guidance.WatchStateChanges = [](std::function<void(std::int32_t)> onChanged) {
        ClientSessionCoordinator* coordinator = ClientSessionCoordinator::Instance();
        if (!coordinator) return false;
        coordinator->OnStateChanged.Subscribe(
            [onChanged = std::move(onChanged)](ClientSessionState state) { onChanged(static_cast<std::int32_t>(state)); });
        return true;
    };
    Guidance::TutorialHintPresenter::Init();
    Effects::ResourceGainFeed::Init();
}

// The first battle's own-ship set-up and its replay panel's questions to the coordinator.
void InstallPrologueHooks() {
    Prologue::PrologueSession::ApplyShipData = &LocalPlayerSetup::Apply;
    // The slots are filled by position: coordinator present, in the world, replay allowed, start
    // the replay. Swapping two of the first three would still compile, as all return bool. Without
    // a coordinator the third answers false and the fourth does nothing.
    Prologue::PrologueReplayPanel::Coordinator = {
        [] { return ClientSessionCoordinator::Instance() != nullptr; },
        [] { return ClientSessionCoordinator::IsInWorld(); },
        [] {
            const ClientSessionCoordinator* coordinator = ClientSessionCoordinator::Instance();
            return coordinator && coordinator->CanStartPrologueReplay();
        },
        [] {
            if (ClientSessionCoordinator* coordinator = ClientSessionCoordinator::Instance()) {
                coordinator->StartPrologueReplay();
            }
        },
    };
}

}  // namespace

void InstallSessionHooks() {
    static bool installed = false;
    if (installed) return;
    // Set before the work starts, so a call that comes in during the installation returns at once
    // instead of installing twice.
    installed = true;
    SessionHooks::Install(MakeSessionHooks());
    // The same function is given to the prologue in InstallPrologueHooks, so ship data from either
    // source is applied to the own ship in one way.
    Handlers::PlayerShipDataResponseHandler::SetOwnShipApplier(&LocalPlayerSetup::Apply);
    InstallGuidanceSession();
    InstallPrologueHooks();
    UI::SettingsMenuController::SetInWorldSource([] { return ClientSessionCoordinator::IsInWorld(); });
    // Two slots by position: whether the session is remembered, and the replacement of its device
    // token. Without a coordinator the first answers false and the second ignores the new token.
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
