#pragma once
// The skill side of the local server: invisibility (activated for a while,
// cancelled at will, then cooling down), the self-heal, the book stance, and
// the administrator toggles of the accounts its configuration marks as
// administrators. Each command is answered with the player's new state.
#include <cstdint>
#include <map>

#include "engine/transport/ByteReader.h"
#include "protocol/AbilityPackets.h"
#include "server/LocalServerConnection.h"

namespace QELT::Server {

class LocalServerAbilities {
public:
    static constexpr std::int32_t InvisibilityMs = 8000;
    static constexpr std::int32_t InvisibilityCooldownMs = 20000;
    static constexpr std::int32_t SelfHealCooldownMs = 15000;
    static constexpr std::int32_t SelfHealAmount = 300;

    explicit LocalServerAbilities(ServerOutput& output);

    // Handles one message of the family; false when the type is not one.
    bool Handle(ServerConnection& connection, std::uint16_t type, engine::transport::ByteReader& body);
    // Ends invisibilities that ran out.
    void Tick();
    // The administrator toggles' state for an administrator entering the world.
    void OnEnteredWorld(ServerConnection& connection);

    Network::Packets::BookStance BookOf(std::int32_t playerId) const;

private:
    struct Skills {
        std::int64_t InvisibleUntilMs = 0;  // 0: not invisible
        std::int64_t InvisibilityReadyAtMs = 0;
        std::int64_t SelfHealReadyAtMs = 0;
        Network::Packets::BookStance Book = Network::Packets::BookStance::None;
        std::uint8_t CheatMask = 0;
    };

    void HandleInvisibility(ServerConnection& connection, engine::transport::ByteReader& body);
    void HandleSelfHeal(ServerConnection& connection);
    void HandleBook(ServerConnection& connection, engine::transport::ByteReader& body);
    void HandleCheat(ServerConnection& connection, engine::transport::ByteReader& body);
    void EndInvisibility(ServerConnection& connection, Skills& skills, Network::Packets::InvisibilityEndReason why);
    static std::int32_t MsLeft(std::int64_t until, std::int64_t now);

    ServerOutput& _output;
    std::map<std::int32_t, Skills> _skills;  // by player id
};

}  // namespace QELT::Server
