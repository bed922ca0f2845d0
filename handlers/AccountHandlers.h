#pragma once
// The receive handlers of the session and account family whose target is a
// store or cache: account settings replies, the generic action result, the
// administrator cheat state and the own ship data.
#include <functional>

#include "protocol/SessionPackets.h"
#include "handlers/HandlerSupport.h"
#include "state/AccountClientState.h"
#include "state/ActionResultHub.h"

namespace QELT::World {
class NetworkShipController;
}

namespace QELT::Network::Handlers {

// 184 -> AccountClientState::OnInfo.
class AccountInfoResponseHandler final
    : public DecodeAndApply<Packets::AccountInfoResponse, &State::AccountClientState::OnInfo> {};

// 186 -> AccountClientState::OnNicknameResult.
class NicknameChangeResponseHandler final
    : public DecodeAndApply<Packets::NicknameChangeResponse, &State::AccountClientState::OnNicknameResult> {};

// 188 -> AccountClientState::OnPasswordResult.
class PasswordChangeResponseHandler final
    : public DecodeAndApply<Packets::PasswordChangeResponse, &State::AccountClientState::OnPasswordResult> {};

// 253 -> ActionResultHub::Apply.
class ActionResultHandler final : public DecodeAndApply<Packets::ActionResult, &State::ActionResultHub::Apply> {};

// 132 -> AdminCheatClientState::Apply with the mask.
class AdminCheatStateHandler final : public IPacketHandler {
public:
    void Handle(engine::transport::ByteReader& reader) override;
};

// 5: logged, latched for the login flow, applied to LocalPlayerCache, and to the
// live own ship (the applier the session installs) when the scene has one.
class PlayerShipDataResponseHandler final : public ContextHandler {
public:
    using OwnShipApplier =
        std::function<void(World::NetworkShipController* ship, const Packets::PlayerShipDataResponse& data)>;
    using ContextHandler::ContextHandler;
    void Handle(engine::transport::ByteReader& reader) override;

    // The set-up of the own ship from its data (session/LocalPlayerSetup); none by default.
    static void SetOwnShipApplier(OwnShipApplier applier);

private:
    static OwnShipApplier& Applier();
};

// Builds the handlers above and hands each to sink.
void RegisterAccountHandlers(NetworkHandlerContext& context, const HandlerSink& sink);

}  // namespace QELT::Network::Handlers
