#pragma once
// The HUD's menu bar: its buttons open and close the settings window, the
// logout screen and the guild, shop, profile, rankings and journal windows;
// it owns the calendar and missions side panels with their hotkeys, hands the
// guild, rankings, journal and shop templates to those windows when it wakes,
// and logs the player out after IdleTimeoutSec of real time without game
// activity (the network client's player-activity event, or a dismissed logout
// screen, restarts the wait). In the HUD's restricted mode its profile, guild,
// shop, trophy and journal buttons are hidden and the side panels close.
#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Ref.h"
#include "engine/Resources.h"
#include "engine/ui/Selectable.h"

namespace QELT::Network {
class NetworkClient;
}
namespace QELT::Maps {
class MinimapController;
}
namespace QELT::UI {
class CalendarController;
class LogoutScreenController;
class SettingsMenuController;
}  // namespace QELT::UI

namespace QELT::Hud {

class HudMenuBarController : public engine::Component {
public:
    static constexpr double IdleTimeoutSec = 300.0;
    static constexpr std::string_view TrophyButtonName = "Btn_Trophy";

    std::string_view TypeName() const override { return "HudMenuBarController"; }

    engine::Ref<engine::ui::Button> settingsButton;
    engine::Ref<engine::ui::Button> logoutButton;
    engine::Ref<engine::ui::Button> guildButton;
    engine::Ref<engine::ui::Button> shopButton;
    engine::Ref<engine::ui::Button> profileButton;
    engine::Ref<engine::ui::Button> trophyButton;
    engine::Ref<engine::ui::Button> journalButton;

    std::shared_ptr<const engine::Template> calendarTemplate;
    std::shared_ptr<const engine::Template> settingsTemplate;
    std::shared_ptr<const engine::Template> logoutTemplate;
    std::shared_ptr<const engine::Template> guildWindowTemplate;
    std::shared_ptr<const engine::Template> rankingWindowTemplate;
    std::shared_ptr<const engine::Template> journalWindowTemplate;
    std::shared_ptr<const engine::Template> shopWindowTemplate;

    void ToggleCalendar();
    void ToggleMissions();
    bool IsMissionsOpen() const;
    bool IsCalendarOpen() const;
    void ToggleSettings();
    void ShowLogout();
    void OnGuildClicked();
    void OnShopClicked();
    void ToggleRankings();
    void ToggleJournal();
    void ResetActivityTimer();
    void CloseOnRestriction();

    bool IsSettingsOpen() const;
    bool IsLogoutOpen() const;
    double LastGameActivityTime() const { return _lastGameActivityTime; }
    UI::LogoutScreenController* LogoutScreen() const { return _logoutScreen.Get(); }
    UI::SettingsMenuController* SettingsScreen() const { return _settingsScreen.Get(); }
    UI::CalendarController* Calendar() const { return _calendar.Get(); }
    // The scene's minimap, looked up until found (inactive objects included).
    Maps::MinimapController* Minimap();

    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void OnDestroy() override;

private:
    engine::ui::Button* FindButtonByName(std::string_view name) const;
    void SetGlyphState(engine::ui::Button* button, std::function<bool()> provider);
    bool HasTemplate(const std::shared_ptr<const engine::Template>& t, std::string_view field) const;
    template <class T>
    T* Make(const std::shared_ptr<const engine::Template>& t, int layer);
    void SubscribeActivity();
    void UnsubscribeActivity();
    void ReadHotkeys();

    engine::Ref<Maps::MinimapController> _minimap;
    std::uint64_t _minimapSearchedAt = 0;  // the scene's structure version at the last search
    engine::Ref<UI::CalendarController> _calendar;
    engine::Ref<UI::SettingsMenuController> _settingsScreen;
    engine::Ref<UI::LogoutScreenController> _logoutScreen;
    double _lastGameActivityTime = 0.0;  // real time, in double so that 300 s stays exact
    engine::EventToken _restrictionToken = 0, _activityToken = 0, _dismissedToken = 0;
    bool _restrictionSubscribed = false, _activitySubscribed = false;
    engine::Ref<Network::NetworkClient> _activityClient;
};

}  // namespace QELT::Hud
