#include "state/EmoteClientState.h"

#include <deque>
#include <limits>
#include <vector>

#include "engine/Time.h"
#include "protocol/CosmeticPackets.h"
#include "state/StoreNetwork.h"

namespace QELT::Network {

namespace {

constexpr double NoSave = -std::numeric_limits<double>::infinity();

struct Store {
    std::set<std::int32_t> owned;
    std::array<std::int32_t, EmoteClientState::WheelSlots> wheel{};
    std::deque<double> sentAt;  // unscaled times of the plays in the window, oldest first
    double saveSentAt = NoSave;
};

// Never destroyed: the session reset may still run from other objects' exit-time destructors.
Store& TheStore() {
    static Store* store = new Store;
    return *store;
}

double Now() {
    return engine::Time::UnscaledTimeAsDouble();
}

// Slot i takes entry i when there is one, else 0; entries beyond the wheel are ignored.
void CopyWheel(std::span<const std::int32_t> slots) {
    auto& wheel = TheStore().wheel;
    for (std::size_t i = 0; i < wheel.size(); ++i) wheel[i] = i < slots.size() ? slots[i] : 0;
}

}  // namespace

bool EmoteClientState::Owns(std::int32_t emoteId) {
    return TheStore().owned.contains(emoteId);
}

const std::set<std::int32_t>& EmoteClientState::Owned() {
    return TheStore().owned;
}

const std::array<std::int32_t, EmoteClientState::WheelSlots>& EmoteClientState::Wheel() {
    return TheStore().wheel;
}

bool EmoteClientState::SavePending() {
    return Now() - TheStore().saveSentAt < SaveTimeoutSeconds;
}

bool EmoteClientState::CanPlay() {
    auto& sentAt = TheStore().sentAt;
    const double now = Now();
    while (!sentAt.empty() && now - sentAt.front() >= PlayWindowSeconds) sentAt.pop_front();
    return static_cast<std::int32_t>(sentAt.size()) < PlayLimit;
}

bool EmoteClientState::SendPlay(std::int32_t emoteId) {
    if (emoteId <= 0 || !Owns(emoteId) || !CanPlay()) return false;
    // A play that would be dropped on the way is not counted and reported as not sent.
    if (!State::CanReachServer()) return false;
    TheStore().sentAt.push_back(Now());
    State::SendToServer(PacketType::EmotePlayRequest, Packets::EmotePlayRequest{emoteId});
    return true;
}

void EmoteClientState::SendWheel(std::span<const std::int32_t> slots) {
    if (slots.size() != static_cast<std::size_t>(WheelSlots) || SavePending()) return;
    TheStore().saveSentAt = Now();
    State::SendToServer(PacketType::EmoteWheelSetRequest,
                        Packets::EmoteWheelSetRequest{std::vector<std::int32_t>(slots.begin(), slots.end())});
}

void EmoteClientState::ApplyShipData(const Network::Packets::PlayerShipDataResponse& data) {
    Store& store = TheStore();
    store.owned.clear();
    store.owned.insert(data.OwnedEmotes.begin(), data.OwnedEmotes.end());
    CopyWheel(data.EmoteWheel);
    Changed.Raise();
}

void EmoteClientState::ApplyWheelChanged(bool accepted, std::span<const std::int32_t> slots) {
    TheStore().saveSentAt = NoSave;
    CopyWheel(slots);
    Changed.Raise();
    WheelSaved.Raise(accepted);
}

void EmoteClientState::Reset() {
    TheStore() = Store{};
}

}  // namespace QELT::Network
