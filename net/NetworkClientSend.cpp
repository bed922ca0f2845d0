// NetworkClient: CanSend and the framing and sealing core of every send.
#include <bit>

#include "engine/Format.h"
#include "engine/Log.h"
#include "net/NetworkClient.h"
#include "net/crypto/SecureChannelInitiator.h"
#include "net/crypto/SecureEnvelope.h"
#include "net/crypto/SessionCrypto.h"

namespace QELT::Network {

namespace transport = engine::transport;

// Covers a missing client object as well as a client without a server peer, so callers need no
// null check of _client first.
bool NetworkClient::HasServerPeer() const {
    return _client && _client->ServerPeer() != nullptr;
}

// The token comes from HandleLoginResponse, so the login, registration and password-reset sends
// cannot use this test and check only the connection and the peer.
bool NetworkClient::CanSend() const {
    return _isConnected && HasServerPeer() && _sessionToken != 0;
}

// Drops the previous frame and puts the type in front of the body to come. ClientHello gets one
// byte because TransmitFrame sends it unsealed; other types get two, sealed together with the
// body.
void NetworkClient::BeginFrame(PacketType type) {
    _sendWriter.Reset();
    if (type == PacketType::ClientHello) {
        PacketFraming::WritePlainType(_sendWriter, type);
    } else {
        PacketFraming::WriteType(_sendWriter, type);
    }
}

void NetworkClient::ScrubSendWriter() {
    // Reset keeps the buffer: overwrite what the last frame left in it.
    const std::size_t used = _sendWriter.Size();
    // Rewinding first makes the zeros land on the old bytes: after a 40-byte frame, 40 zeros cover
    // it exactly.
    _sendWriter.Reset();
    for (std::size_t i = 0; i < used; ++i) _sendWriter.WriteU8(0);
    _sendWriter.Reset();
}

bool NetworkClient::TransmitFrame(PacketType type, transport::DeliveryMethod delivery) {
    transport::IPeer* peer = _client ? _client->ServerPeer() : nullptr;
    if (type == PacketType::ClientHello) {
        return peer && peer->Send(_sendWriter.Data(), delivery);
    }
    Crypto::SessionCrypto* session = _secureChannel ? _secureChannel->Session() : nullptr;
    // Without a session the frame is dropped rather than sent unsealed; ClientHello has already
    // left above.
    if (!session) {
        engine::Log::Warning(engine::Format("[NetworkClient] Pominięto wysyłkę {0} — kanał nieustalony",
                                            PacketTypeLabel(static_cast<std::uint16_t>(type))));
        return false;
    }
    const std::size_t length = _sendWriter.Size();
    const std::size_t sealedSize = Crypto::SessionCrypto::SealedSize(length);
    if (_sealBuffer.size() < sealedSize) {
        // Grown to the next power of two and never shrunk: steady-state sends allocate nothing.
        _sealBuffer.assign(std::bit_ceil(sealedSize), 0);
    }
    // Every delivery method other than ReliableOrdered shares the unreliable stream.
    const std::uint8_t stream = delivery == transport::DeliveryMethod::ReliableOrdered
                                    ? Crypto::SecureEnvelope::StreamReliable
                                    : Crypto::SecureEnvelope::StreamUnreliable;
    const std::size_t sealed = session->Seal(stream, _sendWriter.Data(), _sealBuffer);
    // The buffer can be larger than the frame, so only the length returned by Seal goes out.
    return peer && peer->Send(std::span<const std::uint8_t>(_sealBuffer.data(), sealed), delivery);
}

}  // namespace QELT::Network
