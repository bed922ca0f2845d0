#pragma once
// ShipIdIndex: entity id to ship, in one flat table (open addressing, linear
// probing, removal by shifting back). The entity manager keeps it beside its
// map so that the lookup of every movement message reads one small slot (four
// to a cache line: with a thousand ships the whole table stays in the
// processor's near cache), then the ship's link, not a map node somewhere on
// the heap. The table only grows; it allocates only when it does.
//
// ShipLink: every ship holds one link, handed out from dense blocks when the
// ship is made and taken back by its destructor. A slot names the link and the
// link's generation when it was set; the link's generation rises when it is
// taken back, so the slot reads as none from then on without touching the
// freed ship. While the generation holds, the ship's memory is live and its
// own destroyed flag (on the line the receive reads anyway) tells whether it
// was destroyed: the same answer as a Ref, without the Ref's life block, which
// lies on a page of its own for nearly every ship. The link also keeps the
// ship's object as the index last saw it, so that the lines a movement message
// needs of the ship and of its object are asked for together, straight from
// the link. Links are dense too (two to a line), so a lookup waits for the
// far memory once, for the ship itself. Ships, and so links, are made and
// destroyed on the frame thread.
#include <cstdint>
#include <vector>

namespace QELT::World {

class NetworkShipController;

// 32 bytes, so that no link straddles two cache lines.
class alignas(32) ShipLink {
public:
    static ShipLink* Acquire(NetworkShipController* ship);
    static void Release(ShipLink* link);

    // The ship holding the link, or nullptr while it is free.
    NetworkShipController* Ship() const { return _ship; }
    std::uint32_t Generation() const { return _generation; }
    // The ship's object as an index last set the ship: an address to prefetch,
    // never read through (nullptr while the link is free).
    const void* Object() const { return _object; }
    void NoteObject(const void* object) { _object = object; }

private:
    NetworkShipController* _ship = nullptr;
    const void* _object = nullptr;
    ShipLink* _nextFree = nullptr;
    std::uint32_t _generation = 0;
};

static_assert(sizeof(ShipLink) == 32);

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
    // 16 bytes, four to a line: the id, and the link with its generation.
    struct alignas(16) Slot {
        std::int32_t id = 0;
        std::uint32_t generation = 0;     // the link's when the slot was set
        const ShipLink* link = nullptr;   // nullptr: the slot is free
        bool Used() const { return link != nullptr; }
    };
    static_assert(sizeof(Slot) == 16);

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
