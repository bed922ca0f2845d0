#pragma once
// ShipShieldBuff: the shield effect of a ship that needs several attackers at
// once. Only what the attacker gate needs so far: the counts it was given.
#include <string_view>

#include "engine/Component.h"

namespace QELT::World {

class ShipShieldBuff : public engine::Component {
public:
    std::string_view TypeName() const override { return "ShipShieldBuff"; }

    // required attackers, attackers still missing, whether the shield mode is on.
    void SetShieldCount(int required, int missing, bool shieldMode) {
        _required = required;
        _missing = missing;
        _shieldMode = shieldMode;
        ++_pushes;
    }
    int Required() const { return _required; }
    int Missing() const { return _missing; }
    bool ShieldMode() const { return _shieldMode; }
    int Pushes() const { return _pushes; }

private:
    int _required = 0;
    int _missing = 0;
    bool _shieldMode = false;
    int _pushes = 0;
};

}  // namespace QELT::World
