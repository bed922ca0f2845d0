/*
 * Seals outgoing records with a connection's session and answers who stands behind a connection.
 * Records framed in the shared writer leave through one sealing path, while a kick travels as the
 * payload of the disconnect itself. Both do nothing unless the connection has a session and is in
 * the Secure phase.
 */
#include "server/LocalServerConnection.h"

#include "engine/Log.h"
#include "server/LocalServerAccounts.h"

namespace QELT::Server {

namespace transport = engine::transport;
using Network::Crypto::SecureEnvelope;
using Network::Crypto::SessionCrypto;

std::int32_t ServerConnection::PlayerId() const {
    return Account != nullptr ? Account->PlayerId : 0;
}

bool ServerConnection::HasSessionFor(std::uint16_t type) const {
    if (IsLoggedIn()) return true;
    engine::Log::Warning("[LocalServer] Ignored packet type " + std::to_string(type) + " without a session");
    return false;
}

void ServerOutput::SealAndSend(ServerConnection& connection, transport::DeliveryMethod method) {
    if (!connection.Session || connection.State != ServerConnection::Phase::Secure) return;
    const std::size_t sealedSize = SessionCrypto::SealedSize(_writer.Size());
    // The buffer only grows and is reused for later sends, so the length that Seal returns, not
    // the buffer's size, marks the end of the record.
    if (_sealBuffer.size() < sealedSize) _sealBuffer.resize(sealedSize);
    const std::uint8_t stream = method == transport::DeliveryMethod::ReliableOrdered ? SecureEnvelope::StreamReliable
                                                                                     : SecureEnvelope::StreamUnreliable;
    const std::size_t length = connection.Session->Seal(stream, _writer.Data(), _sealBuffer);
    connection.Peer->Send(std::span<const std::uint8_t>(_sealBuffer.data(), length), method);
}

void ServerOutput::Kick(ServerConnection& connection, KickReason reason) {
    if (!connection.Session || connection.State != ServerConnection::Phase::Secure) return;
    const auto record = connection.Session->SealDisconnectPayload(static_cast<std::uint8_t>(reason));
    engine::Log::Info("[LocalServer] Kicking player " + std::to_string(connection.PlayerId()) + " (reason " +
                      std::to_string(static_cast<int>(reason)) + ")");
    // Leaving Secure here makes later sends and a second kick on this connection return at their
    // first check.
    connection.State = ServerConnection::Phase::Closing;
    connection.Peer->Disconnect(record);
}

}  // namespace QELT::Server
