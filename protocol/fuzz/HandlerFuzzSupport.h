#pragma once
// The shared loop of the handler fuzz targets: the input is a run of
// messages [type index][body length][body]...; each body goes to the handler
// of the indexed type, a WireError (short body, impossible count) is the
// expected refusal, and a frame is stepped after each message. After the run
// every ship must stand at a finite position.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <memory>
#include <span>
#include <vector>

#include "engine/Engine.h"
#include "engine/transport/ByteReader.h"
#include "engine/transport/WireError.h"
#include "net/IPacketHandler.h"
#include "protocol/PacketType.h"
#include "world/NetworkEntityManager.h"

namespace fuzzsupport {

inline void FeedMessages(
    std::span<const std::uint8_t> input, const std::vector<QELT::Network::PacketType>& types,
    const std::map<QELT::Network::PacketType, std::unique_ptr<QELT::Network::IPacketHandler>>& handlers,
    engine::TestEngine& eng) {
    while (input.size() >= 2) {
        const QELT::Network::PacketType type = types[input[0] % types.size()];
        const std::size_t length = std::min<std::size_t>(input[1], input.size() - 2);
        auto body = input.subspan(2, length);
        input = input.subspan(2 + length);
        try {
            engine::transport::ByteReader reader(body);
            handlers.at(type)->Handle(reader);
        } catch (const engine::transport::WireError&) {}
        eng.Step(0.25);
    }
}

inline void RequireFiniteShips(const QELT::World::NetworkEntityManager& manager) {
    for (const auto& [id, ship] : manager.Entities()) {
        if (const auto* s = ship.Get()) {
            const engine::Vector3 p = s->GetObject().Position();
            if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) std::abort();
        }
    }
}

}  // namespace fuzzsupport
