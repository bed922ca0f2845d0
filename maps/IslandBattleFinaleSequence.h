#pragma once
// IslandBattleFinaleSequence: the finale cut-scene of an island battle (a
// camera flight about the centre, the listed bastions collapsing, the outcome
// title). Only what the network layer and the teleport call so far: the
// sequence keeps the finale it plays and holds the own ship still while it
// runs; the cut-scene itself comes with the maps subsystem.
//
// Its runner object is made on the first Play and ends the finale once its
// duration has passed (unscaled time).
#include <optional>
#include <string_view>

#include "engine/Component.h"
#include "protocol/IslandBattleMatchPackets.h"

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

    // The per-frame step (the runner calls it).
    static void Step();

    class Runner : public engine::Component {
    public:
        std::string_view TypeName() const override { return "IslandBattleFinaleRunner"; }
        void Update() override { IslandBattleFinaleSequence::Step(); }
    };
};

}  // namespace QELT::Maps
