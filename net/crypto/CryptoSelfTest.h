#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "net/crypto/CryptoPrimitives.h"
#include "net/crypto/SessionCrypto.h"

namespace QELT::Network::Crypto {

struct CryptoSelfTestResult {
    std::string Name;
    bool Passed = false;
    std::string Detail;

    // "OK   name" or "BLAD name — detail".
    std::string ToString() const;
};

// Known-answer and behaviour checks of the primitives and the secure channel,
// run inside a live client on demand. Nothing starts it automatically.
class CryptoSelfTest {
public:
    // A check returns none on success or a failure text.
    using Check = std::function<std::optional<std::string>()>;

    struct SealedDatagram {
        Bytes Datagram;
        std::size_t Length = 0;
    };

    static CryptoSelfTestResult Run(std::string_view title, const Check& check);
    static std::vector<CryptoSelfTestResult> RunAll();
    static bool AllPassed(const std::vector<CryptoSelfTestResult>& results);
    static std::string Format(const std::vector<CryptoSelfTestResult>& results);

    // A client-side and a server-side session over the same random keys.
    static std::pair<std::unique_ptr<SessionCrypto>, std::unique_ptr<SessionCrypto>> MakePair();
    static SealedDatagram SealOne(SessionCrypto& sender, std::uint8_t stream, ByteView plaintext);
};

}  // namespace QELT::Network::Crypto
