#pragma once
// The coins that fly from a depositing ship into the bank's vault: a view made
// from the bank's coin-flight template that moves its coins from the ship to
// the target over a short flight and reports each arrival.
#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Ref.h"
#include "engine/Resources.h"

namespace QELT::Effects {

class BankDepositView : public engine::Component {
public:
    using CoinArrived = std::function<void(std::int32_t total)>;

    static constexpr int Coins = 6;
    static constexpr float FlightSeconds = 0.9f;
    static constexpr float CoinSpacingSeconds = 0.12f;
    static constexpr float ArcHeight = 3.0f;

    std::string_view TypeName() const override { return "BankDepositView"; }

    // Nothing without template, ship or target, or while extra effects are off;
    // otherwise makes the view and starts its flight. Returns the view (or nullptr).
    static BankDepositView* Play(const std::shared_ptr<const engine::Template>& coinTemplate, engine::Object* ship,
                                 engine::Object* target, CoinArrived onCoin);

    void Update() override;

    int Arrived() const { return _arrived; }

private:
    engine::Ref<engine::Object> _ship;
    engine::Ref<engine::Object> _target;
    CoinArrived _onCoin;
    engine::Vector3 _from{};
    float _elapsed = 0.0f;
    int _arrived = 0;
};

// The vault's dial: glows up as the coins arrive.
class BankDialSpin : public engine::Component {
public:
    std::string_view TypeName() const override { return "BankDialSpin"; }

    void CoinArrived(std::int32_t total) {
        _coins = total;
        _glow = 1.0f;
    }
    void Update() override;

    std::int32_t Coins() const { return _coins; }
    float Glow() const { return _glow; }

private:
    std::int32_t _coins = 0;
    float _glow = 0.0f;
};

}  // namespace QELT::Effects
