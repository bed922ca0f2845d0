#pragma once
// The home of the receive handlers: one file per message family, one
// registration list (HandlerList.cpp) that NetworkClient builds its dispatch
// table from.
//
// A handler gets the reader positioned at the first byte of the record's
// body. It reads the whole record first (ReadRecord: a short or malformed body
// throws WireError before anything changes; the receive path logs and drops
// it) and only then applies it; it keeps no reference to the reader.
//
// Adding a family "Foo":
//   1. handlers/FooHandlers.h / .cpp: one class per incoming type,
//      each named after its message, and
//          void RegisterFooHandlers(NetworkHandlerContext& context, const HandlerSink& sink);
//      which hands each handler object to the sink with its packet type.
//      A handler that only decodes and hands the record to a store is one line:
//          class FooStateHandler final
//              : public DecodeAndApply<Packets::FooState, &State::FooClientState::Apply> {};
//      One that needs the world takes the context (ContextHandler) and reaches
//      the gameplay scene's objects only through it.
//   2. One line in HandlerList.cpp:  RegisterFooHandlers,
// Nothing else changes: NetworkClient, the sink and the table stay as they are.
#include <functional>
#include <memory>

#include "engine/transport/ByteReader.h"
#include "net/IPacketHandler.h"
#include "net/SessionHooks.h"
#include "protocol/PacketType.h"
#include "handlers/NetworkHandlerContext.h"

namespace QELT::Network::Handlers {

// The whole record, decoded (throws WireError on a short or malformed body).
template <class Record>
Record ReadRecord(engine::transport::ByteReader& reader) {
    Record record;
    record.Deserialize(reader);
    return record;
}

// "Decode, then apply to this store" in one line: Handle reads the whole
// Record and passes it to Apply. Derive a named handler class from it.
template <class Record, void (*Apply)(const Record&)>
class DecodeAndApply : public IPacketHandler {
public:
    void Handle(engine::transport::ByteReader& reader) override { Apply(ReadRecord<Record>(reader)); }
};

// A handler that needs the client's shared context (the scene's objects, the
// latches, the own player id).
class ContextHandler : public IPacketHandler {
public:
    explicit ContextHandler(NetworkHandlerContext& context) : _context(context) {}

protected:
    NetworkHandlerContext& _context;
};

// The signature of every family's registration.
using FamilyRegistration = void (*)(NetworkHandlerContext& context, const HandlerSink& sink);

}  // namespace QELT::Network::Handlers
