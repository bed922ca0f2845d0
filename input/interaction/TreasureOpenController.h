#pragma once
// The own ship's opening of a treasure chest: the approach, the request and
// the lines for refusals. Updates of other openers count only where they end
// the chest for everyone. On the own ship's object.
#include <string_view>

#include "engine/Event.h"
#include "input/interaction/ApproachInteraction.h"
#include "protocol/WorldPackets.h"

namespace QELT::Interaction {

class TreasureOpenController : public ApproachInteraction {
public:
    std::string_view TypeName() const override { return "TreasureOpenController"; }

    // The ship's appearance shows the chest design.
    static bool IsChest(const World::ShipController* ship);
    static std::string_view ReasonKey(Network::Packets::TreasureOpenRejectReason reason);

    void OnEnable() override;
    void OnDisable() override;

protected:
    void SendRequest(std::int32_t id) override;
    void GiveUp() override;
    std::string_view TooFarKey() const override { return "treasure.open.too_far"; }

private:
    void OnUpdate(const Network::Packets::TreasureOpenUpdate& update);
    void EndStep();

    engine::EventSubscription _update;
};

}  // namespace QELT::Interaction
