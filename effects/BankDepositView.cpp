#include "effects/BankDepositView.h"

#include <algorithm>

#include "engine/Time.h"
#include "input/settings/SettingsData.h"

namespace QELT::Effects {

BankDepositView* BankDepositView::Play(const std::shared_ptr<const engine::Template>& coinTemplate,
                                       engine::Object* ship, engine::Object* target, CoinArrived onCoin) {
    if (!coinTemplate || !ship || !target || !Settings::SettingsData::ExtraVfxEnabled()) return nullptr;
    engine::Object* view = engine::Instantiate(*coinTemplate, ship->Position(), engine::Quaternion::Identity());
    if (!view) return nullptr;
    auto* flight = view->GetComponent<BankDepositView>();
    if (!flight) flight = view->AddComponent<BankDepositView>();
    flight->_ship = engine::Ref<engine::Object>(ship);
    flight->_target = engine::Ref<engine::Object>(target);
    flight->_onCoin = std::move(onCoin);
    flight->_from = ship->Position();
    return flight;
}

void BankDepositView::Update() {
    engine::Object* target = _target.Get();
    if (!target) {
        engine::Destroy(GetObject());
        return;
    }
    _elapsed += engine::Time::DeltaTime();
    // The lead coin's place along the arc; the others follow at their spacing.
    const float t = std::clamp(_elapsed / FlightSeconds, 0.0f, 1.0f);
    const engine::Vector3 to = target->Position();
    engine::Vector3 p = _from + (to - _from) * t;
    p.y += ArcHeight * 4.0f * t * (1.0f - t);
    GetObject().SetPosition(p);
    while (_arrived < Coins && _elapsed >= FlightSeconds + CoinSpacingSeconds * static_cast<float>(_arrived)) {
        ++_arrived;
        if (_onCoin) _onCoin(_arrived);
    }
    if (_arrived >= Coins) engine::Destroy(GetObject());
}

void BankDialSpin::Update() { _glow = std::max(0.0f, _glow - engine::Time::DeltaTime() * 2.0f); }

}  // namespace QELT::Effects
