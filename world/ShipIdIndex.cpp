#include "world/ShipIdIndex.h"

#include <memory>
#include <utility>

#include "world/NetworkShipController.h"

namespace QELT::World {

namespace {

// The links, in blocks that are never given back: a slot may name a link long
// after its ship is gone. Taken back links are handed out again first.
struct LinkStore {
    static constexpr std::size_t BlockLinks = 256;
    std::vector<std::unique_ptr<ShipLink[]>> blocks;
    std::size_t usedInLast = BlockLinks;
    ShipLink* freeHead = nullptr;
};

// The link of slots set to no ship: no ship holds it and its generation stays.
const ShipLink noShip;

LinkStore& Links() {
    // Never destroyed: ships destroyed during the program's exit still give theirs back.
    static LinkStore* store = new LinkStore();
    return *store;
}

}  // namespace

ShipLink* ShipLink::Acquire(NetworkShipController* ship) {
    LinkStore& store = Links();
    ShipLink* link = store.freeHead;
    if (link) {
        store.freeHead = link->_nextFree;
        link->_nextFree = nullptr;
    } else {
        if (store.usedInLast == LinkStore::BlockLinks) {
            store.blocks.push_back(std::make_unique<ShipLink[]>(LinkStore::BlockLinks));
            store.usedInLast = 0;
        }
        link = &store.blocks.back()[store.usedInLast++];
    }
    link->_ship = ship;
    return link;
}

void ShipLink::Release(ShipLink* link) {
    if (!link) return;
    LinkStore& store = Links();
    link->_ship = nullptr;
    link->_object = nullptr;
    ++link->_generation;
    link->_nextFree = store.freeHead;
    store.freeHead = link;
}

const ShipIdIndex::Slot* ShipIdIndex::FindSlot(std::int32_t id) const {
    if (_slots.empty()) return nullptr;
    for (std::size_t i = Home(id);; i = (i + 1) & _mask) {
        const Slot& slot = _slots[i];
        if (!slot.Used()) return nullptr;
        if (slot.id == id) return &slot;
    }
}

NetworkShipController* ShipIdIndex::Resolve(const Slot& slot) {
    // Taken back since (the ship's destructor ran): the ship is not read.
    if (slot.link->Generation() != slot.generation) return nullptr;
    NetworkShipController* ship = slot.link->Ship();
    return ship && !ship->IsDestroyed() ? ship : nullptr;
}

NetworkShipController* ShipIdIndex::Find(std::int32_t id) const {
    const Slot* slot = FindSlot(id);
    return slot ? Resolve(*slot) : nullptr;
}

NetworkShipController* ShipIdIndex::FindForSegment(std::int32_t id) const {
    const Slot* slot = FindSlot(id);
    if (!slot) return nullptr;
    const ShipLink* link = slot->link;
    // Taken back since (the ship's destructor ran): the ship is not read.
    if (link->Generation() != slot->generation) return nullptr;
    NetworkShipController* ship = link->Ship();
    if (!ship) return nullptr;
    // While the generation holds the ship is live: the object's first 64
    // bytes (its parent and local position, what ShipPosition reads) and the
    // ship's lines are asked for from the link, before the ship's destroyed
    // flag is read, and the ring's slot once the head is in.
    const char* object = static_cast<const char*>(link->Object());
    __builtin_prefetch(object);
    __builtin_prefetch(object + 63);
    ship->PrefetchSegmentLines();
    if (ship->IsDestroyed()) return nullptr;
    ship->PrefetchNextHistorySlot();
    return ship;
}

void ShipIdIndex::Set(std::int32_t id, NetworkShipController* ship) {
    // At most half full, so that a probe stays short.
    if (2 * (_count + 1) > _slots.size()) Grow();
    for (std::size_t i = Home(id);; i = (i + 1) & _mask) {
        Slot& slot = _slots[i];
        if (slot.Used() && slot.id != id) continue;
        if (!slot.Used()) ++_count;
        slot.id = id;
        if (ship) {
            ShipLink* link = ship->Link();
            link->NoteObject(&ship->GetObject());
            slot.link = link;
        } else {
            slot.link = &noShip;
        }
        slot.generation = slot.link->Generation();
        return;
    }
}

void ShipIdIndex::Remove(std::int32_t id) {
    if (_slots.empty()) return;
    std::size_t hole = Home(id);
    for (;; hole = (hole + 1) & _mask) {
        if (!_slots[hole].Used()) return;
        if (_slots[hole].id == id) break;
    }
    // Later slots of the run move back into the hole when their home does not
    // lie between the hole and them (cyclically), so every probe still finds them.
    for (std::size_t next = (hole + 1) & _mask; _slots[next].Used(); next = (next + 1) & _mask) {
        const std::size_t home = Home(_slots[next].id);
        const bool stays = hole <= next ? (hole < home && home <= next) : (hole < home || home <= next);
        if (stays) continue;
        _slots[hole] = _slots[next];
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
    for (const Slot& slot : old) {
        if (!slot.Used()) continue;
        for (std::size_t i = Home(slot.id);; i = (i + 1) & _mask) {
            if (_slots[i].Used()) continue;
            _slots[i] = slot;
            ++_count;
            break;
        }
    }
}

}  // namespace QELT::World
