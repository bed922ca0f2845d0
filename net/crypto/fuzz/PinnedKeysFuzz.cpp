// Pinned-key texts from the configuration and server address texts: parsing
// never crashes, a parsed key writes back to the same 64 hex digits, and the
// development key resolves only for a loopback address.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "net/crypto/CryptoProtocol.h"
#include "net/crypto/PinnedServerKeys.h"

using namespace QELT::Network::Crypto;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    if (const auto key = PinnedServerKeys::ParseKey(text)) {
        static const char* digits = "0123456789abcdef";
        std::string hex;
        for (std::uint8_t b : *key) {
            hex.push_back(digits[b >> 4]);
            hex.push_back(digits[b & 0xF]);
        }
        if (PinnedServerKeys::ParseKey(hex) != key) __builtin_trap();
    }
    // The input split at newlines as a configured key list.
    std::vector<std::string> keys;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= size && keys.size() < 5; ++i) {
        if (i == size || text[i] == '\n') {
            keys.emplace_back(text.substr(start, i - start));
            start = i + 1;
        }
    }
    (void)PinnedServerKeys::FromHex(keys);
    PinnedServerKeys pinned;
    (void)pinned.Override(static_cast<std::uint8_t>(size % 4), text);

    const bool loopback = PinnedServerKeys::IsLoopbackAddress(text);
    if (loopback && (size < 7 || text.substr(0, 4) != "127.")) __builtin_trap();
    const auto resolved = PinnedServerKeys().ResolverFor(text)(CryptoProtocol::DevKeyId);
    if (resolved.has_value() != loopback) __builtin_trap();
    return 0;
}
