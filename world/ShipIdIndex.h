#pragma once
// ShipIdIndex: entity id to ship, in one flat table (open addressing, linear
// probing, removal by shifting back). The entity manager keeps it beside its
// map so that the lookup of every movement message reads one contiguous slot
// and the ship's life block, not a map node somewhere on the heap. The table
// only grows; it allocates only when it does.
#include <cstdint>
#include <vector>

#include "engine/Ref.h"

namespace QELT::World {

class NetworkShipController;

class ShipIdIndex {
public:
    // Sets the id's ship (replacing the one it had).
    void Set(std::int32_t id, NetworkShipController* ship);
    void Remove(std::int32_t id);
    void Clear();
    // The id's ship, or nullptr when the id is absent or its ship destroyed.
    NetworkShipController* Find(std::int32_t id) const {
        if (_slots.empty()) return nullptr;
        for (std::size_t i = Home(id);; i = (i + 1) & _mask) {
            const Slot& slot = _slots[i];
            if (!slot.used) return nullptr;
            if (slot.id == id) return slot.ship.Get();
        }
    }
    std::size_t Count() const { return _count; }

private:
    // 32 bytes, so that no slot straddles two cache lines.
    struct alignas(32) Slot {
        std::int32_t id = 0;
        bool used = false;
        engine::Ref<NetworkShipController> ship;
    };

    std::size_t Home(std::int32_t id) const {
        // Fibonacci hashing: neighbouring ids land far apart.
        return static_cast<std::size_t>((static_cast<std::uint32_t>(id) * 0x9E3779B9u) >> _shift) & _mask;
    }
    void Grow();

    std::vector<Slot> _slots;
    std::size_t _mask = 0;
    int _shift = 32;
    std::size_t _count = 0;
};

}  // namespace QELT::World
