// NetworkClient: the receive path and the dispatch table.
#include <exception>

#include "engine/Format.h"
#include "engine/Log.h"
#include "net/IPacketHandler.h"
#include "net/NetworkClient.h"
#include "net/StateHandlers.h"
#include "net/crypto/SecureChannelInitiator.h"
#include "net/crypto/SecureEnvelope.h"
#include "net/crypto/SessionCrypto.h"
#include "protocol/CombatPackets.h"
#include "protocol/WorldHandlers.h"
#include "world/HitEventHandler.h"

namespace QELT::Network {

using engine::Format;
using engine::Log;
namespace transport = engine::transport;

bool NetworkClient::RegisterHandler(PacketType type, PacketCallback callback) {
    const auto index = static_cast<std::size_t>(type);
    if (index >= DispatchSize || _packetHandlers[index]) {
        // Each type maps to exactly one handler: a second registration is a programming fault.
        Log::Error(Format("[NetworkClient] Handler for packet type {0} registered twice - keeping the first",
                          PacketTypeLabel(static_cast<std::uint16_t>(type))));
        return false;
    }
    _packetHandlers[index] = std::move(callback);
    return true;
}

bool NetworkClient::AdoptHandler(PacketType type, std::unique_ptr<IPacketHandler> handler) {
    if (!handler) return false;
    IPacketHandler* raw = handler.get();
    if (!RegisterHandler(type, [raw](transport::ByteReader& reader) { raw->Handle(reader); })) return false;
    _handlerObjects.push_back(std::move(handler));
    return true;
}

bool NetworkClient::RegisterPacketHandler(PacketType type, std::unique_ptr<IPacketHandler> handler) {
    return AdoptHandler(type, std::move(handler));
}

void NetworkClient::InitializePacketHandlers() {
    _handlerContext->AoeZoneManager = _aoeZoneManager;
    _handlerContext->Signals = &_signals;

    // Handler objects of the message families, one per incoming type, built
    // once; each family adds its block here as it is built.
    const auto adopt = [this](PacketType type, std::unique_ptr<IPacketHandler> handler) {
        AdoptHandler(type, std::move(handler));
    };
    // Session and account records that feed stores and caches.
    Handlers::RegisterStateHandlers(*_handlerContext, adopt);
    // World messages: area of interest, segments, names, port channels, salvage lines, day-night cycle.
    Handlers::RegisterWorldHandlers(*_handlerContext, adopt);

    // The client's own methods.
    RegisterHandler(PacketType::ServerHello, [this](transport::ByteReader& r) { HandleServerHello(r); });
    RegisterHandler(PacketType::LoginResponse, [this](transport::ByteReader& r) { HandleLoginResponse(r); });
    RegisterHandler(PacketType::LoginQueueStatus, [this](transport::ByteReader& r) { HandleLoginQueueStatus(r); });
    RegisterHandler(PacketType::RegisterAccountResponse,
                    [this](transport::ByteReader& r) { HandleRegisterAccountResponse(r); });
    RegisterHandler(PacketType::PasswordResetCodeResponse,
                    [this](transport::ByteReader& r) { HandlePasswordResetCodeResponse(r); });
    RegisterHandler(PacketType::PasswordResetConfirmResponse,
                    [this](transport::ByteReader& r) { HandlePasswordResetConfirmResponse(r); });
    RegisterHandler(PacketType::LogoutCancelled, [this](transport::ByteReader& r) { HandleLogoutCancelled(r); });
    RegisterHandler(PacketType::LogoutComplete, [this](transport::ByteReader& r) { HandleLogoutComplete(r); });
    RegisterHandler(PacketType::HitEvent, [this](transport::ByteReader& r) { HandleHitEventViaHandler(r); });
}

bool NetworkClient::HasHandler(PacketType type) const {
    const auto index = static_cast<std::size_t>(type);
    return index < DispatchSize && static_cast<bool>(_packetHandlers[index]);
}

std::size_t NetworkClient::HandlerCount() const {
    std::size_t count = 0;
    for (const auto& callback : _packetHandlers) count += callback ? 1 : 0;
    return count;
}

void NetworkClient::OnPacketReceived(std::span<const std::uint8_t> datagram) {
    std::uint16_t type = 0;
    try {
        transport::ByteReader reader(datagram);
        Crypto::SessionCrypto* session = _secureChannel ? _secureChannel->Session() : nullptr;
        if (session) {
            Crypto::EnvelopeReject reject = Crypto::EnvelopeReject::None;
            if (!session->OpenInto(reader.Rest(), _openBuffer, reject)) {
                Log::Warning(Format("[NetworkClient] Odrzucona koperta ({0})", Crypto::EnvelopeRejectName(reject)));
                return;
            }
            std::size_t bodyOffset = 0;
            if (!PacketFraming::ReadType(_openBuffer, type, bodyOffset)) {
                Log::Warning("[NetworkClient] Ramka bez typu pakietu — odrzucona");
                return;
            }
            // The body is read in place from the opened plaintext.
            reader = transport::ByteReader(std::span<const std::uint8_t>(_openBuffer).subspan(bodyOffset));
        } else {
            type = reader.ReadU8();
            if (type != static_cast<std::uint16_t>(PacketType::ServerHello)) {
                Log::Warning(Format("[NetworkClient] Pakiet {0} przed ustaleniem kanału — odrzucony", PacketTypeLabel(type)));
                return;
            }
        }

        if (ILocalAuthority* authority = LocalAuthority();
            authority && !authority->AllowIncoming(static_cast<PacketType>(type))) {
            return;
        }
        if (type >= DispatchSize || !_packetHandlers[type]) {
            Log::Warning(Format("[NetworkClient] No handler for packet type: {0}", PacketTypeLabel(type)));
            return;
        }
        _packetHandlers[type](reader);
    } catch (const std::exception& e) {
        Log::Error(Format("[NetworkClient] Błąd obsługi pakietu {0}: {1}", PacketTypeLabel(type), e.what()));
    } catch (...) {
        Log::Error(Format("[NetworkClient] Błąd obsługi pakietu {0}: {1}", PacketTypeLabel(type), "unknown error"));
    }
}

void NetworkClient::HandleHitEventViaHandler(transport::ByteReader& reader) {
    Packets::HitEvent hit;
    hit.Deserialize(reader);
    World::HitEventHandler* handler = _hitEventHandler.Get();
    if (!handler) {
        Log::Warning("[NetworkClient] HitEventHandler not found");
        return;
    }
    handler->Handle(hit);
}

}  // namespace QELT::Network
