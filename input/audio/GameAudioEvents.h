#pragma once
// The sounds of game events that no other part plays: store events (cloak,
// salvage, chests, purchases, deposits, a dropped connection), rising edges
// watched every frame (the own ship arriving, the port teleport, the island
// battle's start and countdown, event announcements), the click of interface
// controls, and a dragon's roar now and then.
//
// Edges are taken against the value remembered from the previous frame or event,
// so a state already true at the first look counts as rising. Time is the
// engine's unscaled time; the roar's interval comes from engine::GlobalRandom.
#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/Event.h"
#include "engine/Ref.h"
#include "engine/SceneGraph.h"
#include "engine/ui/Canvas.h"

namespace QELT::Network {
class NetworkClient;
}

namespace QELT::Audio {

class GameAudioEvents : public engine::Component {
public:
    std::string_view TypeName() const override { return "GameAudioEvents"; }

    static constexpr int IbCountdownSec = 5;
    static constexpr float RoarMinSec = 10.0f;
    static constexpr float RoarMaxSec = 20.0f;
    static constexpr int FrostDragonDesign = 32;
    static constexpr float StartMapSettleSec = 3.0f;
    static constexpr std::array<int, 2> DragonDesigns = {30, 32};

    // The design is a dragon's (30 or 32).
    static bool IsDragonDesign(int designId);

    // For tests: the handles of the running channel and salvage loops (0: none).
    int TeleportLoopHandle() const { return _teleportLoop; }
    int SalvageLoopHandle() const { return _salvageLoop; }

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    void InterfaceClick();
    void ConnectionAndOwnShip();
    void PortTeleport();
    void IslandBattleStart();
    void EventAnnouncement();
    void DragonRoar();
    void Announce(std::int64_t eventId, bool settled);
    void StopSalvage();
    void ForgetClient();

    std::vector<engine::ui::RaycastResult> _hits;
    std::array<engine::EventToken, 10> _tokens{};  // the store events, in the order OnEnable subscribes
    bool _invisible = false;
    bool _channeling = false;
    bool _departing = false;
    int _teleportLoop = 0;
    int _salvageLoop = 0;
    bool _combatStarted = false;
    int _lastCountdown = -1;
    std::uint8_t _lastBountyMode = 0;
    std::uint8_t _lastGrandMode = 0;
    std::int32_t _lastMapId = -1;
    double _mapChangedAt = 0.0;
    std::int64_t _lastAnnounced = 0;
    bool _hadOwnShip = false;
    engine::Ref<Network::NetworkClient> _client;
    bool _hasClient = false;
    engine::EventToken _disconnectToken = 0;
    double _nextRoar = 0.0;
};

}  // namespace QELT::Audio
