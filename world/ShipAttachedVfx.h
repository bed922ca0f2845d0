#pragma once
// ShipAttachedVfx: the base of the effects that ride on a ship. Only what the
// ship controller needs so far: play, stop, and the notice that the ship jumped.
#include <string_view>

#include "engine/Component.h"

namespace QELT::World {

class ShipAttachedVfx : public engine::Component {
public:
    std::string_view TypeName() const override { return "ShipAttachedVfx"; }

    virtual void Play() { _playing = true; }
    virtual void Stop() { _playing = false; }
    // The ship moved at once: trails and wakes must not draw the jump.
    virtual void OnTeleported() { ++_teleports; }

    bool IsPlaying() const { return _playing; }
    int TeleportNotices() const { return _teleports; }

private:
    bool _playing = false;
    int _teleports = 0;
};

// ShipHealAura: the repair aura shown while the own ship regenerates.
class ShipHealAura : public ShipAttachedVfx {
public:
    std::string_view TypeName() const override { return "ShipHealAura"; }
};

}  // namespace QELT::World
