#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace QELT::Network::Crypto {

using PinnedKey = std::array<std::uint8_t, 32>;
// Maps the key id a server names to the pinned Ed25519 public key, or none.
using ServerKeyResolver = std::function<std::optional<PinnedKey>(std::uint8_t keyId)>;

// The Ed25519 public keys a server may sign the handshake with, by key id
// (0 development, 1 production, 2 production backup). Built-in defaults; the
// client's configuration may replace any of them.
class PinnedServerKeys {
public:
    static constexpr std::size_t KeyCount = 3;
    // Public half of the development signing key (its seed lives only in the
    // local server's configuration, assets/dev-server.conf).
    static constexpr std::string_view DevPublicKeyHex =
        "125daa3ff8c0703ca82491629d99cdc2525708b176e3e6eccfdd7548a106cff6";
    static constexpr std::string_view ProductionPublicKeyHex =
        "e4789e9a2515b1ab93077d7f8041d0b557c7592adb7644e823dc4e18f484004a";
    static constexpr std::string_view ProductionBackupPublicKeyHex =
        "c39b17679f0ddacda8a8315bb5b1356a3640feef57313b6d058d5033487e75cf";

    // The built-in set.
    PinnedServerKeys();
    // Explicit keys for ids 0, 1, 2; an empty entry means that id has no key.
    explicit PinnedServerKeys(std::array<std::optional<PinnedKey>, KeyCount> keys) noexcept;

    static PinnedServerKeys Default() { return PinnedServerKeys(); }
    // Keys for ids 0.. from hex texts (64 digits each, either case; an empty
    // text leaves that id without a key). Empty result on a malformed text or
    // more than three entries, so a bad configuration never pins a wrong key.
    static std::optional<PinnedServerKeys> FromHex(std::span<const std::string> hexKeys);

    // Replaces one id's key from configuration; false (and nothing changed)
    // for an unknown id or a text that is not 64 hex digits.
    bool Override(std::uint8_t keyId, std::string_view hex);
    void Override(std::uint8_t keyId, const PinnedKey& key);

    std::optional<PinnedKey> Resolve(std::uint8_t keyId) const;
    // Resolve against the built-in constants alone.
    static std::optional<PinnedKey> ResolveBuiltIn(std::uint8_t keyId);
    // A resolver bound to a copy of this set, for SecureChannelInitiator.
    ServerKeyResolver Resolver() const;
    // The same for a server reached at serverAddress (dotted IPv4 text): the
    // development key's seed is no secret, so that key is trusted only from a
    // server on the loopback network (127.0.0.0/8); the other keys as above.
    ServerKeyResolver ResolverFor(std::string_view serverAddress) const;
    // True for a dotted IPv4 address in 127.0.0.0/8.
    static bool IsLoopbackAddress(std::string_view address);

    static std::optional<PinnedKey> ParseKey(std::string_view hex);

private:
    std::array<std::optional<PinnedKey>, KeyCount> _keys;
};

}  // namespace QELT::Network::Crypto
