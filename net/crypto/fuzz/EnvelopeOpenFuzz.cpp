// Feeds arbitrary datagrams to both sides' Open. Half of the inputs are
// spliced into a genuine envelope header so the authentication and window
// paths are reached, not only the header checks.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "net/crypto/SessionCrypto.h"

using namespace QELT::Network::Crypto;

namespace {
SessionKeys FixedKeys() {
    SessionKeys keys;
    for (std::size_t i = 0; i < 32; ++i) {
        keys.ClientToServerKey[i] = static_cast<std::uint8_t>(i);
        keys.ServerToClientKey[i] = static_cast<std::uint8_t>(0x20 + i);
        keys.KickKey[i] = static_cast<std::uint8_t>(0xc0 + i);
    }
    for (std::size_t i = 0; i < 4; ++i) {
        keys.ClientToServerIv[i] = static_cast<std::uint8_t>(0xa0 + i);
        keys.ServerToClientIv[i] = static_cast<std::uint8_t>(0xb0 + i);
    }
    return keys;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static SessionCrypto client(FixedKeys(), 3, 0, false);
    static SessionCrypto server(FixedKeys(), 3, 0, true);
    static std::vector<std::uint8_t> plaintext;

    const ByteView input(data, size);
    EnvelopeReject reject = EnvelopeReject::None;
    (void)client.Open(input, reject);
    (void)server.OpenInto(input, plaintext, reject);

    // A genuine envelope with the input as a replacement body.
    std::vector<std::uint8_t> sealed(SessionCrypto::SealedSize(size));
    const std::size_t length = server.Seal(size % 2, input, sealed);
    if (size > 0) {
        sealed[5 + data[0] % (length - 5)] ^= static_cast<std::uint8_t>(size > 1 ? data[1] : 1);
    }
    (void)client.OpenInto(ByteView(sealed).first(length), plaintext, reject);

    std::uint8_t reason = 0;
    (void)client.VerifyDisconnectPayload(input, reason);
    return 0;
}
