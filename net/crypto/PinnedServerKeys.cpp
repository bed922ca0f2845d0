/*
 * Turns hex texts into 32-byte keys and answers, by numeric id, which public key a server's
 * signature must match. A set is filled by a constructor or FromHex and may be changed through
 * Override; the id is the index into the array, and an id without a key resolves to none. Resolver
 * and ResolverFor capture a copy of the set, so an Override made later does not reach a callback
 * already handed out.
 */
#include "net/crypto/PinnedServerKeys.h"

#include <algorithm>

#include "net/crypto/CryptoProtocol.h"

#include "net/crypto/CryptoPrimitives.h"

namespace QELT::Network::Crypto {

namespace {
// The position is the key id, so reordering these entries would pin the keys under other ids.
constexpr std::array<std::string_view, PinnedServerKeys::KeyCount> kBuiltIn = {
    PinnedServerKeys::DevPublicKeyHex, PinnedServerKeys::ProductionPublicKeyHex,
    PinnedServerKeys::ProductionBackupPublicKeyHex};
}

std::optional<PinnedKey> PinnedServerKeys::ParseKey(std::string_view hex) {
    if (hex.size() != 64) {
        return std::nullopt;
    }
    const auto bytes = CryptoPrimitives::TryFromHex(hex);
    if (!bytes || bytes->size() != 32) {
        return std::nullopt;
    }
    PinnedKey key{};
    std::copy(bytes->begin(), bytes->end(), key.begin());
    return key;
}

PinnedServerKeys::PinnedServerKeys() {
    for (std::size_t id = 0; id < KeyCount; ++id) {
        _keys[id] = ParseKey(kBuiltIn[id]);
    }
}

PinnedServerKeys::PinnedServerKeys(std::array<std::optional<PinnedKey>, KeyCount> keys) noexcept : _keys(keys) {}

std::optional<PinnedServerKeys> PinnedServerKeys::FromHex(std::span<const std::string> hexKeys) {
    if (hexKeys.size() > KeyCount) {
        return std::nullopt;
    }
    std::array<std::optional<PinnedKey>, KeyCount> keys{};
    for (std::size_t id = 0; id < hexKeys.size(); ++id) {
        // An empty text leaves the id with no key at all; it does not fall back to the built-in
        // one.
        if (hexKeys[id].empty()) {
            continue;
        }
        keys[id] = ParseKey(hexKeys[id]);
        if (!keys[id]) {
            return std::nullopt;
        }
    }
    return PinnedServerKeys(keys);
}

bool PinnedServerKeys::Override(std::uint8_t keyId, std::string_view hex) {
    const auto key = ParseKey(hex);
    // Both conditions are checked before the slot is written, so a refused call keeps the old key.
    if (keyId >= KeyCount || !key) {
        return false;
    }
    _keys[keyId] = key;
    return true;
}

void PinnedServerKeys::Override(std::uint8_t keyId, const PinnedKey& key) {
    if (keyId < KeyCount) {
        _keys[keyId] = key;
    }
}

std::optional<PinnedKey> PinnedServerKeys::Resolve(std::uint8_t keyId) const {
    return keyId < KeyCount ? _keys[keyId] : std::nullopt;
}

std::optional<PinnedKey> PinnedServerKeys::ResolveBuiltIn(std::uint8_t keyId) {
    return keyId < KeyCount ? ParseKey(kBuiltIn[keyId]) : std::nullopt;
}

ServerKeyResolver PinnedServerKeys::Resolver() const {
    return [keys = *this](std::uint8_t keyId) { return keys.Resolve(keyId); };
}

ServerKeyResolver PinnedServerKeys::ResolverFor(std::string_view serverAddress) const {
    const bool loopback = IsLoopbackAddress(serverAddress);
    return [keys = *this, loopback](std::uint8_t keyId) -> std::optional<PinnedKey> {
        // Tested before the lookup, so a key configured in place of the built-in one under this id
        // is refused off loopback too.
        if (keyId == CryptoProtocol::DevKeyId && !loopback) return std::nullopt;
        return keys.Resolve(keyId);
    };
}

bool PinnedServerKeys::IsLoopbackAddress(std::string_view address) {
    // Four decimal parts of at most three digits, each up to 255, the first 127.
    int parts = 0;
    int first = -1;
    std::size_t at = 0;
    while (parts < 4) {
        std::size_t digits = 0;
        int value = 0;
        // The three-digit limit keeps value at 999 or less, so it cannot overflow before the range
        // check.
        while (at < address.size() && address[at] >= '0' && address[at] <= '9' && digits < 3) {
            value = value * 10 + (address[at] - '0');
            ++at;
            ++digits;
        }
        if (digits == 0 || value > 255) return false;
        if (parts == 0) first = value;
        ++parts;
        if (parts < 4) {
            if (at >= address.size() || address[at] != '.') return false;
            ++at;
        }
    }
    return at == address.size() && first == 127;
}

}  // namespace QELT::Network::Crypto
