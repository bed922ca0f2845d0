// Reads arbitrary bytes as both hello records and runs them through the
// handshake on both sides: nothing may crash or throw past the readers.
#include <cstddef>
#include <cstdint>

#include "net/crypto/PinnedServerKeys.h"
#include "net/crypto/SecureChannelInitiator.h"
#include "net/crypto/SecureChannelResponder.h"

using namespace QELT::Network::Crypto;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::uint8_t seed[32] = {1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16,
                                          17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32};
    static const SecureChannelResponder responder(0, std::span<const std::uint8_t, 32>(seed));
    static const PinnedServerKeys pinned;

    const ByteView input(data, size);
    if (const auto clientHello = ClientHello::TryRead(input)) {
        (void)responder.Respond(*clientHello);
    }
    if (const auto serverHello = ServerHello::TryRead(input)) {
        SecureChannelInitiator initiator;
        (void)initiator.AcceptServerHello(*serverHello, pinned.Resolver());
    }
    (void)PinnedServerKeys::FromHex(std::span<const std::string>());
    return 0;
}
