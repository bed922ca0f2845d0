#pragma once
// The input format of the handler fuzz targets: [type index][body length][body]...
// Each message goes to the handler of types[index % size]; a body that does not
// decode is a WireError, which is expected; a frame of 0.25 s follows each.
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

namespace QELT::Network::Fuzz {

inline void DeliverMessages(std::span<const std::uint8_t> input, const std::vector<PacketType>& types,
                            const std::map<PacketType, std::unique_ptr<IPacketHandler>>& handlers,
                            engine::TestEngine& eng) {
    while (input.size() >= 2) {
        const PacketType type = types[input[0] % types.size()];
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

// After a run every ship must stand at a finite position.
inline void RequireFiniteShips(const World::NetworkEntityManager& manager) {
    for (const auto& [id, ship] : manager.Entities()) {
        if (const auto* s = ship.Get()) {
            const engine::Vector3 p = s->GetObject().Position();
            if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) std::abort();
        }
    }
}

}  // namespace QELT::Network::Fuzz
