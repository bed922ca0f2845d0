#include "world/ShipIdIndex.h"

#include <utility>

#include "world/NetworkShipController.h"

namespace QELT::World {

void ShipIdIndex::Set(std::int32_t id, NetworkShipController* ship) {
    // At most half full, so that a probe stays short.
    if (2 * (_count + 1) > _slots.size()) Grow();
    for (std::size_t i = Home(id);; i = (i + 1) & _mask) {
        Slot& slot = _slots[i];
        if (slot.used && slot.id != id) continue;
        if (!slot.used) ++_count;
        slot.id = id;
        slot.used = true;
        slot.ship = ship;
        return;
    }
}

void ShipIdIndex::Remove(std::int32_t id) {
    if (_slots.empty()) return;
    std::size_t hole = Home(id);
    for (;; hole = (hole + 1) & _mask) {
        if (!_slots[hole].used) return;
        if (_slots[hole].id == id) break;
    }
    // Later slots of the run move back into the hole when their home does not
    // lie between the hole and them (cyclically), so every probe still finds them.
    for (std::size_t next = (hole + 1) & _mask; _slots[next].used; next = (next + 1) & _mask) {
        const std::size_t home = Home(_slots[next].id);
        const bool stays = hole <= next ? (hole < home && home <= next) : (hole < home || home <= next);
        if (stays) continue;
        _slots[hole] = std::move(_slots[next]);
        hole = next;
    }
    _slots[hole] = Slot{};
    --_count;
}

void ShipIdIndex::Clear() {
    for (Slot& slot : _slots) slot = Slot{};
    _count = 0;
}

void ShipIdIndex::Grow() {
    std::vector<Slot> old;
    old.swap(_slots);
    const std::size_t capacity = old.empty() ? 64 : 2 * old.size();
    _slots.resize(capacity);
    _mask = capacity - 1;
    _shift = 32;
    for (std::size_t c = capacity; c > 1; c >>= 1) --_shift;
    _count = 0;
    for (Slot& slot : old) {
        if (!slot.used) continue;
        for (std::size_t i = Home(slot.id);; i = (i + 1) & _mask) {
            if (_slots[i].used) continue;
            _slots[i] = std::move(slot);
            ++_count;
            break;
        }
    }
}

}  // namespace QELT::World
