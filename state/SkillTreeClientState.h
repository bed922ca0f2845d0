#pragma once
// SkillTreeClientState: the own skill tree as the server last sent it (the
// two trees in the rotation, the saved node set, the skill points) and the
// player's choice to show the two trees on swapped ability buttons.
//
// The swap choice is kept per player in the preference store under
// "SkillSlotsSwapped_" + player id (1 swapped, 0 not); it is loaded with the
// first snapshot for a player id and outlives sessions. Before that snapshot a
// change lives in memory only.
//
// Main thread only. Changed is raised after every change, Reset included.
#include <cstdint>
#include <string_view>

#include "engine/Event.h"
#include "protocol/SkillPackets.h"

namespace QELT::State {

class SkillTreeClientState {
public:
    using SkillTreeId = Network::Packets::SkillTreeId;
    using SkillTreeResult = Network::Packets::SkillTreeResult;

    static constexpr SkillTreeId DefaultSlotF = SkillTreeId::SlowField;
    static constexpr SkillTreeId DefaultSlotV = SkillTreeId::Invisibility;
    static constexpr std::string_view SwapPrefPrefix = "SkillSlotsSwapped_";

    SkillTreeClientState() = delete;

    static inline engine::Event<> Changed;

    static bool HasData();
    static SkillTreeId SlotF();
    static SkillTreeId SlotV();
    // The saved node set.
    static std::uint64_t Nodes();
    static std::int32_t Points();
    static bool SlotsSwapped();
    // Counts every snapshot (Reset does not restart it).
    static std::int32_t SnapshotSeq();
    // The result of the last snapshot (None for a plain push).
    static SkillTreeResult LastResult();

    // The snapshot handler.
    static void OnSnapshot(const Network::Packets::SkillTreeSnapshot& snapshot);
    // Sends the new node set with the respec cost the player agreed to (a
    // negative cost goes as 0), then plays the tree-point sound (also without
    // a client). The outcome comes back as the next snapshot's LastResult.
    // False when the message cannot leave (no client, or no session and no
    // local authority): then no answer will come.
    static bool SendCommit(std::uint64_t nodes, std::int32_t acceptedGoldCost);

    // The tree shown on ability button 0 or 1.
    static SkillTreeId TreeInSlot(std::int32_t slot);
    // The button (0 or 1) that shows the tree, or -1.
    static std::int32_t SlotOf(SkillTreeId tree);
    static bool IsInRotation(SkillTreeId tree);
    static bool HasUnspentPoints();

    // The settings toggle; saved for the player whose preference is loaded.
    static void SetSlotsSwapped(bool value);
    // The first-battle prologue: a fixed rotation with no nodes and no swap.
    static void ForceRotation(SkillTreeId slotF, SkillTreeId slotV);

    static void Reset();
};

}  // namespace QELT::State
