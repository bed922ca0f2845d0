#pragma once
// IslandBattleFinaleSequence: the finale cut-scene of an island battle (a
// camera flight about the centre, the listed bastions collapsing, the outcome
// title). Only what the network layer and the teleport call so far: the
// sequence keeps the finale it plays and holds the own ship still while it
// runs; the cut-scene itself comes with the maps subsystem.
//
// Its runner object is made on the first Play and ends the finale once its
// duration has passed (unscaled time).
#include <functional>
#include <optional>
#include <string_view>

#include "engine/Component.h"
#include "protocol/IslandBattleMatchPackets.h"

namespace QELT::World {
class NetworkShipController;
class NetworkEntityManager;
}  // namespace QELT::World

namespace QELT::Maps {

class IslandBattleFinaleSequence {
public:
    IslandBattleFinaleSequence() = delete;

    // Starts the finale; ignored while one plays.
    static void Play(const Network::Packets::IslandBattleFinale& finale);
    // Ends a running finale at once and gives the own ship its movement back;
    // nothing when none runs.
    static void EndNow();
    // How often EndNow was called (tests).
    static int EndNowCount();

    static bool IsPlaying();
    // The finale playing, or the last one played.
    static const std::optional<Network::Packets::IslandBattleFinale>& Current();

    // Whether the finale takes a killed ship over (the last attackable bastion
    // of an island battle collapses in the cut-scene, not by its own explosion).
    // Nothing is taken over until the battle's bastion list is kept here.
    static bool TryArmLastBastion(World::NetworkShipController& ship, World::NetworkEntityManager& entities);
    using BastionArmer = std::function<bool(World::NetworkShipController&, World::NetworkEntityManager&)>;
    static void SetLastBastionArmer(BastionArmer armer);

    // The per-frame step (the runner calls it).
    static void Step();

    class Runner : public engine::Component {
    public:
        std::string_view TypeName() const override { return "IslandBattleFinaleRunner"; }
        void Update() override { IslandBattleFinaleSequence::Step(); }
    };
};

}  // namespace QELT::Maps
