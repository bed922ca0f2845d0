#pragma once
// ShipSkillEffects: the status effects the server switches on a ship (frost,
// slow resistance, counterattack, repair burst, island-battle spawn buff).
// Only what the ship needs so far: the last values it was given.
#include <cstdint>
#include <optional>
#include <string_view>

#include "engine/Component.h"
#include "protocol/AbilityPackets.h"

namespace QELT::World {

class ShipSkillEffects : public engine::Component {
public:
    std::string_view TypeName() const override { return "ShipSkillEffects"; }

    struct Effect {
        std::int32_t RemainingMs = 0;
        std::int32_t Strength = 0;
    };

    void Set(Network::Packets::ShipEffectKind kind, std::int32_t remainingMs, std::int32_t strength) {
        const auto index = static_cast<std::size_t>(kind);
        if (index < 5) _effects[index] = Effect{remainingMs, strength};
    }
    void SetIbSpawnBuff(std::int32_t remainingMs) { _ibSpawnBuffMs = remainingMs; }
    void StopAll() {
        for (auto& effect : _effects) effect.reset();
        _ibSpawnBuffMs = 0;
        ++_stops;
    }
    void Tick(float) { ++_ticks; }

    std::optional<Effect> Get(Network::Packets::ShipEffectKind kind) const {
        const auto index = static_cast<std::size_t>(kind);
        return index < 5 ? _effects[index] : std::nullopt;
    }
    std::int32_t IbSpawnBuffMs() const { return _ibSpawnBuffMs; }
    int StopCount() const { return _stops; }
    int TickCount() const { return _ticks; }

private:
    std::optional<Effect> _effects[5];
    std::int32_t _ibSpawnBuffMs = 0;
    int _stops = 0;
    int _ticks = 0;
};

}  // namespace QELT::World
