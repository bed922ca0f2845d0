#pragma once
// The stateless senders of the own ship's design choices: the model
// (ShipDesignClientState), the speed trail, the projectile and the teleport
// channel. Each sends its request only with a NetworkClient instance and
// plays the equip sound in any case; the server's notice answers it.
#include <cstdint>

namespace QELT::State {

class ShipDesignClientState {
public:
    ShipDesignClientState() = delete;
    static void SendChangeDesign(std::int32_t designId);
};

class SpeedDesignClientState {
public:
    SpeedDesignClientState() = delete;
    static void SendChangeSpeedDesign(std::int32_t designId);
};

class ProjectileDesignClientState {
public:
    ProjectileDesignClientState() = delete;
    static void SendChangeProjectileDesign(std::int32_t designId);
};

class TeleportDesignClientState {
public:
    TeleportDesignClientState() = delete;
    static void SendChangeTeleportDesign(std::int32_t designId);
};

}  // namespace QELT::State
