#pragma once
// The fortress look of a bastion model, by tier. A model of the ship design
// table that carries a fortress view gives the ship this component; the
// rebuild from an earlier tier is recorded for the frame that draws it.
#include <cstdint>
#include <string_view>

#include "engine/Component.h"

namespace QELT::World {

class BastionFortressView : public engine::Component {
public:
    static constexpr std::int32_t MaxRebuildFromTier = 5;

    std::string_view TypeName() const override { return "BastionFortressView"; }

    std::int32_t Tier() const { return _tier; }
    void SetTier(std::int32_t tier) { _tier = tier; }

    // Plays the rebuild from the earlier tier (capped at 5) to the current
    // one; nothing when they are equal.
    void PlayRebuild(std::int32_t fromTier);

    int Rebuilds() const { return _rebuilds; }
    std::int32_t LastRebuildFrom() const { return _lastRebuildFrom; }

private:
    std::int32_t _tier = 0;
    int _rebuilds = 0;
    std::int32_t _lastRebuildFrom = 0;
};

}  // namespace QELT::World
