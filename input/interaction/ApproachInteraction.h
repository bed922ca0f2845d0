#pragma once
// What the wreck salvage and the chest opening share: the own ship sails to
// 0.8 times the 5-unit range on the line from the target towards the ship,
// stops, waits until the server has taken note of the stop (or a second has
// passed since the order), and only then sends the request; the request is
// given up when no verdict comes within its deadline. One interaction at a
// time: a click on another target replaces it. Deadlines run on scaled game
// time; main thread only.
#include <cstdint>
#include <string_view>

#include "engine/Component.h"
#include "engine/Ref.h"

namespace QELT::World {
class NetworkShipController;
class ShipController;
}  // namespace QELT::World

namespace QELT::Interaction {

class ApproachInteraction : public engine::Component {
public:
    enum class State : std::int32_t { Idle = 0, Approaching = 1, Requested = 2 };

    static constexpr float Range = 5.0f;
    static constexpr float ApproachFactor = 0.8f;
    static constexpr float MoveAckTimeoutSec = 1.0f;
    static constexpr float RequestAckTimeoutSec = 3.0f;
    static constexpr float ChannelGraceSec = 3.0f;

    void Awake() override;
    void Update() override;

    // Starts an interaction with the picked target.
    void BeginApproach(World::ShipController* target);
    // Back to Idle; nothing else (no stop order, no message).
    void Abort() { _state = State::Idle; }

    State GetState() const { return _state; }
    bool ChannelStarted() const { return _channelStarted; }
    float Deadline() const { return _deadline; }
    std::int32_t TargetId() const { return _targetId; }

protected:
    virtual void SendRequest(std::int32_t id) = 0;
    // The warning and the wreck's beam when no verdict came.
    virtual void GiveUp() = 0;
    virtual std::string_view TooFarKey() const = 0;

    // The target still exists, is active and still is the same entity.
    bool TargetAlive() const;
    World::NetworkShipController* Target() const { return _target.Get(); }
    void ChannelStartedFor(float remainingSeconds);
    void ToIdle();
    static void ShowLine(std::string_view key);

    State _state = State::Idle;
    float _deadline = 0.0f;
    bool _channelStarted = false;
    engine::Ref<World::NetworkShipController> _target;
    std::int32_t _targetId = 0;
    engine::Ref<World::ShipController> _ship;
};

}  // namespace QELT::Interaction
