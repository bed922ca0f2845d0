#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "net/crypto/CryptoPrimitives.h"
#include "net/crypto/Hellos.h"
#include "net/crypto/PinnedServerKeys.h"
#include "net/crypto/SessionCrypto.h"

namespace QELT::Network::Crypto {

// The client's side of the handshake, one per transport connection.
class SecureChannelInitiator {
public:
    SecureChannelInitiator();
    SecureChannelInitiator(const SecureChannelInitiator&) = delete;
    SecureChannelInitiator& operator=(const SecureChannelInitiator&) = delete;
    ~SecureChannelInitiator();

    const CryptoPrimitives::X25519Public& EphemeralPublic() const noexcept { return _ephemeralPublic; }
    // {CryptoProtocol::Version, EphemeralPublic}, to be sent unsealed.
    ClientHello MakeClientHello() const;

    // None on success (Session is then set), else why the server was refused.
    // Nothing changes on a refusal.
    std::optional<std::string> AcceptServerHello(std::uint8_t serverKeyId, ByteView serverEphemeralPublic,
                                                 ByteView signature, const ServerKeyResolver& resolver);
    std::optional<std::string> AcceptServerHello(const ServerHello& hello, const ServerKeyResolver& resolver);

    bool IsReady() const noexcept { return _session != nullptr; }
    SessionCrypto* Session() noexcept { return _session.get(); }
    const SessionCrypto* Session() const noexcept { return _session.get(); }

    // Wipes the private key and disposes the session; safe to call repeatedly.
    void Dispose() noexcept;

private:
    std::optional<CryptoPrimitives::X25519Private> _ephemeralPrivate;
    CryptoPrimitives::X25519Public _ephemeralPublic{};
    std::unique_ptr<SessionCrypto> _session;
};

}  // namespace QELT::Network::Crypto
