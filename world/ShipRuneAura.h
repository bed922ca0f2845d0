#pragma once
// ShipRuneAura: the aura of a rune carrier. Only what the ship's life cycle and
// the entity manager need so far: switching it with the carrier flag, and
// letting it vanish when the ship sinks.
#include <string_view>

#include "world/ShipAttachedVfx.h"

namespace QELT::World {

class ShipRuneAura : public ShipAttachedVfx {
public:
    std::string_view TypeName() const override { return "ShipRuneAura"; }

    // True plays the aura; false stops and clears it.
    void SetCarrier(bool carrier) {
        _carrier = carrier;
        if (carrier) {
            Play();
        } else {
            StopAndClear();
        }
    }
    // The aura fades away (the ship sinks or dies).
    void Vanish() {
        ++_vanished;
        Stop();
    }

    bool IsCarrier() const { return _carrier; }
    int VanishCount() const { return _vanished; }

private:
    bool _carrier = false;
    int _vanished = 0;
};

}  // namespace QELT::World
