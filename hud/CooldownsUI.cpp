/*
 * Shows the timers of the local player's ship on sliders, overlays and countdown labels. Start
 * subscribes to the spawn event, which supplies the ship, and puts the widgets in their idle
 * state; until a ship is known, Update changes nothing. After that Update polls the ship and the
 * client states and redraws from their current values, so no timer is counted here. The reload and
 * speed sliders fill up towards ready, while the overlays drain as time runs out.
 */
#include "hud/CooldownsUI.h"

#include <algorithm>
#include <cmath>

#include "engine/Format.h"
#include "engine/Time.h"
#include "session/GameplaySceneContext.h"
#include "state/InvisibilityClientState.h"
#include "state/SelfHealClientState.h"
#include "state/SkillTreeClientState.h"
#include "world/NetworkEntityManager.h"
#include "world/NetworkShipController.h"

namespace QELT::Hud {

namespace {

using Network::Packets::SkillTreeId;

// Called on every update, so it touches the object only when the state really changes. A missing
// overlay is accepted.
void ShowOverlay(engine::ui::Image* overlay, bool shown) {
    if (overlay && overlay->GetObject().ActiveSelf() != shown) overlay->GetObject().SetActive(shown);
}

// A total of zero or less gives 0 instead of a division by zero. The result is not clamped: a part
// larger than the whole gives more than 1.
float Ratio(float part, float whole) {
    return whole > 0.0f ? part / whole : 0.0f;
}

}  // namespace

// Remembers what the label shows, so object and text change only when needed. Each label therefore
// needs a state of its own; sharing one would leave the second label stale.
void CooldownsUI::CooldownLabel::Apply(engine::ui::Text* text, float left) {
    if (!text) return;
    const bool show = left > 0.0f;
    if (show != visible) {
        visible = show;
        text->GetObject().SetActive(show);
    }
    if (!show) return;
    // Rounded up, so 2.1 left shows 3 and 0.4 shows 1: a visible label never reads 0.
    const auto n = static_cast<std::int32_t>(std::ceil(left));
    if (n == lastShown) return;
    lastShown = n;
    text->SetText(engine::Format("{0}", n));
}

void CooldownsUI::Start() {
    if (World::NetworkEntityManager* entities = Network::GameplaySceneContext::ResolveEntityManager(sceneContext)) {
        _entityManager = entities;
        // The handler captures this and has to be removed in OnDestroy. A later spawn simply
        // replaces the ship.
        _spawnToken = entities->OnLocalPlayerSpawned.Subscribe(
            [this](World::NetworkShipController* ship) { _playerShip = ship; });
        _subscribed = true;
    }
    const auto slider = [](engine::ui::Slider* s, float value) {
        if (!s) return;
        // The range is set before the value, so that the value is not limited by an older range.
        // Setting it without notice keeps the slider's change listeners from taking it for player
        // input.
        s->SetRange(0.0f, 1.0f);
        s->SetValueWithoutNotify(value);
    };
    // Full means ready for reload and speed, whereas the repair slider shows progress and starts
    // empty.
    slider(reloadSlider.Get(), 1.0f);
    slider(repairSlider.Get(), 0.0f);
    slider(speedCooldownSlider.Get(), 1.0f);
    ShowOverlay(slotFActiveOverlay.Get(), false);
    ShowOverlay(slotVActiveOverlay.Get(), false);
    for (engine::ui::Text* label : {speedCooldownText.Get(), slotFCooldownText.Get(), slotVCooldownText.Get()}) {
        if (label) label->GetObject().SetActive(false);
    }
    // Reset together with switching the labels off, because Apply toggles an object only when its
    // stored flag differs from the wanted one.
    _speedCd = _slotFCd = _slotVCd = CooldownLabel{};
}

void CooldownsUI::OnDestroy() {
    if (_subscribed) {
        // The manager may be gone before this component, in which case there is nothing left to
        // unsubscribe from.
        if (World::NetworkEntityManager* entities = _entityManager.Get()) {
            entities->OnLocalPlayerSpawned.Unsubscribe(_spawnToken);
        }
    }
    _subscribed = false;
}

void CooldownsUI::Update() {
    World::NetworkShipController* ship = _playerShip.Get();
    if (!ship) return;
    UpdateReload(*ship);
    UpdateSpeed(*ship);
    UpdateSlot(*ship, 0, slotFActiveOverlay.Get(), slotFCooldownText.Get(), _slotFCd);
    UpdateSlot(*ship, 1, slotVActiveOverlay.Get(), slotVCooldownText.Get(), _slotVCd);
    UpdateRegen(*ship);
    if (engine::ui::Slider* repair = repairSlider.Get()) repair->SetValueWithoutNotify(ship->GetRepairProgress());
}

void CooldownsUI::UpdateReload(World::NetworkShipController& ship) {
    const World::ShipData* data = ship.GetShipData();
    if (!data) return;
    const float left = ship.GetReloadTimeLeft();
    if (engine::ui::Slider* reload = reloadSlider.Get()) {
        // With 0.5 left of a reloadTime of 2 the slider stands at 0.75. The lower bound of 0.001
        // prevents a division by zero.
        reload->SetValueWithoutNotify(1.0f - left / std::max(data->reloadTime, 0.001f));
    }
    if (engine::ui::Image* overlay = attackReloadOverlay.Get()) {
        ShowOverlay(overlay, left > 0.0f);
        if (left > 0.0f) overlay->SetFillAmount(Ratio(left, ship.GetReloadTime()));
    }
}

void CooldownsUI::UpdateSpeed(World::NetworkShipController& ship) {
    const float cooldown = ship.GetSpeedBoostCooldown();
    const float left = ship.GetSpeedBoostCooldownLeft();
    if (engine::ui::Slider* speed = speedCooldownSlider.Get()) {
        // A ship without a boost cooldown counts as ready, so the slider is full.
        speed->SetValueWithoutNotify(cooldown > 0.0f ? 1.0f - left / cooldown : 1.0f);
    }
    if (engine::ui::Image* overlay = speedActiveOverlay.Get()) {
        const bool boosted = ship.IsSpeedBoosted();
        ShowOverlay(overlay, boosted);
        if (boosted) overlay->SetFillAmount(Ratio(ship.GetSpeedBoostTimeLeft(), ship.GetSpeedBoostDuration()));
    }
    _speedCd.Apply(speedCooldownText.Get(), left);
}

// The skill tree placed in the slot decides which timers are read. The zeros set first are the
// idle state: an empty slot or a tree not listed hides both overlay and label.
void CooldownsUI::UpdateSlot(World::NetworkShipController& ship, std::int32_t slot, engine::ui::Image* overlay,
                             engine::ui::Text* label, CooldownLabel& state) {
    float left = 0.0f;
    bool active = false;
    float fill = 0.0f;
    switch (State::SkillTreeClientState::TreeInSlot(slot)) {
        // Self-heal sets only a cooldown, so its overlay stays hidden.
        case SkillTreeId::SelfHeal:
            left = State::SelfHealClientState::CooldownLeft();
            break;
        case SkillTreeId::Invisibility: {
            left = State::InvisibilityClientState::CooldownLeft();
            active = State::InvisibilityClientState::Active();
            const float total = State::InvisibilityClientState::ActiveTotal();
            // A permanent effect, or one without a positive total, shows a full overlay, since
            // there is no share of time to work out. Otherwise 3 left of 12 gives 0.25.
            fill = State::InvisibilityClientState::Permanent() || !(total > 0.0f)
                       ? 1.0f
                       : State::InvisibilityClientState::ActiveTimeLeft() / total;
            break;
        }
        case SkillTreeId::SlowField:
            left = ship.GetSlowFieldCooldownLeft();
            active = ship.IsSlowFieldActive();
            fill = Ratio(ship.GetSlowFieldTimeLeft(), ship.GetSlowFieldDuration());
            break;
        default:
            break;
    }
    ShowOverlay(overlay, active);
    if (overlay && active) overlay->SetFillAmount(fill);
    state.Apply(label, left);
}

// One overlay serves two waits in turn: first the delay since the last damage, then the interval
// since the last regeneration request. It is hidden when regeneration is off or the hit points are
// full.
void CooldownsUI::UpdateRegen(World::NetworkShipController& ship) {
    engine::ui::Image* overlay = repairActiveOverlay.Get();
    if (!overlay) return;
    const bool regen = ship.IsRegenEnabled() && ship.GetCurrentHP() < ship.GetMaxHP();
    // The ship's damage and request times must come from this same scaled clock. A time still
    // ahead of it gives a negative difference, which the conditions below reject.
    const float now = engine::Time::ScaledTime();
    const float wait = now - ship.GetLastDamageTime();
    const float delay = ship.GetRegenDelay();
    const float sinceRequest = now - ship.LastRegenRequestTime();
    const float interval = ship.GetRegenInterval();
    // The damage delay goes first, so a new hit replaces a running interval. With a delay of 10
    // and 4 passed, the overlay stands at 0.6. Both divisions are sound, because a value from 0 up
    // to but below the limit implies a limit above 0.
    if (regen && wait >= 0.0f && wait < delay) {
        ShowOverlay(overlay, true);
        overlay->SetFillAmount(1.0f - wait / delay);
    } else if (regen && sinceRequest >= 0.0f && sinceRequest < interval) {
        ShowOverlay(overlay, true);
        overlay->SetFillAmount(1.0f - sinceRequest / interval);
    } else {
        ShowOverlay(overlay, false);
    }
}

}  // namespace QELT::Hud
