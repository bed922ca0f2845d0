#include "net/DispatchTable.h"

#include "engine/Format.h"
#include "engine/Log.h"

namespace QELT::Network {

bool DispatchTable::Register(PacketType type, Callback callback) {
    const auto index = static_cast<std::size_t>(type);
    if (index >= Size || _slots[index]) {
        // Each type maps to exactly one handler: a second registration is a programming fault.
        engine::Log::Error(
            engine::Format("[NetworkClient] Handler for packet type {0} registered twice - keeping the first",
                           PacketTypeLabel(static_cast<std::uint16_t>(type))));
        return false;
    }
    _slots[index] = std::move(callback);
    return true;
}

bool DispatchTable::Adopt(PacketType type, std::unique_ptr<IPacketHandler> handler) {
    if (!handler) return false;
    IPacketHandler* raw = handler.get();
    if (!Register(type, [raw](engine::transport::ByteReader& reader) { raw->Handle(reader); })) return false;
    _objects.push_back(std::move(handler));
    return true;
}

std::size_t DispatchTable::Count() const {
    std::size_t count = 0;
    for (const auto& slot : _slots) count += slot ? 1 : 0;
    return count;
}

bool DispatchTable::Dispatch(std::uint16_t type, engine::transport::ByteReader& body) const {
    if (!Has(type)) return false;
    _slots[type](body);
    return true;
}

}  // namespace QELT::Network
