#pragma once
// The map-edge transition component. Only what the network session needs so
// far: the combat tag that the own-ship spawn seeds and the server's answers
// to the edge requests.
#include <cstdint>
#include <optional>
#include <string_view>

#include "engine/Component.h"
#include "protocol/WorldPackets.h"

namespace QELT::Maps {

class MapTransition : public engine::Component {
public:
    std::string_view TypeName() const override { return "MapTransition"; }

    static MapTransition* Instance();
    void Awake() override;
    void OnDestroy() override;

    // Ignored for 0 or less; otherwise the combat tag runs until the later of its
    // current end and now + remaining / 1000 s of unscaled time, confirmed by the server.
    void SeedCombatTag(std::int32_t remainingMs);

    // The server's answer to the edge pre-authorisation; applies only to the
    // neighbour map asked about (AskedToMapId, 0 for any while none is noted).
    void OnPreAuthResponse(const Network::Packets::EdgePreAuthResponse& response);
    // Ends the pending transition; on success teleports the own ship to the
    // entry point; on InCombat notes the combat tag for RetryAfterMs.
    void OnTransitionResponse(const Network::Packets::EdgeTransitionResponse& response);

    std::int32_t askedToMapId = 0;
    bool IsTransitionOffered() const { return _transitionOffered; }
    bool IsTransitionPending() const { return _transitionPending; }
    void NoteTransitionRequested() { _transitionPending = true; }

    double CombatTagEndsAt() const { return _combatTagEndsAt; }
    bool IsCombatTagConfirmed() const { return _combatTagConfirmed; }

private:
    double _combatTagEndsAt = 0.0;
    bool _combatTagConfirmed = false;
    bool _transitionOffered = false;
    bool _transitionPending = false;
};

}  // namespace QELT::Maps
