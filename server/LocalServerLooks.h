#pragma once
// The looks of the local server's players: the designs each account owns of
// every kind (ship hull, speed trail, projectile, teleport channel) and the
// one in force, and the emote wheel. A change to an owned design is applied
// and announced to every player in the world (49, 157, 161, 203); a change to
// a design not owned is refused (the notices of the three effect kinds say so,
// the hull's carries the design that stays). A wheel (232) is accepted when it
// holds five slots, each empty or an owned emote at most once, and answered
// with the wheel in force (233).
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/transport/ByteReader.h"

namespace QELT::Server {

struct ServerConnection;
class ServerOutput;

struct LocalAccountLooks {
    // What every new account owns.
    static constexpr std::array<std::int32_t, 2> StarterDesigns = {1, 2};
    static constexpr std::size_t WheelSlots = 5;
    // The emotes every player owns for good, as the shop's catalogue names them
    // (it never offers them), and a new account's wheel: those emotes in their
    // order, the remaining slots empty (0).
    static std::vector<std::int32_t> StarterEmotes();
    static std::vector<std::int32_t> StarterWheel();

    std::vector<std::int32_t> OwnedDesigns{StarterDesigns.begin(), StarterDesigns.end()};
    std::int32_t SpeedDesignId = 1;
    std::vector<std::int32_t> OwnedSpeedDesigns{StarterDesigns.begin(), StarterDesigns.end()};
    std::int32_t ProjectileDesignId = 1;
    std::vector<std::int32_t> OwnedProjectileDesigns{StarterDesigns.begin(), StarterDesigns.end()};
    std::int32_t TeleportDesignId = 1;
    std::vector<std::int32_t> OwnedTeleportDesigns{StarterDesigns.begin(), StarterDesigns.end()};
    std::vector<std::int32_t> OwnedEmotes = StarterEmotes();
    std::vector<std::int32_t> EmoteWheel = StarterWheel();
};

class LocalServerLooks {
public:
    explicit LocalServerLooks(ServerOutput& output) : _output(output) {}

    // False for a packet type of another family.
    bool Handle(ServerConnection& connection, std::uint16_t type, engine::transport::ByteReader& body);

    // Whether a wheel may replace the one in force.
    static bool IsValidWheel(const LocalAccountLooks& looks, const std::vector<std::int32_t>& slots);

private:
    void HandleDesign(ServerConnection& connection, std::uint16_t type, std::int32_t designId);
    void HandleWheel(ServerConnection& connection, engine::transport::ByteReader& body);

    ServerOutput& _output;
};

}  // namespace QELT::Server
