#pragma once
// The own ship's salvage of a wreck: the approach, the request, the channel
// beam from the wreck to the ship while the server channels, and the lines for
// refusals. On the own ship's object.
#include <string_view>

#include "engine/Event.h"
#include "input/interaction/ApproachInteraction.h"
#include "protocol/WorldPackets.h"

namespace QELT::Interaction {

class WreckLootController : public ApproachInteraction {
public:
    std::string_view TypeName() const override { return "WreckLootController"; }

    // The ship's appearance shows a wreck design.
    static bool IsWreck(const World::ShipController* ship);
    // The line a refusal shows (empty: none).
    static std::string_view ReasonKey(Network::Packets::WreckLootRejectReason reason);

    void OnEnable() override;
    void OnDisable() override;

protected:
    void SendRequest(std::int32_t id) override;
    void GiveUp() override;
    std::string_view TooFarKey() const override { return "wreck_too_far"; }

private:
    void EndChannel(Network::Packets::WreckLootRejectReason reason);

    engine::EventSubscription _started, _cancelled, _rejected, _completed;
};

}  // namespace QELT::Interaction
