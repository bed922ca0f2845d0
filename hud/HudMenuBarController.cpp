/*
 * Runs the menu buttons, their hotkeys and the idle logout. Calendar, settings and logout are
 * built here from templates on first use and then reused, while the other windows are reached
 * through their own controllers. Update does nothing until the client is authenticated or while
 * the logout screen is open; otherwise it polls the keys and compares the idle time with its
 * limit. Activity sent by the client restarts that time, and so does dismissing the logout screen.
 */
#include "hud/HudMenuBarController.h"

#include <string>

#include "economy/ShopMenuController.h"
#include "engine/Log.h"
#include "engine/SceneGraph.h"
#include "engine/Time.h"
#include "engine/input/Keyboard.h"
#include "guidance/MissionsPanel.h"
#include "guild/GuildMenuController.h"
#include "hud/CalendarController.h"
#include "hud/ChatController.h"
#include "hud/HudRestriction.h"
#include "input/KeybindManager.h"
#include "input/settings/SettingsMenuController.h"
#include "input/mobile/PlatformHud.h"
#include "maps/chart/MinimapController.h"
#include "net/NetworkClient.h"
#include "profile/JournalMenuController.h"
#include "profile/RankingMenuController.h"
#include "ui/ExclusiveWindows.h"
#include "ui/LogoutScreenController.h"
#include "ui/UIManager.h"
#include "ui/UiHoverFx.h"

namespace QELT::Hud {

namespace {

using Input::GameAction;

// A double keeps fine steps however long the program has been running, where a float would grow
// coarser.
double RealNow() {
    return engine::Time::RealtimeAsDouble();
}

}  // namespace

// --- life -----------------------------------------------------------------------------

void HudMenuBarController::Awake() {
    // Idle time counts from here, so the time before the bar existed is not part of it.
    _lastGameActivityTime = RealNow();
    // The templates are handed over in Awake, before Start wires the buttons that open these
    // windows. An unset one is not passed on.
    if (guildWindowTemplate) Guild::GuildMenuController::SetTemplate(guildWindowTemplate);
    if (rankingWindowTemplate) UI::Ranking::RankingMenuController::SetTemplate(rankingWindowTemplate);
    if (journalWindowTemplate) UI::Journal::JournalMenuController::SetTemplate(journalWindowTemplate);
    if (shopWindowTemplate) UI::Shop::ShopMenuController::SetPrefab(shopWindowTemplate);
    // Held until destruction, unlike the activity subscription, so a restriction closes panels
    // even while the bar is disabled.
    _restrictionToken = HudRestriction::Changed().Subscribe([this] { CloseOnRestriction(); });
    _restrictionSubscribed = true;
}

void HudMenuBarController::Start() {
    if (!trophyButton) trophyButton = FindButtonByName(TrophyButtonName);

    const auto listen = [](engine::ui::Button* button, std::function<void()> action) {
        if (button) button->Clicked.Subscribe(std::move(action));
    };
    listen(settingsButton.Get(), [this] { ToggleSettings(); });
    listen(logoutButton.Get(), [this] { ShowLogout(); });
    listen(guildButton.Get(), [this] { OnGuildClicked(); });
    listen(shopButton.Get(), [this] { OnShopClicked(); });
    listen(profileButton.Get(), [this] {
        if (Maps::MinimapController* minimap = Minimap()) minimap->ToggleProfile(false);
    });
    listen(trophyButton.Get(), [this] { ToggleRankings(); });
    listen(journalButton.Get(), [this] { ToggleJournal(); });

    // Settings and logout are left out, so a restriction does not cover them; ReadHotkeys treats
    // the settings key the same way.
    for (engine::ui::Button* button :
         {profileButton.Get(), guildButton.Get(), shopButton.Get(), trophyButton.Get(), journalButton.Get()}) {
        if (button) HudRestriction::Register(&button->GetObject());
    }

    // Each glyph asks the window for its state instead of being told, so it is also right when the
    // window was closed by other means than this bar.
    SetGlyphState(settingsButton.Get(), [this] { return IsSettingsOpen(); });
    SetGlyphState(logoutButton.Get(), [this] { return IsLogoutOpen(); });
    SetGlyphState(guildButton.Get(), [] { return Guild::GuildMenuController::IsOpen(); });
    SetGlyphState(shopButton.Get(), [] { return UI::Shop::ShopMenuController::IsOpen(); });
    SetGlyphState(profileButton.Get(), [this] {
        Maps::MinimapController* minimap = Minimap();
        return minimap && minimap->IsProfileOpen();
    });
    SetGlyphState(trophyButton.Get(), [] { return UI::Ranking::RankingMenuController::IsOpen(); });
    SetGlyphState(journalButton.Get(), [] { return UI::Journal::JournalMenuController::IsOpen(); });
}

void HudMenuBarController::OnEnable() {
    SubscribeActivity();
}

void HudMenuBarController::OnDisable() {
    UnsubscribeActivity();
}

void HudMenuBarController::OnDestroy() {
    UnsubscribeActivity();
    if (_restrictionSubscribed) HudRestriction::Changed().Unsubscribe(_restrictionToken);
    _restrictionSubscribed = false;
    // The screen may outlive the bar, and its handler captures this.
    if (UI::LogoutScreenController* logout = _logoutScreen.Get()) logout->OnDismissed.Unsubscribe(_dismissedToken);
}

// Without a client this leaves the flag unset, and Update tries again. The client is remembered
// because the token belongs to it and must not be used on a successor.
void HudMenuBarController::SubscribeActivity() {
    if (_activitySubscribed) return;
    Network::NetworkClient* client = Network::NetworkClient::Instance();
    if (!client) return;
    _activityClient = client;
    _activityToken = client->OnPlayerActivitySent.Subscribe([this] { ResetActivityTimer(); });
    _activitySubscribed = true;
}

void HudMenuBarController::UnsubscribeActivity() {
    if (!_activitySubscribed) return;
    if (Network::NetworkClient* client = _activityClient.Get()) client->OnPlayerActivitySent.Unsubscribe(_activityToken);
    _activitySubscribed = false;
}

// --- every frame ----------------------------------------------------------------------

void HudMenuBarController::Update() {
    const Network::NetworkClient* client = Network::NetworkClient::Instance();
    if (!client || !client->IsAuthenticated() || IsLogoutOpen()) return;
    // A client that came after the bar (a test's, a reconnect's) is followed from now on.
    if (!_activitySubscribed || _activityClient.Get() != client) {
        // The old subscription has to go first: SubscribeActivity returns at once while the flag
        // is set.
        UnsubscribeActivity();
        SubscribeActivity();
    }
    ReadHotkeys();
    // Once the screen is open, the check at the top of Update ends the call early, so it is not
    // shown again every frame.
    if (RealNow() - _lastGameActivityTime >= IdleTimeoutSec) ShowLogout();
}

void HudMenuBarController::ReadHotkeys() {
    const Input::KeybindManager* keys = Input::KeybindManager::Instance();
    const bool typing = ChatController::IsTyping();
    if (keys && !typing) {
        if (keys->IsKeyDown(GameAction::OpenSettings)) ToggleSettings();
        // A restriction blocks these four keys but not the settings key above.
        if (!HudRestriction::Active()) {
            if (keys->IsKeyDown(GameAction::OpenCalendar)) ToggleCalendar();
            if (keys->IsKeyDown(GameAction::OpenMissions)) ToggleMissions();
            if (keys->IsKeyDown(GameAction::OpenRanking)) ToggleRankings();
            if (keys->IsKeyDown(GameAction::OpenJournal)) ToggleJournal();
        }
    }
    if (Mobile::PlatformHud::IsMobile()) return;
    const engine::Keyboard* keyboard = engine::Keyboard::Current();
    if (!keyboard || !keyboard->WasPressedThisFrame(engine::Key::Escape)) return;
    // Escape pressed during a rebind belongs to the rebind, and one that has already been taken by
    // a window must not open the settings in the same frame.
    if ((keys && keys->IsRebinding) || UI::ExclusiveWindows::EscapeTakenThisFrame()) return;
    ToggleSettings();
}

void HudMenuBarController::ResetActivityTimer() {
    _lastGameActivityTime = RealNow();
}

void HudMenuBarController::CloseOnRestriction() {
    // The event reports changes, so it may also come when a restriction ends; there is nothing to
    // close then.
    if (!HudRestriction::Active()) return;
    if (UI::CalendarController* calendar = _calendar.Get()) calendar->SetVisible(false);
    if (Guidance::MissionsPanelController::Instance()) Guidance::MissionsPanelController::Hide();
}

// --- panels and windows ---------------------------------------------------------------

bool HudMenuBarController::HasTemplate(const std::shared_ptr<const engine::Template>& t,
                                       std::string_view field) const {
    if (t) return true;
    engine::Log::Error("[HudMenuBar] The HUD template sets no " + std::string(field));
    return false;
}

// The template must not be null, since it is dereferenced for the name; callers check it with
// HasTemplate first. The layer is a UILayer value passed as an int. Returns null without a UI
// manager or when nothing could be made.
template <class T>
T* HudMenuBarController::Make(const std::shared_ptr<const engine::Template>& t, int layer) {
    UI::UIManager* ui = engine::FindFirstObjectOfType<UI::UIManager>(true);
    if (!ui) return nullptr;
    T* made = ui->ShowPrefab<T>(t.get(), static_cast<UI::UILayer>(layer));
    if (made) made->GetObject().SetName(t->name);
    return made;
}

// The first use builds, initialises and shows the calendar in one go; later uses only flip its
// visibility.
void HudMenuBarController::ToggleCalendar() {
    if (UI::CalendarController* calendar = _calendar.Get()) {
        calendar->SetVisible(!calendar->IsVisible());
        return;
    }
    if (!HasTemplate(calendarTemplate, "calendarTemplate")) return;
    UI::CalendarController* calendar =
        Make<UI::CalendarController>(calendarTemplate, static_cast<int>(UI::UILayer::Overlay));
    if (!calendar) return;
    _calendar = calendar;
    calendar->Init();
    calendar->SetVisible(true);
}

// The missions panel makes itself from its own template on first use.
void HudMenuBarController::ToggleMissions() {
    Guidance::MissionsPanelController::Toggle();
}

bool HudMenuBarController::IsMissionsOpen() const {
    return Guidance::MissionsPanelController::IsVisible();
}

bool HudMenuBarController::IsCalendarOpen() const {
    const UI::CalendarController* calendar = _calendar.Get();
    return calendar && calendar->IsVisible();
}

bool HudMenuBarController::IsSettingsOpen() const {
    const UI::SettingsMenuController* settings = _settingsScreen.Get();
    return settings && settings->IsVisible();
}

bool HudMenuBarController::IsLogoutOpen() const {
    const UI::LogoutScreenController* logout = _logoutScreen.Get();
    return logout && logout->IsVisible();
}

void HudMenuBarController::ToggleSettings() {
    UI::SettingsMenuController* settings = _settingsScreen.Get();
    if (!settings) {
        if (!HasTemplate(settingsTemplate, "settingsTemplate")) return;
        settings = Make<UI::SettingsMenuController>(settingsTemplate, static_cast<int>(UI::UILayer::Modal));
        if (!settings) return;
        _settingsScreen = settings;
        settings->Init();
        // A new window is hidden first so that the toggle below opens it. If it were still visible
        // after Init, the first press would close it.
        settings->Hide();
    }
    if (settings->IsVisible()) {
        settings->Hide();
    } else {
        settings->Show();
    }
}

void HudMenuBarController::ShowLogout() {
    UI::LogoutScreenController* logout = _logoutScreen.Get();
    if (!logout) {
        if (!HasTemplate(logoutTemplate, "logoutTemplate")) return;
        logout = Make<UI::LogoutScreenController>(logoutTemplate, static_cast<int>(UI::UILayer::Logout));
        if (!logout) return;
        _logoutScreen = logout;
        logout->Init();
        // Without this reset the idle time would still be over its limit after the screen is
        // dismissed, and the next Update would bring it straight back. Subscribed once, when the
        // screen is made.
        _dismissedToken = logout->OnDismissed.Subscribe([this] { ResetActivityTimer(); });
    }
    logout->Show();
}

void HudMenuBarController::OnGuildClicked() {
    using Guild::GuildMenuController;
    if (GuildMenuController::IsOpen()) {
        GuildMenuController::Close();
    } else {
        GuildMenuController::Show();
    }
}

void HudMenuBarController::OnShopClicked() {
    using UI::Shop::ShopMenuController;
    if (ShopMenuController::IsOpen()) {
        ShopMenuController::Close();
    } else {
        ShopMenuController::Show();
    }
}

void HudMenuBarController::ToggleRankings() {
    UI::Ranking::RankingMenuController::Toggle();
}

void HudMenuBarController::ToggleJournal() {
    UI::Journal::JournalMenuController::Toggle();
}

// --- lookups --------------------------------------------------------------------------

Maps::MinimapController* HudMenuBarController::Minimap() {
    // The glyph asks every frame: the scene is searched again only after its objects changed.
    if (!_minimap && _minimapSearchedAt != engine::StructureVersion()) {
        // Recorded before the result is known, so a failed search also counts and is not repeated
        // until the scene changes.
        _minimapSearchedAt = engine::StructureVersion();
        _minimap = engine::FindFirstObjectOfType<Maps::MinimapController>(true);
    }
    return _minimap.Get();
}

// Returns the first button below the bar with exactly this name, or null, which the wiring in
// Start skips.
engine::ui::Button* HudMenuBarController::FindButtonByName(std::string_view name) const {
    for (engine::ui::Button* button : GetObject().GetComponentsInChildren<engine::ui::Button>(true)) {
        if (button->GetObject().Name() == name) return button;
    }
    return nullptr;
}

void HudMenuBarController::SetGlyphState(engine::ui::Button* button, std::function<bool()> provider) {
    if (!button) return;
    UI::UiGlyphButton* glyph = button->GetComponent<UI::UiGlyphButton>();
    // A button without a glyph component still works; it just shows no open state.
    if (glyph) glyph->ActiveProvider = std::move(provider);
}

}  // namespace QELT::Hud
