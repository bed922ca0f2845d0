/*
 * Groups one session's secrets so that they are handed over and erased as a unit: the constructor
 * moves each one in, and Wipe clears them by hand ahead of destruction.
 */
#pragma once

#include "net/crypto/SecretBytes.h"

namespace QELT::Network::Crypto {

// The five secrets of one session; every field wipes itself on destruction
// and when moved from.
struct SessionKeys {
    SecretBytes<32> ClientToServerKey;
    SecretBytes<32> ServerToClientKey;
    SecretBytes<4> ClientToServerIv;
    SecretBytes<4> ServerToClientIv;
    SecretBytes<32> KickKey;

    SessionKeys() = default;
    // Taking the secrets by value and moving them on leaves the parameters wiped, so the call
    // itself keeps no second copy.
    SessionKeys(SecretBytes<32> clientToServerKey, SecretBytes<32> serverToClientKey, SecretBytes<4> clientToServerIv,
                SecretBytes<4> serverToClientIv, SecretBytes<32> kickKey) noexcept
        : ClientToServerKey(std::move(clientToServerKey)),
          ServerToClientKey(std::move(serverToClientKey)),
          ClientToServerIv(std::move(clientToServerIv)),
          ServerToClientIv(std::move(serverToClientIv)),
          KickKey(std::move(kickKey)) {}

    void Wipe() noexcept {
        ClientToServerKey.Wipe();
        ServerToClientKey.Wipe();
        ClientToServerIv.Wipe();
        ServerToClientIv.Wipe();
        KickKey.Wipe();
    }
};

}  // namespace QELT::Network::Crypto
