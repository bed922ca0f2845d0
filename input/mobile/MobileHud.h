#pragma once
// The gameplay HUD rearranged for phones and tablets. On a desktop platform
// each of these switches itself off.
//
// MobileHudController: when it wakes, moves HUD elements into the slots of the
// mobile layout (dropping their key badges), stretches the hit-point trough,
// hides desktop parts, and places the joystick where the preferences put it
// (SettingsData::JoystickAnchoredPosition), no nearer than BottomRowGap to the
// chat slot's left edge, never left of 150, and pushed clear of the approach
// slot (out along the line between the centres, or up along the circle when
// that would cross the right limit). The joystick, the chat slot and the
// approach slot share one parent and one anchoring.
//
// MobileSideMenuController: the desktop toolbar becomes a menu button that
// opens a drawer with one row per desktop button (made from the row
// template); a row's click closes the
// drawer and clicks the desktop button. Rows follow HudRestriction; tutorial
// anchors of the desktop buttons move to the rows, with a pulsing proxy on the
// menu button while the drawer is closed. Escape closes the drawer.
//
// MobileActionButtons: cancel the own target, and arm an approach (the next
// tap on the world is a move, as with MoveToPosition held).
//
// BatteryIndicator: the device's charge, polled every PollInterval seconds of
// unscaled time, on enabling and on regaining focus. Main thread only.
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Math.h"
#include "engine/Ref.h"
#include "engine/Resources.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"

namespace QELT::World {
class NetworkEntityManager;
class NetworkShipController;
}  // namespace QELT::World
namespace QELT::Network {
class GameplaySceneContext;
}
namespace QELT::Input {
class ShipTargetingSystem;
}

namespace QELT::Mobile {

class MobileHudController : public engine::Component {
public:
    static constexpr float BottomRowGap = 16.0f;
    static constexpr float MinJoystickX = 150.0f;
    enum class FitMode : int { ScaleToSlot = 0, Stretch = 1 };
    struct SlotBinding {
        engine::Ref<engine::ui::RectTransform> element;
        engine::Ref<engine::ui::RectTransform> slot;
        FitMode fit = FitMode::ScaleToSlot;
        engine::Vector2 nativeSize{};
    };

    std::string_view TypeName() const override { return "MobileHudController"; }

    std::vector<SlotBinding> bindings;
    std::vector<engine::Ref<engine::Object>> hideOnMobile;
    engine::Ref<engine::ui::RectTransform> hpTrough;
    engine::Ref<engine::ui::RectTransform> joystick;
    engine::Ref<engine::ui::RectTransform> chatSlot;
    engine::Ref<engine::ui::RectTransform> approachSlot;

    // The joystick's anchored position for a wanted one (the placement rule).
    engine::Vector2 PlaceJoystick(engine::Vector2 wanted) const;
    void PlaceJoystick();

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    void Bind(const SlotBinding& binding);
    engine::Vector2 ClearOfApproach(engine::Vector2 p, float maxX) const;

    bool _started = false;
    bool _subscribed = false;
    engine::EventToken _layoutToken = 0;
    engine::EventToken _sizeToken = 0;
};

class MobileSideMenuController : public engine::Component {
public:
    static constexpr std::string_view DefaultTitleKey = "hud.menu.title";
    struct Entry {
        engine::Ref<engine::ui::Button> source;
        engine::ui::SpriteRef icon;
        std::string labelKey;
    };

    std::string_view TypeName() const override { return "MobileSideMenuController"; }

    engine::Ref<engine::Object> pcButtons;
    engine::Ref<engine::ui::Button> menuButton;
    engine::Ref<engine::Object> drawer;
    engine::Ref<engine::ui::Button> scrim;
    engine::Ref<engine::ui::Button> closeButton;
    engine::Ref<engine::ui::Text> title;
    std::string titleKey = std::string(DefaultTitleKey);
    engine::Ref<engine::ui::RectTransform> list;
    // A row: a button with a child "Icon" (image) and a child "Label" (text).
    std::shared_ptr<const engine::Template> rowTemplate;
    std::vector<Entry> entries;

    bool IsOpen() const;
    void SetOpen(bool open);
    void Toggle();
    // Built rows with the desktop buttons they mirror.
    const std::vector<std::pair<engine::Ref<engine::Object>, engine::Ref<engine::Object>>>& Rows() const { return _rows; }
    const std::vector<engine::Ref<engine::Object>>& AnchorProxies() const { return _menuAnchorProxies; }

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    void BuildRows();
    void ApplyLabels();
    void ApplyRestriction();

    std::vector<std::pair<engine::Ref<engine::ui::Text>, std::string>> _labels;
    std::vector<engine::Ref<engine::Object>> _menuAnchorProxies;
    std::vector<std::pair<engine::Ref<engine::Object>, engine::Ref<engine::Object>>> _rows;
    bool _subscribed = false;
    engine::EventToken _localeToken = 0;
    engine::EventToken _restrictionToken = 0;
};

class MobileActionButtons : public engine::Component {
public:
    std::string_view TypeName() const override { return "MobileActionButtons"; }

    engine::Ref<engine::ui::Button> cancelTargetButton;
    engine::Ref<engine::ui::Button> approachButton;
    engine::Ref<Network::GameplaySceneContext> sceneContext;

    bool ApproachArmed() const { return _approachArmed; }
    Input::ShipTargetingSystem* Targeting() const { return _targeting.Get(); }
    void SetArmed(bool armed);

    void Awake() override;
    void Start() override;
    void LateUpdate() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void TakeShip(World::NetworkShipController* ship);

    engine::Ref<World::NetworkEntityManager> _entityManager;
    engine::Ref<Input::ShipTargetingSystem> _targeting;
    bool _approachArmed = false;
    bool _subscribed = false;
    engine::EventToken _spawnToken = 0;
};

class BatteryIndicator : public engine::Component {
public:
    static constexpr float PollInterval = 5.0f;
    static constexpr engine::Color DefaultNormal{0.933f, 0.839f, 0.694f, 1.0f};
    static constexpr engine::Color DefaultLow{0.878f, 0.353f, 0.290f, 1.0f};
    static constexpr engine::Color DefaultCharging{0.486f, 0.784f, 0.416f, 1.0f};

    std::string_view TypeName() const override { return "BatteryIndicator"; }

    engine::Ref<engine::ui::Image> fill;
    engine::Ref<engine::ui::Image> chargingIcon;
    engine::Ref<engine::ui::Text> percentText;
    std::vector<engine::Ref<engine::Object>> visuals;
    engine::Color normalColor = DefaultNormal;
    engine::Color lowColor = DefaultLow;
    engine::Color chargingColor = DefaultCharging;
    float lowThreshold = 0.2f;

    int ShownPercent() const { return _shownPercent; }
    void Poll();

    void OnEnable() override;
    void Update() override;
    void OnApplicationFocus(bool focused) override;

private:
    void Apply();

    float _nextPoll = 0.0f;
    int _shownPercent = std::numeric_limits<int>::min();
    int _shownStatus = -1;
};

}  // namespace QELT::Mobile
