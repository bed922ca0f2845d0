#pragma once
// ActionResultHub: routes the generic reply ActionResult (packet 253) to the
// one consumer registered for the request type it answers. Without a
// consumer, a failure is shown in a result dialog; a success is silent.
#include <functional>
#include <string>
#include <string_view>

#include "protocol/PacketType.h"
#include "protocol/SessionPackets.h"

namespace QELT::State {

class ActionResultHub {
public:
    using Consumer = std::function<void(const Network::Packets::ActionResult&)>;

    // What windows show when an awaited result did not come.
    static constexpr std::string_view NoResponseKey = "common.no_response";

    ActionResultHub() = delete;

    // Stores the consumer for that request type, replacing an earlier one.
    // Registrations last for the run of the program (no reset removes them).
    static void Register(Network::PacketType request, Consumer consumer);
    static bool HasConsumer(Network::PacketType request);
    // Called by the handler of every ActionResult.
    static void Apply(const Network::Packets::ActionResult& result);
    // The localised text of LocKey, or of "common.action_failed" when it is empty.
    static std::string Text(const Network::Packets::ActionResult& result);
};

}  // namespace QELT::State
