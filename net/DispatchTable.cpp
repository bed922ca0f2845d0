#include "net/DispatchTable.h"

#include "engine/Format.h"
#include "engine/Log.h"

namespace QELT::Network {

namespace {

// A callback in the shape of a handler object.
class CallbackHandler final : public IPacketHandler {
public:
    explicit CallbackHandler(DispatchTable::Callback callback) : _callback(std::move(callback)) {}
    void Handle(engine::transport::ByteReader& reader) override { _callback(reader); }

private:
    DispatchTable::Callback _callback;
};

}  // namespace

bool DispatchTable::Bind(PacketType type, IPacketHandler* handler) {
    const auto index = static_cast<std::size_t>(type);
    if (index >= Size || _slots[index]) {
        // Each type maps to exactly one handler: a second registration is a programming fault.
        engine::Log::Error(
            engine::Format("[NetworkClient] Handler for packet type {0} registered twice - keeping the first",
                           PacketTypeLabel(static_cast<std::uint16_t>(type))));
        return false;
    }
    _slots[index] = handler;
    return true;
}

bool DispatchTable::Register(PacketType type, Callback callback) {
    // An empty callback binds nothing: the type stays free.
    auto handler = callback ? std::make_unique<CallbackHandler>(std::move(callback)) : nullptr;
    if (!Bind(type, handler.get())) return false;
    if (handler) _objects.push_back(std::move(handler));
    return true;
}

bool DispatchTable::Adopt(PacketType type, std::unique_ptr<IPacketHandler> handler) {
    if (!handler) return false;
    if (!Bind(type, handler.get())) return false;
    _objects.push_back(std::move(handler));
    return true;
}

std::size_t DispatchTable::Count() const {
    std::size_t count = 0;
    for (const IPacketHandler* slot : _slots) count += slot ? 1 : 0;
    return count;
}

}  // namespace QELT::Network
