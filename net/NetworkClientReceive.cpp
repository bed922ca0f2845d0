// NetworkClient: the receive path and the dispatch table.
#include <exception>

#include "engine/Format.h"
#include "engine/Log.h"
#include "net/IPacketHandler.h"
#include "net/NetworkClient.h"
#include "net/crypto/SecureChannelInitiator.h"
#include "net/crypto/SecureEnvelope.h"
#include "net/crypto/SessionCrypto.h"

namespace QELT::Network {

using engine::Format;
using engine::Log;
namespace transport = engine::transport;

bool NetworkClient::RegisterPacketHandler(PacketType type, std::unique_ptr<IPacketHandler> handler) {
    return _dispatch.Adopt(type, std::move(handler));
}

void NetworkClient::InitializePacketHandlers() {
    // Set before the families are registered, since their handlers are built around this context.
    // The pointer refers to a member of this client, which also owns the context.
    _handlerContext->Signals = &_signals;

    // Handler objects of the message families, one per incoming type, built
    // once from the one registration list (handlers/HandlerList.cpp).
    if (const auto& registerHandlers = SessionHooks::Current().RegisterHandlers) {
        // The table takes ownership of each handler. The result of Adopt is not passed back, so
        // one refused type does not stop the registration of the rest.
        registerHandlers(*_handlerContext, [this](PacketType type, std::unique_ptr<IPacketHandler> handler) {
            _dispatch.Adopt(type, std::move(handler));
        });
    }

    // The client's own methods.
    _dispatch.Register(PacketType::ServerHello, [this](transport::ByteReader& r) { HandleServerHello(r); });
    _dispatch.Register(PacketType::LoginResponse, [this](transport::ByteReader& r) { HandleLoginResponse(r); });
    _dispatch.Register(PacketType::LoginQueueStatus, [this](transport::ByteReader& r) { HandleLoginQueueStatus(r); });
    _dispatch.Register(PacketType::RegisterAccountResponse,
                       [this](transport::ByteReader& r) { HandleRegisterAccountResponse(r); });
    _dispatch.Register(PacketType::PasswordResetCodeResponse,
                       [this](transport::ByteReader& r) { HandlePasswordResetCodeResponse(r); });
    _dispatch.Register(PacketType::PasswordResetConfirmResponse,
                       [this](transport::ByteReader& r) { HandlePasswordResetConfirmResponse(r); });
    _dispatch.Register(PacketType::LogoutCancelled, [this](transport::ByteReader& r) { HandleLogoutCancelled(r); });
    _dispatch.Register(PacketType::LogoutComplete, [this](transport::ByteReader& r) { HandleLogoutComplete(r); });
}

bool NetworkClient::HasHandler(PacketType type) const {
    return _dispatch.Has(type);
}

std::size_t NetworkClient::HandlerCount() const {
    return _dispatch.Count();
}

// The existence of a session selects the format. Once there is one, every datagram has to open as
// a sealed envelope, and the unsealed ServerHello path below can no longer be reached.
void NetworkClient::OnPacketReceived(std::span<const std::uint8_t> datagram) {
    Crypto::SessionCrypto* session = _secureChannel ? _secureChannel->Session() : nullptr;
    if (session) {
        Crypto::EnvelopeReject reject = Crypto::EnvelopeReject::None;
        bool opened = false;
        // Guards the opening alone, as ReceivePlaintext catches its own exceptions. No type is
        // known yet, so the log line uses 0.
        try {
            opened = session->OpenInto(datagram, _openBuffer, reject);
        } catch (const std::exception& e) {
            Log::Error(Format("[NetworkClient] Błąd obsługi pakietu {0}: {1}", PacketTypeLabel(0), e.what()));
            return;
        }
        if (!opened) {
            Log::Warning(Format("[NetworkClient] Odrzucona koperta ({0})", Crypto::EnvelopeRejectName(reject)));
            return;
        }
        // The whole vector is passed on, so OpenInto must leave it exactly as long as the
        // plaintext. The body is a view into this buffer and the next datagram overwrites it: a
        // handler must copy what it keeps. Do not use session after this call, because a handler
        // that reaches Disconnect disposes the channel that owns it.
        ReceivePlaintext(_openBuffer);
        return;
    }
    // Declared outside the try so that the catch blocks can name the packet; it is still 0 if
    // reading the type itself fails.
    std::uint16_t type = 0;
    try {
        transport::ByteReader reader(datagram);
        // Before the channel exists the type is a single byte; ReceivePlaintext reads a u16
        // instead. Both end up in the same 16-bit variable for Dispatch.
        type = reader.ReadU8();
        if (type != static_cast<std::uint16_t>(PacketType::ServerHello)) {
            Log::Warning(Format("[NetworkClient] Pakiet {0} przed ustaleniem kanału — odrzucony", PacketTypeLabel(type)));
            return;
        }
        Dispatch(type, reader);
    } catch (const std::exception& e) {
        Log::Error(Format("[NetworkClient] Błąd obsługi pakietu {0}: {1}", PacketTypeLabel(type), e.what()));
    } catch (...) {
        Log::Error(Format("[NetworkClient] Błąd obsługi pakietu {0}: {1}", PacketTypeLabel(type), "unknown error"));
    }
}

// Exceptions from parsing, the local authority or a handler end here, so one bad packet is logged
// and dropped without breaking off the transport poll that delivered it.
void NetworkClient::ReceivePlaintext(std::span<const std::uint8_t> plaintext) {
    std::uint16_t type = 0;
    try {
        std::size_t bodyOffset = 0;
        // A failed read must return before subspan, which requires an offset within the plaintext.
        // With the two-byte type, a 10-byte plaintext gives offset 2 and an 8-byte body; a 2-byte
        // one gives an empty body, which is still dispatched.
        if (!PacketFraming::ReadType(plaintext, type, bodyOffset)) {
            Log::Warning("[NetworkClient] Ramka bez typu pakietu — odrzucona");
            return;
        }
        // The body is read in place from the plaintext.
        transport::ByteReader reader(plaintext.subspan(bodyOffset));
        Dispatch(type, reader);
    } catch (const std::exception& e) {
        Log::Error(Format("[NetworkClient] Błąd obsługi pakietu {0}: {1}", PacketTypeLabel(type), e.what()));
    } catch (...) {
        Log::Error(Format("[NetworkClient] Błąd obsługi pakietu {0}: {1}", PacketTypeLabel(type), "unknown error"));
    }
}

// Catches nothing itself: both callers wrap it in a try and log with the type.
void NetworkClient::Dispatch(std::uint16_t type, transport::ByteReader& body) {
    // Looked up for each packet, because a session reset removes the authority. A packet it
    // refuses is dropped without a log line, and it is asked even about types that have no
    // handler.
    if (ILocalAuthority* authority = LocalAuthority();
        authority && !authority->AllowIncoming(static_cast<PacketType>(type))) {
        return;
    }
    if (!_dispatch.Dispatch(type, body)) {
        Log::Warning(Format("[NetworkClient] No handler for packet type: {0}", PacketTypeLabel(type)));
    }
}

}  // namespace QELT::Network
