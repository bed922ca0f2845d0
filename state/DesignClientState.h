#pragma once
// The stateless senders of the own ship's design choices: the model
// (ShipDesignClientState), the speed trail, the projectile and the teleport
// channel. Each sends its request only when it can reach the server and plays
// the equip sound in any case; the server's notice answers it. True when the
// request went out, so that the caller changes the own look only then.
#include <cstdint>

namespace QELT::State {

class ShipDesignClientState {
public:
    ShipDesignClientState() = delete;
    static bool SendChangeDesign(std::int32_t designId);
};

class SpeedDesignClientState {
public:
    SpeedDesignClientState() = delete;
    static bool SendChangeSpeedDesign(std::int32_t designId);
};

class ProjectileDesignClientState {
public:
    ProjectileDesignClientState() = delete;
    static bool SendChangeProjectileDesign(std::int32_t designId);
};

class TeleportDesignClientState {
public:
    TeleportDesignClientState() = delete;
    static bool SendChangeTeleportDesign(std::int32_t designId);
};

}  // namespace QELT::State
