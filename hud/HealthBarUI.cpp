/*
 * Follows one health system at a time: a spawn swaps the subscription, and each change is stored,
 * drawn as a fill and written as text. The stored numbers let a language change rewrite the text
 * without a new health event. The language subscription lasts while the component is enabled, the
 * others until it is destroyed.
 */
#include "hud/HealthBarUI.h"

#include <algorithm>

#include "engine/Localisation.h"
#include "hud/UiHpBarFx.h"
#include "session/GameplaySceneContext.h"
#include "ui/Loc.h"
#include "ui/UiFormat.h"
#include "world/HealthSystem.h"
#include "world/NetworkEntityManager.h"
#include "world/NetworkShipController.h"

namespace QELT::Hud {

std::string HealthBarUI::FormatHP(std::int64_t value) {
    return UI::UiFormat::Thousands(value);
}

void HealthBarUI::Start() {
    _entityManager = Network::GameplaySceneContext::ResolveEntityManager(sceneContext);
    if (World::NetworkEntityManager* entities = _entityManager.Get()) {
        _spawnToken = entities->OnLocalPlayerSpawned.Subscribe(
            [this](World::NetworkShipController* ship) { OnLocalPlayerSpawned(ship); });
        _spawnSubscribed = true;
    }
    if (UI::UiHpBarFx* bar = hpBar.Get()) bar->SetFill(1.0f, false);
}

void HealthBarUI::OnEnable() {
    if (_localeSubscribed) return;
    _localeToken = engine::Localisation::Instance().OnLocaleChanged.Subscribe([this](const std::string&) {
        // Before the first value there are no real numbers to write.
        if (_hasHp) WriteText();
    });
    _localeSubscribed = true;
}

void HealthBarUI::OnDisable() {
    if (_localeSubscribed) engine::Localisation::Instance().OnLocaleChanged.Unsubscribe(_localeToken);
    _localeSubscribed = false;
}

void HealthBarUI::OnDestroy() {
    DropHealth();
    if (World::NetworkEntityManager* entities = _entityManager.Get(); entities && _spawnSubscribed) {
        entities->OnLocalPlayerSpawned.Unsubscribe(_spawnToken);
    }
    _spawnSubscribed = false;
}

void HealthBarUI::DropHealth() {
    if (World::HealthSystem* health = _trackedHealthSystem.Get()) health->OnHPChanged.Unsubscribe(_healthToken);
    _trackedHealthSystem.Reset();
}

void HealthBarUI::OnLocalPlayerSpawned(World::NetworkShipController* ship) {
    // The old ship's handler goes first, or its health would keep driving this bar.
    DropHealth();
    if (World::HealthSystem* health = ship ? ship->Health() : nullptr) {
        _trackedHealthSystem = health;
        _healthToken = health->OnHPChanged.Subscribe(
            [this](std::int32_t current, std::int32_t max) { OnHpChanged(current, max); });
    }
    _hasHp = false;
    if (UI::UiHpBarFx* bar = hpBar.Get()) bar->SetFill(1.0f, false);
}

void HealthBarUI::OnHpChanged(std::int32_t current, std::int32_t max) {
    _hp = current;
    _maxHp = max;
    // 750 of 1000 fills 0.75, and 1200 of 1000 is held at 1 while the text still shows both
    // numbers. A maximum of zero gives an empty bar instead of a division by zero.
    const float fraction =
        max > 0 ? std::clamp(static_cast<float>(current) / static_cast<float>(max), 0.0f, 1.0f) : 0.0f;
    // _hasHp must be read before it is set below: false here marks the first value after a spawn.
    if (UI::UiHpBarFx* bar = hpBar.Get()) bar->SetFill(fraction, _hasHp);
    _hasHp = true;
    WriteText();
}

void HealthBarUI::WriteText() {
    if (engine::ui::Text* text = healthBarText.Get()) {
        text->SetText(UI::Loc::L("hud.health_format", FormatHP(_hp), FormatHP(_maxHp)));
    }
}

}  // namespace QELT::Hud
