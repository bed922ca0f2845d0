/*
 * Adapts the gameplay HUD to touch with four components that work independently. One moves HUD
 * elements into touch slots and keeps the joystick clear of its neighbours, one fills a drawer
 * with rows that trigger the desktop buttons, one drives the cancel-target and approach buttons,
 * and one shows the battery. The first three test PlatformHud::IsMobile in Awake and switch
 * themselves off elsewhere before subscribing to anything. Their OnDestroy therefore checks a flag
 * before it gives a subscription back.
 */
#include "input/mobile/MobileHud.h"

#include <algorithm>
#include <cmath>

#include "engine/Application.h"
#include "engine/Format.h"
#include "engine/Localisation.h"
#include "engine/SceneGraph.h"
#include "engine/Time.h"
#include "engine/device/Device.h"
#include "engine/input/Keyboard.h"
#include "engine/ui/Layout.h"
#include "guidance/TutorialAnchor.h"
#include "hud/HudRestriction.h"
#include "hud/SkillBadges.h"
#include "input/KeybindManager.h"
#include "input/ShipTargetingSystem.h"
#include "input/WorldActionInput.h"
#include "input/mobile/PlatformHud.h"
#include "input/settings/SettingsData.h"
#include "session/GameplaySceneContext.h"
#include "ui/ExclusiveWindows.h"
#include "ui/Loc.h"
#include "ui/UiHoverFx.h"
#include "world/NetworkEntityManager.h"
#include "world/NetworkShipController.h"

namespace QELT::Mobile {

namespace {

using engine::Vector2;
using engine::ui::RectTransform;

UI::UiGlyphButton* GlyphOf(engine::ui::Button* button) {
    return button ? button->GetObject().GetComponent<UI::UiGlyphButton>() : nullptr;
}

}  // namespace

// --- MobileHudController ------------------------------------------------------------------------

void MobileHudController::Awake() {
    if (!PlatformHud::IsMobile()) {
        GetObject().SetActive(false);
        return;
    }
    for (const SlotBinding& binding : bindings) Bind(binding);
    if (RectTransform* trough = hpTrough.Get()) {
        // Only the horizontal offsets are zeroed, so the trough fills the width between its
        // anchors and keeps its vertical place.
        trough->SetOffsetMin({0.0f, trough->OffsetMin().y});
        trough->SetOffsetMax({0.0f, trough->OffsetMax().y});
    }
    for (const engine::Ref<engine::Object>& hidden : hideOnMobile) {
        if (engine::Object* o = hidden.Get()) o->SetActive(false);
    }
    _layoutToken = Settings::SettingsData::JoystickLayoutChanged().Subscribe([this] { PlaceJoystick(); });
    _subscribed = true;
}

void MobileHudController::OnDestroy() {
    if (_subscribed) Settings::SettingsData::JoystickLayoutChanged().Unsubscribe(_layoutToken);
    _subscribed = false;
    if (RectTransform* own = RectTransform::Of(GetObject()); own && _started) own->SizeChanged.Unsubscribe(_sizeToken);
}

// Places the joystick once, on the first frame. After that, a change of this object's size or of
// the joystick layout setting places it again.
void MobileHudController::Update() {
    if (_started) return;
    _started = true;
    PlaceJoystick();
    if (RectTransform* own = RectTransform::Of(GetObject())) {
        _sizeToken = own->SizeChanged.Subscribe([this] { PlaceJoystick(); });
    }
}

void MobileHudController::Bind(const SlotBinding& binding) {
    RectTransform* element = binding.element.Get();
    RectTransform* slot = binding.slot.Get();
    if (!element || !slot) return;
    // Measured before the move to the slot, because the size of a stretched element follows its
    // parent. An explicit nativeSize wins over the layout element's preferred size, which wins
    // over the current size; each needs both sides above zero to count.
    Vector2 native = element->Size();
    if (binding.nativeSize.x > 0.0f && binding.nativeSize.y > 0.0f) {
        native = binding.nativeSize;
    } else if (auto* layout = element->GetObject().GetComponent<engine::ui::LayoutElement>();
               layout && layout->PreferredWidth() > 0.0f && layout->PreferredHeight() > 0.0f) {
        native = {layout->PreferredWidth(), layout->PreferredHeight()};
    }
    element->GetObject().SetParent(&slot->GetObject(), false);
    for (Hud::SkillKeybindBadge* badge : element->GetObject().GetComponentsInChildren<Hud::SkillKeybindBadge>(true)) {
        badge->GetObject().SetActive(false);
    }
    if (binding.fit == FitMode::Stretch) {
        element->SetAnchors({0.0f, 0.0f}, {1.0f, 1.0f});
        element->SetPivot({0.5f, 0.5f});
        element->SetOffsetMin({});
        element->SetOffsetMax({});
        element->GetObject().SetLocalScale({1.0f, 1.0f, 1.0f});
    } else {
        element->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
        element->SetPivot({0.5f, 0.5f});
        element->SetAnchoredPosition({});
        element->SetSizeDelta(native);
        // Both axes scale by the width ratio, so the proportions hold. An element of 80 by 40 in a
        // slot 120 wide is scaled by 1.5 and drawn 120 by 60; the slot's height plays no part. A
        // width of zero keeps scale 1.
        const float scale = native.x > 0.0f ? slot->Size().x / native.x : 1.0f;
        element->GetObject().SetLocalScale({scale, scale, 1.0f});
    }
}

Vector2 MobileHudController::PlaceJoystick(Vector2 p) const {
    const RectTransform* stick = joystick.Get();
    if (!stick) return p;
    // Without a chat slot there is no right-hand limit, and the infinity passes through
    // ClearOfApproach, which then never needs its second branch.
    float maxX = std::numeric_limits<float>::infinity();
    if (const RectTransform* chat = chatSlot.Get()) {
        const RectTransform* own = RectTransform::Of(GetObject());
        const float width = own ? own->Size().x : 0.0f;
        // The largest x at which the stick's right edge stays BottomRowGap left of the chat's left
        // edge. With a width of 1000, a centred chat 400 wide has its left edge at 300, so a stick
        // 200 wide with a middle pivot may go to 200 less the gap.
        maxX = width * chat->AnchorMin().x + chat->AnchoredPosition().x - chat->Size().x * chat->Pivot().x -
               BottomRowGap - stick->Size().x * (1.0f - stick->Pivot().x);
        // The minimum is applied last, so MinJoystickX wins when the chat leaves too little room.
        p.x = std::max(MinJoystickX, std::min(p.x, maxX));
    }
    return ClearOfApproach(p, maxX);
}

void MobileHudController::PlaceJoystick() {
    if (RectTransform* stick = joystick.Get()) {
        // Starts from the stored setting and not from the stick's current place, so corrections
        // never add up. When room returns, the stick goes back to where the player put it.
        stick->SetAnchoredPosition(PlaceJoystick(Settings::SettingsData::JoystickAnchoredPosition()));
    }
}

// Treats the stick and the approach slot as circles, using half their widths as radii. If they
// come closer than the gap allows, the stick moves straight away from the slot until they are just
// far enough apart.
Vector2 MobileHudController::ClearOfApproach(Vector2 p, float maxX) const {
    const RectTransform* slot = approachSlot.Get();
    const RectTransform* stick = joystick.Get();
    if (!slot || !stick) return p;
    const Vector2 size = stick->Size();
    // The offset from the stick's pivot to its centre: a size of 200 with pivot 0 gives 100. The
    // distances below are between centres, and the offset is taken off again at the end.
    const Vector2 o{size.x * (0.5f - stick->Pivot().x), size.y * (0.5f - stick->Pivot().y)};
    const Vector2 c = slot->AnchoredPosition() +
                      Vector2{slot->Size().x * (0.5f - slot->Pivot().x), slot->Size().y * (0.5f - slot->Pivot().y)};
    const Vector2 v = p + o - c;
    const float a = size.x / 2.0f + slot->Size().x / 2.0f + BottomRowGap;
    if (v.Magnitude() >= a) return p;
    // Centres less than 0.1 apart give no usable direction, so the stick is pushed up and to the
    // right.
    const Vector2 u = v.SqrMagnitude() > 0.01f ? v / v.Magnitude() : Vector2{0.7071f, 0.7071f};
    const float limit = maxX + o.x;
    Vector2 centre;
    if (c.x + a * u.x <= limit) {
        centre = c + u * a;
    } else {
        // The push would cross the right limit, so the centre stays on the limit and moves up to
        // the point at distance a. With a = 150 and dx = 90 the height above the slot's centre is
        // 120. If the limit itself is farther than a from the slot, the root is cut to zero and
        // the distance is still enough.
        const float dx = limit - c.x;
        centre = {limit, c.y + std::sqrt(std::max(0.0f, a * a - dx * dx))};
    }
    return centre - o;
}

// --- MobileSideMenuController -------------------------------------------------------------------

void MobileSideMenuController::Awake() {
    if (!PlatformHud::IsMobile()) {
        if (engine::ui::Button* menu = menuButton.Get()) menu->GetObject().SetActive(false);
        if (engine::Object* d = drawer.Get()) d->SetActive(false);
        SetEnabled(false);
        return;
    }
    if (engine::Object* pc = pcButtons.Get()) pc->SetActive(false);
    if (engine::ui::Button* menu = menuButton.Get()) {
        menu->GetObject().SetActive(true);
        menu->Clicked.Subscribe([this] { Toggle(); });
        if (UI::UiGlyphButton* glyph = GlyphOf(menu)) glyph->ActiveProvider = [this] { return IsOpen(); };
    }
    if (engine::ui::Button* s = scrim.Get()) s->Clicked.Subscribe([this] { SetOpen(false); });
    if (engine::ui::Button* close = closeButton.Get()) close->Clicked.Subscribe([this] { SetOpen(false); });
    // The rows come first: SetOpen switches the anchor proxies that BuildRows makes, and
    // ApplyRestriction walks the rows.
    BuildRows();
    SetOpen(false);
    _localeToken = engine::Localisation::Instance().OnLocaleChanged.Subscribe([this](const std::string&) { ApplyLabels(); });
    _restrictionToken = Hud::HudRestriction::Changed().Subscribe([this] { ApplyRestriction(); });
    _subscribed = true;
    ApplyRestriction();
}

void MobileSideMenuController::OnDestroy() {
    // On desktop Awake returned before subscribing, so there is nothing to give back.
    if (!_subscribed) return;
    engine::Localisation::Instance().OnLocaleChanged.Unsubscribe(_localeToken);
    Hud::HudRestriction::Changed().Unsubscribe(_restrictionToken);
    _subscribed = false;
}

// Makes one row for each entry whose source button exists and collects its label for ApplyLabels.
// It also pairs the row with the source object, so that ApplyRestriction can apply the source's
// rule to the row.
void MobileSideMenuController::BuildRows() {
    RectTransform* parent = list.Get();
    if (!rowTemplate || !parent) return;
    for (const Entry& entry : entries) {
        engine::ui::Button* source = entry.source.Get();
        if (!source) continue;
        engine::Object* row = engine::Instantiate(*rowTemplate, &parent->GetObject());
        if (!row) continue;
        row->SetName("Row_" + source->GetObject().Name());
        row->SetActive(true);
        // An entry without an icon keeps the sprite of the template.
        if (engine::Object* icon = row->FindChild("Icon"); icon && entry.icon) {
            if (auto* image = icon->GetComponent<engine::ui::Image>()) image->SetSprite(entry.icon);
        }
        if (engine::Object* label = row->FindChild("Label")) {
            if (auto* text = label->GetComponent<engine::ui::Text>()) _labels.emplace_back(text, entry.labelKey);
        }
        _rows.emplace_back(row, &source->GetObject());
        if (auto* button = row->GetComponent<engine::ui::Button>()) {
            // The click is passed on by raising the desktop button's own event, so a row needs no
            // handler of its own for the action. The drawer closes first, before the action runs.
            // The Ref lets a click after the source is gone merely close the drawer.
            engine::Ref<engine::ui::Button> mirrored = source;
            button->Clicked.Subscribe([this, mirrored] {
                SetOpen(false);
                if (engine::ui::Button* desktop = mirrored.Get()) desktop->Clicked.Raise();
            });
        }
        auto* anchor = source->GetObject().GetComponent<Guidance::TutorialAnchor>();
        // The tutorial id goes on the row and also on a proxy stretched over the menu button.
        // While the drawer is closed the proxy stands in for the row, so the id leads to the
        // button that opens the drawer.
        if (anchor && !anchor->id.empty()) {
            Guidance::TutorialAnchor::Ensure(row, anchor->id, false);
            if (engine::ui::Button* menu = menuButton.Get()) {
                engine::Object* proxy = engine::ui::CreateUiObject("TutorialAnchor_" + anchor->id, &menu->GetObject());
                auto* rect = proxy->GetComponent<RectTransform>();
                rect->SetAnchors({0.0f, 0.0f}, {1.0f, 1.0f});
                rect->SetOffsetMin({});
                rect->SetOffsetMax({});
                Guidance::TutorialAnchor::Ensure(proxy, anchor->id, true);
                _menuAnchorProxies.emplace_back(proxy);
            }
        }
    }
    if (engine::ui::Text* t = title.Get()) _labels.emplace_back(t, titleKey);
    ApplyLabels();
}

void MobileSideMenuController::ApplyLabels() {
    for (const auto& [text, key] : _labels) {
        // An empty key leaves the text as the template has it.
        if (engine::ui::Text* t = text.Get(); t && !key.empty()) t->SetText(UI::Loc::L(key));
    }
}

bool MobileSideMenuController::IsOpen() const {
    const engine::Object* d = drawer.Get();
    // The drawer's own active flag is the open state; no second flag exists that could disagree
    // with it.
    return d && d->ActiveSelf();
}

void MobileSideMenuController::SetOpen(bool open) {
    if (engine::Object* d = drawer.Get()) d->SetActive(open);
    for (const engine::Ref<engine::Object>& proxy : _menuAnchorProxies) {
        // The proxies are active exactly while the drawer is closed, so an open drawer leaves the
        // id to the row.
        if (engine::Object* p = proxy.Get()) p->SetActive(!open);
    }
}

void MobileSideMenuController::Toggle() {
    SetOpen(!drawer || !IsOpen());
}

void MobileSideMenuController::ApplyRestriction() {
    for (const auto& [row, source] : _rows) {
        if (engine::Object* r = row.Get()) r->SetActive(Hud::HudRestriction::Allows(source.Get()));
    }
    // Any active restriction closes an open drawer, even one that allows all of its rows.
    if (Hud::HudRestriction::Active() && IsOpen()) SetOpen(false);
}

void MobileSideMenuController::Update() {
    if (!IsOpen()) return;
    const engine::Keyboard* keyboard = engine::Keyboard::Current();
    if (!keyboard || !keyboard->WasPressedThisFrame(engine::Key::Escape)) return;
    // One press of Escape does one thing: if a window took it this frame, the drawer stays open.
    if (UI::ExclusiveWindows::EscapeTakenThisFrame()) return;
    SetOpen(false);
}

// --- MobileActionButtons ------------------------------------------------------------------------

void MobileActionButtons::Awake() {
    if (!PlatformHud::IsMobile()) {
        SetEnabled(false);
        return;
    }
    if (engine::ui::Button* cancel = cancelTargetButton.Get()) {
        cancel->Clicked.Subscribe([this] {
            // _targeting is read at each click because TakeShip replaces it whenever the local
            // player spawns.
            if (Input::ShipTargetingSystem* targeting = _targeting.Get()) targeting->ClearTarget();
        });
        if (UI::UiGlyphButton* glyph = GlyphOf(cancel)) {
            glyph->ActiveProvider = [this] {
                const Input::ShipTargetingSystem* targeting = _targeting.Get();
                return targeting && targeting->HasTarget();
            };
        }
    }
    if (engine::ui::Button* approach = approachButton.Get()) {
        approach->Clicked.Subscribe([this] { SetArmed(!_approachArmed); });
        if (UI::UiGlyphButton* glyph = GlyphOf(approach)) glyph->ActiveProvider = [this] { return _approachArmed; };
    }
}

void MobileActionButtons::Start() {
    _entityManager = Network::GameplaySceneContext::ResolveEntityManager(sceneContext);
    World::NetworkEntityManager* entities = _entityManager.Get();
    if (!entities) return;
    // Subscribes first and then takes a ship that is already there, so it does not matter whether
    // the spawn comes before or after Start.
    _spawnToken = entities->OnLocalPlayerSpawned.Subscribe([this](World::NetworkShipController* ship) { TakeShip(ship); });
    _subscribed = true;
    World::NetworkShipController* own = entities->LocalPlayer();
    if (own && own->isLocalPlayer) TakeShip(own);
}

void MobileActionButtons::TakeShip(World::NetworkShipController* ship) {
    _targeting = ship ? ship->GetObject().GetComponent<Input::ShipTargetingSystem>() : nullptr;
}

// Arming acts as if the MoveToPosition key were held down, so a tap on the world counts like a
// click with that key. The flag and the virtual key must change together, which is why the other
// methods disarm through here.
void MobileActionButtons::SetArmed(bool armed) {
    _approachArmed = armed;
    if (Input::KeybindManager* keys = Input::KeybindManager::Instance()) {
        keys->SetVirtualHeld(Input::GameAction::MoveToPosition, armed);
    }
}

void MobileActionButtons::LateUpdate() {
    // Arming lasts for one tap. Releasing in LateUpdate lets code that handles the tap in Update
    // still see the key as held.
    if (_approachArmed && Input::WorldActionInput::IsTapThisFrame()) SetArmed(false);
}

void MobileActionButtons::OnDisable() {
    // LateUpdate does not run while disabled, so an armed key would otherwise stay held.
    if (_approachArmed) SetArmed(false);
}

void MobileActionButtons::OnDestroy() {
    if (_approachArmed) SetArmed(false);
    if (_subscribed) {
        if (World::NetworkEntityManager* entities = _entityManager.Get()) entities->OnLocalPlayerSpawned.Unsubscribe(_spawnToken);
        _subscribed = false;
    }
}

// --- BatteryIndicator --------------------------------------------------------------------------

void BatteryIndicator::OnEnable() {
    Poll();
}

void BatteryIndicator::OnApplicationFocus(bool focused) {
    // The level may have changed while the application was in the background, so it is read at
    // once on return.
    if (focused && IsActiveAndEnabled()) Poll();
}

void BatteryIndicator::Update() {
    if (engine::Time::UnscaledTime() >= _nextPoll) Poll();
}

void BatteryIndicator::Poll() {
    // Each poll sets the next deadline, so one caused by focus or enabling also delays the timed
    // one by a full PollInterval.
    _nextPoll = engine::Time::UnscaledTime() + PollInterval;
    const float level = engine::Device::BatteryLevel();
    const engine::BatteryStatus status = engine::Device::GetBatteryStatus();
    // -1 stands for no reading: a negative level or an unknown status. A level of 0.456 becomes
    // 46.
    const int percent = level < 0.0f || status == engine::BatteryStatus::Unknown
                            ? -1
                            : engine::Mathf::RoundToInt(level * 100.0f);
    const int statusCode = static_cast<int>(status);
    // The visuals are touched only when the whole percent or the status differs from what is
    // shown.
    if (percent == _shownPercent && statusCode == _shownStatus) return;
    _shownPercent = percent;
    _shownStatus = statusCode;
    Apply();
}

void BatteryIndicator::Apply() {
    for (const engine::Ref<engine::Object>& visual : visuals) {
        // Without a reading all visuals are hidden and the rest is skipped; an empty battery at 0
        // percent still shows.
        if (engine::Object* o = visual.Get()) o->SetActive(_shownPercent >= 0);
    }
    if (_shownPercent < 0) return;
    const auto status = static_cast<engine::BatteryStatus>(_shownStatus);
    const bool charging = status == engine::BatteryStatus::Charging;
    engine::Color colour = normalColor;
    // Charging and full come before the low check, so 5 percent on the charger takes
    // chargingColor. The threshold is a fraction and the comparison is strict: at 0.2, 19 percent
    // is low and 20 is not.
    if (charging || status == engine::BatteryStatus::Full) {
        colour = chargingColor;
    } else if (static_cast<float>(_shownPercent) < lowThreshold * 100.0f) {
        colour = lowColor;
    }
    if (engine::ui::Image* bar = fill.Get()) {
        bar->SetFillAmount(static_cast<float>(_shownPercent) / 100.0f);
        bar->SetColor(colour);
    }
    if (engine::ui::Image* icon = chargingIcon.Get()) {
        // A full battery takes the charging colour but shows no charging icon.
        icon->SetEnabled(charging);
        icon->SetColor(chargingColor);
    }
    if (engine::ui::Text* text = percentText.Get()) {
        text->SetText(engine::Format("{0}%", _shownPercent));
        text->SetColor(colour);
    }
}

}  // namespace QELT::Mobile
