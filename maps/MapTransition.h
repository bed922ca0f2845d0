#pragma once
// The map-edge transition component. Only what the network session needs so
// far: the combat tag that the own-ship spawn seeds.
#include <cstdint>
#include <string_view>

#include "engine/Component.h"

namespace QELT::Maps {

class MapTransition : public engine::Component {
public:
    std::string_view TypeName() const override { return "MapTransition"; }

    static MapTransition* Instance();
    void Awake() override;
    void OnDestroy() override;

    // Ignored for 0 or less; otherwise the combat tag runs until the later of its
    // current end and now + remaining / 1000 s of unscaled time, confirmed by the server.
    void SeedCombatTag(std::int32_t remainingMs);

    double CombatTagEndsAt() const { return _combatTagEndsAt; }
    bool IsCombatTagConfirmed() const { return _combatTagConfirmed; }

private:
    double _combatTagEndsAt = 0.0;
    bool _combatTagConfirmed = false;
};

}  // namespace QELT::Maps
