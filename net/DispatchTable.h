#pragma once
// The receive path's table from packet type to handler: one slot per type of
// the u16 range the client uses (0..255), each filled at most once.
//
// A callback (the client's own methods) or a handler object (the families in
// handlers/, kept for the table's life) is bound to a type; a second
// binding of a type is a programming fault: it is logged and the first kept.
// Dispatch is one bounds check and one virtual call, allocation free: a
// callback is kept in a handler object of its own, so every slot holds a
// handler object.
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/transport/ByteReader.h"
#include "net/IPacketHandler.h"
#include "protocol/PacketType.h"

namespace QELT::Network {

class DispatchTable {
public:
    using Callback = std::function<void(engine::transport::ByteReader&)>;
    static constexpr std::size_t Size = 256;

    // False (with an error line) for a type out of range or already bound.
    bool Register(PacketType type, Callback callback);
    // Keeps the handler and binds its Handle to the type; false as Register, or for nullptr.
    bool Adopt(PacketType type, std::unique_ptr<IPacketHandler> handler);

    bool Has(std::uint16_t type) const { return type < Size && _slots[type] != nullptr; }
    bool Has(PacketType type) const { return Has(static_cast<std::uint16_t>(type)); }
    std::size_t Count() const;

    // Runs the type's handler on the body; false when the type has none.
    bool Dispatch(std::uint16_t type, engine::transport::ByteReader& body) const {
        if (!Has(type)) return false;
        _slots[type]->Handle(body);
        return true;
    }

private:
    // Binds the handler to a free type in range (nullptr leaves the type free);
    // false, with the error line, otherwise.
    bool Bind(PacketType type, IPacketHandler* handler);

    std::array<IPacketHandler*, Size> _slots{};
    std::vector<std::unique_ptr<IPacketHandler>> _objects;
};

}  // namespace QELT::Network
