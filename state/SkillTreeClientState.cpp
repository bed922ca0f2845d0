/*
 * Holds the last skill tree snapshot in one static record and combines it with a locally stored
 * button swap. OnSnapshot fills the record, the getters read it, and SendCommit changes nothing
 * locally, so a new node set shows up only with the next snapshot. swapLoadedFor ties the swap
 * choice to a player id: it decides when the preference is read and whether a change is written
 * back.
 */
#include "state/SkillTreeClientState.h"

#include <string>

#include "engine/Preferences.h"
#include "input/audio/Sfx.h"
#include "state/SkillTreeCatalog.h"
#include "state/StoreNetwork.h"

namespace QELT::State {
namespace {

using Network::Packets::SkillTreeId;
using Network::Packets::SkillTreeResult;

struct TreeState {
    bool hasData = false;
    SkillTreeId slotF = SkillTreeClientState::DefaultSlotF;
    SkillTreeId slotV = SkillTreeClientState::DefaultSlotV;
    std::uint64_t nodes = 0;
    std::int32_t points = 0;
    bool slotsSwapped = false;
    // Player id whose preference is in slotsSwapped; -1 means none is loaded, so a change is not
    // saved.
    std::int32_t swapLoadedFor = -1;
    std::int32_t snapshotSeq = 0;
    SkillTreeResult lastResult = SkillTreeResult::None;
};

TreeState& S() {
    static TreeState state;
    return state;
}

std::string SwapKey(std::int32_t playerId) {
    return std::string(SkillTreeClientState::SwapPrefPrefix) + std::to_string(playerId);
}

std::int32_t LocalPlayerId() {
    const Network::NetworkClient* client = Network::NetworkClient::Instance();
    return client ? client->LocalPlayerId() : -1;
}

}  // namespace

bool SkillTreeClientState::HasData() {
    return S().hasData;
}
SkillTreeId SkillTreeClientState::SlotF() {
    return S().slotF;
}
SkillTreeId SkillTreeClientState::SlotV() {
    return S().slotV;
}
std::uint64_t SkillTreeClientState::Nodes() {
    return S().nodes;
}
std::int32_t SkillTreeClientState::Points() {
    return S().points;
}
bool SkillTreeClientState::SlotsSwapped() {
    return S().slotsSwapped;
}
std::int32_t SkillTreeClientState::SnapshotSeq() {
    return S().snapshotSeq;
}
SkillTreeResult SkillTreeClientState::LastResult() {
    return S().lastResult;
}

void SkillTreeClientState::OnSnapshot(const Network::Packets::SkillTreeSnapshot& snapshot) {
    TreeState& s = S();
    s.slotF = snapshot.SlotF;
    s.slotV = snapshot.SlotV;
    s.nodes = snapshot.Nodes;
    s.points = snapshot.Points;
    s.lastResult = snapshot.Result;
    s.hasData = true;
    ++s.snapshotSeq;

    const std::int32_t playerId = LocalPlayerId();
    // Reads the preference once per player id, so later snapshots keep the choice in memory. With
    // no client the id is -1 and the next snapshot tries again.
    if (playerId > 0 && playerId != s.swapLoadedFor) {
        s.swapLoadedFor = playerId;
        s.slotsSwapped = engine::Preferences::Instance().GetInt(SwapKey(playerId), 0) == 1;
    }
    Changed.Raise();
}

bool SkillTreeClientState::SendCommit(std::uint64_t nodes, std::int32_t acceptedGoldCost) {
    Network::Packets::SkillTreeCommit commit;
    commit.Nodes = nodes;
    commit.AcceptedGoldCost = acceptedGoldCost < 0 ? 0u : static_cast<std::uint32_t>(acceptedGoldCost);
    const bool reaches = CanReachServer();
    SendToServer(Network::PacketType::SkillTreeCommit, commit);
    Audio::Sfx::Play(Audio::SfxId::TreePoint);
    return reaches;
}

SkillTreeId SkillTreeClientState::TreeInSlot(std::int32_t slot) {
    // Unswapped, slot 0 gives false == false and so slotF, while slot 1 gives slotV; swapping
    // reverses both. Any slot other than 0 counts as 1.
    return (slot != 0) == S().slotsSwapped ? S().slotF : S().slotV;
}

std::int32_t SkillTreeClientState::SlotOf(SkillTreeId tree) {
    if (tree == SkillTreeId::None) return -1;
    if (tree == TreeInSlot(0)) return 0;
    if (tree == TreeInSlot(1)) return 1;
    return -1;
}

bool SkillTreeClientState::IsInRotation(SkillTreeId tree) {
    return tree != SkillTreeId::None && (tree == S().slotF || tree == S().slotV);
}

bool SkillTreeClientState::HasUnspentPoints() {
    return S().hasData && SkillTreeCatalog::PointsUsed(S().nodes) < S().points;
}

void SkillTreeClientState::SetSlotsSwapped(bool value) {
    TreeState& s = S();
    if (value == s.slotsSwapped) return;
    s.slotsSwapped = value;
    if (s.swapLoadedFor > 0) {
        engine::IPreferenceStore& prefs = engine::Preferences::Instance();
        prefs.SetInt(SwapKey(s.swapLoadedFor), value ? 1 : 0);
        prefs.Save();
    }
    Changed.Raise();
}

void SkillTreeClientState::ForceRotation(SkillTreeId slotF, SkillTreeId slotV) {
    TreeState& s = S();
    s.slotF = slotF;
    s.slotV = slotV;
    s.nodes = 0;
    s.slotsSwapped = false;
    // Forgetting the id keeps the forced order out of the saved preference and makes the next
    // snapshot with a valid id load it again.
    s.swapLoadedFor = -1;
    Changed.Raise();
}

void SkillTreeClientState::Reset() {
    TreeState& s = S();
    // The counter is carried over the wipe, so a reader comparing sequence numbers never sees an
    // old one come back.
    const std::int32_t seq = s.snapshotSeq;
    s = TreeState{};
    s.snapshotSeq = seq;
    Changed.Raise();
}

}  // namespace QELT::State
