#pragma once
// The receive handlers of the session and account family whose target is a
// store or cache: account settings replies, the generic action result, the
// administrator cheat state and the own ship data. Each reads its whole record
// before it applies it.
//
// NetworkClient builds them once, when it builds its dispatch table, through
// RegisterStateHandlers.
#include <functional>
#include <memory>

#include "net/IPacketHandler.h"
#include "net/NetworkHandlerContext.h"
#include "protocol/PacketType.h"
#include "protocol/SessionPackets.h"

namespace QELT::Network::Handlers {

// 184 -> AccountClientState::OnInfo.
class AccountInfoResponseHandler final : public IPacketHandler {
public:
    void Handle(engine::transport::ByteReader& reader) override;
};

// 186 -> AccountClientState::OnNicknameResult.
class NicknameChangeResponseHandler final : public IPacketHandler {
public:
    void Handle(engine::transport::ByteReader& reader) override;
};

// 188 -> AccountClientState::OnPasswordResult.
class PasswordChangeResponseHandler final : public IPacketHandler {
public:
    void Handle(engine::transport::ByteReader& reader) override;
};

// 253 -> ActionResultHub::Apply.
class ActionResultHandler final : public IPacketHandler {
public:
    void Handle(engine::transport::ByteReader& reader) override;
};

// 132 -> AdminCheatClientState::Apply with the mask.
class AdminCheatStateHandler final : public IPacketHandler {
public:
    void Handle(engine::transport::ByteReader& reader) override;
};

// 5: logged, latched for the login flow, applied to LocalPlayerCache, and to the
// live own ship (LocalPlayerSetup::Apply) when the scene has one.
class PlayerShipDataResponseHandler final : public IPacketHandler {
public:
    explicit PlayerShipDataResponseHandler(NetworkHandlerContext& context) : _context(context) {}
    void Handle(engine::transport::ByteReader& reader) override;

private:
    NetworkHandlerContext& _context;
};

// Receives each handler with the packet type it serves.
using HandlerSink = std::function<void(PacketType type, std::unique_ptr<IPacketHandler> handler)>;

// Builds the handlers above, and those of the own player's caches
// (RegisterProgressionHandlers), and hands each to sink.
void RegisterStateHandlers(NetworkHandlerContext& context, const HandlerSink& sink);

}  // namespace QELT::Network::Handlers
