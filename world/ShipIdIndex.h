#pragma once
// ShipIdIndex: entity id to ship, in one flat table (open addressing, linear
// probing, removal by shifting back). The entity manager keeps it beside its
// map so that the lookup of every movement message reads one contiguous slot,
// the ship's link and the ship's first line, not a map node somewhere on the
// heap. The table only grows; it allocates only when it does.
//
// ShipLink: every ship holds one link, handed out from dense blocks when the
// ship is made and taken back by its destructor. A slot names the link and the
// link's generation when it was set; the link's generation rises when it is
// taken back, so the slot reads as none from then on without touching the
// freed ship. While the generation holds, the ship's memory is live and its
// own destroyed flag (on the line the receive reads anyway) tells whether it
// was destroyed: the same answer as a Ref, without the Ref's life block, which
// lies on a page of its own for nearly every ship. Ships, and so links, are
// made and destroyed on the frame thread.
#include <cstdint>
#include <vector>

namespace QELT::World {

class NetworkShipController;

class ShipLink {
public:
    static ShipLink* Acquire(NetworkShipController* ship);
    static void Release(ShipLink* link);

    // The ship holding the link, or nullptr while it is free.
    NetworkShipController* Ship() const { return _ship; }
    std::uint32_t Generation() const { return _generation; }

private:
    NetworkShipController* _ship = nullptr;
    ShipLink* _nextFree = nullptr;
    std::uint32_t _generation = 0;
};

class ShipIdIndex {
public:
    // Sets the id's ship (replacing the one it had).
    void Set(std::int32_t id, NetworkShipController* ship);
    void Remove(std::int32_t id);
    void Clear();
    // The id's ship, or nullptr when the id is absent or its ship destroyed.
    NetworkShipController* Find(std::int32_t id) const;
    // As Find, for a movement message: the lines of the ship and of its
    // object that the segment reads and writes are asked for at once, instead
    // of each waiting on the one before.
    NetworkShipController* FindForSegment(std::int32_t id) const;
    std::size_t Count() const { return _count; }

private:
    // 32 bytes, so that no slot straddles two cache lines. The ship is read
    // from the slot (and its lines asked for) while the link is read: it is
    // the link's ship while the generation holds.
    struct alignas(32) Slot {
        std::int32_t id = 0;
        std::uint32_t generation = 0;     // the link's when the slot was set
        const ShipLink* link = nullptr;   // nullptr: the slot is free
        NetworkShipController* ship = nullptr;
        // The ship's object as Set found it: an address for FindForSegment to
        // prefetch, never read through.
        const void* object = nullptr;
        bool Used() const { return link != nullptr; }
    };
    static_assert(sizeof(Slot) == 32);

    std::size_t Home(std::int32_t id) const {
        // Fibonacci hashing: neighbouring ids land far apart.
        return static_cast<std::size_t>((static_cast<std::uint32_t>(id) * 0x9E3779B9u) >> _shift) & _mask;
    }
    const Slot* FindSlot(std::int32_t id) const;
    static NetworkShipController* Resolve(const Slot& slot);
    void Grow();

    std::vector<Slot> _slots;
    std::size_t _mask = 0;
    int _shift = 32;
    std::size_t _count = 0;
};

}  // namespace QELT::World
